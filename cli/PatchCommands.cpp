/*
 * Makes and applies patches for game data files or executables, and edits many records of one data
 * file. Each command loads its files into memory, works on them there and writes last. Helpers
 * print their own message and throw Stop with the exit status; the public commands catch it and
 * turn other standard exceptions into 2. Applying a patch makes two passes over its targets,
 * checking them all before writing one. The list of files written in place comes from the same
 * parsers, so it follows the commands' own reading of their arguments.
 */
#include "cli/PatchCommands.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "cli/CliText.h"
#include "cli/ExeCommands.h"
#include "core/DataFile.h"
#include "core/FileIo.h"
#include "core/LoadInfo.h"
#include "core/PatchFormat.h"
#include "exchange/DataPatch.h"
#include "exchange/FileDiff.h"
#include "exchange/MassEdit.h"
#include "exchange/RecordTables.h"
#include "exe/ExeData.h"
#include "exe/ExePatch.h"

namespace corvane::cli {

namespace {

namespace fs = std::filesystem;

constexpr char kApplyUsage[] =
    "usage: corvane-cli apply PATCH FILE [OUT] [--skip-conflicts|--force]\n"
    "       corvane-cli apply PATCH --in-place FILE [FILE ...] [--skip-conflicts|--force]\n";
constexpr char kSetUsage[] =
    "usage: corvane-cli set FILE OUT [--list TABLE] [--where CONDITION ...] --set CHANGE [--set CHANGE ...]\n"
    "       corvane-cli set FILE [OUT] --dry-run ...\n";

// A failure the command reports and ends with; the exit status it carries.
struct Stop {
  // Stop does not derive from std::exception, so each public command needs a separate catch for
  // it. The thrower has already printed the message.
  int status;
};

void Say(const std::string& text) { std::fprintf(stderr, "corvane-cli: %s\n", text.c_str()); }

NameSources DataNames(const SheetOptions& o) {
  NameSources names;
  const LoadInfo info =
      GetLoadInfo(o.settings, names, o.codePageGiven ? std::optional<int>(o.cp.system) : std::nullopt);
  for (const auto& w : info.warnings) Say(w);
  return names;
}

std::unique_ptr<DataModel> LoadData(const std::string& file) {
  auto m = std::make_unique<DataModel>();
  if (!ReadLq7Data(*m, PathFromUtf8(file))) {
    Say(file + "：打开文件失败，请检查文件格式是否正确！");
    throw Stop{2};
  }
  m->CurFileName = PathFromUtf8(file);
  return m;
}

// The executable held whole, as read, for a copy or a write in place.
struct ExeFile {
  Bytes image;
  FileStamp stamp;
  ExeData exe;
};

ExeFile LoadExeFile(const std::string& file) {
  const fs::path path = PathFromUtf8(file);
  ExeFile r;
  // One byte more than the limit is asked for, so a file of exactly the limit passes while a
  // longer one shows itself by its size and is refused before parsing. The stamp records the file
  // as it was at this read, for a later write in place.
  r.image = ReadFileBytes(path, kExeMaxImageBytes + 1, &r.stamp);
  std::optional<ExeData> exe = r.image.size() > kExeMaxImageBytes ? std::nullopt : LoadExeImage(r.image, path);
  if (!exe) {
    Say(file + "：读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！");
    throw Stop{2};
  }
  r.exe = std::move(*exe);
  return r;
}

Patch ReadPatch(const std::string& file) {
  const Bytes bytes = ReadFileBytes(PathFromUtf8(file), kPatchMaxBytes + 1);
  try {
    return ParsePatch(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const PatchError& e) {
    Say(file + "：" + e.what());
    throw Stop{2};
  }
}

// ---- apply ----

struct ApplyArgs {
  std::string patch;
  std::vector<std::string> files;  // as given
  std::vector<std::string> outs;   // where each is written
  ConflictPolicy policy = ConflictPolicy::kRefuse;
};

std::optional<ApplyArgs> ParseApply(const std::vector<std::string>& args) {
  ApplyArgs a;
  bool inPlace = false, skip = false, force = false;
  std::vector<std::string> positional;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s == "--in-place")
      inPlace = true;
    else if (s == "--skip-conflicts")
      skip = true;
    else if (s == "--force")
      force = true;
    else if (s.rfind("--", 0) == 0)
      return std::nullopt;
    else
      positional.push_back(s);
  }
  if (skip && force) return std::nullopt;
  a.policy = force ? ConflictPolicy::kForce : skip ? ConflictPolicy::kSkip : ConflictPolicy::kRefuse;
  if (positional.size() < 2) return std::nullopt;
  a.patch = positional[0];
  // The words P A give A as both file and output, so it is written in place; P A B reads A and
  // writes B; P --in-place A B C gives three files, each its own output. The two lists have equal
  // length in every case, which Apply relies on when it indexes them together.
  if (inPlace) {
    a.files.assign(positional.begin() + 1, positional.end());
    a.outs = a.files;
  } else {
    if (positional.size() > 3) return std::nullopt;
    a.files = {positional[1]};
    a.outs = {positional.size() == 3 ? positional[2] : positional[1]};
  }
  return a;
}

// One target: the file as read, what the patch does to it.
struct Target {
  std::string file, out;
  bool inPlace = false;
  // Just one of data and exe is set, by the patch's kind, and WriteTarget chooses its path by
  // which one it finds.
  std::unique_ptr<DataModel> data;
  std::optional<ExeFile> exe;
  PatchApplyResult result;
};

void CheckTarget(Target& t, const Patch& patch, const NameSources& names, ConflictPolicy policy) {
  // The patch changes the loaded data alone; the file on disk stays as it is until WriteTarget. A
  // PatchError gets the target's name in front, as several files may be under check.
  try {
    if (patch.kind == kExePatchKind) {
      t.exe = LoadExeFile(t.file);
      t.result = ApplyExePatch(t.exe->exe, patch, names, policy);
    } else {
      t.data = LoadData(t.file);
      t.result = ApplyDataPatch(*t.data, patch, names, policy);
    }
  } catch (const PatchError& e) {
    Say(t.file + "：" + e.what());
    throw Stop{2};
  }
}

void WriteTarget(Target& t) {
  const fs::path out = PathFromUtf8(t.out);
  if (t.data) {
    if (!WriteLq7Data(*t.data, out)) throw DataFileError(t.file + "：这种文件不能保存");
    return;
  }
  ExeFile& e = *t.exe;
  // Written in place, the executable is patched as the editor's save patches
  // it: refused when another program wrote it since it was read, then its one
  // backup copy, then only the program's own blocks.
  if (t.inPlace) {
    e.exe.stamp = e.stamp;
    (void)WriteExeData(e.exe, out, kExeTextOffset);
    return;
  }
  // A copy starts from the whole image as read, so bytes outside the edited data carry over from
  // the source.
  WriteExeImage(e.exe, e.image, kExeTextOffset);
  WriteFileSafely(out, e.image);
}

void ReportTarget(const Target& t, const Patch& patch, ConflictPolicy policy, std::FILE* to) {
  std::fprintf(to, "%s：%s\n", t.file.c_str(), PatchResultText(t.result, policy).c_str());
  // Preview line k belongs to patch line k, so both lists share one index.
  for (std::size_t k = 0; k < t.result.preview.lines.size(); ++k) {
    const PatchLinePreview& l = t.result.preview.lines[k];
    if (l.state == PatchLineState::kConflict) std::fprintf(to, "  %s\n", PatchConflictText(patch.lines[k], l).c_str());
  }
}

int Apply(const SheetOptions& o, const ApplyArgs& a) {
  const Patch patch = ReadPatch(a.patch);
  const NameSources names =
      patch.kind == kExePatchKind ? ExeNames(ExeOptions{o.cp, o.settings, o.codePageGiven}) : DataNames(o);
  // Compares each output with those before it: with three, the pairs are 0-1, 0-2 and 1-2. Every
  // target is built from its file as read before any write, so two on one output would not build
  // on each other.
  for (std::size_t k = 0; k < a.outs.size(); ++k)
    for (std::size_t j = 0; j < k; ++j)
      if (IsSameFile(PathFromUtf8(a.outs[j]), PathFromUtf8(a.outs[k]))) {
        Say(a.outs[k] + "：这个文件给了两次");
        return 2;
      }
  // Every file is read and checked first; none is written while another
  // could still refuse.
  std::vector<Target> targets(a.files.size());
  bool refused = false;
  for (std::size_t k = 0; k < a.files.size(); ++k) {
    Target& t = targets[k];
    t.file = a.files[k];
    t.out = a.outs[k];
    // IsSameFile decides, so an OUT that names FILE itself counts as in place even without
    // --in-place.
    t.inPlace = IsSameFile(PathFromUtf8(t.file), PathFromUtf8(t.out));
    CheckTarget(t, patch, names, a.policy);
    // The loop goes on after a refusal, so the report below covers every target.
    refused = refused || t.result.refused;
  }
  if (refused) {
    for (const Target& t : targets) ReportTarget(t, patch, a.policy, stderr);
    Say("有冲突，没有写入任何文件。--skip-conflicts 跳过冲突的行，--force 照样写入新值。");
    return 1;
  }
  // A copy is written even when the patch changes nothing, since OUT was asked for; an unchanged
  // file in place is left alone. The pointers hold because targets no longer grows.
  std::vector<Target*> writes;
  for (Target& t : targets)
    if (t.result.changed() || !t.inPlace) writes.push_back(&t);
  try {
    for (Target* t : writes) CheckWritable(PathFromUtf8(t->out));
  } catch (const DataFileError& e) {
    Say(std::string(e.what()) + "\n没有写入任何文件。");
    return 2;
  }
  std::size_t done = 0;
  try {
    // A throw leaves done at the write that failed. If the second of three fails, done is 1: the
    // first is listed as written, the second and third as not.
    for (; done < writes.size(); ++done) WriteTarget(*writes[done]);
  } catch (const std::exception& e) {
    std::string text = e.what();
    for (std::size_t k = 0; k < writes.size(); ++k)
      text += "\n" + std::string(k < done ? "已写入：" : "未写入：") + writes[k]->out;
    Say(text);
    return 2;
  }
  for (const Target& t : targets) ReportTarget(t, patch, a.policy, stdout);
  return 0;
}

// ---- set ----

struct SetArgs {
  std::string file, out;
  bool dryRun = false;
  MassEdit edit;
};

std::optional<SetArgs> ParseSet(const std::vector<std::string>& args) {
  SetArgs a;
  std::vector<std::string> positional;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& s = args[i];
    const bool valued = s == "--list" || s == "--where" || s == "--set";
    // This check covers each args[++i] below. The condition and change parsers may throw on
    // malformed text, so callers keep ParseSet inside a try.
    if (valued && i + 1 >= args.size()) return std::nullopt;
    if (s == "--list")
      a.edit.table = args[++i];
    else if (s == "--where")
      a.edit.where.push_back(ParseSetCondition(args[++i]));
    else if (s == "--set")
      a.edit.assignments.push_back(ParseSetAssignment(args[++i]));
    else if (s == "--dry-run")
      a.dryRun = true;
    else if (s.rfind("--", 0) == 0)
      return std::nullopt;
    else
      positional.push_back(s);
  }
  if (positional.empty() || positional.size() > 2 || a.edit.assignments.empty()) return std::nullopt;
  // One file without OUT can only be a preview, so it needs --dry-run. A real change must name its
  // output, even to write in place.
  if (positional.size() == 1 && !a.dryRun) return std::nullopt;
  a.file = positional[0];
  if (positional.size() == 2) a.out = positional[1];
  return a;
}

