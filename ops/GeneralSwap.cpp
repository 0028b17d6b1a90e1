/*
 * Exchanges two generals, or the generals of two cities, inside the open scenario or save, and
 * turns the swap log into a table or tab-separated text. A general swap checks both IDs, trades
 * the two whole records, then rewrites the fields listed in kGeneralRefFields so that references
 * follow the person to the new ID. A batch parses its whole list before the first swap, then runs
 * the pairs in order, each on the result of the one before. Log lines are fields parted by bars,
 * which the table and the export split again.
 */
#include "ops/GeneralSwap.h"

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/GeneralFunctions.h"
#include "core/RecordFunctions.h"
#include "ops/GeneralReferences.h"
#include "ops/OpsError.h"

namespace corvane {

namespace {

// Fills the log formats' %d and %s in order with already formatted texts.
std::string FormatLine(const char* format, std::initializer_list<std::string> args) {
  std::string out;
  auto arg = args.begin();
  for (const char* p = format; *p; ++p) {
    // Once the texts run out, a further %d or %s is copied as it stands. Inserted text is not
    // scanned, so a percent sign inside a name cannot use up the next argument.
    if (p[0] == '%' && (p[1] == 'd' || p[1] == 's') && arg != args.end()) {
      out += *arg++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string Num(long long v) { return std::to_string(v); }

// Copies whole records byte for byte, so fields without a name in the struct change places too.
template <class G>
void ExchangeRecords(G& a, G& b) {
  G buffer;
  std::memcpy(&buffer, &a, sizeof(G));
  std::memcpy(&a, &b, sizeof(G));
  std::memcpy(&b, &buffer, sizeof(G));
}

// A field holding S becomes D and one holding D becomes S; a field is tested
// once, so a value just changed is not changed back. Returns the old value
// when the field changed.
std::optional<std::uint16_t> SwapRef(const RecordTableBytes& t, int index, std::size_t offset, int s, int d) {
  const std::uint16_t v = ReadRef(t, index, offset);
  if (v == s) {
    WriteRef(t, index, offset, static_cast<std::uint16_t>(d));
    return v;
  }
  if (v == d) {
    WriteRef(t, index, offset, static_cast<std::uint16_t>(s));
    return v;
  }
  return std::nullopt;
}

// Runs after the records have changed places, so row i and its name are those of the new order.
// With s = 5 and d = 9, the general now in row 9 came from row 5, and a field anywhere that held 5
// now holds 9. The two swapped records are repaired like the others.
void RepairGeneralRefs(DataModel& m, int mode, std::vector<std::string>& log, int s, int d, const CodePages& cp) {
  const RecordTableBytes gens = RefTableBytes(m, mode, RefTable::Generals);
  std::vector<const GeneralRefField*> fields;
  for (const GeneralRefField& f : kGeneralRefFields)
    if (f.table == RefTable::Generals && AppliesTo(f, mode)) fields.push_back(&f);
  for (int i = 0; i < gens.count; ++i) {
    std::optional<std::string> name;  // decoded only when a line needs it
    for (const GeneralRefField* f : fields) {
      const auto old = SwapRef(gens, i, f->offset, s, d);
      if (!old) continue;
      if (!name) name = GeneralDisplayName(m, mode, i, cp);
      const int now = *old == s ? d : s;
      // The old value picks the wording: in a save, IntimityGen5 gets its own line when it held s
      // and the common line when it held d.
      log.push_back(FormatLine(LineFor(*f, mode, *old == s), {Num(i), *name, Num(*old), Num(now)}));
    }
  }
}

// Forces, corps, items and governors; an empty reference (65535) is skipped.
void RepairRecordRefs(DataModel& m, int mode, std::vector<std::string>& log, int s, int d) {
  for (RefTable table : {RefTable::Forces, RefTable::Corps, RefTable::Items, RefTable::Cities}) {
    const RecordTableBytes t = RefTableBytes(m, mode, table);
    for (int i = 0; i < t.count; ++i) {
      for (const GeneralRefField& f : kGeneralRefFields) {
        if (f.table != table || !AppliesTo(f, mode)) continue;
        if (ReadRef(t, i, f.offset) == kNoGeneral) continue;
        const auto old = SwapRef(t, i, f.offset, s, d);
        if (!old) continue;
        const int now = *old == s ? d : s;
        log.push_back(FormatLine(LineFor(f, mode), {Num(i), Num(*old), Num(now)}));
      }
    }
  }
}

// The order matters: check, read names, exchange, repair. A refused ID throws before the records
// or the log are touched.
template <class G>
void SwapOfMode(DataModel& m, int mode, std::span<G> gens, std::vector<std::string>& log, int s, int d,
                const CodePages& cp) {
  const int size = static_cast<int>(gens.size());
  for (int id : {s, d})
    if (id < 0 || id >= size) throw OpsError(GeneralIdRefusal(std::to_string(id), mode));
  // Read before the exchange, since afterwards row s holds the other general and the log would
  // name the two the wrong way round.
  const std::string sourceName = GeneralDisplayName(m, mode, s, cp);
  const std::string destName = GeneralDisplayName(m, mode, d, cp);
  ExchangeRecords(gens[static_cast<std::size_t>(s)], gens[static_cast<std::size_t>(d)]);
  log.push_back(FormatLine("武将对换|源武将【%d：%s】与目标武将【%d：%s】", {Num(s), sourceName, Num(d), destName}));
  RepairGeneralRefs(m, mode, log, s, d, cp);
  RepairRecordRefs(m, mode, log, s, d);
}

}  // namespace

int GeneralTableSize(int mode) {
  return mode == kModeScenario ? kScenarioGenerals : mode == kModeSave ? kSaveGenerals : 0;
}

// Accepts one optional sign and decimal digits, nothing else: "+7" gives 7 and "-0" gives 0, while
// "-3", " 7" and "7a" give no value. In a mode without generals the table size is 0, so no number
// passes.
std::optional<int> ParseGeneralId(std::string_view text, int mode) {
  if (text.empty()) return std::nullopt;
  std::string_view digits = text;
  // The sign is taken off by hand because from_chars does not accept a plus.
  if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The text is known to be all digits here, so an error means the number does not fit a long
  // long.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (text.front() == '-') value = -value;
  if (value < 0 || value >= GeneralTableSize(mode)) return std::nullopt;
  return static_cast<int>(value);
}

std::string GeneralIdRefusal(std::string_view text, int mode) {
  const int size = GeneralTableSize(mode);
  if (size == 0) return "当前文件没有武将表，不能进行武将对换！";
  return "武将ID【" + std::string(text) + "】无效：" + (mode == kModeSave ? "存档" : "剧本") + "的武将ID只能是0～" +
         std::to_string(size - 1) + "！";
}

// A negative ID or a mode without generals gives an empty name. The negative test must come before
// the cast, which would turn -1 into a huge index.
std::string GeneralDisplayName(const DataModel& m, int mode, long long id, const CodePages& cp) {
  if (id < 0) return {};
  const auto i = static_cast<std::size_t>(id);
  if (mode == kModeScenario)
    return GeneralFullName<TLq7General>(m.Lq7General, m.Lq7General.size() - 1, i, cp);
  if (mode == kModeSave)
    return GeneralFullName<TLq7GeneralSave>(m.Lq7GeneralSave, m.Lq7GeneralSave.size() - 1, i, cp);
  return {};
}

// Works on the scenario arrays without looking at SecMode; SwapGenerals makes that choice.
void SetGenRep(DataModel& m, std::vector<std::string>& AStl, int ASourceID, int ADestID, const CodePages& cp) {
  SwapOfMode<TLq7General>(m, kModeScenario, m.Lq7General, AStl, ASourceID, ADestID, cp);
}

void SetGenRepSave(DataModel& m, std::vector<std::string>& AStl, int ASourceID, int ADestID, const CodePages& cp) {
  SwapOfMode<TLq7GeneralSave>(m, kModeSave, m.Lq7GeneralSave, AStl, ASourceID, ADestID, cp);
}

// Returns false and leaves model and log alone when the open file is neither a scenario nor a
// save; an ID out of range throws OpsError instead.
bool SwapGenerals(DataModel& m, std::vector<std::string>& AStl, int ASourceID, int ADestID, const CodePages& cp) {
  if (m.SecMode == kModeScenario) {
    SetGenRep(m, AStl, ASourceID, ADestID, cp);
  } else if (m.SecMode == kModeSave) {
    SetGenRepSave(m, AStl, ASourceID, ADestID, cp);
  } else {
    return false;
  }
  return true;
}

std::string SwapHistoryLine(int s, std::string_view sourceName, int d, std::string_view destName) {
  return FormatLine("武将对换：源武将【%d：%s】与目标武将【%d：%s】",
                    {Num(s), std::string(sourceName), Num(d), std::string(destName)});
}

std::vector<std::string> RunSwapBatch(DataModel& m, std::span<const SwapPairText> pairs,
                                      std::vector<std::string>& AStl, const CodePages& cp) {
  const int mode = m.SecMode;
  std::vector<std::pair<int, int>> ids;
  ids.reserve(pairs.size());
  // The first pass only parses, so a bad row anywhere in the list stops the batch before any
  // general has moved.
  for (std::size_t row = 0; row < pairs.size(); ++row) {
    const auto s = ParseGeneralId(pairs[row].source, mode);
    const auto d = ParseGeneralId(pairs[row].target, mode);
    if (!s || !d) {
      // When both texts are bad, the source is the one reported.
      const std::string& bad = s ? pairs[row].target : pairs[row].source;
      throw OpsError("批量对换列表第" + std::to_string(row + 1) + "行：" + GeneralIdRefusal(bad, mode) +
                     "批量对换没有执行。");
    }
    ids.emplace_back(*s, *d);
  }
  std::vector<std::string> history;
  for (std::size_t row = 0; row < pairs.size(); ++row) {
    const auto [s, d] = ids[row];
    if (s == 0 && d == 0)
      history.push_back("武将对换出错：武将ID【" + pairs[row].source + "】与【" + pairs[row].target + "】");
    // Names are read anew for each pair because earlier pairs move people. After 1 and 2 are
    // swapped, a following pair 2 and 3 has as its source the general who began in row 1.
    const std::string sourceName = GeneralDisplayName(m, mode, s, cp);
    const std::string destName = GeneralDisplayName(m, mode, d, cp);
    (void)SwapGenerals(m, AStl, s, d, cp);
    history.push_back(SwapHistoryLine(s, sourceName, d, destName));
  }
  return history;
}

// The order is shared: GetRepMsgToLst fills the first column with the row number and the other
// three from subItems, and the export writes these captions as its heading.
std::vector<ListColumn> RepColumns() {
  return {{"序", kColNumber}, {"操作类型", kColText, 150}, {"说明", kColText}, {"分类", kColNumber, 60}};
}

namespace {

// Keeps empty fields, so n bars give n + 1 fields: "a||b" gives three, and an empty line gives one
// empty field.
std::vector<std::string> SplitBar(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find('|', start);
    fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

}  // namespace

ListTable GetRepMsgToLst(std::span<const std::string> AStl) {
  ListTable t{RepColumns(), {}};
  t.rows.reserve(AStl.size());
  for (std::size_t k = 0; k < AStl.size(); ++k) {
    const std::vector<std::string> fields = SplitBar(AStl[k]);
    ListRow row{std::to_string(k), {}};
    // Repair lines carry title, text and code. The line that opens a swap has a single bar and so
    // only two fields; it is shown whole, bar included, with an empty title and the code -1.
    if (fields.size() >= 3)
      row.subItems = {fields[0], fields[1], fields[2]};
    else
      row.subItems = {"", AStl[k], "-1"};
    t.rows.push_back(std::move(row));
  }
  return t;
}

std::string RepLogExportText(std::span<const std::string> AStl) {
  std::string out;
  const auto cell = [&out](std::string_view text) {
    // A tab or line break inside a name would break the file's rows apart.
    for (char c : text) out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
  };
  const std::vector<ListColumn> columns = RepColumns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c) out += '\t';
    out += columns[c].caption;
  }
  out += "\r\n";
  for (std::size_t k = 0; k < AStl.size(); ++k) {
    out += std::to_string(k);
    // Fields are written as they split, without the table's filling: the opening line of a swap
    // takes two cells after its number and gets no -1.
    for (const std::string& field : SplitBar(AStl[k])) {
      out += '\t';
      cell(field);
    }
    out += "\r\n";
  }
  return out;
}

namespace {

// Only TheCity decides who moves; LocalCity is then set to the same city, whatever it held. The
// else keeps a general just moved from s to d from being sent back.
template <class G>
void MoveCityGenerals(std::span<G> gens, int s, int d) {
  for (G& g : gens) {
    if (g.TheCity == s) {
      g.TheCity = g.LocalCity = static_cast<std::uint16_t>(d);
    } else if (g.TheCity == d) {
      g.TheCity = g.LocalCity = static_cast<std::uint16_t>(s);
    }
  }
}

}  // namespace

// With swapRecords the city records change places as well, so each city's data ends up under the
// same new number as its generals. General IDs stay as they are, so no reference to a general
// needs repair.
bool SwapCityGenerals(DataModel& m, int s, int d, bool swapRecords) {
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return false;
  // Both IDs are checked before anything moves. The upper bound in the message is written out and
  // must be kept in step with kCityCount.
  for (int c : {s, d})
    if (c < 0 || c >= kCityCount) throw OpsError("城市ID【" + std::to_string(c) + "】无效：城市ID只能是0～41！");
  if (m.SecMode == kModeScenario) {
    MoveCityGenerals<TLq7General>(m.Lq7General, s, d);
    if (swapRecords) ExchangeRecords(m.Lq7City[s], m.Lq7City[d]);
    // A scenario's colours are computed again even when the city records stay in place.
    ComputeCityPowerColor(m, kModeScenario);
  } else {
    MoveCityGenerals<TLq7GeneralSave>(m.Lq7GeneralSave, s, d);
    if (swapRecords) {
      ExchangeRecords(m.Lq7CitySave[s], m.Lq7CitySave[d]);
      // The exchanged records carry their corps: the save's colours follow them.
      ComputeCityPowerColor(m, kModeSave);
    }
  }
  return true;
}

}  // namespace corvane
