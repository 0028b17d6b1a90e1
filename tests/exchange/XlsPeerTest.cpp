// Other readers of .xls as peers of our writer: python's xlrd (Debian's
// python3-xlrd, which scripts/install-deps.sh installs) and gnumeric
// (ssconvert; not installed by the script, since it brings libgsf and GTK: the
// gnumeric case is skipped where it is missing). Each reads what we write
// cell for cell, numbers as numbers and texts as texts, also a workbook large
// enough for its compound file to need DIFAT sectors.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "core/FileIo.h"
#include "exchange/GenExport.h"
#include "exchange/Workbook.h"
#include "exchange/XlsFile.h"
#include "tests/exchange/ExchangeFixtures.h"

namespace corvane::test {
namespace {

// Debian's own python, whatever python3 comes first on the PATH.
constexpr char kPython[] = "/usr/bin/python3";

int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

bool HasXlrd() {
  std::string cmd = kPython;
  cmd += " -c 'import xlrd' >/dev/null 2>&1";
  return Shell(cmd) == 0;
}

/// A cell a peer read: a number or a text.
struct PeerCell {
  bool number = false;
  double value = 0;
  std::string text;
};
using PeerSheet = std::map<std::pair<std::size_t, std::size_t>, PeerCell>;  // (row, column)

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every non-empty cell of the first sheet as xlrd reads it, and what xlrd
// said while reading (its warnings).
PeerSheet ReadWithXlrd(const TempDir& dir, const std::filesystem::path& book, std::string& said) {
  const auto script = dir / "read.py";
  {
    std::ofstream py(script, std::ios::binary);
    py << "import sys, xlrd\n"
          "log = open(sys.argv[3], 'w')\n"
          "sheet = xlrd.open_workbook(sys.argv[1], logfile=log).sheet_by_index(0)\n"
          "with open(sys.argv[2], 'w', encoding='utf-8') as out:\n"
          "    for r in range(sheet.nrows):\n"
          "        for c in range(sheet.ncols):\n"
          "            cell = sheet.cell(r, c)\n"
          "            if cell.ctype == xlrd.XL_CELL_NUMBER:\n"
          "                out.write('%d\\t%d\\tn\\t%r\\n' % (r, c, cell.value))\n"
          "            elif cell.ctype == xlrd.XL_CELL_TEXT:\n"
          "                out.write('%d\\t%d\\tt\\t%s\\n' % (r, c, cell.value))\n"
          "            elif cell.ctype != xlrd.XL_CELL_EMPTY:\n"
          "                out.write('%d\\t%d\\t?\\t%d\\n' % (r, c, cell.ctype))\n";
  }
  std::string cmd = kPython;
  cmd += " '" + script.string() + "' '" + book.string() + "' '" + (dir / "cells.txt").string() + "' '" +
         (dir / "xlrd.log").string() + "'";
  EXPECT_EQ(Shell(cmd), 0) << cmd;
  said = ReadText(dir / "xlrd.log");
  PeerSheet cells;
  std::istringstream lines(ReadText(dir / "cells.txt"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string r, c, kind, value;
    std::getline(f, r, '\t');
    std::getline(f, c, '\t');
    std::getline(f, kind, '\t');
    std::getline(f, value);
    PeerCell cell;
    cell.number = kind == "n";
    if (cell.number) cell.value = std::strtod(value.c_str(), nullptr);
    cell.text = kind == "?" ? "type " + value : value;
    cells[{std::stoul(r), std::stoul(c)}] = cell;
  }
  return cells;
}

// Every cell of the first sheet as gnumeric reads it, from the gnumeric file
// ssconvert makes of the workbook (ValueType 40 a number, 60 a text).
PeerSheet ReadWithGnumeric(const TempDir& dir, const std::filesystem::path& book) {
  const auto out = dir / "peer.gnumeric";
  const std::string cmd = "ssconvert '" + book.string() + "' '" + out.string() + "' >'" +
                          (dir / "ssconvert.log").string() + "' 2>&1 && gzip -dc '" + out.string() + "' >'" +
                          (dir / "peer.xml").string() + "'";
  EXPECT_EQ(Shell(cmd), 0) << cmd;
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file((dir / "peer.xml").c_str()));
  PeerSheet cells;
  const pugi::xml_node sheet = doc.child("gnm:Workbook").child("gnm:Sheets").child("gnm:Sheet");
  for (const pugi::xml_node c : sheet.child("gnm:Cells").children("gnm:Cell")) {
    PeerCell cell;
    const int type = c.attribute("ValueType").as_int();
    cell.number = type == 40;
    cell.text = type == 40 || type == 60 ? c.text().get() : "type " + std::to_string(type);
    if (cell.number) cell.value = std::strtod(cell.text.c_str(), nullptr);
    cells[{c.attribute("Row").as_ullong(), c.attribute("Col").as_ullong()}] = cell;
  }
  return cells;
}

// The peer's cells are the sheet's: every number cell a number of the same
// value, every non-empty text cell the same text, nothing else.
void ExpectSameCells(const Worksheet& sheet, const PeerSheet& peer) {
  std::size_t written = 0;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r)
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
      const SheetCell& cell = sheet.rows[r][c];
      if (cell.kind == SheetCell::kBlank || (cell.kind == SheetCell::kText && cell.text.empty())) continue;
      ++written;
      const auto it = peer.find({r, c});
      ASSERT_NE(it, peer.end()) << "no cell at " << r << "," << c;
      if (cell.kind == SheetCell::kNumber) {
        EXPECT_TRUE(it->second.number) << r << "," << c << ": " << it->second.text;
        EXPECT_EQ(it->second.value, cell.number) << r << "," << c;
      } else {
        EXPECT_FALSE(it->second.number) << r << "," << c;
        EXPECT_EQ(it->second.text, cell.text) << r << "," << c;
      }
    }
  EXPECT_EQ(peer.size(), written);
}

