// SPDX-License-Identifier: GPL-3.0-or-later
// The channel list's logos, each figure beside its baseline measured in the same run,
// over a 100,000-channel library whose group "Bench Group" holds 10,000 channels, each
// with a logo of its own already in the disk cache:
//  - scrolling that group a page at a time, each frame (the scroll, the logos' request
//    and the paint) timed on the window's thread; with logos (from the disk cache on the
//    first pass, from memory after) beside logos off (goal: under 16 ms a frame);
//  - start-up until the window is shown, with logos beside logos off (goal: less than
//    10 ms more).
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QNetworkDiskCache>
#include <QTest>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/channel_logos.h"
#include "app/channel_model.h"
#include "app/frm_main.h"
#include "bench/lists/generate_library.h"
#include "logos/logo_store.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "skin/controls.h"

namespace {

constexpr int kChannels = 100000;
constexpr int kGroupChannels = 10000;
const char* const kGroup = "Bench Group";

std::string LogoOf(int i) { return "http://logos.bench.invalid/" + std::to_string(i) + ".png"; }

// A stand-in installation: bin/zunder with bin/libs/tv.lib, its own registry and cache,
// the group's logos in the cache.
const std::string& InstallDir() {
  static const std::string dir = [] {
    const std::string d = QDir::tempPath().toStdString() + "/quillon-bench-logos/";
    QDir(QString::fromStdString(d)).removeRecursively();
    QDir().mkpath(QString::fromStdString(d + "bin/libs"));
    setenv("QUILLON_EXE_PATH", (d + "bin/zunder").c_str(), 1);
    setenv("QUILLON_REGISTRY_DIR", (d + "registry").c_str(), 1);
    setenv("XDG_CACHE_HOME", (d + "cache").c_str(), 1);
    auto items = benchgen::MakeChannels(kChannels);
    QNetworkDiskCache cache;
    cache.setCacheDirectory(qlogos::LogoStore::DefaultFolder());
    for (int i = 0; i < kChannels; i += kChannels / kGroupChannels) {
      items[size_t(i)].strCountry = kGroup;
      items[size_t(i)].strText4 = LogoOf(i);
      QNetworkCacheMetaData meta;
      meta.setUrl(QUrl(QString::fromStdString(LogoOf(i))));
      meta.setSaveToDisk(true);
      meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
      QImage logo(64, 40, QImage::Format_RGB32);
      logo.fill(QColor::fromHsv(i % 360, 200, 200));
      QIODevice* out = cache.prepare(meta);
      logo.save(out, "PNG");
      cache.insert(out);
    }
    benchgen::WriteLibrary(d + "bin/libs/tv.lib", items);
    return d;
  }();
  return dir;
}

void SetLogos(bool on) {
  InstallDir();
  if (auto key = qreg::Key::Open(qreg::Root::LocalMachine, "SOFTWARE\\Quillon\\")) key->WriteString("ShowLogos", on ? "1" : "0");
}

// Message boxes are counted, never shown.
qui::ScriptedService& Script() {
  static qui::ScriptedService script;
  return script;
}

std::unique_ptr<TfrmMain> MakeWindow(bool logos) {
  SetLogos(logos);
  auto w = std::make_unique<TfrmMain>();
  w->show();
  QTest::qWaitForWindowExposed(w.get());
  return w;
}

QTreeWidgetItem* GroupNode(TfrmMain& w) {
  for (int i = 0; i < w.nodeTV->childCount(); ++i)
    if (w.nodeTV->child(i)->text(0) == kGroup) return w.nodeTV->child(i);
  return nullptr;
}

struct Frames {
  std::vector<double> ms;
  void Report(benchmark::State& state, const std::string& prefix) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    double total = 0;
    for (double m : ms) total += m;
    state.counters[prefix + "mean_ms"] = total / double(ms.size());
    state.counters[prefix + "p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters[prefix + "max_ms"] = ms.back();
  }
};

// The windows the scroll benchmarks keep; they go before the application does.
std::unique_ptr<TfrmMain> scrolled[2];

// Scrolls the group from top to bottom a page of 25 rows at a time; each frame is the
// scroll, the events it posts (the logos' request among them) and the paint. The first
// pass reads the logos from the disk cache, the later ones from memory.
void Scroll(benchmark::State& state, bool logos) {
  std::unique_ptr<TfrmMain>& w = scrolled[logos ? 1 : 0];
  if (!w) {
    w = MakeWindow(logos);
    w->resize(800, 600);
    QTreeWidgetItem* node = GroupNode(*w);
    if (!node) return state.SkipWithError("no bench group in the tree");
    w->suitemptvGroupChange(node);
  }
  if (w->ChannelModel()->rowCount() != kGroupChannels) return state.SkipWithError("wrong row count");
  if (logos != (w->ChannelLogos() != nullptr)) return state.SkipWithError("logos not as asked");
  TsuiListView& view = *w->lvTVList;
  Frames first, later;
  bool firstPass = true;
  for (auto _ : state) {
    view.scrollToTop();
    QApplication::processEvents();
    for (int row = 0; row < kGroupChannels; row += 25) {
      QElapsedTimer frame;
      frame.start();
      view.scrollTo(w->ChannelModel()->index(row, 0), QAbstractItemView::PositionAtTop);
      QApplication::processEvents();
      view.viewport()->repaint();
      (firstPass ? first : later).ms.push_back(double(frame.nsecsElapsed()) / 1e6);
    }
    firstPass = false;
  }
  first.Report(state, "pass1_");
  later.Report(state, "later_");
  if (logos) {
    // The last rows show their logos, not the placeholder: the scroll did bring them.
    QTest::qWait(200);
    int shown = 0;
    for (int row = kGroupChannels - 20; row < kGroupChannels; ++row)
      shown += w->ChannelModel()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey() !=
               TChannelLogos::Placeholder().cacheKey();
    state.counters["logos_in_last_20_rows"] = shown;
  }
}

void BM_ScrollBaseline_LogosOff(benchmark::State& state) { Scroll(state, false); }
BENCHMARK(BM_ScrollBaseline_LogosOff)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollWithCachedLogos(benchmark::State& state) { Scroll(state, true); }
BENCHMARK(BM_ScrollWithCachedLogos)->Unit(benchmark::kMillisecond)->Iterations(3);

// From creating the main window until it is shown, with logos off and on in turn, so
// both see the same machine: the median of each, and the median of the pairs'
// differences.
double StartOnce(bool logos, benchmark::State& state) {
  SetLogos(logos);
  QElapsedTimer clock;
  clock.start();
  auto w = std::make_unique<TfrmMain>();
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) state.SkipWithError("window not shown");
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  if (logos != (w->ChannelLogos() != nullptr)) state.SkipWithError("logos not as asked");
  w.reset();
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartUp_WithLogos_BesideBaselineLogosOff(benchmark::State& state) {
  InstallDir();
  std::vector<double> off, on, added;
  for (auto _ : state) {
    const double a = StartOnce(false, state), b = StartOnce(true, state);
    off.push_back(a);
    on.push_back(b);
    added.push_back(b - a);
  }
  state.counters["baseline_logos_off_ms"] = Median(off);
  state.counters["logos_on_ms"] = Median(on);
  state.counters["added_ms"] = Median(added);
}
BENCHMARK(BM_StartUp_WithLogos_BesideBaselineLogosOff)->Unit(benchmark::kMillisecond)->Iterations(31);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qui::ScopedService quiet(&Script());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& w : scrolled) w.reset();
  return Script().messages.empty() ? 0 : 1;
}
