// The 地图 sheet in the main window: what it draws from literal bytes, the
// mouse on it (drags that change the file's bytes and come back with undo,
// clicks and double clicks that reach the lists and editors, zoom and pan),
// the search, the route source and the exported picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <filesystem>
#include <memory>

#include "core/FileIo.h"
#include "core/Settings.h"
#include "demo/DemoFiles.h"
#include "exe/forms/MapSheet.h"
#include "exe/forms/MapView.h"
#include "tests/core/TestFiles.h"
#include "tests/exe/ExeFixtures.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/DataDocument.h"
#include "ui/ListView.h"
#include "ui/RecordEditorBase.h"
#include "ui/TfrmMain.h"

namespace corvane {
namespace {

using test::ModalDriver;
using test::ScriptedPrompt;
namespace fs = std::filesystem;

// Goes through UTF-16 so that names such as 地图 survive whatever narrow encoding the platform uses.
QString Q(const fs::path& p) { return QString::fromStdU16String(p.u16string()); }

// Writes the given values one byte each from offset `at` onwards. `at()` throws beyond the end, so
// a wrong offset fails the test instead of writing past the buffer. Words are passed low byte
// first: 300 is 0x012C and goes in as 0x2C, 1.
void Put(Bytes& file, std::size_t at, std::initializer_list<int> bytes) {
  for (const int b : bytes) file.at(at++) = static_cast<std::uint8_t>(b);
}

// Building k's X and Y lie at 16194 + 18 k + 13 in a scenario file.
constexpr std::size_t BuildingXY(int k) { return 16194 + 18 * static_cast<std::size_t>(k) + 13; }

// The demo scenario with base 3 at X 10, Y 20 in colour 2 (0x43A047) and
// base 5 at X 0x1234, Y 0x5678, beyond the map; city 2's selection position
// at 300, 600.
Bytes LiteralScenario() {
  // Several tests depend on these numbers, so a change here needs their expectations changed too.
  // Base 3's coordinates start at 16194 + 54 + 13 = 16261, base 5's at 16297. City 2's pair starts
  // at 517 + 8 = 525.
  Bytes f = demo::MakeScenarioFile();
  Put(f, BuildingXY(3), {10, 0, 20, 0});
  Put(f, 475 + 3, {2});
  // Both values need their high byte and lie past 255, so one base serves to test drawing at the
  // edge, keeping the bytes and dragging back inside.
  Put(f, BuildingXY(5), {0x34, 0x12, 0x78, 0x56});
  Put(f, BuildingXY(7), {240, 0, 120, 0});
  Put(f, 517 + 4 * 2, {0x2C, 1, 0x58, 2});
  return f;
}

// An executable whose adjacency (0x396768, 56 bytes a base) holds a route
// both ways between bases 0 and 1 and a one-way route from 2 to 3 through a
// 难所 at 150, 40; distance tables name 7 and 3 steps and 4 turns from 1 to 2.
void WriteRouteExe(const fs::path& p) {
  test::ExeFile f(p, 6'000'000);
  // Fills the table with 0xFF first, so that the entries not written below name no base; the route
  // test counts on exactly three routes coming out.
  f.Put(0x396768, Bytes(87 * 56, 0xFF));
  // An entry is 8 bytes: the base in four, then X and Y in two each. Here base 0 leads to base 1,
  // and X and Y of 0xFFFF give the route no point of its own.
  f.Put(0x396768 + 56 * 0, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  f.Put(0x396768 + 56 * 1, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  // The fifth of base 2's seven entries, at 8 * 4 = 32 bytes into its record. The earlier four
  // stay empty, which shows that reading does not stop at the first unused entry.
  f.Put(0x396768 + 56 * 2 + 8 * 4, {3, 0, 0, 0, 150, 0, 40, 0});
  // The distance tables have a row of 87 bytes for a starting base, so row 1, column 2 is byte 89.
  // The turn table below has rows of 42, which makes the same pair byte 44.
  f.Put(0x397BC0 + 87 * 1 + 2, {7});
  f.Put(0x399958 + 87 * 1 + 2, {3});
  f.Put(0x39B830 + 42 * 1 + 2, {4});
}

class MapSheetTest : public ::testing::Test {
 protected:
  // The files and settings must exist before the window is built. The settings file lies in the
  // temporary directory, so a test starts from fresh settings and leaves the user's alone.
  MapSheetTest() {
    demo::WriteDemoFiles(dir.path());
    original = LiteralScenario();
    test::WriteBytes(dir / "Scen010.lq7", original);
    WriteRouteExe(dir / "route.exe");
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
    window->resize(1100, 800);
    window->show();
  }

  // Opens a file and brings the map to the front. It returns void because the ASSERT macros need
  // that. Tests call it before taking any pixel position, since those depend on the laid-out view.
  void ShowMap(const fs::path& file) {
    ASSERT_TRUE(window->OpenFile(Q(file)));
    Tabs()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("rztbMap")));
    // Lets pending show and layout events run; before that the view may not have its final size.
    QApplication::processEvents();
    ASSERT_TRUE(View().isVisible());
  }
  QTabWidget* Tabs() const { return window->findChild<QTabWidget*>(QStringLiteral("rzpgcMain")); }
  MapView& View() const { return *window->findChild<MapView*>(QStringLiteral("gvMap")); }
  MapSheet& Sheet() const { return *window->findChild<MapSheet*>(QStringLiteral("frmMap")); }
  QAction* Action(const char* name) const { return window->findChild<QAction*>(QString::fromUtf8(name)); }
  std::vector<int> SelectedRecords(ListId id) const { return EditorContext::FromList(*window->List(id)).SelRecList; }
  // Presses, moves in two steps and releases, as a hand would. For an offset of (-80, -60) the
  // first move goes to (-20, -15), so the view gets an intermediate position that must not become
  // an undo step of its own.
  void Drag(QPoint from, QPoint to) {
    QWidget* vp = View().viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::mouseMove(vp, from + (to - from) / 4);
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    QApplication::processEvents();
  }
  // Checks the latest message, so it can be called repeatedly in one test. The emptiness check
  // comes first because `back()` on an empty list is undefined.
  void Save() {
    Action("mniSave")->trigger();
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_EQ(prompt.messages().back().text, QStringLiteral("修改保存完成！！！"));
  }

  // Members are destroyed in reverse order: the window goes first, while the settings and prompt
  // it was given still live, and the directory goes last.
  test::TempDir dir;
  Bytes original;
  AppContext app;
  ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(MapSheetTest, BasesAreDrawnWhereTheirBytesPlaceThem) {
  ShowMap(dir / "Scen010.lq7");
  MapView& view = View();
  // Stops the test here if the count is wrong, before items are looked up by index.
  ASSERT_EQ(view.map().bases.size(), 87u);
  // 48 pixels of margin, 4 per map unit: X 10, Y 20 is the scene point 88, 128.
  EXPECT_EQ(view.baseItem(3)->pos(), QPointF(88, 128));
  // Beyond the map: at its edge (255), with the mark, and the bytes kept.
  EXPECT_EQ(view.baseItem(5)->pos(), QPointF(48 + 255 * 4, 48 + 255 * 4));
  EXPECT_TRUE(view.baseItem(5)->base().place.outside);
  // The picture shares the viewport's pixel coordinates, so a base's view point can be used to
  // pick its pixel. The mask drops the alpha byte that `rgb()` puts on top.
  const QImage picture = view.Picture();
  EXPECT_EQ(picture.pixelColor(view.ViewPointOfBase(3)).rgb() & 0xFFFFFF, 0x43A047u) << "the owner's colour";
  const TLq7Building kept = window->document().model().Lq7Building[5];
  EXPECT_EQ(int{kept.X}, 0x1234) << "drawing never moves a base";
  EXPECT_FALSE(window->document().modified());
}

TEST_F(MapSheetTest, DraggingABaseChangesExactlyItsFourBytesAndUndoRestoresTheFile) {
  ShowMap(dir / "Scen010.lq7");
  const QPoint from = View().ViewPointOfBase(5);
  // Base 5 is drawn at the edge, 255, while its bytes say 0x1234. The drag starts from the drawn
  // place, so moving up and left must give values below 255.
  Drag(from, from + QPoint(-80, -60));
  const TLq7Building b = window->document().model().Lq7Building[5];
  EXPECT_LT(int{b.X}, 255);
  EXPECT_LT(int{b.Y}, 255);
  EXPECT_TRUE(window->document().modified());
  EXPECT_EQ(Action("mniUndo")->text(), QStringLiteral("撤销 移动据点 晋阳"));
  // The lists follow: the building's row shows the new coordinates.
  const ListView* buildings = window->List(ListId::lvBuilding);
  EXPECT_EQ(buildings->table().rows[5].subItems[4], std::to_string(int{b.X}));
  EXPECT_EQ(buildings->table().rows[5].subItems[5], std::to_string(int{b.Y}));
  // The map shows it where it now is.
  EXPECT_EQ(View().baseItem(5)->pos(), QPointF(48 + int{b.X} * 4, 48 + int{b.Y} * 4));

  Save();
  const Bytes saved = test::ReadBytes(dir / "Scen010.lq7");
  ASSERT_EQ(saved.size(), original.size());
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < saved.size(); ++i)
    if (saved[i] != original[i]) differing.push_back(i);
  const std::size_t at = BuildingXY(5);
  // All four bytes differ because the old high bytes 0x12 and 0x56 become 0 and the low bytes
  // change as well. A drop at exactly X 52 (0x34) or Y 120 (0x78) would leave a low byte equal and
  // fail here, so keep that in mind when changing the drag distance or window size.
  EXPECT_EQ(differing, (std::vector<std::size_t>{at, at + 1, at + 2, at + 3}));
  EXPECT_EQ(saved[at], int{b.X});
  EXPECT_EQ(saved[at + 1], 0);
  EXPECT_EQ(saved[at + 2], int{b.Y});
  EXPECT_EQ(saved[at + 3], 0);

  // Undo still works after a save. It must bring back 0x1234 and 0x5678, not the 255 at which the
  // base is drawn; the final file comparison tells these apart.
  Action("mniUndo")->trigger();
  EXPECT_EQ(View().baseItem(5)->pos(), QPointF(48 + 255 * 4, 48 + 255 * 4));
  Save();
  EXPECT_EQ(test::ReadBytes(dir / "Scen010.lq7"), original) << "undo gives the file back byte for byte";
}

TEST_F(MapSheetTest, ADragStaysInsideWhatTheBuildingEditorTakes) {
  ShowMap(dir / "Scen010.lq7");
  // With the whole map in the window, a point beyond the window's corner is beyond the map's
  // corner too, so both coordinates must stop at 0.
  View().FitToWindow();
  const QPoint from = View().ViewPointOfBase(3);
  Drag(from, QPoint(-500, -500));  // far beyond the top-left corner of the window
  const TLq7Building moved = window->document().model().Lq7Building[3];
  EXPECT_EQ(int{moved.X}, 0);
  EXPECT_EQ(int{moved.Y}, 0);
  EXPECT_EQ(window->document().undoStack().count(), 1) << "one drag, one step";
}

TEST_F(MapSheetTest, EscapePutsADraggedBaseBack) {
  ShowMap(dir / "Scen010.lq7");
  QWidget* vp = View().viewport();
  const QPoint from = View().ViewPointOfBase(3);
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  QTest::mouseMove(vp, from + QPoint(30, 30));
  // Escape arrives while the button is still down. The release that follows must not take up the
  // drag again and store the new place.
  QTest::keyClick(&View(), Qt::Key_Escape);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, from + QPoint(30, 30));
  EXPECT_EQ(View().baseItem(3)->pos(), QPointF(88, 128));
  EXPECT_FALSE(window->document().modified());
}

TEST_F(MapSheetTest, AClickSelectsTheBuildingAndADoubleClickOpensItsEditor) {
  ShowMap(dir / "Scen010.lq7");
  QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, View().ViewPointOfBase(7));
  EXPECT_EQ(SelectedRecords(ListId::lvBuilding), (std::vector<int>{7}));
  EXPECT_EQ(View().chosenBase(), 7);

