/*
 * Turns an array of general records into worksheet rows, with one column per descriptor from
 * GeneralSheetFields. ExportGenerals picks the record type and corps table from SecMode, the
 * ExportGenToXls overloads pass them to one template, and Exporter walks records and fields. Field
 * bytes are read through the descriptor's offset and width, then shown as a number or a name
 * according to its kind. The importer compares cells with what is written here, so a changed blank
 * or bare-number case must also change in GenImport.cpp.
 */
#include "exchange/GenExport.h"

#include <cstring>
#include <string>

#include "core/GameText.h"
#include "core/GeneralFields.h"
#include "core/GeneralFunctions.h"
#include "core/NameTables.h"
#include "exchange/ExchangeError.h"

namespace corvane {

// The scenario table wins whenever it has entries, and the save table is read only when it is
// empty. A corps past the end of the chosen table yields kNoGeneral rather than an out-of-bounds
// read.
unsigned CorpsLeaders::LeaderOf(std::size_t corps) const {
  if (!scenario.empty()) return corps < scenario.size() ? scenario[corps].Leader : kNoGeneral;
  return corps < save.size() ? save[corps].Corps.Leader : kNoGeneral;
}

namespace {

// The field's value as the record stores it: unsigned, SmallInts signed.
std::int64_t FieldValue(const std::uint8_t* rec, const GenField& f) {
  // Widths other than 1 and 2 yield 0; a name field is decoded from its bytes in Cell and does not
  // use this value.
  switch (f.width) {
    case 1:
      return rec[f.offset];
    case 2: {
      std::uint16_t v;
      std::memcpy(&v, rec + f.offset, 2);
      // The bytes FF FF become -1 for a signed field and 65535 for an unsigned one.
      return f.isSigned ? static_cast<std::int16_t>(v) : v;
    }
    default:
      return 0;
  }
}

template <class Gen>
class Exporter {
 public:
  Exporter(std::span<const Gen> gens, int lastIndex, const CorpsLeaders* corps, const NameSources& names)
      : gens_(gens), last_(lastIndex), corps_(corps), names_(names) {
    // Names are built once for the whole span, because cells can refer to a general in a later
    // row.
    full_.reserve(gens.size());
    for (const Gen& g : gens) full_.push_back(GeneralFullName(g, names.cp));
  }

  void Run(Worksheet& sheet) const {
    const auto fields = GeneralSheetFields();
    // One header row plus last_ + 1 generals: a lastIndex of 9 gives 11 rows.
    sheet.rows.assign(static_cast<std::size_t>(last_) + 2, {});
    for (std::size_t c = 0; c < fields.size(); ++c) sheet.SetText(c, 0, fields[c].caption);
    for (int i = 0; i <= last_; ++i) {
      auto& row = sheet.rows[static_cast<std::size_t>(i) + 1];
      // Cells must exist before Cell fills them by reference; one it leaves untouched stays as
      // resize made it.
      row.resize(fields.size());
      for (std::size_t c = 0; c < fields.size(); ++c) Cell(row[c], gens_[i], i, fields[c]);
    }
  }

 private:
  [[nodiscard]] std::string GeneralName(std::int64_t id) const {
    // An id past last_ gives an empty text even if the span holds such a record, since that
    // general has no row in the sheet.
    return id >= 0 && id <= last_ && static_cast<std::size_t>(id) < full_.size() ? full_[id] : std::string();
  }

  static void Number(SheetCell& c, std::int64_t v) {
    c.kind = SheetCell::kNumber;
    c.number = static_cast<double>(v);
  }
  static void Text(SheetCell& c, std::string t) {
    c.kind = SheetCell::kText;
    c.text = std::move(t);
  }

