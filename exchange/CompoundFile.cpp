#include "exchange/CompoundFile.h"

#include <algorithm>
#include <cstring>

namespace corvane {

namespace {

// Sector numbers with a meaning of their own; every regular one is at most
// kMaxRegular.
constexpr std::uint32_t kMaxRegular = 0xFFFFFFFA, kDifatSector = 0xFFFFFFFC, kFatSector = 0xFFFFFFFD,
                        kEndOfChain = 0xFFFFFFFE, kFree = 0xFFFFFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;  // no sibling, no child
constexpr std::size_t kHeaderSize = 512, kEntrySize = 128, kHeaderDifat = 109;
constexpr unsigned kMiniShift = 6;
// Streams under this size lie in the mini stream; the format fixes it.
constexpr std::uint64_t kMiniCutoff = 4096;
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint8_t kStorage = 1, kStream = 2, kRootStorage = 5;

std::uint16_t Le16(ByteView d, std::size_t at) { return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8); }
std::uint32_t Le32(ByteView d, std::size_t at) {
  return Le16(d, at) | static_cast<std::uint32_t>(Le16(d, at + 2)) << 16;
}

[[noreturn]] void Damaged(CompoundDamage why) { throw CompoundFileDamaged(why); }

std::uint64_t SectorsFor(std::uint64_t bytes, std::uint64_t sectorSize) {
  return (bytes + sectorSize - 1) / sectorSize;
}

char16_t FoldCase(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

// The table of a chain (the FAT or the mini FAT) as its sectors' numbers.
std::vector<std::uint32_t> Table(ByteView bytes) {
  std::vector<std::uint32_t> t(bytes.size() / 4);
  for (std::size_t k = 0; k < t.size(); ++k) t[k] = Le32(bytes, 4 * k);
  return t;
}

}  // namespace

CompoundFileDamaged::CompoundFileDamaged(CompoundDamage damage)
    : ExchangeError("文件已损坏或不完整"), damage_(damage) {}

CompoundFileReader::CompoundFileReader(ByteView file) : file_(file) {
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0)
    Damaged(CompoundDamage::kHeader);
  const unsigned major = Le16(file, 0x1A);
  if ((major != 3 && major != 4) || Le16(file, 0x1C) != 0xFFFE) Damaged(CompoundDamage::kHeader);
  shift_ = Le16(file, 0x1E);
  // Sectors of 512 bytes (version 3) or 4,096 (version 4), mini sectors of 64.
  if ((shift_ != 9 && shift_ != 12) || Le16(file, 0x20) != kMiniShift) Damaged(CompoundDamage::kSectorSize);
  sectorSize_ = std::uint64_t{1} << shift_;
  if (Le32(file, 0x38) != kMiniCutoff) Damaged(CompoundDamage::kHeader);
  // The header fills the first sector; sector n follows at (n + 1) sectors.
  if (file.size() < sectorSize_) Damaged(CompoundDamage::kHeader);
  const std::uint64_t sectors = SectorsFor(file.size() - sectorSize_, sectorSize_);
  sectorCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors, kMaxRegular + std::uint64_t{1}));
  miniFatStart_ = Le32(file, 0x3C);
  ReadFat();
  ReadDirectory();
}

// The FAT's sectors: the header names the first 109, each DIFAT sector the
// next (sector size / 4 - 1) and, in its last place, the next DIFAT sector.
void CompoundFileReader::ReadFat() {
  const std::uint32_t fatSectors = Le32(file_, 0x2C);
  if (fatSectors == 0 || fatSectors > sectorCount_) Damaged(CompoundDamage::kFat);
  std::vector<std::uint32_t> ids;
  ids.reserve(fatSectors);
  for (std::size_t k = 0; k < kHeaderDifat && ids.size() < fatSectors; ++k) ids.push_back(Le32(file_, 0x4C + 4 * k));
  const std::size_t perDifat = sectorSize_ / 4 - 1;
  std::vector<bool> seen(sectorCount_);
  for (std::uint32_t difat = Le32(file_, 0x44); ids.size() < fatSectors;) {
    if (difat > kMaxRegular) Damaged(CompoundDamage::kFat);  // the DIFAT ends before the FAT does
    if (difat >= sectorCount_) Damaged(CompoundDamage::kPastEnd);
    if (seen[difat]) Damaged(CompoundDamage::kChain);
    seen[difat] = true;
    const Bytes sector = ReadSectors({difat}, sectorSize_, true);
    for (std::size_t k = 0; k < perDifat && ids.size() < fatSectors; ++k) ids.push_back(Le32(sector, 4 * k));
    difat = Le32(sector, 4 * perDifat);
  }
  for (std::uint32_t id : ids)
    if (id >= sectorCount_) Damaged(id > kMaxRegular ? CompoundDamage::kFat : CompoundDamage::kPastEnd);
  fat_ = Table(ReadSectors(ids, ids.size() * sectorSize_, true));
}

