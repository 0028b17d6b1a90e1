/*
 * Copies texts, and on request the title and save path, from a second executable into the shared
 * ExeData. ChooseFile reads the source, lists its texts with check boxes and notes where the
 * layouts differ. The source stays in source_ until OK, which passes the ticked text numbers to
 * CopyExeTexts. OK is enabled only while a source has been read successfully.
 */
#include "exe/forms/TfrmExeImExport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/FileIo.h"
#include "exe/ExeLists.h"
#include "ui/ListModel.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"
#include "ui/DialogButtons.h"

namespace corvane {

TfrmExeImExport::TfrmExeImExport(ExeData& exe, const CodePages& cp, Prompt& prompt, TSearchRule& searchRule,
                                 QWidget* parent)
    : QDialog(parent), exe_(exe), cp_(cp), prompt_(prompt) {
  setObjectName(QStringLiteral("frmExeImExport"));
  setWindowTitle(QStringLiteral("Exe数据导入"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* btnFile = new QPushButton(QStringLiteral("选择文件："), this);
  btnFile->setObjectName(QStringLiteral("btnFile"));
  top->addWidget(btnFile);
  chkAll_ = new QCheckBox(QStringLiteral("全选"), this);
  chkAll_->setObjectName(QStringLiteral("chkAll"));
  chkGameT_ = new QCheckBox(QStringLiteral("游戏标题"), this);
  chkGameT_->setObjectName(QStringLiteral("chkGameT"));
  chkSavePath_ = new QCheckBox(QStringLiteral("游戏保存路径"), this);
  chkSavePath_->setObjectName(QStringLiteral("chkSavePath"));
  for (QCheckBox* c : {chkAll_, chkGameT_, chkSavePath_}) top->addWidget(c);
  top->addStretch();
  layout->addLayout(top);
  list_ = new ListView(prompt, searchRule, this);
  list_->setObjectName(QStringLiteral("lvText"));
  list_->listModel()->setCheckable(true);
  layout->addWidget(list_, 1);
  const DialogButtons buttons = MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"));
  btnOK_ = buttons.accept;
  btnOK_->setEnabled(false);
  QPushButton* cancel = buttons.reject;
  layout->addWidget(buttons.box);
  connect(btnFile, &QPushButton::clicked, this, &TfrmExeImExport::btnFileButtonClick);
  connect(chkAll_, &QCheckBox::clicked, this, &TfrmExeImExport::chkAllClick);
  connect(btnOK_, &QPushButton::clicked, this, &TfrmExeImExport::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 480);
}

void TfrmExeImExport::btnFileButtonClick() {
  const auto file = prompt_.OpenFile(QStringLiteral("选择文件"), QStringLiteral("岚川纪7PK（.exe）|*.exe"), QString());
  if (file) ChooseFile(*file);
}

void TfrmExeImExport::ChooseFile(const QString& path) {
  // Everything from the previous file is cleared before reading, so a failure leaves an empty
  // list, a disabled OK button and no old source that could still be imported.
  source_.reset();
  list_->setTable({});
  btnOK_->setEnabled(false);
  try {
    source_ = ReadExeTexts(ToPath(path));
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), QString::fromStdString(e.what()), Prompt::Icon::Error);
    return;
  }
  // ReadExeTexts can fail in two ways, by throwing or by returning nothing; both leave the cleared
  // state from above.
  if (!source_) {
    prompt_.Message(QStringLiteral("错误"), QStringLiteral("读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！"),
                    Prompt::Icon::Error);
    return;
  }
  // TextToLst takes a whole ExeData, so the source texts go into a temporary one and exe_ is not
  // touched by the listing.
  ExeData shown;
  shown.Lq7TextArr = source_->texts;
  ListTable t = TextToLst(shown, cp_);
  // 备注 says where the two layouts differ: such a text is cut to this executable's slot.
  t.columns.insert(t.columns.begin() + 4, ListColumn{"备注", kColText, 0});
  // Row k is taken to be text k in both executables, which holds only while TextToLst gives one
  // row per text in order.
  for (std::size_t k = 0; k < t.rows.size(); ++k) {
    std::string note;
    // The bounds test comes first because the source can hold more texts than this program, and
    // the length test indexes exe_. The length shown is Len minus 2, so a Len of 42 is shown as
    // 40.
    if (k >= exe_.Lq7TextArr.size())
      note = "本程序无此文本";
    else if (exe_.Lq7TextArr[k].Len != source_->texts[k].Len)
      note = "长度不同（本程序" + std::to_string(static_cast<int>(exe_.Lq7TextArr[k].Len) - 2) + "）";
    // Column 0 is the caption, so sub-item 3 belongs to column 4, where the heading was inserted.
    // The two positions must move together.
    t.rows[k].subItems.insert(t.rows[k].subItems.begin() + 3, note);
  }
  list_->setTable(std::move(t));
  btnOK_->setEnabled(true);
}

// Ticks or clears the list rows only; the title and save path boxes are set on their own.
void TfrmExeImExport::chkAllClick() { list_->listModel()->setAllChecked(chkAll_->isChecked()); }

void TfrmExeImExport::btnOKClick() {
  if (!source_) return;
  std::vector<int> ticked;
  // The text number comes from the row's caption, not from its position, so the captions must stay
  // numeric: std::stoi throws on anything else.
  for (int row = 0; row < list_->rowCount(); ++row)
    if (list_->listModel()->isChecked(row))
      ticked.push_back(std::stoi(list_->table().rows[static_cast<std::size_t>(row)].caption));
  (void)CopyExeTexts(exe_, *source_, ticked, chkGameT_->isChecked(), chkSavePath_->isChecked());
  accept();
}

}  // namespace corvane
