#pragma once
// 据点相关还原: the game's default contents back into the chosen base tables.

#include <QDialog>

#include "exe/BasePackage.h"
#include "exe/forms/BaseTableChoice.h"

namespace corvane {

class Prompt;

class TfrmCityBak final : public QDialog {
  Q_OBJECT

 public:
  TfrmCityBak(ExeData& exe, BaseDefaults defaults, Prompt& prompt, QWidget* parent = nullptr);

 private:
  void btnOKClick();

  ExeData& exe_;
  BaseDefaults defaults_;
  Prompt& prompt_;
  BaseTableChoice choice_;
};

}  // namespace corvane
