/*
 * Runs the main window around one DataDocument: menus, sheets of lists, status bar and a shared
 * popup menu. When the document reports a file as opened, DocumentOpened fills the lists with
 * GetLst, then SetMode picks the sheets and commands of that kind of file from constant tables.
 * Editors run inside document_->Change, and the document's dataChanged signal redraws the lists
 * through RefreshLists. Actions, sheets and lists are looked up by id, so they must be built and
 * registered before use. MayReplaceData stands before opening another file and before closing.
 */
#include "ui/TfrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QDir>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <span>
#include <unordered_map>

#include "core/DataFile.h"
#include "core/EntityLists.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/NameSources.h"
#include "core/Settings.h"
#include "exchange/forms/TfrmEditGenSet.h"
#include "exchange/forms/TfrmFacePic.h"
#include "exe/forms/ExeMode.h"
#include "exe/forms/MapSheet.h"
#include "ops/forms/GenRepPanel.h"
#include "exchange/forms/ExchangeCommands.h"
#include "ops/forms/OpsCommands.h"
#include "exchange/forms/SecImportCommands.h"
#include "ops/GeneralSwap.h"
#include "ops/forms/TfrmChkSec.h"
#include "ui/DataDocument.h"
#include "ui/ListTags.h"
#include "ui/ListView.h"
#include "ui/LongWork.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"
#include "ui/RecordEditors.h"
#include "exchange/forms/TfrmApplyPatch.h"
#include "exchange/forms/TfrmFileDiff.h"

namespace corvane {

namespace {

// Captions and patterns alternate, separated by bars, so an added file kind needs both parts.
constexpr char kOpenFilter[] =
    "岚川纪7文件|*.lq7|岚川纪7剧本文件（Scen*.lq7）|Scen*.lq7|岚川纪7存档（Save*.lq7）|Save*.lq7|"
    "岚川纪7新武将文件（MakeData*.lq7）|MakeData*.lq7|岚川纪7Scenario文件|Scenario*.lq7";
constexpr char kUnsavedQuestion[] = "当前数据已经变动，是否要先保存？";
constexpr char kReadOnlyMark[] = "只读（旧版格式）";

// Sheets, in tab order, with their list and its tag. The 据点相关 sheet holds a
// second page control with the five base-table sheets.
struct SheetDef {
  SheetId sheet;
  ListId list;  ///< ListId::kCount: a sheet without a list of its own
  int tag;
};
constexpr ListId kNoList = ListId::kCount;
// The two entries with kNoList get an empty page here: BuildSheets puts the nested tabs into one,
// BuildMapSheet the map into the other.
constexpr SheetDef kMainSheets[] = {
    {SheetId::rztbGen, ListId::lvGen, kTagGenerals},
    {SheetId::rztbItems, ListId::lvItems, kTagItems},
    {SheetId::rztbSecSel, ListId::lvSecSel, kTagSelection},
    {SheetId::rztbBuilding, ListId::lvBuilding, kTagBuildings},
    {SheetId::rztbScenario, ListId::lvScenario, kTagNone},
    {SheetId::rztbExeInfo, ListId::lvText, kTagExeTexts},
    {SheetId::rztbCityRelate, kNoList, kTagNone},
    {SheetId::rztbRep, ListId::lvRep, kTagNone},
    {SheetId::rztbStateInfo, ListId::lvStateInfo, kTagStates},
    {SheetId::rztbCityInfo, ListId::lvCityInfo, kTagCities},
    {SheetId::rztbPassInfo, ListId::lvPassInfo, kTagPasses},
    {SheetId::rztbPortInfo, ListId::lvPortInfo, kTagPorts},
    {SheetId::rztbItemGen, ListId::lvItemGen, kTagItemGen},
    {SheetId::rztbMenu, ListId::lvMenu, kTagMenu},
    {SheetId::rztbPowerUI, ListId::lvPowerUI, kTagPowerUI},
    {SheetId::rztbMap, kNoList, kTagNone},
};
constexpr SheetDef kCityRelateSheets[] = {
    {SheetId::rztbCityNear, ListId::lvCityNear, kTagCityNear},
    {SheetId::rztbCityDistanc, ListId::lvCityDistance, kTagCityDistance},
    {SheetId::rztbCityTechDistance, ListId::lvCityTechDistance, kTagCityTechDistance},
    {SheetId::rztbCityMove, ListId::lvCityMove, kTagCityMove},
    {SheetId::rztbCityAscription, ListId::lvCityAscription, kTagCityAscription},
};

// Which sheets each mode shows (S), hides (H) or leaves alone (-): modes 0, 1, 2, 3, 254.
enum Show : char { S = 'S', H = 'H', K = '-' };
struct SheetModes {
  SheetId sheet;
  std::array<Show, 5> modes;
};
// Each sheet of kMainSheets has a row. The five nested base-table sheets have none, as they appear
// and vanish with rztbCityRelate. Reading a row: rztbMap is S in columns 0, 1 and 4, so it shows
// for scenarios, saves and the executable.
constexpr SheetModes kSheetModes[] = {
    {SheetId::rztbGen, {S, S, H, S, H}},        {SheetId::rztbItems, {S, S, H, S, H}},     {SheetId::rztbSecSel, {S, S, H, H, H}},
    {SheetId::rztbRep, {S, S, H, H, H}},        {SheetId::rztbBuilding, {S, S, H, H, H}},  {SheetId::rztbScenario, {H, H, S, H, H}},
    {SheetId::rztbStateInfo, {H, H, S, H, H}},  {SheetId::rztbCityInfo, {H, H, S, H, H}},  {SheetId::rztbPassInfo, {H, H, S, H, H}},
    {SheetId::rztbPortInfo, {H, H, S, H, H}},   {SheetId::rztbExeInfo, {H, H, H, H, S}},   {SheetId::rztbCityRelate, {H, H, H, H, S}},
    {SheetId::rztbItemGen, {H, H, H, H, S}},    {SheetId::rztbMenu, {H, H, H, H, S}},      {SheetId::rztbPowerUI, {H, H, H, H, S}},
    {SheetId::rztbMap, {S, S, H, H, S}},
};

// Turns a mode into the column of the two mode tables, since the modes are not consecutive: 254
// becomes column 4. A result of -1 must not be used as an index.
int ModeColumn(int mode) {
  switch (mode) {
    case kModeScenario: return 0;
    case kModeSave: return 1;
    case kModeGlobalScenario: return 2;
    case kModeNewGeneral: return 3;
    case kModeExecutable: return 4;
    default: return -1;
  }
}

// Commands enabled per mode, in the order 0, 1, 2, 3, 254.
struct CommandModes {
  ActionId item;
  std::array<bool, 5> modes;
};
// Commands missing here are governed elsewhere: save by the document's modified signal, save-as by
// SetMode, undo and redo by the undo stack.
constexpr CommandModes kCommandModes[] = {
    {ActionId::mniSecImport, {true, true, true, false, false}},  {ActionId::mniSaveToSec, {false, true, false, false, false}},   {ActionId::mniShowGenRep, {true, true, false, false, false}},
    {ActionId::mniShowGen, {true, true, false, false, false}},    {ActionId::mniItem, {true, true, false, false, false}},        {ActionId::mniChk, {true, true, false, false, false}},
    {ActionId::mniExcelImp, {true, true, false, true, false}},   {ActionId::mniExc, {true, true, false, true, false}},         {ActionId::mniGameTitle, {false, false, false, false, true}},
    {ActionId::mniSavePath, {false, false, false, false, true}},   {ActionId::mniExePath, {false, false, false, false, true}},     {ActionId::mniExeImp, {false, false, false, false, true}},
    {ActionId::mniCustonCode, {false, false, false, false, true}}, {ActionId::mniBackCode, {false, false, false, false, true}},
    {ActionId::mniFileDiff, {true, true, true, true, true}},   {ActionId::mniApplyPatch, {true, true, true, true, true}},   {ActionId::mniSecYear, {true, true, false, false, false}},
    {ActionId::mniPowerMerge, {true, true, false, false, false}},
};

// Commands of every mode that still need an open file: disabled until one is open.
constexpr ActionId kNeedAnOpenFile[] = {ActionId::mniReLoad, ActionId::mniFind, ActionId::mniFindNext};

const char* ModeName(int mode) {
  switch (mode) {
    case kModeScenario: return "剧本文件";
    case kModeSave: return "存档文件";
    case kModeGlobalScenario: return "全局文件";
    case kModeNewGeneral: return "新武将文件";
    case kModeExecutable: return "EXE程序";
    default: return "";
  }
}

// Both ends of a range belong to it. Callers name a range by its first and last tag, so the
// numeric order of the tag constants matters.
bool InTags(int tag, std::initializer_list<std::pair<int, int>> ranges) {
  for (auto [lo, hi] : ranges)
    if (tag >= lo && tag <= hi) return true;
  return false;
}

}  // namespace

// exeMode_ takes a reference to *document_, so document_ has to be declared before it in the
// class: members are initialised in declaration order, not in the order written here.
TfrmMain::TfrmMain(AppContext& app, Prompt& prompt, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      prompt_(prompt),
      document_(new DataDocument(app, this)),
      exeMode_(std::make_unique<ExeMode>(*document_, app, prompt, *this, this)) {
  setObjectName(QStringLiteral("frmMain"));
  setAcceptDrops(true);
  // Lets the document run long work behind the window's progress display without knowing the
  // window. RunLongWork wants a bool, which the document's work does not give, so the wrapper
  // returns true once the work is done.
  document_->SetWorkRunner([this](const QString& label, const std::function<void(WorkProgress&)>& work) {
    RunLongWork(this, label, [&](WorkProgress& progress) {
      work(progress);
      return true;
    });
  });
  // The save action is looked up when the signal arrives, not now; BuildMenus registers it further
  // down.
  connect(document_, &DataDocument::modifiedChanged, this, [this](bool modified) {
    actions_[ActionId::mniSave]->setEnabled(modified);
    setWindowModified(modified);
  });
  connect(document_, &DataDocument::dataChanged, this, &TfrmMain::RefreshLists);
  connect(document_, &DataDocument::opened, this, &TfrmMain::DocumentOpened);
  // A new path changes more than the title: the recent list, the path panel and, through canSave,
  // the save-as command all depend on it, so SetMode runs again.
  connect(document_, &DataDocument::pathChanged, this, [this] {
    RememberRecent(document_->path());
    SetMode(document_->mode());
    UpdateCaption();
  });
  connect(document_, &DataDocument::changedUnsavableFile, this, [this] {
    prompt_.Message(QStringLiteral("提示"),
                    QStringLiteral("此剧本是旧版格式（类型2），只能读取，不能保存！所做的修改无法写回文件。"),
                    Prompt::Icon::Warning);
  });
  // The order matters. The popup needs the lists from BuildSheets, the map sheet connects to find
  // actions made by BuildMenus, and FormShow sets the state of all of them.
  BuildMenus();
  BuildSheets();
  BuildStatusBar();
  BuildPopup();
  BuildMapSheet();
  // Created once and hidden until mniChkClick shows it. As a child of the window it is deleted by
  // Qt, and it works on the document's model itself, not on a copy.
  auto* check = new TfrmChkSec(document_->model(), app_, prompt_, this);
  connect(check, &TfrmChkSec::generalChosen, this, &TfrmMain::ShowGeneral);
  frmChkSec_ = check;
  frmEditGenSet_ = new TfrmEditGenSet(app_, prompt_, this);
  FormShow();
}

// The document outlives the window's own members while Qt destroys the
// children: what it says on the way out must not reach a half-gone window.
TfrmMain::~TfrmMain() { disconnect(document_, nullptr, this, nullptr); }

QString TfrmMain::TitleText() { return QStringLiteral("岚川纪7剧本辅助工具 V0.1"); }

// Creates a menu entry, names it and registers it under its id, so that the mode tables can enable
// it later. The action is returned for the caller to connect.
QAction* TfrmMain::Item(QMenu* menu, ActionId id) {
  QAction* a = menu->addAction(Q(CaptionOf(id)));
  a->setObjectName(Q(NameOf(id)));
  actions_.Register(id, a);
  return a;
}

// Commands implemented outside this class are connected through small lambdas that pass the
// document, the application data and the prompt along; the others go to member functions.
void TfrmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("mmMain"));

