// The shared behaviour of every list: header-click sorting, selection kept
// across sorts, copy text, select all / invert, the status texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTableView>
#include <QCoreApplication>
#include <QTest>
#include <stdexcept>

#include "tests/ui/ListFixtures.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/ListModel.h"
#include "core/ListRules.h"
#include "ui/ListView.h"
#include "core/SearchRule.h"

namespace corvane {
namespace {

using test::ClickHeader;
using test::ClickRow;
using test::ColumnTexts;
using test::CtrlClickCaption;
using test::Row;
using test::ScriptedPrompt;
using test::SelectedCaptions;
using Texts = std::vector<std::string>;

// Cuts a compare result down to -1, 0 or 1, so the tests pin the order and not the size of the
// number: 7 gives 1 - 0 = 1, -7 gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }

// ---------------------------------------------------------------- compare rules

struct CompareCase {
  const char* s1;
  const char* s2;
  // The column kind and the direction go straight to CompareLvText. A descending case therefore
  // expects the opposite sign of its ascending twin.
  int kind;
  int direction;
  int expected;  // sign
};

class CompareLvTextTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareLvTextTest, GivesTheSignOfTheSharedSort) {
  const CompareCase& c = GetParam();
  // The parameter is a plain struct without a printer, so the message spells out the texts, kind
  // and direction to tell a failing case from its neighbours.
  EXPECT_EQ(Sign(CompareLvText(c.s1, c.s2, c.kind, c.direction)), c.expected)
      << '"' << c.s1 << "\" vs \"" << c.s2 << "\" kind " << c.kind << " direction " << c.direction;
}

// The pairs are picked so that a simpler compare fails. U+20000 starts with the code unit D840,
// below FF21, while its UTF-8 byte F0 is above EF, so a byte compare would turn the order round.
// 4294967296 is 2^32, whose low 32 bits are 0 and would tie with "0". The smallest minus the
// largest 64-bit value wraps to 1, which has the wrong sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareLvTextTest,
    ::testing::Values(
        // text columns compare texts, so "10" comes before "2"
        CompareCase{"10", "2", kColText, kSortAscending, -1}, CompareCase{"10", "2", kColText, kSortDescending, 1},
        CompareCase{"ab", "abc", kColText, kSortAscending, -1},
        // only a..z fold, and to capitals: '_' (0x5F) sorts after 'A' (0x41)
        CompareCase{"abc", "ABC", kColText, kSortAscending, 0}, CompareCase{"_", "a", kColText, kSortAscending, 1},
        CompareCase{"é", "É", kColText, kSortAscending, 1},
        // ordinal in UTF-16 code units: U+20000 (a surrogate pair) before U+FF21
        CompareCase{"\xEF\xBC\xA1", "\xF0\xA0\x80\x80", kColText, kSortAscending, 1},
        CompareCase{"关羽", "关羽", kColText, kSortAscending, 0},
        // number columns compare values; empty and other texts count as 0
        CompareCase{"10", "2", kColNumber, kSortAscending, 1}, CompareCase{"10", "2", kColNumber, kSortDescending, -1},
        CompareCase{"", "5", kColNumber, kSortAscending, -1}, CompareCase{"", "0", kColNumber, kSortAscending, 0},
        CompareCase{"", "-1", kColNumber, kSortAscending, 1}, CompareCase{"x12", "0", kColNumber, kSortAscending, 0},
        CompareCase{"-3", "2", kColNumber, kSortAscending, -1},
        // values far apart keep their order (no 32-bit wrap of the difference)
        CompareCase{"3000000000", "0", kColNumber, kSortAscending, 1},
        CompareCase{"4294967296", "0", kColNumber, kSortAscending, 1},
        CompareCase{"-9223372036854775808", "9223372036854775807", kColNumber, kSortAscending, -1}));

struct SortLstCase {
  // Filled in the order column, SortUD, column kind.
  TSortLst sort;
  ListRow item1;
  ListRow item2;
  int expected;
};

class CompareSortLstTest : public ::testing::TestWithParam<SortLstCase> {};

// The caption column and the sub-item columns read SortUD in opposite ways, so the cases cover
// both values for both kinds of column.
TEST_P(CompareSortLstTest, FollowsTheForceMergeRule) {
  const SortLstCase& c = GetParam();
  EXPECT_EQ(Sign(CompareSortLst(c.item1, c.item2, c.sort)), c.expected);
}

