/*
 * Edits the BJFace number of faces in a FaceFile owned by the caller, and derives from the same
 * rows a face-name table for a separate configuration file. ReadFaceFile fills face_ and from it
 * lvGen_; EditSelected changes both together; btnSaveClick writes face_ to disk. RefreshFac builds
 * lvFac_ from the rows of lvGen_, and btnSaveFaceiniClick writes that table out. face_ outlives
 * the dialog but both lists start empty, so a face file has to be read in each new dialog before
 * anything can be edited or saved.
 */
#include "exchange/forms/TfrmFacePic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

#include "core/Errors.h"
#include "exchange/FacePic.h"
#include "exchange/forms/TfrmFacePicEdit.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/DataDocument.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"

namespace corvane {

namespace {


// The object name is taken as Latin-1 and the caption as UTF-8, so Chinese text belongs in the
// caption only.
QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

TfrmFacePic::TfrmFacePic(FaceFile& face, const DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent)
    : QDialog(parent), face_(face), model_(model), app_(app), prompt_(prompt) {
  setObjectName(QStringLiteral("frmFacePic"));
  setWindowTitle(QStringLiteral("暴击图设置"));
  resize(1000, 620);

  auto* btnRead = Button("btnRead", "读取头像", this);
  btnSave_ = Button("btnSave", "保存修改", this);
  // Stays disabled until ReadFaceFile succeeds, and is disabled again when a later read fails.
  btnSave_->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnRead);
  buttons->addWidget(btnSave_);
  buttons->addStretch();

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pcFace"));

  // 暴击图
  auto* pageBJ = new QWidget(pages_);
  pageBJ->setObjectName(QStringLiteral("rztbBJFace"));
  lvGen_ = new ListView(prompt_, app_.searchRule, pageBJ);
  lvGen_->setObjectName(QStringLiteral("lvGen"));
  lvGen_->setTable(ListTable{FacePicColumns(), {}});
  (new QVBoxLayout(pageBJ))->addWidget(lvGen_);
  pmFace_ = new QMenu(this);
  pmFace_->setObjectName(QStringLiteral("pmFace"));
  popupActions_ = new ListPopupActions(this);
  QAction* update = pmFace_->addAction(QStringLiteral("多项修改"));
  update->setObjectName(QStringLiteral("mniUpdate"));
  pmFace_->addSeparator();
  pmFace_->addAction(popupActions_->selectAllAction());
  pmFace_->addAction(popupActions_->invertAction());
  pmFace_->addAction(popupActions_->copyAction());
  pmFace_->addSeparator();
  pmFace_->addAction(popupActions_->findAction());
  pmFace_->addAction(popupActions_->findNextAction());
  // The view gets the menu together with the shared actions placed in it above; 多项修改 is the one
  // entry this dialog handles itself.
  lvGen_->setPopupMenu(pmFace_, popupActions_);
  connect(update, &QAction::triggered, this, &TfrmFacePic::EditSelected);
  // The slot takes no argument, so the index that was double-clicked is dropped and the edit works
  // from the selection, just as the menu entry does.
  connect(lvGen_, &QAbstractItemView::doubleClicked, this, &TfrmFacePic::EditSelected);

  // 头像武将名对应
  auto* pageFac = new QWidget(pages_);
  pageFac->setObjectName(QStringLiteral("rztbFaceName"));
  btnOpenFaceIni_ = new QLineEdit(pageFac);
  btnOpenFaceIni_->setObjectName(QStringLiteral("btnOpenFaceIni"));
  auto* chooseIni = Button("btnOpenFaceIniButton", "...", pageFac);
  auto* iniRow = new QHBoxLayout;
  iniRow->addWidget(new QLabel(QStringLiteral("Tev07Fac（头像修改器）配置文件："), pageFac));
  iniRow->addWidget(btnOpenFaceIni_, 1);
  iniRow->addWidget(chooseIni);
  auto* note = new QLabel(QStringLiteral("注：当前页面只针对头像修改器的配置文件里的武将ID跟武将名，\n"
                                         "使头像编辑器里能显示对应剧本的武将名称。"),
                          pageFac);
  note->setObjectName(QStringLiteral("lblNote"));
  note->setStyleSheet(QStringLiteral("color: blue"));
  lvFac_ = new ListView(prompt_, app_.searchRule, pageFac);
  lvFac_->setObjectName(QStringLiteral("lvFac"));
  lvFac_->setTable(FaceNameTable({}));
  lblCount_ = new QLabel(QStringLiteral("列表总行数：0"), pageFac);
  lblCount_->setObjectName(QStringLiteral("lblCount"));
  auto* btnSaveFaceini = Button("btnSaveFaceini", "保存到配置文件", pageFac);
  auto* btnRefFace = Button("btnRefFace", "更新到列表", pageFac);
  btnRefFace->setToolTip(QStringLiteral("武将名称与头像对应更新到列表中"));
  auto* facButtons = new QHBoxLayout;
  facButtons->addWidget(lblCount_);
  facButtons->addStretch();
  facButtons->addWidget(btnRefFace);
  facButtons->addWidget(btnSaveFaceini);
  auto* facLayout = new QVBoxLayout(pageFac);
  facLayout->addLayout(iniRow);
  facLayout->addWidget(note);
  facLayout->addWidget(lvFac_, 1);
  facLayout->addLayout(facButtons);

