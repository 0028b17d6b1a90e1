/*
 * Connects the lists and menu commands of the executable mode to their dialogs and to the ExeData
 * held by the document. The Fill methods turn that data into list rows, and Edit picks a dialog by
 * the list's tag. Menu commands first test that the data they need is there; those that go through
 * doc_.Change make their whole dialog or calculation one named step. HasBaseRows looks at a filled
 * list and not at the data, so FillBaseLists must have run before the commands that depend on it
 * respond.
 */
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
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/ListTags.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/RecordEditorBase.h"
#include "ui/DataDocument.h"
#include "ui/ListHost.h"
#include "ui/QtConvert.h"

namespace corvane {

namespace {


// Tells whether the current row can index a table of count entries: with a count of 5, row 4
// passes, while 5, -1 and an empty context fail.
bool ValidContext(const EditorContext& c, std::size_t count) {
  return !c.empty() && c.CurRecIndex >= 0 && static_cast<std::size_t>(c.CurRecIndex) < count;
}

}  // namespace

// The range test relies on the tags from kTagCityNear to kTagPowerUI being consecutive, with no
// foreign list's tag between them. A new tag in the range also needs a case in Edit, or its rows
// open nothing.
bool ExeMode::IsExeList(int tag) { return tag == kTagExeTexts || (tag >= kTagCityNear && tag <= kTagPowerUI); }

std::filesystem::path ExeMode::StoreDir() const { return app_.settingsPath.parent_path(); }

// The rows are converted under app_.names.cp, so they have to be filled again when the code pages
// change.
void ExeMode::FillTexts() { lists_.ShowTable(ListId::lvText, TextToLst(doc_.exe(), app_.names.cp)); }

// Both distance tables have the same layout and share one converter; the two calls differ only in
// the table passed.
void ExeMode::FillBaseLists() {
  const ExeData& exe = doc_.exe();
  const NameSources& names = app_.names;
  lists_.ShowTable(ListId::lvCityNear, CityNearToLst(exe, names));
  lists_.ShowTable(ListId::lvCityDistance, CityDistanceToLst(exe.Lq7CityDistance, names));
  lists_.ShowTable(ListId::lvCityTechDistance, CityDistanceToLst(exe.Lq7CityTechDistance, names));
  lists_.ShowTable(ListId::lvCityMove, CityMoveToLst(exe, names));
  lists_.ShowTable(ListId::lvCityAscription, CityAscriptionToLst(exe, names));
}

void ExeMode::FillLists() {
  FillTexts();
  FillBaseLists();
  const ExeData& exe = doc_.exe();
  lists_.ShowTable(ListId::lvItemGen, ItemGenToLst(exe, app_.names));
  lists_.ShowTable(ListId::lvMenu, MenuToLst(exe));
  lists_.ShowTable(ListId::lvPowerUI, PowerUIToLst(exe, app_.names));
}

// Returns true only when a dialog was accepted. A foreign list, another document mode, a row
// outside its table and a cancelled dialog all give false, so the caller can't tell these apart.
bool ExeMode::Edit(ListView& list) {
  if (!IsExeList(list.tag()) || doc_.mode() != kModeExecutable) return false;
  const EditorContext context = EditorContext::FromList(list);
  ExeData& exe = doc_.exe();
  const NameSources& names = app_.names;
  // The lists show the change when the document reports it, like every other change.
  const auto run = [](QDialog&& dialog) { return dialog.exec() == QDialog::Accepted; };
  switch (list.tag()) {
    case kTagExeTexts: {
      if (!ValidContext(context, exe.Lq7TextArr.size())) return false;
      // The current row goes first, then the other selected rows that lie inside the table. It is
      // skipped in the loop so that no text is handed over twice: current row 5 with rows 3, 5 and
      // 9 selected gives 5, 3, 9.
      std::vector<int> indexes{context.CurRecIndex};
      for (int r : context.SelRecList)
        if (r != context.CurRecIndex && r >= 0 && static_cast<std::size_t>(r) < exe.Lq7TextArr.size())
          indexes.push_back(r);
      TfrmInfoEdit dialog(exe, names.cp, indexes, Q(std::to_string(context.CurRecIndex)), prompt_, app_.searchRule,
                          parent_);
      return dialog.exec() == QDialog::Accepted;
    }
    case kTagCityNear:
      if (!ValidContext(context, kExeBaseCount)) return false;
      // The temporary dialog lives until the end of this full expression, so it is still there
      // while run executes it.
      return run(TfrmCityNear(exe.Lq7CityNear, names, context, parent_));
    case kTagCityDistance:
      if (!ValidContext(context, kExeBaseCount)) return false;
      return run(TfrmCityDistance(exe.Lq7CityDistance, names, context, parent_));
    case kTagCityTechDistance:
      if (!ValidContext(context, kExeBaseCount)) return false;
      return run(TfrmCityDistance(exe.Lq7CityTechDistance, names, context, parent_));
    case kTagCityMove:
      // The move table is checked against the number of cities, unlike its neighbours, which are
      // checked against the number of bases. The bound has to follow the table given to the
      // dialog.
      if (!ValidContext(context, kExeCityCount)) return false;
      return run(TfrmCityMove(exe.Lq7CityMove, names, context, parent_));
    case kTagCityAscription:
      if (!ValidContext(context, kExeBaseCount)) return false;
      return run(TfrmCityAscription(exe.Lq7CityAscription, names, context, parent_));
    case kTagItemGen:
      if (!ValidContext(context, kItemGenCount)) return false;
      return run(TfrmItemGen(exe.Lq7ItemGen, names, context, parent_));
    case kTagMenu:
      if (!ValidContext(context, exe.Lq7MemuInfo.size())) return false;
      return run(TfrmMenuInfo(exe.Lq7MemuInfo, context, parent_));
    case kTagPowerUI:
      if (!ValidContext(context, kPowerUICount)) return false;
      return run(TfrmPowerUIInfo(exe.Lq7PowerUI, names, context, parent_));
    default:
      return false;
  }
}

// Data without a file path still counts as loaded when the text list has rows.
bool ExeMode::HasExe() const {
  const ListView* texts = lists_.List(ListId::lvText);
  return doc_.mode() == kModeExecutable && (!doc_.exe().path.empty() || (texts && texts->rowCount() > 0));
}

bool ExeMode::HasBaseRows() const {
  const ListView* near = lists_.List(ListId::lvCityNear);
  return doc_.mode() == kModeExecutable && near && near->rowCount() > 0;
}

void ExeMode::mniGameTitleClick() {
  if (!HasExe()) return;
  // Each dialog is made inside its step: what it puts right on opening is part of the change.
  doc_.Change(QStringLiteral("修改游戏标题"), [&] {
    TfrmGameTitle dialog(doc_.exe().Lq7Title, titleChoice_, prompt_, parent_);
    dialog.exec();
  });
}

void ExeMode::mniSavePathClick() {
  if (!HasExe()) return;
  doc_.Change(QStringLiteral("游戏保存路径"), [&] {
    TfrmSavePath dialog(doc_.exe(), app_.names.cp, prompt_, parent_);
    dialog.exec();
  });
}

void ExeMode::mniExePathClick() {
  if (!HasExe()) return;
  // Opening the dialog restores the patch blocks it shows: part of the step.
  doc_.Change(QStringLiteral("EXE补丁"), [&] {
    TfrmExePath dialog(doc_.exe(), parent_);
    dialog.exec();
  });
}

void ExeMode::mniExeImpClick() {
  if (!HasExe()) return;
  // Set inside the step and read after it, so the reminder to save appears once the change is
  // complete, and not at all after a cancel.
  bool imported = false;
  doc_.Change(QStringLiteral("Exe数据导入"), [&] {
    TfrmExeImExport dialog(doc_.exe(), app_.names.cp, prompt_, app_.searchRule, parent_);
    imported = dialog.exec() == QDialog::Accepted;
  });
  if (!imported) return;
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("导入完成，要使导入有效，请保存！！！"),
                  Prompt::Icon::Information);
}

