// Hostile workbooks and a 1000-general sheet read into the import list, each
// read in a child process of its own so that its peak memory (getrusage) is
// its own: a 1 MB .xlsx of a million 16-cell rows, a .xlsx whose 200 cells
// share one 64 MiB string, a .xlsx with only A1 and P1048576, a .xls whose
// DIMENSIONS claims 65,536 x 256, a .xlsx with a cell in the 256th column of
// every row, a .xlsx whose 2 million cells show one 3 KB string; and damaged
// .xls files, one of each kind of damage the compound-file reader refuses: the
// 1.3 MB export of 1000 generals with a chain that loops, a sector past the
// end, a stream longer than its chain, a huge declared size or a short sector
// size, a 1.3 MB file whose directory's 9,920 entries form a cycle, a DIFAT
// that loops. Counters:
// cpu_ms and wall_ms of the read, peak_MB of the child and grown_MB over what
// it started with (the parent's pages it shares), refused = 1 when the reader
// refused the workbook.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "core/FileIo.h"
#include "demo/DemoFiles.h"
#include "exchange/CompoundFile.h"
#include "exchange/ExchangeError.h"
#include "exchange/GenExport.h"
#include "exchange/GenImport.h"
#include "exchange/Workbook.h"
#include "exchange/XlsFile.h"

