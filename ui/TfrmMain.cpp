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
#include <QDir>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/DataFile.h"
#include "core/EntityLists.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/NameSources.h"
#include "core/Settings.h"
#include "exchange/forms/TfrmEditGenSet.h"
#include "exchange/forms/TfrmFacePic.h"
#include "exe/forms/ExeMode.h"
#include "ops/forms/GenRepPanel.h"
#include "exchange/forms/ExchangeCommands.h"
#include "ops/forms/OpsCommands.h"
#include "exchange/forms/SecImportCommands.h"
#include "ops/forms/TfrmChkSec.h"
#include "ui/ListTags.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/RecordEditors.h"
#include "ui/TfrmFileDiff.h"

namespace corvane {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

std::filesystem::path ToPath(const QString& s) { return std::filesystem::path(s.toStdU16String()); }
QString FromPath(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }

constexpr char kOpenFilter[] =
    "岚川纪7文件|*.lq7|岚川纪7剧本文件（Scen*.lq7）|Scen*.lq7|岚川纪7存档（Save*.lq7）|Save*.lq7|"
    "岚川纪7新武将文件（MakeData*.lq7）|MakeData*.lq7|岚川纪7Scenario文件|Scenario*.lq7";
constexpr char kUnsavedQuestion[] = "当前数据已经变动，是否要先保存？";

// Sheets, in tab order, with their list and its tag. The 据点相关 sheet holds a
// second page control with the five base-table sheets.
struct SheetDef {
  const char* name;
  const char* caption;
  const char* list;
  int tag;
};
constexpr SheetDef kMainSheets[] = {
    {"rztbGen", "武将信息", "lvGen", kTagGenerals},
    {"rztbItems", "宝物", "lvItems", kTagItems},
    {"rztbSecSel", "剧本选择", "lvSecSel", kTagSelection},
    {"rztbBuilding", "建筑物", "lvBuilding", kTagBuildings},
    {"rztbScenario", "Scenario剧本", "lvScenario", kTagNone},
    {"rztbExeInfo", "EXE文本信息", "lvText", kTagExeTexts},
    {"rztbCityRelate", "据点相关", nullptr, kTagNone},
    {"rztbRep", "武将对换信息", "lvRep", kTagNone},
    {"rztbStateInfo", "州", "lvStateInfo", kTagStates},
    {"rztbCityInfo", "城市", "lvCityInfo", kTagCities},
    {"rztbPassInfo", "关隘", "lvPassInfo", kTagPasses},
    {"rztbPortInfo", "港口", "lvPortInfo", kTagPorts},
    {"rztbItemGen", "AI宝物赏赐", "lvItemGen", kTagItemGen},
    {"rztbMenu", "UI列表调整", "lvMenu", kTagMenu},
    {"rztbPowerUI", "剧本选择势力图", "lvPowerUI", kTagPowerUI},
};
constexpr SheetDef kCityRelateSheets[] = {
    {"rztbCityNear", "据点相邻", "lvCityNear", kTagCityNear},
    {"rztbCityDistanc", "据点距离（无难所）", "lvCityDistance", kTagCityDistance},
    {"rztbCityTechDistance", "据点距离（有难所）", "lvCityTechDistance", kTagCityTechDistance},
    {"rztbCityMove", "城市移动回合", "lvCityMove", kTagCityMove},
    {"rztbCityAscription", "据点归属", "lvCityAscription", kTagCityAscription},
};

// Which sheets each mode shows (S), hides (H) or leaves alone (-): modes 0, 1, 2, 3, 254.
struct SheetModes {
  const char* sheet;
  const char* modes;
};
constexpr SheetModes kSheetModes[] = {
    {"rztbGen", "SSHSH"},        {"rztbItems", "SSHSH"},     {"rztbSecSel", "SSHHH"},
    {"rztbRep", "SSHHH"},        {"rztbBuilding", "SSHHH"},  {"rztbScenario", "HHSHH"},
    {"rztbStateInfo", "HHSHH"},  {"rztbCityInfo", "HHSHH"},  {"rztbPassInfo", "HHSHH"},
    {"rztbPortInfo", "HHSHH"},   {"rztbExeInfo", "HHHHS"},   {"rztbCityRelate", "HHHHS"},
    {"rztbItemGen", "HHHHS"},    {"rztbMenu", "HHHHS"},      {"rztbPowerUI", "HHHHS"},
};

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
  const char* item;
  const char* modes;  // 1 on, 0 off
};
constexpr CommandModes kCommandModes[] = {
    {"mniSecImport", "11100"},  {"mniSaveToSec", "01000"},   {"mniShowGenRep", "11000"},
    {"mniShowGen", "11000"},    {"mniItem", "11000"},        {"mniChk", "11000"},
    {"mniExcelImp", "11010"},   {"mniExc", "11010"},         {"mniGameTitle", "00001"},
    {"mniSavePath", "00001"},   {"mniExePath", "00001"},     {"mniExeImp", "00001"},
    {"mniCustonCode", "00001"}, {"mniBackCode", "00001"},
};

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

