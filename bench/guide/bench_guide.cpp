// SPDX-License-Identifier: GPL-3.0-or-later
// The programme guide's engine on a guide shaped like a big provider's (5,000 channels
// over 7 days, about 900,000 programmes, about 275 MB), each figure beside a baseline
// measured in the same run:
//   - indexing the guide (quillon-epg index, a process of its own) beside expat's own
//     xmlwf checking the same file; the expat streaming floor and QXmlStreamReader
//     reading the same file (the parser choice) are measured too;
//   - the indexing process's peak memory (its maximum resident size) beside its
//     budget, 1.5 times the finished index plus 64 MB, and xmlwf's;
//   - opening the index beside mapping its file alone;
//   - a now/next lookup beside a binary search of as many starts in memory;
//   - matching 200,000 list channels to 10,000 guide channels beside looking their
//     names up as they are, without their keys.
// The guides are generated once into the temporary folder and reused.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <random>
#include <unordered_map>

#include "bench/guide/generate_guide.h"
#include "guide/channel_match.h"
#include "guide/guide_index.h"
#include "guide/index_builder.h"

namespace {

std::string Dir() { return QDir::tempPath().toStdString() + "/quillon-bench-guide/"; }

// The guide of the shape, generated unless an earlier run left it.
std::string GuideFile(const guidegen::Shape& shape) {
  const std::string file =
      Dir() + "guide-" + std::to_string(shape.channels) + "x" + std::to_string(shape.days) + ".xml";
  if (QFileInfo(QString::fromStdString(file)).size() > 0) return file;
  QDir().mkpath(QString::fromStdString(Dir()));
  QSaveFile out(QString::fromStdString(file));
  out.open(QIODevice::WriteOnly);
  guidegen::WriteGuide(shape, [&](std::string_view piece) { out.write(piece.data(), qint64(piece.size())); });
  out.commit();
  return file;
}

const std::string& BigGuide() {
  static const std::string file = GuideFile({});
  return file;
}

std::string Tool() { return QCoreApplication::applicationDirPath().toStdString() + "/../bin/quillon-epg"; }

struct ChildRun {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system, on all its threads
  double peakMb = 0;
  int status = -1;
};

// Runs a program to its end: the wall time, the processor time and its peak resident size.
ChildRun RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ChildRun run;
  rusage usage{};
  wait4(pid, &run.status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMb = double(usage.ru_maxrss) / 1024.0;
  run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return run;
}

double g_xmlwfSeconds = 0, g_xmlwfCpuSeconds = 0;

void BM_Baseline_Xmlwf(benchmark::State& state) {
  const std::string guide = BigGuide();
  ChildRun run;
  double total = 0, totalCpu = 0;
  for (auto _ : state) {
    run = RunChild({"/usr/bin/xmlwf", guide});
    state.SetIterationTime(run.seconds);
    total += run.seconds;
    totalCpu += run.cpuSeconds;
    if (run.status != 0) state.SkipWithError("xmlwf failed");
  }
  g_xmlwfSeconds = total / double(state.iterations());
  g_xmlwfCpuSeconds = totalCpu / double(state.iterations());
  state.counters["cpu_s"] = g_xmlwfCpuSeconds;
  state.counters["peak_MB"] = run.peakMb;
  state.counters["guide_MB"] = double(QFileInfo(QString::fromStdString(guide)).size()) / (1 << 20);
}
BENCHMARK(BM_Baseline_Xmlwf)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_IndexGuide(benchmark::State& state) {
  const std::string guide = BigGuide();
  const std::string index = Dir() + "guide.idx";
  ChildRun run;
  double total = 0, totalCpu = 0;
  for (auto _ : state) {
    run = RunChild({Tool(), "index", guide, index});
    state.SetIterationTime(run.seconds);
    total += run.seconds;
    totalCpu += run.cpuSeconds;
    if (run.status != 0) state.SkipWithError("quillon-epg index failed");
  }
  const double indexMb = double(QFileInfo(QString::fromStdString(index)).size()) / (1 << 20);
  // Against xmlwf's runs, mean to mean: the wall times, and the processor times (the
  // indexer parses on one core and pools texts on another).
  const double cpu = totalCpu / double(state.iterations());
  state.counters["x_xmlwf"] = g_xmlwfSeconds > 0 ? total / double(state.iterations()) / g_xmlwfSeconds : 0;
  state.counters["cpu_s"] = cpu;
  state.counters["cpu_x_xmlwf"] = g_xmlwfCpuSeconds > 0 ? cpu / g_xmlwfCpuSeconds : 0;
  state.counters["peak_MB"] = run.peakMb;
  state.counters["index_MB"] = indexMb;
  state.counters["budget_MB"] = 1.5 * indexMb + 64;
}
BENCHMARK(BM_IndexGuide)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The floor of any streaming reader over expat: the same file in the same pieces,
// with handlers that do nothing.
void BM_Baseline_ExpatStreaming(benchmark::State& state) {
  const std::string guide = BigGuide();
  std::string buffer(size_t(1) << 20, '\0');
  for (auto _ : state) {
    QFile in(QString::fromStdString(guide));
    in.open(QIODevice::ReadOnly);
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(
        parser, [](void*, const char*, const char**) {}, [](void*, const char*) {});
    XML_SetCharacterDataHandler(parser, [](void*, const char*, int) {});
    for (qint64 n; (n = in.read(buffer.data(), qint64(buffer.size()))) > 0;)
      XML_Parse(parser, buffer.data(), int(n), 0);
    if (XML_Parse(parser, nullptr, 0, 1) != XML_STATUS_OK) state.SkipWithError("expat failed");
    XML_ParserFree(parser);
  }
}
BENCHMARK(BM_Baseline_ExpatStreaming)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// The other well-kept streaming parser at hand, reading the same file.
void BM_Baseline_QXmlStreamReader(benchmark::State& state) {
  const std::string guide = BigGuide();
  for (auto _ : state) {
    QFile in(QString::fromStdString(guide));
    in.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&in);
    std::int64_t elements = 0;
    while (!reader.atEnd())
      if (reader.readNext() == QXmlStreamReader::StartElement) ++elements;
    if (reader.hasError()) state.SkipWithError("QXmlStreamReader failed");
    state.counters["elements"] = double(elements);
  }
}
BENCHMARK(BM_Baseline_QXmlStreamReader)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

