/*
 * Edits how generals are assigned in a running game, with data_ as the shared working copy. The
 * records come from the game's memory or from a configuration file, FillList shows them, and the
 * save buttons write them back to either place. Each access to the game first goes through Locate,
 * and both memory writes also need the user's consent. The handlers catch exceptions from reading
 * and writing and show them as messages.
 */
#include "exchange/forms/TfrmEditGenSet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <filesystem>

#include "core/FileIo.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"

namespace corvane {

namespace {


const QString kFilter = QStringLiteral("岚川纪7登陆武将配置|*.Lq7GenSet");
const QString kAsk = QStringLiteral("是否要保存到游戏内存中？");

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

TfrmEditGenSet::TfrmEditGenSet(AppContext& app, Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), app_(app), prompt_(prompt) {
  setObjectName(QStringLiteral("frmEditGenSet"));
  setWindowTitle(QStringLiteral("游戏新武将与古武将分配"));
  resize(820, 520);
  // Done before the buttons are connected, because Locate takes the process and module names to
  // search for from process_.
  InitGameProcess(process_);

  auto* btnRead = Button("btnRead", "读取内存", this);
  auto* btnSave = Button("btnSave", "保存到内存", this);
  auto* btnReadSet = Button("btnReadSet", "打开配置", this);
  auto* btnSaveSet = Button("btnSaveSet", "保存配置", this);
  auto* btnSaveZ = Button("btnSaveZ", "保存忠诚", this);
  btnSaveZ->setToolTip(QStringLiteral("仅保存忠诚度到游戏内存中"));
  chkLoyal_ = new QCheckBox(QStringLiteral("默认忠诚度"), this);
  chkLoyal_->setObjectName(QStringLiteral("chkLoyal"));
  chkLoyal_->setChecked(true);
  edtLoyal_ = new QSpinBox(this);
  edtLoyal_->setObjectName(QStringLiteral("edtLoyal"));
  // The range is that of one byte, which lets Options() narrow the value to std::uint8_t without
  // loss.
  edtLoyal_->setRange(0, 255);
  edtLoyal_->setValue(120);
  chkGGen_ = new QCheckBox(QStringLiteral("古武将"), this);
  chkGGen_->setObjectName(QStringLiteral("chkGGen"));
  chkGGen_->setChecked(true);
  chkGGen_->setToolTip(QStringLiteral("古武将对应武将编号800-850，勾选则会保存古武将到内存中。"));
  edtSecName_ = new QLineEdit(this);
  edtSecName_->setObjectName(QStringLiteral("edtSecName"));
  auto* secLabel = new QLabel(QStringLiteral("剧本名："), this);
  secLabel->setBuddy(edtSecName_);

  auto* top = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(btnRead), static_cast<QWidget*>(btnSave),
                     static_cast<QWidget*>(btnReadSet), static_cast<QWidget*>(btnSaveSet)})
    top->addWidget(w);
  top->addSpacing(12);
  top->addWidget(chkLoyal_);
  top->addWidget(edtLoyal_);
  top->addWidget(chkGGen_);
  top->addWidget(btnSaveZ);
  top->addStretch();
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(secLabel);
  nameRow->addWidget(edtSecName_, 1);

  lvMGen_ = new ListView(prompt_, app_.searchRule, this);
  lvMGen_->setObjectName(QStringLiteral("lvMGen"));
  // The list starts with headings and no rows. The save handlers test this row count, so they do
  // nothing until records have been loaded.
  lvMGen_->setTable(ListTable{GenSetColumns(), {}});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(nameRow);
  layout->addWidget(lvMGen_, 1);

  connect(btnRead, &QPushButton::clicked, this, &TfrmEditGenSet::btnReadClick);
  connect(btnSave, &QPushButton::clicked, this, &TfrmEditGenSet::btnSaveClick);
  connect(btnReadSet, &QPushButton::clicked, this, &TfrmEditGenSet::btnReadSetClick);
  connect(btnSaveSet, &QPushButton::clicked, this, &TfrmEditGenSet::btnSaveSetClick);
  connect(btnSaveZ, &QPushButton::clicked, this, &TfrmEditGenSet::btnSaveZClick);
}

TfrmEditGenSet::~TfrmEditGenSet() = default;

// Rebuilds the list from data_, so it must be called after each change to the records or the old
// values stay on screen.
void TfrmEditGenSet::FillList() { lvMGen_->setTable(GenSetToLst(data_->gens, app_.names)); }

GenWriteOptions TfrmEditGenSet::Options() const {
  return {chkLoyal_->isChecked(), static_cast<std::uint8_t>(edtLoyal_->value()), chkGGen_->isChecked()};
}

void TfrmEditGenSet::ShowError(const std::exception& e) {
  prompt_.Message(QStringLiteral("错误"), Q(e.what()), Prompt::Icon::Error);
}