bool InTags(int tag, std::initializer_list<std::pair<int, int>> ranges) {
  for (auto [lo, hi] : ranges)
    if (tag >= lo && tag <= hi) return true;
  return false;
}

}  // namespace

TfrmMain::TfrmMain(AppContext& app, Prompt& prompt, QWidget* parent)
    : QMainWindow(parent), app_(app), prompt_(prompt), exeMode_(std::make_unique<ExeMode>(*this, app, prompt)) {
  setObjectName(QStringLiteral("frmMain"));
  setAcceptDrops(true);
  BuildMenus();
  BuildSheets();
  BuildStatusBar();
  BuildPopup();
  frmChkSec_ = new TfrmChkSec(app_, prompt_, this);
  frmEditGenSet_ = new TfrmEditGenSet(app_, prompt_, this);
  FormShow();
}

TfrmMain::~TfrmMain() = default;

QString TfrmMain::TitleText() { return QStringLiteral("岚川纪7剧本辅助工具 V0.1"); }

QAction* TfrmMain::Item(QMenu* menu, const char* name, const char* caption) {
  QAction* a = menu->addAction(Q(caption));
  a->setObjectName(Q(name));
  items_[name] = a;
  return a;
}

void TfrmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("mmMain"));

  QMenu* file = bar->addMenu(QStringLiteral("文件"));
  file->setObjectName(QStringLiteral("mniFile"));
  connect(Item(file, "mniOpen", "打开岚川纪7文件"), &QAction::triggered, this, &TfrmMain::mniOpenClick);
  connect(Item(file, "mniOpenExe", "打开岚川纪7Exe文件"), &QAction::triggered, this, &TfrmMain::mniOpenExeClick);
  file->addSeparator();
  connect(Item(file, "mniSecImport", "导入剧本数据"), &QAction::triggered, this,
          [this] { mniSecImportClick(*this, app_, prompt_); });
  connect(Item(file, "mniSaveToSec", "存档数据导出到剧本中"), &QAction::triggered, this,
          [this] { mniSaveToSecClick(*this, app_, prompt_); });
  file->addSeparator();
  connect(Item(file, "mniExcelImp", "导入Excel数据"), &QAction::triggered, this,
          [this] { mniExcelImpClick(*this, app_, prompt_); });
  connect(Item(file, "mniExc", "导出到Excel表格"), &QAction::triggered, this,
          [this] { mniExcClick(*this, app_, prompt_); });
  file->addSeparator();
  connect(Item(file, "mniItem", "预留宝物补丁"), &QAction::triggered, this, [this] { mniItemClick(*this, app_, prompt_); });
  connect(Item(file, "mniChk", "剧本错误检测"), &QAction::triggered, this, &TfrmMain::mniChkClick);
  connect(Item(file, "mniFileDiff", "与文件比较…"), &QAction::triggered, this, [this] { mniFileDiffClick(*this, app_, prompt_); });
  file->addSeparator();
  QAction* save = Item(file, "mniSave", "保存");
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(save, &QAction::triggered, this, &TfrmMain::mniSaveClick);
  file->addSeparator();
  connect(Item(file, "mniGenSet", "游戏新武将与古武将分配"), &QAction::triggered, this, &TfrmMain::mniGenSetClick);
  file->addSeparator();
  connect(Item(file, "mniExit", "退出"), &QAction::triggered, this, &QWidget::close);

  QMenu* edit = bar->addMenu(QStringLiteral("编辑"));
  edit->setObjectName(QStringLiteral("mniEdit"));
  connect(Item(edit, "mniReLoad", "重新载入列表"), &QAction::triggered, this, &TfrmMain::mniReLoadClick);
  edit->addSeparator();
  connect(Item(edit, "mniSecYear", "剧本年份"), &QAction::triggered, this, &TfrmMain::mniSecYearClick);
  edit->addSeparator();
  connect(Item(edit, "mniPowerMerge", "势力合并"), &QAction::triggered, this,
          [this] { mniPowerMergeClick(*this, app_, prompt_); });

  QMenu* options = bar->addMenu(QStringLiteral("选项"));
  options->setObjectName(QStringLiteral("mniOptions"));
  QAction* showRep = Item(options, "mniShowGenRep", "显示批量武将对换");
  showRep->setCheckable(true);
  connect(showRep, &QAction::triggered, this, &TfrmMain::mniShowGenRepClick);
  connect(Item(options, "mniN16", "适性名称"), &QAction::triggered, this, &TfrmMain::mniN16Click);
  connect(Item(options, "mniMORV", "指定MORV配置文件"), &QAction::triggered, this, &TfrmMain::mniMORVClick);
  connect(Item(options, "mniScenario", "指定全局剧本"), &QAction::triggered, this, &TfrmMain::mniScenarioClick);
  connect(Item(options, "mniSetItemGen", "指定剧本（宝物赏赐）"), &QAction::triggered, this,
          &TfrmMain::mniSetItemGenClick);

  QMenu* other = bar->addMenu(QStringLiteral("其他"));
  other->setObjectName(QStringLiteral("mniOther"));
  connect(Item(other, "mniFace", "设置暴击图"), &QAction::triggered, this, [this] { mniFaceClick(this, app_, prompt_); });

  QMenu* exe = bar->addMenu(QStringLiteral("Exe相关"));
  exe->setObjectName(QStringLiteral("mniExe"));
  ExeMode& em = *exeMode_;
  connect(Item(exe, "mniGameTitle", "修改游戏标题"), &QAction::triggered, this, [&em] { em.mniGameTitleClick(); });
  connect(Item(exe, "mniSavePath", "游戏保存路径"), &QAction::triggered, this, [&em] { em.mniSavePathClick(); });
  connect(Item(exe, "mniExePath", "EXE补丁"), &QAction::triggered, this, [&em] { em.mniExePathClick(); });
  connect(Item(exe, "mniExeImp", "Exe数据导入"), &QAction::triggered, this, [&em] { em.mniExeImpClick(); });
  exe->addSeparator();
  connect(Item(exe, "mniCustonCode", "据点自定义包生成"), &QAction::triggered, this, [&em] { em.mniCustonCodeClick(); });
  connect(Item(exe, "mniBackCode", "还原据点数据"), &QAction::triggered, this, [&em] { em.mniBackCodeClick(); });

  QMenu* help = bar->addMenu(QStringLiteral("帮助"));
  help->setObjectName(QStringLiteral("mniHelp"));
  connect(Item(help, "mniN8", "关于"), &QAction::triggered, this, &TfrmMain::mniAboutClick);
}

