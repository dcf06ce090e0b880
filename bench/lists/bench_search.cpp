// SPDX-License-Identifier: GPL-3.0-or-later
// Searching a 200,000-channel library for a text that a tenth of its names hold, each
// figure beside the baseline measured in the same run: one lower-case substring scan
// over the names and seventh columns, which is the least a search must do.
//  - the search into the search result list with the save of libs/search.lib
//    (goal: under 100 ms);
//  - the whole search command of the main window: that, the refill and sort of the
//    "Search Result" rows, and the history written to and read from the registry.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise. On a machine shared with other
// work read the CPU column: the wall time holds the waits for the other processes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <memory>

#include "app/channel_model.h"
#include "app/frm_main.h"
#include "channels/search_history.h"
#include "bench/lists/generate_library.h"
#include "library/list_mag.h"
#include "platform/core/text.h"
#include "platform/ui/ui.h"
#include "skin/controls.h"

namespace {

constexpr int kChannels = 200000;
// Every tenth generated name holds the word "News".
constexpr int kFound = kChannels / 10;
const char* const kQuery = "news";

// A stand-in installation: bin/zunder with bin/libs/tv.lib, its own registry.
const std::string& InstallDir() {
  static const std::string dir = [] {
    const std::string d = QDir::tempPath().toStdString() + "/quillon-bench-search/";
    QDir(QString::fromStdString(d)).removeRecursively();
    QDir().mkpath(QString::fromStdString(d + "bin/libs"));
    benchgen::WriteLibrary(d + "bin/libs/tv.lib", benchgen::MakeChannels(kChannels));
    setenv("QUILLON_EXE_PATH", (d + "bin/zunder").c_str(), 1);
    setenv("QUILLON_REGISTRY_DIR", (d + "registry").c_str(), 1);
    return d;
  }();
  return dir;
}

ListMag& Library() {
  static ListMag list;
  if (!list.HasItems()) list.Load(InstallDir() + "bin/libs/tv.lib");
  return list;
}

void BM_SearchBaseline_LowerCaseScan(benchmark::State& state) {
  const ListMag& lib = Library();
  for (auto _ : state) {
    int hits = 0;
    for (int i = 0; i < lib.Count(); ++i) {
      const tagTV_ITEM& r = *lib.Item(i);
      if (qtext::LowerCase(r.strName).find(kQuery) != std::string::npos ||
          qtext::LowerCase(r.strText7).find(kQuery) != std::string::npos)
        ++hits;
    }
    benchmark::DoNotOptimize(hits);
    if (hits != kFound) state.SkipWithError("wrong hit count");
  }
}
BENCHMARK(BM_SearchBaseline_LowerCaseScan)->Unit(benchmark::kMillisecond);

void BM_SearchAndSave(benchmark::State& state) {
  const ListMag& lib = Library();
  ListMag results;
  results.nGroupMode = -1;
  results.Load(InstallDir() + "bin/libs/search.lib");
  for (auto _ : state) {
    if (!search::Run(lib, kQuery, results)) state.SkipWithError("search.lib not written");
    if (results.Count() != kFound) state.SkipWithError("wrong result count");
  }
}
BENCHMARK(BM_SearchAndSave)->Unit(benchmark::kMillisecond);

// Message boxes are counted, never shown.
qui::ScriptedService& Script() {
  static qui::ScriptedService script;
  return script;
}

void BM_SearchCommandOfTheWindow(benchmark::State& state) {
  InstallDir();
  qui::ScopedService scripted(&Script());
  TfrmMain window;
  // Each search a text the last ten were not, so the whole history shifts and is
  // written: the query in 16 spellings of letter case, which all find the same.
  int spelling = 0;
  for (auto _ : state) {
    std::string text = kQuery;
    for (size_t i = 0; i < text.size(); ++i)
      if (spelling >> i & 1) text[i] = char(text[i] - 'a' + 'A');
    spelling = (spelling + 1) % 16;
    window.cbbSearch->setEditText(qtext::ToQ(text));
    window.btnSearch->click();
    if (window.ChannelModel()->rowCount() != kFound) state.SkipWithError("wrong row count");
  }
  if (!Script().messages.empty()) state.SkipWithError(Script().messages.front().text.c_str());
}
BENCHMARK(BM_SearchCommandOfTheWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
