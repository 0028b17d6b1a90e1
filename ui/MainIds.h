/*
 * Three X-macro lists are each expanded three times, into an enum, an array of names and an array
 * of captions, so an id's value is its position in the list and the index into both arrays. NameOf
 * and CaptionOf turn an id into its text by that index, with the overload picked by the enum type.
 * IdTable uses the same index for an array of widget pointers and takes NameOf for its error
 * texts. A widget has to be registered before it is looked up. Adding or renaming an id therefore
 * means editing one line of a list, and enum and arrays follow.
 */
#pragma once
// Typed names of the main window's menu items, lists and sheets. Each id
// carries its object name; the window registers every widget under its id
// and looking up an id that was never registered fails loudly instead of
// handing out a null pointer.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace corvane {

// Each id with its caption, as the menu, popup, list or sheet shows it.
#define CORVANE_ACTION_IDS(X)                                                                 \
  X(mniOpen, "打开岚川纪7文件")                                                               \
  X(mniOpenExe, "打开岚川纪7Exe文件")                                                         \
  X(mniRecent, "最近打开的文件")                                                               \
  X(mniSecImport, "导入剧本数据")                                                             \
  X(mniSaveToSec, "存档数据导出到剧本中")                                                     \
  X(mniExcelImp, "导入Excel数据")                                                             \
  X(mniExc, "导出到Excel表格")                                                                \
  X(mniItem, "预留宝物补丁")                                                                  \
  X(mniChk, "剧本错误检测")                                                                   \
  X(mniFileDiff, "与文件比较…")                                                               \
  X(mniApplyPatch, "应用补丁…")                                                               \
  X(mniSave, "保存")                                                                          \
  X(mniSaveAs, "另存为…")                                                                     \
  X(mniGenSet, "游戏新武将与古武将分配")                                                      \
  X(mniExit, "退出")                                                                          \
  X(mniUndo, "撤销")                                                                          \
  X(mniRedo, "重做")                                                                          \
  X(mniReLoad, "重新载入列表")                                                                \
  X(mniSecYear, "剧本年份")                                                                   \
  X(mniPowerMerge, "势力合并")                                                                \
  X(mniShowGenRep, "显示批量武将对换")                                                        \
  X(mniN16, "适性名称")                                                                       \
  X(mniMORV, "指定MORV配置文件")                                                              \
  X(mniScenario, "指定全局剧本")                                                              \
  X(mniSetItemGen, "指定剧本（宝物赏赐）")                                                    \
  X(mniFace, "设置暴击图")                                                                    \
  X(mniGameTitle, "修改游戏标题")                                                             \
  X(mniSavePath, "游戏保存路径")                                                              \
  X(mniExePath, "EXE补丁")                                                                    \
  X(mniExeImp, "Exe数据导入")                                                                 \
  X(mniCustonCode, "据点自定义包生成")                                                        \
  X(mniBackCode, "还原据点数据")                                                              \
  X(mniN8, "关于")                                                                            \
  X(mniUpdate, "多项修改")                                                                    \
  X(mniCityCalc, "计算据点距离")                                                              \
  X(mniN21, "无难所与有难所")                                                                 \
  X(mniN19, "无难所")                                                                         \
  X(mniN20, "有难所")                                                                         \
  X(mniCalcCityMove, "计算城市移动回合")                                                      \
  X(mniCode, "据点自定义包生成")                                                              \
  X(mniSelAll, "全选")                                                                        \
  X(mniReSelAll, "反选")                                                                      \
  X(mniCopyC, "复制所选内容到剪切板")                                                         \
  X(mniShowGen, "显示批量武将对换")                                                           \
  X(mniFind, "查找…")                                                                         \
  X(mniFindNext, "查找下一个")                                                                \
  X(mniPopFind, "查找…")                                                                      \
  X(mniPopFindNext, "查找下一个")                                                             \
  X(mniTextExport, "导出文本…")                                                               \
  X(mniTextImport, "导入文本…")