QWidget* TfrmMain::AddSheet(QTabWidget* owner, const char* name, const char* caption, const char* listName,
                            int tag) {
  auto* page = new QWidget(owner);
  page->setObjectName(Q(name));
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  if (listName) {
    auto* list = new ListView(prompt_, app_.searchRule, page);
    list->setObjectName(Q(listName));
    list->setTag(tag);
    layout->addWidget(list, 1);
    lists_[listName] = list;
    connect(list, &ListView::selectionStatus, this, [this](const QString& text) { panels_[0]->setText(text); });
    connect(list, &QAbstractItemView::doubleClicked, this, [this, list] { EditListRecords(*list); });
  }
  owner->addTab(page, Q(caption));
  sheets_[name] = page;
  return page;
}

void TfrmMain::BuildSheets() {
  rzpgcMain_ = new QTabWidget(this);
  rzpgcMain_->setObjectName(QStringLiteral("rzpgcMain"));
  setCentralWidget(rzpgcMain_);
  for (const SheetDef& s : kMainSheets) {
    QWidget* page = AddSheet(rzpgcMain_, s.name, s.caption, s.list, s.tag);
    if (std::string_view(s.name) == "rztbCityRelate") {
      rzpgcCityRelate_ = new QTabWidget(page);
      rzpgcCityRelate_->setObjectName(QStringLiteral("rzpgcCityRelate"));
      page->layout()->addWidget(rzpgcCityRelate_);
      for (const SheetDef& c : kCityRelateSheets) AddSheet(rzpgcCityRelate_, c.name, c.caption, c.list, c.tag);
    }
  }
  lists_["lvGen"]->setKeepSelectionVisible(true);
  lists_["lvText"]->setKeepSelectionVisible(true);

  // The batch-swap group box on the right edge of 武将信息.
  grpGenRep_ = new QGroupBox(QStringLiteral("武将对换"), sheets_["rztbGen"]);
  grpGenRep_->setObjectName(QStringLiteral("grpGenRep"));
  grpGenRep_->setFixedWidth(219);
  sheets_["rztbGen"]->layout()->addWidget(grpGenRep_);
  new GenRepPanel(*grpGenRep_, *this, app_, prompt_);
}

