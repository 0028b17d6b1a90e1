#pragma once
// A regular file read piece by piece at given offsets, for a file too large
// to hold at once (the large executable). It is opened through the same checks
// as ReadFileBytes: never a folder, FIFO or device, never waiting for a writer.

#include <cstdint>
#include <filesystem>
#include <span>

namespace corvane {

class FileReader {
 public:
  /// Throws DataFileError when `file` cannot be opened or is not a regular file.
  explicit FileReader(const std::filesystem::path& file);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  /// The file's size when it was opened.
  [[nodiscard]] std::uint64_t size() const { return size_; }
  /// Fills `out` with the bytes from `offset`. Throws DataFileError when a
  /// read fails or the file ends first.
  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);

 private:
  std::filesystem::path file_;
  std::intptr_t handle_ = -1;  ///< the descriptor, or on Windows the HANDLE
  std::uint64_t size_ = 0;
};

}  // namespace corvane