  QMenu* file = bar->addMenu(QStringLiteral("文件"));
  file->setObjectName(QStringLiteral("mniFile"));
  connect(Item(file, ActionId::mniOpen), &QAction::triggered, this, &TfrmMain::mniOpenClick);
  connect(Item(file, ActionId::mniOpenExe), &QAction::triggered, this, &TfrmMain::mniOpenExeClick);
  // A submenu is represented by its menuAction, so that action gets the name and the registration.
  // The entries are made each time the submenu is about to open, as the stored list may have
  // changed since.
  recentMenu_ = file->addMenu(Q(CaptionOf(ActionId::mniRecent)));
  recentMenu_->setObjectName(QStringLiteral("pmRecent"));
  recentMenu_->menuAction()->setObjectName(Q(NameOf(ActionId::mniRecent)));
  actions_.Register(ActionId::mniRecent, recentMenu_->menuAction());
  connect(recentMenu_, &QMenu::aboutToShow, this, &TfrmMain::FillRecentMenu);
  file->addSeparator();
  connect(Item(file, ActionId::mniSecImport), &QAction::triggered, this,
          [this] { mniSecImportClick(*document_, app_, prompt_, this); });
  connect(Item(file, ActionId::mniSaveToSec), &QAction::triggered, this,
          [this] { mniSaveToSecClick(*document_, app_, prompt_, this); });
  file->addSeparator();
  connect(Item(file, ActionId::mniExcelImp), &QAction::triggered, this,
          [this] { mniExcelImpClick(*document_, app_, prompt_, this); });
  connect(Item(file, ActionId::mniExc), &QAction::triggered, this,
          [this] { mniExcClick(*document_, app_, prompt_, this); });
  file->addSeparator();
  connect(Item(file, ActionId::mniItem), &QAction::triggered, this, [this] { mniItemClick(*document_, prompt_, this); });
  connect(Item(file, ActionId::mniChk), &QAction::triggered, this, &TfrmMain::mniChkClick);
  connect(Item(file, ActionId::mniFileDiff), &QAction::triggered, this, [this] { mniFileDiffClick(*this, *document_, app_, prompt_); });
  connect(Item(file, ActionId::mniApplyPatch), &QAction::triggered, this,
          [this] { mniApplyPatchClick(*document_, app_, prompt_, this); });
  file->addSeparator();
  QAction* save = Item(file, ActionId::mniSave);
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(save, &QAction::triggered, this, &TfrmMain::mniSaveClick);
  QAction* saveAs = Item(file, ActionId::mniSaveAs);
  saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  saveAs->setEnabled(false);
  connect(saveAs, &QAction::triggered, this, &TfrmMain::mniSaveAsClick);
  file->addSeparator();
  connect(Item(file, ActionId::mniGenSet), &QAction::triggered, this, &TfrmMain::mniGenSetClick);
  file->addSeparator();
  // Goes through close(), so closeEvent asks about unsaved changes here as it does for the
  // window's own button.
  connect(Item(file, ActionId::mniExit), &QAction::triggered, this, &QWidget::close);

