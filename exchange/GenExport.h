#pragma once
// The export of a file's generals to the exchange sheet: a header row of the
// 109 captions and one row per general, coded values shown by their names.

#include <span>

#include "core/DataModel.h"
#include "core/NameSources.h"
#include "exchange/Worksheet.h"

namespace corvane {

/// The corps leaders a general's corps number names (the Word at offset 2 of
/// every corps record); empty for the new-general file, whose sheet shows the
/// raw corps number.
struct CorpsLeaders {
  std::span<const TLq7Corps> scenario;
  std::span<const TLq7CorpsSave> save;
  [[nodiscard]] bool Empty() const { return scenario.empty() && save.empty(); }
  [[nodiscard]] std::size_t Count() const { return scenario.empty() ? save.size() : scenario.size(); }
  [[nodiscard]] unsigned LeaderOf(std::size_t corps) const;
};

/// Writes the header and rows 1 .. lastIndex + 1 into `sheet`, which starts
/// empty: an export never keeps rows of an earlier one.
void ExportGenToXls(Worksheet& sheet, std::span<const TLq7General> gens, int lastIndex, const CorpsLeaders& corps,
                    const NameSources& names);
void ExportGenToXls(Worksheet& sheet, std::span<const TLq7GeneralSave> gens, int lastIndex,
                    const CorpsLeaders& corps, const NameSources& names);
void ExportGenToXls(Worksheet& sheet, std::span<const TLq7E_General> gens, int lastIndex,
                    const NameSources& names);

/// The sheet of the open file's generals (scenario, save or new-general file).
/// Throws ExchangeError for any other data mode.
[[nodiscard]] Worksheet ExportGenerals(const DataModel& m, const NameSources& names);

}  // namespace corvane