  pages_->addTab(pageBJ, QStringLiteral("暴击图"));
  pages_->addTab(pageFac, QStringLiteral("头像武将名对应"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(pages_, 1);

  connect(btnRead, &QPushButton::clicked, this, &TfrmFacePic::btnReadClick);
  connect(btnSave_, &QPushButton::clicked, this, &TfrmFacePic::btnSaveClick);
  connect(chooseIni, &QPushButton::clicked, this, &TfrmFacePic::btnOpenFaceIniClick);
  connect(btnSaveFaceini, &QPushButton::clicked, this, &TfrmFacePic::btnSaveFaceiniClick);
  connect(btnRefFace, &QPushButton::clicked, this, &TfrmFacePic::btnRefFaceClick);
}

void TfrmFacePic::btnReadClick() {
  const auto file = prompt_.OpenFile(QStringLiteral("请选择岚川纪7头像文件"), QStringLiteral("岚川纪7头像文件|Tev07Face*.fce"),
                                     QString());
  // A cancelled dialog gives no value; an empty name is treated the same way.
  if (!file || file->isEmpty()) return;
  ReadFaceFile(*file);
}

void TfrmFacePic::ReadFaceFile(const QString& file) {
  FaceFile& face = face_;
  try {
    // The qualification is needed: inside the class the plain name finds this member function and
    // hides the free function that parses the file. A false result means a wrong format, while
    // other failures arrive as exceptions.
    if (!corvane::ReadFaceFile(ToPath(file), face)) {
      prompt_.Message(QStringLiteral("提示"), QStringLiteral("文件格式错误，读取头像文件失败！"),
                      Prompt::Icon::Information);
      btnSave_->setEnabled(false);
      face.path.clear();
      return;
    }
  } catch (const std::exception& e) {
    // A face file that cannot be read or is damaged: nothing of it is kept.
    btnSave_->setEnabled(false);
    // With the path empty btnSaveClick returns at once, even if rows of an earlier file are still
    // listed.
    face.path.clear();
    prompt_.Message(QStringLiteral("错误"), Q(e.what()), Prompt::Icon::Error);
    return;
  }
  lvGen_->setTable(FacePicToLst(face, model_, app_.names));
  // The name table follows by itself only while a scenario or a save is open. In other modes
  // lvFac_ keeps its content until btnRefFaceClick.
  if (model_.SecMode == kModeScenario || model_.SecMode == kModeSave) RefreshFac();
  btnSave_->setEnabled(true);
  pages_->setCurrentIndex(0);
}

// Works from the rows shown in lvGen_, not from face_ or the model, so lvGen_ must be filled
// first. The count is read after setTable so that it matches the new rows.
void TfrmFacePic::RefreshFac() {
  lvFac_->setTable(FaceNameTable(lvGen_->table().rows));
  lblCount_->setText(QStringLiteral("列表总行数：%1").arg(lvFac_->rowCount()));
}

void TfrmFacePic::btnSaveClick() {
  FaceFile& face = face_;
  std::error_code ec;
  // Nothing listed, no file read or the file gone since: the save ends without a message. The
  // error_code overload makes a failing check count as absent instead of throwing.
  if (lvGen_->rowCount() == 0 || face.path.empty() || !std::filesystem::exists(face.path, ec)) return;
  try {
    // The inner try handles only a file changed by others. The second write runs inside its
    // handler and so is still covered by the outer try, which reports whatever that write throws.
    try {
      (void)WriteFaceHeader(face);
    } catch (const FileChangedError& e) {
      // Another program wrote the face file since it was read here: its
      // change is overwritten only when the user says so.
      if (!prompt_.AskOkCancel(QStringLiteral("提示"),
                               Q(e.what()) + QStringLiteral("\n是否用当前编辑的数据覆盖它？（取消：不保存）"),
                               Prompt::Icon::Question))
        return;
      // The options are local to this one retry, so the next save checks for outside changes
      // again.
      PatchOptions options;
      options.overwriteChanges = true;
      (void)WriteFaceHeader(face, options);
    }
    prompt_.Message(QStringLiteral("提示"), QStringLiteral("保存修改完成！"), Prompt::Icon::Information);
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(e.what()), Prompt::Icon::Error);
  }
}

void TfrmFacePic::EditSelected() {
  const ListSelection sel = lvGen_->GetLvSelIndex();
  if (sel.rows.empty()) return;
  // The focused row gives the text shown; without one, the first selected.
  int focused = lvGen_->currentIndex().row();
  // The current row can also lie outside the selection. With rows 3 and 5 selected and the focus
  // on row 9, the text comes from the first selected row, not from row 9, which will not be
  // edited.
  if (focused < 0 || std::find(sel.rows.begin(), sel.rows.end(), focused) == sel.rows.end()) focused = sel.rows.front();
  // A reference into the table, used only to open the dialog, before the setRow calls below
  // replace rows.
  const ListRow& shown = lvGen_->table().rows[static_cast<std::size_t>(focused)];
  TfrmFacePicEdit dialog(Q(shown.subItems.empty() ? std::string() : shown.subItems[0]),
                         static_cast<int>(sel.rows.size()), this);
  // An accepted dialog without a value changes nothing either.
  if (dialog.exec() != QDialog::Accepted || !dialog.Value()) return;
  // sel.rows holds positions in the view and faces holds indices into face_.faces; entry i of both
  // belongs to the same selected row.
  const std::vector<int> faces = sel.recordIndices();
  SetBJFace(face_, faces, *dialog.Value());
  for (std::size_t i = 0; i < sel.rows.size(); ++i) {
    const int f = faces[i];
    if (f < 0 || static_cast<std::size_t>(f) >= face_.faces.size()) continue;
    ListRow row = lvGen_->table().rows[static_cast<std::size_t>(sel.rows[i])];
    // The text is read back from face_ and not taken from the dialog, so the list shows what
    // SetBJFace really stored.
    row.subItems[0] = std::to_string(face_.faces[static_cast<std::size_t>(f)].BJFace);
    lvGen_->setRow(sel.rows[i], std::move(row));
  }
}

void TfrmFacePic::btnOpenFaceIniClick() {
  const auto file = prompt_.OpenFile(QStringLiteral("选择岚川纪7头像修改器配置文件VF07Lang_GB.lng"),
                                     QStringLiteral("头像修改器配置文件（VF07Lang_GB.lng）|VF07Lang_GB*.lng"), QString());
  if (!file || file->isEmpty()) return;
  // Only the path is taken here; the file is not touched before btnSaveFaceiniClick. The box can
  // also be typed into, which is why the path is checked there.
  btnOpenFaceIni_->setText(*file);
}

void TfrmFacePic::btnSaveFaceiniClick() {
  const std::filesystem::path ini = ToPath(btnOpenFaceIni_->text());
  std::error_code ec;
  // The names go into a configuration file that already exists; a missing file or a folder ends
  // the save without a message.
  if (lvFac_->rowCount() == 0 || btnOpenFaceIni_->text().isEmpty() || !std::filesystem::is_regular_file(ini, ec))
    return;
  std::vector<std::pair<int, std::string>> names;
  // Sub-item 0 is the number and sub-item 1 the name, so a row with "37" and a name becomes the
  // pair of 37 and that name. The rows come from lvFac_, as last refreshed.
  for (const ListRow& r : lvFac_->table().rows) names.emplace_back(std::stoi(r.subItems[0]), r.subItems[1]);
  try {
    WriteFaceNames(ini, names, app_.names.cp.system);
    prompt_.Message(QStringLiteral("提示"), QStringLiteral("保存到头像编辑器配置文件完成！！！"),
                    Prompt::Icon::Information);
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(e.what()), Prompt::Icon::Error);
  }
}

// Unlike the refresh after a read, this one does not depend on the mode, only on rows being
// listed.
void TfrmFacePic::btnRefFaceClick() {
  if (lvGen_->rowCount() == 0) return;
  RefreshFac();
}

// The dialog works on doc.face() by reference, so edits not saved to disk are still in the
// document's face data after it closes.
void mniFaceClick(QWidget* parent, DataDocument& doc, AppContext& app, Prompt& prompt) {
  TfrmFacePic dialog(doc.face(), doc.model(), app, prompt, parent);
  dialog.exec();
}

}  // namespace corvane
