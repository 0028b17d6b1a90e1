/*
 * Moves the generals of the open file to and from spreadsheets, and does nothing when the model's
 * mode has no such table. Export builds the whole Worksheet from the model first and then saves it
 * inside RunLongWork, with exceptions caught here shown as an error message. Import runs its
 * dialog inside the document's Change call.
 */
#include "exchange/forms/ExchangeCommands.h"

#include <QDialog>
#include <QFileInfo>

#include "core/EntityLists.h"
#include "exchange/GenExport.h"
#include "exchange/Workbook.h"
#include "exchange/forms/TfrmExcelToImp.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/Prompt.h"
#include "ui/DataDocument.h"
#include "ui/LongWork.h"
#include "ui/QtConvert.h"

namespace corvane {

namespace {

// Every file of these kinds lists its whole table of generals.
bool HasGenerals(const DataModel& m) {
  return m.SecMode == kModeScenario || m.SecMode == kModeSave || m.SecMode == kModeNewGeneral;
}

}  // namespace

void mniExcClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent) {
  if (!HasGenerals(doc.model())) return;
  const auto chosen = prompt.SaveFile(QStringLiteral("导出到Excel表格"),
                                      QStringLiteral("Excel文件(*.xls)|*.xls|Excel工作簿(*.xlsx)|*.xlsx"), {});
  if (!chosen) return;
  QString file = *chosen;
  if (file.trimmed().isEmpty()) {
    prompt.Message(QStringLiteral("提示"), QStringLiteral("保存的文件名不能为空！"), Prompt::Icon::Information);
    return;
  }
  const QString suffix = QFileInfo(file).suffix().toLower();
  // The suffix is compared in lower case, so list.XLSX is kept as typed, while list or list.v2
  // becomes list.xls or list.v2.xls.
  if (suffix != QStringLiteral("xls") && suffix != QStringLiteral("xlsx")) file += QStringLiteral(".xls");
  try {
    const Worksheet sheet = ExportGenerals(doc.model(), app.names);
    RunLongWork(parent, QStringLiteral("正在导出到表格…"), [&](WorkProgress&) {
      SaveWorkbook(sheet, ToPath(file));
      return true;
    });
  } catch (const std::exception& e) {
    prompt.Message(QStringLiteral("错误"), QString::fromStdString(e.what()), Prompt::Icon::Error);
    return;
  }
  prompt.Message(QStringLiteral("提示"), QStringLiteral("剧本数据导出到表格完成！"), Prompt::Icon::Information);
}

void mniExcelImpClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent) {
  if (!HasGenerals(doc.model())) return;
  // One step; the general list follows it through the document.
  doc.Change(QStringLiteral("导入Excel数据"), [&] {
    // The dialog is modal, so it has closed before the callback returns. Its result is dropped, as
    // accepting and cancelling are treated alike here.
    TfrmExcelToImp dialog(doc.model(), app, prompt, parent);
    (void)dialog.exec();
  });
}

}  // namespace corvane
