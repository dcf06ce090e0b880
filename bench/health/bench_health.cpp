// SPDX-License-Identifier: GPL-3.0-or-later
// `quillon-lists check` over 1,000 channels on loopback with its default limits (8 at
// once, 2 per host, 10 s time-out): 900 play a short MPEG-TS clip from an HTTP server,
// 100 connect to a port that never answers. The channels spread over 100 addresses of
// 127.0.0.0/8, nine playing and one silent on each. Beside the total time stands the
// ideal schedule for those limits, worked out from the same run's per-channel times: the
// larger of all the channels' time shared by 8 and any one host's time shared by 2. The
// processor time is the checker's own, as a share of one core.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "library/list_mag.h"

namespace {

constexpr int kChannels = 1000;
constexpr int kHosts = 100;
constexpr int kJobs = 8;
constexpr int kPerHost = 2;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A port on every loopback address that takes connections and never answers: the
// kernel completes them into a backlog nobody accepts from.
struct SilentPort {
  SilentPort() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 4096);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
  }
  ~SilentPort() { close(fd); }
  int fd = -1;
  int port = 0;
};

double CpuSecondsOfChildren() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_CheckThousandChannels(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string clip = dir.filePath("clip.ts").toStdString();
  QProcess::execute("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=4", "-f", "lavfi",
                               "-i", "sine=d=4", "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts",
                               QString::fromStdString(clip)});
  const std::string bytes = ReadFile(clip);
  if (bytes.empty()) {
    state.SkipWithError("ffmpeg made no clip");
    return;
  }
  httplib::Server server;
  server.Get("/.*", [&](const httplib::Request&, httplib::Response& res) { res.set_content(bytes, "video/mp2t"); });
  const int httpPort = server.bind_to_any_port("0.0.0.0");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  SilentPort silent;

  const std::string list = dir.filePath("check.lib").toStdString();
  ListMag lib;
  lib.nGroupMode = ListMag::kNoGroups;
  lib.Load(list);
  std::vector<int> hostOf(kChannels);
  for (int i = 0; i < kChannels; ++i) {
    hostOf[size_t(i)] = i % kHosts;
    const bool quiet = i / kHosts == 9;
    tagTV_ITEM t;
    t.strName = "Channel " + std::to_string(i);
    t.strLocation = "http://127.0.0." + std::to_string(1 + i % kHosts) + ":" +
                    std::to_string(quiet ? silent.port : httpPort) + "/" + std::to_string(i) + ".ts";
    lib.Add(t);
  }
  lib.Save(list);

  for (auto _ : state) {
    const double cpuBefore = CpuSecondsOfChildren();
    QElapsedTimer clock;
    clock.start();
    QProcess check;
    check.start(QUILLON_LISTS, {"check", QString::fromStdString(list), "--codes"});
    check.waitForFinished(-1);
    const double wall = double(clock.elapsed()) / 1000;
    const double cpu = CpuSecondsOfChildren() - cpuBefore;

    std::vector<double> seconds(kChannels, 0);
    int alive = 0, lines = 0;
    std::istringstream out(check.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(out, line); ++lines) {
      std::vector<std::string> f;
      std::istringstream fields(line + "\t");
      for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
      if (f.size() != 7) continue;
      seconds[std::stoul(f[6])] = std::stod(f[1]) / 1000;
      alive += f[0] == "alive";
    }
    double all = 0;
    std::map<int, double> perHost;
    for (int i = 0; i < kChannels; ++i) {
      all += seconds[size_t(i)];
      perHost[hostOf[size_t(i)]] += seconds[size_t(i)];
    }
    double busiest = 0;
    for (const auto& [host, s] : perHost) busiest = std::max(busiest, s);
    const double ideal = std::max(all / kJobs, busiest / kPerHost);
    state.SetIterationTime(wall);
    state.counters["channels"] = lines;
    state.counters["alive"] = alive;
    state.counters["total_s"] = wall;
    state.counters["ideal_s"] = ideal;
    state.counters["total_per_ideal"] = wall / ideal;
    state.counters["cpu_cores"] = cpu / wall;
  }
  server.stop();
  serving.join();
}
BENCHMARK(BM_CheckThousandChannels)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
