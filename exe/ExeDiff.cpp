/*
 * Turns two loaded executables into one row per changed cell. ExeDiffer builds each list four
 * times, for both executables with the caller's names and again with plain numbers, then walks the
 * tables cell by cell. The title and the save paths follow as single fields that are compared by
 * their bytes. DiffExeFiles loads both files and hands them to DiffExeData, so both entry points
 * share one comparison.
 */
#include "exe/ExeDiff.h"

#include <functional>

#include "core/Errors.h"
#include "core/FileIo.h"
#include "exe/BasePackage.h"
#include "exe/ExeLists.h"
#include "exe/ExeTexts.h"

namespace corvane {

namespace {

using Builder = std::function<ListTable(const ExeData&, const NameSources&)>;

// One list of the executable mode: its sheet's caption, how it is built, the
// cell that names a row (-1: none) and the columns that are not data.
struct ExeList {
  const char* table;
  Builder build;
  // Counts from the first cell after the caption, so 0 reads column 1 of the table.
  int nameCell;
  bool large = false;
  // The text list has five columns and drops the last, its edit mark, so columns 1 to 3 are
  // compared.
  int skipLastColumns = 0;
};

// The order here is the order of the result's rows. Lambdas adapt the builders whose parameters
// differ from Builder.
std::vector<ExeList> ExeListsToCompare() {
  return {
      {"EXE文本信息", [](const ExeData& e, const NameSources& n) { return TextToLst(e, n.cp); }, 0, false, 1},
      {"据点相邻", CityNearToLst, 0},
      {"据点距离（无难所）",
       [](const ExeData& e, const NameSources& n) { return CityDistanceToLst(e.Lq7CityDistance, n); }, 0},
      {"据点距离（有难所）",
       [](const ExeData& e, const NameSources& n) { return CityDistanceToLst(e.Lq7CityTechDistance, n); }, 0},
      {"城市移动回合", CityMoveToLst, 0},
      {"据点归属", CityAscriptionToLst, 0},
      {"AI宝物赏赐", ItemGenToLst, -1, true},
      {"UI列表调整", [](const ExeData& e, const NameSources&) { return MenuToLst(e); }, 0, true},
      {"剧本选择势力图", PowerUIToLst, -1, true},
      {"EXE补丁", [](const ExeData& e, const NameSources&) { return PatchesToLst(e); }, 0},
  };
}

// Column 0 is the row's caption and column n is subItems[n - 1]. A missing row or cell reads as
// empty text, so tables of different lengths can be walked together.
std::string Cell(const ListTable& t, std::size_t row, std::size_t col) {
  if (row >= t.rows.size()) return {};
  const ListRow& r = t.rows[row];
  if (col == 0) return r.caption;
  return col - 1 < r.subItems.size() ? r.subItems[col - 1] : std::string();
}

// A code shown by its name carries its number: 城市3 (3).
std::string Shown(const std::string& named, const std::string& raw) {
  // An empty raw cell adds no number: PowerUIToLst leaves a ruler empty when the name list is
  // empty, so the name stands alone.
  if (raw.empty() || raw == named) return named;
  return named + " (" + raw + ")";
}

class ExeDiffer {
 public:
  ExeDiffer(const ExeData& a, const ExeData& b, const NameSources& names) : a_(a), b_(b), names_(names) {
    // Without names every base, general and item shows as its number.
    numbers_.cp = names.cp;
  }

