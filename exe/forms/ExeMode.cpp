#include "exe/forms/ExeMode.h"

#include <functional>

#include "core/DataFile.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "exe/BaseGraph.h"
#include "exe/BasePackage.h"
#include "exe/ExeLists.h"
#include "exe/TextSheet.h"
#include "exe/forms/TfrmCalcCityMove.h"
#include "exe/forms/TfrmCityAscription.h"
#include "exe/forms/TfrmCityBak.h"
#include "exe/forms/TfrmCityDistance.h"
#include "exe/forms/TfrmCityNear.h"
#include "exe/forms/TfrmCustomCode.h"
#include "exe/forms/TfrmExeImExport.h"
#include "exe/forms/TfrmExePath.h"
#include "exe/forms/TfrmGameTitle.h"
#include "exe/forms/TfrmInfoEdit.h"
#include "exe/forms/TfrmItemGen.h"
#include "exe/forms/TfrmMenuInfo.h"
#include "exe/forms/TfrmPowerUIInfo.h"
#include "exe/forms/TfrmSavePath.h"
#include "ui/AppContext.h"
#include "ui/ListTags.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/RecordEditorBase.h"
#include "ui/DataDocument.h"
#include "ui/TfrmMain.h"

namespace corvane {

namespace {

constexpr char kRefused[] = "读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！";
constexpr char kNothingSaved[] = "保存失败：该程序文件的文本表中没有找到任何文本，修改没有写入。";

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool ValidContext(const EditorContext& c, std::size_t count) {
  return !c.empty() && c.CurRecIndex >= 0 && static_cast<std::size_t>(c.CurRecIndex) < count;
}

}  // namespace

bool ExeMode::IsExeList(int tag) { return tag == kTagExeTexts || (tag >= kTagCityNear && tag <= kTagPowerUI); }

std::filesystem::path ExeMode::StoreDir() const { return app_.settingsPath.parent_path(); }

ExeMode::OpenResult ExeMode::Open(const std::filesystem::path& file) {
  std::optional<ExeData> loaded;
  try {
    loaded = LoadExe(file);
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(e.what()), Prompt::Icon::Error);
    return OpenResult::Failed;
  }
  if (!loaded) {
    prompt_.Message(QStringLiteral("错误"), QString::fromUtf8(kRefused), Prompt::Icon::Error);
    return OpenResult::Refused;
  }
  // Only now, with the file read whole, does it take the place of the one open before.
  *app_.exe = std::move(*loaded);
  app_.exePath = file;
  NameSources& names = app_.names;
  if (names.GenNameList.empty() && !app_.loadInfo.ini.SecFile.empty()) {
    try {
      (void)ReadLq7Names(PathFromUtf8(app_.loadInfo.ini.SecFile), names.GenNameList, names.ItemNameList, names.cp);
    } catch (const std::exception&) {
      // the names are padded with numbers below
    }
  }
  PadRewardNames(names);
  try {
    // The last source of the game's default base tables (restore, package).
    (void)StoreFirstReadTables(StoreDir(), *app_.exe);
  } catch (const std::exception&) {
    // Without it, restore asks for a package or the backup instead.
  }
  app_.model->SecMode = kModeExecutable;
  FillLists();
  return OpenResult::Opened;
}

bool ExeMode::Save() {
  // The executable is written only with its text table, as the game's texts
  // are what identify it; a save that would write nothing is a failed save,
  // so the edits stay marked and no question drops them.
  if (app_.exePath.empty() || app_.exe->Lq7TextArr.empty()) {
    prompt_.Message(QStringLiteral("错误"), QString::fromUtf8(kNothingSaved), Prompt::Icon::Warning);
    return false;
  }
  try {
    const ExeWriteResult r = WriteExeData(*app_.exe, app_.exePath, kExeTextOffset);
    QString text = QStringLiteral("修改EXE保存成功！！！");
    if (r.backupMade) text += QStringLiteral("\n首次保存前已备份原程序：") + Q(PathText(ExeBackupPath(app_.exePath)));
    prompt_.Message(QStringLiteral("提示"), text, Prompt::Icon::Information);
    main_.SetChanged(false);
    return true;
  } catch (const std::exception& e) {
    const char* kind = dynamic_cast<const DataFileError*>(&e) ? "DataFileError" : "Exception";
    prompt_.Message(QStringLiteral("错误"), QString::fromUtf8(kind) + QStringLiteral(":") + Q(e.what()),
                    Prompt::Icon::None);
    return false;
  }
}

void ExeMode::FillTexts() { main_.ShowTable(ListId::lvText, TextToLst(*app_.exe, app_.names.cp)); }