void ExeMode::mniCustonCodeClick() {
  if (!HasBaseRows()) return;
  TfrmCustomCode dialog(doc_.exe(), FindBaseDefaults(doc_.exe().path, StoreDir(), std::nullopt), app_.names.cp, prompt_,
                        parent_);
  (void)dialog.exec();
}

void ExeMode::mniBackCodeClick() {
  if (!HasBaseRows()) return;
  doc_.Change(QStringLiteral("还原据点数据"), [&] {
    // The defaults are looked up at each opening, from the executable's path and the settings
    // folder.
    TfrmCityBak dialog(doc_.exe(), FindBaseDefaults(doc_.exe().path, StoreDir(), std::nullopt), prompt_, parent_);
    dialog.exec();
  });
}

// The argument selects the table: 0 for the distances without difficult terrain, 1 for those with
// it, 2 for both. It also indexes the questions unchecked, so no other value may be passed.
void ExeMode::CalcDistance(int which) {
  if (!HasBaseRows()) return;
  const char* questions[] = {"是否计算据点距离（无难所）？", "是否计算据点距离（有难所）？", "是否计算据点距离？"};
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), QString::fromUtf8(questions[which]), Prompt::Icon::Information))
    return;
  ExeData& exe = doc_.exe();
  doc_.Change(QStringLiteral("计算据点距离"), [&] {
    // The two tests overlap on purpose: 0 passes only the first, 1 only the second, and 2 passes
    // both. Each result is worked out from the adjacency table into its own distance table, so
    // neither run feeds the other.
    if (which != 1) CalcCityDistance(exe.Lq7CityNear, exe.Lq7CityDistance, kExeBaseCount - 1, 0);
    if (which != 0) CalcCityDistance(exe.Lq7CityNear, exe.Lq7CityTechDistance, kExeBaseCount - 1, 1);
  });
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("计算完成！"), Prompt::Icon::Information);
}