namespace {

using namespace corvane;

void Put(Bytes& b, std::uint32_t v, int n) {
  for (int k = 0; k < n; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// A zip archive of deflated entries, each part made by a generator that
// hands out its text in pieces (a part may inflate to hundreds of MB).
class ZipBuilder {
 public:
  void Add(const std::string& name, const std::function<bool(std::string&)>& next) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    Bytes data;
    std::uint32_t crc = crc32(0, nullptr, 0);
    std::uint64_t size = 0;
    std::string piece;
    unsigned char out[65536];
    bool more = true;
    while (more) {
      piece.clear();
      more = next(piece);
      crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
      size += piece.size();
      z.next_in = reinterpret_cast<Bytef*>(piece.data());
      z.avail_in = static_cast<uInt>(piece.size());
      do {
        z.next_out = out;
        z.avail_out = sizeof out;
        deflate(&z, more ? Z_NO_FLUSH : Z_FINISH);
        data.insert(data.end(), out, out + (sizeof out - z.avail_out));
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const auto at = static_cast<std::uint32_t>(file_.size());
    Header(file_, 0x04034b50, name, crc, data.size(), size, 0);
    file_.insert(file_.end(), data.begin(), data.end());
    Header(central_, 0x02014b50, name, crc, data.size(), size, at);
    ++count_;
  }
  Bytes Finish() {
    Bytes f = file_;
    const auto at = static_cast<std::uint32_t>(f.size());
    f.insert(f.end(), central_.begin(), central_.end());
    Put(f, 0x06054b50, 4);
    Put(f, 0, 4);
    Put(f, count_, 2);
    Put(f, count_, 2);
    Put(f, static_cast<std::uint32_t>(central_.size()), 4);
    Put(f, at, 4);
    Put(f, 0, 2);
    return f;
  }

 private:
  static void Header(Bytes& b, std::uint32_t sig, const std::string& name, std::uint32_t crc, std::uint64_t packed,
                     std::uint64_t size, std::uint32_t at) {
    const bool central = sig == 0x02014b50;
    Put(b, sig, 4);
    if (central) Put(b, 20, 2);
    Put(b, 20, 2);
    Put(b, 0, 2);
    Put(b, 8, 2);  // deflated
    Put(b, 0, 4);  // time and date
    Put(b, crc, 4);
    Put(b, static_cast<std::uint32_t>(packed), 4);
    Put(b, static_cast<std::uint32_t>(size), 4);
    Put(b, static_cast<std::uint32_t>(name.size()), 2);
    Put(b, 0, 2);
    if (central) {
      Put(b, 0, 2);
      Put(b, 0, 2);
      Put(b, 0, 2);
      Put(b, 0, 4);
      Put(b, at, 4);
    }
    b.insert(b.end(), name.begin(), name.end());
  }
  Bytes file_, central_;
  std::uint16_t count_ = 0;
};

std::function<bool(std::string&)> Once(std::string text) {
  return [text = std::move(text)](std::string& out) {
    out = text;
    return false;
  };
}

const char* kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char* kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\"/></Relationships>";
const char* kSheetHead = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const char* kSheetTail = "</sheetData></worksheet>";

// The sheet part of `count` rows, each row's XML made by `row` from its index
// (0 first), handed out a few thousand rows at a time.
std::function<bool(std::string&)> SheetRows(int count, std::function<std::string(int)> row) {
  return [count, row = std::move(row), next = 0](std::string& out) mutable {
    if (next == 0) out = kSheetHead;
    for (int k = 0; k < 4096 && next < count; ++k) out += row(next++);
    if (next < count) return true;
    out += kSheetTail;
    return false;
  };
}

Bytes MillionRows() {
  ZipBuilder z;
  z.Add("xl/workbook.xml", Once(kWorkbook));
  z.Add("xl/_rels/workbook.xml.rels", Once(kRels));
  std::string row = "<row>";
  for (int c = 0; c < 16; ++c) row += "<c><v>1</v></c>";
  row += "</row>";
  z.Add("xl/worksheets/sheet1.xml", SheetRows(1000000, [row](int) { return row; }));
  return z.Finish();
}

Bytes SharedHugeString() {
  ZipBuilder z;
  z.Add("xl/workbook.xml", Once(kWorkbook));
  z.Add("xl/_rels/workbook.xml.rels", Once(kRels));
  std::size_t written = 0;
  constexpr std::size_t kSize = 64u << 20;
  z.Add("xl/sharedStrings.xml", [&written](std::string& out) {
    if (written == 0) out = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>";
    out.append(1 << 20, 'x');
    written += 1 << 20;
    if (written < kSize) return true;
    out += "</t></si></sst>";
    return false;
  });
  std::string sheet = kSheetHead;
  for (int r = 1; r <= 10; ++r) {
    sheet += "<row r=\"" + std::to_string(r) + "\">";
    for (int c = 0; c < 20; ++c) sheet += "<c t=\"s\"><v>0</v></c>";
    sheet += "</row>";
  }
  z.Add("xl/worksheets/sheet1.xml", Once(sheet + kSheetTail));
  return z.Finish();
}

Bytes TwoCornerCells() {
  ZipBuilder z;
  z.Add("xl/workbook.xml", Once(kWorkbook));
  z.Add("xl/_rels/workbook.xml.rels", Once(kRels));
  std::string sheet(kSheetHead);
  sheet += "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"P1048576\"><v>1</v></c></row>";
  sheet += kSheetTail;
  z.Add("xl/worksheets/sheet1.xml", Once(sheet));
  return z.Finish();
}

// 65,536 rows, each with its 编号 in A and a cell in IV, the 256th column:
// what an import list keeps of each row.
Bytes FarColumnEveryRow() {
  ZipBuilder z;
  z.Add("xl/workbook.xml", Once(kWorkbook));
  z.Add("xl/_rels/workbook.xml.rels", Once(kRels));
  z.Add("xl/worksheets/sheet1.xml", SheetRows(65536, [](int i) {
          const std::string r = std::to_string(i + 1);
          if (i == 0) return std::string("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编号</t></is></c></row>");
          return "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(i - 1) + "</v></c><c r=\"IV" + r +
                 "\"><v>1</v></c></row>";
        }));
  return z.Finish();
}

// 65,000 rows of 32 cells, every one showing the same shared string of 1,024
// CJK characters (3 KB): the list holds the text once, not 2 million times.
Bytes SharedTextEveryCell() {
  ZipBuilder z;
  z.Add("xl/workbook.xml", Once(kWorkbook));
  z.Add("xl/_rels/workbook.xml.rels", Once(kRels));
  std::string long_;
  for (int k = 0; k < 1024; ++k) long_ += "穀";
  z.Add("xl/sharedStrings.xml",
        Once("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" + long_ +
             "</t></si></sst>"));
  std::string row = "<row>";
  for (int c = 0; c < 32; ++c) row += "<c t=\"s\"><v>0</v></c>";
  row += "</row>";
  z.Add("xl/worksheets/sheet1.xml", SheetRows(65000, [row](int) { return row; }));
  return z.Finish();
}

// A small sheet whose DIMENSIONS record is patched to claim 65,536 x 256.
Bytes HugeDimensions() {
  Worksheet s;
  s.SetText(0, 0, "编号");
  s.SetText(1, 0, "统率");
  s.SetNumber(0, 1, 0);
  s.SetNumber(1, 1, 50);
  Bytes f = BuildXlsFile(s);
  const std::uint8_t dims[] = {0x00, 0x02, 0x0E, 0x00, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0};
  auto it = std::search(f.begin(), f.end(), std::begin(dims), std::end(dims));
  if (it != f.end()) {
    it[8] = 0x00;  // 65,536 rows
    it[9] = 0x00;
    it[10] = 0x01;
    it[14] = 0x00;  // 256 columns
    it[15] = 0x01;
  }
  return f;
}

// ---- damaged compound files ----

std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
Bytes Generals(const char* ext);

// The export of the demo save's 1000 generals as our writer lays it out: the
// Workbook stream from sector 0, the directory after it, then the FAT.
struct Export {
  Bytes f = Generals("xls");
  std::uint32_t dir = Get32(f, 0x30);
  std::size_t workbookEntry = 512 + std::size_t{dir} * 512 + 128;
  std::uint32_t streamSectors = dir;
  [[nodiscard]] std::size_t FatEntry(std::uint32_t sector) const {
    return 512 + std::size_t{dir + 1 + sector / 128} * 512 + 4 * (sector % 128);
  }
};

Bytes ChainLoop() {
  Export e;
  Set32(e.f, e.FatEntry(e.streamSectors - 10), 100);  // ... back to sector 100
  return e.f;
}
Bytes SectorPastTheEnd() {
  Export e;
  Set32(e.f, e.FatEntry(e.streamSectors - 10), 0x00FFFFFF);
  return e.f;
}
Bytes StreamLongerThanItsChain() {
  Export e;
  Set32(e.f, e.FatEntry(e.streamSectors - 10), 0xFFFFFFFE);
  return e.f;
}
Bytes HugeDeclaredSize() {
  Export e;
  Set32(e.f, e.workbookEntry + 0x78, 0xFFFFFFF0);
  return e.f;
}
Bytes ShortSectors() {
  Export e;
  e.f[0x1E] = 7;  // 128-byte sectors
  return e.f;
}

// A header for sectors of 512 bytes naming `fat` FAT sectors and the
// directory's first sector; no mini FAT, no DIFAT.
Bytes Header(std::uint32_t sectors, std::uint32_t fat, std::uint32_t dir) {
  Bytes f(std::size_t{sectors + 1} * 512, 0);
  const std::uint8_t sig[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(sig), std::end(sig), f.begin());
  f[0x18] = 0x3E, f[0x1A] = 3, f[0x1C] = 0xFE, f[0x1D] = 0xFF, f[0x1E] = 9, f[0x20] = 6;
  Set32(f, 0x2C, fat);
  Set32(f, 0x30, dir);
  Set32(f, 0x38, 4096);
  Set32(f, 0x3C, 0xFFFFFFFE);
  Set32(f, 0x44, 0xFFFFFFFE);
  for (std::uint32_t k = 0; k < 109; ++k) Set32(f, 0x4C + 4 * k, k < fat ? k : 0xFFFFFFFF);
  return f;
}

// 2,500 sectors (1.3 MB): 0..19 the FAT, 20..2499 a directory of 9,920
// entries, the root's child 1 and each entry's right sibling the next, the
// last one's entry 1 again.
Bytes DirectoryCycle() {
  constexpr std::uint32_t kSectors = 2500, kFat = 20;
  Bytes f = Header(kSectors, kFat, kFat);
  const auto fat = [&f](std::uint32_t s, std::uint32_t v) {
    Set32(f, 512 + std::size_t{s / 128} * 512 + 4 * (s % 128), v);
  };
  for (std::uint32_t s = 0; s < kFat * 128; ++s) fat(s, s < kFat ? 0xFFFFFFFD : 0xFFFFFFFF);
  for (std::uint32_t s = kFat; s < kSectors; ++s) fat(s, s + 1 < kSectors ? s + 1 : 0xFFFFFFFE);
  const std::uint32_t entries = (kSectors - kFat) * 4;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t at = 512 + std::size_t{kFat} * 512 + std::size_t{i} * 128;
    f[at] = i == 0 ? 'R' : 'S';
    f[at + 0x40] = 4;
    f[at + 0x42] = i == 0 ? 5 : 2;
    Set32(f, at + 0x44, 0xFFFFFFFF);
    Set32(f, at + 0x48, i == 0 ? 0xFFFFFFFF : i + 1 < entries ? i + 1 : 1);
    Set32(f, at + 0x4C, i == 0 ? 1 : 0xFFFFFFFF);
    Set32(f, at + 0x74, 0xFFFFFFFE);
  }
  return f;
}

// 300 sectors: the header names 250 FAT sectors, 109 of them itself and the
// rest in a DIFAT that starts in sector 200 and goes on in sector 200 again.
Bytes DifatLoop() {
  Bytes f = Header(300, 250, 299);
  Set32(f, 0x44, 200);
  Set32(f, 0x48, 2);
  Set32(f, 512 + 200 * 512 + 4 * 127, 200);
  return f;
}

Bytes Generals(const char* ext) {
  const auto m = demo::MakeDemoModel(kKindSave);
  const NameSources names = DefaultNameSources({950, 936});
  const auto dir = std::filesystem::temp_directory_path() / "corvane-bench-workbooks";
  std::filesystem::create_directories(dir);
  const auto file = dir / (std::string("generals.") + ext);
  SaveWorkbook(ExportGenerals(*m, names), file);
  return ReadFileBytes(file, 64u << 20);
}

struct Outcome {
  double cpuMs = 0, wallMs = 0, peakMb = 0, grownMb = 0;
  int refused = 0;
  std::size_t rows = 0;
};

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}
double RssMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024.0) / 1024.0;
}

