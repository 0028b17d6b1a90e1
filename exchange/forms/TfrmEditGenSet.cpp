#include "exchange/forms/TfrmEditGenSet.h"

namespace corvane {

TfrmEditGenSet::TfrmEditGenSet(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmEditGenSet"));
  setWindowTitle(QStringLiteral("游戏新武将与古武将分配"));
  resize(700, 450);
}

}  // namespace corvane