  QString caption;
  // The driver has to exist before the double click, because that call does not return until the
  // dialog closes. Its timer fires inside the dialog's own event loop.
  ModalDriver driver([&](QWidget* w) {
    caption = w->windowTitle();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmBuilding"));
    // Closes the dialog; without this the test would hang in the double click.
    static_cast<QDialog*>(w)->reject();
  });
  // Uses base 3 although base 7 is still chosen, so the caption proves that the editor follows the
  // pointer and not the earlier selection.
  QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, View().ViewPointOfBase(3));
  EXPECT_EQ(driver.seen(), 1);
  EXPECT_EQ(caption, QStringLiteral("建筑物信息【南皮】"));
  EXPECT_FALSE(window->document().modified());
}

TEST_F(MapSheetTest, FindLooksForABaseByName) {
  ShowMap(dir / "Scen010.lq7");
  Action("mniFind")->trigger();
  auto* find = window->findChild<QLineEdit*>(QStringLiteral("edtMapFind"));
  find->setText(QStringLiteral("襄"));
  QTest::keyClick(find, Qt::Key_Return);
  EXPECT_EQ(View().chosenBase(), 0);
  EXPECT_EQ(SelectedRecords(ListId::lvBuilding), (std::vector<int>{0}));
  // Goes on from the chosen base: from 0 to the next match, 29, and then past the end back to 0.
  Action("mniFindNext")->trigger();
  EXPECT_EQ(View().chosenBase(), 29) << "襄阳";
  Action("mniFindNext")->trigger();
  EXPECT_EQ(View().chosenBase(), 0) << "round to the first";
  find->setText(QStringLiteral("无此据点"));
  Action("mniFindNext")->trigger();
  // A failed search keeps the chosen base and reports in the status label.
  EXPECT_EQ(View().chosenBase(), 0);
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblMapStatus"))->text(), QStringLiteral("未找到据点：无此据点"));
}

