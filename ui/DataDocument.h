#pragma once
// The open file: the data model of a data file or the executable's tables,
// its path and kind, the stamp of what was read, whether it can be saved,
// whether it changed since it was opened or saved, and the history of
// changes. The main window and the executable mode show a document; opening,
// saving and reloading happen here.
//
// Every command that changes the data runs through Change(), which makes it
// one step that undo takes back and redo makes again. A step records the
// bytes of the data model, of the executable's tables and the swap log (the
// lines 武将对换信息 shows). Outside the undo record stand the name sources
// and settings (AppContext), the face table of 设置暴击图 (face()), and the
// file's path: none of them is taken back by undo.

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "core/DataModel.h"
#include "exchange/FacePic.h"
#include "exe/ExeData.h"
#include "ui/LongWork.h"

namespace corvane {

/// An open, save or reload the document refused or could not do; what() is
/// the message for the user. The document is as it was before the call.
class DocumentError : public std::runtime_error {
 public:
  /// A file of no kind the program knows is a notice; a refusal or failure an error.
  enum class Kind { NotAGameFile, Refused, Failed };
  explicit DocumentError(const std::string& message, Kind kind = Kind::Failed)
      : std::runtime_error(message), kind_(kind) {}
  [[nodiscard]] Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class DataDocument final : public QObject {
  Q_OBJECT

 public:
  /// `app` gives the settings and name sources opening an executable uses.
  explicit DataDocument(AppContext& app, QObject* parent = nullptr);
  ~DataDocument() override;

  [[nodiscard]] DataModel& model() { return *model_; }
  [[nodiscard]] const DataModel& model() const { return *model_; }
  /// The executable's tables (mode 254).
  [[nodiscard]] ExeData& exe() { return *exe_; }
  [[nodiscard]] const ExeData& exe() const { return *exe_; }
  /// The face file last read by 设置暴击图, its table as edited.
  [[nodiscard]] FaceFile& face() { return face_; }
  /// The lines of the last general swap (武将对换信息).
  [[nodiscard]] const std::vector<std::string>& swapLog() const { return swapLog_; }
  /// Inside Change(): the swap's log lines replace the shown ones.
  void SetSwapLog(std::vector<std::string> lines);

  /// The data mode (SecMode): 255 while nothing is open.
  [[nodiscard]] int mode() const { return model_->SecMode; }
  [[nodiscard]] bool isOpen() const;
  /// The open file: the data file, or the executable in mode 254.
  [[nodiscard]] const std::filesystem::path& path() const;
  /// What was read from (or last written to) the open file.
  [[nodiscard]] const FileStamp& stamp() const;

  /// Opens `file`: a game executable when it starts as one (MZ), otherwise a
  /// data file. Throws DocumentError with the message to show when the file
  /// is neither or cannot be read; the open file and its edits are then left
  /// exactly as they were. On success the history starts anew and opened()
  /// is signalled.
  void Open(const std::filesystem::path& file);

  struct SaveResult {
    std::filesystem::path backup;  ///< the executable's backup copy, when this save made it
  };
  /// Writes the open file over itself. Throws FileChangedError when another
  /// program changed it since it was read (unless `overwriteChanged`),
  /// DocumentError when it cannot be saved (the old scenario kind, an
  /// executable without texts) and DataFileError when writing failed; the
  /// document then stays modified.
  SaveResult Save(bool overwriteChanged = false);
  /// Writes a data file under a new name, which then is the open file.
  void SaveAs(const std::filesystem::path& file);
  /// Reads the open file from disk again, dropping every change and the history.
  void Reload();

  [[nodiscard]] QUndoStack& undoStack() { return stack_; }

  /// How the slow part of an open or a save (reading or writing the file,
  /// the executable's backup) is run: by default at once; the window runs it
  /// so that it keeps painting and shows progress (RunLongWork).
  using WorkRunner = std::function<void(const QString& label, const std::function<void(WorkProgress&)>& work)>;
  void SetWorkRunner(WorkRunner runner) { runner_ = std::move(runner); }

  /// Runs `command` as one step named `name` (撤销 name / 重做 name): what it
  /// changes in the data model, the executable's tables and the swap log
  /// becomes the step. A command that changes nothing leaves no step. True
  /// when it changed something. An exception from the command passes through;
  /// what it changed before is still one step, so nothing is changed without
  /// a trace.
  bool Change(const QString& name, const std::function<void()>& command);
  /// Inside Change(): nothing; outside: the data changed in a way no step
  /// records, so the document stays modified until the next save or open.
  void MarkModified();

  [[nodiscard]] bool modified() const { return untracked_ || !stack_.isClean(); }
  /// The current state is the one on disk (after a write made elsewhere).
  void Saved();
  /// The old scenario kind (2) is read but never written back; neither is
  /// anything while no file is open.
  [[nodiscard]] bool canSave() const;

 signals:
  /// Another file was opened (or the open one read again): mode, path and
  /// every table are new.
  void opened();
  /// Save As gave the open file a new name.
  void pathChanged();
  /// After a step, an undo or a redo: the lists must show the data again.
  void dataChanged();
  void modifiedChanged(bool modified);
  /// The first change of a file that cannot be saved.
  void changedUnsavableFile();

 private:
  friend class DocumentStep;
  void OpenExecutable(const std::filesystem::path& file);
  void OpenDataFile(const std::filesystem::path& file);
  void StartHistory();
  void EmitModified();

  void RunWork(const QString& label, const std::function<void(WorkProgress&)>& work);

  AppContext& app_;
  WorkRunner runner_;
  std::unique_ptr<DataModel> model_ = std::make_unique<DataModel>();
  std::unique_ptr<ExeData> exe_ = std::make_unique<ExeData>();
  FaceFile face_;
  std::vector<std::string> swapLog_;
  QUndoStack stack_;
  bool untracked_ = false;
  bool inChange_ = false;
  bool warnedUnsavable_ = false;
  bool lastModified_ = false;
};

}  // namespace corvane
