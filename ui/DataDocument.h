#pragma once
// The open file's state: the data model (or the executable's tables), whether
// it can be saved, whether it changed since it was opened or saved, and the
// history of changes. Every command that changes the data runs through
// Change(), which makes it one step that undo takes back and redo makes again;
// the windows listen to the signals to rebuild what they show.

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>

#include "ui/AppContext.h"

namespace corvane {

class DataDocument final : public QObject {
  Q_OBJECT

 public:
  explicit DataDocument(AppContext& app, QObject* parent = nullptr);
  ~DataDocument() override;

  [[nodiscard]] AppContext& app() { return app_; }
  [[nodiscard]] DataModel& model() { return *app_.model; }
  [[nodiscard]] QUndoStack& undoStack() { return stack_; }

  /// Runs `command` as one step named `name` (撤销 name / 重做 name): what it
  /// changes in the data model and in the executable's tables becomes the
  /// step. A command that changes nothing leaves no step. True when it
  /// changed something. An exception from the command passes through; what it
  /// changed before is still one step, so nothing is changed without a trace.
  bool Change(const QString& name, const std::function<void()>& command);
  /// Inside Change(): nothing; outside: the data changed in a way no step
  /// records, so the document stays modified until the next save or open.
  void MarkModified();

  /// A file was opened: a new history, unmodified.
  void Opened();
  /// The data was saved: the current state is the saved one.
  void Saved();
  [[nodiscard]] bool modified() const { return untracked_ || !stack_.isClean(); }
  /// The old scenario kind (2) is read but never written back.
  [[nodiscard]] bool canSave() const;

 signals:
  /// After a step, an undo or a redo: the lists must show the data again.
  void dataChanged();
  void modifiedChanged(bool modified);
  /// The first change of a file that cannot be saved.
  void changedUnsavableFile();

 private:
  void EmitModified();

  AppContext& app_;
  QUndoStack stack_;
  bool untracked_ = false;
  bool inChange_ = false;
  bool warnedUnsavable_ = false;
  bool lastModified_ = false;
};

}  // namespace corvane