// The keys as a player presses them: Ctrl+F on the map puts the pointer into
// the search box, Enter finds, F3 finds the next.
TEST_F(MapSheetTest, CtrlFOnTheMapSearchesItByName) {
  ShowMap(dir / "Scen010.lq7");
  window->activateWindow();
  // Keyboard focus and shortcuts need an active window, so the test waits for the window system to
  // grant it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  View().setFocus();
  QTest::keyClick(&View(), Qt::Key_F, Qt::ControlModifier);
  auto* find = window->findChild<QLineEdit*>(QStringLiteral("edtMapFind"));
  ASSERT_TRUE(find->hasFocus());
  find->insert(QStringLiteral("襄"));  // as an input method commits it
  QTest::keyClick(find, Qt::Key_Return);
  EXPECT_EQ(View().chosenBase(), 0);
  // F3 is pressed while the search box still has the focus, so the shortcut must work from there
  // as well.
  QTest::keyClick(find, Qt::Key_F3);
  EXPECT_EQ(View().chosenBase(), 29);
  EXPECT_EQ(SelectedRecords(ListId::lvBuilding), (std::vector<int>{29}));
}

TEST_F(MapSheetTest, RoutesOfTheExecutableWithTheirMarksAndDistances) {
  ShowMap(dir / "route.exe");
  MapView& view = View();
  // A route is one direction: 0 to 1, 1 to 0 and 2 to 3. They come in the order of their starting
  // base, which is why the indexes below can be fixed.
  ASSERT_EQ(view.map().routes.size(), 3u);
  EXPECT_FALSE(view.routeItem(0)->dashed());
  EXPECT_EQ(view.routeItem(0)->arrowCount(), 0) << "0 and 1 lead to each other";
  EXPECT_EQ(view.routeItem(1)->arrowCount(), 0);
  EXPECT_TRUE(view.routeItem(2)->dashed()) << "a 难所 route";
  EXPECT_EQ(view.routeItem(2)->arrowCount(), 1) << "one way";
  // Counts arrows in the whole scene, to catch one that belongs to no route item checked above.
  int arrows = 0;
  for (QGraphicsItem* item : view.scene()->items()) arrows += item->type() == MapArrowItem::Type;
  EXPECT_EQ(arrows, 1);
  ASSERT_NE(view.routePointItem(2), nullptr);
  EXPECT_EQ(view.routePointItem(2)->pos(), QPointF(48 + 150 * 4, 48 + 40 * 4));
  // Route 0 has no coordinates of its own, so there is no point item to draw or drag.
  EXPECT_EQ(view.routePointItem(0), nullptr);

  // The click also makes base 1 the start for distances, so base 2's tip then shows the 7, 3 and 4
  // written into the tables.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.ViewPointOfBase(1));
  EXPECT_EQ(SelectedRecords(ListId::lvCityNear), (std::vector<int>{1}));
  EXPECT_TRUE(view.baseItem(2)->toolTip().contains(
      QStringLiteral("从 北平（1）到此：距离（无难所）7，距离（有难所）3，移动回合 4")))
      << view.baseItem(2)->toolTip().toStdString();
}

