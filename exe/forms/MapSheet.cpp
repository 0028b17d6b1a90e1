/*
 * Runs the map sheet: it gathers the sources for ComposeBaseMap, shows the composed map in a
 * MapView and turns clicks, drags and searches into row selections and document edits. Input
 * collects the open file and the cached side files named in the settings, and Refresh composes and
 * shows the result; opening a file, changing data, choosing a layer or group and showing the sheet
 * all lead there. Indices from the view count into the map shown at that moment, so they must not
 * be kept across a ShowMap.
 */
#include "exe/forms/MapSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "core/DataFile.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "exe/BaseGraph.h"
#include "exe/forms/MapScene.h"
#include "exe/forms/MapView.h"
#include "ui/DataDocument.h"
#include "ui/ListHost.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"

namespace corvane {

namespace {

constexpr char kExeFilter[] = "岚川纪7PK（.exe）|*.exe";
constexpr char kPngFilter[] = "PNG 图片|*.png";

bool DataMode(int mode) { return mode == kModeScenario || mode == kModeSave; }

std::string FileName(const std::filesystem::path& p) { return PathText(p.filename()); }

}  // namespace

MapSheet::MapSheet(DataDocument& doc, AppContext& app, Prompt& prompt, ListHost& lists, QWidget* parent)
    : QWidget(parent), doc_(doc), app_(app), prompt_(prompt), lists_(lists) {
  setObjectName(QStringLiteral("frmMap"));
  BuildControls();
  connect(&doc_, &DataDocument::opened, this, [this] {
    // Refresh returns early while the sheet is hidden, so the flag keeps the wish to fit until a
    // map is really drawn. The chosen base is dropped because its index belongs to the former
    // file.
    fitNext_ = true;
    view_->ChooseBase(-1, false);
    Refresh();
  });
  connect(&doc_, &DataDocument::dataChanged, this, &MapSheet::Refresh);
}

MapSheet::~MapSheet() = default;

void MapSheet::BuildControls() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(4);
  column->addLayout(bar);

  auto* lblLayer = new QLabel(QStringLiteral("图层："), this);
  cbbLayer_ = new QComboBox(this);
  cbbLayer_->setObjectName(QStringLiteral("cbbMapLayer"));
  cbbLayer_->addItems({QStringLiteral("据点"), QStringLiteral("剧本选择")});
  lblLayer->setBuddy(cbbLayer_);
  // Connected after addItems, which already changes the current index: the handler uses view_, and
  // that is created only further down.
  connect(cbbLayer_, &QComboBox::currentIndexChanged, this, [this] {
    fitNext_ = true;
    view_->ChooseBase(-1, false);
    Refresh();
  });
  lblGroup_ = new QLabel(QStringLiteral("剧本组："), this);
  cbbGroup_ = new QComboBox(this);
  cbbGroup_->setObjectName(QStringLiteral("cbbMapGroup"));
  // The item's position is the group number, which Input passes on as markerGroup.
  for (int g = 0; g < kPowerUIGroups; ++g) cbbGroup_->addItem(QString::number(g));
  lblGroup_->setBuddy(cbbGroup_);
  connect(cbbGroup_, &QComboBox::currentIndexChanged, this, &MapSheet::Refresh);
  bar->addWidget(lblLayer);
  bar->addWidget(cbbLayer_);
  bar->addWidget(lblGroup_);
  bar->addWidget(cbbGroup_);
  bar->addSpacing(8);

