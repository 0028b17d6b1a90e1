// LibreOffice Calc as the peer: what we write, it reads cell for cell; what it
// writes, we import into the right fields. soffice runs headless with its own
// profile in the test's folder; scripts/install-deps.sh installs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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

// Runs soffice --convert-to on the files; the results land in `outDir`.
void Convert(const TempDir& dir, const std::string& to, const std::vector<std::filesystem::path>& files,
             const std::string& infilter = "") {
  const std::string soffice = Soffice();
  ASSERT_FALSE(soffice.empty()) << "soffice not found after running " CORVANE_INSTALL_DEPS;
  std::string cmd = "cd '" + dir.path().string() + "' && HOME='" + dir.path().string() + "' " + soffice +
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

}  // namespace
}  // namespace corvane::test
