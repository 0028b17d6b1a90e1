/*
 * Shows the name of the record at CurRecIndex in a single text field, then applies the edited text
 * to the records the context selects. The records are a view, so edits land directly in the
 * caller's storage.
 */
#include "ui/BaseNameEditor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/RecordEdit.h"

namespace corvane {

// CurRecIndex must be a valid index into records, since it is used unchecked; the viewed storage
// must outlive the editor.
BaseNameEditor::BaseNameEditor(const char* objectName, const QString& caption, const QString& label,
                               std::span<TLq7S_PassInfo> records, const CodePages& cp, Prompt& prompt,
                               EditorContext context, bool enterForOk, QWidget* parent)
    : RecordEditorBase(objectName, caption, parent, &prompt),
      records_(records),
      cp_(cp),
      context_(std::move(context)),
      name_(TextField("edtName", sizeof(TLq7S_PassInfo::Name), false, cp)) {
  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, label, name_.widget());
  grid->addWidget(name_.hint, 1, 1);
  body()->addLayout(grid);
  SetEnterForOk(enterForOk);
  ShowText(name_, records_[static_cast<std::size_t>(context_.CurRecIndex)].Name, cp_);
  FinishOpening(&context_);
}

void BaseNameEditor::ApplyEdits() {
  const std::string text = name_.text().toStdString();
  // Takes the current record's stored bytes as input, so it runs before the loop that may change
  // them.
  const Bytes name = EncodeNameField(text, sizeof(TLq7S_PassInfo::Name), cp_,
                                    records_[static_cast<std::size_t>(context_.CurRecIndex)].Name);
  for (const int i : ApplyOrder(context_.SelRecList, static_cast<int>(records_.size())))
    ApplyNameField(records_[static_cast<std::size_t>(i)].Name, name, text, name_.opened.toStdString(),
                   Mark(name_.widget()), i == context_.CurRecIndex);
}

}  // namespace corvane