  void Cell(SheetCell& c, const Gen& g, int index, const GenField& f) const {
    const auto* rec = reinterpret_cast<const std::uint8_t*>(&g);
    const std::int64_t v = FieldValue(rec, f);
    switch (f.kind) {
      case GenFieldKind::kIndex:
        return Number(c, index);
      case GenFieldKind::kFullName:
        return Text(c, full_[index]);
      case GenFieldKind::kName:
        return Text(c, DecodeGameField({rec + f.offset, f.width}, f.width - 1u, names_.cp));
      case GenFieldKind::kNumber:
      case GenFieldKind::kPersonality:
        return Number(c, v);
      case GenFieldKind::kTable:
        return Text(c, TableName(static_cast<unsigned>(v), f.table));
      case GenFieldKind::kAptitude:
        return Text(c, TableName(static_cast<unsigned>(v), names_.ArmLvNames));
      case GenFieldKind::kGeneral:
        return Text(c, GeneralName(v));
      case GenFieldKind::kCity:
        return Text(c, CityName(v));
      case GenFieldKind::kRankSkill:
        return Text(c, SkillName(static_cast<unsigned>(v)));
      case GenFieldKind::kSkill:
        // The special skill is not one plain field, so it is taken from the whole record instead
        // of from v.
        return Text(c, SkillName(SpecialSkillOf(g)));
      case GenFieldKind::kCorps:
        if (!corps_) return Number(c, v);  // the new-general file has no corps table
        // Corps 255 and 47 or more leave the cell blank.
        if (v < kCorpsCount && static_cast<std::size_t>(v) < corps_->Count())
          Text(c, GeneralName(corps_->LeaderOf(static_cast<std::size_t>(v))));
        return;
    }
  }

  // With 60 city names, id 59 gives a name, 60 gives the text "60", and 255 or 65535 gives an
  // empty cell.
  [[nodiscard]] std::string CityName(std::int64_t id) const {
    if (id >= 0 && static_cast<std::size_t>(id) < names_.CityNames.size()) return names_.CityNames[id];
    if (id == 255 || id == 65535) return {};
    return std::to_string(id);
  }
  [[nodiscard]] std::string SkillName(unsigned id) const {
    return id < kNoSpecialSkill && id < names_.SEffects.size() ? names_.SEffects[id].Name : std::string();
  }

  std::span<const Gen> gens_;
  int last_;
  const CorpsLeaders* corps_;
  const NameSources& names_;
  std::vector<std::string> full_;
};

template <class Gen>
void Export(Worksheet& sheet, std::span<const Gen> gens, int lastIndex, const CorpsLeaders* corps,
            const NameSources& names) {
  // An empty span has no valid last index, so it throws here as well, before the sheet is touched.
  if (lastIndex < 0 || static_cast<std::size_t>(lastIndex) >= gens.size())
    throw ExchangeError("武将数组的末尾编号超出范围。");
  Exporter<Gen>(gens, lastIndex, corps, names).Run(sheet);
}

}  // namespace

void ExportGenToXls(Worksheet& sheet, std::span<const TLq7General> gens, int lastIndex, const CorpsLeaders& corps,
                    const NameSources& names) {
  Export(sheet, gens, lastIndex, &corps, names);
}
void ExportGenToXls(Worksheet& sheet, std::span<const TLq7GeneralSave> gens, int lastIndex,
                    const CorpsLeaders& corps, const NameSources& names) {
  Export(sheet, gens, lastIndex, &corps, names);
}
void ExportGenToXls(Worksheet& sheet, std::span<const TLq7E_General> gens, int lastIndex,
                    const NameSources& names) {
  // The null pointer is what makes Cell write the raw corps number.
  Export(sheet, gens, lastIndex, nullptr, names);
}

Worksheet ExportGenerals(const DataModel& m, const NameSources& names) {
  Worksheet sheet;
  switch (m.SecMode) {
    case kModeScenario:
      ExportGenToXls(sheet, std::span<const TLq7General>(m.Lq7General), kScenarioGenerals - 1,
                     CorpsLeaders{m.Lq7Corps, {}}, names);
      break;
    case kModeSave:
      ExportGenToXls(sheet, std::span<const TLq7GeneralSave>(m.Lq7GeneralSave), kSaveGenerals - 1,
                     CorpsLeaders{{}, m.Lq7CorpsSave}, names);
      break;
    case kModeNewGeneral:
      ExportGenToXls(sheet, std::span<const TLq7E_General>(m.Lq7E_GeneralArr), kNewGenerals - 1, names);
      break;
    default:
      throw ExchangeError("只有剧本、存档和新武将文件的武将可以导出。");
  }
  return sheet;
}

}  // namespace corvane
