/*
 * Draws the base map of a scenario, save or executable into a PNG file without a window. A
 * MapInput is filled with pointers to whatever was loaded, ComposeBaseMap turns it into a map, and
 * the rendered picture is written. An executable may take a scenario from the settings beside it;
 * a scenario or save looks for routes in an executable, then in the global scenario. Files named
 * on the command line must load, while those from the settings are optional. Without
 * CORVANE_MAP_PICTURE the command checks its arguments and then reports that it cannot draw.
 */
#include "cli/MapCommand.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "core/DataFile.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "exe/BaseGraph.h"
#include "exe/BaseMap.h"
#include "exe/ExeData.h"
#ifdef CORVANE_MAP_PICTURE
#include "exe/forms/MapPicture.h"
#endif

namespace corvane::cli {

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] = "usage: corvane-cli map FILE OUT.png [--exe EXE] [--layer bases|selection] [--group 0-13]\n";
constexpr char kNotExe[] = "读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！";

struct MapArgs {
  std::string file;
  std::string out;
  std::string exe;
  MapLayer layer = MapLayer::Bases;
  int group = 0;
};

std::optional<MapArgs> Parse(const std::vector<std::string>& args) {
  if (args.size() < 3) return std::nullopt;
  MapArgs a;
  a.file = args[1];
  a.out = args[2];
  for (std::size_t i = 3; i < args.size(); ++i) {
    const std::string& opt = args[i];
    // Every option takes a value, so a last word without one makes the whole line invalid. The
    // increment below steps over the value.
    if (i + 1 >= args.size()) return std::nullopt;
    const std::string& value = args[++i];
    if (opt == "--exe") {
      a.exe = value;
    } else if (opt == "--layer" && (value == "bases" || value == "selection")) {
      a.layer = value == "bases" ? MapLayer::Bases : MapLayer::Selection;
    } else if (opt == "--group" && value.size() <= 2 && !value.empty() &&
               value.find_first_not_of("0123456789") == std::string::npos && std::stoi(value) < kPowerUIGroups) {
      // The tests before stoi run first: one or two digits keep it from throwing, and 07 is taken
      // as 7.
      a.group = std::stoi(value);
    } else {
      return std::nullopt;
    }
  }
  return a;
}

std::string FileName(const std::string& utf8) { return PathText(PathFromUtf8(utf8).filename()); }

// The scenario or save at `file`, or nothing with the reason on standard error.
std::unique_ptr<DataModel> ReadPlaces(const std::string& file) {
  auto m = std::make_unique<DataModel>();
  // The mode is looked at once the read has succeeded, so the read stands first. Other kinds of
  // data file are refused even when they load.
  if (ReadLq7Data(*m, PathFromUtf8(file)) && (m->SecMode == kModeScenario || m->SecMode == kModeSave)) return m;
  std::fprintf(stderr, "corvane-cli: %s: 地图只画剧本、存档或游戏程序\n", file.c_str());
  return nullptr;
}

// A file the settings name only adds to the picture: one that cannot be used
// is reported and left out.
template <class F>
auto FromSettings(const std::string& file, F read) -> decltype(read()) {
  // The empty value returned after an exception is a null pointer or an empty optional, depending
  // on the reader, so callers test it just as they test a failed read.
  try {
    return read();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvane-cli: %s: %s\n", file.c_str(), e.what());
    return {};
  }
}

}  // namespace

int MapPicture(const ExeOptions& o, const std::vector<std::string>& args) {
  const std::optional<MapArgs> a = Parse(args);
  if (!a) {
    std::fputs(kUsage, stderr);
    return 1;
  }
#ifndef CORVANE_MAP_PICTURE
  std::fputs("corvane-cli: map: 这个版本的corvane-cli不含Qt，不能画地图；请使用与图形界面一同构建的corvane-cli。\n",
             stderr);
  return 2;
#else
  const NameSources names = ExeNames(o);
  const TSecIni ini = ReadSettings(o.settings, o.codePageGiven ? std::optional<int>(o.cp.system) : std::nullopt).ini;
  MapInput in;
  in.layer = a->layer;
  in.markerGroup = a->group;
  // These own what MapInput points to, so they stand at function scope and outlive the
  // ComposeBaseMap call.
  std::optional<ExeData> exe;
  std::unique_ptr<DataModel> file;
  std::optional<std::array<TLq7S_CityInfo, kExeCityCount> > cities;
  if (LooksLikeExe(a->file)) {
    if (!a->exe.empty()) {
      std::fputs("corvane-cli: map: --exe 只用于剧本或存档\n", stderr);
      return 1;
    }
    exe = LoadExe(PathFromUtf8(a->file));
    if (!exe) {
      std::fprintf(stderr, "corvane-cli: %s: %s\n", a->file.c_str(), kNotExe);
      return 2;
    }
    in.exe = &*exe;
    in.exeName = FileName(a->file);
    // The scenario named for the rewards places the bases, as in the window.
    if (!ini.SecFile.empty() && (file = FromSettings(ini.SecFile, [&] { return ReadPlaces(ini.SecFile); }))) {
      in.file = file.get();
      in.fileName = FileName(ini.SecFile);
    }
  } else {
    // ReadPlaces has already printed the reason.
    if (!(file = ReadPlaces(a->file))) return 2;
    in.file = file.get();
    in.fileIsOpen = true;
    in.fileName = FileName(a->file);
    // Routes: the executable asked for, else the one the settings name, else
    // the neighbours of the settings' global scenario.
    const std::string exeFile = a->exe.empty() ? ini.ExeFile : a->exe;
    // An executable given with --exe must load or the command ends with 2. One from the settings
    // that fails leaves exe empty, and the city routes below are tried instead.
    if (!a->exe.empty()) {
      exe = LoadExe(PathFromUtf8(exeFile));
      if (!exe) {
        std::fprintf(stderr, "corvane-cli: %s: %s\n", exeFile.c_str(), kNotExe);
        return 2;
      }
    } else if (!exeFile.empty()) {
      exe = FromSettings(exeFile, [&] { return LoadExe(PathFromUtf8(exeFile)); });
      if (!exe) std::fprintf(stderr, "corvane-cli: %s: 不能用作路线，改用全局剧本的邻近城市\n", exeFile.c_str());
    }
    if (exe) {
      in.exe = &*exe;
      in.exeName = FileName(exeFile);
    } else if (!ini.ScenarioFile.empty() && (cities = FromSettings(ini.ScenarioFile, [&] {
                                               return ReadCityMoveSource(PathFromUtf8(ini.ScenarioFile));
                                             }))) {
      in.cities = &*cities;
      in.citiesName = FileName(ini.ScenarioFile);
    }
  }
  const BaseMap map = ComposeBaseMap(in, names);
  (void)WriteFileSafely(PathFromUtf8(a->out), MapPicturePng(map));
  return 0;
#endif
}

}  // namespace corvane::cli
