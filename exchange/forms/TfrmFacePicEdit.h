#pragma once
// 暴击图: the critical-hit picture number of one face or of several at once.
// An empty box means 255; a number outside 0..255 or a text changes nothing.

#include <cstdint>
#include <optional>

#include "ui/RecordEditorBase.h"

class QLineEdit;

namespace corvane {

class TfrmFacePicEdit final : public RecordEditorBase {
  Q_OBJECT

 public:
  /// `shown` is the 暴击图编号 text of the focused row; `rows` the number of
  /// selected rows.
  TfrmFacePicEdit(const QString& shown, int rows, QWidget* parent = nullptr);

  /// The value to store after 确定; nullopt when the box held no valid number.
  [[nodiscard]] std::optional<std::uint8_t> Value() const { return value_; }

 protected:
  void ApplyEdits() override;

 private:
  QLineEdit* edtBJFace_;
  std::optional<std::uint8_t> value_;
};

}  // namespace corvane
