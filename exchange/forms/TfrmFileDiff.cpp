/*
 * Compares the open document with a second file the user picks and shows the differing rows in a
 * window of their own. mniFileDiffClick chooses the course by SecMode: an executable goes to
 * DiffExecutables, the four data kinds are read into a temporary DataModel. Both courses build the
 * rows and the patch first and call ShowDiff last, so a refused or failed comparison opens no
 * window. ShowRows fills the window and keeps the patch, which btnSavePatchClick writes out later
 * without comparing again.
 */
#include "exchange/forms/TfrmFileDiff.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <memory>

#include "core/AppContext.h"
#include "core/DataFile.h"
#include "core/DataModel.h"
#include "core/FileIo.h"
#include "exchange/DataPatch.h"
#include "exchange/forms/TfrmApplyPatch.h"
#include "exe/ExeDiff.h"
#include "exe/ExePatch.h"
#include "ui/DataDocument.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"

namespace corvane {

namespace {

// Captions and patterns alternate, split by '|', so a new file kind needs both parts.
constexpr char kFilter[] =
    "岚川纪7文件|*.lq7|岚川纪7剧本文件（Scen*.lq7）|Scen*.lq7|岚川纪7存档（Save*.lq7）|Save*.lq7|"
    "岚川纪7新武将文件（MakeData*.lq7）|MakeData*.lq7|岚川纪7Scenario文件|Scenario*.lq7";

// The open file as a save would write it, so that edits not yet saved show;
// a kind that is never written (the old scenario kind) as it was read.
std::unique_ptr<DataModel> AsEdited(const DataModel& m) {
  // Writing the image changes the model it is given, so it is done on a copy and the open document
  // stays as it is.
  auto copy = std::make_unique<DataModel>(m);
  (void)WriteLq7Image(*copy);
  return copy;
}

}  // namespace

// Builds the window without a comparison: ShowRows has to follow before there is anything to read
// or save. `app` and `prompt` are kept as references and must outlive the window, which stays open
// after the menu handler has returned.
TfrmFileDiff::TfrmFileDiff(const std::filesystem::path& mine, AppContext& app, Prompt& prompt, QWidget* parent)
    : QDialog(parent), mine_(mine), app_(app), prompt_(prompt) {
  setObjectName(QStringLiteral("frmFileDiff"));
  setWindowTitle(QStringLiteral("与文件比较"));
  resize(900, 520);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lblFiles_ = new QLabel(this);
  lblFiles_->setObjectName(QStringLiteral("lblFiles"));
  lblFiles_->setContentsMargins(6, 6, 6, 2);
  lblFiles_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 6, 0);
  top->addWidget(lblFiles_, 1);
  btnSavePatch_ = new QPushButton(QStringLiteral("保存为补丁…"), this);
  btnSavePatch_->setObjectName(QStringLiteral("btnSavePatch"));
  btnSavePatch_->setEnabled(false);
  connect(btnSavePatch_, &QPushButton::clicked, this, &TfrmFileDiff::btnSavePatchClick);
  top->addWidget(btnSavePatch_, 0, Qt::AlignVCenter);
  layout->addLayout(top);
  lvDiff_ = new ListView(prompt, app_.searchRule, this);
  lvDiff_->setObjectName(QStringLiteral("lvDiff"));
  // An empty comparison goes through DiffToLst too, so the list starts with the same kind of table
  // that ShowRows sets later.
  lvDiff_->setTable(DiffToLst({}));
  layout->addWidget(lvDiff_, 1);
  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("stat1"));
  stat1_ = new QLabel(bar);
  stat1_->setObjectName(QStringLiteral("stat1Panel0"));
  bar->addWidget(stat1_, 1);
  layout->addWidget(bar);
}

// `rows` and `patch` must come from the same comparison: the list shows the one, the button saves
// the other, and nothing here checks that they agree.
void TfrmFileDiff::ShowRows(const std::filesystem::path& other, const std::vector<DiffRow>& rows, Patch patch) {
  other_ = other;
  patch_ = std::move(patch);
  // The button follows the patch and not the rows. Two executables can differ in many rows and
  // still have no patch; the list is then filled while the button stays disabled.
  btnSavePatch_->setEnabled(!patch_.lines.empty());
  lblFiles_->setText(
      QStringLiteral("旧值：%1（当前打开，含未保存的修改）\n新值：%2").arg(NativePath(mine_), NativePath(other)));
  lvDiff_->setTable(DiffToLst(rows));
  stat1_->setText(rows.empty() ? QStringLiteral("两个文件的数据相同。")
                               : QStringLiteral("不同之处：%1").arg(rows.size()));
}

