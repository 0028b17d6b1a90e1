#include "exe/ExeData.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "core/DataModel.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/FileReader.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kMz[4] = {0x4D, 0x5A, 0x90, 0x00};

// Where the tables are read from: a file read piece by piece, or a whole
// image held in memory. Reads never go past the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  [[nodiscard]] virtual std::uint64_t size() const = 0;

  /// Fills `out` from `offset` as far as the source goes; returns the bytes read.
  std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> out) {
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= size()) return 0;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size() - static_cast<std::uint64_t>(offset)));
    Read(offset, out.first(n));
    return n;
  }

  [[nodiscard]] Bytes ReadRange(std::int64_t offset, std::size_t count) {
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= size()) return {};
    Bytes out(static_cast<std::size_t>(std::min<std::uint64_t>(count, size() - static_cast<std::uint64_t>(offset))));
    ReadAt(offset, out);
    return out;
  }

 protected:
  /// Reads exactly `out.size()` bytes, which lie within the source.
  virtual void Read(std::int64_t offset, std::span<std::uint8_t> out) = 0;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(const fs::path& file) : in_(file) {}
  [[nodiscard]] std::uint64_t size() const override { return in_.size(); }

 private:
  void Read(std::int64_t offset, std::span<std::uint8_t> out) override {
    in_.ReadAt(static_cast<std::uint64_t>(offset), out);
  }

  FileReader in_;
};

class ImageSource final : public ByteSource {
 public:
  explicit ImageSource(ByteView image) : image_(image) {}
  [[nodiscard]] std::uint64_t size() const override { return image_.size(); }

 private:
  void Read(std::int64_t offset, std::span<std::uint8_t> out) override {
    std::copy_n(image_.begin() + offset, out.size(), out.begin());
  }

  ByteView image_;
};

bool Accepted(ByteSource& r) {
  if (r.size() < kExeMinBytes) return false;
  std::uint8_t head[4]{};
  return r.ReadAt(0, head) == 4 && std::memcmp(head, kMz, 4) == 0;
}

// The slot scan needs the table's bytes up to the end of its last slot; a
// slot holds at most 65535 bytes, so read in growing pieces until the scan no
// longer reaches the end of what was read. NUL bytes before slot 0 are passed
// over a piece at a time, never held at once. The bytes last read are kept in
// `table`, from file offset `tableStart` (every slot lies within them), so the
// slots need no second read.
TLq7TextLen ScanFile(ByteSource& r, std::int64_t offset, std::int64_t* firstSlot, Bytes& table,
                     std::int64_t& tableStart) {
  constexpr std::size_t kPiece = 1u << 20;
  constexpr std::size_t kMost = static_cast<std::size_t>(kExeTextSlots) * 65536u;
  std::size_t want = kPiece;
  tableStart = offset;
  for (;;) {
    table = r.ReadRange(tableStart, want);
    std::size_t first = 0;
    TLq7TextLen lens = ScanTextSlots(table, &first);
    std::size_t used = first;
    for (std::uint16_t len : lens) used += len;
    const bool fileEnd = static_cast<std::uint64_t>(tableStart) + table.size() >= r.size();
    if (lens.empty() && !fileEnd) {
      tableStart += static_cast<std::int64_t>(table.size());
      continue;
    }
    if (fileEnd || want >= kMost || used < table.size()) {
      if (firstSlot) *firstSlot = tableStart + static_cast<std::int64_t>(first);
      return lens;
    }
    want = std::min(want * 4, kMost);
  }
}

std::uint32_t U32At(ByteView b, std::size_t pos) {
  std::uint32_t v = 0;
  std::memcpy(&v, b.data() + pos, 4);
  return v;
}

void ReadMarkers(ExeData& exe, ByteSource& r) {
  std::uint8_t op[4]{};
  r.ReadAt(kMarkerOperand, op);
  exe.markersShipped = U32At(op, 0) == kShippedMarkerAddress;
  if (exe.markersShipped) {
    for (auto& e : exe.Lq7PowerUI) e = TLq7_PowerUI{0xFFFFFFFF, 0, 0, 0, 0};
    for (int g = 0; g < kPowerUIGroups; ++g) {
      r.ReadAt(MarkerOperandOffset(g), op);
      const std::int64_t at = static_cast<std::int64_t>(U32At(op, 0)) - kExeImageBase;
      auto group = RecordBytes(exe.Lq7PowerUI)
                       .subspan(static_cast<std::size_t>(g) * kPowerUIGroupSize * 20,
                                static_cast<std::size_t>(kShippedMarkerCounts[g]) * 20);
      r.ReadAt(at, group);
    }
  } else {
    for (int g = 0; g < kPowerUIGroups; ++g) {
      auto group = RecordBytes(exe.Lq7PowerUI)
                       .subspan(static_cast<std::size_t>(g) * kPowerUIGroupSize * 20, kPowerUIGroupSize * 20);
      r.ReadAt(kRelocatedMarkers + kRelocatedGroupBytes * g, group);
    }
  }
}

