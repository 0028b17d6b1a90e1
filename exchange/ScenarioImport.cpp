/*
 * Copies ticked fields of general and item records from a scenario or save file into another such
 * file or into the open data, and whole tables from a global scenario file into memory. For
 * records, RunScenarioImport reads the source, settles whether the target is the open model or a
 * file, and has GeneralRun and ItemRun present both sides as bytes with a stride, which
 * CopyImportFields walks by index. Field offsets come from the scenario records and are applied to
 * save records too, so both layouts must agree there. Only a target that is not open is written to
 * disk.
 */
#include "exchange/ScenarioImport.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "core/DataFile.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/GeneralFields.h"

namespace corvane {

namespace {

// The import shows the sheet's columns, with the strategy byte under the name
// the game's modders know it by, and the debate skill (not on the sheet).
std::vector<ImportField> BuildGeneralList() {
  // The position in this list is the index into the caller's ticks, so the extra entry after
  // AgeChange moves each later field by one.
  std::vector<ImportField> out;
  for (const GenField* f : GeneralImportFields()) {
    const bool strategy = f->offset == offsetof(TLq7General, b5);
    out.push_back({strategy ? "强势ID/战略倾向" : f->caption, f->offset, f->width});
    if (f->offset == offsetof(TLq7General, AgeChange))
      out.push_back({"舌战特技", static_cast<std::uint16_t>(offsetof(TLq7General, b7)), 1});
  }
  return out;
}

// Takes offset and width from the record type itself, so a field of several bytes is copied whole
// and a moved field needs no edit here.
#define CORVANE_ITEM(caption, f) \
  ImportField { caption, static_cast<std::uint16_t>(offsetof(TLq7Items, f)), sizeof(TLq7Items::f) }

const std::array<ImportField, 42> kItemFields{{
    CORVANE_ITEM("宝物名称", ItemName), CORVANE_ITEM("类型", aType),        CORVANE_ITEM("价格", Price),
    CORVANE_ITEM("CG", CG),             CORVANE_ITEM("拥有武将", HoldGeneral), CORVANE_ITEM("所在城市", LocalCity),
    CORVANE_ITEM("状态", ItemState),    CORVANE_ITEM("lp0E", lp0E),       CORVANE_ITEM("技能书类型", lp0F),
    CORVANE_ITEM("技能书特技/属性增量", lp10),
    CORVANE_ITEM("lp12", lp12), CORVANE_ITEM("lp13", lp13), CORVANE_ITEM("lp14", lp14), CORVANE_ITEM("lp15", lp15),
    CORVANE_ITEM("lp16", lp16), CORVANE_ITEM("lp17", lp17), CORVANE_ITEM("lp18", lp18), CORVANE_ITEM("lp19", lp19),
    CORVANE_ITEM("lp1A", lp1A), CORVANE_ITEM("lp1B", lp1B), CORVANE_ITEM("lp1C", lp1C), CORVANE_ITEM("lp1D", lp1D),
    CORVANE_ITEM("lp1E", lp1E), CORVANE_ITEM("lp1F", lp1F), CORVANE_ITEM("lp20", lp20), CORVANE_ITEM("lp21", lp21),
    CORVANE_ITEM("lp22", lp22), CORVANE_ITEM("lp23", lp23), CORVANE_ITEM("lp24", lp24), CORVANE_ITEM("lp25", lp25),
    CORVANE_ITEM("lp26", lp26), CORVANE_ITEM("lp27", lp27), CORVANE_ITEM("lp28", lp28), CORVANE_ITEM("lp29", lp29),
    CORVANE_ITEM("lp2A", lp2A), CORVANE_ITEM("特技", lp2B),   CORVANE_ITEM("统率", lp2D), CORVANE_ITEM("武力", lp2E),
    CORVANE_ITEM("智力", lp2F), CORVANE_ITEM("政治", lp30),   CORVANE_ITEM("魅力", lp31), CORVANE_ITEM("lp32", lp32),
}};

#undef CORVANE_ITEM

struct RunPlace {
  std::int64_t pos;
  std::size_t stride;
  int count;
};

// Any mode other than kModeSave gets the scenario layout, so callers must turn away global
// scenario files first, as RunScenarioImport does.
RunPlace GeneralPlace(std::int32_t mode) {
  return mode == kModeSave ? RunPlace{SaveSectionOffsets[kSecGenerals], sizeof(TLq7GeneralSave), kSaveGenerals}
                           : RunPlace{ScenSectionOffsets[kSecGenerals], sizeof(TLq7General), kScenarioGenerals};
}
RunPlace ItemPlace(std::int32_t mode) {
  return mode == kModeSave ? RunPlace{SaveSectionOffsets[kSecItems], sizeof(TLq7ItemsSave), kSaveItems}
                           : RunPlace{ScenSectionOffsets[kSecItems], sizeof(TLq7Items), kScenarioItems};
}

// The run is a view into image, which must not be resized or moved while the run is in use and
// must reach pos + stride * count, a precondition of subspan.
RecordRun RunIn(Bytes& image, const RunPlace& p) {
  return {std::span<std::uint8_t>(image).subspan(static_cast<std::size_t>(p.pos), p.stride * p.count), p.stride,
          p.count};
}

bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::exists(p, ec);
}

// Reads a working copy; read and inflate errors become the file's "cannot
// read" status with the reason kept for the message.
bool TryRead(const std::filesystem::path& file, ImportFile& out, std::string& detail) {
  try {
    if (ReadImportFile(file, out)) return true;
    detail = PathText(file) + "：不是岚川纪7的剧本、存档或Scenario剧本文件（文件太短或文件头不符）。";
  } catch (const DataFileError& e) {
    detail = e.what();
  }
  return false;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned span stays valid.
std::span<const ImportField> GeneralImportList() {
  static const std::vector<ImportField> list = BuildGeneralList();
  return list;
}

std::span<const ImportField> ItemImportList() { return kItemFields; }

bool ReadImportFile(const std::filesystem::path& file, ImportFile& out) {
  // out is assigned only after the kind is accepted, so a rejected file leaves it unchanged.
  // Global scenario files pass here because ImportScenarioTables needs them; both importers test
  // the mode themselves.
  auto d = OpenDataImage(file);
  if (!d || d->kind->mode == kModeNewGeneral) return false;
  // The image of a compressed save is its plain form, and is written back so;
  // every other header keeps its own zpTag.
  if (d->compressed) d->head.zpTag = 0;
  out.mode = d->kind->mode;
  out.head = d->head;
  out.image = std::move(d->image);
  out.stamp = std::move(d->stamp);
  return true;
}

RecordRun GeneralRun(ImportFile& f) { return RunIn(f.image, GeneralPlace(f.mode)); }
RecordRun ItemRun(ImportFile& f) { return RunIn(f.image, ItemPlace(f.mode)); }

// For the open model the mode picks between two separate sets of arrays. The run points straight
// into them, so copying into it edits the open data.
RecordRun GeneralRun(DataModel& m) {
  if (m.SecMode == kModeSave) return {RecordBytes(m.Lq7GeneralSave), sizeof(TLq7GeneralSave), kSaveGenerals};
  return {RecordBytes(m.Lq7General), sizeof(TLq7General), kScenarioGenerals};
}

RecordRun ItemRun(DataModel& m) {
  if (m.SecMode == kModeSave) return {RecordBytes(m.Lq7ItemsSave), sizeof(TLq7ItemsSave), kSaveItems};
  return {RecordBytes(m.Lq7Items), sizeof(TLq7Items), kScenarioItems};
}

// Clamps the range to the records both sides have, then finds record i with each side's own
// stride, so scenario and save records can be mixed. Asked for -3 to 2000 with 850 and 1000
// records, it handles 0 to 849 and returns 850; an empty overlap returns 0. The result counts
// records, even when no field is ticked.
int CopyImportFields(const RecordRun& from, RecordRun& to, int first, int last, std::span<const ImportField> fields,
                     const std::vector<bool>& ticked) {
  first = std::max(first, 0);
  last = std::min({last, from.count - 1, to.count - 1});
  int copied = 0;
  for (int i = first; i <= last; ++i, ++copied) {
    const std::uint8_t* src = from.bytes.data() + from.stride * i;
    std::uint8_t* dst = to.bytes.data() + to.stride * i;
    for (std::size_t k = 0; k < fields.size() && k < ticked.size(); ++k)
      if (ticked[k]) std::memcpy(dst + fields[k].offset, src + fields[k].offset, fields[k].width);
  }
  return copied;
}

std::string ScenarioImportMessage(const ScenarioImportResult& r) {
  std::string text;
  switch (r.status) {
    case ScenarioImportStatus::kDone: return "导入完成！";
    case ScenarioImportStatus::kDestMissing: return "目标文件不存在，无法导入！";
    case ScenarioImportStatus::kSourceMissing: return "源文件不存在，无法导入！";
    case ScenarioImportStatus::kSourceUnreadable: text = "读取源文件失败，无法导入！"; break;
    case ScenarioImportStatus::kDestUnreadable: text = "读取目标文件失败，无法导入！"; break;
    case ScenarioImportStatus::kSameFile: return "源文件与目标文件是同一个文件，无法导入！";
    case ScenarioImportStatus::kNothingChosen: return "没有选择要导入的武将信息或宝物信息。";
    case ScenarioImportStatus::kDestGlobal: return "目标文件是Scenario剧本文件，没有武将和宝物，无法导入！";
    case ScenarioImportStatus::kSourceGlobal: return "源文件是Scenario剧本文件，没有武将和宝物，无法导入！";
    case ScenarioImportStatus::kRangeBackwards: return "起始编号大于结束编号，无法导入！";
  }
  if (!r.detail.empty()) text += "\n" + r.detail;
  return text;
}

bool IsOpenFile(const DataModel& open, const std::filesystem::path& dest) {
  if (open.SecMode != kModeScenario && open.SecMode != kModeSave) return false;
  return !open.CurFileName.empty() && IsSameFile(open.CurFileName, dest);
}

ScenarioImportResult RunScenarioImport(DataModel& open, const ScenarioImportOptions& o) {
  using S = ScenarioImportStatus;
  ScenarioImportResult r;
  auto fail = [&r](S s) {
    r.status = s;
    return r;
  };
  if (!Exists(o.dest)) return fail(S::kDestMissing);
  if (!Exists(o.source)) return fail(S::kSourceMissing);
  if (IsSameFile(o.source, o.dest)) return fail(S::kSameFile);

  ImportFile src;
  if (!TryRead(o.source, src, r.detail)) return fail(S::kSourceUnreadable);
  // An open target is changed in memory and not read from disk; dst is then never filled, so each
  // later use has to branch on intoModel.
  const bool intoModel = IsOpenFile(open, o.dest);
  ImportFile dst;
  if (!intoModel && !TryRead(o.dest, dst, r.detail)) return fail(S::kDestUnreadable);

  if (!o.generals && !o.items) return fail(S::kNothingChosen);
  if ((o.generals && o.genFrom > o.genTo) || (o.items && o.itemFrom > o.itemTo)) return fail(S::kRangeBackwards);
  const std::int32_t destMode = intoModel ? open.SecMode : dst.mode;
  if (destMode == kModeGlobalScenario) return fail(S::kDestGlobal);
  if (src.mode == kModeGlobalScenario) return fail(S::kSourceGlobal);

  RecordRun toGens = intoModel ? GeneralRun(open) : GeneralRun(dst);
  RecordRun toItems = intoModel ? ItemRun(open) : ItemRun(dst);
  if (o.generals)
    r.generals = CopyImportFields(GeneralRun(src), toGens, o.genFrom, o.genTo, GeneralImportList(), o.genFields);
  // Items go everywhere except from a save into a scenario.
  const bool itemsAllowed = !(destMode == kModeScenario && src.mode == kModeSave);
  // A save-to-scenario request for items is skipped without a failure status: ticked generals are
  // still copied and r.items is not set.
  if (o.items && itemsAllowed)
    r.items = CopyImportFields(ItemRun(src), toItems, o.itemFrom, o.itemTo, ItemImportList(), o.itemFields);

  if (intoModel) {
    r.intoModel = true;
  } else {
    // ReadImportFile may have cleared zpTag in dst.head, and this copy carries that header into
    // the bytes that are written.
    std::memcpy(dst.image.data(), &dst.head, sizeof dst.head);
    // A failed write throws out of this function, unlike the read errors, which become a status.
    WriteFileSafely(o.dest, dst.image, &dst.stamp);
    r.wroteFile = true;
  }
  return r;
}

std::span<const char* const> ScenarioTableNames() {
  // Index i names the same table as tables[i] in ImportScenarioTables, as both follow the order of
  // kScenarioTables.
  static const std::array<const char*, 15> names = [] {
    std::array<const char*, 15> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = kScenarioTables[i].category;
    return out;
  }();
  return names;
}

std::string TableImportMessage(const TableImportResult& r) {
  switch (r.status) {
    case TableImportStatus::kDone: return "导入完成！";
    case TableImportStatus::kMissing: return "文件不存在，无法导入！";
    case TableImportStatus::kUnreadable: break;
  }
  return r.detail.empty() ? "读取文件失败，无法导入！" : "读取文件失败，无法导入！\n" + r.detail;
}

TableImportResult ImportScenarioTables(TLq7_ScenarioInfo& dest, const std::filesystem::path& source,
                                       const std::array<bool, 15>& tables) {
  TableImportResult r;
  if (!Exists(source)) {
    r.status = TableImportStatus::kMissing;
    return r;
  }
  ImportFile src;
  // A failed read has already filled detail; a readable file of another mode has not, so its text
  // is added below.
  if (!TryRead(source, src, r.detail) || src.mode != kModeGlobalScenario) {
    if (r.detail.empty()) r.detail = PathText(source) + "：不是Scenario剧本文件。";
    r.status = TableImportStatus::kUnreadable;
    return r;
  }
  auto all = RecordBytes(dest);
  for (std::size_t t = 0; t < kScenarioTables.size(); ++t) {
    if (!tables[t]) continue;
    // offset counts from the start of the info record, which sits at kScenarioInfoPos in the
    // image. A table of 10 entries of 20 bytes moves 200 bytes to the same offset in dest; tables
    // that are not ticked keep their content.
    const auto& info = kScenarioTables[t];
    const std::size_t size = static_cast<std::size_t>(info.count) * info.entrySize;
    std::memcpy(all.data() + info.offset, src.image.data() + kScenarioInfoPos + info.offset, size);
    ++r.tables;
  }
  return r;
}

}  // namespace corvane
