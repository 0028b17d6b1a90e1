#pragma once
// The five check boxes of the base-table dialogs, all checked on opening.

#include <array>

#include "exe/BasePackage.h"

class QCheckBox;
class QLabel;
class QLayout;
class QWidget;

namespace corvane {

class Prompt;

/// Also shows where the default tables come from, with a button to take
/// them from a package the user chooses instead.
class BaseTableChoice {
 public:
  void Build(QWidget& owner, QLayout& layout, BaseDefaults& defaults, Prompt& prompt);
  [[nodiscard]] BaseChoice Chosen() const;
  /// Takes the defaults from a package (what 选择还原数据包 does after its dialog).
  void ChoosePackage(const std::filesystem::path& package);

 private:
  void ShowSource();

  std::array<QCheckBox*, kBaseTableCount> checks_{};
  BaseDefaults* defaults_ = nullptr;
  Prompt* prompt_ = nullptr;
  QLabel* lblSource_ = nullptr;
};

}  // namespace corvane
