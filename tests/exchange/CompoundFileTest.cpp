// The compound file around a .xls workbook: files laid out value by value
// here (a minimal one, one with a DIFAT sector, one with two chained, a mini
// stream, 4,096-byte sectors) and each kind of damage, with the result each
// must give; and the bytes our writer lays out.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "exchange/CompoundFile.h"

namespace corvane::test {
namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC,
                        kNone = 0xFFFFFFFF;

// A compound file put together value by value: a 512-byte header, then
// sectors of 512 bytes (or of 4,096 with `shift` 12, the header padded to one).
class Layout {
 public:
  explicit Layout(std::uint32_t sectors, unsigned shift = 9) : shift_(shift), b_(std::size_t{sectors + 1} << shift, 0) {
    const std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), b_.begin());
    Put(0x18, 0x003E, 2);              // minor version
    Put(0x1A, shift == 9 ? 3 : 4, 2);  // major version
    Put(0x1C, 0xFFFE, 2);              // byte order
    Put(0x1E, shift, 2);               // sectors of 2^shift bytes
    Put(0x20, 6, 2);                   // mini sectors of 64 bytes
    Put(0x38, 4096);                   // mini stream cutoff
    Put(0x3C, kEnd);                   // no mini FAT
    Put(0x44, kEnd);                   // no DIFAT
    for (std::size_t k = 0; k < 109; ++k) Put(0x4C + 4 * k, kFree);
  }
  Layout& Put(std::size_t at, std::uint64_t v, int bytes = 4) {
    for (int k = 0; k < bytes; ++k) b_[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    return *this;
  }
  [[nodiscard]] std::size_t SectorAt(std::uint32_t s) const { return std::size_t{s + 1} << shift_; }
  /// The index-th 32-bit value of sector s: a FAT, DIFAT or mini FAT entry.
  Layout& Entry(std::uint32_t s, std::size_t index, std::uint32_t v) { return Put(SectorAt(s) + 4 * index, v); }
  /// Sector s all FREESECT, as an unused table is.
  Layout& FreeSector(std::uint32_t s) {
    std::fill_n(b_.begin() + static_cast<std::ptrdiff_t>(SectorAt(s)), std::size_t{1} << shift_, 0xFF);
    return *this;
  }
  /// Entry i of the directory in sector `dir`.
  Layout& DirEntry(std::uint32_t dir, std::size_t i, const std::u16string& name, std::uint8_t type, std::uint32_t left,
                   std::uint32_t right, std::uint32_t child, std::uint32_t start, std::uint64_t size) {
    const std::size_t at = SectorAt(dir) + 128 * i;
    for (std::size_t k = 0; k < name.size(); ++k) Put(at + 2 * k, name[k], 2);
    Put(at + 0x40, name.empty() ? 0 : 2 * (name.size() + 1), 2);
    b_[at + 0x42] = type;
    b_[at + 0x43] = 1;  // black
    Put(at + 0x44, left).Put(at + 0x48, right).Put(at + 0x4C, child);
    return Put(at + 0x74, start).Put(at + 0x78, size, 8);
  }
  Layout& UnusedEntry(std::uint32_t dir, std::size_t i) { return DirEntry(dir, i, u"", 0, kNone, kNone, kNone, 0, 0); }
  /// `data` in the sectors of `chain`, a sector's size each.
  Layout& Data(const std::vector<std::uint32_t>& chain, const Bytes& data) {
    return Pieces(chain, data, std::size_t{1} << shift_, [this](std::uint32_t s) { return SectorAt(s); });
  }
  /// `data` in the mini sectors of `chain` of the mini stream that starts in
  /// sector `stream` (and lies in one sector).
  Layout& MiniData(std::uint32_t stream, const std::vector<std::uint32_t>& chain, const Bytes& data) {
    return Pieces(chain, data, 64, [this, stream](std::uint32_t s) { return SectorAt(stream) + 64 * s; });
  }
  Layout& Cut(std::size_t bytes) {
    b_.resize(b_.size() - bytes);
    return *this;
  }
  [[nodiscard]] const Bytes& bytes() const { return b_; }

 private:
  Layout& Pieces(const std::vector<std::uint32_t>& chain, const Bytes& data, std::size_t unit,
                 const std::function<std::size_t(std::uint32_t)>& at) {
    for (std::size_t k = 0; k * unit < data.size(); ++k)
      std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(k * unit), std::min(unit, data.size() - k * unit),
                  b_.begin() + static_cast<std::ptrdiff_t>(at(chain.at(k))));
    return *this;
  }
  unsigned shift_;
  Bytes b_;
};

