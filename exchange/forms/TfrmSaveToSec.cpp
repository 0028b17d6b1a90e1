/*
 * Collects the choices for an export of the open save and passes them to ExportSaveToSec as one
 * SaveToSecOptions. Two check boxes say which target files take part, and the boxes in the two
 * groups say which data goes along. The widgets are the only state kept between clicks; btnOKClick
 * reads them afresh for each run. The result or the error text appears in a message, and the
 * dialog remains open for another export.
 */
#include "exchange/forms/TfrmSaveToSec.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/SaveToSec.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"
#include "ui/DialogButtons.h"

namespace corvane {

namespace {

// Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor does
// it on every way out of the scope, an exception included.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Blanks around a typed or pasted path are dropped; the text is not checked further here.
std::filesystem::path PathOf(const QLineEdit* e) {
  return ToPath(e->text().trimmed());
}

}  // namespace

TfrmSaveToSec::TfrmSaveToSec(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model),
      app_(app), prompt_(prompt) {
  setObjectName(QStringLiteral("TfrmSaveToSec"));
  setWindowTitle(QStringLiteral("存档数据导出到剧本中"));
  // The height of 0 is only a request: the layout's minimum size raises it to what the contents
  // need.
  resize(560, 0);

  auto* secRow = new QHBoxLayout;
  chkSec_ = Check("chkSec", "剧本文件", this);
  secRow->addWidget(chkSec_);
  btnSec_ = FileEdit("btnSec", &TfrmSaveToSec::btnSecClick, secRow);
  auto* grpSec = new QGroupBox(QStringLiteral("剧本选项"), this);
  grpSec->setObjectName(QStringLiteral("grpSec"));
  auto* secGrid = new QGridLayout(grpSec);
  int n = 0;
  // The list holds the addresses of the members so that the loop can assign them. It must keep the
  // order of kNames, since a box gets its name and caption by position alone; a swapped pair would
  // export a different group than its caption says.
  for (QCheckBox** c : {&chkGen_, &chkCorps_, &chkPower_, &chkItems_, &chkCountry_, &chkCity_, &chkBuilding_,
                        &chkPass_, &chkPort_}) {
    static const char* const kNames[][2] = {{"chkGen", "武将"},     {"chkCorps", "军团"},   {"chkPower", "势力"},
                                            {"chkItems", "宝物"},   {"chkCountry", "国号"}, {"chkCity", "城市"},
                                            {"chkBuilding", "建筑物"}, {"chkPass", "关隘"}, {"chkPort", "港口"}};
    *c = Check(kNames[n][0], kNames[n][1], grpSec);
    // Five boxes to a row: chkBuilding_ has n = 6 and lands in row 1, column 1.
    secGrid->addWidget(*c, n / 5, n % 5);
    ++n;
  }

  auto* editRow = new QHBoxLayout;
  chkEdit_ = Check("chkEdit", "新武将文件", this);
  editRow->addWidget(chkEdit_);
  btnEdit_ = FileEdit("btnEdit", &TfrmSaveToSec::btnEditClick, editRow);
  auto* grpEdit = new QGroupBox(QStringLiteral("新武将档选项"), this);
  grpEdit->setObjectName(QStringLiteral("grpEdit"));
  auto* editBox = new QHBoxLayout(grpEdit);
  chkE_Gen_ = Check("chkE_Gen", "新武将", grpEdit);
  chkE_Items_ = Check("chkE_Items", "新宝物", grpEdit);
  editBox->addWidget(chkE_Gen_);
  editBox->addWidget(chkE_Items_);
  editBox->addStretch(1);

  chkALL_ = Check("chkALL", "全选", this);
  // `clicked` fires for the user's own click and not for setChecked, so the group boxes change
  // only when the user works 全选 itself.
  connect(chkALL_, &QCheckBox::clicked, this, &TfrmSaveToSec::chkALLClick);
  const DialogButtons row = MakeDialogButtons(this, QStringLiteral("导出"), QStringLiteral("关闭"));
  QPushButton* ok = row.accept;
  QPushButton* cancel = row.reject;
  // The export button runs btnOKClick instead of QDialog::accept, which is why an export does not
  // close the dialog.
  connect(ok, &QPushButton::clicked, this, &TfrmSaveToSec::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(chkALL_);
  buttons->addStretch(1);
  buttons->addWidget(row.box);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(secRow);
  layout->addWidget(grpSec);
  layout->addLayout(editRow);
  layout->addWidget(grpEdit);
  layout->addLayout(buttons);
}

QCheckBox* TfrmSaveToSec::Check(const char* name, const char* caption, QWidget* parent) {
  auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

// Adds a line edit and its "..." button to `row` and returns the edit. `name` goes to the edit and
// the button gets it with "Button" added, so btnSec_ is the text box and "btnSecButton" the thing
// to press.
QLineEdit* TfrmSaveToSec::FileEdit(const char* name, void (TfrmSaveToSec::*click)(), QHBoxLayout* row) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  auto* button = new QPushButton(QStringLiteral("..."), this);
  button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
  connect(button, &QPushButton::clicked, this, click);
  row->addWidget(edit, 1);
  row->addWidget(button);
  return edit;
}

void TfrmSaveToSec::btnSecClick() {
  // A cancelled dialog leaves the path already in the box.
  if (auto file = prompt_.OpenFile(QStringLiteral("选择岚川纪7剧本文件"),
                                   QStringLiteral("岚川纪7剧本文件（Scen*.lq7）|Scen*.lq7"), {}))
    btnSec_->setText(*file);
}

void TfrmSaveToSec::btnEditClick() {
  if (auto file = prompt_.OpenFile(QStringLiteral("选择岚川纪7新武将文件"),
                                   QStringLiteral("岚川纪7新武将文件（MakeData*.lq7）|MakeData*.lq7"), {}))
    btnEdit_->setText(*file);
}

void TfrmSaveToSec::chkALLClick() {
  // chkSec_ and chkEdit_ are left out on purpose of the list's effect: 全选 ticks data groups but
  // never switches a target file on or off.
  for (QCheckBox* c : {chkGen_, chkCorps_, chkPower_, chkItems_, chkCountry_, chkCity_, chkBuilding_, chkPass_,
                       chkPort_, chkE_Gen_, chkE_Items_})
    c->setChecked(chkALL_->isChecked());
}

void TfrmSaveToSec::btnOKClick() {
  // With neither target ticked there is nothing to export, so it returns before asking.
  if (!chkSec_->isChecked() && !chkEdit_->isChecked()) return;
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), QStringLiteral("是否要导出数据到剧本中？"))) return;
  SaveToSecOptions o;
  o.sec = chkSec_->isChecked();
  o.secFile = PathOf(btnSec_);
  // The group ticks are copied even if their file is not ticked; o.sec and o.edit carry that
  // choice separately.
  o.gen = chkGen_->isChecked();
  o.items = chkItems_->isChecked();
  o.power = chkPower_->isChecked();
  o.corps = chkCorps_->isChecked();
  o.city = chkCity_->isChecked();
  o.pass = chkPass_->isChecked();
  o.port = chkPort_->isChecked();
  o.building = chkBuilding_->isChecked();
  o.country = chkCountry_->isChecked();
  o.edit = chkEdit_->isChecked();
  o.editFile = PathOf(btnEdit_);
  o.eGen = chkE_Gen_->isChecked();
  o.eItems = chkE_Items_->isChecked();

  SaveToSecResult r;
  try {
    // The cursor lives inside the try block, so it is back to normal before either message box
    // below opens.
    WaitCursor wait;
    r = ExportSaveToSec(model_, o);
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), QString::fromStdString(e.what()), Prompt::Icon::Error);
    return;
  }
  prompt_.Message(QStringLiteral("提示"), QString::fromStdString(SaveToSecMessage(r)), Prompt::Icon::Information);
}

}  // namespace corvane