TEST_F(MapSheetTest, DraggingARoutePointMovesThatEntryOnly) {
  ShowMap(dir / "route.exe");
  // A copy by value, since the drag changes the record in place.
  const TLq7_CityNear before = window->document().exe().Lq7CityNear[2];
  const QPoint from = View().ViewPointOfRoutePoint(2);
  Drag(from, from + QPoint(40, 30));
  const TLq7_CityNear after = window->document().exe().Lq7CityNear[2];
  EXPECT_GT(int{after.CityNear[4].X}, 150);
  EXPECT_GT(int{after.CityNear[4].Y}, 40);
  EXPECT_EQ(after.CityNear[4].base, 3);
  // Compares the four entries, 32 bytes, that lie before the dragged one.
  EXPECT_EQ(std::memcmp(&after.CityNear[0], &before.CityNear[0], 8 * 4), 0);
  EXPECT_EQ(Action("mniUndo")->text(), QStringLiteral("撤销 移动路线点 蓟→南皮"));
  Action("mniUndo")->trigger();
  EXPECT_EQ(std::memcmp(&window->document().exe().Lq7CityNear[2], &before, sizeof before), 0);
  // Undoing the single step returns to the unmodified state, so the file does not count as
  // changed.
  EXPECT_FALSE(window->document().modified());
}