// A list's caption is that of the sheet it stands on.
#define CORVANE_LIST_IDS(X)                                                                   \
  X(lvGen, "武将信息")                                                                        \
  X(lvItems, "宝物")                                                                          \
  X(lvSecSel, "剧本选择")                                                                     \
  X(lvBuilding, "建筑物")                                                                     \
  X(lvScenario, "Scenario剧本")                                                               \
  X(lvText, "EXE文本信息")                                                                    \
  X(lvCityNear, "据点相邻")                                                                   \
  X(lvCityDistance, "据点距离（无难所）")                                                     \
  X(lvCityTechDistance, "据点距离（有难所）")                                                 \
  X(lvCityMove, "城市移动回合")                                                               \
  X(lvCityAscription, "据点归属")                                                             \
  X(lvRep, "武将对换信息")                                                                    \
  X(lvStateInfo, "州")                                                                        \
  X(lvCityInfo, "城市")                                                                       \
  X(lvPassInfo, "关隘")                                                                       \
  X(lvPortInfo, "港口")                                                                       \
  X(lvItemGen, "AI宝物赏赐")                                                                  \
  X(lvMenu, "UI列表调整")                                                                     \
  X(lvPowerUI, "剧本选择势力图")

// Sheets and lists are numbered independently: rztbCityRelate and rztbMap have no list with their
// caption, so lvCityNear is 6 while rztbCityNear is 7. Never cast a ListId to a SheetId. The
// captions the two have in common are written out in both lists, so a changed text has to be
// changed in both.
#define CORVANE_SHEET_IDS(X)                                                                  \
  X(rztbGen, "武将信息")                                                                      \
  X(rztbItems, "宝物")                                                                        \
  X(rztbSecSel, "剧本选择")                                                                   \
  X(rztbBuilding, "建筑物")                                                                   \
  X(rztbScenario, "Scenario剧本")                                                             \
  X(rztbExeInfo, "EXE文本信息")                                                               \
  X(rztbCityRelate, "据点相关")                                                               \
  X(rztbCityNear, "据点相邻")                                                                 \
  X(rztbCityDistanc, "据点距离（无难所）")                                                    \
  X(rztbCityTechDistance, "据点距离（有难所）")                                               \
  X(rztbCityMove, "城市移动回合")                                                             \
  X(rztbCityAscription, "据点归属")                                                           \
  X(rztbRep, "武将对换信息")                                                                  \
  X(rztbStateInfo, "州")                                                                      \
  X(rztbCityInfo, "城市")                                                                     \
  X(rztbPassInfo, "关隘")                                                                     \
  X(rztbPortInfo, "港口")                                                                     \
  X(rztbItemGen, "AI宝物赏赐")                                                                \
  X(rztbMenu, "UI列表调整")                                                                   \
  X(rztbPowerUI, "剧本选择势力图")                                                            \
  X(rztbMap, "地图")

// Drops the caption and keeps the bare enumerator. The comma belongs to the entry, so kCount can
// follow the last one directly.
#define CORVANE_ID_ENTRY(name, caption) name,
// The # operator makes the string from the enumerator itself, so mniOpen yields "mniOpen" and the
// two cannot drift apart. Renaming an id renames the object name with it.
#define CORVANE_ID_NAME(name, caption) #name,
#define CORVANE_ID_CAPTION(name, caption) caption,

// Values run from 0 without gaps (mniOpen is 0, mniOpenExe is 1), so kCount, standing last, equals
// the number of ids. It serves as an array size and is not an id itself. Inserting an entry shifts
// the values after it, so anything stored for longer should use the name, not the number.
enum class ActionId : std::size_t { CORVANE_ACTION_IDS(CORVANE_ID_ENTRY) kCount };
// Being a type of its own, it keeps a list id from being passed where an action or sheet id is
// expected. lvGen is 0, lvPowerUI is 18 and kCount is 19.
enum class ListId : std::size_t { CORVANE_LIST_IDS(CORVANE_ID_ENTRY) kCount };
// rztbGen is 0, rztbMap is 20 and kCount is 21.
enum class SheetId : std::size_t { CORVANE_SHEET_IDS(CORVANE_ID_ENTRY) kCount };

// Size and contents come from the same list, so each slot below kCount gets a string and none is
// left null. Being inline, the array is one object shared by all the sources that include the
// header.
inline constexpr std::array<const char*, static_cast<std::size_t>(ActionId::kCount)> kActionNames{
    CORVANE_ACTION_IDS(CORVANE_ID_NAME)};