const std::string& BuiltIndex() {
  static const std::string file = [] {
    const std::string index = Dir() + "guide.idx";
    if (!QFileInfo::exists(QString::fromStdString(index))) qguide::BuildIndex(BigGuide(), index);
    return index;
  }();
  return file;
}

void BM_OpenIndex(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    const auto index = qguide::Index::Open(BuiltIndex(), &error);
    if (!index) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(index.get());
  }
}
BENCHMARK(BM_OpenIndex)->Unit(benchmark::kMicrosecond);

void BM_OpenBaseline_MapFile(benchmark::State& state) {
  for (auto _ : state) {
    QFile f(QString::fromStdString(BuiltIndex()));
    f.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(f.map(0, f.size()));
  }
}
BENCHMARK(BM_OpenBaseline_MapFile)->Unit(benchmark::kMicrosecond);

// Lookups at random channels and times within the guide's week.
struct Lookup {
  std::uint32_t channel;
  std::int64_t at;
};

std::vector<Lookup> Lookups(std::uint32_t channels) {
  std::mt19937 rng(7);
  std::vector<Lookup> lookups(4096);
  const guidegen::Shape shape;
  for (Lookup& l : lookups)
    l = {std::uint32_t(rng() % channels), shape.from + std::int64_t(rng() % (std::uint32_t(shape.days) * 86400))};
  return lookups;
}

void BM_NowNext(benchmark::State& state) {
  std::string error;
  const auto index = qguide::Index::Open(BuiltIndex(), &error);
  const std::vector<Lookup> lookups = Lookups(index->ChannelCount());
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const Lookup& l = lookups[i++ % lookups.size()];
    const qguide::NowNext nn = index->NowAndNext(l.channel, l.at);
    found += nn.now.has_value();
    benchmark::DoNotOptimize(nn);
  }
  state.counters["with_now"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_NowNext)->Unit(benchmark::kNanosecond);

