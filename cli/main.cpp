// corvane-cli: the data-file libraries from the command line.
//   corvane-cli demo DIR          write the demo files into DIR
//   corvane-cli info FILE         kind, mode, header, scenario name, years, record counts
//   corvane-cli resave FILE OUT   load FILE and save it to OUT as the editor's save would
//   corvane-cli list KIND FILE    the rows of one list, TAB-separated
//   corvane-cli check FILE        the error check's findings, TAB-separated
//   corvane-cli swap FILE OUT S:D ...            swap general pairs as one batch, save to OUT
//   corvane-cli merge FILE OUT --into D [--one-corps] S ...   merge forces into D, save to OUT
//   corvane-cli package EXE OUT [--tables ...] [--defaults PKG]  the base tables as a MORV package
//   corvane-cli export FILE OUT.xls|OUT.xlsx     the generals as a spreadsheet
//   corvane-cli import FILE SHEET OUT [--fields ...] [--ids ...]  a spreadsheet's generals into FILE, saved to OUT
//   corvane-cli game-read [--out FILE.Lq7GenSet]   generals 800-999 of the running game
//   corvane-cli faces FACEFILE [--join FILE]        the face list
//   corvane-cli set-face FACEFILE FACE=PIC ...      set critical-hit pictures in place
//   corvane-cli import-data SRC DEST ...          fields of generals and items from SRC into DEST
//   corvane-cli import-tables SRC DEST [--tables ...]   global scenario tables from SRC into DEST
//   corvane-cli save-to-scenario SAVE ...         a save's data into a scenario and a new-general file
//   corvane-cli diff OLD NEW                      the fields that differ between two data files or executables
//   corvane-cli texts EXE                         the executable's texts as a sheet for translators
//   corvane-cli set-texts EXE OUT SHEET           the changed texts of a sheet into a copy of EXE
//   corvane-cli map FILE OUT.png [--exe EXE] [--layer bases|selection]   the map of the bases as a picture
//   corvane-cli diff --patch OLD NEW              the patch that turns OLD into NEW
//   corvane-cli apply PATCH FILE [OUT] | apply PATCH --in-place FILE ...   a patch applied to files
//   corvane-cli set FILE OUT --where ... --set ...   many records of one list changed at once
// info, list and resave also take the game executable.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/ExchangeCommands.h"
#include "cli/CliText.h"
#include "cli/DiffCommand.h"
#include "cli/ExeCommands.h"
#include "cli/GameCommands.h"
#include "cli/MapCommand.h"
#include "cli/PatchCommands.h"
#include "cli/TransferCommands.h"
#include "core/CodePage.h"
#include "core/DataFile.h"
#include "core/EntityLists.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/LoadInfo.h"
#include "core/Settings.h"
#include "demo/DemoFiles.h"
#include "ops/GeneralSwap.h"
#include "ops/PowerMerge.h"
#include "ops/ScenarioCheck.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace corvane;