int ReadTables(ExeData& exe, ByteSource& r, const fs::path& file, std::int64_t offset) {
  exe.path = file;
  exe.size = r.size();
  if (exe.size < kExeMinBytes) return 0;
  for (const ExeBlock& b : ExeBlocks(exe)) r.ReadAt(b.offset, b.bytes);
  if (exe.large()) ReadMarkers(exe, r);
  exe.textOffset = offset;
  Bytes table;
  std::int64_t tableStart = 0;
  exe.Lq7TextLen = ScanFile(r, offset, &exe.textBase, table, tableStart);
  exe.Lq7TextArr = CutTextSlots(table, static_cast<std::size_t>(exe.textBase - tableStart), exe.Lq7TextLen);
  exe.textEdited.assign(exe.Lq7TextArr.size(), false);
  return static_cast<int>(exe.Lq7TextArr.size());
}

ByteView SlotBytes(const TLq7Text& t) { return ByteView(t.Text).first(std::min<std::size_t>(t.Len, t.Text.size())); }

// Where the tables are written to: the blocks of an in-place write, or an
// image in memory. Writes never go past the end, so the length never changes.
class ByteSink {
 public:
  explicit ByteSink(std::uint64_t size) : size_(size) {}
  virtual ~ByteSink() = default;
  void WriteAt(std::int64_t offset, ByteView bytes) {
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= size_) return;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), size_ - static_cast<std::uint64_t>(offset)));
    Write(offset, bytes.first(n));
  }

 protected:
  virtual void Write(std::int64_t offset, ByteView bytes) = 0;

 private:
  std::uint64_t size_;
};

// The blocks of an in-place write, collected first so that every refusal
// comes before the first byte is written; runs that touch (the texts, slot
// after slot) become one block.
class BlockCollector final : public ByteSink {
 public:
  explicit BlockCollector(std::uint64_t size) : ByteSink(size) {}
  [[nodiscard]] std::vector<FileBlock> blocks() const {
    std::vector<FileBlock> out;
    out.reserve(runs_.size());
    for (const auto& [at, bytes] : runs_) out.push_back({at, bytes});
    return out;
  }

 private:
  void Write(std::int64_t offset, ByteView bytes) override {
    const auto at = static_cast<std::uint64_t>(offset);
    if (!runs_.empty() && runs_.back().first + runs_.back().second.size() == at)
      runs_.back().second.insert(runs_.back().second.end(), bytes.begin(), bytes.end());
    else
      runs_.emplace_back(at, Bytes(bytes.begin(), bytes.end()));
  }

  std::vector<std::pair<std::uint64_t, Bytes>> runs_;
};

class ImageSink final : public ByteSink {
 public:
  explicit ImageSink(std::span<std::uint8_t> image) : ByteSink(image.size()), image_(image) {}

 private:
  void Write(std::int64_t offset, ByteView bytes) override {
    std::copy(bytes.begin(), bytes.end(), image_.begin() + offset);
  }

  std::span<std::uint8_t> image_;
};

// Every table the program owns, in the order the game's layout gives: the
// blocks marked Always; in a large file the rewards, UI lists and the markers
// in the relocated layout with their operands; then the texts into their own
// slots, for every accepted size.
void WriteTables(ExeData& exe, std::int64_t offset, ByteSink& w) {
  for (const ExeBlock& b : ExeBlocks(exe))
    if (b.when == BlockWhen::Always || exe.large()) w.WriteAt(b.offset, b.bytes);
  if (exe.large()) {
    w.WriteAt(kRelocatedMarkers, RelocatedMarkerBytes(exe));
    for (int g = 0; g < kPowerUIGroups; ++g) {
      const std::uint32_t address =
          static_cast<std::uint32_t>(kRelocatedMarkers + kExeImageBase + kRelocatedGroupBytes * g);
      w.WriteAt(MarkerOperandOffset(g), RecordBytes(address));
    }
    exe.markersShipped = false;
  }
  std::int64_t at = exe.textBase + (offset - exe.textOffset);
  for (const TLq7Text& t : exe.Lq7TextArr) {
    w.WriteAt(at, SlotBytes(t));
    at += t.Len;
  }
}