  const auto tool = [this, bar](const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromUtf8(name));
    b->setText(text);
    b->setToolTip(tip);
    bar->addWidget(b);
    return b;
  };
  connect(tool("btnMapZoomIn", QStringLiteral("放大"), QStringLiteral("放大（滚轮向上，+）")), &QToolButton::clicked,
          this, [this] { view_->ZoomBy(1.25); });
  // 0.8 is the inverse of 1.25, so one step out undoes one step in.
  connect(tool("btnMapZoomOut", QStringLiteral("缩小"), QStringLiteral("缩小（滚轮向下，-）")), &QToolButton::clicked,
          this, [this] { view_->ZoomBy(0.8); });
  connect(tool("btnMapFit", QStringLiteral("适合窗口"), QStringLiteral("整个地图放进窗口")), &QToolButton::clicked,
          this, [this] { view_->FitToWindow(); });
  bar->addSpacing(8);

  auto* lblFind = new QLabel(QStringLiteral("查找："), this);
  edtFind_ = new QLineEdit(this);
  edtFind_->setObjectName(QStringLiteral("edtMapFind"));
  edtFind_->setPlaceholderText(QStringLiteral("据点名称或编号（Ctrl+F，F3 下一个）"));
  edtFind_->setClearButtonEnabled(true);
  edtFind_->setMinimumWidth(220);
  lblFind->setBuddy(edtFind_);
  connect(edtFind_, &QLineEdit::returnPressed, this, &MapSheet::FindNext);
  bar->addWidget(lblFind);
  bar->addWidget(edtFind_);
  bar->addStretch(1);

  btnRoutes_ = new QPushButton(QStringLiteral("路线来源"), this);
  btnRoutes_->setObjectName(QStringLiteral("btnMapRoutes"));
  btnRoutes_->setToolTip(QStringLiteral("打开剧本或存档时，路线取自哪个游戏程序（未指定时取全局剧本的邻近城市）"));
  bar->addWidget(btnRoutes_);
  auto* routes = new QMenu(btnRoutes_);
  routes->setObjectName(QStringLiteral("pmMapRoutes"));
  QAction* choose = routes->addAction(QStringLiteral("指定游戏程序…"));
  choose->setObjectName(QStringLiteral("mniMapRouteExe"));
  connect(choose, &QAction::triggered, this, &MapSheet::ChooseRouteExe);
  QAction* clear = routes->addAction(QStringLiteral("不用游戏程序"));
  clear->setObjectName(QStringLiteral("mniMapRouteNone"));
  connect(clear, &QAction::triggered, this, &MapSheet::ClearRouteExe);
  // Asked each time the menu opens, since the setting can change while the sheet lives.
  connect(routes, &QMenu::aboutToShow, this, [this, clear] { clear->setEnabled(!app_.loadInfo.ini.ExeFile.empty()); });
  btnRoutes_->setMenu(routes);

  auto* btnExport = new QPushButton(QStringLiteral("导出图片…"), this);
  btnExport->setObjectName(QStringLiteral("btnMapExport"));
  connect(btnExport, &QPushButton::clicked, this, &MapSheet::ExportPicture);
  bar->addWidget(btnExport);

  view_ = new MapView(this);
  column->addWidget(view_, 1);
  lblStatus_ = new QLabel(this);
  lblStatus_->setObjectName(QStringLiteral("lblMapStatus"));
  column->addWidget(lblStatus_);

  connect(view_, &MapView::status, this, &MapSheet::ShowStatus);
  // A base that has no list row in the current mode gives no pick, and the click then selects
  // nothing.
  connect(view_, &MapView::baseClicked, this, [this](int i) {
    if (const auto pick = PickOfBase(i)) (void)SelectRow(*pick);
  });
  connect(view_, &MapView::routePointClicked, this, [this](int r) {
    if (const auto pick = PickOfRoute(r)) (void)SelectRow(*pick);
  });
  connect(view_, &MapView::baseDoubleClicked, this, [this](int i) { Open(PickOfBase(i)); });
  connect(view_, &MapView::routePointDoubleClicked, this, [this](int r) { Open(PickOfRoute(r)); });
  connect(view_, &MapView::baseMoved, this, &MapSheet::BaseMoved);
  connect(view_, &MapView::routePointMoved, this, &MapSheet::RoutePointMoved);
}

// Qt marks a widget visible before it delivers the show event, so Refresh passes its own
// visibility check here.
void MapSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The file, the names and the settings may have changed while the sheet was away.
  Refresh();
}

void MapSheet::ShowStatus(const QString& text) { lblStatus_->setText(text); }

// ---- what the map is drawn from ----

