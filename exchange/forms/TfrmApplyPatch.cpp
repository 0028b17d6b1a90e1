/*
 * Takes a patch file through reading, preview, choice and application to the open document.
 * mniApplyPatchClick parses the file and previews it against the model or the executable, then
 * shows the dialog, which turns the preview's counts and the chosen conflict policy into a summary
 * and an enabled or disabled accept button. After acceptance the patch itself, not the preview, is
 * applied with that policy inside doc.Change. Errors while reading or previewing end the command
 * before anything is applied.
 */
#include "exchange/forms/TfrmApplyPatch.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>
#include <string>

#include "core/AppContext.h"
#include "core/DataModel.h"
#include "core/FileIo.h"
#include "exchange/DataPatch.h"
#include "exe/ExePatch.h"
#include "ui/DataDocument.h"
#include "ui/DialogButtons.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"

namespace corvane {

namespace {

// No default case, so a compiler can warn when a new state has no text here. The empty string
// covers a value outside the enumeration.
const char* StateText(PatchLineState s) {
  switch (s) {
    case PatchLineState::kApply:
      return "应用";
    case PatchLineState::kAlreadyApplied:
      return "已是新值";
    case PatchLineState::kConflict:
      return "冲突";
  }
  return "";
}

bool TakesPatches(int mode) {
  return mode == kModeScenario || mode == kModeSave || mode == kModeGlobalScenario || mode == kModeNewGeneral ||
         mode == kModeExecutable;
}

// The patch file through the one reader: at most a patch's size, as UTF-8 text.
Patch ReadPatchFile(const std::filesystem::path& file) {
  // The limit passed is one byte above kPatchMaxBytes, so a patch of exactly that size is within
  // it. The text view points into bytes and is valid only until this function returns, so the
  // Patch must not keep views into it.
  const Bytes bytes = ReadFileBytes(file, kPatchMaxBytes + 1);
  return ParsePatch(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

ListTable PatchPreviewToLst(const Patch& patch, const PatchPreview& preview) {
  ListTable t{{{"行", kColNumber},
               {"表", kColText},
               {"编号", kColText},
               {"字段", kColText},
               {"旧值", kColText},
               {"新值", kColText},
               {"文件中的值", kColText},
               {"结果", kColText}},
              {}};
  t.rows.reserve(patch.lines.size());
  // Patch and preview lines are paired by position, so the preview must be in the patch's order.
  // The shorter list sets the row count: 5 patch lines with 3 previews give 3 rows.
  for (std::size_t k = 0; k < patch.lines.size() && k < preview.lines.size(); ++k) {
    const PatchLine& l = patch.lines[k];
    const PatchLinePreview& p = preview.lines[k];
    // The line number fills the first column through the row's own text. The seven cells after it
    // must follow the order of the other seven headings.
    t.rows.push_back(
        {std::to_string(l.line), {l.table, l.index, l.field, l.oldValue, l.newValue, p.current, StateText(p.state)}});
  }
  return t;
}

TfrmApplyPatch::TfrmApplyPatch(const QString& file, const Patch& patch, const PatchPreview& preview, AppContext& app,
                               Prompt& prompt, QWidget* parent)
    : QDialog(parent), preview_(preview) {
  setObjectName(QStringLiteral("frmApplyPatch"));
  setWindowTitle(QStringLiteral("应用补丁"));
  resize(960, 560);
  auto* layout = new QVBoxLayout(this);
  auto* lblPatch = new QLabel(this);
  lblPatch->setObjectName(QStringLiteral("lblPatch"));
  lblPatch->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblPatch->setText(QStringLiteral("补丁：%1（%2，%3 行）")
                        .arg(NativePath(ToPath(file)), QString::fromStdString(patch.kind))
                        .arg(patch.lines.size()));
  layout->addWidget(lblPatch);
  lvPatch_ = new ListView(prompt, app.searchRule, this);
  lvPatch_->setObjectName(QStringLiteral("lvPatch"));
  lvPatch_->setTable(PatchPreviewToLst(patch, preview));
  layout->addWidget(lvPatch_, 1);

  auto* grp = new QGroupBox(QStringLiteral("冲突的行（补丁的旧值与文件中的值不同）"), this);
  grp->setObjectName(QStringLiteral("grpConflicts"));
  auto* grpLayout = new QVBoxLayout(grp);
  rbRefuse_ = new QRadioButton(QStringLiteral("有冲突时不应用"), grp);
  rbRefuse_->setObjectName(QStringLiteral("rbRefuse"));
  rbSkip_ = new QRadioButton(QStringLiteral("跳过冲突的行，应用其余的行"), grp);
  rbSkip_->setObjectName(QStringLiteral("rbSkip"));
  rbForce_ = new QRadioButton(QStringLiteral("冲突的行也写入新值"), grp);
  rbForce_->setObjectName(QStringLiteral("rbForce"));
  // Checked before the signals are connected: lblResult_ and btnOK_ are still null here, and
  // UpdateState writes through both.
  rbRefuse_->setChecked(true);
  for (QRadioButton* rb : {rbRefuse_, rbSkip_, rbForce_}) {
    grpLayout->addWidget(rb);
    // Moving the choice toggles two buttons, the old and the new, so UpdateState runs twice. It
    // works everything out afresh, so the repeat changes nothing.
    connect(rb, &QRadioButton::toggled, this, &TfrmApplyPatch::UpdateState);
  }
  // Without conflicts the choice has no effect, so the group is disabled and the policy stays at
  // kRefuse, which then blocks nothing.
  grp->setEnabled(preview.conflicts > 0);
  layout->addWidget(grp);

  lblResult_ = new QLabel(this);
  lblResult_->setObjectName(QStringLiteral("lblResult"));
  layout->addWidget(lblResult_);
  const DialogButtons buttons = MakeDialogButtons(this, QStringLiteral("应用"), QStringLiteral("取消"));
  btnOK_ = buttons.accept;
  connect(buttons.accept, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttons.reject, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons.box);
  // The first call, once the label and the button exist; it sets the text and the button for the
  // default policy.
  UpdateState();
}

ConflictPolicy TfrmApplyPatch::policy() const {
  if (rbForce_->isChecked()) return ConflictPolicy::kForce;
  if (rbSkip_->isChecked()) return ConflictPolicy::kSkip;
  return ConflictPolicy::kRefuse;
}

void TfrmApplyPatch::UpdateState() {
  QString text = QStringLiteral("应用 %1 行，已是新值 %2 行，冲突 %3 行。")
                     .arg(preview_.apply)
                     .arg(preview_.alreadyApplied)
                     .arg(preview_.conflicts);
  // With 0 lines to apply and 2 conflicts, kRefuse and kSkip leave the button disabled and kForce
  // enables it. With 3 to apply and 2 conflicts, only kRefuse disables it.
  bool writes = preview_.apply > 0;
  switch (policy()) {
    case ConflictPolicy::kRefuse:
      if (preview_.conflicts > 0) {
        writes = false;
        text += QStringLiteral("有冲突时不应用：请选择跳过冲突的行，或冲突的行也写入新值。");
      }
      break;
    case ConflictPolicy::kSkip:
      break;
    case ConflictPolicy::kForce:
      writes = writes || preview_.conflicts > 0;
      break;
  }
  // Reached when every line already has its new value; mniApplyPatchClick turns away a patch
  // without lines before the dialog is made.
  if (preview_.apply == 0 && preview_.conflicts == 0) text += QStringLiteral("文件已是补丁的新值，无需应用。");
  lblResult_->setText(text);
  btnOK_->setEnabled(writes);
}

void mniApplyPatchClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent) {
  if (!doc.isOpen() || !TakesPatches(doc.mode())) {
    prompt.Message(QStringLiteral("提示"), QStringLiteral("请先打开剧本、存档、全局剧本、新武将文件或游戏程序。"),
                   Prompt::Icon::Information);
    return;
  }
  const auto chosen = prompt.OpenFile(QStringLiteral("应用补丁"), QString::fromUtf8(kPatchFilter),
                                      QFileInfo(FromPath(doc.path())).absolutePath());
  if (!chosen) return;
  // This one flag selects both the preview and the apply function, so the two work on the same
  // target.
  const bool exe = doc.mode() == kModeExecutable;
  const auto check = [&](const Patch& p) {
    return exe ? PreviewExePatch(doc.exe(), p, app.names) : PreviewDataPatch(doc.model(), p, app.names);
  };
  Patch patch;
  PatchPreview preview;
  try {
    patch = ReadPatchFile(ToPath(*chosen));
    preview = check(patch);
  } catch (const std::exception& e) {
    prompt.Message(QStringLiteral("错误"),
                   QStringLiteral("%1：%2\n补丁未应用。").arg(NativePath(ToPath(*chosen)), QString::fromUtf8(e.what())),
                   Prompt::Icon::Error);
    return;
  }
  if (patch.lines.empty()) {
    prompt.Message(QStringLiteral("提示"), QStringLiteral("补丁中没有要修改的字段。"), Prompt::Icon::Information);
    return;
  }
  TfrmApplyPatch dialog(*chosen, patch, preview, app, prompt, parent);
  if (dialog.exec() != QDialog::Accepted) return;
  // The dialog object outlives exec, so its radio buttons can still be read after it closes.
  const ConflictPolicy policy = dialog.policy();
  PatchApplyResult result;
  try {
    // The whole patch is one step: one undo gives the file as it was.
    (void)doc.Change(QStringLiteral("应用补丁"), [&] {
      // The result is assigned inside the callback and read only after Change returns normally; an
      // exception leads to the error message instead.
      result = exe ? ApplyExePatch(doc.exe(), patch, app.names, policy)
                   : ApplyDataPatch(doc.model(), patch, app.names, policy);
    });
  } catch (const std::exception& e) {
    prompt.Message(QStringLiteral("错误"), QString::fromUtf8(e.what()), Prompt::Icon::Error);
    return;
  }
  prompt.Message(QStringLiteral("提示"), QString::fromStdString(PatchResultText(result, policy)),
                 Prompt::Icon::Information);
}

}  // namespace corvane
