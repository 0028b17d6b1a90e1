// The running game and the face file: locating the stand-in game of the tests
// and reading its 80,000-byte general block into the assignment list, against
// the cross-process read of the block alone as the floor; reading the demo
// face file joined with a save's generals, and writing its table back in
// place.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "demo/DemoFace.h"
#include "demo/DemoFiles.h"
#include "exchange/FacePic.h"
#include "exchange/GameProcess.h"
#include "exchange/GenSet.h"

extern char** environ;

namespace {

using namespace corvane;
namespace fs = std::filesystem;

#ifdef CORVANE_FAKE_GAME
// The stand-in game under a name of its own, a child of the benchmark, for
// the whole run.
struct Game {
  std::string name = "tev07pk-bench-" + std::to_string(::getpid()) + ".exe";
  fs::path dir = fs::temp_directory_path() / ("corvane-bench-game-" + std::to_string(::getpid()));
  pid_t pid = -1;
  std::FILE* in = nullptr;
  Game() {
    fs::create_directories(dir);
    const fs::path program = dir / name;
    fs::copy_file(CORVANE_FAKE_GAME, program, fs::copy_options::overwrite_existing);
    int toGame[2], fromGame[2];
    if (::pipe(toGame) != 0 || ::pipe(fromGame) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, toGame[0], 0);
    posix_spawn_file_actions_adddup2(&fa, fromGame[1], 1);
    posix_spawn_file_actions_addclose(&fa, toGame[1]);  // or its input never ends
    posix_spawn_file_actions_addclose(&fa, fromGame[0]);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    if (::posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(toGame[0]);
    ::close(fromGame[1]);
    in = ::fdopen(toGame[1], "w");
    char line[64] = {};
    std::FILE* out = ::fdopen(fromGame[0], "r");
    if (!std::fgets(line, sizeof line, out)) pid = -1;  // "ready": its memory is in place
    std::fclose(out);
  }
  ~Game() {
    if (in) std::fclose(in);  // end of input ends the game
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Game& G() {
  static Game g;
  return g;
}

TProcessInfo Located() {
  TProcessInfo info;
  InitGameProcess(info);
  (void)FindGameProcess(info, G().name, G().name);
  return info;
}

void BM_GameFloor_BlockRead(benchmark::State& state) {
  const TProcessInfo info = Located();
  auto block = std::make_unique<MemoryGenerals>();
  GameMemory game(info.PID);
  for (auto _ : state) game.Read(info.MBaseAddr + kGameGeneralsOffset, RecordBytes(*block));
}
BENCHMARK(BM_GameFloor_BlockRead)->Unit(benchmark::kMicrosecond);

void BM_GameFind(benchmark::State& state) {
  (void)G();
  TProcessInfo info;
  InitGameProcess(info);
  for (auto _ : state) benchmark::DoNotOptimize(FindGameProcess(info, G().name, G().name));
}
BENCHMARK(BM_GameFind)->Unit(benchmark::kMicrosecond);

// 读取内存 without the window: locate, read, and the list's rows.
void BM_GameReadToList(benchmark::State& state) {
  (void)G();
  const NameSources names = DefaultNameSources({950, 936});
  auto gens = std::make_unique<MemoryGenerals>();
  for (auto _ : state) {
    TProcessInfo info;
    InitGameProcess(info);
    (void)FindGameProcess(info, G().name, G().name);
    GameScenarioName name{};
    ReadGameGenerals(info, *gens, name);
    benchmark::DoNotOptimize(GenSetToLst(*gens, names));
  }
}
BENCHMARK(BM_GameReadToList)->Unit(benchmark::kMicrosecond);
#endif

struct Faces {
  fs::path dir = fs::temp_directory_path() / ("corvane-bench-face-" + std::to_string(::getpid()));
  fs::path file;
  std::unique_ptr<DataModel> save = demo::MakeDemoModel(kKindSave);
  NameSources names = DefaultNameSources({950, 936});
  Faces() { file = demo::WriteDemoFaceFiles(dir)[0]; }
  ~Faces() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Faces& Fa() {
  static Faces f;
  return f;
}

void BM_FaceReadJoinSave(benchmark::State& state) {
  for (auto _ : state) {
    FaceFile face;
    (void)ReadFaceFile(Fa().file, face);
    benchmark::DoNotOptimize(FacePicToLst(face, *Fa().save, Fa().names));
  }
}
BENCHMARK(BM_FaceReadJoinSave)->Unit(benchmark::kMillisecond);

void BM_FaceWriteTable(benchmark::State& state) {
  FaceFile face;
  (void)ReadFaceFile(Fa().file, face);
  for (auto _ : state) (void)WriteFaceHeader(face);  // includes the flush to disk
}
BENCHMARK(BM_FaceWriteTable)->Unit(benchmark::kMillisecond);

}  // namespace
