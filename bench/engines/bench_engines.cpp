// SPDX-License-Identifier: GPL-3.0-or-later
// Time from play to the playing state on both engines, for a local file and for the
// same file over loopback HTTP, beside a bare libmpv handle loading the same source
// in the same run with the same video path (software render context); the resident
// memory one engine adds while it plays a 640 x 360 stream; and how long destroying
// an engine that plays takes. Runs offscreen without sound.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <mpv/client.h>
#include <mpv/render.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/engines/real_engine.h"
#include "platform/engines/wmp_engine.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A 640 x 360 clip of 20 s with sound, recorded once by libmpv's encoder.
const std::string& Clip() {
  static const std::string file = [] {
    const std::string dir = QDir::tempPath().toStdString() + "/quillon-bench";
    QDir().mkpath(QString::fromStdString(dir));
    const std::string f = dir + "/clip-640x360.ts";
    if (!ReadFile(f).empty()) return f;
    mpv_handle* h = mpv_create();
    for (auto [k, v] : {std::pair{"config", "no"}, {"terminal", "no"}, {"of", "mpegts"}, {"ovc", "mpeg2video"},
                        {"ovcopts", "b=1500000"}, {"oac", "mp2"}})
      mpv_set_option_string(h, k, v);
    mpv_set_option_string(h, "o", f.c_str());
    mpv_initialize(h);
    const char* args[] = {"loadfile", "av://lavfi:testsrc2=s=640x360:r=25:d=20[out0];sine=f=440:d=20[out1]", nullptr};
    mpv_command(h, args);
    for (;;) {
      mpv_event* e = mpv_wait_event(h, 60);
      if (e->event_id == MPV_EVENT_END_FILE || e->event_id == MPV_EVENT_NONE) break;
    }
    mpv_terminate_destroy(h);
    return f;
  }();
  return file;
}