// A file named in the settings is read once and again only when it changed
// on disk; why it could not be used goes into the legend.
template <class T, class Load>
const T* MapSheet::Cached(SourceCache<T>& cache, const std::string& utf8Path, Load load) {
  // An empty setting is not an error: the cache is emptied without a message, so the legend stays
  // silent, unlike for a missing file.
  if (utf8Path.empty()) {
    cache = SourceCache<T>{};
    return nullptr;
  }
  const std::filesystem::path path = PathFromUtf8(utf8Path);
  const std::optional<FileStamp> stamp = StampOfFile(path);
  if (!stamp) {
    cache = SourceCache<T>{};
    cache.path = path;
    cache.error = "文件不存在";
    return nullptr;
  }
  // A failed load is remembered too: the same path with the same size and time gives null again,
  // with the error kept, and the file is not read a second time.
  if (cache.path == path && cache.stamp.size == stamp->size && cache.stamp.modified == stamp->modified)
    return cache.value.get();
  // Everything of the former file goes before the load, so an exception cannot leave an old value
  // under the new path.
  cache = SourceCache<T>{};
  cache.path = path;
  cache.stamp = *stamp;
  try {
    // A null result means the file is of another kind and gets a fixed message; an exception
    // brings its own text.
    cache.value = load(path);
    if (!cache.value) cache.error = "文件种类不对";
  } catch (const std::exception& e) {
    cache.error = e.what();
  }
  // The cache owns the object and drops it at the next reload, so a MapInput holding this pointer
  // must not outlive the Refresh that built it.
  return cache.value.get();
}

// The open document fills one side of the input and a file from the settings the other. An open
// executable gives the routes and takes a data file as reference; an open scenario or save is
// itself the data file and takes its routes from an executable or, failing that, from the cities
// of a scenario. Files that cannot be used are reported in `notes`.
MapInput MapSheet::Input(std::vector<std::string>& notes) {
  MapInput in;
  in.layer = cbbLayer_->currentIndex() == 1 ? MapLayer::Selection : MapLayer::Bases;
  in.markerGroup = cbbGroup_->currentIndex();
  const TSecIni& ini = app_.loadInfo.ini;
  const auto note = [&notes](const char* what, const auto& cache) {
    if (!cache.error.empty())
      notes.push_back(std::string("（") + what + " " + PathText(cache.path) + " 无法使用：" + cache.error + "）");
  };
  if (doc_.mode() == kModeExecutable) {
    in.exe = &doc_.exe();
    in.exeIsOpen = true;
    in.exeName = FileName(doc_.path());
    // The scenario named for the rewards places the bases of an executable.
    in.file = Cached(reference_, ini.SecFile, [](const std::filesystem::path& p) {
      auto m = std::make_shared<DataModel>();
      const bool read = ReadLq7Data(*m, p) && DataMode(m->SecMode);
      return read ? std::shared_ptr<const DataModel>(std::move(m)) : nullptr;
    });
    in.fileName = FileName(reference_.path);
    note("剧本", reference_);
    return in;
  }
  in.file = &doc_.model();
  in.fileIsOpen = true;
  in.fileName = FileName(doc_.path());
  in.exe = Cached(routeExe_, ini.ExeFile, [](const std::filesystem::path& p) {
    std::optional<ExeData> exe = LoadExe(p);
    return exe ? std::make_shared<const ExeData>(std::move(*exe)) : nullptr;
  });
  in.exeName = FileName(routeExe_.path);
  note("游戏程序", routeExe_);
  // The cities are read only when no executable could be used, so a failed executable and a failed
  // scenario can each leave a note.
  if (!in.exe) {
    in.cities = Cached(cities_, ini.ScenarioFile, [](const std::filesystem::path& p) {
      auto cities = ReadCityMoveSource(p);
      return cities ? std::make_shared<const std::array<TLq7S_CityInfo, kExeCityCount>>(*cities) : nullptr;
    });
    in.citiesName = FileName(cities_.path);
    note("全局剧本", cities_);
  }
  return in;
}

// A hidden sheet draws nothing: it draws when it is shown.
void MapSheet::Refresh() {
  if (!isVisible()) return;
  if (!DataMode(doc_.mode()) && doc_.mode() != kModeExecutable) {
    // The empty map replaces that of the former file. The fit flag stays set, for the first real
    // map to use.
    view_->ShowMap(BaseMap{});
    return;
  }
  std::vector<std::string> notes;
  const MapInput in = Input(notes);
  BaseMap map = ComposeBaseMap(in, app_.names);
  // The notes follow the composed sources, so the legend names the failures below the sources it
  // did use.
  map.sources.insert(map.sources.end(), notes.begin(), notes.end());
  view_->ShowMap(std::move(map));
  // The exchange clears the flag, so one map is fitted after a file is opened or the layer
  // changes; a refresh after an edit does not fit again.
  if (std::exchange(fitNext_, false)) view_->FitToWindow();
  UpdateControls();
}

