#pragma once
// 武将信息: the general editor, one dialog for the generals of a scenario, a
// save and a new-general file. Besides the shared record-editor behaviour it
// converts the general's packed fields: the special-skill id spread over
// SEffect and b2, and b5 holding the ruler AI's strategy and strength.

#include <array>
#include <span>
#include <vector>

#include "core/GeneralRecords.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace corvane {

class Prompt;
struct AppContext;
struct DataModel;

class TfrmGeneral final : public RecordEditorBase {
  Q_OBJECT

 public:
  /// Opens on the generals of the file of `mode` (0, 1 or 3); `context` must
  /// name a record of that file. `prompt` asks before 清空功阶.
  TfrmGeneral(DataModel& model, AppContext& app, Prompt& prompt, EditorContext context, QWidget* parent = nullptr);

  /// The number of generals of a mode's file; 0 for a mode without generals.
  [[nodiscard]] static int RecordCount(int mode);

  /// 清空功阶: after the user agrees, all six 功阶 boxes show 无.
  void btnClearClick();

 protected:
  void ApplyEdits() override;

 private:
  void BuildControls();
  void FillCorps();
  /// Runs `fn` on the general array of the open file's mode.
  template <class Fn>
  void WithGenerals(Fn&& fn);
  template <class G>
  [[nodiscard]] RecordBindings<G> Bindings() const;
  /// GetRec with the conversions of its own; returns the shown record as the
  /// controls render it.
  template <class G>
  [[nodiscard]] G Open(const G& shown);
  /// SetRec: the controls into `buffer`, with `old` for kept values.
  template <class G>
  void Read(const RecordBindings<G>& bindings, const G& old, G& buffer);
  template <class G>
  void Apply(std::span<G> generals, const G& opened);
  [[nodiscard]] bool NamesEditable() const { return context_.SelRecList.size() == 1; }
  [[nodiscard]] std::vector<GameTextField*> TextFields();

  DataModel& model_;
  AppContext& app_;
  Prompt& prompt_;
  EditorContext context_;
  int mode_;

  QComboBox* cbbCorps_ = nullptr;
  std::vector<int> corpsOfItem_;  ///< corps number of each item of cbbCorps before 无
  QComboBox* cbbb1_ = nullptr;
  QComboBox* cbbTheCity_ = nullptr;
  QComboBox* cbbLocalCity_ = nullptr;
  QLineEdit* edtDebut_ = nullptr;
  QLineEdit* edtBirth_ = nullptr;
  QLineEdit* edtDie_ = nullptr;
  QLineEdit* edtLoyal_ = nullptr;
  QLineEdit* edtMerit_ = nullptr;
  QLineEdit* edtPersonality_ = nullptr;
  QLabel* lblPersonalityGen_ = nullptr;
  QComboBox* cbbPersonalityGen_ = nullptr;
  std::array<QLineEdit*, 5> abilities_{};
  std::array<QComboBox*, 6> suitable_{};
  QComboBox* cbbSEffect_ = nullptr;
  QComboBox* cbbb5AI_ = nullptr;
  QComboBox* cbbb5_ = nullptr;
  std::array<QComboBox*, 6> ranks_{};
  std::array<QLineEdit*, 24> lpEdits_{};
  // 姓, 名, 字 and, in a new-general file, 列传: edited on one general only.
  GameTextField surName_;
  GameTextField name_;
  GameTextField wordName_;
  GameTextField genInfo_;

  // The shown record as opened, one buffer per general kind.
  TLq7General Lq7Data{};
  TLq7GeneralSave Lq7DataSave{};
  TLq7E_General Lq7DataEdit{};
};

}  // namespace corvane