int Set(const SheetOptions& o, const SetArgs& a) {
  const NameSources names = DataNames(o);
  auto m = LoadData(a.file);
  // Taken before RunMassEdit alters the model, so the difference shows old values against new
  // ones.
  const auto before = ModelAsSaved(*m);
  const MassEditResult r = RunMassEdit(*m, a.edit, names);
  for (const std::string& w : r.warnings) Say(w);
  if (r.records.empty()) {
    Say(a.file + "：" + a.edit.table + "中没有符合条件的记录，未写入。");
    return 1;
  }
  if (r.changedFields > 0) PrintRows(DiffToLst(DiffDataModels(*before, *m, names)));
  std::string summary = std::to_string(r.records.size()) + " 个记录符合条件，" + std::to_string(r.changedFields) +
                        " 个字段" + (a.dryRun ? "将被修改（预览，未写入）" : "已修改");
  if (!a.dryRun && !a.out.empty()) {
    const bool inPlace = IsSameFile(PathFromUtf8(a.file), PathFromUtf8(a.out));
    // With OUT the same file as FILE and no field changed, the write is skipped; a separate copy
    // is made regardless.
    if (r.changedFields > 0 || !inPlace) {
      if (!WriteLq7Data(*m, PathFromUtf8(a.out))) {
        Say(a.file + "：这种文件不能保存");
        return 2;
      }
      summary += "，已写入 " + a.out;
    }
  }
  Say(summary);
  return 0;
}

}  // namespace