Worksheet DemoScenarioSheet() {
  const auto m = demo::MakeDemoModel(kKindScenario);
  return ExportGenerals(*m, TestNames());
}

class XlsPeer : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "gnumeric") {
      if (Shell("command -v ssconvert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnumeric (ssconvert) is not installed; it is not among scripts/install-deps.sh's packages";
    } else if (!HasXlrd()) {
      (void)Shell("bash " CORVANE_INSTALL_DEPS " >/dev/null 2>&1");
      ASSERT_TRUE(HasXlrd()) << "python3-xlrd not found after running " CORVANE_INSTALL_DEPS;
    }
  }
  PeerSheet Read(const TempDir& dir, const std::filesystem::path& book) {
    if (std::string(GetParam()) == "gnumeric") return ReadWithGnumeric(dir, book);
    std::string said;
    PeerSheet cells = ReadWithXlrd(dir, book, said);
    EXPECT_EQ(said, "") << "xlrd's warnings";
    return cells;
  }
};

TEST_P(XlsPeer, ReadsOurExportCellForCell) {
  TempDir dir;
  const Worksheet sheet = DemoScenarioSheet();
  SaveWorkbook(sheet, dir / "ours.xls");
  const PeerSheet peer = Read(dir, dir / "ours.xls");
  ExpectSameCells(sheet, peer);
  EXPECT_EQ(peer.at({0, 0}).text, "编号");
  EXPECT_EQ(peer.at({0, 108}).text, "lp35");
}

TEST_P(XlsPeer, ReadsOurWorkbookWithDifatSectors) {
  TempDir dir;
  const Worksheet sheet = SheetNeedingADifat();
  SaveWorkbook(sheet, dir / "large.xls");
  const Bytes file = ReadFileBytes(dir / "large.xls", 64u << 20);
  ASSERT_GT(file[0x48], 0) << "no DIFAT sector";  // the header's DIFAT sector count
  ExpectSameCells(sheet, Read(dir, dir / "large.xls"));
}

INSTANTIATE_TEST_SUITE_P(Peers, XlsPeer, ::testing::Values("xlrd", "gnumeric"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace corvane::test
