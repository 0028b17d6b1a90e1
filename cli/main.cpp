// corvane-cli: the data-file libraries from the command line.
//   corvane-cli demo DIR          write the demo files into DIR
//   corvane-cli info FILE         kind, mode, header, scenario name, years, record counts
//   corvane-cli resave FILE OUT   load FILE and save it to OUT as the editor's save would
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/DataFile.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "demo/DemoFiles.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace corvane;

constexpr char kUsage[] =
    "usage: corvane-cli [--codepage 936|950] COMMAND ...\n"
    "  demo DIR          write the demo files into DIR\n"
    "  info FILE         describe a data file\n"
    "  resave FILE OUT   load FILE and save it to OUT as the editor would save it\n";

struct Options {
  CodePages cp{950, DefaultSystemCodePage()};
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

int Demo(const Options& o) {
  for (const auto& p : demo::WriteDemoFiles(PathFromUtf8(o.args[1]))) std::printf("%s\n", PathText(p).c_str());
  return 0;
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
    } else {
      o.args.push_back(raw[i]);
    }
  }
  return true;
}

int Run(std::vector<std::string> raw) {
  Options o;
  if (!ParseOptions(std::move(raw), o) || o.args.empty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string& cmd = o.args[0];
  try {
    if (cmd == "demo" && o.args.size() == 2) return Demo(o);
    if (cmd == "info" && o.args.size() == 2) return Info(o);
    if (cmd == "resave" && o.args.size() == 3) return Resave(o);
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
  return Run(std::move(args));
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