int PatchDiff(const SheetOptions& o, const std::vector<std::string>& args) {
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i)
    if (args[i] != "--patch") files.push_back(args[i]);
  // A usage error gives 2 because 1 already means that the files differ.
  if (files.size() != 2) {
    std::fputs("usage: corvane-cli [--codepage 936|950] [--ini FILE] diff --patch OLD NEW\n", stderr);
    return 2;
  }
  try {
    Patch patch;
    // The executable path needs both files to start like one; a mixed pair goes to LoadData, which
    // must then read both.
    if (LooksLikeExe(files[0]) && LooksLikeExe(files[1])) {
      const ExeFile a = LoadExeFile(files[0]), b = LoadExeFile(files[1]);
      patch = MakeExePatch(a.exe, b.exe, ExeNames(ExeOptions{o.cp, o.settings, o.codePageGiven}));
    } else {
      const auto a = LoadData(files[0]), b = LoadData(files[1]);
      patch = MakeDataPatch(*a, *b, DataNames(o));
    }
    const std::string text = WritePatch(patch);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return patch.lines.empty() ? 0 : 1;
  } catch (const Stop& s) {
    return s.status;
  } catch (const std::exception& e) {
    Say(e.what());
    return 2;
  }
}

int PatchApply(const SheetOptions& o, const std::vector<std::string>& args) {
  const std::optional<ApplyArgs> a = ParseApply(args);
  if (!a) {
    std::fputs(kApplyUsage, stderr);
    return 2;
  }
  try {
    return Apply(o, *a);
  } catch (const Stop& s) {
    return s.status;
  } catch (const std::exception& e) {
    Say(e.what());
    return 2;
  }
}