constexpr char kUsage[] =
    "usage: corvane-cli [--codepage 936|950] [--ini FILE] COMMAND ...\n"
    "  demo DIR          write the demo files into DIR\n"
    "  info FILE         describe a data file\n"
    "  resave FILE OUT   load FILE and save it to OUT as the editor would save it\n"
    "  list KIND FILE    print a list of FILE: generals, items, buildings, selection,\n"
    "                    scenario, states, cities, passes or ports\n"
    "  check FILE        the error check of a scenario or save: 序, 武将ID, 错误, 说明\n"
    "  swap FILE OUT S:D [S:D ...]\n"
    "                    swap the general pairs in order as one batch, save the result\n"
    "                    to OUT and print the swap log\n"
    "  merge FILE OUT --into D [--one-corps] S [S ...]\n"
    "                    merge forces S into force D (--one-corps: into the corps of\n"
    "                    D's ruler), save the result to OUT and print the forces\n"
    "  export FILE OUT.xls|OUT.xlsx\n"
    "                    the generals of a scenario, save or new-general file as a sheet\n"
    "  import FILE SHEET OUT [--fields all|CAPTION,...] [--ids same|start=N]\n"
    "                    import every row of SHEET into FILE's generals (--ids same: the\n"
    "                    row's 编号; start=N: N + 编号), save the result to OUT\n"
    "  import-data SRC DEST [--generals FROM-TO] [--items FROM-TO]\n"
    "              [--fields all|CAPTION,...] [--item-fields all|CAPTION,...]\n"
    "                    copy the chosen fields of generals/items FROM..TO of the scenario\n"
    "                    or save SRC into the scenario or save DEST (written in place)\n"
    "  import-tables SRC DEST [--tables all|城市,关隘,...]\n"
    "                    copy whole tables of the global scenario SRC into DEST\n"
    "  save-to-scenario SAVE [--scenario SCEN --options all|武将,宝物,势力,军团,城市,关隘,港口,建筑物,国号]\n"
    "                   [--newgen MAKEDATA --options all|新武将,新宝物]\n"
    "                    write the save's data into a scenario and/or a new-general file\n"
    "  diff OLD NEW      the fields that differ between two data files of one kind or two\n"
    "                    executables, one TAB-separated line each: 表, 编号, 名称, 字段,\n"
    "                    旧值, 新值\n"
    "                    (exit 0 equal, 1 different, 2 error)\n"
    "  diff --patch OLD NEW\n"
    "                    the patch that turns OLD into NEW (data files of one kind or two\n"
    "                    executables), as UTF-8 TSV on standard output\n"
    "  apply PATCH FILE [OUT] [--skip-conflicts|--force]\n"
    "  apply PATCH --in-place FILE [FILE ...] [--skip-conflicts|--force]\n"
    "                    apply a patch (FILE alone: in place); a line whose old value the\n"
    "                    file does not hold is a conflict, and then nothing is written\n"
    "                    (exit 0 applied, 1 conflicts, 2 error)\n"
    "  set FILE OUT [--list TABLE] [--where CONDITION ...] --set CHANGE ... [--dry-run]\n"
    "                    change the records of one table (default 武将信息) that meet\n"
    "                    every condition (=, !=, <, <=, >, >=, ~, in a,b,c); CHANGE is\n"
    "                    CAPTION=VALUE, CAPTION+=N or CAPTION-=N (exit 1: no record)\n"
    "  game-read [--out FILE.Lq7GenSet] [--name EXE]\n"
    "                    generals 800-999 and the scenario name of the running game as\n"
    "                    TSV, or stored as an assignment file\n"
    "  faces FACEFILE [--join FILE]\n"
    "                    the face list of Tev07Face*.fce, joined with the generals of a\n"
    "                    scenario or save\n"
    "  set-face FACEFILE FACE=PIC [FACE=PIC ...]\n"
    "                    set critical-hit pictures (PIC empty: 255), written in place\n"
    "                    after a one-time FACEFILE.bak\n"
    "On the game executable (tev07pk.exe):\n"
    "  info EXE          accepted or not, size, slots, title, save folder and path, patches\n"
    "  list KIND EXE     texts, near, distance, techdistance, move, ascription, rewards,\n"
    "                    ui, markers or patches\n"
    "  resave EXE OUT    copy EXE to OUT and write the tables into OUT as the save does\n"
    "  texts EXE         the texts as a sheet for translators: 编号, 偏移, 容量, 文本\n"
    "  set-texts EXE OUT SHEET\n"
    "                    EXE with the changed texts of SHEET (cut to their slots), written\n"
    "                    to OUT; a sheet with one bad line is refused whole\n"
    "  package EXE OUT.morvcm [--tables near,distance,techdistance,move,ascription]\n"
    "                    [--defaults PACKAGE]   the base tables as a MORV custom package\n"
    "  map FILE OUT.png [--exe EXE] [--layer bases|selection] [--group 0-13]\n"
    "                    the map of a scenario's, save's or executable's bases as a PNG\n";

struct Options {
  CodePages cp{950, DefaultSystemCodePage()};
  bool codePageGiven = false;
  std::string ini;  ///< settings file; empty: the usual place
  std::filesystem::path programDir;
  std::vector<std::string> args;
};

