/*
 * Supplies the files and slots that the executable tests start from, and the readers that inspect
 * the result. ExeFile keeps nothing but the path: a Put opens the file, writes and closes it
 * again, so the code under test can open it straight afterwards. ReadAt and DifferingPieces go
 * back to the disk and do not rely on the loader being tested.
 */
#pragma once
// Executables built byte by byte for the tests: a sparse file of a chosen size
// with literal bytes at literal offsets.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/GameText.h"
#include "exe/ExeRecords.h"
#include "tests/core/TestFiles.h"

namespace corvane::test {

/// A text slot holding exactly `bytes`.
inline TLq7Text Slot(std::vector<std::uint8_t> bytes) {
  // Len is taken before the vector is moved from, and it has 16 bits, so a slot can hold at most
  // 65,535 bytes.
  TLq7Text t;
  t.Len = static_cast<std::uint16_t>(bytes.size());
  t.Text = std::move(bytes);
  return t;
}

class ExeFile {
 public:
  // Truncating first drops an older file of the same name, so resize_file then fills the whole
  // length with zeros. The inner braces close the stream before the resize.
  ExeFile(std::filesystem::path path, std::uint64_t size, bool mz = true) : path_(std::move(path)) {
    { std::ofstream create(path_, std::ios::binary | std::ios::trunc); }
    std::filesystem::resize_file(path_, size);
    if (mz) Put(0, {0x4D, 0x5A, 0x90, 0x00});
  }
  ExeFile& Put(std::int64_t offset, ByteView bytes) {
    // Opening with in and out together keeps the existing content; out alone would empty the file.
    std::fstream io(path_, std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(offset);
    io.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return *this;
  }
  ExeFile& Put(std::int64_t offset, std::initializer_list<std::uint8_t> bytes) {
    const Bytes b(bytes);
    return Put(offset, ByteView(b));
  }
  // Low byte first: 0x008B8C80 is stored as 80 8C 8B 00.
  ExeFile& PutU32(std::int64_t offset, std::uint32_t v) {
    return Put(offset, {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                        static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)});
  }
  // Writes size() bytes, so embedded NULs are kept and no terminator is added.
  ExeFile& PutText(std::int64_t offset, const std::string& ascii) {
    return Put(offset, ByteView(reinterpret_cast<const std::uint8_t*>(ascii.data()), ascii.size()));
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline Bytes ReadAt(const std::filesystem::path& p, std::int64_t offset, std::size_t count) {
  std::ifstream in(p, std::ios::binary);
  in.seekg(offset);
  Bytes b(count);
  in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(count));
  // A read that meets the end of the file returns fewer bytes, so a comparison with a full-length
  // value fails.
  b.resize(static_cast<std::size_t>(in.gcount()));
  return b;
}

/// Offsets (in 64 KiB pieces) where two files differ, for whole-file comparisons of large files.
inline std::vector<std::int64_t> DifferingPieces(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> ba(1 << 16), bb(1 << 16);
  std::vector<std::int64_t> out;
  for (std::int64_t at = 0;; at += 1 << 16) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    // Unequal counts are a difference too, so a file that is merely longer is reported.
    if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin())) out.push_back(at);
    if (fa.gcount() == 0 || fb.gcount() == 0) break;
  }
  return out;
}

}  // namespace corvane::test
