/*
 * Shows the two years of the one global record in number edits and writes both back when the edits
 * are applied, with the stored year passed along to each read.
 */
#include "ui/TfrmGlobal.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvane {

TfrmGlobal::TfrmGlobal(TLq7Global& global, QWidget* parent)
    : RecordEditorBase("frmGlobal", QStringLiteral("剧本年份"), parent),
      global_(global),
      edtBenYear_(NumberEdit("edtBenYear", true, false)),
      edtMaxYear_(NumberEdit("edtMaxYear", true, false)) {
  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, QStringLiteral("显示年份："), edtBenYear_);
  AddField(grid, 1, 0, QStringLiteral("实际年份："), edtMaxYear_);
  body()->addLayout(grid);
  SetEnterForOk(true);
  // The limits are those of the int16_t fields, and ApplyEdits gives ReadNumber the same ones, so
  // what the user is told and what is accepted agree.
  NoteRange(edtBenYear_, -32768, 32767);
  NoteRange(edtMaxYear_, -32768, 32767);
  ShowNumber(edtBenYear_, global_.BenYear);
  ShowNumber(edtMaxYear_, global_.MaxYear);
  FinishOpening(nullptr);
}

void TfrmGlobal::ApplyEdits() {
  // One record and no selection: both fields are written as read.
  global_.BenYear = static_cast<std::int16_t>(ReadNumber(edtBenYear_, global_.BenYear, -32768, 32767));
  global_.MaxYear = static_cast<std::int16_t>(ReadNumber(edtMaxYear_, global_.MaxYear, -32768, 32767));
}

}  // namespace corvane