const char* KindName(std::uint32_t kind) {
  switch (kind) {
    case kKindScenarioOld:
    case kKindScenario: return "scenario";
    case kKindSave: return "save";
    case kKindGlobalScenario: return "global scenario";
    case kKindNewGeneral: return "new-general file";
    default: return "unknown";
  }
}

std::string FileVText(const TLq7FileHead& h) {
  std::string s;
  for (std::uint8_t c : h.FileV) {
    if (c == 0) break;
    s += static_cast<char>(c);
  }
  return s;
}

void PrintCounts(const DataModel& m) {
  switch (m.SecMode) {
    case kModeScenario:
      std::printf("records: generals %zu, items %zu, forces %zu, corps %zu, cities %zu, passes %zu, ports %zu, "
                  "buildings %zu, country names %zu, selection positions %zu\n",
                  m.Lq7General.size(), m.Lq7Items.size(), m.Lq7Power.size(), m.Lq7Corps.size(), m.Lq7City.size(),
                  m.Lq7Pass.size(), m.Lq7Port.size(), m.Lq7Building.size(), m.Lq7Country.size(),
                  m.Lq7SecSel.size());
      break;
    case kModeSave:
      std::printf("records: generals %zu, items %zu, forces %zu, corps %zu, cities %zu, passes %zu, ports %zu, "
                  "buildings %zu, country names %zu, selection positions %zu, biographies %zu, "
                  "item descriptions %zu\n",
                  m.Lq7GeneralSave.size(), m.Lq7ItemsSave.size(), m.Lq7PowerSave.size(), m.Lq7CorpsSave.size(),
                  m.Lq7CitySave.size(), m.Lq7PassSave.size(), m.Lq7PortSave.size(), m.Lq7BuildingSave.size(),
                  m.Lq7CountrySave.size(), m.Lq7SecSel.size(), m.Lq7GenInfoSave.size(), m.Lq7ItemInfoSave.size());
      break;
    case kModeGlobalScenario: {
      std::printf("records:");
      const char* sep = " ";
      for (const auto& t : kScenarioTables) {
        std::printf("%s%s %d", sep, t.category, t.count);
        sep = ", ";
      }
      std::printf("\n");
      break;
    }
    case kModeNewGeneral:
      std::printf("records: generals %zu, items %zu\n", m.Lq7E_GeneralArr.size(), m.Lq7E_ItemsArr.size());
      break;
  }
}

int Load(DataModel& m, const std::string& file) {
  if (!ReadLq7Data(m, PathFromUtf8(file))) {
    std::fprintf(stderr, "corvane-cli: %s: 打开文件失败，请检查文件格式是否正确！\n", file.c_str());
    return 2;
  }
  return 0;
}

int Info(const Options& o) {
  auto m = std::make_unique<DataModel>();
  if (int rc = Load(*m, o.args[1])) return rc;
  const TLq7FileHead& h = m->Lq7FileHead;
  std::printf("file: %s\nkind: %s (HeadFile %u)\nSecMode: %d\n", o.args[1].c_str(), KindName(h.HeadFile),
              h.HeadFile, m->SecMode);
  std::printf("Head1: 0x%08X\nFileV: %s\nHead2: 0x%08X\nHead3: 0x%08X\nHead4: 0x%08X\nzpTag: %u\n", h.Head1,
              FileVText(h).c_str(), h.Head2, h.Head3, h.Head4, h.zpTag);
  TLq7FileHead inFile{};  // the image keeps the file's own header
  std::memcpy(&inFile, m->SecStream.data(), std::min(sizeof inFile, m->SecStream.size()));
  if (m->SecMode == kModeSave && inFile.zpTag == 1)
    std::printf("compressed body: zpTag 1 in the file, block of %u bytes; saved plain (zpTag 0)\n",
                m->Lq7Zp.zpSize);
  if (m->SecMode == kModeScenario || m->SecMode == kModeSave) {
    const TLq7Global& g = m->Lq7Global;
    std::printf("scenario: %u %s\nyear shown: %d, start %u-%u\nactual year: %d\n", g.SecID,
                DecodeGameField(g.SecName, 16, o.cp).c_str(), g.BenYear, g.BenMonth, g.BenDay, g.MaxYear);
  }
  PrintCounts(*m);
  return 0;
}