void ExeMode::FillBaseLists() {
  const ExeData& exe = *app_.exe;
  const NameSources& names = app_.names;
  main_.ShowTable(ListId::lvCityNear, CityNearToLst(exe, names));
  main_.ShowTable(ListId::lvCityDistance, CityDistanceToLst(exe.Lq7CityDistance, names));
  main_.ShowTable(ListId::lvCityTechDistance, CityDistanceToLst(exe.Lq7CityTechDistance, names));
  main_.ShowTable(ListId::lvCityMove, CityMoveToLst(exe, names));
  main_.ShowTable(ListId::lvCityAscription, CityAscriptionToLst(exe, names));
}

void ExeMode::FillLists() {
  FillTexts();
  FillBaseLists();
  const ExeData& exe = *app_.exe;
  main_.ShowTable(ListId::lvItemGen, ItemGenToLst(exe, app_.names));
  main_.ShowTable(ListId::lvMenu, MenuToLst(exe));
  main_.ShowTable(ListId::lvPowerUI, PowerUIToLst(exe, app_.names));
}

bool ExeMode::Edit(ListView& list) {
  if (!IsExeList(list.tag()) || app_.model->SecMode != kModeExecutable) return false;
  const EditorContext context = EditorContext::FromList(list);
  ExeData& exe = *app_.exe;
  const NameSources& names = app_.names;
  // The lists show the change when the document reports it, like every other change.
  const auto run = [](QDialog&& dialog) { return dialog.exec() == QDialog::Accepted; };
  switch (list.tag()) {
    case kTagExeTexts: {
      if (!ValidContext(context, exe.Lq7TextArr.size())) return false;
      std::vector<int> indexes{context.CurRecIndex};
      for (int r : context.SelRecList)
        if (r != context.CurRecIndex && r >= 0 && static_cast<std::size_t>(r) < exe.Lq7TextArr.size())
          indexes.push_back(r);
      TfrmInfoEdit dialog(exe, names.cp, indexes, Q(std::to_string(context.CurRecIndex)), prompt_, app_.searchRule,
                          &main_);
      return dialog.exec() == QDialog::Accepted;
    }
    case kTagCityNear:
      if (!ValidContext(context, kExeBaseCount)) return false;
      return run(TfrmCityNear(exe.Lq7CityNear, names, context, &main_));
    case kTagCityDistance:
      if (!ValidContext(context, kExeBaseCount)) return false;
      return run(TfrmCityDistance(exe.Lq7CityDistance, names, context, &main_));
    case kTagCityTechDistance:
      if (!ValidContext(context, kExeBaseCount)) return false;
      return run(TfrmCityDistance(exe.Lq7CityTechDistance, names, context, &main_));
    case kTagCityMove:
      if (!ValidContext(context, kExeCityCount)) return false;
      return run(TfrmCityMove(exe.Lq7CityMove, names, context, &main_));
    case kTagCityAscription:
      if (!ValidContext(context, kExeBaseCount)) return false;
      return run(TfrmCityAscription(exe.Lq7CityAscription, names, context, &main_));
    case kTagItemGen:
      if (!ValidContext(context, kItemGenCount)) return false;
      return run(TfrmItemGen(exe.Lq7ItemGen, names, context, &main_));
    case kTagMenu:
      if (!ValidContext(context, exe.Lq7MemuInfo.size())) return false;
      return run(TfrmMenuInfo(exe.Lq7MemuInfo, context, &main_));
    case kTagPowerUI:
      if (!ValidContext(context, kPowerUICount)) return false;
      return run(TfrmPowerUIInfo(exe.Lq7PowerUI, names, context, &main_));
    default:
      return false;
  }
}

bool ExeMode::HasExe() const {
  const ListView* texts = main_.List(ListId::lvText);
  return app_.model->SecMode == kModeExecutable && (!app_.exePath.empty() || (texts && texts->rowCount() > 0));
}

bool ExeMode::HasBaseRows() const {
  const ListView* near = main_.List(ListId::lvCityNear);
  return app_.model->SecMode == kModeExecutable && near && near->rowCount() > 0;
}

void ExeMode::mniGameTitleClick() {
  if (!HasExe()) return;
  TfrmGameTitle dialog(app_.exe->Lq7Title, app_.titleChoice, &main_);
  main_.document().Change(QStringLiteral("修改游戏标题"), [&] { dialog.exec(); });
}

void ExeMode::mniSavePathClick() {
  if (!HasExe()) return;
  TfrmSavePath dialog(*app_.exe, app_.names.cp, &main_);
  main_.document().Change(QStringLiteral("游戏保存路径"), [&] { dialog.exec(); });
}

void ExeMode::mniExePathClick() {
  if (!HasExe()) return;
  TfrmExePath dialog(*app_.exe, &main_);
  main_.document().Change(QStringLiteral("EXE补丁"), [&] { dialog.exec(); });
}

