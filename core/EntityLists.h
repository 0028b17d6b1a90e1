#pragma once
// The rows of every list of a data file: generals, items, buildings,
// selection positions, and the global scenario's lists. Each list is one
// plain function returning its columns and rows; each row can be rebuilt on
// its own, for editors that refresh only the rows they changed. Codes are
// shown through the name sources: a value within its name table shows the
// entry, 255 and 65535 show nothing, anything else shows the number.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/DataModel.h"
#include "core/ListTable.h"
#include "core/NameSources.h"

namespace corvane {

// ---- display rules ----
[[nodiscard]] std::string BaseName(std::uint32_t value, const NameSources& names);
[[nodiscard]] std::string SpecialSkillName(unsigned id, const NameSources& names);

// ---- general list (38 columns) ----
[[nodiscard]] std::vector<ListColumn> GeneralColumns();
/// The general list of the file of `mode` (0 scenario, 1 save, 3 new generals).
/// Rebuilds names.GenFullNameList with one full name per general.
[[nodiscard]] ListTable GenToLst(const DataModel& m, NameSources& names);
[[nodiscard]] ListTable GenSaveToLst(const DataModel& m, NameSources& names);
[[nodiscard]] ListTable GenEditToLst(const DataModel& m, NameSources& names);
/// One row of the general list of `mode`.
[[nodiscard]] ListRow GeneralRow(const DataModel& m, const NameSources& names, int mode, int index);

// ---- item list (17 columns) ----
[[nodiscard]] std::vector<ListColumn> ItemColumns();
[[nodiscard]] ListTable ItemsToLst(const DataModel& m, const NameSources& names);
[[nodiscard]] ListTable ItemsSaveToLst(const DataModel& m, const NameSources& names);
[[nodiscard]] ListTable ItemsEditToLst(const DataModel& m, const NameSources& names);
[[nodiscard]] ListRow ItemRow(const DataModel& m, const NameSources& names, int mode, int index);

// ---- buildings and selection positions ----
[[nodiscard]] ListTable BuildingToLst(std::span<const TLq7Building> buildings, const NameSources& names);
[[nodiscard]] ListRow BuildingRow(std::span<const TLq7Building> buildings, const NameSources& names, int index);
[[nodiscard]] ListTable SecSelToLst(std::span<const TLq7SecSel> positions, const NameSources& names);
[[nodiscard]] ListRow SecSelRow(std::span<const TLq7SecSel> positions, const NameSources& names, int index);

// ---- the global scenario ----
[[nodiscard]] ListTable ScenarioToLst(const TLq7_ScenarioInfo& s, const CodePages& cp);
[[nodiscard]] ListTable StateInfoToLst(const TLq7_ScenarioInfo& s, const CodePages& cp);
[[nodiscard]] ListRow StateInfoRow(const TLq7_ScenarioInfo& s, const CodePages& cp, int index);
[[nodiscard]] ListTable CityInfoToLst(const TLq7_ScenarioInfo& s, const CodePages& cp);
[[nodiscard]] ListRow CityInfoRow(const TLq7_ScenarioInfo& s, const CodePages& cp, int index);
[[nodiscard]] ListTable PassInfoToLst(const TLq7_ScenarioInfo& s, const CodePages& cp);
[[nodiscard]] ListTable PortInfoToLst(const TLq7_ScenarioInfo& s, const CodePages& cp);
[[nodiscard]] ListRow PassInfoRow(const TLq7_ScenarioInfo& s, const CodePages& cp, int index);
[[nodiscard]] ListRow PortInfoRow(const TLq7_ScenarioInfo& s, const CodePages& cp, int index);

/// The lists by the names the command-line tool uses: generals, items,
/// buildings, selection, scenario, states, cities, passes, ports. nullopt when
/// the open file's mode has no such list.
[[nodiscard]] std::optional<ListTable> ListByName(std::string_view kind, const DataModel& m, NameSources& names);

}  // namespace corvane