// The stream's bytes: a run that shows any sector read out of place.
Bytes Pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t k = 0; k < n; ++k) b[k] = static_cast<std::uint8_t>((k * 7 + k / 509) & 0xFF);
  return b;
}

// Sector 0 the FAT, 1 the directory (root, Workbook, two unused entries),
// from 2 on the Workbook stream of `size` bytes (4,096: sectors 2..9).
Layout Minimal(std::uint32_t size = 4096) {
  const std::uint32_t sectors = (size + 511) / 512;
  Layout l(2 + sectors);
  l.Put(0x2C, 1).Put(0x30, 1).Put(0x4C, 0);  // one FAT sector, sector 0; the directory from sector 1
  l.FreeSector(0).Entry(0, 0, kFatSect).Entry(0, 1, kEnd);
  std::vector<std::uint32_t> chain;
  for (std::uint32_t s = 2; s < 2 + sectors; ++s) {
    chain.push_back(s);
    l.Entry(0, s, s + 1 < 2 + sectors ? s + 1 : kEnd);
  }
  l.DirEntry(1, 0, u"Root Entry", 5, kNone, kNone, 1, kEnd, 0);
  l.DirEntry(1, 1, u"Workbook", 2, kNone, kNone, kNone, 2, size);
  l.UnusedEntry(1, 2).UnusedEntry(1, 3);
  return l.Data(chain, Pattern(size));
}
// Minimal's directory entries: the root and Workbook.
constexpr std::size_t kRoot = 1024, kWorkbook = 1024 + 128;

// 0..109 the FAT, 110 a DIFAT sector naming FAT sector 109, 111 the
// directory, the stream in sectors 13952..13959, whose FAT entries only FAT
// sector 109 holds (a FAT sector holds 128).
Layout OneDifatSector() {
  Layout l(13960);
  l.Put(0x2C, 110).Put(0x30, 111).Put(0x44, 110).Put(0x48, 1);
  for (std::uint32_t k = 0; k < 109; ++k) l.Put(0x4C + 4 * k, k);
  for (std::uint32_t s = 0; s <= 110; ++s) l.FreeSector(s);
  l.Entry(110, 0, 109).Entry(110, 127, kEnd);
  for (std::uint32_t s = 0; s < 110; ++s) l.Entry(0, s, kFatSect);
  l.Entry(0, 110, kDifSect).Entry(0, 111, kEnd);
  for (std::uint32_t k = 0; k < 8; ++k) l.Entry(109, k, k < 7 ? 13953 + k : kEnd);
  l.DirEntry(111, 0, u"Root Entry", 5, kNone, kNone, 1, kEnd, 0);
  l.DirEntry(111, 1, u"Workbook", 2, kNone, kNone, kNone, 13952, 4096);
  l.UnusedEntry(111, 2).UnusedEntry(111, 3);
  return l.Data({13952, 13953, 13954, 13955, 13956, 13957, 13958, 13959}, Pattern(4096));
}