// The caption cases pass kColText and still compare as numbers: "10" against "9" gives 1, where a
// text compare would give -1. Among the number cases "" becomes 65535 and so lands after "65534",
// while "x" ties with "65535".
INSTANTIATE_TEST_SUITE_P(Cases, CompareSortLstTest,
                         ::testing::Values(
                             // caption column: numbers, ascending while SortUD is 0
                             SortLstCase{{0, 0, kColText}, Row("10"), Row("9"), 1},
                             SortLstCase{{0, 1, kColText}, Row("10"), Row("9"), -1},
                             // sub-item columns: ascending while SortUD is 1
                             SortLstCase{{1, 1, kColText}, Row("0", {"b"}), Row("1", {"A"}), 1},
                             SortLstCase{{1, 0, kColText}, Row("0", {"b"}), Row("1", {"A"}), -1},
                             SortLstCase{{1, 1, kColNumber}, Row("0", {"10"}), Row("1", {"9"}), 1},
                             // a number column's non-number counts as 65535
                             SortLstCase{{1, 1, kColNumber}, Row("0", {""}), Row("1", {"65534"}), 1},
                             SortLstCase{{1, 1, kColNumber}, Row("0", {"x"}), Row("1", {"65535"}), 0}));

// ---------------------------------------------------------------- copy text

ListTable ThreeColumns() {
  // The rows are uneven on purpose: the first two hold a sub-item more than the columns can show,
  // the second has a line feed inside its name, and the last fits exactly. Each call builds a new
  // table, so a test may cut a row without touching the others.
  return ListTable{
      {{"编号", kColNumber}, {"姓名", kColText}, {"武力", kColNumber}},
      {Row("0", {"曹操", "72", "hidden"}), Row("1", {"关\n羽", "97", "hidden"}), Row("2", {"张飞", "98"})}};
}

TEST(GetLvSelText, BuildsHeaderAndRowLinesEndingInTabAndCrLf) {
  const ListTable table = ThreeColumns();
  // Row 0 is left out to show that the copy takes the listed positions and not the whole table,
  // while the header line is there anyway.
  const std::vector<int> rows{1, 2};
  // line feeds inside a row vanish, values beyond the columns are not copied
  EXPECT_EQ(GetLvSelText(table, rows), "编号\t姓名\t武力\t\r\n1\t关羽\t97\t\r\n2\t张飞\t98\t\r\n");
}

// A wide row that keeps only its texts reads as the full row: the cells it
// does not hold are empty, in the view, in a sort and in a copy.
TEST(SparseRow, ReadsAsTheFullRow) {
  ListTable table{{{"编号", kColNumber}}, {}};
  // With the caption column this makes 301 columns, numbered 0 to 300.
  for (int c = 1; c <= 300; ++c) table.columns.push_back({"列" + std::to_string(c), kColText});
  ListRow wide{"7", {}};
  // The width counts sub-items, so columns 1 to 301 exist in this row, one more than the table
  // has. The pairs below hold a column number and its text, with the caption as column 0.
  wide.sparseWidth = 301;
  wide.sparse = {{1, "甲"}, {300, "末"}, {301, "hidden"}};
  table.rows.push_back(wide);
  EXPECT_EQ(*LvCell(wide, 1), "甲");
  // A column inside the width without a stored pair gives a pointer to an empty text, not null.
  // Null is kept for columns past the width, such as 302, so callers can tell an empty cell from a
  // lacking one.
  EXPECT_EQ(*LvCell(wide, 2), "");
  EXPECT_EQ(*LvCell(wide, 300), "末");
  EXPECT_EQ(*LvCell(wide, 301), "hidden");
  EXPECT_EQ(LvCell(wide, 302), nullptr);
  const std::string copied = GetLvSelText(table, std::vector<int>{0});
  // Columns 2 to 299 are empty, which makes 298 cells that add just their closing tab. The text of
  // column 301 must not show up, because the table ends at column 300.
  EXPECT_TRUE(copied.ends_with("\r\n7\t甲\t" + std::string(298, '\t') + "末\t\r\n")) << copied.substr(copied.size() - 20);
  ListModel model;
  model.setTable(table);
  EXPECT_EQ(model.index(0, 300).data().toString(), QStringLiteral("末"));
  EXPECT_EQ(model.index(0, 2).data().toString(), QString());
}

