#pragma once
// 自定义包生成: the chosen base tables as a MORV custom package.

#include <QDialog>

#include "exe/BasePackage.h"
#include "exe/forms/BaseTableChoice.h"

namespace corvane {

class Prompt;

class TfrmCustomCode final : public QDialog {
  Q_OBJECT

 public:
  TfrmCustomCode(const ExeData& exe, BaseDefaults defaults, const CodePages& cp, Prompt& prompt,
                 QWidget* parent = nullptr);

 private:
  void btnOKClick();

  const ExeData& exe_;
  BaseDefaults defaults_;
  CodePages cp_;
  Prompt& prompt_;
  BaseTableChoice choice_;
};

}  // namespace corvane
