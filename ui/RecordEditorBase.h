#pragma once
// What every record editor dialog shares: the editor context it was opened
// with, the change marks of its controls, number edits with the digit key
// filter, combo boxes whose last item 无 stands for an unset field (Ctrl+Z
// picks the last item, Ctrl+X the first), Enter-for-OK where the dialog has
// it, the caption suffix and the OK button that writes the records.

#include <QDialog>
#include <QSet>
#include <QStringList>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/GameText.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace corvane {

class ListView;

/// The rows an editor was opened on: their positions in the list and their
/// record indices, top to bottom; the shown record is the first of them.
struct EditorContext {
  std::vector<int> SelRowList;  ///< positions of the selected rows
  std::vector<int> SelRecList;  ///< the same rows' record indices (-1 for a caption that is not one)
  int CurRecIndex = -1;         ///< record index of the first selected row
  std::string CurRecName;       ///< the first selected row's name column

  /// The context of `list`'s selection; empty when nothing is selected.
  [[nodiscard]] static EditorContext FromList(const ListView& list);
  [[nodiscard]] bool empty() const { return SelRowList.empty(); }
};

/// The budget of a game-text field as the title dialog gives it:
/// "最多支持4个字节，即2个汉字" (an odd width adds "+1个字节").
[[nodiscard]] QString ByteBudgetText(int width);
/// The counter under a game-text edit: "提示：当前使用的字节数：3", and
/// "，超出字节：2" after it when the text is longer than the field.
[[nodiscard]] QString ByteCounterText(int count, int width);

/// A game-text field of a record (a name, a biography, a description) in an
/// editor: its edit, a counter label below it and the text as the edit showed
/// it on opening.
struct GameTextField {
  QLineEdit* line = nullptr;        ///< a one-line name
  QPlainTextEdit* block = nullptr;  ///< a long text
  QLabel* hint = nullptr;           ///< the counter
  int width = 0;                    ///< the field's bytes
  QString opened;

  [[nodiscard]] QWidget* widget() const;
  [[nodiscard]] QString text() const;
};

class RecordEditorBase : public QDialog {
  Q_OBJECT

 public:
  /// A dialog named `objectName` with `caption`; its field area is empty and
  /// 确定 and 取消 stand at the bottom.
  RecordEditorBase(const char* objectName, const QString& caption, QWidget* parent);

  /// The change mark of a control: set by the control's change handler once
  /// the opening is over, cleared when its text proves invalid on OK. A
  /// control without a change handler never carries one.
  [[nodiscard]] bool Mark(const QWidget* control) const;
  void ClearMark(const QWidget* control);

  /// True once the opening has filled the controls.
  [[nodiscard]] bool bUpdate() const { return bUpdate_; }

  /// 确定: reads the controls and writes the records, then closes with OK.
  /// A changed number outside its field's range writes nothing: the dialog
  /// says which field and which range, and that field takes the focus.
  void btnOKClick();

  /// The range a number edit's field takes (a maximum below 0: no upper bound).
  void NoteRange(QLineEdit* edit, std::int64_t minimum, std::int64_t maximum);

 protected:
  /// SetRec for the shown record, then SetRecArr over the selected records.
  virtual void ApplyEdits() = 0;

  // ---- building the controls
  /// A number edit; with `digitFilter` it takes only digits, '-', Backspace,
  /// Enter and Delete; with `marked` it has a change handler.
  QLineEdit* NumberEdit(const char* name, bool digitFilter, bool marked);
  QLineEdit* TextEdit(const char* name, bool marked);
  /// A marked edit for a game-text field of `width` bytes (`multiLine`: a
  /// long text): the budget in its tooltip and a counter label named
  /// lbl<name without edt>Hint, kept up to date while typing.
  GameTextField TextField(const char* name, int width, bool multiLine, const CodePages& cp);
  /// Shows the field's text, decoded up to its first NUL.
  static void ShowText(GameTextField& f, std::span<const std::uint8_t> field, const CodePages& cp);
  /// Stores the edit's text when it differs from the opened text: encoded so
  /// that the characters left in place keep their bytes, cut in whole
  /// characters to the field, the rest of the field NUL; nothing beyond it.
  static void StoreText(const GameTextField& f, std::span<std::uint8_t> field, const CodePages& cp);
  /// A field that several selected records cannot share: shown, not editable.
  static void Lock(GameTextField& f);
  /// A drop-down list; `marked` gives it a change handler (a choice the user
  /// makes sets the mark, a choice made by Ctrl+Z or Ctrl+X does not).
  QComboBox* ComboBox(const char* name, const QStringList& items, bool marked);
  QPushButton* Button(const char* name, const QString& caption);
  /// `label` before `control` at (row, column pair `column`) of `grid`.
  static void AddField(QGridLayout* grid, int row, int column, const QString& label, QWidget* control);
  /// The layout above the buttons that the dialog fills.
  [[nodiscard]] QVBoxLayout* body() const { return body_; }
  [[nodiscard]] QPushButton* okButton() const { return btnOK_; }
  void SetEnterForOk(bool on) { enterForOk_ = on; }

  /// The end of the opening: the caption gets "【" + the shown row's name, or
  /// "多选修改" for several rows, + "】" (no suffix without a context); then
  /// changes start setting marks.
  void FinishOpening(const EditorContext* context);

  // ---- showing and reading values
  static void ShowNumber(QLineEdit* edit, std::int64_t value);
  /// EditToValue on the edit's text; an invalid text clears the edit's mark.
  [[nodiscard]] std::int64_t ReadNumber(QLineEdit* edit, std::int64_t oldValue, std::int64_t minimum,
                                        std::int64_t maximum);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Changed(const QWidget* control);
  /// The first changed number outside its range is named and focused; false then.
  [[nodiscard]] bool CheckRanges();
  /// Tab moves through the fields in the order they are laid out, then to
  /// 确定 and 取消; the first field takes the focus.
  void SetTabOrderByLayout();

  bool bUpdate_ = false;
  bool enterForOk_ = false;
  std::unordered_map<const QWidget*, bool> marks_;
  QSet<const QObject*> digitEdits_;
  QSet<const QObject*> comboBoxes_;
  struct Range {
    QLineEdit* edit;
    std::int64_t minimum;
    std::int64_t maximum;
  };
  std::vector<Range> ranges_;
  QLabel* lblError_ = nullptr;
  QVBoxLayout* body_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
};

}  // namespace corvane
