#pragma once
// 剧本错误检测: created hidden at start and shown modelessly; it keeps its
// list between showings. 错误检测 runs the check of ops/ScenarioCheck over
// the open scenario or save; the check boxes are for the user to tick off rows.
// A double click on a finding shows its general in the main window; the
// popup also opens the general's editor.

#include <QWidget>

class QLabel;
class QMenu;

namespace corvane {

class ListView;
class Prompt;
struct AppContext;
struct DataModel;

class TfrmChkSec final : public QWidget {
  Q_OBJECT

 public:
  TfrmChkSec(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent = nullptr);

  void btnChkClick();
  void btnClearClick();

 signals:
  /// The user chose the general of a finding: to be shown in the main list,
  /// and with `edit` opened in the general editor.
  void generalChosen(int generalId, bool edit);

 private:
  /// The general of the finding at `row`, or -1.
  [[nodiscard]] int GeneralAt(int row) const;
  void ChooseCurrent(bool edit);

  DataModel& model_;
  AppContext& app_;
  ListView* lvInfo_ = nullptr;
  QLabel* stat1_ = nullptr;
};

}  // namespace corvane