  QMenu* edit = bar->addMenu(QStringLiteral("编辑"));
  edit->setObjectName(QStringLiteral("mniEdit"));
  // Qt's undo stack enables this action and adds the name of the current step to its text, which
  // is why no mode table lists it. The same holds for redo below.
  QAction* undo = document_->undoStack().createUndoAction(this, QStringLiteral("撤销"));
  undo->setObjectName(QStringLiteral("mniUndo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  actions_.Register(ActionId::mniUndo, undo);
  edit->addAction(undo);
  QAction* redo = document_->undoStack().createRedoAction(this, QStringLiteral("重做"));
  redo->setObjectName(QStringLiteral("mniRedo"));
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  actions_.Register(ActionId::mniRedo, redo);
  edit->addAction(redo);
  edit->addSeparator();
  QAction* find = Item(edit, ActionId::mniFind);
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  // Acts on the list in front and does nothing without one. BuildMapSheet connects a second
  // handler to this action for the map.
  connect(find, &QAction::triggered, this, [this] {
    if (ListView* list = CurrentList()) list->search(false);
  });
  QAction* findNext = Item(edit, ActionId::mniFindNext);
  findNext->setShortcut(QKeySequence(Qt::Key_F3));
  connect(findNext, &QAction::triggered, this, [this] {
    if (ListView* list = CurrentList()) list->search(true);
  });
  edit->addSeparator();
  connect(Item(edit, ActionId::mniReLoad), &QAction::triggered, this, &TfrmMain::mniReLoadClick);
  edit->addSeparator();
  connect(Item(edit, ActionId::mniSecYear), &QAction::triggered, this, &TfrmMain::mniSecYearClick);
  edit->addSeparator();
  connect(Item(edit, ActionId::mniPowerMerge), &QAction::triggered, this,
          [this] { mniPowerMergeClick(*document_, app_, prompt_, this); });

  QMenu* options = bar->addMenu(QStringLiteral("选项"));
  options->setObjectName(QStringLiteral("mniOptions"));
  QAction* showRep = Item(options, ActionId::mniShowGenRep);
  showRep->setCheckable(true);
  connect(showRep, &QAction::triggered, this, &TfrmMain::mniShowGenRepClick);
  connect(Item(options, ActionId::mniN16), &QAction::triggered, this, &TfrmMain::mniN16Click);
  connect(Item(options, ActionId::mniMORV), &QAction::triggered, this, &TfrmMain::mniMORVClick);
  connect(Item(options, ActionId::mniScenario), &QAction::triggered, this, &TfrmMain::mniScenarioClick);
  connect(Item(options, ActionId::mniSetItemGen), &QAction::triggered, this,
          &TfrmMain::mniSetItemGenClick);

  QMenu* other = bar->addMenu(QStringLiteral("其他"));
  other->setObjectName(QStringLiteral("mniOther"));
  connect(Item(other, ActionId::mniFace), &QAction::triggered, this, [this] { mniFaceClick(this, *document_, app_, prompt_); });

  QMenu* exe = bar->addMenu(QStringLiteral("Exe相关"));
  exe->setObjectName(QStringLiteral("mniExe"));
  // The lambdas below capture the ExeMode object behind this reference, not the local name, so
  // they stay valid after this function returns.
  ExeMode& em = *exeMode_;
  connect(Item(exe, ActionId::mniGameTitle), &QAction::triggered, this, [&em] { em.mniGameTitleClick(); });
  connect(Item(exe, ActionId::mniSavePath), &QAction::triggered, this, [&em] { em.mniSavePathClick(); });
  connect(Item(exe, ActionId::mniExePath), &QAction::triggered, this, [&em] { em.mniExePathClick(); });
  connect(Item(exe, ActionId::mniExeImp), &QAction::triggered, this, [&em] { em.mniExeImpClick(); });
  exe->addSeparator();
  connect(Item(exe, ActionId::mniCustonCode), &QAction::triggered, this, [&em] { em.mniCustonCodeClick(); });
  connect(Item(exe, ActionId::mniBackCode), &QAction::triggered, this, [&em] { em.mniBackCodeClick(); });

  QMenu* help = bar->addMenu(QStringLiteral("帮助"));
  help->setObjectName(QStringLiteral("mniHelp"));
  connect(Item(help, ActionId::mniN8), &QAction::triggered, this, &TfrmMain::mniAboutClick);
}

// Adds one tab page and, unless listId is kNoList, a list on it. Without a list the page still
// gets its layout, which the caller fills.
QWidget* TfrmMain::AddSheet(QTabWidget* owner, SheetId id, ListId listId, int tag) {
  auto* page = new QWidget(owner);
  page->setObjectName(Q(NameOf(id)));
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  if (listId != kNoList) {
    auto* list = new ListView(prompt_, app_.searchRule, page);
    list->setObjectName(Q(NameOf(listId)));
    list->setTag(tag);
    // The stretch gives the list all free width; on the general sheet a box of fixed width is
    // added beside it later.
    layout->addWidget(list, 1);
    lists_.Register(listId, list);
    // The status panels do not exist yet at this point. The index is used when a list reports its
    // selection, by which time BuildStatusBar has made them.
    connect(list, &ListView::selectionStatus, this, [this](const QString& text) { panels_[0]->setText(text); });
    connect(list, &QAbstractItemView::doubleClicked, this, [this, list] { EditListRecords(*list); });
  }
  owner->addTab(page, Q(CaptionOf(id)));
  sheets_.Register(id, page);
  return page;
}

void TfrmMain::BuildSheets() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Sits above the tabs and is visible until a file is open; ApplyModeCommands hides it.
  lblEmptyHint_ = new QLabel(QStringLiteral("打开岚川纪7文件，或把文件拖到这里"), central);
  lblEmptyHint_->setObjectName(QStringLiteral("lblEmptyHint"));
  lblEmptyHint_->setAlignment(Qt::AlignCenter);
  lblEmptyHint_->setMargin(16);
  QFont hintFont = lblEmptyHint_->font();
  hintFont.setPointSizeF(hintFont.pointSizeF() * 1.4);
  lblEmptyHint_->setFont(hintFont);
  column->addWidget(lblEmptyHint_);
  rzpgcMain_ = new QTabWidget(central);
  rzpgcMain_->setObjectName(QStringLiteral("rzpgcMain"));
  column->addWidget(rzpgcMain_, 1);
  setCentralWidget(central);
  for (const SheetDef& s : kMainSheets) {
    QWidget* page = AddSheet(rzpgcMain_, s.sheet, s.list, s.tag);
    // The nested tab widget goes into the layout AddSheet has just made, and its pages are
    // registered by id like the main ones. Which of the two tab widgets owns a page is found out
    // later, by SetSheetVisible.
    if (s.sheet == SheetId::rztbCityRelate) {
      rzpgcCityRelate_ = new QTabWidget(page);
      rzpgcCityRelate_->setObjectName(QStringLiteral("rzpgcCityRelate"));
      page->layout()->addWidget(rzpgcCityRelate_);
      for (const SheetDef& c : kCityRelateSheets) AddSheet(rzpgcCityRelate_, c.sheet, c.list, c.tag);
    }
  }
  lists_[ListId::lvGen]->setKeepSelectionVisible(true);
  // 编号 and 姓名 stay in view across the general list's hundred columns.
  lists_[ListId::lvGen]->setFrozenColumns(2);
  lists_[ListId::lvText]->setKeepSelectionVisible(true);

  // The batch-swap group box on the right edge of 武将信息.
  grpGenRep_ = new QGroupBox(QStringLiteral("武将对换"), sheets_[SheetId::rztbGen]);
  grpGenRep_->setObjectName(QStringLiteral("grpGenRep"));
  grpGenRep_->setFixedWidth(219);
  // The page's layout is horizontal and already holds the list, so the box lands to the right of
  // it.
  sheets_[SheetId::rztbGen]->layout()->addWidget(grpGenRep_);
  // Built after the loop because it writes to lvRep, a list on another sheet that has to be
  // registered first.
  genRepPanel_ = new GenRepPanel(*grpGenRep_, *document_, app_, *lists_[ListId::lvRep], prompt_);
}

// 地图: the map of the bases; a double click on it opens the editor of the
// row it selected, and 查找… / 查找下一个 search it while it is in front.
void TfrmMain::BuildMapSheet() {
  QWidget* page = sheets_[SheetId::rztbMap];
  mapSheet_ = new MapSheet(*document_, app_, prompt_, *this, page);
  page->layout()->addWidget(mapSheet_);
  connect(mapSheet_, &MapSheet::editRequested, this, [this](ListView* list) { EditListRecords(*list); });
  // A trigger of find or find-next runs this handler as well as the one from BuildMenus. The test
  // keeps the map from searching while another sheet is in front.
  const auto mapInFront = [this] { return rzpgcMain_->currentWidget() == sheets_[SheetId::rztbMap]; };
  connect(actions_[ActionId::mniFind], &QAction::triggered, this, [this, mapInFront] {
    if (mapInFront()) mapSheet_->StartFind();
  });
  connect(actions_[ActionId::mniFindNext], &QAction::triggered, this, [this, mapInFront] {
    if (mapInFront()) mapSheet_->FindNext();
  });
}

void TfrmMain::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statMain"));
  // The panels are used by index: 0 the selection, 1 the row count, 2 the kind of file, 3 the
  // path. Names are numbered by the panels made so far, from statMainPanel0 on.
  for (int width : {120, 100, 80, 500}) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("statMainPanel%1").arg(panels_.size()));
    label->setMinimumWidth(width);
    // The path panel alone stretches, so it takes the room left when the window grows.
    bar->addWidget(label, width == 500 ? 1 : 0);
    panels_.push_back(label);
  }
}