TEST(GetLvSelText, FailsOnARowLackingAColumn) {
  ListTable table = ThreeColumns();
  // One sub-item leaves row 2 with columns 0 and 1, so column 2 is lacking. Row 0 comes first and
  // is complete, yet the call throws and returns no partial text.
  table.rows[2].subItems.resize(1);
  const std::vector<int> rows{0, 2};
  EXPECT_THROW((void)GetLvSelText(table, rows), std::out_of_range);
}

// ---------------------------------------------------------------- the view

class ListViewTest : public ::testing::Test {
 protected:
  // The view gets its size and is shown before a test runs, because the click helpers take their
  // positions from the laid-out rows and header sections.
  void SetUp() override {
    view.resize(640, 480);
    view.show();
  }

  /// 编号 (number) 0..11 in a shuffled order, 姓名 (text).
  void FillGenerals() {
    // The index in this list is the number of the general, so 3 is "zo" and 7 is "Ha" wherever the
    // shuffle puts them. The mixed capitals make a sort that does not fold case come out
    // differently.
    const Texts names{"Li", "ba", "Ca", "zo", "Ma", "Xu", "de", "Ha", "ju", "Pa", "Ke", "fo"};
    const std::vector<int> order{3, 11, 0, 7, 10, 1, 5, 9, 2, 8, 4, 6};
    ListTable table{{{"编号", kColNumber}, {"姓名", kColText}}, {}};
    for (const int i : order) table.rows.push_back(Row(std::to_string(i), {names[static_cast<std::size_t>(i)]}));
    view.setTable(std::move(table));
  }

  // Members are built in this order and destroyed in reverse, so the prompt and the rule exist
  // before the view that is given them and outlast it. Keep the view last.
  ScriptedPrompt prompt;
  TSearchRule rule;
  ListView view{prompt, rule};
};

