// SPDX-License-Identifier: GPL-3.0-or-later
// The window's thread while a big guide (5,000 channels over 7 days, about 275 MB) is
// loaded anew in the background, as at start-up: the refresh reads and indexes it on
// its own thread, then the main window's shelf opens the new index on the window's
// thread. A 1 ms timer on the window's thread measures the longest gap between its
// ticks (the longest the window could not answer), beside the same timer on an idle
// event loop for as long.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "app/guide_refresh.h"
#include "app/guide_shelf.h"
#include "bench/guide/generate_guide.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string BigGuide() {
  const std::string file = QDir::tempPath().toStdString() + "/quillon-bench-guide/guide-window.xml";
  if (QFileInfo(QString::fromStdString(file)).size() > 0) return file;
  QDir().mkpath(QFileInfo(QString::fromStdString(file)).path());
  QSaveFile out(QString::fromStdString(file));
  out.open(QIODevice::WriteOnly);
  guidegen::WriteGuide({}, [&](std::string_view piece) { out.write(piece.data(), qint64(piece.size())); });
  out.commit();
  return file;
}

// Ticks every millisecond on this thread and keeps the longest gap between two ticks.
class StallWatch {
 public:
  StallWatch() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const Clock::time_point now = Clock::now();
      longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
      last_ = now;
    });
    last_ = Clock::now();
    timer_.start();
  }
  double LongestMs() const { return longest_; }

 private:
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
};

double g_reloadSeconds = 0;

void BM_WindowThreadDuringReload(benchmark::State& state) {
  const std::string guide = BigGuide();
  for (auto _ : state) {
    QTemporaryDir scratch;
    const std::string libs = scratch.path().toStdString() + "/libs/";
    if (!WriteGuideAddresses(libs + "guides.txt", {guide})) state.SkipWithError("no scratch folder");
    GuideShelf shelf(libs);
    shelf.Load();
    TGuideRefresh refresh;
    QEventLoop loop;
    double reopenMs = 0;
    bool ok = false;
    QObject::connect(&refresh, &TGuideRefresh::Loaded, [&](const QString& address, bool loaded, const QString&, qulonglong) {
      const Clock::time_point start = Clock::now();
      shelf.Reopen(address.toStdString());
      reopenMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      ok = loaded;
    });
    QObject::connect(&refresh, &TGuideRefresh::Finished, &loop, &QEventLoop::quit);
    const Clock::time_point start = Clock::now();
    StallWatch watch;
    refresh.Start({{guide, shelf.IndexFile(guide)}}, TGuideRefresh::Texts{});
    loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (!ok || !shelf.Status(guide)) state.SkipWithError("the guide did not load");
    g_reloadSeconds = seconds;
    state.counters["longest_stall_ms"] = watch.LongestMs();
    state.counters["reopen_ms"] = reopenMs;
    state.counters["programmes"] = double(shelf.Status(guide) ? shelf.Status(guide)->programmes : 0);
  }
}
BENCHMARK(BM_WindowThreadDuringReload)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same timer on a loop with nothing else to do, for as long as the reload took.
void BM_Baseline_IdleLoop(benchmark::State& state) {
  for (auto _ : state) {
    QEventLoop loop;
    QTimer::singleShot(int(std::max(1.0, g_reloadSeconds) * 1000), &loop, &QEventLoop::quit);
    StallWatch watch;
    loop.exec();
    state.counters["longest_stall_ms"] = watch.LongestMs();
  }
}
BENCHMARK(BM_Baseline_IdleLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
