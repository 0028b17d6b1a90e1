#include "exchange/forms/ExchangeCommands.h"

#include <QDialog>
#include <QFileInfo>

#include "core/EntityLists.h"
#include "exchange/GenExport.h"
#include "exchange/Workbook.h"
#include "exchange/forms/TfrmExcelToImp.h"
#include "ui/AppContext.h"
#include "ui/Prompt.h"
#include "ui/DataDocument.h"

namespace corvane {

namespace {

// Every file of these kinds lists its whole table of generals.
bool HasGenerals(const DataModel& m) {
  return m.SecMode == kModeScenario || m.SecMode == kModeSave || m.SecMode == kModeNewGeneral;
}

}  // namespace

void mniExcClick(DataDocument& doc, Prompt& prompt, QWidget*) {
  AppContext& app = doc.app();
  if (!HasGenerals(*app.model)) return;
  const auto chosen = prompt.SaveFile(QStringLiteral("导出到Excel表格"),
                                      QStringLiteral("Excel文件(*.xls)|*.xls|Excel工作簿(*.xlsx)|*.xlsx"), {});
  if (!chosen) return;
  QString file = *chosen;
  if (file.trimmed().isEmpty()) {
    prompt.Message(QStringLiteral("提示"), QStringLiteral("保存的文件名不能为空！"), Prompt::Icon::Information);
    return;
  }
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix != QStringLiteral("xls") && suffix != QStringLiteral("xlsx")) file += QStringLiteral(".xls");
  try {
    SaveWorkbook(ExportGenerals(*app.model, app.names), std::filesystem::path(file.toStdU16String()));
  } catch (const std::exception& e) {
    prompt.Message(QStringLiteral("错误"), QString::fromStdString(e.what()), Prompt::Icon::Error);
    return;
  }
  prompt.Message(QStringLiteral("提示"), QStringLiteral("剧本数据导出到表格完成！"), Prompt::Icon::Information);
}

void mniExcelImpClick(DataDocument& doc, Prompt& prompt, QWidget* parent) {
  AppContext& app = doc.app();
  if (!HasGenerals(*app.model)) return;
  TfrmExcelToImp dialog(app, prompt, parent);
  // One step; the general list follows it through the document.
  doc.Change(QStringLiteral("导入Excel数据"), [&] { (void)dialog.exec(); });
}

}  // namespace corvane
