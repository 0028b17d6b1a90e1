#pragma once
// The OLE2 compound file (structured storage) around an Excel 97-2003
// workbook: a file of equal sectors after a header, chained through the FAT
// (whose own sectors the DIFAT lists), with a directory of named streams and
// storages kept as a tree, and small streams packed into the mini stream in
// 64-byte mini sectors chained through the mini FAT.
//
// The reader trusts no number in the file: every sector number, chain and size
// is checked against the file's length, chains and the directory walk each
// visit an item at most once, and nothing is allocated beyond what the file's
// own length can hold, so a damaged or hostile file is refused in time and
// memory that follow its length.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameText.h"
#include "exchange/ExchangeError.h"

namespace corvane {

/// What is wrong with a compound file that breaks the format.
enum class CompoundDamage {
  kHeader,      ///< too short, no signature, wrong byte order, version or sizes
  kSectorSize,  ///< sectors or mini sectors of a size the format does not have
  kFat,         ///< the FAT's sectors (through the DIFAT) missing or past the end
  kChain,       ///< a chain that loops, leaves the FAT or ends early
  kPastEnd,     ///< a sector or mini sector past the end of the file or mini stream
  kDirectory,   ///< a directory entry that is not what its place needs, or a cycle
  kSize,        ///< a declared size larger than the file can hold
};

/// A compound file that breaks the format; what() is the message for the user.
class CompoundFileDamaged : public ExchangeError {
 public:
  explicit CompoundFileDamaged(CompoundDamage damage);
  [[nodiscard]] CompoundDamage damage() const { return damage_; }

 private:
  CompoundDamage damage_;
};

/// Reads the streams of a compound file held in memory (`file` must outlive
/// the reader). The constructor checks the header and reads the FAT and the
/// directory; both throw CompoundFileDamaged.
class CompoundFileReader {
 public:
  explicit CompoundFileReader(ByteView file);

  /// The bytes of the root storage's stream of this name (compared without
  /// regard to the case of ASCII letters, as the format compares names);
  /// nullopt when there is none. Throws CompoundFileDamaged for a stream
  /// whose chain does not hold its declared size.
  [[nodiscard]] std::optional<Bytes> ReadStream(std::u16string_view name) const;

 private:
  struct Entry {
    std::uint8_t type = 0;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
    std::u16string name;
  };
  [[nodiscard]] std::vector<std::uint32_t> Chain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                                 std::uint64_t count, std::uint64_t limit) const;
  [[nodiscard]] std::vector<std::uint32_t> WholeChain(std::uint32_t start) const;
  [[nodiscard]] Bytes ReadSectors(const std::vector<std::uint32_t>& chain, std::uint64_t size, bool wholeSectors) const;
  [[nodiscard]] Bytes ReadMiniStream(const Entry& e) const;
  void ReadFat();
  void ReadDirectory();
  [[nodiscard]] const Entry* Find(std::u16string_view name) const;

  ByteView file_;
  unsigned shift_ = 9;
  std::uint64_t sectorSize_ = 512;
  std::uint32_t sectorCount_ = 0;  ///< sectors after the header, the last one possibly cut short
  std::uint32_t miniFatStart_ = 0;
  std::vector<std::uint32_t> fat_;
  Entry root_;
  std::vector<Entry> streams_;  ///< the root storage's streams, in the order of the walk
};

/// A compound file of 512-byte sectors whose root storage holds the one
/// stream `name` with `stream`'s bytes. A stream under 4,096 bytes is padded
/// with zeros to 4,096 so that it lies in regular sectors (no mini stream);
/// the FAT goes on in DIFAT sectors when the header's 109 places do not hold
/// all its sectors.
[[nodiscard]] Bytes BuildCompoundFile(std::u16string_view name, ByteView stream);

}  // namespace corvane
