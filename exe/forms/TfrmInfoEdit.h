#pragma once
// 描述信息: one text for the selected indexes of the executable's text table,
// each cut to its own slot.

#include <QDialog>
#include <string>
#include <vector>

#include "exe/ExeData.h"

class QLabel;
class QLineEdit;

namespace corvane {

class ListView;
class Prompt;
struct TSearchRule;

class TfrmInfoEdit final : public QDialog {
  Q_OBJECT

 public:
  /// `indexes` are the selected text indexes, the focused one first; `rowCaption` names it.
  /// OK refuses, with a message and the dialog still open, a text that would
  /// leave a selected slot empty.
  TfrmInfoEdit(ExeData& exe, const CodePages& cp, std::vector<int> indexes, const QString& rowCaption, Prompt& prompt,
               TSearchRule& searchRule, QWidget* parent = nullptr);

 private:
  void edtTextChange();
  /// The counter of the focused slot: bytes used / room, red when the text is
  /// cut or loses characters.
  void UpdateCounter();
  void btnOKClick();
  /// The question before OK: the selected slots whose text would be cut or
  /// lose characters; true when there are none or the user says OK.
  [[nodiscard]] bool ConfirmStored(const std::string& text);

  ExeData& exe_;
  CodePages cp_;
  std::vector<int> indexes_;
  Prompt& prompt_;
  QString shown_;
  bool changed_ = false;
  QLineEdit* edtText_;
  QLabel* lblHint_;
  ListView* list_;
};

}  // namespace corvane
