#pragma once
// Helpers shared by the fuzz targets: bytes as a temporary file for the
// readers that only take a path.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace corvane::fuzz {

/// A file in the temporary folder holding the input; removed with the object.
class InputFile {
 public:
  InputFile(const std::uint8_t* data, std::size_t size, const char* name) {
    path_ = std::filesystem::temp_directory_path() /
            ("corvane-fuzz-" + std::to_string(std::random_device{}()) + "-" + name);
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ~InputFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace corvane::fuzz