int Resave(const Options& o) {
  auto m = std::make_unique<DataModel>();
  if (int rc = Load(*m, o.args[1])) return rc;
  if (!WriteLq7Data(*m, PathFromUtf8(o.args[2]))) {
    std::fprintf(stderr, "corvane-cli: %s: this kind of file (HeadFile %u) is not saved\n", o.args[1].c_str(),
                 m->Lq7FileHead.HeadFile);
    return 3;
  }
  return 0;
}

// One line per row: the caption, then the sub-items shown in columns; TAB between cells.
int List(const Options& o) {
  const auto settings = o.ini.empty() ? SettingsPath(o.programDir) : PathFromUtf8(o.ini);
  NameSources names;
  // The chosen code page reads every text of the run: the settings file and
  // the base names of its global scenario as much as the listed file.
  const LoadInfo info =
      GetLoadInfo(settings, names, o.codePageGiven ? std::optional<int>(o.cp.system) : std::nullopt);
  for (const auto& w : info.warnings) std::fprintf(stderr, "corvane-cli: %s\n", w.c_str());
  auto m = std::make_unique<DataModel>();
  if (int rc = Load(*m, o.args[2])) return rc;
  const auto table = ListByName(o.args[1], *m, names);
  if (!table) {
    std::fprintf(stderr, "corvane-cli: %s has no list '%s'\n", o.args[2].c_str(), o.args[1].c_str());
    return 1;
  }
  cli::PrintTable(*table);
  return 0;
}

int Demo(const Options& o) {
  for (const auto& p : demo::WriteDemoFiles(PathFromUtf8(o.args[1]))) std::printf("%s\n", PathText(p).c_str());
  return 0;
}

// ---- scenario-wide operations ----

// The operations exist for scenarios and saves only.
int LoadForOps(DataModel& m, const std::string& file) {
  if (int rc = Load(m, file)) return rc;
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) {
    std::fprintf(stderr, "corvane-cli: %s: not a scenario or save file (HeadFile %u)\n", file.c_str(),
                 m.Lq7FileHead.HeadFile);
    return 2;
  }
  return 0;
}

int SaveResult(DataModel& m, const std::string& file, const std::string& out) {
  if (!WriteLq7Data(m, PathFromUtf8(out))) {
    std::fprintf(stderr, "corvane-cli: %s: this kind of file (HeadFile %u) is not saved\n", file.c_str(),
                 m.Lq7FileHead.HeadFile);
    return 3;
  }
  return 0;
}

