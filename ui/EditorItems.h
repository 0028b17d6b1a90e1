#pragma once
// Item lists of the record editors' combo boxes. Every list for a coded field
// ends with 无, the item that stands for the field's empty value.

#include <QStringList>
#include <span>
#include <string>

namespace corvane {

struct CodePages;
struct NameSources;
struct TLq7_ScenarioInfo;

/// "n:name" for every special skill n from 0 to 1022, then 无 (1024 items).
[[nodiscard]] QStringList SpecialSkillItems(const NameSources& names);
/// Every entry of the city name list, then 无.
[[nodiscard]] QStringList CityNameItems(const NameSources& names);
/// "n:" for n from 0 to count - 1, then 无.
[[nodiscard]] QStringList NumberedItems(int count);
/// The texts as they are, then 无.
[[nodiscard]] QStringList ItemsWithNone(std::span<const std::string> texts);
[[nodiscard]] QStringList ItemsWithNone(std::span<const char* const> texts);

// The global scenario's own names, read as plain BIG5, each list then 无.
/// The 6 region names (4 bytes each).
[[nodiscard]] QStringList RegionItems(const TLq7_ScenarioInfo& scenario, const CodePages& cp);
/// The 12 state names (4 bytes each).
[[nodiscard]] QStringList StateItems(const TLq7_ScenarioInfo& scenario, const CodePages& cp);
/// The 42 city names (16 bytes each).
[[nodiscard]] QStringList CityItems(const TLq7_ScenarioInfo& scenario, const CodePages& cp);

}  // namespace corvane