TEST_F(ListViewTest, HeaderClicksAlternateDirectionForTheWholeList) {
  FillGenerals();
  ClickHeader(view, 0);
  EXPECT_EQ(ColumnTexts(view), (Texts{"11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
  ClickHeader(view, 0);
  EXPECT_EQ(ColumnTexts(view), (Texts{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
  // the flag belongs to the list: the next column continues the alternation, descending
  ClickHeader(view, 1);
  // This is the third click, so the run is descending, ascending, descending. Case is folded:
  // without that "Xu" could not stand between "zo" and "Pa" while "ju" follows "Ke".
  EXPECT_EQ(ColumnTexts(view, 1), (Texts{"zo", "Xu", "Pa", "Ma", "Li", "Ke", "ju", "Ha", "fo", "de", "Ca", "ba"}));
  EXPECT_EQ(view.sortState().SortCol, 1);
  EXPECT_EQ(view.sortState().SortUD, kSortDescending);
  EXPECT_EQ(view.sortState().ATag, kColText);
}

// Whether the sort arrow drawn at the right end of the header section points
// up (▲): its dark pixels widen from top to bottom.
bool ArrowPointsUp(ListView& view, int column) {
  QHeaderView* header = view.horizontalHeader();
  const QImage image = header->grab().toImage();
  const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
  // One pixel near the top right corner of the section serves as the background shade; it has to
  // lie outside the arrow for the test below to work.
  const int background = qGray(image.pixel(right - 3, 2));
  std::vector<int> widths;
  // The first row and the last three are skipped to keep border lines out of the widths.
  for (int y = 1; y < image.height() - 3; ++y) {
    int dark = 0;
    // Looks at the 22 pixels from right - 24 to right - 3 and counts those more than 60 grey
    // levels darker than the background: with a background of 240 a pixel counts below 180.
    for (int x = std::max(0, right - 24); x < right - 2; ++x) dark += qGray(image.pixel(x, y)) < background - 60;
    if (dark > 0) widths.push_back(dark);
  }
  // Only the first and last dark rows are compared: widths 1, 3, 5 give true and 5, 3, 1 give
  // false. Fewer than two dark rows also give false.
  return widths.size() >= 2 && widths.front() < widths.back();
}

TEST_F(ListViewTest, HeaderShowsTheSortColumnAndDirection) {
  FillGenerals();
  QHeaderView* header = view.horizontalHeader();
  EXPECT_EQ(header->sortIndicatorSection(), -1) << "nothing sorted yet";
  ClickHeader(view, 1);
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), 1);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_FALSE(ArrowPointsUp(view, 1)) << "▼ for descending";
  // A click on another column does not start over: the direction alternates for the whole list, so
  // this second click sorts ascending.
  ClickHeader(view, 0);
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  // Two clicks are needed to come back to ascending: the third click of the test is descending and
  // the fourth ascending.
  ClickHeader(view, 1);
  ClickHeader(view, 1);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_TRUE(ArrowPointsUp(view, 1)) << "▲ for ascending";
  FillGenerals();
  EXPECT_EQ(header->sortIndicatorSection(), -1) << "new rows stand unsorted";

  // The same under the plain Windows style, which points Qt's own arrow the
  // other way round.
  const QString before = QApplication::style()->name();
  // The style belongs to the whole application. The block holds EXPECT and not ASSERT, since an
  // ASSERT would leave the test before the old style is set again and later tests would run under
  // this one.
  QApplication::setStyle(QStringLiteral("windows"));
  {
    // A view of its own, destroyed at the end of the block and so before the style changes back.
    // Its flag starts fresh, which makes its first click descending.
    ListView windows{prompt, rule};
    windows.resize(640, 480);
    windows.show();
    windows.setTable(ListTable{{{"编号", kColNumber}, {"姓名", kColText}}, {Row("0", {"a"}), Row("1", {"b"})}});
    ClickHeader(windows, 1);
    EXPECT_FALSE(ArrowPointsUp(windows, 1)) << "▼ for descending";
    ClickHeader(windows, 1);
    EXPECT_TRUE(ArrowPointsUp(windows, 1)) << "▲ for ascending";
  }
  QApplication::setStyle(before);
}

// Columns fit their header and their widest text instead of a fixed 100 px;
// a width the list asks for is kept, and the last column takes the rest.
TEST_F(ListViewTest, ColumnsFitTheirHeaderAndTexts) {
  const std::string longText = "统率光环带来的各种加成效果翻倍";
  ListTable table{{{"编号", kColNumber}, {"技能书特技/属性增量", kColText}, {"特技说明", kColText},
                   {"序", kColText, 28}, {"末", kColText}},
                  {}};
  // The one long text sits in row 700, far below the rows in view, so a width measured from the
  // visible or first rows would be too small.
  for (int i = 0; i < 1000; ++i) table.rows.push_back(Row(std::to_string(i), {"1", i == 700 ? longText : "短", "x", "y"}));
  view.resize(1400, 400);
  view.setTable(std::move(table));
  // Header and cells can have different fonts, so each expected width is measured with its own.
  // The checks use "at least" to leave room for margins.
  const QFontMetrics cells(view.font());
  const QFontMetrics headers(view.horizontalHeader()->font());
  EXPECT_GE(view.columnWidth(1), headers.horizontalAdvance(QStringLiteral("技能书特技/属性增量")));
  EXPECT_GE(view.columnWidth(2), cells.horizontalAdvance(QString::fromStdString(longText)));
  EXPECT_LT(view.columnWidth(0), 100) << "a short column stays narrow";
  // The asked width of 28 is kept exactly, without being fitted to the header or the texts.
  EXPECT_EQ(view.columnWidth(3), 28);
  EXPECT_TRUE(view.horizontalHeader()->stretchLastSection());
}

// Numbers stand right-aligned, texts left: by the column's kind, or because
// every text of the column is a whole number.
TEST_F(ListViewTest, NumbersStandRightAligned) {
  ListTable table{{{"编号", kColNumber}, {"姓名", kColText}, {"统率", kColText}, {"备注", kColText}}, {}};
  // The third column has the text kind but holds -5, 70 and an empty cell, and still counts as
  // numbers: a sign and an empty cell do not spoil it. In the fourth, "7a" is enough to make the
  // column text.
  table.rows = {Row("0", {"甲", "-5", ""}), Row("1", {"乙", "70", "7a"}), Row("2", {"丙", "", "3"})};
  view.setTable(std::move(table));
  const auto align = [&](int column) {
    // The role also carries the vertical alignment, so the mask leaves just the horizontal part to
    // compare.
    return view.model()->index(0, column).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(align(0), Qt::AlignRight);
  EXPECT_EQ(align(1), Qt::AlignLeft);
  EXPECT_EQ(align(2), Qt::AlignRight);
  EXPECT_EQ(align(3), Qt::AlignLeft);
  EXPECT_EQ(view.model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  // Replacing a single row must make the model judge the whole column again, not keep the answer
  // it gave when the table was set.
  view.setRow(0, Row("0", {"甲", "高", ""}));
  EXPECT_EQ(align(2), Qt::AlignLeft) << "a text among the numbers";
}

// A width the user dragged survives a refill of the list; the others fit the
// new texts again.
TEST_F(ListViewTest, AWidthTheUserSetSurvivesARefill) {
  FillGenerals();
  // Resizing the section from code stands in for the drag with the mouse.
  view.horizontalHeader()->resizeSection(0, 173);
  FillGenerals();
  EXPECT_EQ(view.columnWidth(0), 173);
  // Column 0 keeps its caption while the column count and the other captions change, so the width
  // has to follow the caption and not the table.
  ListTable other{{{"编号", kColNumber}, {"名称", kColText}, {"末", kColText}}, {Row("1", {"x", "y"})}};
  view.setTable(std::move(other));
  EXPECT_EQ(view.columnWidth(0), 173) << "the same caption in another table of the list";
}

// Frozen columns stay at the left edge while the list scrolls right, and
// clicks, double clicks and header clicks on them act on the list.
TEST_F(ListViewTest, FrozenColumnsStayInViewAndActOnTheList) {
  ListTable table{{{"编号", kColNumber}, {"姓名", kColText}}, {}};
  for (int c = 0; c < 30; ++c) table.columns.push_back({"列" + std::to_string(c), kColText});
  for (int r = 0; r < 40; ++r) {
    std::vector<std::string> cells{"名" + std::to_string(r)};
    // The wide cells make the 32 columns far wider than the 400 pixel view, which gives the scroll
    // bar a range to move through.
    for (int c = 0; c < 30; ++c) cells.push_back("值值值值" + std::to_string(c));
    table.rows.push_back(Row(std::to_string(r), cells));
  }
  view.setFrozenColumns(2);
  view.resize(400, 300);
  view.setTable(std::move(table));
  // The frozen part is a table view of its own, placed as a direct child of the list. The search
  // stays at that level and the result is checked before use.
  auto* frozen = view.findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(frozen, nullptr);
  ASSERT_TRUE(frozen->isVisible());
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
  ASSERT_GT(view.horizontalScrollBar()->value(), 0);
  EXPECT_EQ(frozen->width(), view.columnWidth(0) + view.columnWidth(1));
  EXPECT_FALSE(frozen->isColumnHidden(1));
  // The frozen view shares the columns of the list but hides those past the frozen ones, so its
  // width is the sum of the first two.
  EXPECT_TRUE(frozen->isColumnHidden(2));

  QSignalSpy status(&view, &ListView::selectionStatus);
  // The point is in the coordinates of the frozen viewport, so the click must go to that viewport.
  // The selection is then read from the list itself.
  const QPoint cell = frozen->visualRect(frozen->model()->index(3, 1)).center();
  QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(SelectedCaptions(view), (Texts{"3"}));
  // Lets pending events run before the signals are counted. The check asks for at least one signal
  // and reads the last, so repeated reports do not matter.
  QCoreApplication::processEvents();
  ASSERT_GE(status.count(), 1);
  EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("共选择：1项"));

  QSignalSpy opened(&view, &QAbstractItemView::doubleClicked);
  QTest::mouseDClick(frozen->viewport(), Qt::LeftButton, {}, cell);
  // The double click on the frozen part must reach the list once: a second signal would open the
  // same row twice.
  EXPECT_EQ(opened.count(), 1);

  const int sectionX = frozen->horizontalHeader()->sectionViewportPosition(0) + 5;
  QTest::mouseClick(frozen->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(sectionX, frozen->horizontalHeader()->height() / 2));
  EXPECT_EQ(view.sortState().SortCol, 0);
  EXPECT_EQ(ColumnTexts(view).front(), "39") << "the first sort is descending";
  EXPECT_EQ(frozen->horizontalHeader()->sortIndicatorSection(), 0);
}

struct ColumnSortCase {
  ColumnKind kind;
  Texts cells;
  Texts ascending;
};

// ListViewTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ColumnSortTest : public ListViewTest, public ::testing::WithParamInterface<ColumnSortCase> {};

TEST_P(ColumnSortTest, SecondClickSortsAscendingByTheColumnKind) {
  const ColumnSortCase& c = GetParam();
  ListTable table{{{"编号", kColNumber}, {"值", c.kind}}, {}};
  for (std::size_t i = 0; i < c.cells.size(); ++i) table.rows.push_back(Row(std::to_string(i), {c.cells[i]}));
  view.setTable(std::move(table));
  ClickHeader(view, 1);
  ClickHeader(view, 1);
  EXPECT_EQ(ColumnTexts(view, 1), c.ascending);
}

// In the number column the empty cell counts as 0 and lands between "-1" and "3". In the text
// column it comes first, and "10" stands before "2".
INSTANTIATE_TEST_SUITE_P(
    Kinds, ColumnSortTest,
    ::testing::Values(ColumnSortCase{kColNumber, {"5", "", "-1", "12", "3"}, {"-1", "", "3", "5", "12"}},
                      ColumnSortCase{kColText, {"10", "2", "1", "", "b", "A"}, {"", "1", "10", "2", "A", "b"}}),
    [](const ::testing::TestParamInfo<ColumnSortCase>& info) {
      // The name depends on the kind alone and test names must be unique, so a second case of the
      // same kind needs a name that tells them apart.
      return std::string(info.param.kind == kColNumber ? "NumberColumn" : "TextColumn");
    });

TEST_F(ListViewTest, RowsMissingTheSortedColumnSortAsEmpty) {
  // Row 1 has no sub-item at all and sorts as 0, giving -2, 0, 5. A sort accepts such a row,
  // unlike a copy, which fails on it.
  view.setTable(ListTable{{{"编号", kColNumber}, {"值", kColNumber}}, {Row("0", {"5"}), Row("1"), Row("2", {"-2"})}});
  ClickHeader(view, 1);
  ClickHeader(view, 1);
  EXPECT_EQ(ColumnTexts(view), (Texts{"2", "1", "0"}));
}

TEST_F(ListViewTest, HeaderClickOnAnEmptyListChangesNothing) {
  view.setTable(ListTable{{{"编号", kColNumber}, {"姓名", kColText}}, {}});
  ClickHeader(view, 1);
  // The click left the flag as it was. Had it flipped, the next click would sort ascending and "0"
  // would be on top.
  EXPECT_EQ(view.sortState().SortUD, kSortAscending);
  // so the first click once rows are there still sorts descending
  FillGenerals();
  ClickHeader(view, 0);
  EXPECT_EQ(ColumnTexts(view).front(), "11");
}

TEST_F(ListViewTest, SelectedRecordsStaySelectedAcrossSorts) {
  FillGenerals();
  CtrlClickCaption(view, "3");
  CtrlClickCaption(view, "7");
  ClickHeader(view, 0);  // descending
  EXPECT_EQ(SelectedCaptions(view), (Texts{"7", "3"}));
  const ListSelection selection = view.GetLvSelIndex();
  // Sorted descending over 0 to 11, caption n stands in row 11 - n, so 7 is in row 4 and 3 in row
  // 8. The record indices match the captions, not the row positions.
  EXPECT_EQ(selection.rows, (std::vector<int>{4, 8}));
  EXPECT_EQ(selection.recordIndices(), (std::vector<int>{7, 3}));
  ClickHeader(view, 1);  // ascending: Ha (7) before zo (3)
  EXPECT_EQ(SelectedCaptions(view), (Texts{"7", "3"}));
  // By name "Ha" has four names before it (ba, Ca, de, fo) and "zo" is last of twelve, hence rows
  // 4 and 11.
  EXPECT_EQ(view.GetLvSelIndex().rows, (std::vector<int>{4, 11}));
}

TEST_F(ListViewTest, CtrlCCopiesTheSelectedRowsTopToBottom) {
  view.setTable(ThreeColumns());
  // A known text on the clipboard shows whether a copy wrote anything at all.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "nothing selected";

  // The lower row is clicked first, so the expected text proves that rows are copied by position
  // and not in the order of the clicks.
  ClickRow(view, 2);
  ClickRow(view, 0, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("编号\t姓名\t武力\t\r\n0\t曹操\t72\t\r\n2\t张飞\t98\t\r\n"));
  EXPECT_TRUE(prompt.entries().empty());
}

TEST_F(ListViewTest, CopyOfARowLackingAColumnReportsAnErrorAndKeepsTheClipboard) {
  ListTable table = ThreeColumns();
  table.rows[2].subItems.resize(1);
  view.setTable(std::move(table));
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  ClickRow(view, 2);
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_TRUE(prompt.messages()[0].text.startsWith(QStringLiteral("复制所选内容到剪切板出错！")));
  // A text longer than the fixed sentence means that the cause of the failure is added after it.
  EXPECT_GT(prompt.messages()[0].text.size(), QStringLiteral("复制所选内容到剪切板出错！").size());
  EXPECT_EQ(prompt.messages()[0].icon, Prompt::Icon::Error);
}

TEST_F(ListViewTest, PopupCommandsNeedASelectionWhileCtrlADoesNot) {
  FillGenerals();
  ListPopupActions actions;
  actions.setPopupList(&view);
  QSignalSpy status(&view, &ListView::selectionStatus);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));

  // With nothing selected even the popup's select all does nothing, so the count stays 0 and the
  // clipboard keeps its text.
  actions.selectAllAction()->trigger();
  actions.invertAction()->trigger();
  actions.copyAction()->trigger();
  EXPECT_EQ(view.selectedCount(), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(view.selectedCount(), 12);
  // Exactly one signal so far: the key press reported, the three popup commands before it did not.
  ASSERT_EQ(status.size(), 1);
  EXPECT_EQ(status[0][0].toString(), QStringLiteral("共选择：12行"));

  view.SetLvSelect(LvSelect::Clear);
  // One selected row is enough for the popup's select all to work.
  view.selectFoundRows(std::vector<int>{2});
  actions.selectAllAction()->trigger();
  EXPECT_EQ(view.selectedCount(), 12);
  EXPECT_EQ(status.size(), 1) << "the popup commands leave the status bar alone";
}

TEST_F(ListViewTest, InvertSelectsExactlyTheOtherRows) {
  FillGenerals();
  ListPopupActions actions;
  actions.setPopupList(&view);
  // The set holds both ends of the list, two neighbours and gaps, so a slip at a border or between
  // ranges would show. Inverting 4 of 12 rows leaves 8.
  view.selectFoundRows(std::vector<int>{0, 3, 4, 11});
  actions.invertAction()->trigger();
  EXPECT_EQ(view.selectedRowPositions(), (std::vector<int>{1, 2, 5, 6, 7, 8, 9, 10}));
  actions.invertAction()->trigger();
  EXPECT_EQ(view.selectedRowPositions(), (std::vector<int>{0, 3, 4, 11}));
  view.SetLvSelect(LvSelect::All);
  view.SetLvSelect(LvSelect::Invert);
  EXPECT_EQ(view.selectedCount(), 0);
}

TEST_F(ListViewTest, PopupCopyActsOnThePopupListOnly) {
  view.setTable(ThreeColumns());
  // A second list with a selection of its own: a copy from the wrong list would put its row "9" on
  // the clipboard.
  ListView other(prompt, rule);
  other.setTable(ListTable{{{"编号", kColNumber}}, {Row("9")}});
  other.SetLvSelect(LvSelect::All);
  view.selectFoundRows(std::vector<int>{1});

  QMenu menu;
  ListPopupActions actions;
  menu.addAction(actions.copyAction());
  view.setPopupMenu(&menu, &actions);
  other.setPopupMenu(&menu, &actions);

  // the right click opens the menu with the list as the popup list; the driver picks 复制所选内容到剪切板
  test::ModalDriver driver([&](QWidget* popup) {
    EXPECT_EQ(popup, &menu);
    EXPECT_EQ(actions.popupList(), &view);
    menu.close();
    actions.copyAction()->trigger();
  });
  const QPoint pos = view.visualRect(view.model()->index(1, 0)).center();
  // The event carries the position twice, in the coordinates of the viewport and of the screen. It
  // must go to the viewport, since the row rectangle is measured there.
  QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(view.viewport(), &event);
  // Confirms that the callback ran once; without this, its checks could be skipped unnoticed if no
  // menu opened.
  EXPECT_EQ(driver.seen(), 1);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("编号\t姓名\t武力\t\r\n1\t关羽\t97\t\r\n"));

  actions.setPopupList(nullptr);  // opened on something that is not a list
  view.SetLvSelect(LvSelect::Clear);
  other.SetLvSelect(LvSelect::Clear);
  // A row is selected again, so the missing popup list is what holds the copy back. The clipboard
  // still shows row 1 from the copy before, not row 0.
  view.selectFoundRows(std::vector<int>{0});
  actions.copyAction()->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("编号\t姓名\t武力\t\r\n1\t关羽\t97\t\r\n"));
}

TEST_F(ListViewTest, ClicksReportTheSelectionSize) {
  FillGenerals();
  QSignalSpy status(&view, &ListView::selectionStatus);
  ClickRow(view, 4);
  ClickRow(view, 6, Qt::ControlModifier);
  // Shift extends from the row clicked last: rows 6 to 9 join row 4, which stays selected, and
  // make 5.
  ClickRow(view, 9, Qt::ShiftModifier);
  ASSERT_EQ(status.size(), 3);
  EXPECT_EQ(status[0][0].toString(), QStringLiteral("共选择：1项"));
  EXPECT_EQ(status[1][0].toString(), QStringLiteral("共选择：2项"));
  EXPECT_EQ(status[2][0].toString(), QStringLiteral("共选择：5项"));
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  // Ctrl+A counts in 行 where the clicks count in 项, so the two texts are not interchangeable.
  EXPECT_EQ(status.last()[0].toString(), QStringLiteral("共选择：12行"));
}

TEST_F(ListViewTest, EmptyListIgnoresSelectionCommandsButCtrlAStillReports) {
  view.setTable(ListTable{{{"编号", kColNumber}}, {}});
  QSignalSpy status(&view, &ListView::selectionStatus);
  view.SetLvSelect(LvSelect::All);
  view.SetLvSelect(LvSelect::Invert);
  EXPECT_EQ(view.selectedCount(), 0);
  QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
  // The single signal comes from Ctrl+A; the two selection commands before it sent none.
  ASSERT_EQ(status.size(), 1);
  EXPECT_EQ(status[0][0].toString(), QStringLiteral("共选择：0行"));
}

TEST_F(ListViewTest, NewTableResetsOnceAndSetRowReplacesOneRow) {
  QSignalSpy resets(view.listModel(), &QAbstractItemModel::modelReset);
  QSignalSpy inserts(view.listModel(), &QAbstractItemModel::rowsInserted);
  QSignalSpy changes(view.listModel(), &QAbstractItemModel::dataChanged);
  ListTable big;
  // The 38 columns are the caption and 37 sub-items, which makes 37 the last column index used
  // below.
  big.columns.assign(38, ListColumn{"c", kColText});
  big.rows.assign(1000, Row("0", Texts(37, "x")));
  view.setTable(std::move(big));
  // The whole table arrives with one reset and no row inserts, so the attached views refresh once
  // and not a thousand times.
  EXPECT_EQ(resets.size(), 1);
  EXPECT_EQ(inserts.size(), 0);
  EXPECT_EQ(view.rowCount(), 1000);

  view.setRow(500, Row("500", Texts(37, "y")));
  ASSERT_EQ(changes.size(), 1);
  // Both corners of the changed range lie in row 500, so views repaint that row alone.
  EXPECT_EQ(changes[0][0].toModelIndex().row(), 500);
  EXPECT_EQ(changes[0][1].toModelIndex().row(), 500);
  EXPECT_EQ(view.model()->index(500, 37).data().toString(), QStringLiteral("y"));
  EXPECT_EQ(view.model()->index(499, 37).data().toString(), QStringLiteral("x"));
}

TEST_F(ListViewTest, SortLstStyleStartsWithTheCaptionDescendingAndSubItemsAscending) {
  view.setSortStyle(ListSortStyle::SortLst);
  view.setTable(
      ListTable{{{"编号", kColNumber}, {"城市", kColNumber}}, {Row("2", {"30"}), Row("10", {"x"}), Row("1", {"7"})}});
  // The first click sets SortUD to 1, which means descending for the caption column, and the
  // second sets it back to 0, which means ascending.
  ClickHeader(view, 0);
  EXPECT_EQ(ColumnTexts(view), (Texts{"10", "2", "1"}));
  ClickHeader(view, 0);
  EXPECT_EQ(ColumnTexts(view), (Texts{"1", "2", "10"}));
  ClickHeader(view, 1);
  EXPECT_EQ(ColumnTexts(view, 1), (Texts{"7", "30", "x"}));  // SortUD 1: ascending, "x" as 65535
}

}  // namespace
}  // namespace corvane