inline constexpr std::array<const char*, static_cast<std::size_t>(ListId::kCount)> kListNames{
    CORVANE_LIST_IDS(CORVANE_ID_NAME)};
inline constexpr std::array<const char*, static_cast<std::size_t>(SheetId::kCount)> kSheetNames{
    CORVANE_SHEET_IDS(CORVANE_ID_NAME)};
// Captions are not unique: mniShowGenRep and mniShowGen carry the same text, as do mniFind and
// mniPopFind. An id cannot be found back from its caption; use the name for that.
inline constexpr std::array<const char*, static_cast<std::size_t>(ActionId::kCount)> kActionCaptions{
    CORVANE_ACTION_IDS(CORVANE_ID_CAPTION)};
inline constexpr std::array<const char*, static_cast<std::size_t>(ListId::kCount)> kListCaptions{
    CORVANE_LIST_IDS(CORVANE_ID_CAPTION)};
// The last expansion that needs the three helper macros, which are undefined right after it. The
// CORVANE_..._IDS lists stay defined, so an including file can expand them with a macro of its
// own.
inline constexpr std::array<const char*, static_cast<std::size_t>(SheetId::kCount)> kSheetCaptions{
    CORVANE_SHEET_IDS(CORVANE_ID_CAPTION)};

#undef CORVANE_ID_ENTRY
#undef CORVANE_ID_NAME
#undef CORVANE_ID_CAPTION

// The cast is needed because a scoped enum does not convert to an index by itself. The index is
// not checked, so kCount must not be passed: it lies one past the end. The result points to a
// string literal and is never freed.
[[nodiscard]] constexpr const char* NameOf(ActionId id) { return kActionNames[static_cast<std::size_t>(id)]; }
[[nodiscard]] constexpr const char* NameOf(ListId id) { return kListNames[static_cast<std::size_t>(id)]; }
// For rztbMap this reads index 20 and gives "rztbMap".
[[nodiscard]] constexpr const char* NameOf(SheetId id) { return kSheetNames[static_cast<std::size_t>(id)]; }
/// The caption (UTF-8) the id's item, list or sheet shows.
[[nodiscard]] constexpr const char* CaptionOf(ActionId id) { return kActionCaptions[static_cast<std::size_t>(id)]; }
// lvText and rztbExeInfo both stand at index 5 and give the same caption, though their names
// differ.
[[nodiscard]] constexpr const char* CaptionOf(ListId id) { return kListCaptions[static_cast<std::size_t>(id)]; }
[[nodiscard]] constexpr const char* CaptionOf(SheetId id) { return kSheetCaptions[static_cast<std::size_t>(id)]; }

/// Widgets by typed id; asking for one that was never registered throws.
template <class Id, class T>
class IdTable {
 public:
  // Keeps the bare pointer without owning it: the widget must outlive every lookup, as the table
  // does not notice its deletion. There is no way to remove or replace an entry.
  void Register(Id id, T* widget) {
    // A reference to the pointer in the array, so that the assignment below reaches the table and
    // not a local copy.
    T*& slot = slots_[static_cast<std::size_t>(id)];
    // Thrown before the assignment, so the first widget stays registered. Registering the same
    // pointer again throws as well. A null pointer stored earlier does not count as registered and
    // can still be followed by a real one.
    if (slot) throw std::logic_error(std::string("registered twice: ") + NameOf(id));
    slot = widget;
  }
  // Returns the pointer by value, so a caller can use the widget, even through a const table, but
  // cannot change the slot.
  [[nodiscard]] T* operator[](Id id) const {
    T* w = slots_[static_cast<std::size_t>(id)];
    // The message names the id, for example "not registered: lvGen", which tells a forgotten
    // Register from a lookup made too early in the set-up.
    if (!w) throw std::logic_error(std::string("not registered: ") + NameOf(id));
    return w;
  }
  // Asks without throwing, for callers that can do without the widget.
  [[nodiscard]] bool Has(Id id) const { return slots_[static_cast<std::size_t>(id)] != nullptr; }

 private:
  // The braces set every slot to null, which is what the checks above take as "not registered";
  // without them the pointers would start with indeterminate values. An enum used as Id needs a
  // kCount after its last id and a NameOf overload.
  std::array<T*, static_cast<std::size_t>(Id::kCount)> slots_{};
};

}  // namespace corvane