  std::vector<DiffRow> Run() {
    if (a_.size != b_.size)
      rows_.push_back({"文件", "", "", "长度", std::to_string(a_.size), std::to_string(b_.size)});
    for (const ExeList& list : ExeListsToCompare()) {
      if (list.large && !(a_.large() && b_.large())) continue;
      Compare(list);
    }
    Field("游戏标题", "标题名", TitleText(a_.Lq7Title, true), TitleText(b_.Lq7Title, true),
          ByteView(a_.Lq7Title.Title), ByteView(b_.Lq7Title.Title));
    Field("游戏保存路径", "保存路径", SavePathText(a_.Lq7SavePath.Path, names_.cp),
          SavePathText(b_.Lq7SavePath.Path, names_.cp), ByteView(a_.Lq7SavePath.Path), ByteView(b_.Lq7SavePath.Path));
    Field("游戏保存路径", "目录", SavePathText(a_.Lq7SaveDir, names_.cp), SavePathText(b_.Lq7SaveDir, names_.cp),
          ByteView(a_.Lq7SaveDir), ByteView(b_.Lq7SaveDir));
    // A member is not moved out implicitly, hence the explicit move. It leaves rows_ spent, so an
    // ExeDiffer serves for one Run.
    return std::move(rows_);
  }

 private:
  void Compare(const ExeList& list) {
    const ListTable a = list.build(a_, names_), b = list.build(b_, names_);
    const ListTable rawA = list.build(a_, numbers_), rawB = list.build(b_, numbers_);
    const std::size_t rows = std::max(a.rows.size(), b.rows.size());
    const std::size_t cols = a.columns.size() - static_cast<std::size_t>(list.skipLastColumns);
    for (std::size_t r = 0; r < rows; ++r) {
      // The row's name comes from the new table, and from the old one where the new table has
      // already ended.
      const ListTable& named = r < b.rows.size() ? b : a;
      const std::string index = Cell(named, r, 0);
      const std::string name = list.nameCell < 0 ? std::string() : Cell(named, r, 1 + list.nameCell);
      for (std::size_t c = 1; c < cols; ++c) {
        const std::string oldText = Cell(a, r, c), newText = Cell(b, r, c);
        // Two records may share a name, so equal texts are not enough. IDs 5 and 9 both named X
        // differ in the raw tables and give X (5) and X (9).
        if (oldText == newText && Cell(rawA, r, c) == Cell(rawB, r, c)) continue;
        rows_.push_back({list.table, index, name, a.columns[c].caption, Shown(oldText, Cell(rawA, r, c)),
                         Shown(newText, Cell(rawB, r, c))});
      }
    }
  }

  // A text field: its bytes in brackets when they changed behind the same text.
  void Field(const char* table, const char* field, const std::string& oldText, const std::string& newText,
             ByteView oldBytes, ByteView newBytes) {
    // The bytes decide whether there is a row at all; the decoded texts only decide how it is
    // shown.
    if (std::equal(oldBytes.begin(), oldBytes.end(), newBytes.begin(), newBytes.end())) return;
    if (oldText != newText) {
      rows_.push_back({table, "", "", field, oldText, newText});
      return;
    }
    rows_.push_back({table, "", "", field, oldText + " (" + HexBytes(oldBytes) + ")", newText + " (" + HexBytes(newBytes) + ")"});
  }

  const ExeData& a_;
  const ExeData& b_;
  // The differ keeps references to both executables and the names, so they must outlive it.
  const NameSources& names_;
  NameSources numbers_;
  std::vector<DiffRow> rows_;
};

ExeData LoadOrRefuse(const std::filesystem::path& file) {
  std::optional<ExeData> exe = LoadExe(file);
  // An empty result becomes an exception that names the file, so callers only ever receive loaded
  // data.
  if (!exe)
    throw DataFileError(PathText(file) + "：读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！");
  return std::move(*exe);
}

}  // namespace

std::vector<DiffRow> DiffExeData(const ExeData& oldExe, const ExeData& newExe, const NameSources& names) {
  return ExeDiffer(oldExe, newExe, names).Run();
}

std::vector<DiffRow> DiffExeFiles(const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
                                  const NameSources& names) {
  const ExeData a = LoadOrRefuse(oldFile);
  const ExeData b = LoadOrRefuse(newFile);
  return DiffExeData(a, b, names);
}

}  // namespace corvane