TEST_F(MapSheetTest, AnExecutablesBasesCannotBeDraggedWithoutTheirScenario) {
  ShowMap(dir / "route.exe");
  const QPoint from = View().ViewPointOfBase(3);
  Drag(from, from + QPoint(50, 50));
  // An unchanged view point shows both that the base stayed and that the drag did not pan the view
  // instead.
  EXPECT_EQ(View().ViewPointOfBase(3), from);
  EXPECT_FALSE(window->document().modified());
}

TEST_F(MapSheetTest, ADataFileTakesItsRoutesFromTheExecutableChosenForTheMap) {
  ShowMap(dir / "Scen010.lq7");
  EXPECT_EQ(View().map().sources.back(), "路线：无（未指定游戏程序或全局剧本）") << "a new settings file";
  // The answer is queued before the command runs, because the command asks for the file while it
  // is being triggered.
  prompt.ChooseFile(Q(dir / "route.exe"));
  window->findChild<QAction*>(QStringLiteral("mniMapRouteExe"))->trigger();
  EXPECT_EQ(View().map().routes.size(), 3u);
  EXPECT_EQ(View().map().sources.back(), "路线：游戏程序 route.exe 的据点相邻表");
  EXPECT_FALSE(View().map().routePointsMovable) << "the executable is not the open file";
  // The choice is read back from the file on disk, so it must be written at once and not when the
  // program closes.
  EXPECT_EQ(ReadSettings(dir / "Corvane.ini").ini.ExeFile, PathText(dir / "route.exe"));
  window->findChild<QAction*>(QStringLiteral("mniMapRouteNone"))->trigger();
  EXPECT_EQ(ReadSettings(dir / "Corvane.ini").ini.ExeFile, "");

  // A scenario offered as the executable is refused with a message, and the stored path stays
  // empty.
  prompt.ChooseFile(Q(dir / "Scen010.lq7"));
  window->findChild<QAction*>(QStringLiteral("mniMapRouteExe"))->trigger();
  EXPECT_EQ(prompt.messages().back().text, QStringLiteral("读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！"));
  EXPECT_EQ(ReadSettings(dir / "Corvane.ini").ini.ExeFile, "");
}