// A whole decimal number, nothing around it.
std::optional<int> WholeNumber(const std::string& text) {
  std::size_t used = 0;
  try {
    const int v = std::stoi(text, &used);
    if (used == text.size() && text.find_first_of(" \t+") == std::string::npos) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

int Check(const Options& o) {
  auto m = std::make_unique<DataModel>();
  if (int rc = LoadForOps(*m, o.args[1])) return rc;
  cli::PrintTable(CheckFindingsToLst(CheckScenario(*m, o.cp)));
  return 0;
}

int Swap(const Options& o) {
  std::vector<SwapPairText> pairs;
  for (std::size_t i = 3; i < o.args.size(); ++i) {
    const std::size_t colon = o.args[i].find(':');
    if (colon == std::string::npos) {
      std::fprintf(stderr, "corvane-cli: '%s': a pair is written SOURCE:TARGET\n", o.args[i].c_str());
      return 1;
    }
    pairs.push_back({o.args[i].substr(0, colon), o.args[i].substr(colon + 1)});
  }
  auto m = std::make_unique<DataModel>();
  if (int rc = LoadForOps(*m, o.args[1])) return rc;
  std::vector<std::string> log;
  // Every pair is checked before the first is swapped; a refusal throws.
  const std::vector<std::string> history = RunSwapBatch(*m, pairs, log, o.cp);
  if (int rc = SaveResult(*m, o.args[1], o.args[2])) return rc;
  for (const std::string& line : history)
    if (line.rfind("武将对换出错", 0) == 0) std::fprintf(stderr, "corvane-cli: %s\n", line.c_str());
  cli::PrintTable(GetRepMsgToLst(log));
  return 0;
}

int Merge(const Options& o) {
  std::optional<int> into;
  bool oneCorps = false;
  std::vector<int> sources;
  for (std::size_t i = 3; i < o.args.size(); ++i) {
    const std::string& a = o.args[i];
    std::optional<int> number;
    if (a == "--one-corps") {
      oneCorps = true;
    } else if (a == "--into" && i + 1 < o.args.size() && (number = WholeNumber(o.args[i + 1]))) {
      into = number;
      ++i;
    } else if ((number = WholeNumber(a))) {
      sources.push_back(*number);
    } else {
      std::fprintf(stderr, "corvane-cli: merge: '%s' is not a force number\n", a.c_str());
      return 1;
    }
  }
  if (!into || sources.empty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  auto m = std::make_unique<DataModel>();
  if (int rc = LoadForOps(*m, o.args[1])) return rc;
  MergeForces(*m, m->SecMode, *into, sources, oneCorps);  // a refused target throws, nothing changed
  if (int rc = SaveResult(*m, o.args[1], o.args[2])) return rc;
  TLq7Statis statis;
  GetPowerStatis(statis, *m, m->SecMode);
  cli::PrintTable(GetPowerToLst(statis, *m, m->SecMode, o.cp));
  return 0;
}

// The files a command reads and then writes back in place. Each is locked
// before anything is read and stays locked until the command ends, so that
// two runs on one file follow each other instead of one losing the other's
// change.
std::vector<std::filesystem::path> InPlaceFiles(const std::vector<std::string>& args) {
  const std::string& cmd = args[0];
  std::vector<std::filesystem::path> out;
  auto ifSame = [&](std::size_t in, std::size_t written) {
    if (written < args.size() && IsSameFile(PathFromUtf8(args[in]), PathFromUtf8(args[written])))
      out.push_back(PathFromUtf8(args[written]));
  };
  if (cmd == "resave" || cmd == "swap" || cmd == "merge" || cmd == "set-texts") ifSame(1, 2);
  if (cmd == "import") ifSame(1, 3);
  if ((cmd == "import-data" || cmd == "import-tables") && args.size() > 2) out.push_back(PathFromUtf8(args[2]));
  if (cmd == "set-face" && args.size() > 1) out.push_back(PathFromUtf8(args[1]));
  if (cmd == "apply" || cmd == "set")
    for (auto& file : cli::PatchInPlaceFiles(args)) out.push_back(std::move(file));
  if (cmd == "save-to-scenario")
    for (std::size_t i = 2; i + 1 < args.size(); ++i)
      if (args[i] == "--scenario" || args[i] == "--newgen") out.push_back(PathFromUtf8(args[i + 1]));
  // One order for every run, so that two runs never wait for each other.
  std::sort(out.begin(), out.end());
  return out;
}

bool ParseOptions(std::vector<std::string> raw, Options& o) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == "--codepage") {
      if (i + 1 >= raw.size()) return false;
      try {
        o.cp.system = std::stoi(raw[++i]);
      } catch (const std::exception&) {
        return false;
      }
      if (o.cp.system != 936 && o.cp.system != 950) return false;
      o.codePageGiven = true;
    } else if (raw[i] == "--ini") {
      if (i + 1 >= raw.size()) return false;
      o.ini = raw[++i];
    } else {
      o.args.push_back(raw[i]);
    }
  }
  return true;
}