// 0..236 the FAT, 237 and 238 the DIFAT (127 FAT sectors each, then the next
// DIFAT sector), 239 the directory, the stream in 30208..30215, whose FAT
// entries FAT sector 236 holds, which only the second DIFAT sector names.
Layout TwoDifatSectors() {
  Layout l(30216);
  l.Put(0x2C, 237).Put(0x30, 239).Put(0x44, 237).Put(0x48, 2);
  for (std::uint32_t k = 0; k < 109; ++k) l.Put(0x4C + 4 * k, k);
  for (std::uint32_t s = 0; s <= 238; ++s) l.FreeSector(s);
  for (std::uint32_t k = 0; k < 127; ++k) l.Entry(237, k, 109 + k);
  l.Entry(237, 127, 238).Entry(238, 0, 236).Entry(238, 127, kEnd);
  for (std::uint32_t s = 0; s < 237; ++s) l.Entry(s / 128, s % 128, kFatSect);
  l.Entry(1, 237 - 128, kDifSect).Entry(1, 238 - 128, kDifSect).Entry(1, 239 - 128, kEnd);
  for (std::uint32_t k = 0; k < 8; ++k) l.Entry(236, k, k < 7 ? 30209 + k : kEnd);
  l.DirEntry(239, 0, u"Root Entry", 5, kNone, kNone, 1, kEnd, 0);
  l.DirEntry(239, 1, u"Workbook", 2, kNone, kNone, kNone, 30208, 4096);
  l.UnusedEntry(239, 2).UnusedEntry(239, 3);
  return l.Data({30208, 30209, 30210, 30211, 30212, 30213, 30214, 30215}, Pattern(4096));
}

// A 100-byte Workbook in the mini stream: 0 the FAT, 1 the directory, 2 the
// mini FAT, 3 the mini stream (the root's 512 bytes, eight mini sectors);
// the stream's bytes in mini sectors 5, then 2.
Layout MiniStream() {
  Layout l(4);
  l.Put(0x2C, 1).Put(0x30, 1).Put(0x4C, 0).Put(0x3C, 2).Put(0x40, 1);
  l.FreeSector(0).Entry(0, 0, kFatSect).Entry(0, 1, kEnd).Entry(0, 2, kEnd).Entry(0, 3, kEnd);
  l.FreeSector(2).Entry(2, 5, 2).Entry(2, 2, kEnd);
  l.DirEntry(1, 0, u"Root Entry", 5, kNone, kNone, 1, 3, 512);
  l.DirEntry(1, 1, u"Workbook", 2, kNone, kNone, kNone, 5, 100);
  l.UnusedEntry(1, 2).UnusedEntry(1, 3);
  return l.MiniData(3, {5, 2}, Pattern(100));
}

// Version 4: sectors of 4,096 bytes (the header padded to a whole one); 0 the
// FAT, 1 the directory, 2 and 3 a 5,000-byte Workbook.
Layout Version4() {
  Layout l(4, 12);
  l.Put(0x2C, 1).Put(0x30, 1).Put(0x4C, 0);
  l.FreeSector(0).Entry(0, 0, kFatSect).Entry(0, 1, kEnd).Entry(0, 2, 3).Entry(0, 3, kEnd);
  l.DirEntry(1, 0, u"Root Entry", 5, kNone, kNone, 1, kEnd, 0);
  l.DirEntry(1, 1, u"Workbook", 2, kNone, kNone, kNone, 2, 5000);
  for (std::size_t i = 2; i < 32; ++i) l.UnusedEntry(1, i);
  return l.Data({2, 3}, Pattern(5000));
}

struct NoWorkbook {
  bool operator==(const NoWorkbook&) const = default;
};
using Outcome = std::variant<Bytes, CompoundDamage, NoWorkbook>;

struct LayoutCase {
  const char* name;
  std::function<Bytes()> file;
  Outcome expected;
};

class CompoundLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CompoundLayout, GivesTheWorkbookStreamOrRefusesTheFile) {
  const Bytes file = GetParam().file();
  Outcome got = NoWorkbook{};
  try {
    const CompoundFileReader reader(file);
    if (std::optional<Bytes> s = reader.ReadStream(u"Workbook")) got = std::move(*s);
  } catch (const CompoundFileDamaged& e) {
    got = e.damage();
    EXPECT_STREQ(e.what(), "文件已损坏或不完整");
  }
  const Outcome& want = GetParam().expected;
  ASSERT_EQ(got.index(), want.index()) << "0 the stream, 1 damage, 2 no Workbook";
  if (const auto* d = std::get_if<CompoundDamage>(&want)) {
    EXPECT_EQ(std::get<CompoundDamage>(got), *d);
  }
  if (const auto* b = std::get_if<Bytes>(&want)) {
    EXPECT_TRUE(std::get<Bytes>(got) == *b);
  }
}