void ExeMode::mniCalcCityMoveClick() {
  if (doc_.mode() != kModeExecutable) return;
  doc_.Change(QStringLiteral("计算城市移动回合"), [&] {
    TfrmCalcCityMove dialog(doc_.exe(), prompt_, parent_);
    (void)dialog.exec();
  });
}

namespace {
// Caption and pattern pairs separated by bars, shared by export and import. The text is UTF-8 and
// has to go through QString::fromUtf8.
constexpr char kSheetFilter[] = "文本表（*.tsv）|*.tsv|所有文件（*.*）|*.*";
}  // namespace

void ExeMode::mniTextExportClick() {
  if (!HasExe()) return;
  const QString start = Q(PathText(doc_.exe().path.parent_path() / "texts.tsv"));
  const std::optional<QString> file =
      prompt_.SaveFile(QStringLiteral("导出文本"), QString::fromUtf8(kSheetFilter), start);
  if (!file) return;
  try {
    // The whole sheet is built in memory before the write begins, so a failure while building it
    // leaves an existing file as it was.
    const std::string sheet = TextSheetOf(doc_.exe(), app_.names.cp);
    (void)WriteFileSafely(ToPath(*file),
                          ByteView(reinterpret_cast<const std::uint8_t*>(sheet.data()), sheet.size()));
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(e.what()), Prompt::Icon::Error);
    return;
  }
  prompt_.Message(QStringLiteral("提示"),
                  QStringLiteral("已导出 %1 条文本。").arg(static_cast<qulonglong>(doc_.exe().Lq7TextArr.size())),
                  Prompt::Icon::Information);
}

void ExeMode::mniTextImportClick() {
  if (!HasExe()) return;
  const std::optional<QString> file =
      prompt_.OpenFile(QStringLiteral("导入文本"), QString::fromUtf8(kSheetFilter), Q(PathText(doc_.exe().path.parent_path())));
  if (!file) return;
  std::vector<TextSheetChange> changes;
  try {
    // The limit passed is one byte above the largest size taken. A file of exactly 16777216 bytes
    // is therefore accepted, while one of 16777217 bytes can't pass the test below as if it just
    // fitted.
    const Bytes bytes = ReadFileBytes(ToPath(*file), kTextSheetMaxBytes + 1);
    if (bytes.size() > kTextSheetMaxBytes) throw TextSheetError("文件过大，不是文本表。");
    // Parsing comes before doc_.Change, so a malformed sheet is reported without a step being
    // started. Checks against the table itself need the executable's data and run inside the step.
    const auto rows = ParseTextSheet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    doc_.Change(QStringLiteral("导入文本"),
                            [&] { changes = ApplyTextSheet(doc_.exe(), rows, app_.names.cp); });
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), Q(e.what()), Prompt::Icon::Warning);
    return;
  }
  QString text = QStringLiteral("已导入 %1 条改动的文本。").arg(changes.size());
  // The cut and altered texts by row, so that the translator can shorten them.
  constexpr int kShown = 20;
  // notes counts every cut or altered text, while only the first 20 are written out. With 25 of
  // them the message has 20 lines and then says that 5 more exist.
  int shown = 0, notes = 0;
  for (const TextSheetChange& c : changes) {
    if (!c.cut && !c.replaced) continue;
    ++notes;
    if (shown++ < kShown) text += QStringLiteral("\n") + Q(TextSheetChangeText(c));
  }
  if (notes > kShown) text += QStringLiteral("\n……另有 %1 条").arg(notes - kShown);
  // The import changes only the data in memory, so the reminder to save is added when at least one
  // text changed. A sheet read back unedited reports 0 without it.
  if (!changes.empty()) text += QStringLiteral("\n要使导入有效，请保存！！！");
  prompt_.Message(QStringLiteral("提示"), text, Prompt::Icon::Information);
}

}  // namespace corvane