// The workbook written once, then read into the import list in a child.
Outcome ReadInChild(const std::filesystem::path& file) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Outcome o;
    const double start = RssMb();
    const double cpu = CpuMs();
    const auto wall = std::chrono::steady_clock::now();
    try {
      const auto list = SheetToImportList(ReadWorkbook(file));
      o.rows = list ? list->rows.size() : 0;
      o.refused = list ? 0 : 1;
    } catch (const ExchangeError&) {
      o.refused = 1;
    }
    o.cpuMs = CpuMs() - cpu;
    o.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    o.peakMb = PeakMb();
    o.grownMb = o.peakMb - start;
    if (write(fds[1], &o, sizeof o) != sizeof o) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  Outcome o;
  if (read(fds[0], &o, sizeof o) != sizeof o) o.refused = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return o;
}

void Run(benchmark::State& state, const char* name, Bytes (*make)()) {
  const auto dir = std::filesystem::temp_directory_path() / "corvane-bench-workbooks";
  std::filesystem::create_directories(dir);
  const auto file = dir / name;
  WriteFileSafely(file, make());
  Outcome o;
  for (auto _ : state) {
    o = ReadInChild(file);
    state.SetIterationTime(o.wallMs / 1e3);
  }
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
  state.counters["cpu_ms"] = o.cpuMs;
  state.counters["wall_ms"] = o.wallMs;
  state.counters["peak_MB"] = o.peakMb;
  state.counters["grown_MB"] = o.grownMb;
  state.counters["refused"] = o.refused;
  state.counters["rows"] = static_cast<double>(o.rows);
}

