#include "ui/DataDocument.h"

#include <QUndoCommand>
#include <memory>
#include <utility>

#include "core/ChangeRecord.h"
#include "core/ModelParts.h"
#include "exe/ExeParts.h"

namespace corvane {

namespace {

// One command's change of the data model and of the executable's tables.
class ByteStep final : public QUndoCommand {
 public:
  ByteStep(DataDocument& doc, const QString& name, ChangeRecord model, ChangeRecord exe)
      : QUndoCommand(name), doc_(doc), model_(std::move(model)), exe_(std::move(exe)) {}

  void undo() override {
    model_.Undo(ModelParts(doc_.model()));
    exe_.Undo(ExeParts(*doc_.app().exe));
    emit doc_.dataChanged();
  }
  void redo() override {
    // Pushing the step runs redo once; the command has already made it.
    if (std::exchange(first_, false)) return;
    model_.Redo(ModelParts(doc_.model()));
    exe_.Redo(ExeParts(*doc_.app().exe));
    emit doc_.dataChanged();
  }

 private:
  DataDocument& doc_;
  ChangeRecord model_;
  ChangeRecord exe_;
  bool first_ = true;
};

}  // namespace

DataDocument::DataDocument(AppContext& app, QObject* parent) : QObject(parent), app_(app) {
  connect(&stack_, &QUndoStack::cleanChanged, this, [this] { EmitModified(); });
}

// The stack empties itself as it goes and says so: not to a document that is gone.
DataDocument::~DataDocument() { disconnect(&stack_, nullptr, this, nullptr); }

bool DataDocument::Change(const QString& name, const std::function<void()>& command) {
  if (inChange_) {  // a command run inside another is part of that one's step
    command();
    return true;
  }
  const MemorySnapshot modelBefore(ModelParts(model()));
  const MemorySnapshot exeBefore(ExeParts(*app_.exe));
  inChange_ = true;
  auto finish = [&]() -> bool {
    inChange_ = false;
    ChangeRecord modelStep = ChangeRecord::Between(modelBefore, ModelParts(model()));
    ChangeRecord exeStep = ChangeRecord::Between(exeBefore, ExeParts(*app_.exe));
    if (modelStep.empty() && exeStep.empty()) return false;
    stack_.push(new ByteStep(*this, name, std::move(modelStep), std::move(exeStep)));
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

void DataDocument::Opened() {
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
  const DataModel& m = *app_.model;
  return !(m.SecMode == kModeScenario && m.Lq7FileHead.HeadFile == kKindScenarioOld);
}

void DataDocument::EmitModified() {
  const bool now = modified();
  if (now == lastModified_) return;
  lastModified_ = now;
  emit modifiedChanged(now);
}

}  // namespace corvane
