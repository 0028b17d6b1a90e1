#pragma once
// 剧本年份: the shown year and the actual year of the open scenario or save.

#include "core/FileRecords.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmGlobal final : public RecordEditorBase {
  Q_OBJECT

 public:
  explicit TfrmGlobal(TLq7Global& global, QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  TLq7Global& global_;
  QLineEdit* edtBenYear_;
  QLineEdit* edtMaxYear_;
};

}  // namespace corvane