void BM_Hostile_MillionRowXlsx(benchmark::State& s) { Run(s, "million-rows.xlsx", MillionRows); }
void BM_Hostile_SharedString64MiBXlsx(benchmark::State& s) { Run(s, "shared-64MiB.xlsx", SharedHugeString); }
void BM_Hostile_A1AndP1048576Xlsx(benchmark::State& s) { Run(s, "corners.xlsx", TwoCornerCells); }
void BM_Hostile_Dimensions65536x256Xls(benchmark::State& s) { Run(s, "dimensions.xls", HugeDimensions); }
void BM_Hostile_FarColumnEveryRowXlsx(benchmark::State& s) { Run(s, "far-column.xlsx", FarColumnEveryRow); }
void BM_Hostile_SharedTextEveryCellXlsx(benchmark::State& s) { Run(s, "shared-every-cell.xlsx", SharedTextEveryCell); }
void BM_Hostile_ChainLoopXls(benchmark::State& s) { Run(s, "chain-loop.xls", ChainLoop); }
void BM_Hostile_SectorPastTheEndXls(benchmark::State& s) { Run(s, "past-end.xls", SectorPastTheEnd); }
void BM_Hostile_StreamLongerThanItsChainXls(benchmark::State& s) { Run(s, "longer.xls", StreamLongerThanItsChain); }
void BM_Hostile_HugeDeclaredSizeXls(benchmark::State& s) { Run(s, "huge-size.xls", HugeDeclaredSize); }
void BM_Hostile_ShortSectorsXls(benchmark::State& s) { Run(s, "short-sectors.xls", ShortSectors); }
void BM_Hostile_DirectoryCycleXls(benchmark::State& s) { Run(s, "directory-cycle.xls", DirectoryCycle); }
void BM_Hostile_DifatLoopXls(benchmark::State& s) { Run(s, "difat-loop.xls", DifatLoop); }
void BM_Read1000GeneralsXls(benchmark::State& s) {
  Run(s, "generals.xls", [] { return Generals("xls"); });
}
void BM_Read1000GeneralsXlsx(benchmark::State& s) {
  Run(s, "generals.xlsx", [] { return Generals("xlsx"); });
}
BENCHMARK(BM_Hostile_MillionRowXlsx)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_SharedString64MiBXlsx)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_A1AndP1048576Xlsx)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_Dimensions65536x256Xls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_FarColumnEveryRowXlsx)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_SharedTextEveryCellXlsx)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_ChainLoopXls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_SectorPastTheEndXls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_StreamLongerThanItsChainXls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_HugeDeclaredSizeXls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_ShortSectorsXls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_DirectoryCycleXls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_DifatLoopXls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read1000GeneralsXls)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read1000GeneralsXlsx)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