void TfrmMain::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statMain"));
  for (int width : {120, 100, 80, 500}) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("statMainPanel%1").arg(panels_.size()));
    label->setMinimumWidth(width);
    bar->addWidget(label, width == 500 ? 1 : 0);
    panels_.push_back(label);
  }
}

void TfrmMain::BuildPopup() {
  pmMain_ = new QMenu(this);
  pmMain_->setObjectName(QStringLiteral("pmMain"));
  popupActions_ = new ListPopupActions(this);
  const auto add = [this](const char* name, const char* caption) {
    QAction* a = pmMain_->addAction(Q(caption));
    a->setObjectName(Q(name));
    items_[name] = a;
    return a;
  };
  connect(add("mniUpdate", "多项修改"), &QAction::triggered, this, &TfrmMain::mniUpdateClick);
  pmMain_->addSeparator()->setObjectName(QStringLiteral("pmMainSep1"));
  QMenu* calc = pmMain_->addMenu(QStringLiteral("计算据点距离"));
  calc->menuAction()->setObjectName(QStringLiteral("mniCityCalc"));
  items_["mniCityCalc"] = calc->menuAction();
  for (auto [name, caption] : {std::pair{"mniN21", "无难所与有难所"}, std::pair{"", ""}, std::pair{"mniN19", "无难所"},
                               std::pair{"mniN20", "有难所"}}) {
    if (!*name) {
      calc->addSeparator();
      continue;
    }
    QAction* a = calc->addAction(Q(caption));
    a->setObjectName(Q(name));
    items_[name] = a;
  }
  connect(items_["mniN19"], &QAction::triggered, this, [this] { exeMode_->CalcDistance(0); });
  connect(items_["mniN20"], &QAction::triggered, this, [this] { exeMode_->CalcDistance(1); });
  connect(items_["mniN21"], &QAction::triggered, this, [this] { exeMode_->CalcDistance(2); });
  connect(add("mniCalcCityMove", "计算城市移动回合"), &QAction::triggered, this,
          [this] { exeMode_->mniCalcCityMoveClick(); });
  connect(add("mniCode", "据点自定义包生成"), &QAction::triggered, this, [this] { items_["mniCustonCode"]->trigger(); });
  pmMain_->addSeparator();
  for (QAction* a : {popupActions_->selectAllAction(), popupActions_->invertAction()}) {
    pmMain_->addAction(a);
    items_[a->objectName().toStdString()] = a;
  }
  pmMain_->addSeparator();
  pmMain_->addAction(popupActions_->copyAction());
  items_[popupActions_->copyAction()->objectName().toStdString()] = popupActions_->copyAction();
  QAction* showGen = add("mniShowGen", "显示批量武将对换");
  showGen->setCheckable(true);
  connect(showGen, &QAction::triggered, this, &TfrmMain::mniShowGenClick);
  connect(pmMain_, &QMenu::aboutToShow, this, &TfrmMain::pmMainPopup);
  for (auto& [name, list] : lists_) list->setPopupMenu(pmMain_, popupActions_);
}

