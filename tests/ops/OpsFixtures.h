#pragma once
// Fixtures of the operation tests: the one blank model (tests/core/BlankModel.h)
// and the demo files loaded as the editor loads them, for whole-file comparisons.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/DataModel.h"
#include "core/GameText.h"
#include "demo/DemoFiles.h"
#include "tests/core/BlankModel.h"
#include "tests/core/TestFiles.h"

namespace corvane::test {

/// Reads or writes the little-endian 16-bit value at `offset` of a record.
template <class T>
std::uint16_t Get16(const T& record, std::size_t offset) {
  std::uint16_t v;
  std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&record) + offset, 2);
  return v;
}
template <class T>
void Set16(T& record, std::size_t offset, std::uint16_t v) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + offset, &v, 2);
}

/// A demo file loaded through a real file, as the editor opens it.
inline std::unique_ptr<DataModel> LoadDemo(const Bytes& file) {
  TempDir dir;
  WriteBytes(dir / "in.lq7", file);
  auto m = std::make_unique<DataModel>();
  EXPECT_TRUE(ReadLq7Data(*m, dir / "in.lq7"));
  return m;
}

/// The image the save command would write.
inline Bytes SavedImage(DataModel& m) {
  EXPECT_TRUE(WriteLq7Image(m));
  return m.SecStream;
}

/// Positions where two images differ (same length expected).
inline std::vector<std::size_t> Differences(const Bytes& a, const Bytes& b) {
  EXPECT_EQ(a.size(), b.size());
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out.push_back(i);
  return out;
}

inline std::uint16_t At16(const Bytes& image, std::size_t pos) {
  return static_cast<std::uint16_t>(image[pos] | image[pos + 1] << 8);
}

}  // namespace corvane::test
