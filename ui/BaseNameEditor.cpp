#include "ui/BaseNameEditor.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/RecordEdit.h"

namespace corvane {

BaseNameEditor::BaseNameEditor(const char* objectName, const QString& caption, const QString& label,
                               std::span<TLq7S_PassInfo> records, const CodePages& cp, EditorContext context,
                               bool enterForOk, QWidget* parent)
    : RecordEditorBase(objectName, caption, parent),
      records_(records),
      cp_(cp),
      context_(std::move(context)),
      edtName_(TextEdit("edtName", true)) {
  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, label, edtName_);
  body()->addLayout(grid);
  SetEnterForOk(enterForOk);
  openedName_ =
      QString::fromStdString(DecodeGameField(records_[static_cast<std::size_t>(context_.CurRecIndex)].Name, 15, cp_));
  edtName_->setText(openedName_);
  FinishOpening(&context_);
}

void BaseNameEditor::ApplyEdits() {
  const std::string text = edtName_->text().toStdString();
  const Bytes name = EncodeNameField(text, sizeof(TLq7S_PassInfo::Name), cp_,
                                    records_[static_cast<std::size_t>(context_.CurRecIndex)].Name);
  for (const int i : ApplyOrder(context_.SelRecList, static_cast<int>(records_.size())))
    ApplyNameField(records_[static_cast<std::size_t>(i)].Name, name, text, openedName_.toStdString(), Mark(edtName_),
                   i == context_.CurRecIndex);
}

}  // namespace corvane
