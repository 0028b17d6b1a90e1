#pragma once
// Every message box and file dialog of the program goes through Prompt. The
// program's QtPrompt shows Qt's dialogs; the tests' scripted prompt records
// each message and answers questions and file choices from a script.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace corvane {

class Prompt {
 public:
  enum class Icon { None, Information, Question, Warning, Error };

  virtual ~Prompt() = default;

  /// A message with one OK button.
  virtual void Message(const QString& caption, const QString& text, Icon icon) = 0;
  /// A question with OK and Cancel, Cancel the default; true for OK.
  virtual bool AskOkCancel(const QString& caption, const QString& text, Icon icon = Icon::Question) = 0;
  enum class SaveAnswer { Save, Discard, Cancel };
  /// The unsaved-changes question: 保存, 不保存 and 取消, 取消 the default.
  virtual SaveAnswer AskSaveDiscardCancel(const QString& caption, const QString& text) = 0;
  /// A file to open. `filter` is in the game tools' form "description|pattern|description|pattern".
  virtual std::optional<QString> OpenFile(const QString& title, const QString& filter, const QString& start) = 0;
  /// A file to save to, same filter form.
  virtual std::optional<QString> SaveFile(const QString& title, const QString& filter, const QString& start) = 0;
};

/// "desc|pat|desc|pat" -> Qt's "desc (pat);;desc (pat)". A caption that ends
/// in its patterns in brackets shows them once: "文本表（*.tsv）|*.tsv" ->
/// "文本表 (*.tsv)", the form Qt's dialog reads the patterns from.
[[nodiscard]] QString QtFileFilter(const QString& filter);

/// Qt's message boxes and file dialogs. Where the platform has no file dialog
/// of its own, Qt's opens wide enough for all its columns, or at the size the
/// user last gave it (kept in Qt's per-user settings), and names file types in
/// the program's language.
class QtPrompt final : public Prompt {
 public:
  explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
  /// The window the dialogs belong to (the main window, once it exists).
  void SetParent(QWidget* parent) { parent_ = parent; }
  void Message(const QString& caption, const QString& text, Icon icon) override;
  bool AskOkCancel(const QString& caption, const QString& text, Icon icon) override;
  SaveAnswer AskSaveDiscardCancel(const QString& caption, const QString& text) override;
  std::optional<QString> OpenFile(const QString& title, const QString& filter, const QString& start) override;
  std::optional<QString> SaveFile(const QString& title, const QString& filter, const QString& start) override;

 private:
  QWidget* parent_;
};

}  // namespace corvane
