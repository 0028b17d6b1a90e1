// LibreOffice Calc as the peer: what we write, it reads cell for cell; what it
// writes, we import into the right fields. soffice runs headless with its own
// profile in the test's folder; scripts/install-deps.sh installs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <tuple>

#include "core/FileIo.h"
#include "exchange/GenExport.h"
#include "exchange/GenImport.h"
#include "exchange/Workbook.h"
#include "tests/exchange/ExchangeFixtures.h"

namespace corvane::test {
namespace {

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// soffice, installed by the install script when it is not there yet.
std::string Soffice() {
  if (!OnPath("soffice")) (void)std::system("bash " CORVANE_INSTALL_DEPS " >/dev/null 2>&1");
  return OnPath("soffice") ? "soffice" : "";
}

// Runs soffice --convert-to on the files; the results land in `outDir`. Two
// soffice running at once on one machine (test programs run in parallel, or
// from two checkouts) can abort one of them, so every run waits for the one
// machine-wide lock file first.
void Convert(const TempDir& dir, const std::string& to, const std::vector<std::filesystem::path>& files,
             const std::string& infilter = "") {
  const std::string soffice = Soffice();
  ASSERT_FALSE(soffice.empty()) << "soffice not found after running " CORVANE_INSTALL_DEPS;
  std::string cmd = "cd '" + dir.path().string() + "' && HOME='" + dir.path().string() +
                    "' flock /tmp/corvane-soffice.lock " + soffice +
                    " --headless --norestore -env:UserInstallation=file://" + (dir / "profile").string();
  if (!infilter.empty()) cmd += " --infilter='" + infilter + "'";
  cmd += " --convert-to '" + to + "' --outdir '" + dir.path().string() + "'";
  for (const auto& f : files) cmd += " '" + f.string() + "'";
  cmd += " >'" + (dir / "soffice.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

struct CsvField {
  std::string text;
  bool quoted = false;
};

std::vector<std::vector<CsvField>> ReadCsv(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string s = ss.str();
  std::vector<std::vector<CsvField>> rows(1);
  CsvField field;
  bool inQuotes = false, any = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (inQuotes) {
      if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        field.text += '"';
        ++i;
      } else if (c == '"') {
        inQuotes = false;
      } else {
        field.text += c;
      }
    } else if (c == '"') {
      inQuotes = field.quoted = any = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field = {};
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      rows.back().push_back(field);
      field = {};
      rows.emplace_back();
    } else {
      field.text += c;
      any = true;
    }
  }
  if (!rows.back().empty() || !field.text.empty()) rows.back().push_back(field);
  if (rows.back().empty()) rows.pop_back();
  (void)any;
  return rows;
}

// Text cells quoted, numbers as shown, UTF-8.
constexpr char kCsvOut[] = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,true";

TEST(LibreOfficePeer, ReadsOurXlsAndXlsxCellForCell) {
  TempDir dir;
  const NameSources names = TestNames();
  const auto m = demo::MakeDemoModel(kKindScenario);
  const Worksheet sheet = ExportGenerals(*m, names);
  SaveWorkbook(sheet, dir / "ours_xls.xls");
  SaveWorkbook(sheet, dir / "ours_xlsx.xlsx");
  Convert(dir, kCsvOut, {dir / "ours_xls.xls", dir / "ours_xlsx.xlsx"});
  for (const char* csv : {"ours_xls.csv", "ours_xlsx.csv"}) {
    SCOPED_TRACE(csv);
    const auto rows = ReadCsv(dir / csv);
    ASSERT_EQ(rows.size(), 851u);
    int numbers = 0, texts = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), 109u) << "row " << r;
      for (std::size_t c = 0; c < 109; ++c) {
        const SheetCell& cell = c < sheet.rows[r].size() ? sheet.rows[r][c] : SheetCell{};
        const CsvField& f = rows[r][c];
        if (cell.kind == SheetCell::kNumber) {
          ++numbers;
          EXPECT_FALSE(f.quoted) << r << "," << c;
          EXPECT_EQ(f.text, GeneralNumberText(cell.number)) << r << "," << c;
        } else if (cell.kind == SheetCell::kText && !cell.text.empty()) {
          ++texts;
          EXPECT_TRUE(f.quoted) << r << "," << c;
          EXPECT_EQ(f.text, cell.text) << r << "," << c;
        } else {
          EXPECT_EQ(f.text, "") << r << "," << c;
        }
      }
    }
    EXPECT_GT(numbers, 850 * 50);
    EXPECT_GT(texts, 850);
    EXPECT_EQ(rows[0][0].text, "编号");
    EXPECT_EQ(rows[0][108].text, "lp35");
  }
}

