#pragma once
// Exe数据导入: texts, title and save path copied from a second executable.

#include <QDialog>
#include <optional>

#include "exe/ExeTexts.h"

class QCheckBox;
class QPushButton;

namespace corvane {

class ListView;
class Prompt;
struct TSearchRule;

class TfrmExeImExport final : public QDialog {
  Q_OBJECT

 public:
  TfrmExeImExport(ExeData& exe, const CodePages& cp, Prompt& prompt, TSearchRule& searchRule,
                  QWidget* parent = nullptr);

  /// Reads the chosen file and fills the list (what 选择文件 does after its dialog).
  void ChooseFile(const QString& path);

 private:
  void btnFileButtonClick();
  void chkAllClick();
  void btnOKClick();

  ExeData& exe_;
  CodePages cp_;
  Prompt& prompt_;
  std::optional<ExeTextSource> source_;
  ListView* list_;
  QCheckBox* chkAll_;
  QCheckBox* chkGameT_;
  QCheckBox* chkSavePath_;
  QPushButton* btnOK_;
};

}  // namespace corvane