// Builds the single context menu that all lists share. pmMainPopup adapts it to the list it opens
// on, so an entry added here may need a rule there.
void TfrmMain::BuildPopup() {
  pmMain_ = new QMenu(this);
  pmMain_->setObjectName(QStringLiteral("pmMain"));
  popupActions_ = new ListPopupActions(this);
  const auto add = [this](ActionId id) {
    QAction* a = pmMain_->addAction(Q(CaptionOf(id)));
    a->setObjectName(Q(NameOf(id)));
    actions_.Register(id, a);
    return a;
  };
  connect(add(ActionId::mniUpdate), &QAction::triggered, this, &TfrmMain::mniUpdateClick);
  pmMain_->addSeparator()->setObjectName(QStringLiteral("pmMainSep1"));
  QMenu* calc = pmMain_->addMenu(Q(CaptionOf(ActionId::mniCityCalc)));
  calc->menuAction()->setObjectName(QStringLiteral("mniCityCalc"));
  actions_.Register(ActionId::mniCityCalc, calc->menuAction());
  // ListId-style loops use kCount as an end mark; here ActionId::kCount stands for a separator,
  // giving one entry, a line, then two more.
  for (ActionId id : {ActionId::mniN21, ActionId::kCount, ActionId::mniN19, ActionId::mniN20}) {
    if (id == ActionId::kCount) {
      calc->addSeparator();
      continue;
    }
    QAction* a = calc->addAction(Q(CaptionOf(id)));
    a->setObjectName(Q(NameOf(id)));
    actions_.Register(id, a);
  }
  // The arguments do not follow the menu order: mniN21 stands first in the submenu and passes 2.
  connect(actions_[ActionId::mniN19], &QAction::triggered, this, [this] { exeMode_->CalcDistance(0); });
  connect(actions_[ActionId::mniN20], &QAction::triggered, this, [this] { exeMode_->CalcDistance(1); });
  connect(actions_[ActionId::mniN21], &QAction::triggered, this, [this] { exeMode_->CalcDistance(2); });
  connect(add(ActionId::mniCalcCityMove), &QAction::triggered, this,
          [this] { exeMode_->mniCalcCityMoveClick(); });
  // Triggers the menu bar's action instead of calling the handler, so both entries run the same
  // code.
  connect(add(ActionId::mniCode), &QAction::triggered, this,
          [this] { actions_[ActionId::mniCustonCode]->trigger(); });
  connect(add(ActionId::mniTextExport), &QAction::triggered, this, [this] { exeMode_->mniTextExportClick(); });
  connect(add(ActionId::mniTextImport), &QAction::triggered, this, [this] { exeMode_->mniTextImportClick(); });
  pmMain_->addSeparator();
  pmMain_->addAction(popupActions_->selectAllAction());
  actions_.Register(ActionId::mniSelAll, popupActions_->selectAllAction());
  pmMain_->addAction(popupActions_->invertAction());
  actions_.Register(ActionId::mniReSelAll, popupActions_->invertAction());
  pmMain_->addSeparator();
  pmMain_->addAction(popupActions_->copyAction());
  actions_.Register(ActionId::mniCopyC, popupActions_->copyAction());
  pmMain_->addSeparator();
  pmMain_->addAction(popupActions_->findAction());
  actions_.Register(ActionId::mniPopFind, popupActions_->findAction());
  pmMain_->addAction(popupActions_->findNextAction());
  actions_.Register(ActionId::mniPopFindNext, popupActions_->findNextAction());
  // A twin of mniShowGenRep in the options menu. They are separate actions, and ToggleSwapPanel
  // keeps their marks equal.
  QAction* showGen = add(ActionId::mniShowGen);
  showGen->setCheckable(true);
  connect(showGen, &QAction::triggered, this, &TfrmMain::mniShowGenClick);
  connect(pmMain_, &QMenu::aboutToShow, this, &TfrmMain::pmMainPopup);
  // Walks every list id, so BuildSheets must have registered a list for each one.
  for (std::size_t i = 0; i < static_cast<std::size_t>(ListId::kCount); ++i)
    lists_[static_cast<ListId>(i)]->setPopupMenu(pmMain_, popupActions_);
}

// Start-up, once the settings and name sources are loaded.
void TfrmMain::FormShow() {
  rzpgcMain_->setCurrentWidget(sheets_[SheetId::rztbGen]);
  setWindowTitle(TitleText());
  app_.searchRule = TSearchRule{};
  app_.searchRule.bVague = true;
  const TSecIni& ini = app_.loadInfo.ini;
  // Both marks start from the same setting. setChecked does not emit triggered, so the toggle
  // handlers do not run here.
  actions_[ActionId::mniShowGenRep]->setChecked(ini.bShowRepGen);
  actions_[ActionId::mniShowGen]->setChecked(ini.bShowRepGen);
  // The sizes from the settings, or 820 by 700 where they are zero or less, are the fallback.
  // RestoreWindowState comes after so that a geometry stored at the last close wins.
  resize(ini.Width > 0 ? ini.Width : 820, ini.Height > 0 ? ini.Height : 700);
  RestoreWindowState();
  for (const SheetDef& s : kMainSheets)
    SetSheetVisible(s.sheet, s.sheet == SheetId::rztbGen || s.sheet == SheetId::rztbItems || s.sheet == SheetId::rztbRep);
  // Stays hidden even if the option is ticked, since there is nothing to swap yet; SetMode shows
  // it for a scenario or a save.
  grpGenRep_->setVisible(false);
  actions_[ActionId::mniSave]->setEnabled(false);
  actions_[ActionId::mniSaveAs]->setEnabled(false);
  // Nothing is open yet: every command that works on an open file waits for one.
  for (const CommandModes& c : kCommandModes) actions_[c.item]->setEnabled(false);
  for (ActionId id : kNeedAnOpenFile) actions_[id]->setEnabled(false);
  lblEmptyHint_->setVisible(true);
}

// A page belongs to one of the two tab widgets, and indexOf gives -1 in the other. Hiding the tab
// keeps the page and its list alive, so the registries stay valid.
void TfrmMain::SetSheetVisible(SheetId id, bool visible) {
  QWidget* page = sheets_[id];
  for (QTabWidget* owner : {rzpgcMain_, rzpgcCityRelate_}) {
    const int index = owner->indexOf(page);
    if (index >= 0) owner->setTabVisible(index, visible);
  }
}