bool TfrmEditGenSet::Locate(const QString& notFound) {
  // A result of 0 means the process was not found. The search is repeated on each click, just
  // before the save handlers use PID and MBaseAddr, as the game may have been closed or restarted
  // since the last one.
  if (FindGameProcess(process_, process_.PName, process_.MName) != 0) return true;
  prompt_.Message(QStringLiteral("警告信息"), notFound, Prompt::Icon::Warning);
  return false;
}

void TfrmEditGenSet::btnReadClick() {
  try {
    if (!Locate(QStringLiteral("游戏进程未找到，读取内存失败！！！"))) return;
    GameScenarioName name{};
    ReadGameGenerals(process_, data_->gens, name);
    FillList();
    // The name is converted with the code page settings of app_.names, and only after the records
    // have been read and listed.
    edtSecName_->setText(Q(GameScenarioText(name, app_.names.cp)));
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TfrmEditGenSet::btnSaveClick() {
  if (lvMGen_->rowCount() == 0) return;
  try {
    if (!Locate(QStringLiteral("游戏进程未找到，保存失败！！！"))) return;
    if (!prompt_.AskOkCancel(QStringLiteral("提示"), kAsk)) return;
    const GenWriteOptions options = Options();
    // The game's memory is opened only after the user has agreed; cancelling the question leaves
    // it untouched.
    GameMemory game(process_.PID);
    (void)WriteGameAssignment(game, process_.MBaseAddr, data_->gens, options);
    FillList();
    prompt_.Message(QStringLiteral("提示信息"), QStringLiteral("保存到游戏内存完成！！！"), Prompt::Icon::Information);
  } catch (const std::exception& e) {
    FillList();  // the loyalty of the records written before the failure
    ShowError(e);
  }
}

void TfrmEditGenSet::btnSaveZClick() {
  if (lvMGen_->rowCount() == 0) return;
  try {
    if (!Locate(QStringLiteral("游戏进程未找到，保存失败！！！"))) return;
    // This button writes nothing but loyalty, so the box that turns loyalty on must be checked. In
    // btnSaveClick the same box is merely one of the options.
    if (!chkLoyal_->isChecked()) {
      prompt_.Message(QStringLiteral("警告信息"), QStringLiteral("要保存忠诚请勾选默认忠诚度，并填写忠诚度！！！"),
                      Prompt::Icon::Warning);
      return;
    }
    if (!prompt_.AskOkCancel(QStringLiteral("提示"), kAsk)) return;
    const GenWriteOptions options = Options();
    GameMemory game(process_.PID);
    (void)WriteGameLoyalty(game, process_.MBaseAddr, data_->gens, options);
    FillList();
    prompt_.Message(QStringLiteral("提示信息"), QStringLiteral("忠诚度保存到游戏内存完成！！！"),
                    Prompt::Icon::Information);
  } catch (const std::exception& e) {
    // As in btnSaveClick, the list is refreshed after a failure too, since some records may
    // already have changed.
    FillList();
    ShowError(e);
  }
}

void TfrmEditGenSet::btnReadSetClick() {
  const auto file = prompt_.OpenFile(QStringLiteral("打开配置"), kFilter, QString());
  if (!file || file->isEmpty()) return;
  ReadSetFile(*file);
}

void TfrmEditGenSet::ReadSetFile(const QString& file) {
  const std::filesystem::path path = ToPath(file);
  std::error_code ec;
  // The overload with an error code does not throw, which matters because this line is outside the
  // try block. A check that fails counts as a missing file, and the window stays as it was.
  if (!std::filesystem::exists(path, ec)) return;
  try {
    std::string name;
    // A false result means the header did not match, and the list and the name box are then left
    // alone. Other failures arrive as exceptions.
    if (!ReadGenSetFile(path, *data_, name, app_.names.cp.system)) {
      prompt_.Message(QStringLiteral("错误"), QStringLiteral("文件头信息错误，无法读取配置文件！"), Prompt::Icon::Error);
      return;
    }
    edtSecName_->setText(Q(name));
    FillList();
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TfrmEditGenSet::btnSaveSetClick() {
  if (lvMGen_->rowCount() == 0) return;
  auto file = prompt_.SaveFile(QStringLiteral("保存配置"), kFilter, QString());
  if (!file || file->isEmpty()) return;
  // The ending is compared without regard to case: a.lq7genset is kept, while a.txt becomes
  // a.txt.Lq7GenSet.
  if (!file->endsWith(QStringLiteral(".Lq7GenSet"), Qt::CaseInsensitive)) *file += QStringLiteral(".Lq7GenSet");
  try {
    // The scenario name is taken from the edit box, so a name changed by hand is the one stored
    // with the records.
    WriteGenSetFile(ToPath(*file), *data_, edtSecName_->text().toStdString(), app_.names.cp.system);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

}  // namespace corvane