// Workbooks whose compound files need DIFAT sectors (a stream of more than
// 109 FAT sectors' 7 MB), both ways: LibreOffice's of 40,000 rows reads whole,
// and ours of 4,000 rows of 1,000-character texts reads in LibreOffice cell
// for cell.
TEST(LibreOfficePeer, LargeWorkbooksWithDifatSectorsReadBothWays) {
  TempDir dir;
  {
    std::ofstream csv(dir / "large.csv", std::ios::binary);
    csv << "编号,姓,备注\n";
    for (int r = 0; r < 40000; ++r) {
      csv << r << ",甲" << r << ",";
      for (int k = 0; k < 12; ++k) csv << "note" << r << "-";
      csv << "\n";
    }
  }
  const Worksheet ours = SheetNeedingADifat();
  SaveWorkbook(ours, dir / "ours_large.xls");
  Convert(dir, "xls:MS Excel 97", {dir / "large.csv"}, "CSV:44,34,76,1");
  Convert(dir, kCsvOut, {dir / "ours_large.xls"});
  for (const char* file : {"large.xls", "ours_large.xls"})
    EXPECT_GT(ReadFileBytes(dir / file, 64u << 20)[0x48], 0) << file << ": no DIFAT sector";

  const SheetTexts t = ReadWorkbook(dir / "large.xls");
  ASSERT_EQ(t.rowCount, 40001u);
  ASSERT_EQ(t.colCount, 3u);
  for (const int r : {0, 1, 20000, 39999}) {
    std::string note;
    for (int k = 0; k < 12; ++k) note += "note" + std::to_string(r) + "-";
    EXPECT_EQ(t.At(0, r + 1), std::to_string(r));
    EXPECT_EQ(t.At(1, r + 1), "甲" + std::to_string(r));
    EXPECT_EQ(t.At(2, r + 1), note);
  }

  const auto rows = ReadCsv(dir / "ours_large.csv");
  ASSERT_EQ(rows.size(), 4001u);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), 2u) << r;
    for (std::size_t c = 0; c < 2; ++c) {
      const SheetCell& cell = ours.rows[r][c];
      EXPECT_EQ(rows[r][c].quoted, cell.kind == SheetCell::kText) << r << "," << c;
      EXPECT_EQ(rows[r][c].text, cell.kind == SheetCell::kText ? cell.text : GeneralNumberText(cell.number))
          << r << "," << c;
    }
  }
}

// Texts longer than one record go on in CONTINUE records of our shared
// string table (the characters split between UTF-16 units); the peer reads
// every character back.
TEST(LibreOfficePeer, ReadsOurLongTextsWhole) {
  TempDir dir;
  std::string cjk;
  for (int i = 0; i < 20000; ++i) cjk += i % 2 ? "中" : "文";
  const std::vector<std::string> texts{std::string(20000, 'L'), cjk, std::string(4111, 'a') + "尾", "短"};
  Worksheet s;
  for (std::size_t k = 0; k < texts.size(); ++k) s.SetText(k, 0, texts[k]);
  SaveWorkbook(s, dir / "long.xls");
  Convert(dir, kCsvOut, {dir / "long.xls"});
  const auto rows = ReadCsv(dir / "long.csv");
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_TRUE(rows[0][k].text == texts[k]) << "column " << k;
}

TEST(LibreOfficePeer, ItsXlsxAndXlsImportIntoTheRightFields) {
  TempDir dir;
  {
    std::ofstream csv(dir / "peer.csv", std::ios::binary);
    csv << "编号,姓,名,统率,性别,父亲,登场年,LP1C\n"
           "0,张,飞,97,女,甲5,-5,7\n"
           "1,关,羽,99,男,,190,8\n";
  }
  Convert(dir, "xlsx", {dir / "peer.csv"}, "CSV:44,34,76,1");
  Convert(dir, "xls:MS Excel 97", {dir / "peer.csv"}, "CSV:44,34,76,1");
  for (const char* file : {"peer.xlsx", "peer.xls"}) {
    SCOPED_TRACE(file);
    auto m = BlankModel(0);
    m->Lq7General[1].Father = 3;
    auto list = SheetToImportList(ReadWorkbook(dir / file));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 2u);
    FillSequence(*list, 10);
    for (ImportRow& r : list->rows) r.ticked = true;
    const ImportResult result = ImportGenerals(*list, ImportOptions::All(), *m, TestNames());
    EXPECT_EQ(result.imported, 2);
    const TLq7General& a = m->Lq7General[10];
    const TLq7General& b = m->Lq7General[11];
    EXPECT_EQ(DecodeGameField(a.SurName, 3, kCp) + DecodeGameField(a.Name, 3, kCp), "张飞");
    EXPECT_EQ(+a.GovernV, 97);
    EXPECT_EQ(+a.Sex, 1);
    EXPECT_EQ(+a.Father, 5);
    EXPECT_EQ(+a.Debut, -5);
    EXPECT_EQ(+a.lp1C, 7);
    EXPECT_EQ(+b.GovernV, 99);
    EXPECT_EQ(+b.Sex, 0);
    EXPECT_EQ(+b.Father, 65535);
    EXPECT_EQ(+b.Debut, 190);
    EXPECT_EQ(+m->Lq7General[1].Father, 3);  // untouched
  }
}

