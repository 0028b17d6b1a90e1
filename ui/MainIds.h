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

#define CORVANE_ACTION_IDS(X)                                                                                       \
  X(mniOpen) X(mniOpenExe) X(mniSecImport) X(mniSaveToSec) X(mniExcelImp) X(mniExc) X(mniItem) X(mniChk)           \
  X(mniFileDiff)                                                                                                   \
  X(mniSave) X(mniSaveAs) X(mniGenSet) X(mniExit) X(mniUndo) X(mniRedo) X(mniReLoad) X(mniSecYear) X(mniPowerMerge)              \
  X(mniShowGenRep) X(mniN16) X(mniMORV) X(mniScenario) X(mniSetItemGen) X(mniFace) X(mniGameTitle) X(mniSavePath) \
  X(mniExePath) X(mniExeImp) X(mniCustonCode) X(mniBackCode) X(mniN8) X(mniUpdate) X(mniCityCalc) X(mniN21)        \
  X(mniN19) X(mniN20) X(mniCalcCityMove) X(mniCode) X(mniSelAll) X(mniReSelAll) X(mniCopyC) X(mniShowGen)      \
  X(mniFind) X(mniFindNext) X(mniPopFind) X(mniPopFindNext) X(mniTextExport) X(mniTextImport)

#define CORVANE_LIST_IDS(X)                                                                                       \
  X(lvGen) X(lvItems) X(lvSecSel) X(lvBuilding) X(lvScenario) X(lvText) X(lvCityNear) X(lvCityDistance)           \
  X(lvCityTechDistance) X(lvCityMove) X(lvCityAscription) X(lvRep) X(lvStateInfo) X(lvCityInfo) X(lvPassInfo)     \
  X(lvPortInfo) X(lvItemGen) X(lvMenu) X(lvPowerUI)

#define CORVANE_SHEET_IDS(X)                                                                                      \
  X(rztbGen) X(rztbItems) X(rztbSecSel) X(rztbBuilding) X(rztbScenario) X(rztbExeInfo) X(rztbCityRelate)          \
  X(rztbCityNear) X(rztbCityDistanc) X(rztbCityTechDistance) X(rztbCityMove) X(rztbCityAscription) X(rztbRep)     \
  X(rztbStateInfo) X(rztbCityInfo) X(rztbPassInfo) X(rztbPortInfo) X(rztbItemGen) X(rztbMenu) X(rztbPowerUI)

#define CORVANE_ID_ENTRY(name) name,
#define CORVANE_ID_NAME(name) #name,

enum class ActionId : std::size_t { CORVANE_ACTION_IDS(CORVANE_ID_ENTRY) kCount };
enum class ListId : std::size_t { CORVANE_LIST_IDS(CORVANE_ID_ENTRY) kCount };
enum class SheetId : std::size_t { CORVANE_SHEET_IDS(CORVANE_ID_ENTRY) kCount };

inline constexpr std::array<const char*, static_cast<std::size_t>(ActionId::kCount)> kActionNames{
    CORVANE_ACTION_IDS(CORVANE_ID_NAME)};
inline constexpr std::array<const char*, static_cast<std::size_t>(ListId::kCount)> kListNames{
    CORVANE_LIST_IDS(CORVANE_ID_NAME)};
inline constexpr std::array<const char*, static_cast<std::size_t>(SheetId::kCount)> kSheetNames{
    CORVANE_SHEET_IDS(CORVANE_ID_NAME)};

#undef CORVANE_ID_ENTRY
#undef CORVANE_ID_NAME

[[nodiscard]] constexpr const char* NameOf(ActionId id) { return kActionNames[static_cast<std::size_t>(id)]; }
[[nodiscard]] constexpr const char* NameOf(ListId id) { return kListNames[static_cast<std::size_t>(id)]; }
[[nodiscard]] constexpr const char* NameOf(SheetId id) { return kSheetNames[static_cast<std::size_t>(id)]; }

/// Widgets by typed id; asking for one that was never registered throws.
template <class Id, class T>
class IdTable {
 public:
  void Register(Id id, T* widget) {
    T*& slot = slots_[static_cast<std::size_t>(id)];
    if (slot) throw std::logic_error(std::string("registered twice: ") + NameOf(id));
    slot = widget;
  }
  [[nodiscard]] T* operator[](Id id) const {
    T* w = slots_[static_cast<std::size_t>(id)];
    if (!w) throw std::logic_error(std::string("not registered: ") + NameOf(id));
    return w;
  }
  [[nodiscard]] bool Has(Id id) const { return slots_[static_cast<std::size_t>(id)] != nullptr; }

 private:
  std::array<T*, static_cast<std::size_t>(Id::kCount)> slots_{};
};

}  // namespace corvane