// Tells whether the sheet's own tab is shown. For a nested sheet that says nothing about the tab
// of rztbCityRelate around it.
bool TfrmMain::SheetVisible(SheetId id) const {
  QWidget* page = sheets_[id];
  for (QTabWidget* owner : {rzpgcMain_, rzpgcCityRelate_}) {
    const int index = owner->indexOf(page);
    if (index >= 0) return owner->isTabVisible(index);
  }
  return false;
}

ListView* TfrmMain::List(ListId id) const { return lists_[id]; }

// A general chosen elsewhere (a finding of the error check): its row of the
// general list selected and in view, and with `edit` its editor opened.
void TfrmMain::ShowGeneral(int generalId, bool edit) {
  ListView* gens = lists_[ListId::lvGen];
  // In modes without generals the sheet is hidden and the request is dropped, before the window is
  // raised or any selection changes.
  if (!SheetVisible(SheetId::rztbGen)) return;
  // Rows are matched by the text of their first caption and not by position, so the search also
  // works after the list was sorted. An id that is not listed ends the call without effect.
  const std::string caption = std::to_string(generalId);
  const std::vector<ListRow>& rows = gens->table().rows;
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const ListRow& r) { return r.caption == caption; });
  if (it == rows.end()) return;
  rzpgcMain_->setCurrentWidget(sheets_[SheetId::rztbGen]);
  const int row = static_cast<int>(it - rows.begin());
  gens->selectFoundRows(std::span<const int>(&row, 1));
  raise();
  activateWindow();
  gens->setFocus();
  // A window of the program that covers the row steps aside, so the user
  // sees what was chosen (the check window stays above the main window).
  QApplication::processEvents();
  // Column 1 supplies the row's height and vertical place. The rectangle below widens it to the
  // whole viewport in screen coordinates, as the other windows are measured on the screen too.
  const QRect cell = gens->visualRect(gens->model()->index(row, 1));
  const QRect rowRect(gens->viewport()->mapToGlobal(QPoint(0, cell.top())), QSize(gens->viewport()->width(), cell.height()));
  for (QWidget* other : {frmChkSec_.data(), frmEditGenSet_.data()})
    if (other && other->isVisible()) MoveAside(*other, rowRect);
  if (edit) EditListRecords(*gens);
}

// Moves `w` below `keepVisible` or, when the screen has no room there, above it.
void TfrmMain::MoveAside(QWidget& w, const QRect& keepVisible) {
  // The frame geometry includes the title bar, so a window covering the row with its title bar
  // alone is moved as well.
  const QRect frame = w.frameGeometry();
  if (!frame.intersects(keepVisible)) return;
  const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  // Without a screen to ask, a square of 32768 pixels stands in for the available room.
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
  const int margin = 8;
  // With the row from 580 to 600, a window 300 high and room down to 800, 608 + 300 passes the
  // edge, so the top becomes 580 - 8 - 300 = 272.
  int top = keepVisible.bottom() + margin;
  if (top + frame.height() > room.bottom()) top = keepVisible.top() - margin - frame.height();
  // The horizontal place stays the same. The difference between pos and frame is added back, so
  // that the frame's top edge is what lands on the computed line.
  w.move(frame.left() + (w.pos().x() - frame.left()), top + (w.pos().y() - frame.top()));
}

// The list on the sheet in front (on 据点关系, the one of its sheet in front).
ListView* TfrmMain::CurrentList() const {
  QWidget* page = rzpgcMain_->currentWidget();
  if (page == sheets_[SheetId::rztbCityRelate]) page = rzpgcCityRelate_->currentWidget();
  if (!page) return nullptr;
  // Finds the list by asking which one lies inside the page, so no table from sheets to lists is
  // needed. A page without a registered list gives null, which callers test.
  for (std::size_t i = 0; i < static_cast<std::size_t>(ListId::kCount); ++i) {
    ListView* list = lists_[static_cast<ListId>(i)];
    if (page->isAncestorOf(list)) return list;
  }
  return nullptr;
}

QAction* TfrmMain::Action(ActionId id) const { return actions_[id]; }

bool TfrmMain::HasUnsavedChanges() const { return document_->modified(); }

// Brings the window into line with a kind of file: sheets, front tab, swap panel, commands and
// status panels. It reads row counts from the lists, so they should be filled first. An unknown
// mode changes nothing.
void TfrmMain::SetMode(int mode) {
  const int column = ModeColumn(mode);
  if (column < 0) return;
  for (const SheetModes& s : kSheetModes) {
    const Show state = s.modes[column];
    if (state != K) SetSheetVisible(s.sheet, state == S);
  }
  // Comes after the loop above, because the sheet to bring forward may have been hidden until
  // then.
  if (mode == kModeGlobalScenario) {
    rzpgcMain_->setCurrentWidget(sheets_[SheetId::rztbScenario]);
  } else if (mode == kModeExecutable) {
    rzpgcMain_->setCurrentWidget(sheets_[SheetId::rztbExeInfo]);
    rzpgcCityRelate_->setCurrentWidget(sheets_[SheetId::rztbCityNear]);
  } else {
    rzpgcMain_->setCurrentWidget(sheets_[SheetId::rztbGen]);
  }
  const bool swapModes = mode == kModeScenario || mode == kModeSave;
  // The option's mark survives in modes that cannot swap, so the panel returns with the next
  // scenario or save.
  grpGenRep_->setVisible(swapModes && actions_[ActionId::mniShowGenRep]->isChecked());
  ApplyModeCommands(mode);
  // The range test works because the four data-file modes run from 0 to 3; the executable's 254
  // falls outside. A file in the old read-only format is excluded by canSave.
  actions_[ActionId::mniSaveAs]->setEnabled(mode >= kModeScenario && mode <= kModeNewGeneral && document_->canSave());

  panels_[0]->clear();  // the selection it counted belonged to the file before
  // The row count in the status bar follows the main list of the mode: scenarios, texts or
  // generals.
  ListView* main = mode == kModeGlobalScenario ? lists_[ListId::lvScenario]
                   : mode == kModeExecutable   ? lists_[ListId::lvText]
                                               : lists_[ListId::lvGen];
  panels_[1]->setText(mode == kModeGlobalScenario || mode == kModeExecutable
                          ? QStringLiteral("共%1行").arg(main->rowCount())
                          : QStringLiteral("武将共%1行").arg(main->rowCount()));
  panels_[2]->setText(document_->canSave() ? Q(ModeName(mode))
                                          : Q(ModeName(mode)) + QStringLiteral(" ") + Q(kReadOnlyMark));
  // Shown as the system writes paths (backslashes on Windows).
  panels_[3]->setText(
      QDir::toNativeSeparators(FromPath(document_->path())));
}

// Uses the column without testing it, so it relies on SetMode having turned unknown modes away.
void TfrmMain::ApplyModeCommands(int mode) {
  const int column = ModeColumn(mode);
  for (const CommandModes& c : kCommandModes) actions_[c.item]->setEnabled(c.modes[column]);
  for (ActionId id : kNeedAnOpenFile) actions_[id]->setEnabled(true);
  lblEmptyHint_->setVisible(false);
}