int MassSet(const SheetOptions& o, const std::vector<std::string>& args) {
  // Parsing stands inside the try, unlike in PatchApply, because a malformed condition or change
  // throws.
  try {
    const std::optional<SetArgs> a = ParseSet(args);
    if (!a) {
      std::fputs(kSetUsage, stderr);
      return 2;
    }
    return Set(o, *a);
  } catch (const Stop& s) {
    return s.status;
  } catch (const std::exception& e) {
    Say(e.what());
    return 2;
  }
}

std::vector<fs::path> PatchInPlaceFiles(const std::vector<std::string>& args) {
  std::vector<fs::path> out;
  // A file named twice takes one lock: a second lock on it would wait for the first.
  const auto add = [&out](const fs::path& p) {
    for (const fs::path& q : out)
      if (IsSameFile(p, q)) return;
    out.push_back(p);
  };
  if (args.empty()) return out;
  if (args[0] == "apply") {
    // Pairs with a separate output are left out, so apply P A B gives nothing unless B is the same
    // file as A.
    if (const auto a = ParseApply(args))
      for (std::size_t k = 0; k < a->files.size(); ++k)
        if (IsSameFile(PathFromUtf8(a->files[k]), PathFromUtf8(a->outs[k]))) add(PathFromUtf8(a->outs[k]));
  } else if (args[0] == "set") {
    try {
      if (const auto a = ParseSet(args);
          a && !a->dryRun && !a->out.empty() && IsSameFile(PathFromUtf8(a->file), PathFromUtf8(a->out)))
        add(PathFromUtf8(a->out));
    } catch (const std::exception&) {
      // A malformed condition: the command itself reports it.
    }
  }
  return out;
}

}  // namespace corvane::cli
