#pragma once
// Work that may take a while (the executable's first save with its backup,
// a large workbook) runs on a thread of its own while the window keeps
// painting. Nothing else can be done meanwhile: until the work is done the
// window takes no input, and after half a second a progress dialog says what
// is going on (a bar when the work reports how far it is, a moving bar
// otherwise). The work's result is returned and its exception passes through.

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

class QWidget;

namespace corvane {

/// How far the work is; written by the work's thread, read by the window's.
class WorkProgress {
 public:
  void Report(std::uint64_t done, std::uint64_t total) {
    total_.store(total, std::memory_order_relaxed);
    done_.store(done, std::memory_order_relaxed);
  }
  [[nodiscard]] std::uint64_t done() const { return done_.load(std::memory_order_relaxed); }
  [[nodiscard]] std::uint64_t total() const { return total_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> done_{0};
  std::atomic<std::uint64_t> total_{0};
};

/// Waits until `finished` says so, the window painting but taking no input,
/// with the progress dialog (object name dlgProgress) after `showAfter`.
void WaitForWork(QWidget* parent, const QString& label, const WorkProgress& progress,
                 const std::function<bool()>& finished,
                 std::chrono::milliseconds showAfter = std::chrono::milliseconds(500));

/// Runs `work(progress)` on a thread of its own and waits for it as WaitForWork does.
template <class F>
auto RunLongWork(QWidget* parent, const QString& label, F&& work) {
  using R = std::invoke_result_t<F&, WorkProgress&>;
  WorkProgress progress;
  std::packaged_task<R()> task([&] { return work(progress); });
  std::future<R> result = task.get_future();
  std::thread thread(std::move(task));
  WaitForWork(parent, label, progress,
              [&] { return result.wait_for(std::chrono::milliseconds(15)) == std::future_status::ready; });
  thread.join();
  return result.get();
}

}  // namespace corvane