// The layout `make` gives, changed by `change`.
std::function<Bytes()> With(std::function<Layout()> make, std::function<void(Layout&)> change) {
  return [make, change] {
    Layout l = make();
    change(l);
    return l.bytes();
  };
}
std::function<Bytes()> As(std::function<Layout()> make) {
  return [make] { return make().bytes(); };
}
Layout Minimal4096() { return Minimal(); }

using D = CompoundDamage;

INSTANTIATE_TEST_SUITE_P(
    Sound, CompoundLayout,
    ::testing::Values(
        LayoutCase{"MinimalWrittenByHand", As(Minimal4096), Pattern(4096)},
        LayoutCase{"ChainOutOfOrder",
                   With(Minimal4096,
                        [](Layout& l) {
                          // The stream in sectors 9, 8, ..., 2.
                          for (std::uint32_t s = 3; s <= 9; ++s) l.Entry(0, s, s - 1);
                          l.Entry(0, 2, kEnd).Put(kWorkbook + 0x74, 9);
                          l.Data({9, 8, 7, 6, 5, 4, 3, 2}, Pattern(4096));
                        }),
                   Pattern(4096)},
        LayoutCase{"OneDifatSector", As(OneDifatSector), Pattern(4096)},
        LayoutCase{"TwoChainedDifatSectors", As(TwoDifatSectors), Pattern(4096)},
        LayoutCase{"MiniStream", As(MiniStream), Pattern(100)},
        LayoutCase{"SectorsOf4096Bytes", As(Version4), Pattern(5000)},
        LayoutCase{"AmongOtherEntries",
                   With(Minimal4096,
                        [](Layout& l) {
                          // The root's child 2, a stream, has Workbook on its
                          // left and a storage on its right.
                          l.Put(kRoot + 0x4C, 2);
                          l.DirEntry(1, 2, u"\u0005SummaryInformation", 2, 1, 3, kNone, kEnd, 0);
                          l.DirEntry(1, 3, u"_VBA_PROJECT_CUR", 1, kNone, kNone, kNone, 0, 0);
                        }),
                   Pattern(4096)},
        LayoutCase{"NameInCapitals",
                   With(Minimal4096, [](Layout& l) { l.DirEntry(1, 1, u"WORKBOOK", 2, kNone, kNone, kNone, 2, 4096); }),
                   Pattern(4096)},
        LayoutCase{"Version3SizeWithAHighHalf",
                   With(Minimal4096, [](Layout& l) { l.Put(kWorkbook + 0x7C, 0xDEADBEEF); }), Pattern(4096)},
        // 4,100 bytes: the last sector holds 4 of them, and the file ends there.
        LayoutCase{"LastSectorEndsWithTheStream", As([] { return Minimal(4100).Cut(508); }), Pattern(4100)},
        LayoutCase{"NoWorkbookStream",
                   With(Minimal4096, [](Layout& l) { l.DirEntry(1, 1, u"Sheet", 2, kNone, kNone, kNone, 2, 4096); }),
                   NoWorkbook{}},
        LayoutCase{"WorkbookAStorage", With(Minimal4096, [](Layout& l) { l.Put(kWorkbook + 0x42, 1, 1); }),
                   NoWorkbook{}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Damaged, CompoundLayout,
    ::testing::Values(
        // The header.
        LayoutCase{"ShorterThanTheHeader", As([] { return Minimal().Cut(5632 - 511); }), D::kHeader},
        LayoutCase{"NoSignature", With(Minimal4096, [](Layout& l) { l.Put(0, 0x00, 1); }), D::kHeader},
        LayoutCase{"BigEndianMark", With(Minimal4096, [](Layout& l) { l.Put(0x1C, 0xFEFF, 2); }), D::kHeader},
        LayoutCase{"Version5", With(Minimal4096, [](Layout& l) { l.Put(0x1A, 5, 2); }), D::kHeader},
        LayoutCase{"MiniCutoffNot4096", With(Minimal4096, [](Layout& l) { l.Put(0x38, 100000); }), D::kHeader},
        LayoutCase{"Version4ShorterThanItsHeaderSector", As([] { return Version4().Cut(16384 + 100); }), D::kHeader},
        LayoutCase{"SectorsOf128Bytes", With(Minimal4096, [](Layout& l) { l.Put(0x1E, 7, 2); }), D::kSectorSize},
        LayoutCase{"SectorsOf64KiB", With(Minimal4096, [](Layout& l) { l.Put(0x1E, 16, 2); }), D::kSectorSize},
        LayoutCase{"MiniSectorsOf32Bytes", With(Minimal4096, [](Layout& l) { l.Put(0x20, 5, 2); }), D::kSectorSize},
        // The FAT and the DIFAT.
        LayoutCase{"NoFatSector", With(Minimal4096, [](Layout& l) { l.Put(0x2C, 0); }), D::kFat},
        LayoutCase{"MoreFatSectorsThanTheFileHas", With(Minimal4096, [](Layout& l) { l.Put(0x2C, 11); }), D::kFat},
        LayoutCase{"HugeFatSectorCount", With(Minimal4096, [](Layout& l) { l.Put(0x2C, 0xFFFFFFF0); }), D::kFat},
        LayoutCase{"FatSectorFree", With(Minimal4096, [](Layout& l) { l.Put(0x4C, kFree); }), D::kFat},
        LayoutCase{"FatSectorPastTheEnd", With(Minimal4096, [](Layout& l) { l.Put(0x4C, 10); }), D::kPastEnd},
        LayoutCase{"DifatEndsBeforeTheFat", With(OneDifatSector, [](Layout& l) { l.Put(0x44, kEnd); }), D::kFat},
        LayoutCase{"DifatSectorPastTheEnd", With(OneDifatSector, [](Layout& l) { l.Put(0x44, 13960); }), D::kPastEnd},
        LayoutCase{"DifatLoops", With(TwoDifatSectors, [](Layout& l) { l.Entry(237, 127, 237); }), D::kChain},
        LayoutCase{"DifatNamesAFatSectorPastTheEnd", With(OneDifatSector, [](Layout& l) { l.Entry(110, 0, 20000); }),
                   D::kPastEnd},
        // Chains.
        LayoutCase{"StreamChainLoops", With(Minimal4096, [](Layout& l) { l.Entry(0, 5, 3); }), D::kChain},
        LayoutCase{"StreamChainLoopsOnItself", With(Minimal4096, [](Layout& l) { l.Entry(0, 2, 2); }), D::kChain},
        LayoutCase{"StreamLongerThanItsChain", With(Minimal4096, [](Layout& l) { l.Entry(0, 6, kEnd); }), D::kChain},
        LayoutCase{"StreamChainIntoAFreeSector", With(Minimal4096, [](Layout& l) { l.Entry(0, 6, kFree); }), D::kChain},
        LayoutCase{"StreamChainIntoTheFat", With(Minimal4096, [](Layout& l) { l.Entry(0, 6, 0); }), D::kChain},
        LayoutCase{"StreamSectorPastTheEnd", With(Minimal4096, [](Layout& l) { l.Entry(0, 6, 50); }), D::kPastEnd},
        LayoutCase{"StreamSectorJustPastTheEnd", With(OneDifatSector, [](Layout& l) { l.Entry(109, 3, 13960); }),
                   D::kPastEnd},
        LayoutCase{"StreamStartPastTheEnd", With(Minimal4096, [](Layout& l) { l.Put(kWorkbook + 0x74, 10); }),
                   D::kPastEnd},
        LayoutCase{"StreamStartsAtTheEndOfAChain", With(Minimal4096, [](Layout& l) { l.Put(kWorkbook + 0x74, kEnd); }),
                   D::kChain},
        LayoutCase{"HugeStreamSize", With(Minimal4096, [](Layout& l) { l.Put(kWorkbook + 0x78, 0xFFFFFFF0); }),
                   D::kSize},
        LayoutCase{"Version4HugeStreamSize",
                   With(Version4, [](Layout& l) { l.Put(4096 * 2 + 128 + 0x78, 0x1000000000000000, 8); }), D::kSize},
        LayoutCase{"StreamSizeOfTheWholeFile", With(Minimal4096, [](Layout& l) { l.Put(kWorkbook + 0x78, 5632); }),
                   D::kSize},
        LayoutCase{"FileCutInsideTheStream", As([] { return Minimal().Cut(100); }), D::kPastEnd},
        LayoutCase{"DirectoryChainLoops", With(Minimal4096, [](Layout& l) { l.Entry(0, 1, 1); }), D::kChain},
        LayoutCase{"DirectoryPastTheEnd", With(Minimal4096, [](Layout& l) { l.Put(0x30, 10); }), D::kPastEnd},
        LayoutCase{"DirectoryInAFreeSector", With(Minimal4096, [](Layout& l) { l.Put(0x30, kFree); }), D::kChain},
        LayoutCase{"DirectorySectorCutShort", As([] { return Minimal().Cut(5632 - 1024 - 100); }), D::kPastEnd},
        // The directory.
        LayoutCase{"RootIsAStream", With(Minimal4096, [](Layout& l) { l.Put(kRoot + 0x42, 2, 1); }), D::kDirectory},
        LayoutCase{"RootWithALeftSibling", With(Minimal4096, [](Layout& l) { l.Put(kRoot + 0x44, 1); }), D::kDirectory},
        LayoutCase{"RootWithARightSibling", With(Minimal4096, [](Layout& l) { l.Put(kRoot + 0x48, 1); }),
                   D::kDirectory},
        LayoutCase{"RootNameLongerThanItsField", With(Minimal4096, [](Layout& l) { l.Put(kRoot + 0x40, 66, 2); }),
                   D::kDirectory},
        LayoutCase{"NameLengthOdd", With(Minimal4096, [](Layout& l) { l.Put(kWorkbook + 0x40, 17, 2); }),
                   D::kDirectory},
        LayoutCase{"EntryIsItsOwnSibling", With(Minimal4096, [](Layout& l) { l.Put(kWorkbook + 0x48, 1); }),
                   D::kDirectory},
        LayoutCase{"SiblingsInACycle",
                   With(Minimal4096,
                        [](Layout& l) {
                          l.Put(kWorkbook + 0x44, 2);
                          l.DirEntry(1, 2, u"Other", 2, kNone, 1, kNone, kEnd, 0);
                        }),
                   D::kDirectory},
        LayoutCase{"SiblingBackToTheRoot", With(Minimal4096, [](Layout& l) { l.Put(kWorkbook + 0x44, 0); }),
                   D::kDirectory},
        LayoutCase{"ChildPastTheDirectory", With(Minimal4096, [](Layout& l) { l.Put(kRoot + 0x4C, 4); }),
                   D::kDirectory},
        LayoutCase{"UnusedEntryInTheTree", With(Minimal4096, [](Layout& l) { l.Put(kWorkbook + 0x48, 2); }),
                   D::kDirectory},
        LayoutCase{"EntryOfAnUnknownType",
                   With(Minimal4096,
                        [](Layout& l) {
                          l.Put(kWorkbook + 0x48, 2);
                          l.DirEntry(1, 2, u"Odd", 3, kNone, kNone, kNone, kEnd, 0);
                        }),
                   D::kDirectory},
        // The mini stream.
        LayoutCase{"MiniChainLoops", With(MiniStream, [](Layout& l) { l.Entry(2, 5, 5); }), D::kChain},
        LayoutCase{"MiniStreamLongerThanItsChain", With(MiniStream, [](Layout& l) { l.Entry(2, 5, kEnd); }), D::kChain},
        LayoutCase{"MiniSectorPastTheMiniStream", With(MiniStream, [](Layout& l) { l.Entry(2, 5, 8); }), D::kPastEnd},
        LayoutCase{"MiniStartPastTheMiniStream", With(MiniStream, [](Layout& l) { l.Put(kWorkbook + 0x74, 200); }),
                   D::kPastEnd},
        LayoutCase{"MiniStreamOfAHugeSize", With(MiniStream, [](Layout& l) { l.Put(kRoot + 0x78, 0x7FFFFFFF); }),
                   D::kSize},
        LayoutCase{"MiniStreamLongerThanItsSectors", With(MiniStream, [](Layout& l) { l.Put(kRoot + 0x78, 1024); }),
                   D::kChain},
        LayoutCase{"MiniFatChainLoops", With(MiniStream, [](Layout& l) { l.Entry(0, 2, 2); }), D::kChain},
        LayoutCase{"MiniFatPastTheEnd", With(MiniStream, [](Layout& l) { l.Put(0x3C, 9); }), D::kPastEnd},
        LayoutCase{"MiniStreamCutShort", As([] { return MiniStream().Cut(400); }), D::kPastEnd}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what our writer lays out ----

std::uint32_t At32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(CompoundFileWriter, ASmallStreamPaddedTo4096Bytes) {
  const Bytes s{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  const Bytes f = BuildCompoundFile(u"Workbook", s);
  // The header, 8 stream sectors (0..7), the directory (8), the FAT (9).
  ASSERT_EQ(f.size(), 5632u);
  const Bytes header{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0,    0,    0, 0, 0, 0, 0, 0,
                     0,    0,    0,    0,    0,    0,    0,    0,                                   //
                     0x3E, 0x00, 0x03, 0x00, 0xFE, 0xFF, 0x09, 0x00, 0x06, 0x00, 0, 0, 0, 0, 0, 0,  //
                     0,    0,    0,    0,     // directory sectors (none counted in version 3)
                     1,    0,    0,    0,     // FAT sectors
                     8,    0,    0,    0,     // first directory sector
                     0,    0,    0,    0,     // transaction
                     0x00, 0x10, 0x00, 0x00,  // mini stream cutoff 4096
                     0xFE, 0xFF, 0xFF, 0xFF,  // no mini FAT
                     0,    0,    0,    0,     //
                     0xFE, 0xFF, 0xFF, 0xFF,  // no DIFAT sector
                     0,    0,    0,    0,     //
                     9,    0,    0,    0};    // the FAT in sector 9
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 0x50), header);
  for (std::size_t at = 0x50; at < 512; ++at) ASSERT_EQ(f[at], 0xFF) << at;
  EXPECT_EQ(Bytes(f.begin() + 512, f.begin() + 522), s);
  for (std::size_t at = 522; at < 512 + 4096; ++at) ASSERT_EQ(f[at], 0) << at;

  const std::size_t dir = 512 + 8 * 512;
  const Bytes root{'R', 0, 'o', 0, 'o', 0, 't', 0, ' ', 0, 'E', 0, 'n', 0, 't', 0, 'r', 0, 'y', 0, 0, 0};
  EXPECT_EQ(Bytes(f.begin() + dir, f.begin() + dir + 22), root);
  EXPECT_EQ(f[dir + 0x40], 22);
  EXPECT_EQ(f[dir + 0x42], 5);  // root storage
  EXPECT_EQ(At32(f, dir + 0x44), kNone);
  EXPECT_EQ(At32(f, dir + 0x48), kNone);
  EXPECT_EQ(At32(f, dir + 0x4C), 1u);  // its child: entry 1
  EXPECT_EQ(At32(f, dir + 0x74), kEnd);
  EXPECT_EQ(At32(f, dir + 0x78), 0u);
  const std::size_t wb = dir + 128;
  const Bytes name{'W', 0, 'o', 0, 'r', 0, 'k', 0, 'b', 0, 'o', 0, 'o', 0, 'k', 0, 0, 0};
  EXPECT_EQ(Bytes(f.begin() + wb, f.begin() + wb + 18), name);
  EXPECT_EQ(f[wb + 0x40], 18);
  EXPECT_EQ(f[wb + 0x42], 2);  // stream
  EXPECT_EQ(At32(f, wb + 0x44), kNone);
  EXPECT_EQ(At32(f, wb + 0x48), kNone);
  EXPECT_EQ(At32(f, wb + 0x4C), kNone);
  EXPECT_EQ(At32(f, wb + 0x74), 0u);
  EXPECT_EQ(At32(f, wb + 0x78), 4096u);
  for (std::size_t e = 2; e < 4; ++e) {
    const std::size_t at = dir + 128 * e;
    EXPECT_EQ(f[at + 0x42], 0);
    EXPECT_EQ(At32(f, at + 0x44), kNone);
    EXPECT_EQ(At32(f, at + 0x48), kNone);
    EXPECT_EQ(At32(f, at + 0x4C), kNone);
  }

  const std::size_t fat = 512 + 9 * 512;
  const std::vector<std::uint32_t> entries{1, 2, 3, 4, 5, 6, 7, kEnd, kEnd, kFatSect};
  for (std::size_t k = 0; k < 128; ++k) EXPECT_EQ(At32(f, fat + 4 * k), k < 10 ? entries[k] : kFree) << k;
}

// 13,900 stream sectors need 110 FAT sectors: 109 in the header, one in a
// DIFAT sector. The directory is sector 13900, the FAT 13901..14010, the
// DIFAT 14011.
TEST(CompoundFileWriter, AStreamOf110FatSectorsHasADifatSector) {
  const Bytes f = BuildCompoundFile(u"Workbook", Bytes(13900 * 512, 0x5A));
  ASSERT_EQ(f.size(), 7174656u);
  EXPECT_EQ(At32(f, 0x2C), 110u);
  EXPECT_EQ(At32(f, 0x30), 13900u);
  EXPECT_EQ(At32(f, 0x44), 14011u);
  EXPECT_EQ(At32(f, 0x48), 1u);
  for (std::uint32_t k = 0; k < 109; ++k) ASSERT_EQ(At32(f, 0x4C + 4 * k), 13901 + k) << k;
  const std::size_t difat = 512 + 14011 * 512;
  EXPECT_EQ(At32(f, difat), 14010u);
  for (std::size_t k = 1; k < 127; ++k) ASSERT_EQ(At32(f, difat + 4 * k), kFree) << k;
  EXPECT_EQ(At32(f, difat + 4 * 127), kEnd);
  const auto fat = [&f](std::uint32_t sector) {
    // FAT sector k holds the entries of sectors 128k..128k+127.
    return At32(f, 512 + (13901 + sector / 128) * 512 + 4 * (sector % 128));
  };
  EXPECT_EQ(fat(0), 1u);
  EXPECT_EQ(fat(13898), 13899u);
  EXPECT_EQ(fat(13899), kEnd);
  EXPECT_EQ(fat(13900), kEnd);
  for (std::uint32_t s = 13901; s <= 14010; ++s) ASSERT_EQ(fat(s), kFatSect) << s;
  EXPECT_EQ(fat(14011), kDifSect);
  EXPECT_EQ(fat(14012), kFree);
  EXPECT_EQ(fat(14079), kFree);
}

// 30,000 stream sectors need 237 FAT sectors: 109 in the header, 127 in the
// first DIFAT sector, one in the second. The FAT is 30001..30237, the DIFAT
// 30238 and 30239.
TEST(CompoundFileWriter, AStreamOf237FatSectorsHasTwoChainedDifatSectors) {
  const Bytes f = BuildCompoundFile(u"Workbook", Bytes(30000 * 512, 0x5A));
  ASSERT_EQ(f.size(), 15483392u);
  EXPECT_EQ(At32(f, 0x2C), 237u);
  EXPECT_EQ(At32(f, 0x44), 30238u);
  EXPECT_EQ(At32(f, 0x48), 2u);
  EXPECT_EQ(At32(f, 0x4C), 30001u);
  EXPECT_EQ(At32(f, 0x4C + 4 * 108), 30109u);
  const std::size_t first = 512 + 30238 * 512, second = 512 + 30239 * 512;
  for (std::uint32_t k = 0; k < 127; ++k) ASSERT_EQ(At32(f, first + 4 * k), 30110 + k) << k;
  EXPECT_EQ(At32(f, first + 4 * 127), 30239u);
  EXPECT_EQ(At32(f, second), 30237u);
  for (std::size_t k = 1; k < 127; ++k) ASSERT_EQ(At32(f, second + 4 * k), kFree) << k;
  EXPECT_EQ(At32(f, second + 4 * 127), kEnd);
  const std::size_t lastFat = 512 + 30237 * 512;  // FAT sector 236: sectors 30208..30335
  EXPECT_EQ(At32(f, lastFat + 4 * (30237 - 30208)), kFatSect);
  EXPECT_EQ(At32(f, lastFat + 4 * (30238 - 30208)), kDifSect);
  EXPECT_EQ(At32(f, lastFat + 4 * (30239 - 30208)), kDifSect);
  EXPECT_EQ(At32(f, lastFat + 4 * (30240 - 30208)), kFree);
}

}  // namespace
}  // namespace corvane::test