// Rebuilds the tables of the current mode from the model in memory. Lists of other modes keep
// their old rows, which stay out of sight because SetMode hides their sheets.
void TfrmMain::GetLst() {
  DataModel& m = document_->model();
  NameSources& names = app_.names;
  switch (m.SecMode) {
    case kModeScenario:
      ShowTable(ListId::lvGen, GenToLst(m, names));
      ShowTable(ListId::lvItems, ItemsToLst(m, names));
      ShowTable(ListId::lvBuilding, BuildingToLst(m.Lq7Building, names));
      ShowTable(ListId::lvSecSel, SecSelToLst(m.Lq7SecSel, names));
      ShowTable(ListId::lvRep, GetRepMsgToLst(document_->swapLog()));
      break;
    case kModeSave:
      ShowTable(ListId::lvGen, GenSaveToLst(m, names));
      ShowTable(ListId::lvItems, ItemsSaveToLst(m, names));
      ShowTable(ListId::lvBuilding, BuildingToLst(m.Lq7BuildingSave, names));
      ShowTable(ListId::lvSecSel, SecSelToLst(m.Lq7SecSel, names));
      ShowTable(ListId::lvRep, GetRepMsgToLst(document_->swapLog()));
      break;
    case kModeGlobalScenario:
      ShowTable(ListId::lvScenario, ScenarioToLst(m.Lq7_ScenarioInfo, names.cp));
      ShowTable(ListId::lvStateInfo, StateInfoToLst(m.Lq7_ScenarioInfo, names.cp));
      ShowTable(ListId::lvCityInfo, CityInfoToLst(m.Lq7_ScenarioInfo, names.cp));
      ShowTable(ListId::lvPassInfo, PassInfoToLst(m.Lq7_ScenarioInfo, names.cp));
      ShowTable(ListId::lvPortInfo, PortInfoToLst(m.Lq7_ScenarioInfo, names.cp));
      break;
    case kModeNewGeneral:
      ShowTable(ListId::lvGen, GenEditToLst(m, names));
      ShowTable(ListId::lvItems, ItemsEditToLst(m, names));
      break;
    case kModeExecutable: exeMode_->FillLists(); break;
    default: break;
  }
}

// After a change, an undo or a redo: every list of the mode shows the data
// again, each keeping its order, selection and scroll position.
void TfrmMain::RefreshLists() {
  // GetLst has no parameter for this; ShowTable reads the flag and updates the lists in place
  // instead of setting them anew.
  refreshing_ = true;
  GetLst();
  refreshing_ = false;
}

void TfrmMain::ShowTable(ListId id, ListTable table) {
  // A refresh keeps the user's order, selection and scrolling, which makes sense for the same
  // data. For a newly opened file the table is set from scratch.
  if (refreshing_) {
    lists_[id]->refreshTable(std::move(table));
  } else {
    lists_[id]->setTable(std::move(table));
  }
}

// Renames columns from index 2 on; the first two keep their captions. With five columns and two
// names, columns 2 and 3 change and column 4 stays. A null list or no names changes nothing.
void TfrmMain::GetLstName(ListView* list, const std::vector<std::string>& names) {
  if (!list || names.empty()) return;
  const int columns = static_cast<int>(list->table().columns.size());
  for (int n = 2; n < columns; ++n)
    if (static_cast<std::size_t>(n - 2) < names.size()) list->setColumnCaption(n, names[static_cast<std::size_t>(n - 2)]);
}

// The open file's name first, marked with * while it has unsaved changes,
// then the program's title and what the file holds.
void TfrmMain::UpdateCaption() {
  const DataModel& m = document_->model();
  QString what;
  switch (m.SecMode) {
    case kModeScenario:
    case kModeSave:
      what = QStringLiteral(" [") + Q(DecodeGameField(m.Lq7Global.SecName, 16, app_.names.cp)) + QStringLiteral("]");
      break;
    case kModeGlobalScenario: what = QStringLiteral(" [全局剧本]"); break;
    case kModeNewGeneral: what = QStringLiteral(" [新武将档]"); break;
    case kModeExecutable: what = QStringLiteral(" [EXE程序]"); break;
    // With nothing open the plain program title from FormShow stays.
    default: return;
  }
  if (!document_->canSave()) what += QStringLiteral(" ") + Q(kReadOnlyMark);
  // "[*]" is Qt's placeholder: it shows as a star while the window is marked modified and vanishes
  // otherwise. setWindowModified needs it in the title.
  setWindowTitle(FromPath(document_->path().filename()) + QStringLiteral("[*] - ") + TitleText() + what);
  setWindowModified(document_->modified());
}

// ---- opening and saving ----

// Before the open data is replaced (another file, the executable, closing):
// 保存 saves first and goes on only when that worked, 不保存 goes on, 取消
// stops. True when the caller may go on.
bool TfrmMain::MayReplaceData() {
  // Returning false tells the caller to stop with the open data untouched. A failed save, or a
  // refusal to overwrite a file changed elsewhere, counts as a stop too, because SaveDataFile
  // returns false then.
  if (!HasUnsavedChanges()) return true;
  switch (prompt_.AskSaveDiscardCancel(QStringLiteral("提示"), Q(kUnsavedQuestion))) {
    case Prompt::SaveAnswer::Save: return SaveDataFile();
    case Prompt::SaveAnswer::Discard: return true;
    case Prompt::SaveAnswer::Cancel: break;
  }
  return false;
}

void TfrmMain::mniOpenClick() {
  // The question comes before the file dialog, so after the answer 保存 the data is already saved
  // even if the dialog is then cancelled.
  if (!MayReplaceData()) return;
  const auto file = prompt_.OpenFile(QStringLiteral("选择岚川纪7剧本文件或存档文件"), Q(kOpenFilter),
                                     FromPath(document_->model().CurFileName));
  if (!file) return;
  (void)OpenFile(*file);
}

// The common way in for dropped files and recent files, where the path is known and no file dialog
// is needed.
void TfrmMain::OpenWithQuestion(const QString& path) {
  if (MayReplaceData()) (void)OpenFile(path);
}

// A file that cannot be opened leaves the open file, and its unsaved edits,
// exactly as they were: the document takes a file only when it was read whole.
bool TfrmMain::OpenFile(const QString& path) {
  // On success nothing is updated here: the document's opened signal leads to DocumentOpened. A
  // file that is not a game file gets a notice; other failures get an error message.
  try {
    document_->Open(ToPath(path));
    return true;
  } catch (const DocumentError& e) {
    if (e.kind() == DocumentError::Kind::NotAGameFile)
      prompt_.Message(QStringLiteral("提示"), Q(std::string(e.what())), Prompt::Icon::Information);
    else
      prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
  } catch (const std::exception& e) {
    ShowError(e);
  }
  return false;
}

// The lists are filled before SetMode, which writes their row counts into the status bar.
void TfrmMain::DocumentOpened() {
  const int mode = document_->mode();
  RememberRecent(document_->path());
  GetLst();
  actions_[ActionId::mniItem]->setEnabled(false);
  // The mode table shows the same sheets for every executable, so the sheets a small one lacks are
  // hidden after this call; before it they would come back.
  SetMode(mode);
  UpdateCaption();
  // Rewards, UI lists and markers exist only in the large executable.
  if (mode == kModeExecutable && !document_->exe().large())
    for (SheetId sheet : {SheetId::rztbPowerUI, SheetId::rztbMenu, SheetId::rztbItemGen}) SetSheetVisible(sheet, false);
}

bool TfrmMain::SaveDataFile() {
  // With nothing open there is nothing to lose, so the answer is success and callers go on.
  if (!document_->isOpen()) return true;
  try {
    DataDocument::SaveResult result;
    // The inner try deals with one case, a file changed on disk, and tries again. An error in the
    // second attempt falls through to the handlers below, like one in the first.
    try {
      result = document_->Save();
    } catch (const FileChangedError& e) {
      // Another program wrote the file since it was opened here: its change
      // is overwritten only when the user says so.
      if (!prompt_.AskOkCancel(QStringLiteral("提示"),
                               Q(e.what()) + QStringLiteral("\n是否用当前编辑的数据覆盖它？（取消：不保存）"),
                               Prompt::Icon::Question))
        return false;
      // The argument tells the document to write despite the change, once the user has agreed.
      result = document_->Save(true);
    }
    if (document_->mode() == kModeExecutable) {
      QString text = QStringLiteral("修改EXE保存成功！！！");
      // The backup path is empty unless this save made one, so the line about it is left out
      // otherwise.
      if (!result.backup.empty()) text += QStringLiteral("\n首次保存前已备份原程序：") + Q(PathText(result.backup));
      prompt_.Message(QStringLiteral("提示"), text, Prompt::Icon::Information);
    } else {
      ShowInfo("修改保存完成！！！");
    }
    return true;
  } catch (const DocumentError& e) {
    prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Warning);
    return false;
  } catch (const std::exception& e) {
    ShowError(e);
    return false;
  }
}

