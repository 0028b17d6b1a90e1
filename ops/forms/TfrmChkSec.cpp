#include "ops/forms/TfrmChkSec.h"

namespace corvane {

TfrmChkSec::TfrmChkSec(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmChkSec"));
  setWindowTitle(QStringLiteral("剧本错误检测"));
  resize(600, 400);
}

}  // namespace corvane