void MapSheet::UpdateControls() {
  const bool selection = view_->map().layer == MapLayer::Selection;
  // Input has just brought routeExe_ up to date when Refresh gets here. For a data file the group
  // box therefore follows the executable chosen for the routes, and stays hidden without one.
  const bool markers =
      doc_.mode() == kModeExecutable ? doc_.exe().large() : routeExe_.value && routeExe_.value->large();
  lblGroup_->setVisible(selection && markers);
  cbbGroup_->setVisible(selection && markers);
  btnRoutes_->setVisible(DataMode(doc_.mode()));
}

// A new index fires the combo box's signal, whose handler clears the choice and refreshes; setting
// the present layer again does nothing.
void MapSheet::SetLayer(MapLayer layer) { cbbLayer_->setCurrentIndex(layer == MapLayer::Selection ? 1 : 0); }

// ---- the lists ----

// The list whose row stands for a thing on the map: the buildings or the
// selection positions of a data file, the adjacency or the markers of an
// executable.
std::optional<MapSheet::ListPick> MapSheet::PickOfBase(int index) const {
  const BaseMap& map = view_->map();
  if (index < 0 || static_cast<std::size_t>(index) >= map.bases.size()) return std::nullopt;
  const MapBase& b = map.bases[static_cast<std::size_t>(index)];
  const bool exe = doc_.mode() == kModeExecutable;
  if (map.layer == MapLayer::Bases) return ListPick{exe ? ListId::lvCityNear : ListId::lvBuilding, b.id};
  // On the selection layer a marker has a row only while an executable is open, and a selection
  // position only while a data file is open; the other two pairings have no list.
  if (b.kind == BaseKind::Marker) return exe ? std::optional(ListPick{ListId::lvPowerUI, b.id}) : std::nullopt;
  return exe ? std::nullopt : std::optional(ListPick{ListId::lvSecSel, b.id});
}

std::optional<MapSheet::ListPick> MapSheet::PickOfRoute(int route) const {
  const BaseMap& map = view_->map();
  if (doc_.mode() != kModeExecutable || route < 0 || static_cast<std::size_t>(route) >= map.routes.size())
    return std::nullopt;
  // The row is that of the starting base, so several routes leaving one base lead to the same row.
  return ListPick{ListId::lvCityNear, map.routes[static_cast<std::size_t>(route)].from};
}

bool MapSheet::SelectRow(const ListPick& pick) {
  ListView* list = lists_.List(pick.list);
  // Rows are found by caption, not by position: record 12 is the row captioned "12", wherever it
  // stands. Without such a row the selection stays as it was.
  const std::string caption = std::to_string(pick.record);
  const std::vector<ListRow>& rows = list->table().rows;
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const ListRow& r) { return r.caption == caption; });
  if (it == rows.end()) return false;
  const int row = static_cast<int>(it - rows.begin());
  list->selectFoundRows(std::span<const int>(&row, 1));
  return true;
}

// The edit is requested only after the row was found and selected, so a handler can rely on the
// list's selection.
void MapSheet::Open(const std::optional<ListPick>& pick) {
  if (pick && SelectRow(*pick)) emit editRequested(lists_.List(pick->list));
}

// ---- edits ----

void MapSheet::BaseMoved(int index, int x, int y) {
  // A copy, because a dataChanged during the edit runs Refresh, which replaces the map a reference
  // would point into.
  const MapBase base = view_->map().bases[static_cast<std::size_t>(index)];
  // An exception leaves this false, so a failed move takes the same way back as a drop without
  // effect.
  bool changed = false;
  try {
    changed = doc_.Change(QStringLiteral("移动据点 ") + Q(base.name),
                          [&] { (void)MoveBaseBuilding(doc_.model(), base.id, x, y); });
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
  }
  // A drop that changed nothing puts the base back where its bytes place it.
  if (!changed) Refresh();
  view_->ChooseBase(index, false);
  if (const auto pick = PickOfBase(index)) (void)SelectRow(*pick);
}

void MapSheet::RoutePointMoved(int route, int x, int y) {
  const BaseMap& map = view_->map();
  const MapRoute r = map.routes[static_cast<std::size_t>(route)];
  // Built before the edit for the same reason: `map` refers to the view's map, which a refresh
  // replaces.
  const QString name = Q(map.bases[static_cast<std::size_t>(r.from)].name) + QStringLiteral("→") +
                       Q(map.bases[static_cast<std::size_t>(r.to)].name);
  bool changed = false;
  try {
    changed = doc_.Change(QStringLiteral("移动路线点 ") + name,
                          [&] { (void)MoveRoutePoint(doc_.exe(), r.from, r.entry, x, y); });
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
  }
  if (!changed) Refresh();
  if (const auto pick = PickOfRoute(route)) (void)SelectRow(*pick);
}