// `count` sectors of a chain through `table` from `start`, each below `limit`
// and each at most once.
std::vector<std::uint32_t> CompoundFileReader::Chain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                                     std::uint64_t count, std::uint64_t limit) const {
  if (count > limit) Damaged(CompoundDamage::kSize);
  std::vector<std::uint32_t> chain;
  chain.reserve(static_cast<std::size_t>(count));
  std::vector<bool> seen(static_cast<std::size_t>(limit));
  std::uint32_t s = start;
  for (std::uint64_t k = 0; k < count; ++k) {
    if (s > kMaxRegular) Damaged(CompoundDamage::kChain);  // ends, or runs into a free or FAT sector
    if (s >= limit) Damaged(CompoundDamage::kPastEnd);
    if (seen[s]) Damaged(CompoundDamage::kChain);
    seen[s] = true;
    chain.push_back(s);
    if (k + 1 < count) {
      if (s >= table.size()) Damaged(CompoundDamage::kChain);
      s = table[s];
    }
  }
  return chain;
}

// A chain of regular sectors whose length is not declared: up to its end.
std::vector<std::uint32_t> CompoundFileReader::WholeChain(std::uint32_t start) const {
  std::vector<std::uint32_t> chain;
  std::vector<bool> seen(sectorCount_);
  for (std::uint32_t s = start; s != kEndOfChain;) {
    if (s > kMaxRegular) Damaged(CompoundDamage::kChain);
    if (s >= sectorCount_) Damaged(CompoundDamage::kPastEnd);
    if (seen[s]) Damaged(CompoundDamage::kChain);
    seen[s] = true;
    chain.push_back(s);
    if (s >= fat_.size()) Damaged(CompoundDamage::kChain);
    s = fat_[s];
  }
  return chain;
}

// The first `size` bytes of the sectors of `chain`. The file's last sector
// may be cut short where only a stream's end lies in it; the sectors of the
// FAT and the directory are read whole.
Bytes CompoundFileReader::ReadSectors(const std::vector<std::uint32_t>& chain, std::uint64_t size,
                                      bool wholeSectors) const {
  if (size > chain.size() * sectorSize_) Damaged(CompoundDamage::kSize);
  Bytes out(static_cast<std::size_t>(size));
  std::uint64_t done = 0;
  for (std::uint32_t s : chain) {
    if (done == size) break;
    const std::uint64_t at = (std::uint64_t{s} + 1) << shift_;
    const std::uint64_t want = std::min(sectorSize_, size - done);
    const std::uint64_t need = wholeSectors ? sectorSize_ : want;
    if (at > file_.size() || file_.size() - at < need) Damaged(CompoundDamage::kPastEnd);
    std::memcpy(out.data() + done, file_.data() + at, static_cast<std::size_t>(want));
    done += want;
  }
  return out;
}

// The directory: entry 0 is the root storage (no siblings; its start and size
// are the mini stream's). Its children form a binary tree through the left
// and right sibling links, walked here with a stack of our own: each entry
// once (a link back to one already seen is a cycle) and no deeper than the
// directory has entries. Only the root storage's own streams are kept; the
// contents of other storages are not needed.
void CompoundFileReader::ReadDirectory() {
  const std::vector<std::uint32_t> chain = WholeChain(Le32(file_, 0x30));
  const Bytes entries = ReadSectors(chain, chain.size() * sectorSize_, true);
  const std::size_t count = entries.size() / kEntrySize;
  if (count == 0) Damaged(CompoundDamage::kDirectory);
  const auto entryAt = [&](std::size_t i) { return ByteView(entries).subspan(i * kEntrySize, kEntrySize); };
  const auto parse = [&](ByteView e) {
    const unsigned nameBytes = Le16(e, 0x40);
    if (nameBytes > 64 || nameBytes % 2 != 0) Damaged(CompoundDamage::kDirectory);
    Entry out;
    for (unsigned k = 0; k + 2 < nameBytes; k += 2) out.name.push_back(static_cast<char16_t>(Le16(e, k)));
    out.type = e[0x42];
    out.start = Le32(e, 0x74);
    // Version 3 files keep the size in 32 bits; some writers leave garbage in
    // the high half, which readers are to ignore.
    out.size = shift_ == 9 ? Le32(e, 0x78) : Le32(e, 0x78) | std::uint64_t{Le32(e, 0x7C)} << 32;
    return out;
  };

  const ByteView rootBytes = entryAt(0);
  root_ = parse(rootBytes);
  if (root_.type != kRootStorage || Le32(rootBytes, 0x44) != kNoEntry || Le32(rootBytes, 0x48) != kNoEntry)
    Damaged(CompoundDamage::kDirectory);

  std::vector<bool> seen(count);
  seen[0] = true;
  struct Step {
    std::uint32_t id;
    std::size_t depth;
  };
  std::vector<Step> stack;
  const auto push = [&](std::uint32_t id, std::size_t depth) {
    if (id == kNoEntry) return;
    if (id >= count || seen[id] || depth >= count) Damaged(CompoundDamage::kDirectory);
    seen[id] = true;
    stack.push_back({id, depth});
  };
  push(Le32(rootBytes, 0x4C), 1);
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    const ByteView e = entryAt(step.id);
    Entry entry = parse(e);
    if (entry.type != kStream && entry.type != kStorage) Damaged(CompoundDamage::kDirectory);
    if (entry.type == kStream) streams_.push_back(std::move(entry));
    push(Le32(e, 0x44), step.depth + 1);
    push(Le32(e, 0x48), step.depth + 1);
  }
}

