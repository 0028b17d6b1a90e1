/*
 * Builds the item lists for the record editors' combo boxes from name lists, counts and scenario
 * records. Each list holds its entries in source order, so an item's position is its entry's
 * number, and 无 comes last, at the position equal to the entry count. The three scenario lists
 * differ only in the records, the field and the byte index they hand to one shared template.
 */
#include "ui/EditorItems.h"

#include "core/GlobalRecords.h"
#include "core/NameSources.h"

namespace corvane {

namespace {

QString None() { return QStringLiteral("无"); }

// `field` picks a record's raw bytes, so one loop serves records of different types; an empty
// range yields 无 alone.
template <class Entries, class Field>
QStringList PlainNames(const Entries& entries, Field field, std::size_t lastIndex, const CodePages& cp) {
  QStringList items;
  for (const auto& e : entries) items << QString::fromStdString(DecodePlainBig5(field(e), lastIndex, cp));
  items << None();
  return items;
}

}  // namespace

QStringList SpecialSkillItems(const NameSources& names) {
  QStringList items;
  items.reserve(static_cast<qsizetype>(kSpecialSkillCount) + 1);
  for (std::size_t n = 0; n < kSpecialSkillCount; ++n) {
    // A number beyond the name list still gets its item, such as "5:" with nothing after the
    // colon, so positions keep matching skill numbers.
    const QString name = n < names.SEffects.size() ? QString::fromStdString(names.SEffects[n].Name) : QString();
    items << QString::number(n) + QLatin1Char(':') + name;
  }
  items << None();
  return items;
}

QStringList CityNameItems(const NameSources& names) { return ItemsWithNone(names.CityNames); }

QStringList NumberedItems(int count) {
  QStringList items;
  items.reserve(count + 1);
  for (int n = 0; n < count; ++n) items << QString::number(n) + QLatin1Char(':');
  items << None();
  return items;
}

QStringList ItemsWithNone(std::span<const std::string> texts) {
  QStringList items;
  for (const std::string& t : texts) items << QString::fromStdString(t);
  items << None();
  return items;
}

QStringList ItemsWithNone(std::span<const char* const> texts) {
  QStringList items;
  for (const char* t : texts) items << QString::fromUtf8(t);
  items << None();
  return items;
}

QStringList RegionItems(const TLq7_ScenarioInfo& scenario, const CodePages& cp) {
  return PlainNames(
      scenario.Lq7S_LocalInfo, [](const auto& e) { return ByteView(e.Data); }, 3, cp);
}

QStringList StateItems(const TLq7_ScenarioInfo& scenario, const CodePages& cp) {
  return PlainNames(
      scenario.Lq7S_StateInfo, [](const TLq7S_StateInfo& e) { return ByteView(e.Name); }, 3, cp);
}

QStringList CityItems(const TLq7_ScenarioInfo& scenario, const CodePages& cp) {
  return PlainNames(
      scenario.Lq7S_CityInfo, [](const TLq7S_CityInfo& e) { return ByteView(e.Name); }, 15, cp);
}

}  // namespace corvane
