/*
 * Asks for one number to give to one or many faces: the constructor shows the text passed in,
 * ApplyEdits parses the box into value_, and the caller reads the result through Value().
 */
#include "exchange/forms/TfrmFacePicEdit.h"

#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "exchange/FacePic.h"

namespace corvane {

TfrmFacePicEdit::TfrmFacePicEdit(const QString& shown, int rows, QWidget* parent)
    : RecordEditorBase("frmFacePicEdit", QStringLiteral("暴击图"), parent) {
  auto* grid = new QGridLayout;
  edtBJFace_ = NumberEdit("edtBJFace", true, false);
  edtBJFace_->setText(shown);
  AddField(grid, 0, 0, QStringLiteral("暴击图编号："), edtBJFace_);
  body()->addLayout(grid);
  SetEnterForOk(true);
  layout()->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border
  EditorContext context;
  // Only a count is known here, so 3 rows give the stand-alone positions 0, 1, 2, not those
  // selected in the caller's list.
  for (int i = 0; i < rows; ++i) context.SelRowList.push_back(i);
  context.SelRecList = context.SelRowList;
  context.CurRecName = shown.toStdString();
  FinishOpening(&context);
}

void TfrmFacePicEdit::ApplyEdits() { value_ = ParseBJFace(edtBJFace_->text().toStdString()); }

}  // namespace corvane
