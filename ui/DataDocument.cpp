#include "ui/DataDocument.h"

#include <QUndoCommand>
#include <optional>
#include <utility>

#include "core/ChangeRecord.h"
#include "core/DataFile.h"
#include "core/FileIo.h"
#include "core/ModelParts.h"
#include "exe/BasePackage.h"
#include "exe/ExeLists.h"
#include "exe/ExeParts.h"

namespace corvane {

namespace {

constexpr char kNotAGameFile[] = "打开文件失败，请检查文件格式是否正确！";
constexpr char kExeRefused[] = "读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！";
constexpr char kOldKind[] = "此剧本是旧版格式（类型2），只能读取，不能保存！";
constexpr char kNothingSaved[] = "保存失败：该程序文件的文本表中没有找到任何文本，修改没有写入。";

// A Windows program starts with "MZ"; a data file with its header marker.
// A file named .exe is taken for the game executable whatever it holds, so
// that its refusal says what an executable must be.
bool IsProgram(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const Bytes head = ReadFileBytes(file, 2);
  return ext == ".exe" || (head.size() == 2 && head[0] == 'M' && head[1] == 'Z');
}

}  // namespace

// One command's change of the data model, the executable's tables and the swap log.
class DocumentStep final : public QUndoCommand {
 public:
  DocumentStep(DataDocument& doc, const QString& name, ChangeRecord model, ChangeRecord exe,
               std::optional<std::pair<std::vector<std::string>, std::vector<std::string>>> log)
      : QUndoCommand(name), doc_(doc), model_(std::move(model)), exe_(std::move(exe)), log_(std::move(log)) {}

  void undo() override {
    model_.Undo(ModelParts(doc_.model()));
    exe_.Undo(ExeParts(doc_.exe()));
    if (log_) doc_.swapLog_ = log_->first;
    emit doc_.dataChanged();
  }
  void redo() override {
    // Pushing the step runs redo once; the command has already made it.
    if (std::exchange(first_, false)) return;
    model_.Redo(ModelParts(doc_.model()));
    exe_.Redo(ExeParts(doc_.exe()));
    if (log_) doc_.swapLog_ = log_->second;
    emit doc_.dataChanged();
  }

