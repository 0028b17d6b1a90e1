// The 地图 sheet on the offscreen platform, in a window of 1280 × 800: the
// map of the demo scenario with the demo executable's routes drawn from the
// document until the view is painted, the same for the executable itself,
// one zoom step, one pan step and one step of a drag, each with its paint;
// the picture of corvane-cli map; and, as the floor of a first opening, the
// reading of the executable the routes come from.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <filesystem>
#include <memory>

#include "bench/ui/SilentPrompt.h"
#include "core/FileIo.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "exe/ExeData.h"
#include "exe/forms/MapPicture.h"
#include "exe/forms/MapSheet.h"
#include "exe/forms/MapView.h"
#include "ui/TfrmMain.h"

namespace {

using namespace corvane;
namespace fs = std::filesystem;

struct MapFixture {
  fs::path dir = fs::temp_directory_path() / "corvane-bench-map";
  AppContext app;
  bench::SilentPrompt prompt;
  std::unique_ptr<TfrmMain> window;

  explicit MapFixture(const char* file) {
    fs::remove_all(dir);  // the demo files never replace an earlier run's
    demo::WriteDemoFiles(dir);
    LoadAppSettings(app, dir / "Corvane.ini");
    app.loadInfo.ini.ExeFile = PathText(dir / demo::kDemoExeSmall);  // the routes of a data file
    window = std::make_unique<TfrmMain>(app, prompt);
    window->resize(1280, 800);
    window->show();
    (void)window->OpenFile(QString::fromStdU16String((dir / file).u16string()));
    window->findChild<QTabWidget*>(QStringLiteral("rzpgcMain"))
        ->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("rztbMap")));
    QApplication::processEvents();
  }
  MapSheet& sheet() const { return *window->findChild<MapSheet*>(QStringLiteral("frmMap")); }
  MapView& view() const { return *window->findChild<MapView*>(QStringLiteral("gvMap")); }
  void Paint() const { view().viewport()->repaint(); }
};

void OpenMap(benchmark::State& state, const char* file) {
  MapFixture f(file);
  for (auto _ : state) {
    f.sheet().Refresh();
    f.Paint();
  }
  state.counters["routes"] = static_cast<double>(f.view().map().routes.size());
}

void BM_MapOpenScenarioWithRoutes(benchmark::State& state) { OpenMap(state, demo::kDemoScenario); }
void BM_MapOpenExecutable(benchmark::State& state) { OpenMap(state, demo::kDemoExeLarge); }

void BM_MapZoomStep(benchmark::State& state) {
  MapFixture f(demo::kDemoScenario);
  bool in = true;
  for (auto _ : state) {
    f.view().ZoomBy(in ? 1.25 : 0.8);
    in = !in;
    f.Paint();
  }
}

void BM_MapPanStep(benchmark::State& state) {
  MapFixture f(demo::kDemoScenario);
  QScrollBar* bar = f.view().horizontalScrollBar();
  int step = 20;
  for (auto _ : state) {
    bar->setValue(bar->value() + step);
    step = -step;
    f.Paint();
  }
}

void BM_MapDragStep(benchmark::State& state) {
  MapFixture f(demo::kDemoScenario);
  QWidget* vp = f.view().viewport();
  const QPoint from = f.view().ViewPointOfBase(20);
  const auto send = [vp](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, vp->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  int dx = 30;
  for (auto _ : state) {
    send(QEvent::MouseMove, from + QPoint(dx, dx / 2), Qt::NoButton, Qt::LeftButton);
    dx = dx == 30 ? 45 : 30;
    f.Paint();
  }
  send(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
}

void BM_MapPicturePng(benchmark::State& state) {
  MapFixture f(demo::kDemoScenario);
  const BaseMap map = f.view().map();
  for (auto _ : state) benchmark::DoNotOptimize(MapPicturePng(map));
}

// The floor of the first opening of a data file's map: its route executable read once.
void BM_MapRouteExeRead(benchmark::State& state) {
  MapFixture f(demo::kDemoScenario);
  for (auto _ : state) benchmark::DoNotOptimize(LoadExe(f.dir / demo::kDemoExeSmall));
}

}  // namespace

BENCHMARK(BM_MapOpenScenarioWithRoutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapOpenExecutable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapZoomStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapPanStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapPicturePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapRouteExeRead)->Unit(benchmark::kMillisecond);