// ---- search ----

void MapSheet::StartFind() {
  edtFind_->setFocus(Qt::ShortcutFocusReason);
  edtFind_->selectAll();
}

void MapSheet::FindNext() {
  const QString text = edtFind_->text().trimmed();
  // With nothing to search for, the command leads to the input field instead.
  if (text.isEmpty()) return StartFind();
  const std::vector<int> found = FindBases(view_->map(), text.toStdString());
  if (found.empty()) {
    ShowStatus(QStringLiteral("未找到据点：") + text);
    QApplication::beep();
    return;
  }
  // The next one after the chosen base, round to the first.
  const int after = view_->chosenBase().value_or(-1);
  // upper_bound needs the found indices in ascending order. With 2, 5 and 9 found and 5 chosen,
  // the next is 9, the third of three; with 9 chosen it wraps to 2. No chosen base counts as -1
  // and gives the first.
  const auto next = std::upper_bound(found.begin(), found.end(), after);
  const int index = next == found.end() ? found.front() : *next;
  view_->ChooseBase(index, true);
  if (const auto pick = PickOfBase(index)) (void)SelectRow(*pick);
  const auto position = std::find(found.begin(), found.end(), index) - found.begin() + 1;
  ShowStatus(QStringLiteral("找到 %1 个据点，第 %2 个：").arg(found.size()).arg(position) +
             Q(view_->map().bases[static_cast<std::size_t>(index)].name));
}

// ---- commands ----

void MapSheet::ExportPicture() {
  const QString filter = Q(kPngFilter);
  std::filesystem::path start = doc_.path();
  // A document demo.exe suggests demo-地图.png in the same folder; without a path the suggestion
  // stays empty.
  if (!start.empty()) start.replace_filename(start.stem().u8string() + u8"-地图.png");
  const auto file = prompt_.SaveFile(QStringLiteral("导出图片"), filter, FromPath(start));
  if (!file) return;
  const std::filesystem::path target = WithFilterExtension(ToPath(*file), filter);
  try {
    (void)WriteFileSafely(target, mapscene::PngBytes(view_->Picture()));
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), QStringLiteral("导出图片失败：") + Q(std::string(e.what())),
                    Prompt::Icon::Error);
    return;
  }
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("图片已导出：\n") + NativePath(target),
                  Prompt::Icon::Information);
}

void MapSheet::ChooseRouteExe() {
  TSecIni& ini = app_.loadInfo.ini;
  const QString start = ini.ExeFile.empty() ? FromPath(doc_.path().parent_path()) : FromPath(PathFromUtf8(ini.ExeFile));
  const auto file = prompt_.OpenFile(QStringLiteral("选择tev07pk程序"), Q(kExeFilter), start);
  if (file) (void)UseRouteExe(ToPath(*file));
}

// The file is tried before the setting changes, so a refused one leaves the former choice in
// place. The data loaded for the trial is dropped; Refresh reads the file again through the cache.
bool MapSheet::UseRouteExe(const std::filesystem::path& path) {
  TSecIni& ini = app_.loadInfo.ini;
  try {
    if (!LoadExe(path)) {
      prompt_.Message(QStringLiteral("提示"), QStringLiteral("读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！"),
                      Prompt::Icon::Information);
      return false;
    }
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
    return false;
  }
  ini.ExeFile = PathText(path);
  try {
    WriteExeFileSetting(app_.settingsPath, ini);
  } catch (const std::exception& e) {
    // The choice holds for this run; the message says why it is not kept.
    prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
  }
  Refresh();
  // True also when the settings could not be written, since the new executable is in use either
  // way.
  return true;
}

void MapSheet::ClearRouteExe() {
  TSecIni& ini = app_.loadInfo.ini;
  // With an empty path Cached drops the loaded executable at the Refresh below, and Input then
  // turns to the cities of the scenario.
  ini.ExeFile.clear();
  try {
    WriteExeFileSetting(app_.settingsPath, ini);
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
  }
  Refresh();
}

}  // namespace corvane
