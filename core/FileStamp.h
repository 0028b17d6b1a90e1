#pragma once
// What was read of a file, so that a later write over it can tell whether
// another program changed it meanwhile.

#include <cstdint>
#include <filesystem>

namespace corvane {

struct FileStamp {
  std::filesystem::path file;  ///< empty: nothing is known, nothing is checked
  std::uint64_t size = 0;
  std::int64_t modified = 0;   ///< the system's modification time, in its own units
  std::uint32_t crc = 0;       ///< CRC-32 of the whole content, when hasCrc
  bool hasCrc = false;

  [[nodiscard]] bool known() const { return !file.empty(); }
};

}  // namespace corvane