// Start-up, once the settings and name sources are loaded.
void TfrmMain::FormShow() {
  rzpgcMain_->setCurrentWidget(sheets_["rztbGen"]);
  setWindowTitle(TitleText());
  app_.searchRule = TSearchRule{};
  app_.searchRule.bVague = true;
  app_.model->SecMode = kModeNone;
  const TSecIni& ini = app_.loadInfo.ini;
  items_["mniShowGenRep"]->setChecked(ini.bShowRepGen);
  items_["mniShowGen"]->setChecked(ini.bShowRepGen);
  resize(ini.Width > 0 ? ini.Width : 820, ini.Height > 0 ? ini.Height : 700);
  for (const SheetDef& s : kMainSheets) {
    const std::string_view name = s.name;
    SetSheetVisible(s.name, name == "rztbGen" || name == "rztbItems" || name == "rztbRep");
  }
  grpGenRep_->setVisible(false);
  items_["mniSave"]->setEnabled(false);
  for (const char* name : {"mniShowGenRep", "mniShowGen", "mniSaveToSec", "mniItem", "mniChk"})
    items_[name]->setEnabled(false);
}

void TfrmMain::SetSheetVisible(const char* name, bool visible) {
  QWidget* page = sheets_.at(name);
  for (QTabWidget* owner : {rzpgcMain_, rzpgcCityRelate_}) {
    const int index = owner->indexOf(page);
    if (index >= 0) owner->setTabVisible(index, visible);
  }
}

bool TfrmMain::SheetVisible(const char* name) const {
  QWidget* page = sheets_.at(name);
  for (QTabWidget* owner : {rzpgcMain_, rzpgcCityRelate_}) {
    const int index = owner->indexOf(page);
    if (index >= 0) return owner->isTabVisible(index);
  }
  return false;
}

ListView* TfrmMain::List(const char* name) const {
  const auto it = lists_.find(name);
  return it == lists_.end() ? nullptr : it->second;
}

bool TfrmMain::HasUnsavedChanges() const { return items_.at("mniSave")->isEnabled(); }
void TfrmMain::SetChanged(bool changed) { items_.at("mniSave")->setEnabled(changed); }

void TfrmMain::SetMode(int mode) {
  const int column = ModeColumn(mode);
  if (column < 0) return;
  for (const SheetModes& s : kSheetModes) {
    const char state = s.modes[column];
    if (state != '-') SetSheetVisible(s.sheet, state == 'S');
  }
  if (mode == kModeGlobalScenario) {
    rzpgcMain_->setCurrentWidget(sheets_["rztbScenario"]);
  } else if (mode == kModeExecutable) {
    rzpgcMain_->setCurrentWidget(sheets_["rztbExeInfo"]);
    rzpgcCityRelate_->setCurrentWidget(sheets_["rztbCityNear"]);
  } else {
    rzpgcMain_->setCurrentWidget(sheets_["rztbGen"]);
  }
  const bool swapModes = mode == kModeScenario || mode == kModeSave;
  grpGenRep_->setVisible(swapModes && items_["mniShowGenRep"]->isChecked());
  ApplyModeCommands(mode);

  ListView* main = mode == kModeGlobalScenario ? lists_["lvScenario"]
                   : mode == kModeExecutable   ? lists_["lvText"]
                                               : lists_["lvGen"];
  panels_[1]->setText(mode == kModeGlobalScenario || mode == kModeExecutable
                          ? QStringLiteral("共%1行").arg(main->rowCount())
                          : QStringLiteral("武将共%1行").arg(main->rowCount()));
  panels_[2]->setText(Q(ModeName(mode)));
  // Shown as the system writes paths (backslashes on Windows).
  panels_[3]->setText(
      QDir::toNativeSeparators(mode == kModeExecutable ? FromPath(app_.exePath) : FromPath(app_.model->CurFileName)));
}