TEST_F(MapSheetTest, TheSelectionLayerShowsTheSelectionPositions) {
  ShowMap(dir / "Scen010.lq7");
  window->findChild<QComboBox*>(QStringLiteral("cbbMapLayer"))->setCurrentIndex(1);
  MapView& view = View();
  EXPECT_EQ(view.map().layer, MapLayer::Selection);
  // This layer has 42 entries, one for a city, instead of the 87 bases.
  ASSERT_EQ(view.map().bases.size(), 42u);
  // 2 scene units per unit on this layer; Y 600 lies beyond its 511.
  EXPECT_EQ(view.baseItem(2)->pos(), QPointF(48 + 300 * 2, 48 + 511 * 2));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.ViewPointOfBase(2));
  EXPECT_EQ(SelectedRecords(ListId::lvSecSel), (std::vector<int>{2}));
}

TEST_F(MapSheetTest, WheelZoomsAroundThePointerAndTheLandPans) {
  ShowMap(dir / "Scen010.lq7");
  MapView& view = View();
  // The map opens fitted to the window, so the zoom now is what the fit button must give back at
  // the end.
  const double fitted = view.zoom();
  const QPoint at = view.ViewPointOfBase(3);
  const QPointF under = view.mapToScene(at);
  // 240 is two notches of an ordinary wheel, at 120 a notch.
  QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &wheel);
  EXPECT_GT(view.zoom(), fitted * 1.3);
  const QPointF stillUnder = view.mapToScene(at);
  // Scrolling works in whole pixels, so the point under the pointer may shift slightly. Two pixels
  // are allowed, divided by the zoom to turn them into scene units.
  EXPECT_NEAR(stillUnder.x(), under.x(), 2 / view.zoom() + 0.5);
  EXPECT_NEAR(stillUnder.y(), under.y(), 2 / view.zoom() + 0.5);

  // A drag on the land (no base under the pointer) moves the view.
  const QPoint land(view.viewport()->width() / 2, 6);
  const QPointF before = view.mapToScene(land);
  Drag(land, land + QPoint(60, 40));
  const QPointF after = view.mapToScene(land);
  // Dragging right pulls the map along, so a point further left comes under the same pixel. About
  // 60 pixels are expected; 20 is enough to tell a pan from rounding.
  EXPECT_LT(after.x(), before.x() - 20 / view.zoom());
  EXPECT_FALSE(window->document().modified());

  window->findChild<QToolButton*>(QStringLiteral("btnMapFit"))->click();
  EXPECT_NEAR(view.zoom(), fitted, 1e-9);
}

TEST_F(MapSheetTest, ExportWritesTheViewAsPng) {
  ShowMap(dir / "Scen010.lq7");
  // The name is given without an extension; the export adds .png, as the path read below shows.
  prompt.ChooseFile(Q(dir / "地图"));
  window->findChild<QPushButton*>(QStringLiteral("btnMapExport"))->click();
  const Bytes png = test::ReadBytes(dir / "地图.png");
  // Guards the range of the first eight bytes, the PNG signature, taken next.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  QImage image;
  ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
  EXPECT_EQ(image.size(), View().viewport()->size());
  EXPECT_EQ(prompt.messages().back().text,
            QStringLiteral("图片已导出：\n") + QDir::toNativeSeparators(Q(dir / "地图.png")));
  // `rfind` with position 0 matches only at the start of the name, so this tests for a prefix.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().rfind(".corvane-", 0), std::string::npos) << "no temporary file left";
}

TEST_F(MapSheetTest, TheMapFollowsUndoAndAnotherFile) {
  ShowMap(dir / "Scen010.lq7");
  // Changes the base through the document, not the mouse, to show that the map redraws for edits
  // made elsewhere: X 30 lands at 48 + 120 = 168.
  window->document().Change(QStringLiteral("改"), [&] { window->document().model().Lq7Building[3].X = 30; });
  EXPECT_EQ(View().baseItem(3)->pos(), QPointF(48 + 30 * 4, 128));
  Action("mniUndo")->trigger();
  EXPECT_EQ(View().baseItem(3)->pos(), QPointF(88, 128));
  // Opens a second file in the same window; the map must be rebuilt from it, with bases that can
  // be moved.
  ShowMap(dir / demo::kDemoSaveCompressed);
  EXPECT_EQ(View().map().bases.size(), 87u);
  EXPECT_TRUE(View().map().basesMovable);
}

}  // namespace
}  // namespace corvane