const CompoundFileReader::Entry* CompoundFileReader::Find(std::u16string_view name) const {
  for (const Entry& e : streams_)
    if (SameName(e.name, name)) return &e;
  return nullptr;
}

std::optional<Bytes> CompoundFileReader::ReadStream(std::u16string_view name) const {
  const Entry* e = Find(name);
  if (!e) return std::nullopt;
  if (e->size > file_.size()) Damaged(CompoundDamage::kSize);
  if (e->size < kMiniCutoff) return ReadMiniStream(*e);
  return ReadSectors(Chain(fat_, e->start, SectorsFor(e->size, sectorSize_), sectorCount_), e->size, false);
}

// A small stream: 64-byte mini sectors of the mini stream (the root entry's
// own chain of regular sectors), chained through the mini FAT.
Bytes CompoundFileReader::ReadMiniStream(const Entry& e) const {
  if (e.size == 0) return {};
  if (root_.size > file_.size()) Damaged(CompoundDamage::kSize);
  const Bytes mini =
      ReadSectors(Chain(fat_, root_.start, SectorsFor(root_.size, sectorSize_), sectorCount_), root_.size, false);
  const std::vector<std::uint32_t> miniFatChain = WholeChain(miniFatStart_);
  const std::vector<std::uint32_t> miniFat = Table(ReadSectors(miniFatChain, miniFatChain.size() * sectorSize_, true));
  constexpr std::uint64_t kMiniSize = std::uint64_t{1} << kMiniShift;
  const std::vector<std::uint32_t> chain =
      Chain(miniFat, e.start, SectorsFor(e.size, kMiniSize), SectorsFor(mini.size(), kMiniSize));
  Bytes out(static_cast<std::size_t>(e.size));
  std::uint64_t done = 0;
  for (std::uint32_t s : chain) {
    const std::uint64_t at = std::uint64_t{s} << kMiniShift;
    const std::uint64_t want = std::min(kMiniSize, e.size - done);
    if (mini.size() - at < want) Damaged(CompoundDamage::kPastEnd);  // the mini stream's last sector is short
    std::memcpy(out.data() + done, mini.data() + at, static_cast<std::size_t>(want));
    done += want;
  }
  return out;
}

// ---- writing ----

