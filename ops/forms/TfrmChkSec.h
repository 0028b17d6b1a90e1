#pragma once
// 剧本错误检测: created hidden at start and shown modelessly; it keeps its
// list between showings. 错误检测 runs the check of ops/ScenarioCheck over
// the open scenario or save; the check boxes are for the user to tick off rows.

#include <QWidget>

class QLabel;

namespace corvane {

class ListView;
class Prompt;
struct AppContext;

class TfrmChkSec final : public QWidget {
  Q_OBJECT

 public:
  TfrmChkSec(AppContext& app, Prompt& prompt, QWidget* parent = nullptr);

  void btnChkClick();
  void btnClearClick();

 private:
  AppContext& app_;
  ListView* lvInfo_ = nullptr;
  QLabel* stat1_ = nullptr;
};

}  // namespace corvane