void TfrmMain::ApplyModeCommands(int mode) {
  const int column = ModeColumn(mode);
  for (const CommandModes& c : kCommandModes) items_[c.item]->setEnabled(c.modes[column] == '1');
}

void TfrmMain::GetLst() {
  DataModel& m = *app_.model;
  NameSources& names = app_.names;
  switch (m.SecMode) {
    case kModeScenario:
      lists_["lvGen"]->setTable(GenToLst(m, names));
      lists_["lvItems"]->setTable(ItemsToLst(m, names));
      lists_["lvBuilding"]->setTable(BuildingToLst(m.Lq7Building, names));
      lists_["lvSecSel"]->setTable(SecSelToLst(m.Lq7SecSel, names));
      break;
    case kModeSave:
      lists_["lvGen"]->setTable(GenSaveToLst(m, names));
      lists_["lvItems"]->setTable(ItemsSaveToLst(m, names));
      lists_["lvBuilding"]->setTable(BuildingToLst(m.Lq7BuildingSave, names));
      lists_["lvSecSel"]->setTable(SecSelToLst(m.Lq7SecSel, names));
      break;
    case kModeGlobalScenario:
      lists_["lvScenario"]->setTable(ScenarioToLst(m.Lq7_ScenarioInfo, names.cp));
      lists_["lvStateInfo"]->setTable(StateInfoToLst(m.Lq7_ScenarioInfo, names.cp));
      lists_["lvCityInfo"]->setTable(CityInfoToLst(m.Lq7_ScenarioInfo, names.cp));
      lists_["lvPassInfo"]->setTable(PassInfoToLst(m.Lq7_ScenarioInfo, names.cp));
      lists_["lvPortInfo"]->setTable(PortInfoToLst(m.Lq7_ScenarioInfo, names.cp));
      break;
    case kModeNewGeneral:
      lists_["lvGen"]->setTable(GenEditToLst(m, names));
      lists_["lvItems"]->setTable(ItemsEditToLst(m, names));
      break;
    case kModeExecutable: exeMode_->FillLists(); break;
    default: break;
  }
}

void TfrmMain::GetLstName(ListView* list, const std::vector<std::string>& names) {
  if (!list || names.empty()) return;
  const int columns = static_cast<int>(list->table().columns.size());
  for (int n = 2; n < columns; ++n)
    if (static_cast<std::size_t>(n - 2) < names.size()) list->setColumnCaption(n, names[static_cast<std::size_t>(n - 2)]);
}

void TfrmMain::UpdateCaption() {
  const DataModel& m = *app_.model;
  switch (m.SecMode) {
    case kModeScenario:
    case kModeSave:
      setWindowTitle(TitleText() + QStringLiteral(" [") + Q(DecodeGameField(m.Lq7Global.SecName, 16, app_.names.cp)) +
                     QStringLiteral("]"));
      break;
    case kModeGlobalScenario: setWindowTitle(TitleText() + QStringLiteral(" [全局剧本]")); break;
    case kModeNewGeneral: setWindowTitle(TitleText() + QStringLiteral(" [新武将档]")); break;
    case kModeExecutable: setWindowTitle(TitleText() + QStringLiteral(" [EXE程序]")); break;
    default: break;
  }
}

// ---- opening and saving ----