void TfrmMain::mniSaveClick() { (void)SaveDataFile(); }

// A data file under a new name, in its own kind; the window then works on
// the new file. The executable is patched in place and has no such command.
void TfrmMain::mniSaveAsClick() {
  const int mode = document_->mode();
  if (mode < kModeScenario || mode > kModeNewGeneral) return;
  // The menu entry is disabled in this case, but the function checks for itself and tells the user
  // why nothing is written.
  if (!document_->canSave()) {
    prompt_.Message(QStringLiteral("错误"), QStringLiteral("此剧本是旧版格式（类型2），只能读取，不能保存！"),
                    Prompt::Icon::Warning);
    return;
  }
  const QString filter = QStringLiteral("岚川纪7文件|*.lq7");
  const auto file = prompt_.SaveFile(QStringLiteral("另存为"), filter, FromPath(document_->path()));
  if (!file) return;
  try {
    // The extension is completed from the dialog's filter before the document gets the path. The
    // window itself is updated by the pathChanged handler.
    document_->SaveAs(WithFilterExtension(ToPath(*file), filter));
  } catch (const DocumentError& e) {
    prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Warning);
    return;
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  ShowInfo("修改保存完成！！！");
}

void TfrmMain::mniOpenExeClick() {
  if (!MayReplaceData()) return;
  // The dialog starts at the executable opened before, or in exeFolder_ when there was none. The
  // chosen file then takes the same OpenFile route as a data file.
  const std::filesystem::path start = document_->exe().path.empty() ? exeFolder_ : document_->exe().path;
  const auto file =
      prompt_.OpenFile(QStringLiteral("选择tev07pk程序"), QStringLiteral("岚川纪7PK（.exe）|*.exe"), FromPath(start));
  if (!file) return;
  (void)OpenFile(*file);
}

// Rebuilds the lists from the data in memory and does not read the file again, so unsaved edits
// stay. As refreshing_ is off, the tables are set anew.
void TfrmMain::mniReLoadClick() { GetLst(); }

// ---- swap panel, popup and other commands ----

void TfrmMain::ToggleSwapPanel(QAction* clicked) {
  const int mode = document_->mode();
  QAction* menuItem = actions_[ActionId::mniShowGenRep];
  QAction* popupItem = actions_[ActionId::mniShowGen];
  // A checkable action has already flipped its mark when this runs.
  if (mode == kModeGlobalScenario || mode == kModeNewGeneral) {
    // In these two modes the panel cannot be used, so the flip is turned back and the mark looks
    // as if it had not been clicked.
    clicked->setChecked(!clicked->isChecked());
    return;
  }
  // The clicked action already holds the wanted state. Copying it to both actions is harmless for
  // the clicked one and brings its twin into line.
  const bool on = clicked->isChecked();
  grpGenRep_->setVisible(on);
  menuItem->setChecked(on);
  popupItem->setChecked(on);
}

void TfrmMain::mniShowGenRepClick() { ToggleSwapPanel(actions_[ActionId::mniShowGenRep]); }
void TfrmMain::mniShowGenClick() { ToggleSwapPanel(actions_[ActionId::mniShowGen]); }

void TfrmMain::pmMainPopup() {
  // Remembers which list the menu was opened on; without one the entries stay as they were.
  ListView* list = popupActions_->popupList();
  if (!list) return;
  const int tag = list->tag();
  // Every list with an editor offers 多项修改; the base tables also their computations.
  const std::pair<int, int> baseTables{kTagCityNear, kTagPowerUI};
  // The tags are tested as inclusive ranges, so the exe texts get no editor entry here while
  // generals, items and the base tables do.
  actions_[ActionId::mniUpdate]->setVisible(InTags(
      tag, {{kTagGenerals, kTagItems}, {kTagBuildings, kTagSelection}, {kTagStates, kTagPorts}, baseTables}));
  // An editor opens on selected records of an open file.
  actions_[ActionId::mniUpdate]->setEnabled(document_->isOpen() && list->selectionModel() &&
                                             list->selectionModel()->hasSelection());
  for (ActionId id : {ActionId::mniCityCalc, ActionId::mniCalcCityMove, ActionId::mniCode})
    actions_[id]->setVisible(InTags(tag, {baseTables}));
  actions_[ActionId::mniShowGen]->setVisible(tag == kTagGenerals);
  // Text export and import belong to the list of executable texts and are hidden everywhere else.
  for (ActionId id : {ActionId::mniTextExport, ActionId::mniTextImport}) actions_[id]->setVisible(tag == kTagExeTexts);
}

void TfrmMain::mniUpdateClick() {
  ListView* list = popupActions_->popupList();
  if (!list) return;
  // For the general list the entry also needs a loaded data stream in the model; otherwise no
  // editor is opened.
  if (list->tag() == kTagGenerals && document_->model().SecStream.empty()) return;
  EditListRecords(*list);
}

// "修改" and the caption of the sheet the list stands on: 撤销 修改武将信息.
QString TfrmMain::EditStepName(const ListView& list) const {
  for (QTabWidget* tabs : {rzpgcMain_, rzpgcCityRelate_})
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(&list)) return QStringLiteral("修改") + tabs->tabText(i);
  return QStringLiteral("修改");
}

void TfrmMain::EditListRecords(ListView& list) {
  // The editor runs inside Change under the step's name, so what the dialog writes to the model
  // happens under the document's control. The tag decides between the executable's editors and
  // those of the data files.
  document_->Change(EditStepName(list), [&] {
    if (ExeMode::IsExeList(list.tag())) {
      (void)exeMode_->Edit(list);
    } else {
      (void)OpenListEditor(list, this, document_->model(), app_, prompt_);
    }
  });
}

// Only a change made in the dialog is a change: closing it with Esc leaves
// the file unmodified.
void TfrmMain::mniSecYearClick() {
  document_->Change(QStringLiteral("剧本年份"), [&] { (void)OpenGlobalEditor(this, document_->model()); });
}

// The general list names aptitudes by these names: it shows the new ones at once.
void TfrmMain::mniN16Click() {
  // RefreshLists is used instead of GetLst so that the selection and scroll position survive the
  // renaming. If the editor returns false the lists are left alone.
  if (OpenArmLvEditor(this, app_)) RefreshLists();
}

void TfrmMain::mniChkClick() {
  // The window is made once and stays alive, so a second click brings the existing one to the
  // front.
  frmChkSec_->show();
  frmChkSec_->raise();
}

void TfrmMain::mniGenSetClick() {
  frmEditGenSet_->show();
  frmEditGenSet_->raise();
}

void TfrmMain::mniAboutClick() {
  prompt_.Message(QStringLiteral("关于"),
                  TitleText() + QStringLiteral("\n岚川纪7（威力加强版）剧本、存档、全局剧本、新武将与程序数据编辑器。"),
                  Prompt::Icon::Information);
}

// ---- name sources ----

void TfrmMain::ShowInfo(const char* text) {
  prompt_.Message(QStringLiteral("提示"), Q(text), Prompt::Icon::Information);
}

void TfrmMain::ShowError(const std::exception& e) {
  prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
}

