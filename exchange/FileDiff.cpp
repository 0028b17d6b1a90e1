/*
 * Turns two loaded models of one kind into rows of display text. DiffDataFiles loads both files
 * and hands them to DiffDataModels, which checks the kinds before a Differ does the work.
 * CompareImages splits the differences between the two SecStream images into known fields and
 * leftover byte runs; Differ words both and adds a last row when the lengths differ. DiffToLst
 * lays finished rows out as a list.
 */
#include "exchange/FileDiff.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/DataFile.h"
#include "core/FileIo.h"
#include "exchange/ExchangeError.h"
#include "exchange/RecordTables.h"

namespace corvane {

namespace {

// Hex pairs with spaces between. A cut list ends in the full byte count: 40 bytes give 32 pairs
// and 共 40 字节.
std::string Hex(std::span<const std::uint8_t> bytes, std::size_t shown = 32) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t k = 0; k < bytes.size() && k < shown; ++k) {
    if (k) out += ' ';
    out += kDigits[bytes[k] >> 4];
    out += kDigits[bytes[k] & 15];
  }
  if (bytes.size() > shown) out += " …（共 " + std::to_string(bytes.size()) + " 字节）";
  return out;
}

// A text field's bytes where they differ from the other file's: a short field
// whole, a long one from its first differing byte on (+offset in the field).
std::string HiddenBytes(std::span<const std::uint8_t> mine, std::span<const std::uint8_t> theirs) {
  constexpr std::size_t kWhole = 16, kShown = 8;
  if (mine.size() <= kWhole) return Hex(mine);
  std::size_t k = 0;
  while (k < mine.size() && k < theirs.size() && mine[k] == theirs[k]) ++k;
  if (k >= mine.size()) return "+" + std::to_string(k);
  // At most 8 bytes reach Hex, so it does not add its own byte count. In a field of 20 bytes, a
  // first difference at 15 gives +15 and the last five bytes; one at 10 gives eight bytes and the
  // ellipsis.
  return "+" + std::to_string(k) + ": " + Hex(mine.subspan(k, std::min(kShown, mine.size() - k)), kShown) +
         (mine.size() - k > kShown ? " …" : "");
}

class Differ {
 public:
  Differ(const DataModel& a, const DataModel& b, const NameSources& names)
      : scratch_(names), old_(a, scratch_), new_(b, scratch_) {}

  std::vector<DiffRow> Run() {
    const Bytes& a = old_.Model().SecStream;
    const Bytes& b = new_.Model().SecStream;
    const int mode = old_.Model().SecMode;
    const ImageChanges changes = CompareImages(mode, a, b);
    for (const FieldChange& c : changes.fields) Field(c);
    for (const ByteRun& run : changes.runs) {
      const auto part = [&](const Bytes& image) {
        // A run may lie partly or wholly past the end of the shorter image. For a run from 100 to
        // 110, an image of 104 bytes yields four bytes and one of 90 an empty span.
        return run.from < image.size() ? std::span(image).subspan(run.from, std::min(run.to, image.size()) - run.from)
                                       : std::span<const std::uint8_t>();
      };
      std::string where = std::to_string(run.from);
      // run.to is exclusive: 100 to 104 shows as 100-103, a single byte as just 100.
      if (run.to - run.from > 1) where += "-" + std::to_string(run.to - 1);
      rows_.push_back({"偏移", where, PlaceInImage(mode, run.from), std::to_string(run.to - run.from) + " 字节",
                       Hex(part(a)), Hex(part(b))});
    }
    if (a.size() != b.size())
      rows_.push_back({"文件", "", "", "长度", std::to_string(a.size()), std::to_string(b.size())});
    // Empties rows_, so a Differ serves for one Run.
    return std::move(rows_);
  }

 private:
  void Field(const FieldChange& c) {
    const RecordTable& t = *c.table;
    const RecordField& f = *c.field;
    std::string vo = old_.ShownWithNumber(t, f, c.record, c.oldRaw);
    std::string vn = new_.ShownWithNumber(t, f, c.record, c.newRaw);
    if (f.IsText() && vo == vn) {  // the text hides a byte change: show the bytes
      vo += " [" + HiddenBytes(c.oldRaw.bytes, c.newRaw.bytes) + "]";
      vn += " [" + HiddenBytes(c.newRaw.bytes, c.oldRaw.bytes) + "]";
    }
    // The new name wins; the old one still labels a record whose name is empty in the new file.
    std::string name = new_.RecordName(t, c.record);
    if (name.empty()) name = old_.RecordName(t, c.record);
    rows_.push_back(
        {t.table, std::to_string(t.firstNumber + c.record), std::move(name), f.caption, std::move(vo), std::move(vn)});
  }

  NameSources scratch_;  // the general list rebuilds its full-name list: never the caller's
  // Must stay below scratch_: members are built in declaration order, and both views are
  // constructed with it.
  FieldView old_, new_;
  std::vector<DiffRow> rows_;
};

}  // namespace

std::vector<DiffRow> DiffDataModels(const DataModel& oldFile, const DataModel& newFile, const NameSources& names) {
  const auto known = [](int mode) {
    return mode == kModeScenario || mode == kModeSave || mode == kModeGlobalScenario || mode == kModeNewGeneral;
  };
  if (!known(oldFile.SecMode) || !known(newFile.SecMode))
    throw ExchangeError("只能比较剧本、存档、全局剧本和新武将档。");
  // Run compares both images under the old file's mode, so unequal kinds must stop here.
  if (oldFile.SecMode != newFile.SecMode)
    throw ExchangeError(std::string("两个文件的种类不同（") + ModeKindWord(oldFile.SecMode) + "、" +
                        ModeKindWord(newFile.SecMode) + "），无法比较。");
  return Differ(oldFile, newFile, names).Run();
}

std::vector<DiffRow> DiffDataFiles(const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
                                   const NameSources& names) {
  auto a = std::make_unique<DataModel>();
  auto b = std::make_unique<DataModel>();
  // The old file is read first, so its error is the one reported when both would fail.
  for (auto [model, file] : {std::pair{a.get(), &oldFile}, std::pair{b.get(), &newFile}})
    if (!ReadLq7Data(*model, *file)) throw ExchangeError(PathText(*file) + "：不是岚川纪7数据文件，无法比较。");
  return DiffDataModels(*a, *b, names);
}

ListTable DiffToLst(const std::vector<DiffRow>& rows) {
  ListTable t{{{"表", kColText},
               {"编号", kColNumber},
               {"名称", kColText},
               {"字段", kColText},
               {"旧值", kColText},
               {"新值", kColText}},
              {}};
  t.rows.reserve(rows.size());
  // The table name stands apart from the five sub-items; together they fill the six columns.
  for (const DiffRow& r : rows) t.rows.push_back({r.table, {r.index, r.name, r.field, r.oldValue, r.newValue}});
  return t;
}

}  // namespace corvane