// The same, finding the channel by its guide id first.
void BM_NowNextById(benchmark::State& state) {
  std::string error;
  const auto index = qguide::Index::Open(BuiltIndex(), &error);
  const std::vector<Lookup> lookups = Lookups(index->ChannelCount());
  std::vector<std::string> ids;
  for (const Lookup& l : lookups) ids.emplace_back(index->ChannelId(l.channel));
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ % lookups.size();
    benchmark::DoNotOptimize(index->NowAndNext(*index->FindChannel(ids[k]), lookups[k].at));
  }
}
BENCHMARK(BM_NowNextById)->Unit(benchmark::kNanosecond);

void BM_NowNextBaseline_BinarySearch(benchmark::State& state) {
  std::vector<std::int64_t> starts(180);
  for (size_t i = 0; i < starts.size(); ++i) starts[i] = guidegen::Shape().from + std::int64_t(i) * 3360;
  const std::vector<Lookup> lookups = Lookups(1);
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(std::upper_bound(starts.begin(), starts.end(), lookups[i++ % lookups.size()].at));
}
BENCHMARK(BM_NowNextBaseline_BinarySearch)->Unit(benchmark::kNanosecond);

// 10,000 guide channels, and 200,000 list channels: a quarter with a guide id, half
// named as the guide names them give or take case, punctuation, a quality word or a
// note, and a quarter the guide does not have.
struct MatchData {
  std::unique_ptr<qguide::Index> index;
  std::vector<tagTV_ITEM> items;
};

const MatchData& Matching() {
  static const MatchData data = [] {
    guidegen::Shape shape;
    shape.channels = 10000;
    shape.days = 1;
    const std::string index = Dir() + "guide-10000x1.idx";
    if (!QFileInfo::exists(QString::fromStdString(index))) qguide::BuildIndex(GuideFile(shape), index);
    MatchData d;
    std::string error;
    d.index = qguide::Index::Open(index, &error);
    const char* const kDress[] = {" HD", " (720p)", " [Geo-blocked]", "", " 4K"};
    std::mt19937 rng(3);
    for (int i = 0; i < 200000; ++i) {
      tagTV_ITEM item;
      const int c = int(rng() % 10000);
      switch (i % 4) {
        case 0:
          item.strText3 = guidegen::ChannelId(c);
          item.strName = guidegen::ChannelName(c);
          break;
        case 1:
          item.strName = guidegen::ChannelName(c) + kDress[rng() % 5];
          break;
        case 2:
          item.strName = QString::fromStdString(guidegen::ChannelName(c)).toUpper().replace(' ', '-').toStdString();
          break;
        default:
          item.strText3 = "missing." + std::to_string(i);
          item.strName = "Unlisted Channel " + std::to_string(i);
      }
      d.items.push_back(std::move(item));
    }
    return d;
  }();
  return data;
}

void BM_Match200kChannels(benchmark::State& state) {
  const MatchData& d = Matching();
  size_t matched = 0;
  for (auto _ : state) {
    const qguide::ChannelMatcher matcher(*d.index);
    matched = 0;
    for (const tagTV_ITEM& item : d.items) matched += matcher.Match(item).has_value();
  }
  state.counters["guide_channels"] = d.index->ChannelCount();
  state.counters["matched"] = double(matched);
}
BENCHMARK(BM_Match200kChannels)->Unit(benchmark::kMillisecond);

void BM_MatchBaseline_ExactNames(benchmark::State& state) {
  const MatchData& d = Matching();
  size_t matched = 0;
  for (auto _ : state) {
    std::unordered_map<std::string_view, std::uint32_t> names;
    for (std::uint32_t c = 0; c < d.index->ChannelCount(); ++c)
      for (const std::string_view name : d.index->DisplayNames(c)) names.emplace(name, c);
    matched = 0;
    for (const tagTV_ITEM& item : d.items) matched += names.count(item.strName);
  }
  state.counters["matched"] = double(matched);
}
BENCHMARK(BM_MatchBaseline_ExactNames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