// Only the chosen text slots, each into its own place.
void WriteSlots(const ExeData& exe, std::span<const int> slots, ByteSink& w) {
  std::vector<int> chosen(slots.begin(), slots.end());
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  std::int64_t at = exe.textBase;
  std::size_t next = 0;
  for (std::size_t k = 0; k < exe.Lq7TextArr.size() && next < chosen.size(); ++k) {
    const TLq7Text& t = exe.Lq7TextArr[k];
    while (next < chosen.size() && chosen[next] < static_cast<int>(k)) ++next;
    if (next < chosen.size() && chosen[next] == static_cast<int>(k)) w.WriteAt(at, SlotBytes(t));
    at += t.Len;
  }
}

// Checks what the in-place write of the executable needs of the file and
// writes the collected blocks after the one backup.
ExeWriteResult PatchExe(ExeData& exe, const fs::path& file, const BlockCollector& blocks, const PatchOptions& options) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw DataFileError("文件不存在或不是普通文件：" + PathText(file));
  const std::uint64_t size = fs::file_size(file, ec);
  if (ec) throw DataFileError("无法读取文件：" + PathText(file));
  // The tables were placed for the file that was read; a file of another size
  // is another file, and a small file read as such has no markers to write.
  if (size != exe.size) throw DataFileError("程序文件在打开后已被替换或改动，请重新打开后再修改：" + PathText(file));
  // The same size is not the same file: a write by another program since it
  // was read shows in its stamp.
  const PatchResult r = PatchFileInPlace(file, blocks.blocks(), exe.stamp, options);
  if (IsSameFile(exe.stamp.file, file) || !exe.stamp.known()) exe.stamp = r.stamp;
  return ExeWriteResult{r.backupMade};
}

}  // namespace

std::vector<ExeBlock> ExeBlocks(ExeData& exe) {
  std::vector<ExeBlock> blocks{
      {"游戏标题", 0x3921FC, RecordBytes(exe.Lq7Title), BlockWhen::Always},
      {"保存目录", 0x392978, RecordBytes(exe.Lq7SaveDir), BlockWhen::Always},
      {"保存路径", 0x392980, RecordBytes(exe.Lq7SavePath), BlockWhen::Always},
  };
  for (std::size_t i = 0; i < kPatchBlocks.size(); ++i)
    blocks.push_back({"补丁", kPatchBlocks[i].offset,
                      std::span<std::uint8_t>(exe.patchBytes[i]).first(static_cast<std::size_t>(kPatchBlocks[i].size)),
                      BlockWhen::Always});
  blocks.push_back({"据点相邻", 0x396768, RecordBytes(exe.Lq7CityNear), BlockWhen::Always});
  blocks.push_back({"据点距离（无难所）", 0x397BC0, RecordBytes(exe.Lq7CityDistance), BlockWhen::Always});
  blocks.push_back({"据点距离（有难所）", 0x399958, RecordBytes(exe.Lq7CityTechDistance), BlockWhen::Always});
  blocks.push_back({"城市移动回合", 0x39B830, RecordBytes(exe.Lq7CityMove), BlockWhen::Always});
  blocks.push_back({"据点归属", 0x39C2B0, RecordBytes(exe.Lq7CityAscription), BlockWhen::Always});
  blocks.push_back({"AI宝物赏赐", 0x4B9A98, RecordBytes(exe.Lq7ItemGen), BlockWhen::LargeFile});
  exe.Lq7MemuInfo.resize(kMemuInfoCount);
  constexpr std::int64_t kMenuOffsets[kMemuInfoCount] = {0x4AB788, 0x4AB798, 0x4A6D80, 0x4AB058, 0x4AB228};
  for (int i = 0; i < kMemuInfoCount; ++i)
    blocks.push_back(
        {"UI列表", kMenuOffsets[i], RecordBytes(exe.Lq7MemuInfo[static_cast<std::size_t>(i)]), BlockWhen::LargeFile});
  return blocks;
}

TLq7TextLen ScanTextSlots(ByteView table, std::size_t* firstSlot) {
  TLq7TextLen lens;
  std::size_t pos = 0;
  std::size_t first = 0;
  bool started = false;
  const std::size_t n = table.size();
  for (int pass = 0; pass < kExeTextSlots && pos < n; ++pass) {
    const std::size_t start = pos;
    const bool text = table[pos] != 0;
    // A slot longer than 16 bits can say ends the table (below), so its walk
    // stops there instead of running through the rest of the bytes.
    const std::size_t end = text ? std::min(n, start + 0x10000) : n;
    std::size_t p = pos;
    while (p < end && table[p] != 0) ++p;
    while (p < end && table[p] == 0) ++p;
    if (text) {
      if (!started) first = start;
      started = true;
      // A slot size is 16 bits: a NUL run that long ends the table.
      if (p - start > 0xFFFF) {
        lens.push_back(0xFFFF);
        break;
      }
      lens.push_back(static_cast<std::uint16_t>(p - start));
    } else if (!started) {
      first = p;
    }
    pos = p;
  }
  if (firstSlot) *firstSlot = started ? first : n;
  return lens;
}

