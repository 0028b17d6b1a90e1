/*
 * Turns the argument lists of three copying commands into option structures, hands these to the
 * exchange functions and prints the outcome. In each list index 0 is the command name, so the file
 * paths start at index 1. Caption lists typed by the user become vectors of ticks whose positions
 * follow a fixed caption list, and the exchange code receives those positions, not the text.
 * Arguments are checked before any data file is opened. A refused argument returns 1, a file that
 * can't be loaded or a refused transfer returns 2.
 */
#include "cli/TransferCommands.h"
#include "cli/CliText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/DataFile.h"
#include "core/FileIo.h"
#include "exchange/SaveToSec.h"
#include "exchange/ScenarioImport.h"

namespace corvane::cli {

namespace {

int Usage(const char* what) {
  std::fprintf(stderr, "corvane-cli: %s\n", what);
  return 1;
}

// "FROM-TO" in whole numbers; a backwards range is refused.
std::optional<std::pair<int, int>> ParseRange(const std::string& s) {
  const std::size_t dash = s.find('-');
  // A number is needed on both sides, so "-5" and "5-" both stop here.
  if (dash == std::string::npos || dash == 0 || dash + 1 >= s.size()) return std::nullopt;
  try {
    std::size_t n1 = 0, n2 = 0;
    const int from = std::stoi(s.substr(0, dash), &n1);
    const int to = std::stoi(s.substr(dash + 1), &n2);
    // std::stoi stops quietly at the first character that is not a digit, so the used lengths must
    // cover both halves. "10-20" has its dash at 2 and uses 2 and 2 characters, which passes;
    // "1x-5" uses 1 where the dash is at 2 and is refused. Equal ends such as "7-7" are a range of
    // one.
    if (n1 != dash || n2 != s.size() - dash - 1 || from < 0 || to < from) return std::nullopt;
    return std::pair{from, to};
  } catch (const std::exception&) {
    // std::stoi throws on text without a number and on one too large for int; both count as a bad
    // range.
    return std::nullopt;
  }
}

// Captions are the same without regard to case (lp1C, LP1C), as a sheet's are.
bool SameCaption(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The cast is needed because toupper is undefined for negative values, which the bytes of
    // Chinese captions can be where char is signed.
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// Ticks by caption ("all" ticks every entry); false for an unknown caption.
template <class Captions>
bool Tick(const std::string& text, Captions captions, std::vector<bool>& ticked) {
  // Old ticks are overwritten. The word "all" counts only when it is the whole text in lower case;
  // inside a comma list it is looked up like a caption.
  ticked.assign(captions.size(), text == "all");
  if (text == "all") return true;
  for (const std::string& want : SplitCommas(text)) {
    bool found = false;
    for (std::size_t k = 0; k < captions.size(); ++k)
      if (SameCaption(want, captions[k])) ticked[k] = found = true;
    if (!found) {
      std::fprintf(stderr, "corvane-cli: unknown entry: %s\n", want.c_str());
      return false;
    }
  }
  return true;
}

// Keeps the order of the import list, so tick k stands for field k.
std::vector<std::string> CaptionsOf(std::span<const ImportField> list) {
  std::vector<std::string> out;
  for (const auto& f : list) out.emplace_back(f.caption);
  return out;
}

}  // namespace

int ImportData(const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage("import-data SRC DEST [options]");
  ScenarioImportOptions o;
  o.source = PathFromUtf8(args[1]);
  o.dest = PathFromUtf8(args[2]);
  // A range given without a field list therefore copies every field.
  std::string fields = "all", itemFields = "all";
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return Usage(("missing value after " + args[i]).c_str());
    const std::string& value = args[++i];
    // The index has already moved on to the value, so the flag is one place back.
    const std::string& flag = args[i - 1];
    if (flag == "--generals" || flag == "--items") {
      const auto range = ParseRange(value);
      if (!range) return Usage(("bad range (FROM-TO, FROM not above TO): " + value).c_str());
      (flag == "--generals" ? o.genFrom : o.itemFrom) = range->first;
      (flag == "--generals" ? o.genTo : o.itemTo) = range->second;
      (flag == "--generals" ? o.generals : o.items) = true;
    } else if (flag == "--fields") {
      fields = value;
      // Naming fields is enough to select generals; without --generals the range keeps the
      // defaults of ScenarioImportOptions.
      o.generals = true;
    } else if (flag == "--item-fields") {
      itemFields = value;
      o.items = true;
    } else {
      return Usage(("unknown option " + flag).c_str());
    }
  }
  if (!o.generals && !o.items)
    return Usage("nothing to import: give --generals/--fields or --items/--item-fields");
  // Both lists are resolved even when only one kind is imported; the unused one is still "all".
  if (!Tick(fields, CaptionsOf(GeneralImportList()), o.genFields)) return 1;
  if (!Tick(itemFields, CaptionsOf(ItemImportList()), o.itemFields)) return 1;