namespace {

void Put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A directory entry: name, type, black (the tree needs no balancing with one
// child), no siblings, its child, its first sector and its size.
void PutEntry(Bytes& b, std::size_t at, std::u16string_view name, std::uint8_t type, std::uint32_t child,
              std::uint32_t start, std::uint32_t size) {
  for (std::size_t k = 0; k < name.size(); ++k) Put16(b, at + 2 * k, name[k]);
  Put16(b, at + 0x40, static_cast<unsigned>(2 * (name.size() + 1)));
  b[at + 0x42] = type;
  b[at + 0x43] = 1;
  Put32(b, at + 0x44, kNoEntry);
  Put32(b, at + 0x48, kNoEntry);
  Put32(b, at + 0x4C, child);
  Put32(b, at + 0x74, start);
  Put32(b, at + 0x78, size);
}

}  // namespace

// The layout: the header, the stream's sectors from sector 0, one directory
// sector, the FAT's sectors, then the DIFAT's sectors when there are more FAT
// sectors than the header's 109 places.
Bytes BuildCompoundFile(std::u16string_view name, ByteView stream) {
  constexpr std::uint64_t kSector = 512, kPerFat = kSector / 4, kPerDifat = kPerFat - 1;
  // Version 3 files hold streams of up to 2 GB; names of up to 31 characters.
  if (stream.size() > 0x7FFFFFFFu - 4 * kSector || name.size() > 31)
    throw ExchangeError("无法生成Excel 97-2003工作簿。");
  const std::uint64_t size = std::max<std::uint64_t>(stream.size(), kMiniCutoff);
  const std::uint64_t streamSectors = SectorsFor(size, kSector);
  std::uint64_t fatSectors = 0, difatSectors = 0;
  for (;;) {
    const std::uint64_t total = streamSectors + 1 + fatSectors + difatSectors;
    const std::uint64_t fat = SectorsFor(total, kPerFat);
    const std::uint64_t difat = fat > kHeaderDifat ? SectorsFor(fat - kHeaderDifat, kPerDifat) : 0;
    if (fat == fatSectors && difat == difatSectors) break;
    fatSectors = fat;
    difatSectors = difat;
  }
  const auto dirSector = static_cast<std::uint32_t>(streamSectors);
  const std::uint32_t fatStart = dirSector + 1;
  const auto difatStart = static_cast<std::uint32_t>(fatStart + fatSectors);
  const std::uint64_t total = difatStart + difatSectors;
  const auto offset = [](std::uint64_t sector) { return static_cast<std::size_t>((sector + 1) * kSector); };

  Bytes f(offset(total), 0);
  std::copy(std::begin(kSignature), std::end(kSignature), f.begin());
  Put16(f, 0x18, 0x003E);  // minor version
  Put16(f, 0x1A, 3);       // major version: 512-byte sectors
  Put16(f, 0x1C, 0xFFFE);  // little-endian
  Put16(f, 0x1E, 9);
  Put16(f, 0x20, kMiniShift);
  Put32(f, 0x2C, static_cast<std::uint32_t>(fatSectors));
  Put32(f, 0x30, dirSector);
  Put32(f, 0x38, static_cast<std::uint32_t>(kMiniCutoff));
  Put32(f, 0x3C, kEndOfChain);  // no mini FAT
  Put32(f, 0x44, difatSectors ? difatStart : kEndOfChain);
  Put32(f, 0x48, static_cast<std::uint32_t>(difatSectors));
  for (std::uint64_t k = 0; k < kHeaderDifat; ++k)
    Put32(f, 0x4C + 4 * k, k < fatSectors ? static_cast<std::uint32_t>(fatStart + k) : kFree);

  std::copy(stream.begin(), stream.end(), f.begin() + static_cast<std::ptrdiff_t>(offset(0)));

  const std::size_t dir = offset(dirSector);
  PutEntry(f, dir, u"Root Entry", kRootStorage, 1, kEndOfChain, 0);
  PutEntry(f, dir + kEntrySize, name, kStream, kNoEntry, 0, static_cast<std::uint32_t>(size));
  for (std::size_t e = 2; e < kSector / kEntrySize; ++e)
    for (std::size_t k : {0x44, 0x48, 0x4C}) Put32(f, dir + e * kEntrySize + k, kNoEntry);

  // The FAT: the stream's chain, the directory's end, the FAT's and the
  // DIFAT's own sectors marked as such; the rest of its last sector free.
  std::fill(f.begin() + static_cast<std::ptrdiff_t>(offset(fatStart)), f.end(), 0xFF);
  const auto fatEntry = [&](std::uint64_t sector, std::uint32_t v) { Put32(f, offset(fatStart) + 4 * sector, v); };
  for (std::uint64_t s = 0; s < streamSectors; ++s)
    fatEntry(s, s + 1 < streamSectors ? static_cast<std::uint32_t>(s + 1) : kEndOfChain);
  fatEntry(dirSector, kEndOfChain);
  for (std::uint64_t k = 0; k < fatSectors; ++k) fatEntry(fatStart + k, kFatSector);
  for (std::uint64_t k = 0; k < difatSectors; ++k) fatEntry(difatStart + k, kDifatSector);

  // The DIFAT: the FAT sectors after the header's 109, 127 to a sector, each
  // sector ending in the next one's number.
  for (std::uint64_t d = 0; d < difatSectors; ++d) {
    const std::size_t at = offset(difatStart + d);
    for (std::uint64_t k = 0; k < kPerDifat; ++k) {
      const std::uint64_t fat = kHeaderDifat + d * kPerDifat + k;
      if (fat < fatSectors) Put32(f, at + 4 * k, static_cast<std::uint32_t>(fatStart + fat));
    }
    Put32(f, at + 4 * kPerDifat, d + 1 < difatSectors ? static_cast<std::uint32_t>(difatStart + d + 1) : kEndOfChain);
  }
  return f;
}

}  // namespace corvane
