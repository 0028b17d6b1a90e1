#pragma once
// What a command changed in memory, kept small so that it can be taken back
// and made again: the runs of bytes that differ between a snapshot taken
// before the command and the memory after it. A command that changes one
// field of one record keeps those few bytes, not a copy of the model.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/GameText.h"

namespace corvane {

/// One piece of memory a command may change: a block of fixed size, or a
/// byte vector whose size may change too (the byte image of a file).
struct MemoryPart {
  std::span<std::uint8_t> fixed;
  std::vector<std::uint8_t>* growable = nullptr;

  [[nodiscard]] std::span<const std::uint8_t> bytes() const {
    return growable ? std::span<const std::uint8_t>(*growable) : std::span<const std::uint8_t>(fixed);
  }
};

/// Copies of every part, taken before a command runs.
class MemorySnapshot {
 public:
  explicit MemorySnapshot(std::span<const MemoryPart> parts);
  [[nodiscard]] const std::vector<Bytes>& copies() const { return copies_; }

 private:
  std::vector<Bytes> copies_;
};

class ChangeRecord {
 public:
  struct Run {
    std::uint32_t part = 0;
    std::size_t offset = 0;
    Bytes before;
    Bytes after;
    bool resized = false;  ///< a growable part that changed size: before and after are its whole content
  };

  /// The runs in which `parts` now differ from `before`. The parts must be
  /// the same list, in the same order, as when the snapshot was taken:
  /// throws std::logic_error when their number differs.
  [[nodiscard]] static ChangeRecord Between(const MemorySnapshot& before, std::span<const MemoryPart> parts);

  [[nodiscard]] bool empty() const { return runs_.empty(); }
  [[nodiscard]] const std::vector<Run>& runs() const { return runs_; }
  /// The memory the record keeps.
  [[nodiscard]] std::size_t keptBytes() const;

  /// Puts the bytes from before the command back.
  void Undo(std::span<const MemoryPart> parts) const;
  /// Puts the command's bytes back.
  void Redo(std::span<const MemoryPart> parts) const;

 private:
  std::vector<Run> runs_;
};

}  // namespace corvane
