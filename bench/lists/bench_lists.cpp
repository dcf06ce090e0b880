// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and searching a 100,000-channel library, each beside its baseline measured
// in the same run: reading and unscrambling the same bytes (Load), and one lower-case
// substring scan over the names (Search).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <map>
#include <memory>

#include "bench/lists/generate_library.h"
#include "library/list_mag.h"
#include "platform/core/text.h"

namespace {

// Every load benchmark checks its list against this count.
constexpr int kChannels = 100000;

const std::string& LibraryFile() {
  // Built once per process, on the first call. The file is rewritten on each run, so all
  // benchmarks read the same freshly generated library.
  static const std::string file = [] {
    const std::string dir = QDir::tempPath().toStdString() + "/quillon-bench";
    QDir().mkpath(QString::fromStdString(dir));
    const std::string f = dir + "/tv.lib";
    benchgen::WriteLibrary(f, benchgen::MakeChannels(kChannels));
    return f;
  }();
  return file;
}

void BM_LoadBaseline_ReadAndUnscramble(benchmark::State& state) {
  const std::string& file = LibraryFile();
  for (auto _ : state) {
    QFile f(QString::fromStdString(file));
    // Reads and unscrambles exactly the bytes BM_Load reads, but does not parse them, giving the
    // floor that Load is compared with.
    f.open(QIODevice::ReadOnly);
    QByteArray data = f.readAll();
    UnscrambleBuffer(reinterpret_cast<unsigned char*>(data.data()), size_t(data.size()));
    benchmark::DoNotOptimize(data.data());
  }
}
BENCHMARK(BM_LoadBaseline_ReadAndUnscramble)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  const std::string& file = LibraryFile();
  for (auto _ : state) {
    auto list = std::make_unique<ListMag>();
    list->Load(file);
    benchmark::DoNotOptimize(list->Count());
    // A wrong count marks the run as failed instead of reporting a misleading time.
    if (list->Count() != kChannels) state.SkipWithError("wrong record count");
    // Freeing the records is not part of loading them.
    state.PauseTiming();
    // The loaded list is destroyed while the clock is paused.
    list.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The same list text with every line ending as given: a file whose lines end with a
// lone CR must load as fast as one with LF line ends.
const std::string& ListText(const std::string& lineEnd) {
  // One text per line-end string, built on the first request; an empty entry means it is not built
  // yet.
  static std::map<std::string, std::string> texts;
  std::string& text = texts[lineEnd];
  if (text.empty()) {
    for (char c : benchgen::MakeListText(benchgen::MakeChannels(kChannels))) {
      // Drops every CR and turns each LF into lineEnd, so the generator's CR LF endings become,
      // for example, a lone CR.
      if (c == '\r') continue;
      if (c == '\n')
        text += lineEnd;
      else
        text += c;
    }
  }
  return text;
}

void LoadText(benchmark::State& state, const std::string& lineEnd) {
  const std::string& text = ListText(lineEnd);
  for (auto _ : state) {
    auto list = std::make_unique<ListMag>();
    // The text is plain, so scrambling is switched off before the bytes are loaded directly.
    list->bScramble = false;
    list->LoadFromBytes(text);
    if (list->Count() != kChannels) state.SkipWithError("wrong record count");
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  // Reports throughput as bytes of list text per second.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseBaseline_LfLineEnds(benchmark::State& state) { LoadText(state, "\n"); }
BENCHMARK(BM_ParseBaseline_LfLineEnds)->Unit(benchmark::kMillisecond);

void BM_Parse_CrLineEnds(benchmark::State& state) { LoadText(state, "\r"); }
BENCHMARK(BM_Parse_CrLineEnds)->Unit(benchmark::kMillisecond);

ListMag& Library() {
  static ListMag list;
  // Loads the library on first use; both search benchmarks reuse this one list.
  if (!list.HasItems()) list.Load(LibraryFile());
  return list;
}

void BM_SearchBaseline_LowerCaseScan(benchmark::State& state) {
  ListMag& lib = Library();
  for (auto _ : state) {
    int hits = 0;
    for (int i = 0; i < lib.Count(); ++i)
      if (qtext::LowerCase(lib.Item(i)->strName).find("news") != std::string::npos) ++hits;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchBaseline_LowerCaseScan)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state) {
  ListMag& lib = Library();
  for (auto _ : state) {
    // A fresh result list on each iteration, loaded from empty bytes before Search fills it.
    ListMag found;
    found.nGroupMode = -1;
    found.LoadFromBytes("");
    benchmark::DoNotOptimize(lib.Search("news", &found));
  }
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
