/*
 * Reads the generals of the running game, and lists or changes the pictures in a face file. Each
 * command checks its arguments, reads its source into memory and then prints or writes, answering
 * 1 for bad arguments and 2 when the source cannot be read. The two listings resolve codes through
 * names loaded from the settings; changing faces needs no names.
 */
#include "cli/GameCommands.h"
#include "cli/CliText.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "core/DataFile.h"
#include "core/FileIo.h"
#include "core/LoadInfo.h"
#include "exchange/FacePic.h"
#include "exchange/GameProcess.h"
#include "exchange/GenSet.h"

namespace corvane::cli {

namespace {

// GetLoadInfo fills names as it goes; its warnings are printed and the names are used all the
// same. The code page is handed over only when it was given on the command line, otherwise the
// choice is left to the load.
NameSources Names(const GameOptions& o) {
  NameSources names;
  const LoadInfo info =
      GetLoadInfo(o.settings, names, o.codePageGiven ? std::optional<int>(o.cp.system) : std::nullopt);
  for (const auto& w : info.warnings) std::fprintf(stderr, "corvane-cli: %s\n", w.c_str());
  return names;
}

// The value after `flag` among args[from..], or nullopt; `bad` when the flag
// has no value.
std::optional<std::string> Flag(const std::vector<std::string>& args, std::size_t from, const std::string& flag,
                                bool& bad) {
  for (std::size_t i = from; i < args.size(); ++i)
    if (args[i] == flag) {
      // A flag in last place sets bad and ends in nullopt. An absent flag gives nullopt too, so
      // callers test bad to tell the two apart. When a flag is repeated, the first one wins.
      if (i + 1 >= args.size()) bad = true;
      else return args[i + 1];
    }
  return std::nullopt;
}

}  // namespace

int GameRead(const GameOptions& o, const std::vector<std::string>& args) {
  bool bad = false;
  const auto out = Flag(args, 1, "--out", bad);
  const auto name = Flag(args, 1, "--name", bad);
  if (bad) {
    std::fputs("usage: corvane-cli game-read [--out FILE.Lq7GenSet] [--name EXE]\n", stderr);
    return 1;
  }
  TProcessInfo info;
  InitGameProcess(info);
  if (name) info.PName = info.MName = *name;
  if (FindGameProcess(info, info.PName, info.MName) == 0) {
    std::fputs("corvane-cli: 游戏进程未找到，读取内存失败！！！\n", stderr);
    return 2;
  }
  auto data = std::make_unique<GenSetData>();
  GameScenarioName scenario{};
  ReadGameGenerals(info, data->gens, scenario);
  // Loaded before the scenario name is decoded, because that text and the written file both use
  // the code page held in names.
  const NameSources names = Names(o);
  const std::string scenarioText = GameScenarioText(scenario, names.cp);
  if (out) {
    WriteGenSetFile(PathFromUtf8(*out), *data, scenarioText, names.cp.system);
    std::printf("%s\n", out->c_str());
    return 0;
  }
  std::printf("剧本名：\t%s\n", scenarioText.c_str());
  PrintTable(GenSetToLst(data->gens, names));
  return 0;
}

int Faces(const GameOptions& o, const std::vector<std::string>& args) {
  bool bad = false;
  const auto join = Flag(args, 2, "--join", bad);
  if (bad || args.size() < 2) {
    std::fputs("usage: corvane-cli faces FACEFILE [--join FILE]\n", stderr);
    return 1;
  }
  FaceFile face;
  if (!ReadFaceFile(PathFromUtf8(args[1]), face)) {
    std::fprintf(stderr, "corvane-cli: %s: 文件格式错误，读取头像文件失败！\n", args[1].c_str());
    return 2;
  }
  // Without --join the model stays as constructed and still goes to the listing.
  auto m = std::make_unique<DataModel>();
  if (join && !ReadLq7Data(*m, PathFromUtf8(*join))) {
    std::fprintf(stderr, "corvane-cli: %s: 打开文件失败，请检查文件格式是否正确！\n", join->c_str());
    return 2;
  }
  PrintTable(FacePicToLst(face, *m, Names(o)));
  return 0;
}

int SetFace(const std::vector<std::string>& args) {
  if (args.size() < 3) {
    std::fputs("usage: corvane-cli set-face FACEFILE FACE=PIC ...\n", stderr);
    return 1;
  }
  FaceFile face;
  if (!ReadFaceFile(PathFromUtf8(args[1]), face)) {
    std::fprintf(stderr, "corvane-cli: %s: 文件格式错误，读取头像文件失败！\n", args[1].c_str());
    return 2;
  }
  // Every pair is checked before anything is written.
  std::vector<std::pair<int, std::uint8_t>> changes;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto eq = a.find('=');
    const std::string faceText = a.substr(0, eq);
    // Fewer than ten digits keeps the number at 999999999 or below, so stoul and stoi cannot
    // overflow. For 12=40, eq is 2, faceText is 12 and the picture text is 40; without an equals
    // sign faceText is the whole argument and pic stays empty.
    const bool digits = !faceText.empty() && faceText.size() < 10 &&
                        faceText.find_first_not_of("0123456789") == std::string::npos;
    const auto pic = eq == std::string::npos ? std::nullopt : ParseBJFace(a.substr(eq + 1));
    if (!digits || !pic || std::stoul(faceText) >= face.faces.size()) {
      std::fprintf(stderr,
                   "corvane-cli: %s: want FACE=PIC with FACE below %zu and PIC 0..255 (empty: 255)\n", a.c_str(),
                   face.faces.size());
      return 1;
    }
    changes.emplace_back(std::stoi(faceText), *pic);
  }
  for (const auto& [f, pic] : changes) {
    const int one[] = {f};
    SetBJFace(face, one, pic);
  }
  if (WriteFaceHeader(face))
    std::printf("backup: %s\n", PathText(FaceBackupPath(face.path)).c_str());
  std::printf("%zu faces set\n", changes.size());
  return 0;
}

}  // namespace corvane::cli
