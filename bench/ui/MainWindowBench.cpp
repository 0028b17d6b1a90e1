// The main window on the offscreen platform: opening the demo save until the
// window shows its filled lists, and sorting the general list by a number
// column and by a text column.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "bench/ui/SilentPrompt.h"
#include "demo/DemoFiles.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/TfrmMain.h"

namespace {

using namespace corvane;

using bench::SilentPrompt;

struct Fixture {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvane-bench-ui";
  AppContext app;
  SilentPrompt prompt;
  std::unique_ptr<TfrmMain> window;

  Fixture() {
    std::filesystem::remove_all(dir);  // the demo files never replace an earlier run's
    demo::WriteDemoFiles(dir);
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
  }
  QString File(const char* name) const { return QString::fromStdU16String((dir / name).u16string()); }
};

void BM_OpenSaveToFilledWindow(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.window->OpenDataFile(f.File(demo::kDemoSaveCompressed));
    QApplication::processEvents();
  }
}

void SortGeneralList(benchmark::State& state, int column) {
  Fixture f;
  f.window->OpenDataFile(f.File(demo::kDemoSaveCompressed));
  ListView* list = f.window->List(ListId::lvGen);
  for (auto _ : state) {
    list->columnClick(column);
    QApplication::processEvents();
  }
}

void BM_SortGeneralListByNumber(benchmark::State& state) { SortGeneralList(state, 9); }  // 功绩
void BM_SortGeneralListByText(benchmark::State& state) { SortGeneralList(state, 1); }    // 姓名

}  // namespace

BENCHMARK(BM_OpenSaveToFilledWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortGeneralListByNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortGeneralListByText)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
