#pragma once
// The scenario error check window: created hidden at start and shown
// modelessly by 剧本错误检测. Its rules and list come with the check itself.

#include <QWidget>

namespace corvane {

class TfrmChkSec final : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmChkSec(QWidget* parent = nullptr);
};

}  // namespace corvane
