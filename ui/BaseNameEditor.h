#pragma once
// The editor of a pass's or a port's name in the global scenario (关隘 and
// 港口 share the record layout): TfrmPassInfo and TfrmPortInfo.

#include <QString>
#include <span>

#include "core/GameText.h"
#include "core/GlobalRecords.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class BaseNameEditor : public RecordEditorBase {
  Q_OBJECT

 protected:
  /// `label` names the edit `edtName`; `enterForOk` makes Enter press 确定.
  BaseNameEditor(const char* objectName, const QString& caption, const QString& label,
                 std::span<TLq7S_PassInfo> records, const CodePages& cp, Prompt& prompt, EditorContext context,
                 bool enterForOk, QWidget* parent);

  void ApplyEdits() override;

 private:
  std::span<TLq7S_PassInfo> records_;
  CodePages cp_;
  EditorContext context_;
  GameTextField name_;
};

}  // namespace corvane