  auto none = std::make_unique<DataModel>();  // the command line has no open file
  const ScenarioImportResult r = RunScenarioImport(*none, o);
  if (r.status != ScenarioImportStatus::kDone) {
    std::fprintf(stderr, "corvane-cli: %s\n", ScenarioImportMessage(r).c_str());
    return 2;
  }
  std::printf("%s\n%d generals, %d items written to %s\n", ScenarioImportMessage(r).c_str(), r.generals, r.items,
              args[2].c_str());
  return 0;
}

int ImportTables(const std::vector<std::string>& args) {
  if (args.size() != 3 && !(args.size() == 5 && args[3] == "--tables"))
    return Usage("import-tables SRC_GLOBAL DEST_GLOBAL [--tables 城市,关隘,...|all]");
  std::vector<bool> ticked;
  std::vector<std::string> names(ScenarioTableNames().begin(), ScenarioTableNames().end());
  if (!Tick(args.size() == 5 ? args[4] : std::string("all"), names, ticked)) return 1;
  std::array<bool, 15> tables{};
  // Copies by position, so ScenarioTableNames() must supply at least as many names as the array
  // has places.
  for (std::size_t t = 0; t < tables.size(); ++t) tables[t] = ticked[t];

  const std::filesystem::path dest = PathFromUtf8(args[2]);
  auto m = std::make_unique<DataModel>();
  // The destination is loaded whole because only its scenario tables are replaced and the complete
  // model is written back. The mode is looked at only after a successful read.
  if (!ReadLq7Data(*m, dest) || m->SecMode != kModeGlobalScenario) {
    std::fprintf(stderr, "corvane-cli: %s: 读取目标文件失败，无法导入！(not a global scenario file)\n", args[2].c_str());
    return 2;
  }
  const TableImportResult r = ImportScenarioTables(m->Lq7_ScenarioInfo, PathFromUtf8(args[1]), tables);
  if (r.status != TableImportStatus::kDone) {
    std::fprintf(stderr, "corvane-cli: %s\n", TableImportMessage(r).c_str());
    return 2;
  }
  // Reached only after a completed import, so a refused one leaves the destination unwritten.
  if (!WriteLq7Data(*m, dest)) return Usage("the destination could not be written");
  std::printf("%s\n%d tables written to %s\n", TableImportMessage(r).c_str(), r.tables, args[2].c_str());
  return 0;
}

int SaveToScenario(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage("save-to-scenario SAVE [--scenario SCEN --options ...] [--newgen FILE --options ...]");
  SaveToSecOptions o;
  // The order is tied to the indexes t[0] to t[8] below; moving a caption means moving its
  // assignment too.
  static const std::vector<std::string> kSecOptions{"武将", "宝物", "势力", "军团", "城市",
                                                    "关隘", "港口", "建筑物", "国号"};
  static const std::vector<std::string> kEditOptions{"新武将", "新宝物"};
  // Remembers which target was named last, since --options is shared by both and applies to the
  // nearest one before it.
  enum { kNone, kSec, kEdit } last = kNone;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return Usage(("missing value after " + args[i]).c_str());
    const std::string& flag = args[i];
    const std::string& value = args[++i];
    std::vector<bool> t;
    if (flag == "--scenario") {
      o.sec = true;
      o.secFile = PathFromUtf8(value);
      last = kSec;
    } else if (flag == "--newgen") {
      o.edit = true;
      o.editFile = PathFromUtf8(value);
      last = kEdit;
    } else if (flag == "--options" && last == kSec) {
      if (!Tick(value, kSecOptions, t)) return 1;
      // "武将,城市" ticks 0 and 4, which sets gen and city and clears the other seven. A second
      // --options for the same target thus replaces the first.
      o.gen = t[0], o.items = t[1], o.power = t[2], o.corps = t[3], o.city = t[4];
      o.pass = t[5], o.port = t[6], o.building = t[7], o.country = t[8];
    } else if (flag == "--options" && last == kEdit) {
      if (!Tick(value, kEditOptions, t)) return 1;
      o.eGen = t[0], o.eItems = t[1];
    } else {
      // Also reached by --options before any target, while last is still kNone.
      return Usage(("unexpected " + flag + " (--options follows --scenario or --newgen)").c_str());
    }
  }
  if (!o.sec && !o.edit) return Usage("give --scenario SCEN and/or --newgen MAKEDATA");

  auto save = std::make_unique<DataModel>();
  if (!ReadLq7Data(*save, PathFromUtf8(args[1])) || save->SecMode != kModeSave) {
    std::fprintf(stderr, "corvane-cli: %s: not a save file\n", args[1].c_str());
    return 2;
  }
  const SaveToSecResult r = ExportSaveToSec(*save, o);
  if (r.status != SaveToSecStatus::kDone) {
    std::fprintf(stderr, "corvane-cli: %s\n", SaveToSecMessage(r).c_str());
    return 2;
  }
  std::printf("%s\n", SaveToSecMessage(r).c_str());
  // The two targets are reported separately, as a run may ask for just one.
  if (r.secWritten) std::printf("scenario written: %s\n", PathText(o.secFile).c_str());
  if (r.editWritten) std::printf("new-general file written: %s\n", PathText(o.editFile).c_str());
  return 0;
}

}  // namespace corvane::cli