int Run(std::vector<std::string> raw, std::filesystem::path programDir) {
  Options o;
  o.programDir = std::move(programDir);
  // diff answers every error with 2, as comparison tools do: 1 means "different".
  const bool diff = [&raw] {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == "--codepage" || raw[i] == "--ini") {
        ++i;
        continue;
      }
      return raw[i] == "diff";
    }
    return false;
  }();
  if (!ParseOptions(std::move(raw), o) || o.args.empty()) {
    std::fputs(kUsage, stderr);
    return diff ? 2 : 1;
  }
  const std::string& cmd = o.args[0];
  try {
    std::vector<std::unique_ptr<FileLock>> locks;
    for (const auto& file : InPlaceFiles(o.args)) locks.push_back(std::make_unique<FileLock>(file));
    const cli::ExeOptions exeOptions{o.cp, o.ini.empty() ? SettingsPath(o.programDir) : PathFromUtf8(o.ini),
                                     o.codePageGiven};
    if (cmd == "info" && o.args.size() == 2 && cli::LooksLikeExe(o.args[1])) return cli::ExeInfo(exeOptions, o.args[1]);
    if (cmd == "list" && o.args.size() == 3 && cli::IsExeListKind(o.args[1]))
      return cli::ExeList(exeOptions, o.args[1], o.args[2]);
    if (cmd == "resave" && o.args.size() == 3 && cli::LooksLikeExe(o.args[1]))
      return cli::ExeResave(exeOptions, o.args[1], o.args[2]);
    if (cmd == "texts" && o.args.size() == 2) return cli::ExeTexts(exeOptions, o.args[1]);
    if (cmd == "set-texts" && o.args.size() == 4)
      return cli::ExeSetTexts(exeOptions, o.args[1], o.args[2], o.args[3]);
    if (cmd == "package" && o.args.size() >= 3) return cli::ExePackage(exeOptions, o.args);
    if (cmd == "map") return cli::MapPicture(exeOptions, o.args);
    if (cmd == "demo" && o.args.size() == 2) return Demo(o);
    if (cmd == "info" && o.args.size() == 2) return Info(o);
    if (cmd == "resave" && o.args.size() == 3) return Resave(o);
    if (cmd == "list" && o.args.size() == 3) return List(o);
    if (cmd == "check" && o.args.size() == 2) return Check(o);
    if (cmd == "swap" && o.args.size() >= 4) return Swap(o);
    if (cmd == "merge" && o.args.size() >= 5) return Merge(o);
    const cli::SheetOptions sheetOptions{exeOptions.cp, exeOptions.settings, exeOptions.codePageGiven};
    if (cmd == "export" && o.args.size() == 3) return cli::SheetExport(sheetOptions, o.args[1], o.args[2]);
    if (cmd == "import" && o.args.size() >= 4) return cli::SheetImport(sheetOptions, o.args);
    if (cmd == "diff" && std::find(o.args.begin(), o.args.end(), "--patch") != o.args.end())
      return cli::PatchDiff(sheetOptions, o.args);
    if (cmd == "diff") return cli::Diff(sheetOptions, o.args);
    if (cmd == "apply") return cli::PatchApply(sheetOptions, o.args);
    if (cmd == "set") return cli::MassSet(sheetOptions, o.args);
    if (cmd == "import-data" && o.args.size() >= 3) return cli::ImportData(o.args);
    if (cmd == "import-tables" && o.args.size() >= 3) return cli::ImportTables(o.args);
    if (cmd == "save-to-scenario" && o.args.size() >= 2) return cli::SaveToScenario(o.args);
    const cli::GameOptions gameOptions{exeOptions.cp, exeOptions.settings, exeOptions.codePageGiven};
    if (cmd == "game-read") return cli::GameRead(gameOptions, o.args);
    if (cmd == "faces" && o.args.size() >= 2) return cli::Faces(gameOptions, o.args);
    if (cmd == "set-face" && o.args.size() >= 3) return cli::SetFace(o.args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvane-cli: %s\n", e.what());
    return 4;
  }
  std::fputs(kUsage, stderr);
  return 1;
}

}  // namespace


#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::u8string s = std::filesystem::path(argv[i]).u8string();
    args.emplace_back(s.begin(), s.end());
  }
  std::vector<wchar_t> self(32768);
  const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  return Run(std::move(args), std::filesystem::path(std::wstring(self.data(), n)).parent_path());
}
#else
int main(int argc, char** argv) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);  // where procfs exists
  if (ec) self = std::filesystem::absolute(argv[0], ec);
  return Run(std::vector<std::string>(argv + 1, argv + argc), self.parent_path());
}
#endif