void TfrmFileDiff::btnSavePatchClick() {
  // The method is public and can be called without the button, so the empty patch is refused here
  // as well.
  if (patch_.lines.empty()) return;
  // Suggests the other file's name in the open file's folder: a/Save1.lq7 compared with
  // b/Save2.lq7 gives a/Save2.tsv. Only the last suffix is replaced, so x.y.lq7 becomes x.y.tsv.
  const QString start = QFileInfo(FromPath(mine_))
                            .dir()
                            .filePath(QFileInfo(FromPath(other_)).completeBaseName() + QStringLiteral(".tsv"));
  const auto chosen = prompt_.SaveFile(QStringLiteral("保存为补丁"), QString::fromUtf8(kPatchFilter), start);
  // A cancelled dialog ends quietly; a blank name, tested next, gets a message.
  if (!chosen) return;
  const QString& file = *chosen;
  if (file.trimmed().isEmpty()) {
    prompt_.Message(QStringLiteral("提示"), QStringLiteral("保存的文件名不能为空！"), Prompt::Icon::Information);
    return;
  }
  const std::filesystem::path path = WithFilterExtension(ToPath(file), QString::fromUtf8(kPatchFilter));
  const std::string text = WritePatch(patch_);
  try {
    (void)WriteFileSafely(path, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  } catch (const std::exception& e) {
    // patch_ is untouched by a failed write, so the user can press the button again and choose
    // another place.
    prompt_.Message(QStringLiteral("错误"), QString::fromUtf8(e.what()), Prompt::Icon::Error);
    return;
  }
  // Shows `path` and not the name as chosen, because WithFilterExtension may have changed it. The
  // count is of patch lines, which need not equal the number of rows listed.
  stat1_->setText(QStringLiteral("补丁已保存（%1 行）：%2").arg(patch_.lines.size()).arg(NativePath(path)));
}

namespace {

// The comparison's rows in a window of their own, closed and freed by the user.
void ShowDiff(QWidget& owner, const DataDocument& doc, AppContext& app, Prompt& prompt,
              const std::filesystem::path& other, const std::vector<DiffRow>& rows, Patch patch) {
  // show() returns at once, so several comparisons can be open side by side. Closing a window
  // deletes it; one still open is deleted with `owner`, its parent.
  auto* form = new TfrmFileDiff(doc.path(), app, prompt, &owner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->ShowRows(other, rows, std::move(patch));
  form->show();
}

// The open executable's tables, as edited, against another executable's.
void DiffExecutables(QWidget& owner, const DataDocument& doc, AppContext& app, Prompt& prompt) {
  const auto file = prompt.OpenFile(QStringLiteral("选择要比较的岚川纪7PK程序"),
                                    QStringLiteral("岚川纪7PK（.exe）|*.exe"), FromPath(doc.exe().path));
  if (!file) return;
  const std::filesystem::path other = ToPath(*file);
  std::vector<DiffRow> rows;
  Patch patch;
  try {
    // An empty result means the file was not accepted as the right program and gets a fixed
    // message; an exception is reported with its own text below.
    const std::optional<ExeData> theirs = LoadExe(other);
    if (!theirs) {
      prompt.Message(QStringLiteral("错误"), QStringLiteral("读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！"),
                     Prompt::Icon::Error);
      return;
    }
    rows = DiffExeData(doc.exe(), *theirs, app.names);
    try {
      // The inner try keeps the rows already found: a PatchError only leaves `patch` empty, and
      // the window still opens with its save button disabled.
      patch = MakeExePatch(doc.exe(), *theirs, app.names);
    } catch (const PatchError&) {
      // Executables of another size or text layout: compared, but no patch
      // turns one into the other.
    }
  } catch (const std::exception& e) {
    prompt.Message(QStringLiteral("错误"), QString::fromUtf8(e.what()), Prompt::Icon::Error);
    return;
  }
  ShowDiff(owner, doc, app, prompt, other, rows, std::move(patch));
}

}  // namespace

void mniFileDiffClick(QWidget& owner, const DataDocument& doc, AppContext& app, Prompt& prompt) {
  const DataModel& m = doc.model();
  if (m.SecMode == kModeExecutable) {
    DiffExecutables(owner, doc, app, prompt);
    return;
  }
  // Other kinds are refused before the file dialog, so the user is not asked for a file that could
  // not be compared.
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave && m.SecMode != kModeGlobalScenario &&
      m.SecMode != kModeNewGeneral) {
    prompt.Message(QStringLiteral("提示"), QStringLiteral("请先打开剧本、存档、全局剧本或新武将文件。"),
                   Prompt::Icon::Information);
    return;
  }
  const auto file =
      prompt.OpenFile(QStringLiteral("选择要比较的岚川纪7文件"), QString::fromUtf8(kFilter), FromPath(m.CurFileName));
  if (!file) return;
  const std::filesystem::path other = ToPath(*file);
  std::vector<DiffRow> rows;
  Patch patch;
  try {
    // The other file gets a model of its own, so reading it cannot disturb the open one.
    auto theirs = std::make_unique<DataModel>();
    if (!ReadLq7Data(*theirs, other)) {
      prompt.Message(QStringLiteral("提示"), QStringLiteral("打开文件失败，请检查文件格式是否正确！"),
                     Prompt::Icon::Information);
      return;
    }
    const auto mine = AsEdited(m);
    // Rows and patch take the same pair in the same order, the open file as old and the chosen one
    // as new. Swapping one call alone would make the saved patch run against the rows shown.
    rows = DiffDataModels(*mine, *theirs, app.names);
    patch = MakeDataPatch(*mine, *theirs, app.names);
  } catch (const std::exception& e) {
    prompt.Message(QStringLiteral("错误"), QString::fromUtf8(e.what()), Prompt::Icon::Error);
    return;
  }
  ShowDiff(owner, doc, app, prompt, other, rows, std::move(patch));
}

}  // namespace corvane
