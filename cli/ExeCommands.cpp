/*
 * Reports on a game executable, lists its tables, prints or replaces its texts, and builds a
 * package from its base tables. The commands parse the file into an ExeData first. Those that
 * change an executable then patch the file itself when source and target are the same, and
 * otherwise patch the bytes they read and write these out as a copy. An executable that is refused
 * ends a command with 2, unsuitable arguments with 1 and missing default tables with 3.
 */
#include "cli/ExeCommands.h"
#include "cli/CliText.h"

#include <cstdio>
#include <optional>

#include "core/CodePage.h"
#include "core/DataFile.h"
#include "core/FileIo.h"
#include "core/ListTable.h"
#include "core/LoadInfo.h"
#include "exe/BasePackage.h"
#include "exe/ExeData.h"
#include "exe/ExeLists.h"
#include "exe/ExeTexts.h"
#include "exe/TextSheet.h"

namespace corvane::cli {


namespace {

namespace fs = std::filesystem;

constexpr char kRefused[] = "读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！";

// An empty result means that the refusal is already on stderr, so callers only have to return 2.
std::optional<ExeData> LoadOrSay(const std::string& file) {
  std::optional<ExeData> exe = LoadExe(PathFromUtf8(file));
  if (!exe) std::fprintf(stderr, "corvane-cli: %s: %s\n", file.c_str(), kRefused);
  return exe;
}

}  // namespace

// Collects names in layers: the settings first, then the general and item names of the data file
// the settings point to, and the padding of the reward names last, once the lists are as full as
// they will get.
NameSources ExeNames(const ExeOptions& o) {
  NameSources names;
  const LoadInfo info =
      GetLoadInfo(o.settings, names, o.codePageGiven ? std::optional<int>(o.cp.system) : std::nullopt);
  for (const auto& w : info.warnings) std::fprintf(stderr, "corvane-cli: %s\n", w.c_str());
  if (!info.ini.SecFile.empty()) {
    try {
      (void)ReadLq7Names(PathFromUtf8(info.ini.SecFile), names.GenNameList, names.ItemNameList, names.cp);
    } catch (const std::exception& e) {
      // A data file that cannot be read costs only this message: the command goes on with the
      // names it has.
      std::fprintf(stderr, "corvane-cli: %s\n", e.what());
    }
  }
  PadRewardNames(names);
  return names;
}

bool LooksLikeExe(const std::string& file) {
  // Through the reader that takes regular files only: a FIFO or device is
  // never opened here, and the data-file commands then refuse it at once.
  Bytes head;
  try {
    // Two bytes settle the question. A shorter file gives fewer, and the size test below then
    // fails before head[1] is touched.
    head = ReadFileBytes(PathFromUtf8(file), 2);
  } catch (const std::exception&) {
    // An unreadable file counts as no executable here; the command that opens it next reports the
    // error.
    return false;
  }
  return head.size() == 2 && head[0] == 'M' && head[1] == 'Z';
}

// Must name the same kinds as the chain in ExeList, which takes whatever it does not recognise for
// "patches"; a misspelt kind has to be caught here.
bool IsExeListKind(const std::string& kind) {
  for (const char* k :
       {"texts", "near", "distance", "techdistance", "move", "ascription", "rewards", "ui", "markers", "patches"})
    if (kind == k) return true;
  return false;
}

int ExeInfo(const ExeOptions& o, const std::string& file) {
  const fs::path path = PathFromUtf8(file);
  TLq7TextLen lens;
  // Zero means accepted. The answer and the size are printed for a refused file too, before the
  // command gives up with 2.
  const bool accepted = ReadExeTextLen(path, lens, kExeTextOffset) == 0;
  std::printf("file: %s\naccepted: %s\nsize: %llu\n", file.c_str(), accepted ? "yes" : "no",
              static_cast<unsigned long long>(fs::file_size(path)));
  if (!accepted) {
    std::fprintf(stderr, "corvane-cli: %s: %s\n", file.c_str(), kRefused);
    return 2;
  }
  const std::optional<ExeData> exe = LoadExe(path);
  if (!exe) return 2;
  std::printf("large: %s\nslots: %zu\n", exe->large() ? "yes" : "no", exe->Lq7TextArr.size());
  std::printf("title (BIG5): %s\ntitle (GB2312): %s\n", TitleText(exe->Lq7Title, true).c_str(),
              TitleText(exe->Lq7Title, false).c_str());
  std::printf("save folder: %s\nsave path: %s\n", SavePathText(exe->Lq7SaveDir, o.cp).c_str(),
              SavePathText(exe->Lq7SavePath.Path, o.cp).c_str());
  if (exe->large()) std::printf("markers: %s layout\n", exe->markersShipped ? "shipped" : "relocated");
  // The index goes to GetPatchState as the patch number, so the order of kPatchSwitches has to
  // agree with that numbering.
  for (std::size_t i = 0; i < kPatchSwitches.size(); ++i)
    std::printf("patch %zu %s: %s\n", i, kPatchSwitches[i].caption,
                PatchStateText(GetPatchState(*exe, static_cast<int>(i))));
  std::printf("backup: %s\n", fs::exists(ExeBackupPath(path)) ? PathText(ExeBackupPath(path)).c_str() : "none");
  return 0;
}

int ExeList(const ExeOptions& o, const std::string& kind, const std::string& file) {
  const std::optional<ExeData> exe = LoadOrSay(file);
  if (!exe) return 2;
  // These three lists need a large executable. Asking a small one for them is an error of the
  // request, hence 1 and not the 2 of a refused file.
  if ((kind == "rewards" || kind == "ui" || kind == "markers") && !exe->large()) {
    std::fprintf(stderr, "corvane-cli: %s: the list '%s' exists only in an executable of more than 158000000 bytes\n",
                 file.c_str(), kind.c_str());
    return 1;
  }
  const NameSources names = ExeNames(o);
  if (kind == "texts")
    PrintTable(TextToLst(*exe, names.cp));
  else if (kind == "near")
    PrintTable(CityNearToLst(*exe, names));
  else if (kind == "distance")
    PrintTable(CityDistanceToLst(exe->Lq7CityDistance, names));
  else if (kind == "techdistance")
    PrintTable(CityDistanceToLst(exe->Lq7CityTechDistance, names));
  else if (kind == "move")
    PrintTable(CityMoveToLst(*exe, names));
  else if (kind == "ascription")
    PrintTable(CityAscriptionToLst(*exe, names));
  else if (kind == "rewards")
    PrintTable(ItemGenToLst(*exe, names));
  else if (kind == "ui")
    PrintTable(MenuToLst(*exe));
  else if (kind == "markers")
    PrintTable(PowerUIToLst(*exe, names));
  else
    PrintTable(PatchesToLst(*exe));
  return 0;
}

namespace {

// The whole executable read once, for a command that writes a copy of it.
struct ExeImage {
  // The file's bytes as read; the image writers patch these in place before they are saved as the
  // copy.
  Bytes image;
  // Parsed from image, and filled whenever ReadExeImage returns a value, so callers dereference it
  // without a test.
  std::optional<ExeData> exe;
};

std::optional<ExeImage> ReadExeImage(const std::string& file) {
  const fs::path path = PathFromUtf8(file);
  ExeImage r;
  // One byte more than the limit is asked for: a file that is too large then shows itself by its
  // size, without being read to its end.
  r.image = ReadFileBytes(path, kExeMaxImageBytes + 1);
  if (r.image.size() > kExeMaxImageBytes) {
    std::fprintf(stderr, "corvane-cli: %s: 文件过大（超过 %zu 字节），不是岚川纪7PK的程序文件\n", file.c_str(),
                 kExeMaxImageBytes);
    return std::nullopt;
  }
  r.exe = LoadExeImage(r.image, path);
  if (!r.exe) {
    std::fprintf(stderr, "corvane-cli: %s: %s\n", file.c_str(), kRefused);
    return std::nullopt;
  }
  return r;
}

// Written in place, the executable is patched as the editor's save patches
// it: every refusal first, then its one backup copy, then only the program's
// own blocks.
bool InPlace(const std::string& file, const std::string& out) {
  return IsSameFile(PathFromUtf8(file), PathFromUtf8(out));
}

}  // namespace

int ExeResave(const ExeOptions&, const std::string& file, const std::string& out) {
  // Opening the target as a plain copy would skip the backup, so the same file takes the path
  // through WriteExeData, which works on the file and needs no image in memory.
  if (InPlace(file, out)) {
    std::optional<ExeData> exe = LoadOrSay(file);
    if (!exe) return 2;
    (void)WriteExeData(*exe, PathFromUtf8(file), kExeTextOffset);
    return 0;
  }
  // The tables go into the bytes that were read, so the copy is the file as
  // read with only the program's own blocks changed.
  std::optional<ExeImage> r = ReadExeImage(file);
  if (!r) return 2;
  WriteExeImage(*r->exe, r->image, kExeTextOffset);
  WriteFileSafely(PathFromUtf8(out), r->image);
  return 0;
}

// Uses only the code pages of the options: no settings file or name list is read for it.
int ExeTexts(const ExeOptions& o, const std::string& file) {
  const std::optional<ExeData> exe = LoadOrSay(file);
  if (!exe) return 2;
  const std::string sheet = TextSheetOf(*exe, o.cp);
  std::fwrite(sheet.data(), 1, sheet.size(), stdout);
  return 0;
}

int ExeSetTexts(const ExeOptions& o, const std::string& file, const std::string& out, const std::string& sheetFile) {
  // The sheet first: a sheet that cannot be taken stops before the large read.
  const Bytes sheetBytes = ReadFileBytes(PathFromUtf8(sheetFile), kTextSheetMaxBytes + 1);
  // The read above asked for one byte beyond the limit, so a size over the limit is how a sheet
  // that is too large is recognised.
  if (sheetBytes.size() > kTextSheetMaxBytes) {
    std::fprintf(stderr, "corvane-cli: %s: 文件过大（超过 %zu 字节），不是文本表\n", sheetFile.c_str(),
                 kTextSheetMaxBytes);
    return 2;
  }
  // Only the changed slots are written, in place or into the copy, and
  // nothing else: the markers of a large executable stay where they are.
  const bool inPlace = InPlace(file, out);
  // Exactly one of these two gets filled: r with the bytes to patch for a copy, inPlaceExe with
  // the parsed tables alone.
  std::optional<ExeImage> r;
  std::optional<ExeData> inPlaceExe;
  if (inPlace) {
    inPlaceExe = LoadOrSay(file);
    if (!inPlaceExe) return 2;
  } else {
    r = ReadExeImage(file);
    if (!r) return 2;
  }
  // Refers into whichever optional is filled, so the edits of ApplyTextSheet land in the object
  // that is written below.
  ExeData& exe = inPlace ? *inPlaceExe : *r->exe;
  std::vector<TextSheetChange> changes;
  try {
    const TextSheet sheet =
        ParseTextSheet(std::string_view(reinterpret_cast<const char*>(sheetBytes.data()), sheetBytes.size()));
    // Changes the texts in memory only; a TextSheetError from here or from the parser returns
    // before anything is written.
    changes = ApplyTextSheet(exe, sheet, o.cp);
  } catch (const TextSheetError& e) {
    std::fprintf(stderr, "corvane-cli: %s: %s\n", sheetFile.c_str(), e.what());
    return 2;
  }
  const std::vector<int> slots = ChangedSlots(changes);
  if (inPlace) {
    // Without a changed slot the file is left alone. The copy is written even then, so OUT exists
    // after a sheet that changes nothing.
    if (!slots.empty()) (void)WriteExeTexts(exe, PathFromUtf8(file), slots);
  } else {
    WriteExeTextsImage(exe, r->image, slots);
    WriteFileSafely(PathFromUtf8(out), r->image);
  }
  int cut = 0;
  for (const TextSheetChange& c : changes) {
    std::printf("%s\n", TextSheetChangeText(c).c_str());
    cut += c.cut ? 1 : 0;
  }
  // The summary goes to stderr, so stdout carries nothing but one entry per change.
  std::fprintf(stderr, "corvane-cli: %zu 条文本已改写，其中 %d 条超出容量被截断\n", changes.size(), cut);
  return 0;
}

int ExePackage(const ExeOptions& o, const std::vector<std::string>& args) {
  // args: package EXE OUT [--tables a,b] [--defaults PACKAGE]
  BaseChoice chosen{true, true, true, true, true};
  std::optional<fs::path> defaultsPackage;
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--tables" && i + 1 < args.size()) {
      // Without --tables all five tables go in; naming some clears that default first.
      chosen.fill(false);
      // The added comma ends the last name like the others: "near,move" becomes "near,move,",
      // giving "near" up to 4 and "move" up to 9, and the search from 10 finds nothing and stops.
      std::string list = args[++i] + ",";
      for (std::size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1) {
        const std::string name = list.substr(at, comma - at);
        bool known = false;
        // A table's place in kBaseTables is also its place in chosen, so the two must keep one
        // order.
        for (int t = 0; t < kBaseTableCount; ++t)
          if (name == kBaseTables[static_cast<std::size_t>(t)].option)
            chosen[static_cast<std::size_t>(t)] = known = true;
        if (!known) {
          std::fprintf(stderr, "corvane-cli: unknown table '%s' (near, distance, techdistance, move, ascription)\n",
                       name.c_str());
          return 1;
        }
      }
    } else if (args[i] == "--defaults" && i + 1 < args.size()) {
      defaultsPackage = PathFromUtf8(args[++i]);
    } else {
      std::fprintf(stderr, "corvane-cli: unknown option '%s'\n", args[i].c_str());
      return 1;
    }
  }
  const std::optional<ExeData> exe = LoadOrSay(args[1]);
  if (!exe) return 2;
  // As the editor does when it opens an executable: the tables of its first
  // opening are kept as the last source of defaults.
  try {
    (void)StoreFirstReadTables(o.settings.parent_path(), *exe);
  } catch (const std::exception& e) {
    // Failing to keep the tables is reported but does not stop the package: the search for
    // defaults below may still find another source.
    std::fprintf(stderr, "corvane-cli: %s\n", e.what());
  }
  // Comes after the storing above because it searches the same folder, that of the settings file.
  const BaseDefaults defaults = FindBaseDefaults(exe->path, o.settings.parent_path(), defaultsPackage);
  // A package cannot be made without tables to set against the executable's own, so nothing is
  // written in this case.
  if (!defaults.any()) {
    std::fprintf(stderr,
                 "corvane-cli: no default tables for %s: choose a package with --defaults, or keep the %s backup\n",
                 args[1].c_str(), PathText(ExeBackupPath(exe->path)).c_str());
    return 3;
  }
  WriteFileSafely(PathFromUtf8(args[2]), MakeBasePackage(*exe, defaults, chosen, o.cp));
  // Names the source that was picked, since the result depends on which defaults were found.
  std::printf("defaults: %s\n", defaults.source.c_str());
  return 0;
}

}  // namespace corvane::cli