void TfrmMain::mniOpenClick() {
  if (HasUnsavedChanges()) {
    if (prompt_.AskOkCancel(QStringLiteral("提示"), Q(kUnsavedQuestion), Prompt::Icon::Question)) {
      if (!SaveDataFile()) return;  // the error was shown; keep the edits rather than drop them
      SetChanged(false);
    }
  }
  const auto file = prompt_.OpenFile(QStringLiteral("选择岚川纪7剧本文件或存档文件"), Q(kOpenFilter),
                                     FromPath(app_.model->CurFileName));
  if (!file) return;
  OpenDataFile(*file);
}

void TfrmMain::OpenWithQuestion(const QString& path) {
  if (HasUnsavedChanges() &&
      prompt_.AskOkCancel(QStringLiteral("提示"), Q(kUnsavedQuestion), Prompt::Icon::Question)) {
    if (!SaveDataFile()) return;
    SetChanged(false);
  }
  OpenDataFile(path);
}

// A file the loader rejects or cannot read leaves the open file, and its
// unsaved edits, exactly as they were: the loader fills the model only on success.
void TfrmMain::OpenDataFile(const QString& path) {
  DataModel& m = *app_.model;
  bool loaded = false;
  try {
    loaded = ReadLq7Data(m, ToPath(path));
    if (!loaded) ShowInfo("打开文件失败，请检查文件格式是否正确！");
  } catch (const std::exception& e) {
    ShowError(e);
  }
  if (loaded) {
    m.CurFileName = ToPath(path);
    GetLst();
    items_["mniItem"]->setEnabled(false);
    SetChanged(false);
  }
  SetMode(m.SecMode);
  UpdateCaption();
}

bool TfrmMain::SaveDataFile() {
  DataModel& m = *app_.model;
  if (m.SecMode == kModeExecutable) return exeMode_->Save();
  if (m.SecMode < kModeScenario || m.SecMode > kModeNewGeneral || m.SecStream.empty()) return true;
  try {
    // The writer refuses the old scenario kind (2), whose layout it cannot
    // reproduce: a failed save like any other, so no question drops the edits.
    bool written = false;
    try {
      written = WriteLq7Data(m, m.CurFileName);
    } catch (const FileChangedError& e) {
      // Another program wrote the file since it was opened here: its change
      // is overwritten only when the user says so.
      if (!prompt_.AskOkCancel(QStringLiteral("提示"),
                               Q(e.what()) + QStringLiteral("\n是否用当前编辑的数据覆盖它？（取消：不保存）"),
                               Prompt::Icon::Question))
        return false;
      written = WriteLq7Data(m, m.CurFileName, true);
    }
    if (!written) {
      prompt_.Message(QStringLiteral("错误"), QStringLiteral("此剧本是旧版格式（类型2），只能读取，不能保存！"),
                      Prompt::Icon::Warning);
      return false;
    }
    ShowInfo("修改保存完成！！！");
    SetChanged(false);
    return true;
  } catch (const std::exception& e) {
    ShowError(e);
    return false;
  }
}

void TfrmMain::mniSaveClick() { (void)SaveDataFile(); }

void TfrmMain::mniOpenExeClick() {
  if (HasUnsavedChanges() &&
      prompt_.AskOkCancel(QStringLiteral("提示"), Q(kUnsavedQuestion), Prompt::Icon::Question)) {
    if (!SaveDataFile()) return;
    SetChanged(false);
  }
  const auto file = prompt_.OpenFile(QStringLiteral("选择tev07pk程序"), QStringLiteral("岚川纪7PK（.exe）|*.exe"),
                                     FromPath(app_.exePath));
  if (!file) return;
  OpenExe(*file);
}

// A refused executable leaves the mode and caption as they were; the tables
// of an executable opened before stay in memory but can no longer be saved.
void TfrmMain::OpenExe(const QString& path) {
  app_.exePath = ToPath(path);
  switch (exeMode_->Open(app_.exePath)) {
    case ExeMode::OpenResult::Refused:
      lists_["lvText"]->setTable({});
      SetChanged(false);
      items_["mniGameTitle"]->setEnabled(false);
      return;
    case ExeMode::OpenResult::Failed: return;
    case ExeMode::OpenResult::Opened: break;
  }
  SetChanged(false);
  SetMode(kModeExecutable);
  UpdateCaption();
  // Rewards, UI lists and markers exist only in the large executable.
  if (!app_.exe->large())
    for (const char* sheet : {"rztbPowerUI", "rztbMenu", "rztbItemGen"}) SetSheetVisible(sheet, false);
}