// A failed write is shown to the user and goes no further: the settings in memory remain in use,
// and the command that called this carries on.
void TfrmMain::StoreSettings() {
  try {
    WriteSettings(app_.settingsPath, app_.loadInfo.ini);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TfrmMain::mniScenarioClick() {
  const auto file = prompt_.OpenFile(QStringLiteral("选择岚川纪7Scenario剧本文件"),
                                     QStringLiteral("岚川纪7Scenario文件|Scenario*.lq7"), QString());
  if (!file) return;
  const std::filesystem::path path = ToPath(*file);
  std::error_code ec;
  // The overload with an error code returns false where the other would throw, so an unreadable
  // path ends in the same message as a missing file.
  if (!std::filesystem::is_regular_file(path, ec)) return ShowInfo("读取全局剧本失败，文件不存在！");
  try {
    // Zero means success here. On failure the function returns before the path is stored, so the
    // settings keep the earlier file.
    if (LoadCity(app_.names, path) != 0) return ShowInfo("读取全局剧本失败！");
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  // The swap panel has its own list of cities, which GetLst does not touch, so it is refilled
  // separately from the new names.
  genRepPanel_->RefillCities();
  // Every list of a data file shows base names; the global scenario's own lists do not.
  if (document_->mode() != kModeGlobalScenario) GetLst();
  app_.loadInfo.ini.ScenarioFile = PathText(path);
  StoreSettings();
}

void TfrmMain::mniSetItemGenClick() {
  const auto file = prompt_.OpenFile(
      QStringLiteral("选择岚川纪7剧本文件或剧本文件"),
      QStringLiteral("岚川纪7剧本文件（Scen*.lq7）|Scen*.lq7|岚川纪7存档（Save*.lq7）|Save*.lq7"), QString());
  if (!file) return;
  const std::filesystem::path path = ToPath(*file);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return ShowInfo("读取剧本失败，文件不存在！");
  try {
    // Fills the two name lists in app_.names directly from the chosen file; the open document is
    // not affected.
    if (!ReadLq7Names(path, app_.names.GenNameList, app_.names.ItemNameList, app_.names.cp))
      return ShowInfo("读取剧本失败！");
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  app_.loadInfo.ini.SecFile = PathText(path);
  StoreSettings();
  // The executable's reward and marker lists name generals and items by this file.
  if (document_->mode() == kModeExecutable) RefreshLists();
}

void TfrmMain::mniMORVClick() {
  // The dialog starts in the folder of the open data file, or with no folder given when none is
  // open.
  const QString start = document_->model().CurFileName.empty() ? QString() : FromPath(document_->model().CurFileName.parent_path());
  const auto file = prompt_.OpenFile(QStringLiteral("选择Tev07 MORV 配置文件"),
                                     QStringLiteral("Tev07 MORV 配置文件|*.morv"), start);
  if (!file) return;
  const std::filesystem::path path = ToPath(*file);
  try {
    LoadMorv(app_.names, path);
    // Only a file that loaded is remembered for the next start.
    app_.loadInfo.ini.MorvFile = PathText(path);
    StoreSettings();
  } catch (const std::exception& e) {
    // What was read before the error stays in use, as the lists will show.
    ShowError(e);
  }
  // Also reached after an error, because the catch block does not return.
  GetLst();
}

// ---- window events ----

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open. The window state is stored after this point, so a
  // refused close leaves the stored state as it was.
  if (!MayReplaceData()) {
    event->ignore();
    return;
  }
  StoreWindowState();
  event->accept();
}

namespace {

// The window's place and the general list's column widths belong to the
// user, not to the game folder: Qt's per-user settings (on Windows under
// %APPDATA%), never Corvane.ini, which the program leaves as it is at exit.
QSettings WindowState() {
  // QSettings cannot be copied; returning the temporary directly builds it in the caller, so each
  // call opens the same user store.
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Corvane"), QStringLiteral("window"));
}

// The numbering in FillRecentMenu is laid out for ten entries; its last form, "1&0", serves index
// 9 alone.
constexpr int kRecentFiles = 10;
const QString kRecentKey = QStringLiteral("recentFiles");

}  // namespace

QStringList TfrmMain::RecentFiles() const { return WindowState().value(kRecentKey).toStringList(); }

// The file just opened or saved under a new name goes first; the list keeps
// the last ten, each once.
void TfrmMain::RememberRecent(const std::filesystem::path& file) {
  if (file.empty()) return;
  // Made absolute and normalised so that the same file reached by different relative paths gives
  // one entry. If that fails, the path is stored as it came.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  const QString entry = FromPath(ec ? file : absolute.lexically_normal());
  QStringList files = RecentFiles();
  // Removing the entry before putting it in front moves a known file to the top instead of listing
  // it twice, and the cut to ten afterwards drops the oldest.
  files.removeAll(entry);
  files.prepend(entry);
  while (files.size() > kRecentFiles) files.removeLast();
  QSettings state = WindowState();
  state.setValue(kRecentKey, files);
  state.sync();
}

void TfrmMain::FillRecentMenu() {
  recentMenu_->clear();
  const QStringList files = RecentFiles();
  if (files.isEmpty()) {
    // A disabled placeholder, so the submenu opens with a line in it instead of empty.
    recentMenu_->addAction(QStringLiteral("（无）"))->setEnabled(false);
    return;
  }
  for (int i = 0; i < files.size(); ++i) {
    // A copy of its own for each entry: the lambda below keeps it by value, since the list is gone
    // when the user clicks.
    const QString file = files[i];
    // &1 … &9, then 1&0: each entry has its key.
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
    QAction* a = recentMenu_->addAction(number + QLatin1Char(' ') + QDir::toNativeSeparators(file));
    a->setObjectName(QStringLiteral("mniRecentFile%1").arg(i));
    connect(a, &QAction::triggered, this, [this, file] { OpenRecent(file); });
  }
}

// A file that is gone is taken off the list, with a word.
void TfrmMain::OpenRecent(const QString& file) {
  std::error_code ec;
  // With an error code, exists also returns false when the check itself fails, so a file that
  // cannot be examined is taken off the list as well.
  if (!std::filesystem::exists(ToPath(file), ec)) {
    QStringList files = RecentFiles();
    files.removeAll(file);
    QSettings state = WindowState();
    state.setValue(kRecentKey, files);
    state.sync();
    prompt_.Message(QStringLiteral("提示"),
                    QStringLiteral("文件不存在，已从最近打开的文件中移除：\n") + QDir::toNativeSeparators(file),
                    Prompt::Icon::Warning);
    return;
  }
  // Goes through the question about unsaved changes, which the branch above does not need because
  // it opens nothing.
  OpenWithQuestion(file);
}

void TfrmMain::StoreWindowState() {
  QSettings state = WindowState();
  state.setValue(QStringLiteral("geometry"), saveGeometry());
  QVariantMap widths;
  // Widths are stored under the column's caption and not its index, so they still match if columns
  // are moved or added.
  for (const auto& [caption, width] : lists_[ListId::lvGen]->userWidths()) widths[Q(caption)] = width;
  state.setValue(QStringLiteral("generalColumns"), widths);
  state.sync();
}

void TfrmMain::RestoreWindowState() {
  const QSettings state = WindowState();
  // With nothing stored, as on a first start, the size set by FormShow stays.
  if (const QByteArray geometry = state.value(QStringLiteral("geometry")).toByteArray(); !geometry.isEmpty())
    (void)restoreGeometry(geometry);
  std::unordered_map<std::string, int> widths;
  const QVariantMap stored = state.value(QStringLiteral("generalColumns")).toMap();
  for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
    bool ok = false;
    const int width = it.value().toInt(&ok);
    // The file can be edited by hand, so values that are no number or lie outside 1 to 4999 are
    // skipped, and those columns get no stored width.
    if (ok && width > 0 && width < 5000) widths[it.key().toStdString()] = width;
  }
  lists_[ListId::lvGen]->setUserWidths(std::move(widths));
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Exactly one local file is accepted; several files, or a web address, are not, and Qt then
  // shows that a drop is not possible.
  if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // The same test as on entering, repeated because front() below needs a non-empty list. Whether
  // the file is a game file is found out by OpenFile.
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  OpenWithQuestion(urls.front().toLocalFile());
}

}  // namespace corvane
