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
class Prompt;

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
/// The counter under a game-text edit: "提示：当前使用的字节数：3 / 16";
/// "，超出字节：2" after it when the text is longer than the field, and
/// "，没有游戏编码的字符：喆、😀" when characters cannot be stored.
[[nodiscard]] QString ByteCounterText(int count, int width, const std::vector<std::string>& lost = {});
/// Shows the counter in `label`, red when the text is cut or loses characters.
void ShowByteCounter(QLabel* label, int count, int width, const std::vector<std::string>& lost = {});

/// One line of the question before OK for a text that will not be stored as
/// typed: "名：部分字符没有游戏编码（喆），保存为“镕　”" or "名：超出容量，需要
/// 6 字节，容量 4 字节，截为“後於”"; empty when it is stored as typed.
/// `stored` is the text as it will read back.
[[nodiscard]] QString StoredTextLine(const QString& field, std::size_t needed, std::size_t width,
                                     const std::vector<std::string>& lost, const QString& stored);
/// The same for a text checked by CheckGameText.
[[nodiscard]] QString StoredTextLine(const QString& field, const GameTextCheck& check, const CodePages& cp);
/// Before OK: names the texts that would be cut or lose characters and asks
/// whether to store them so (OK or Cancel, Cancel the default). True when
/// `lines` is empty or the user chose OK.
[[nodiscard]] bool ConfirmStoredTexts(Prompt& prompt, const QStringList& lines);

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
  /// 确定 and 取消 stand at the bottom. A dialog with game-text fields needs
  /// `prompt`: OK asks before a text is cut or loses characters.
  RecordEditorBase(const char* objectName, const QString& caption, QWidget* parent, Prompt* prompt = nullptr);

  /// The change mark of a control: set by the control's change handler once
  /// the opening is over, cleared when its text proves invalid on OK. A
  /// control without a change handler never carries one.
  [[nodiscard]] bool Mark(const QWidget* control) const;
  void ClearMark(const QWidget* control);

  /// True once the opening has filled the controls.
  [[nodiscard]] bool bUpdate() const { return bUpdate_; }

  /// 确定: reads the controls and writes the records, then closes with OK.
  /// A changed number outside its field's range writes nothing: the dialog
  /// says which field and which range, and that field takes the focus. A
  /// changed text that would be cut or lose characters is named first, and
  /// nothing is written unless the user says OK.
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
  /// lbl<name without edt>Hint, "used / width", kept up to date while typing
  /// and red when the text is cut or loses characters.
  GameTextField TextField(const char* name, int width, bool multiLine, const CodePages& cp);
  /// Shows the field's text, decoded up to its first NUL; its characters keep
  /// their bytes while the user leaves them in place.
  void ShowText(GameTextField& f, std::span<const std::uint8_t> field, const CodePages& cp);
  /// Stores the edit's text when it differs from the opened text: encoded so
  /// that the characters left in place keep their bytes, cut in whole
  /// characters to the field, the rest of the field NUL; nothing beyond it.
  static void StoreText(const GameTextField& f, std::span<std::uint8_t> field, const CodePages& cp);
  /// A field that several selected records cannot share: shown, not editable.
  static void Lock(GameTextField& f);
  /// The caption of a control's label without its colon ("忠诚" for "忠诚："),
  /// or its objectName when it has none.
  [[nodiscard]] QString FieldCaption(const QWidget* control) const;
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
  /// The question about changed texts that are cut or lose characters; false
  /// when the user cancels (the first such field then takes the focus).
  [[nodiscard]] bool ConfirmTexts();
  void UpdateCounter(const QWidget* edit, const QString& text);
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
  // The game-text fields in the order they were made, with what their
  // counters and the question before OK need.
  struct TextState {
    QWidget* edit;
    QLabel* hint;
    int width;
    CodePages cp;
    Bytes original;  ///< the stored field the text was shown from, up to its first NUL
    QString opened;
  };
  std::vector<TextState> texts_;
  [[nodiscard]] TextState* FindText(const QWidget* edit);
  Prompt* prompt_;
  QLabel* lblError_ = nullptr;
  QVBoxLayout* body_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
};

}  // namespace corvane
