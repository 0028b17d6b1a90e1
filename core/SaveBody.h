#pragma once
// The compressed body of a save file: one zlib stream (two-byte header,
// Adler-32 trailer) following the 12-byte descriptor at 435.

#include <cstddef>

#include "core/GameText.h"

namespace corvane {

/// An inflated body never needs more than about 750 KB; anything that
/// inflates past this is treated as damage, not allocated.
inline constexpr std::size_t kMaxSaveBodyBytes = 8u << 20;

/// Inflates one zlib stream and appends the result to `out`. Throws
/// DataFileError when the block is not a valid stream, is cut short, inflates
/// to nothing ("buffer error") or to more than `cap` bytes; `out` then keeps
/// only what it held before.
void InflateSaveBody(ByteView block, Bytes& out, std::size_t cap = kMaxSaveBodyBytes);

/// Compresses a body as one zlib stream (demo files and tests; the program
/// itself always saves a plain body).
[[nodiscard]] Bytes DeflateSaveBody(ByteView body);

}  // namespace corvane
