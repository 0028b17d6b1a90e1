#pragma once
// 适性名称: the 16 aptitude grade names the lists and the general editor show.
// They hold for this run only; the settings file keeps nothing of them.

#include <array>
#include <string>

#include "core/NameSources.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmArmLv final : public RecordEditorBase {
  Q_OBJECT

 public:
  explicit TfrmArmLv(std::array<std::string, kArmLvCount>& names, QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  std::array<std::string, kArmLvCount>& names_;
  std::array<QLineEdit*, kArmLvCount> edits_{};
};

}  // namespace corvane