std::vector<TLq7Text> CutTextSlots(ByteView table, std::size_t firstSlot, const TLq7TextLen& lens) {
  std::vector<TLq7Text> slots;
  slots.reserve(lens.size());
  std::size_t at = firstSlot;
  for (std::uint16_t len : lens) {
    TLq7Text t;
    t.Len = len;
    t.Text.assign(len, 0);
    if (at < table.size())
      std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(at), std::min<std::size_t>(len, table.size() - at),
                  t.Text.begin());
    slots.push_back(std::move(t));
    at += len;
  }
  return slots;
}

int ReadExeTextLen(const fs::path& file, TLq7TextLen& textLen, std::int64_t offset, std::int64_t* firstSlot) {
  FileSource r(file);
  if (!Accepted(r)) return -1;
  Bytes table;
  std::int64_t tableStart = 0;
  textLen = ScanFile(r, offset, firstSlot, table, tableStart);
  return 0;
}

namespace {

// Recognition and reading through one source: the text table is scanned
// once, not once to recognise the file and again to read it.
std::optional<ExeData> Load(ByteSource& r, const fs::path& file) {
  if (!Accepted(r)) return std::nullopt;
  ExeData exe;
  (void)ReadTables(exe, r, file, kExeTextOffset);
  return exe;
}

}  // namespace

std::optional<ExeData> LoadExe(const fs::path& file) {
  // Taken before the read: a change made while reading shows at the save.
  const auto stamp = StampOfFile(file);
  FileSource r(file);
  auto exe = Load(r, file);
  if (exe) exe->stamp = stamp.value_or(FileStamp{});
  return exe;
}

std::optional<ExeData> LoadExeImage(ByteView image, const fs::path& file) {
  ImageSource r(image);
  return Load(r, file);
}

fs::path ExeBackupPath(const fs::path& file) { return BackupPath(file); }

bool EnsureExeBackup(const fs::path& file, const Progress& progress) { return MakeBackupOnce(file, progress); }

Bytes RelocatedMarkerBytes(const ExeData& exe) {
  Bytes out;
  out.reserve(kPowerUIGroups * kRelocatedGroupBytes);
  const ByteView all = RecordBytes(exe.Lq7PowerUI);
  for (int g = 0; g < kPowerUIGroups; ++g) {
    const ByteView group = all.subspan(static_cast<std::size_t>(g) * kPowerUIGroupSize * 20, kPowerUIGroupSize * 20);
    out.insert(out.end(), group.begin(), group.end());
    out.insert(out.end(), 4, 0xFF);
  }
  return out;
}

ExeWriteResult WriteExeData(ExeData& exe, const fs::path& file, std::int64_t offset, const PatchOptions& options) {
  BlockCollector blocks(exe.size);
  const bool shipped = exe.markersShipped;
  WriteTables(exe, offset, blocks);
  exe.markersShipped = shipped;  // still so on disk until the write succeeds
  const ExeWriteResult r = PatchExe(exe, file, blocks, options);
  if (exe.large()) exe.markersShipped = false;
  return r;
}

ExeWriteResult WriteExeTexts(ExeData& exe, const fs::path& file, std::span<const int> slots,
                             const PatchOptions& options) {
  BlockCollector blocks(exe.size);
  WriteSlots(exe, slots, blocks);
  return PatchExe(exe, file, blocks, options);
}

void WriteExeTextsImage(const ExeData& exe, std::span<std::uint8_t> image, std::span<const int> slots) {
  if (image.size() != exe.size)
    throw DataFileError("程序文件在读取后已被替换或改动，请重新读取：" + PathText(exe.path));
  ImageSink w(image);
  WriteSlots(exe, slots, w);
}

void WriteExeImage(ExeData& exe, std::span<std::uint8_t> image, std::int64_t offset) {
  // The tables were placed for the image that was read.
  if (image.size() != exe.size)
    throw DataFileError("程序文件在读取后已被替换或改动，请重新读取：" + PathText(exe.path));
  ImageSink w(image);
  WriteTables(exe, offset, w);
}

}  // namespace corvane