 private:
  DataDocument& doc_;
  ChangeRecord model_;
  ChangeRecord exe_;
  std::optional<std::pair<std::vector<std::string>, std::vector<std::string>>> log_;
  bool first_ = true;
};

DataDocument::DataDocument(AppContext& app, QObject* parent) : QObject(parent), app_(app) {
  connect(&stack_, &QUndoStack::cleanChanged, this, [this] { EmitModified(); });
}

// The stack empties itself as it goes and says so: not to a document that is gone.
DataDocument::~DataDocument() { disconnect(&stack_, nullptr, this, nullptr); }

bool DataDocument::isOpen() const { return model_->SecMode != kModeNone; }

const std::filesystem::path& DataDocument::path() const {
  return model_->SecMode == kModeExecutable ? exe_->path : model_->CurFileName;
}

const FileStamp& DataDocument::stamp() const {
  return model_->SecMode == kModeExecutable ? exe_->stamp : model_->SecFileStamp;
}

void DataDocument::SetSwapLog(std::vector<std::string> lines) { swapLog_ = std::move(lines); }

// ---- opening ----

void DataDocument::Open(const std::filesystem::path& file) {
  try {
    if (IsProgram(file)) {
      OpenExecutable(file);
    } else {
      OpenDataFile(file);
    }
  } catch (const DocumentError&) {
    throw;
  } catch (const std::exception& e) {
    throw DocumentError(e.what(), DocumentError::Kind::Failed);
  }
  StartHistory();
  emit opened();
}

// The loader fills a model of its own; only a file read whole takes the place
// of the one open before, whose unsaved edits are otherwise kept.
void DataDocument::RunWork(const QString& label, const std::function<void(WorkProgress&)>& work) {
  if (runner_) {
    runner_(label, work);
  } else {
    WorkProgress progress;
    work(progress);
  }
}

void DataDocument::OpenDataFile(const std::filesystem::path& file) {
  auto loaded = std::make_unique<DataModel>();
  bool read = false;
  RunWork(QStringLiteral("正在读取文件…"), [&](WorkProgress&) { read = ReadLq7Data(*loaded, file); });
  if (!read) throw DocumentError(kNotAGameFile, DocumentError::Kind::NotAGameFile);
  loaded->CurFileName = file;
  // The same model object stays: windows keep references to it.
  *model_ = std::move(*loaded);
}

void DataDocument::OpenExecutable(const std::filesystem::path& file) {
  std::optional<ExeData> loaded;
  RunWork(QStringLiteral("正在读取程序文件…"), [&](WorkProgress&) { loaded = LoadExe(file); });
  if (!loaded) throw DocumentError(kExeRefused, DocumentError::Kind::Refused);
  *exe_ = std::move(*loaded);
  auto emptyModel = std::make_unique<DataModel>();
  emptyModel->SecMode = kModeExecutable;
  *model_ = std::move(*emptyModel);

  // The reward and marker lists name generals and items by the scenario the
  // settings name; without one they show numbers.
  NameSources& names = app_.names;
  if (names.GenNameList.empty() && !app_.loadInfo.ini.SecFile.empty()) {
    try {
      (void)ReadLq7Names(PathFromUtf8(app_.loadInfo.ini.SecFile), names.GenNameList, names.ItemNameList, names.cp);
    } catch (const std::exception&) {
      // the names are padded with numbers below
    }
  }
  PadRewardNames(names);
  try {
    // The last source of the game's default base tables (restore, package).
    (void)StoreFirstReadTables(app_.settingsPath.parent_path(), *exe_);
  } catch (const std::exception&) {
    // Without it, restore asks for a package or the backup instead.
  }
}

void DataDocument::Reload() {
  if (!isOpen()) return;
  const std::filesystem::path file = path();
  Open(file);
}

// ---- saving ----

DataDocument::SaveResult DataDocument::Save(bool overwriteChanged) {
  SaveResult result;
  DataModel& m = *model_;
  if (m.SecMode == kModeExecutable) {
    // The executable is written only with its text table, as the game's
    // texts are what identify it; a save that would write nothing is a
    // failed save, so the edits stay marked.
    if (exe_->path.empty() || exe_->Lq7TextArr.empty()) throw DocumentError(kNothingSaved, DocumentError::Kind::Refused);
    ExeWriteResult r;
    // The first save copies the whole executable (158 MB for the large one) to its backup.
    RunWork(QStringLiteral("正在保存程序文件…"), [&](WorkProgress& progress) {
      PatchOptions options;
      options.overwriteChanges = overwriteChanged;
      options.progress = [&progress](std::uint64_t done, std::uint64_t total) { progress.Report(done, total); };
      r = WriteExeData(*exe_, exe_->path, kExeTextOffset, options);
    });
    if (r.backupMade) result.backup = ExeBackupPath(exe_->path);
  } else {
    if (m.SecMode < kModeScenario || m.SecMode > kModeNewGeneral || m.SecStream.empty())
      throw DocumentError(kNotAGameFile);
    // The writer refuses the old scenario kind (2), whose layout it cannot reproduce.
    bool written = false;
    RunWork(QStringLiteral("正在保存文件…"),
            [&](WorkProgress&) { written = WriteLq7Data(m, m.CurFileName, overwriteChanged); });
    if (!written) throw DocumentError(kOldKind, DocumentError::Kind::Refused);
  }
  Saved();
  return result;
}

void DataDocument::SaveAs(const std::filesystem::path& file) {
  DataModel& m = *model_;
  if (m.SecMode < kModeScenario || m.SecMode > kModeNewGeneral || m.SecStream.empty())
    throw DocumentError("只有剧本、存档、全局剧本和新武将文件可以另存为。");
  if (!canSave() || !WriteLq7Data(m, file)) throw DocumentError(kOldKind, DocumentError::Kind::Refused);
  m.CurFileName = file;
  Saved();
  emit pathChanged();
}

// ---- the history ----

bool DataDocument::Change(const QString& name, const std::function<void()>& command) {
  if (inChange_) {  // a command run inside another is part of that one's step
    command();
    return true;
  }
  const MemorySnapshot modelBefore(ModelParts(*model_));
  const MemorySnapshot exeBefore(ExeParts(*exe_));
  const std::vector<std::string> logBefore = swapLog_;
  inChange_ = true;
  auto finish = [&]() -> bool {
    inChange_ = false;
    ChangeRecord modelStep, exeStep;
    try {
      modelStep = ChangeRecord::Between(modelBefore, ModelParts(*model_));
      exeStep = ChangeRecord::Between(exeBefore, ExeParts(*exe_));
    } catch (const std::logic_error&) {
      // A change no step can describe: it stays, unsaved, but nothing before
      // it can be taken back any more, as the earlier steps no longer fit.
      stack_.clear();
      untracked_ = true;
      EmitModified();
      emit dataChanged();
      return true;
    }
    std::optional<std::pair<std::vector<std::string>, std::vector<std::string>>> log;
    if (swapLog_ != logBefore) log.emplace(logBefore, swapLog_);
    if (modelStep.empty() && exeStep.empty() && !log) return false;
    stack_.push(new DocumentStep(*this, name, std::move(modelStep), std::move(exeStep), std::move(log)));
    if (!canSave() && !std::exchange(warnedUnsavable_, true)) emit changedUnsavableFile();
    EmitModified();
    emit dataChanged();
    return true;
  };
  try {
    command();
  } catch (...) {
    finish();
    throw;
  }
  return finish();
}

void DataDocument::MarkModified() {
  if (inChange_) return;
  untracked_ = true;
  EmitModified();
}

void DataDocument::StartHistory() {
  stack_.clear();
  untracked_ = false;
  warnedUnsavable_ = false;
  EmitModified();
}

void DataDocument::Saved() {
  stack_.setClean();
  untracked_ = false;
  EmitModified();
}

bool DataDocument::canSave() const {
  const DataModel& m = *model_;
  if (m.SecMode == kModeNone) return false;
  return !(m.SecMode == kModeScenario && m.Lq7FileHead.HeadFile == kKindScenarioOld);
}

void DataDocument::EmitModified() {
  const bool now = modified();
  if (now == lastModified_) return;
  lastModified_ = now;
  emit modifiedChanged(now);
}

}  // namespace corvane