void ExeMode::mniExeImpClick() {
  if (!HasExe()) return;
  TfrmExeImExport dialog(*app_.exe, app_.names.cp, prompt_, app_.searchRule, &main_);
  bool imported = false;
  main_.document().Change(QStringLiteral("Exe数据导入"), [&] { imported = dialog.exec() == QDialog::Accepted; });
  if (!imported) return;
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("导入完成，要使导入有效，请保存！！！"),
                  Prompt::Icon::Information);
}

void ExeMode::mniCustonCodeClick() {
  if (!HasBaseRows()) return;
  TfrmCustomCode dialog(*app_.exe, FindBaseDefaults(app_.exePath, StoreDir(), std::nullopt), app_.names.cp, prompt_,
                        &main_);
  (void)dialog.exec();
}

void ExeMode::mniBackCodeClick() {
  if (!HasBaseRows()) return;
  TfrmCityBak dialog(*app_.exe, FindBaseDefaults(app_.exePath, StoreDir(), std::nullopt), prompt_, &main_);
  main_.document().Change(QStringLiteral("还原据点数据"), [&] { dialog.exec(); });
}

void ExeMode::CalcDistance(int which) {
  if (!HasBaseRows()) return;
  const char* questions[] = {"是否计算据点距离（无难所）？", "是否计算据点距离（有难所）？", "是否计算据点距离？"};
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), QString::fromUtf8(questions[which]), Prompt::Icon::Information))
    return;
  ExeData& exe = *app_.exe;
  main_.document().Change(QStringLiteral("计算据点距离"), [&] {
    if (which != 1) CalcCityDistance(exe.Lq7CityNear, exe.Lq7CityDistance, kExeBaseCount - 1, 0);
    if (which != 0) CalcCityDistance(exe.Lq7CityNear, exe.Lq7CityTechDistance, kExeBaseCount - 1, 1);
  });
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("计算完成！"), Prompt::Icon::Information);
}

void ExeMode::mniCalcCityMoveClick() {
  if (app_.model->SecMode != kModeExecutable) return;
  TfrmCalcCityMove dialog(*app_.exe, prompt_, &main_);
  main_.document().Change(QStringLiteral("计算城市移动回合"), [&] { (void)dialog.exec(); });
}

namespace {
constexpr char kSheetFilter[] = "文本表（*.tsv）|*.tsv|所有文件（*.*）|*.*";
}  // namespace

void ExeMode::mniTextExportClick() {
  if (!HasExe()) return;
  const QString start = Q(PathText(app_.exePath.parent_path() / "texts.tsv"));
  const std::optional<QString> file =
      prompt_.SaveFile(QStringLiteral("导出文本"), QString::fromUtf8(kSheetFilter), start);
  if (!file) return;
  try {
    const std::string sheet = TextSheetOf(*app_.exe, app_.names.cp);
    (void)WriteFileSafely(std::filesystem::path(file->toStdU16String()),
                          ByteView(reinterpret_cast<const std::uint8_t*>(sheet.data()), sheet.size()));
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(e.what()), Prompt::Icon::Error);
    return;
  }
  prompt_.Message(QStringLiteral("提示"),
                  QStringLiteral("已导出 %1 条文本。").arg(static_cast<qulonglong>(app_.exe->Lq7TextArr.size())),
                  Prompt::Icon::Information);
}

void ExeMode::mniTextImportClick() {
  if (!HasExe()) return;
  const std::optional<QString> file =
      prompt_.OpenFile(QStringLiteral("导入文本"), QString::fromUtf8(kSheetFilter), Q(PathText(app_.exePath.parent_path())));
  if (!file) return;
  std::vector<TextSheetChange> changes;
  try {
    const Bytes bytes = ReadFileBytes(std::filesystem::path(file->toStdU16String()), kTextSheetMaxBytes + 1);
    if (bytes.size() > kTextSheetMaxBytes) throw TextSheetError("文件过大，不是文本表。");
    const auto rows = ParseTextSheet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    main_.document().Change(QStringLiteral("导入文本"),
                            [&] { changes = ApplyTextSheet(*app_.exe, rows, app_.names.cp); });
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(e.what()), Prompt::Icon::Warning);
    return;
  }
  QString text = QStringLiteral("已导入 %1 条改动的文本。").arg(changes.size());
  // The cut and altered texts by row, so that the translator can shorten them.
  constexpr int kShown = 20;
  int shown = 0, notes = 0;
  for (const TextSheetChange& c : changes) {
    if (!c.cut && !c.replaced) continue;
    ++notes;
    if (shown++ < kShown) text += QStringLiteral("\n") + Q(TextSheetChangeText(c));
  }
  if (notes > kShown) text += QStringLiteral("\n……另有 %1 条").arg(notes - kShown);
  if (!changes.empty()) text += QStringLiteral("\n要使导入有效，请保存！！！");
  prompt_.Message(QStringLiteral("提示"), text, Prompt::Icon::Information);
}

}  // namespace corvane