class Server {
 public:
  Server() : data_(ReadFile(Clip())) {
    http_.Get("/clip.ts", [this](const httplib::Request&, httplib::Response& res) { res.set_content(data_, "video/mp2t"); });
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  ~Server() {
    http_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/clip.ts"; }

 private:
  std::string data_;
  httplib::Server http_;
  int port_ = 0;
  std::thread thread_;
};

Server& LoopbackServer() {
  static Server server;
  return server;
}

std::string Source(int which) { return which == 0 ? Clip() : LoopbackServer().Url(); }
const char* SourceName(int which) { return which == 0 ? "local file" : "loopback HTTP"; }

// Wakes the baseline's loop for libmpv's events and for new frames alike, as both wake
// the engines' GUI thread. The callbacks may not call into libmpv.
class Wakeups {
 public:
  static void Event(void* self) { static_cast<Wakeups*>(self)->Post(false); }
  static void Frame(void* self) { static_cast<Wakeups*>(self)->Post(true); }

  // False when nothing came by the deadline; *frame tells whether a new frame came.
  bool Wait(std::chrono::steady_clock::time_point deadline, bool* frame) {
    std::unique_lock lock(mutex_);
    if (!woken_cv_.wait_until(lock, deadline, [this] { return woken_; })) return false;
    woken_ = false;
    *frame = std::exchange(frame_, false);
    return true;
  }

 private:
  void Post(bool frame) {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
      frame_ = frame_ || frame;
    }
    woken_cv_.notify_one();
  }
  std::mutex mutex_;
  std::condition_variable woken_cv_;
  bool woken_ = false;
  bool frame_ = false;
};

// The baseline: a bare handle with libmpv's defaults but the same outputs, from
// loadfile to the first frame shown. mpv's own scripts (youtube-dl hook, statistics
// overlay, console) are off as in the engines: the player waits for them to start
// before its first load, which would count against the baseline.
void BM_BareLibmpv(benchmark::State& state) {
  const std::string source = Source(int(state.range(0)));
  state.SetLabel(SourceName(int(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    mpv_handle* h = mpv_create();
    for (auto [k, v] : {std::pair{"config", "no"}, {"vo", "libmpv"}, {"ao", "null"}, {"ytdl", "no"},
                        {"load-stats-overlay", "no"}, {"load-osd-console", "no"}})
      mpv_set_option_string(h, k, v);
    mpv_initialize(h);
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)}, {}};
    mpv_render_context* ctx = nullptr;
    mpv_render_context_create(&ctx, h, params);
    Wakeups wakeups;
    mpv_set_wakeup_callback(h, &Wakeups::Event, &wakeups);
    mpv_render_context_set_update_callback(ctx, &Wakeups::Frame, &wakeups);
    std::vector<unsigned char> pixels(16 * 16 * 4);
    const auto draw = [&] {
      int size[2] = {16, 16};
      size_t stride = 64;
      mpv_render_param r[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                              {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
                              {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                              {MPV_RENDER_PARAM_SW_POINTER, pixels.data()},
                              {}};
      mpv_render_context_render(ctx, r);
    };
    state.ResumeTiming();

    const char* args[] = {"loadfile", source.c_str(), nullptr};
    mpv_command_async(h, 0, args);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool playing = false;
    while (!playing) {
      bool frame = false;
      if (!wakeups.Wait(deadline, &frame)) {
        state.SkipWithError("the bare handle did not reach playing");
        break;
      }
      bool failed = false;
      for (mpv_event* e = mpv_wait_event(h, 0); e->event_id != MPV_EVENT_NONE; e = mpv_wait_event(h, 0)) {
        playing = playing || e->event_id == MPV_EVENT_PLAYBACK_RESTART;
        failed = failed || e->event_id == MPV_EVENT_END_FILE;
      }
      if (failed) {
        state.SkipWithError("the bare handle could not play");
        break;
      }
      if (frame && !playing && (mpv_render_context_update(ctx) & MPV_RENDER_UPDATE_FRAME)) draw();
    }

    state.PauseTiming();
    mpv_render_context_free(ctx);
    mpv_terminate_destroy(h);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BareLibmpv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

template <class Engine>
bool Playing(Engine& e);
template <>
bool Playing(qmpv::RealEngine& e) {
  return e.GetPlayState() == qmpv::RealEngine::kPlaying;
}
template <>
bool Playing(qmpv::WmpEngine& e) {
  return e.playState() == qmpv::WmpEngine::kPlaying;
}
void Play(qmpv::RealEngine& e, const std::string& url) {
  e.SetSource(url);
  e.DoPlay();
}
void Play(qmpv::WmpEngine& e, const std::string& url) {
  e.SetURL(url);
  e.Play();
}

// Runs the GUI thread's event loop, looking at done() after every batch of events, as
// the program's own loop would show a change; false after ms. The loop sleeps while
// nothing comes: QCoreApplication::processEvents drops WaitForMoreEvents, so it would
// spin, taking a core from libmpv, and dispatch on for its whole time slice first.
bool RunUntil(const std::function<bool()>& done, int ms) {
  const QDeadlineTimer deadline(ms);
  QTimer limit;  // wakes the loop at the deadline
  limit.setSingleShot(true);
  limit.start(ms);
  QEventLoop loop;
  while (!done()) {
    if (deadline.hasExpired()) return false;
    loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// From DoPlay / controls.play until the GUI thread gets past the playing state: what
// was queued when the engine reported it runs first, as it would before the host's
// window could show that state.
template <class Engine>
void BM_EngineToPlaying(benchmark::State& state) {
  const std::string source = Source(int(state.range(0)));
  state.SetLabel(SourceName(int(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    QString error;
    auto engine = Engine::Create(&error);
    bool shown = false;
    QObject::connect(&engine->core(), &qmpv::Core::PhaseChanged, engine.get(), [&] {
      if (Playing(*engine)) QMetaObject::invokeMethod(engine.get(), [&] { shown = true; }, Qt::QueuedConnection);
    });
    state.ResumeTiming();
    Play(*engine, source);
    if (!RunUntil([&] { return shown; }, 20000)) state.SkipWithError("the engine did not reach playing");
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_TEMPLATE(BM_EngineToPlaying, qmpv::RealEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_TEMPLATE(BM_EngineToPlaying, qmpv::WmpEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Resident memory one engine adds while it plays the 640 x 360 clip over HTTP in a
// shown 640 x 360 window, after 5 s of playing.
void BM_EngineResidentMemory(benchmark::State& state) {
  const std::string source = LoopbackServer().Url();
  for (auto _ : state) {
    const double before = ResidentMiB();
    QString error;
    QWidget host;
    host.resize(640, 360);
    auto engine = qmpv::WmpEngine::Create(&error);
    engine->SetParentWidget(&host);
    engine->window()->setGeometry(0, 0, 640, 360);
    engine->window()->show();
    host.show();
    Play(*engine, source);
    if (!RunUntil([&] { return Playing(*engine); }, 20000)) state.SkipWithError("the engine did not reach playing");
    RunUntil([] { return false; }, 5000);
    state.counters["MiB_above_process"] = ResidentMiB() - before;
    state.counters["goal_MiB"] = 80;
  }
}
BENCHMARK(BM_EngineResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Destroying an engine that plays: the window and the player go at once.
void BM_DestroyWhilePlaying(benchmark::State& state) {
  const std::string source = LoopbackServer().Url();
  for (auto _ : state) {
    state.PauseTiming();
    QString error;
    auto engine = qmpv::RealEngine::Create(&error);
    Play(*engine, source);
    if (!RunUntil([&] { return Playing(*engine); }, 20000)) state.SkipWithError("the engine did not reach playing");
    state.ResumeTiming();
    engine.reset();
  }
}
BENCHMARK(BM_DestroyWhilePlaying)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QUILLON_MPV_AO", "null", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  Clip();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