// A sheet as people edit one: formulas (a number, a division by zero), a
// date, booleans (which LibreOffice writes to .xls as the formulas TRUE() and
// FALSE() with the format "TRUE";"TRUE";"FALSE") and texts of 9,000 and
// 20,000 characters, which run over several CONTINUE records in the .xls.
// LibreOffice computes the formulas and writes both formats; each cell reads
// as the sheet shows it, the same from both, and imports to the same bytes.
// (LibreOffice 7.4 writes no cached text for a text formula to .xls, only the
// number 0, so the text formulas of column 9 are compared in the .xlsx only;
// the .xls reader's FORMULA + STRING is tested on records written byte by byte.)
TEST(LibreOfficePeer, FormulasDatesBooleansAndLongTextsReadTheSameFromXlsAndXlsx) {
  TempDir dir;
  {
    std::ofstream csv(dir / "edited.csv", std::ios::binary);
    csv << "编号,统率,性别,姓,登场年,忠诚,武力,名,字,备注\n"
           "0,=40+2,女,甲,2024-01-02,TRUE,=1/0,"
        << std::string(20000, 'L') << "," << std::string(9000, 'W') << ",\"=IF(1=1;\"\"女\"\";\"\"男\"\")\"\n"
        << "1,5,男,乙,1990-12-31 06:00:00,FALSE,7," << std::string(20000, 'L') << "中,"
        << "\"" << [] {
             std::string s;
             for (int i = 0; i < 20000; ++i) s += "中";
             return s;
           }() << "\",\"=\"\"甲\"\"\"\n";
  }
  // Formulas evaluated, dates and booleans recognised.
  const std::string in = "CSV:44,34,76,1,,0,false,true,false,false,false,-1,true";
  Convert(dir, "xlsx", {dir / "edited.csv"}, in);
  Convert(dir, "xls:MS Excel 97", {dir / "edited.csv"}, in);
  const SheetTexts x = ReadWorkbook(dir / "edited.xls");
  const SheetTexts xx = ReadWorkbook(dir / "edited.xlsx");
  const std::string longL = std::string(1024, 'L') + "\u2026";
  std::string longZhong;
  for (int i = 0; i < 1024; ++i) longZhong += "中";
  const std::vector<std::tuple<int, int, std::string>> shown{
      {1, 1, "42"}, {2, 1, "女"}, {3, 1, "甲"}, {4, 1, "2024-01-02"}, {5, 1, "TRUE"}, {6, 1, ""},
      {7, 1, longL}, {8, 1, std::string(1024, 'W') + "\u2026"},
      {4, 2, "1990-12-31 06:00:00"}, {5, 2, "FALSE"}, {7, 2, longL}, {8, 2, longZhong + "\u2026"}};
  for (const SheetTexts* t : {&x, &xx}) {
    SCOPED_TRACE(t == &x ? "xls" : "xlsx");
    ASSERT_EQ(t->rowCount, 3u);
    ASSERT_EQ(t->colCount, 10u);
    for (const auto& [col, row, text] : shown) EXPECT_EQ(t->At(col, row), text) << col << "," << row;
  }
  EXPECT_EQ(xx.At(9, 1), "女");
  EXPECT_EQ(xx.At(9, 2), "甲");
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 9; ++c) EXPECT_EQ(x.At(c, r), xx.At(c, r)) << c << "," << r;

  std::vector<std::unique_ptr<DataModel>> models;
  for (const char* file : {"edited.xls", "edited.xlsx"}) {
    auto m = BlankModel(0);
    m->Lq7General[0].GovernV = 11;
    m->Lq7General[0].ForceV = 33;  // 武力: the error value is an empty cell, which keeps the field
    auto list = SheetToImportList(ReadWorkbook(dir / file));
    ASSERT_TRUE(list);
    SameAsListIds(*list);
    for (ImportRow& r : list->rows) r.ticked = true;
    EXPECT_EQ(ImportGenerals(*list, ImportOptions::All(), *m, TestNames()).imported, 2);
    const TLq7General& g = m->Lq7General[0];
    EXPECT_EQ(+g.GovernV, 42);
    EXPECT_EQ(+g.Sex, 1);
    EXPECT_EQ(DecodeGameField(g.SurName, 3, kCp), "甲");
    EXPECT_EQ(+g.Debut, -1);    // a date is not a whole number: the default
    EXPECT_EQ(+g.Loyal, 255);  // nor is TRUE
    EXPECT_EQ(+g.ForceV, 33);
    models.push_back(std::move(m));
  }
  EXPECT_EQ(std::memcmp(models[0]->Lq7General.data(), models[1]->Lq7General.data(),
                        sizeof(TLq7General) * models[0]->Lq7General.size()),
            0);
}

}  // namespace
}  // namespace corvane::test