void TfrmMain::mniReLoadClick() { GetLst(); }

// ---- swap panel, popup and other commands ----

void TfrmMain::ToggleSwapPanel(QAction* clicked) {
  const int mode = app_.model->SecMode;
  QAction* menuItem = items_["mniShowGenRep"];
  QAction* popupItem = items_["mniShowGen"];
  // A checkable action has already flipped its mark when this runs.
  if (mode == kModeGlobalScenario || mode == kModeNewGeneral) {
    clicked->setChecked(!clicked->isChecked());
    return;
  }
  const bool on = clicked->isChecked();
  grpGenRep_->setVisible(on);
  menuItem->setChecked(on);
  popupItem->setChecked(on);
}

void TfrmMain::mniShowGenRepClick() { ToggleSwapPanel(items_["mniShowGenRep"]); }
void TfrmMain::mniShowGenClick() { ToggleSwapPanel(items_["mniShowGen"]); }

void TfrmMain::pmMainPopup() {
  ListView* list = popupActions_->popupList();
  if (!list) return;
  const int tag = list->tag();
  // Every list with an editor offers 多项修改; the base tables also their computations.
  const std::pair<int, int> baseTables{kTagCityNear, kTagPowerUI};
  items_["mniUpdate"]->setVisible(InTags(
      tag, {{kTagGenerals, kTagItems}, {kTagBuildings, kTagSelection}, {kTagStates, kTagPorts}, baseTables}));
  for (const char* name : {"mniCityCalc", "mniCalcCityMove", "mniCode"})
    items_[name]->setVisible(InTags(tag, {baseTables}));
  items_["mniShowGen"]->setVisible(tag == kTagGenerals);
}

void TfrmMain::mniUpdateClick() {
  ListView* list = popupActions_->popupList();
  if (!list) return;
  if (list->tag() == kTagGenerals && app_.model->SecStream.empty()) return;
  EditListRecords(*list);
}

void TfrmMain::EditListRecords(ListView& list) {
  if (ExeMode::IsExeList(list.tag())) {
    if (exeMode_->Edit(list)) SetChanged(true);
    return;
  }
  if (OpenListEditor(list, *this, app_, prompt_)) SetChanged(true);
}

void TfrmMain::mniSecYearClick() {
  if (OpenGlobalEditor(*this, app_, prompt_)) SetChanged(true);
}

void TfrmMain::mniN16Click() { (void)OpenArmLvEditor(*this, app_, prompt_); }

void TfrmMain::mniChkClick() {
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
  if (!std::filesystem::is_regular_file(path, ec)) return ShowInfo("读取全局剧本失败，文件不存在！");
  try {
    if (LoadCity(app_.names, path) != 0) return ShowInfo("读取全局剧本失败！");
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  app_.loadInfo.cityChoices = CityChooserEntries(app_.names);
  // Every list of a data file shows base names; the global scenario's own lists do not.
  if (app_.model->SecMode != kModeGlobalScenario) GetLst();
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
    if (!ReadLq7Names(path, app_.names.GenNameList, app_.names.ItemNameList, app_.names.cp))
      return ShowInfo("读取剧本失败！");
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  app_.loadInfo.ini.SecFile = PathText(path);
  StoreSettings();
}

void TfrmMain::mniMORVClick() {
  const QString start = app_.model->CurFileName.empty() ? QString() : FromPath(app_.model->CurFileName.parent_path());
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
  GetLst();
}

// ---- window events ----

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (HasUnsavedChanges() &&
      !prompt_.AskOkCancel(QStringLiteral("提示"), QStringLiteral("当前数据已经变动，尚未保存。确定要退出吗？"),
                           Prompt::Icon::Question)) {
    event->ignore();
    return;
  }
  event->accept();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  OpenWithQuestion(urls.front().toLocalFile());
}

}  // namespace corvane
