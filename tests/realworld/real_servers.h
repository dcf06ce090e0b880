// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real servers from Debian's packages on 127.0.0.1, for tests that play what the world
// serves: nginx, Icecast 2 and VLC's RTSP output, fed by ffmpeg. Each starts on first use
// with its own configuration, ports and files in a scratch folder (never the system's
// instances), and is stopped with every child process when the object goes; the children
// also die with the test process. Under root the servers run as "nobody".
//
// One object per test suite, called from one thread at a time. A server's first use waits
// until it really serves and throws std::runtime_error, with the server's log tail, when it
// does not within a bound. The source pauses return as soon as the source is gone; it comes
// back by itself on the object's own thread, so the caller's event loop keeps running
// meanwhile. A source that fails to come back is reported on stderr and thrown by the next
// call.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class RealServers {
 public:
  static constexpr const char* kGuardAgent = "QuillonCheck/1.0";
  static constexpr const char* kGuardReferrer = "http://portal.test/";
  // The radio's icy-name.
  static constexpr const char* kRadioName = "Loopback Radio";

  RealServers();
  ~RealServers();
  RealServers(const RealServers&) = delete;
  RealServers& operator=(const RealServers&) = delete;

  // "http://127.0.0.1:<port>" + path, served by nginx from:
  //   /files/clip.mp4      10 s of 320x180 H.264 (a test pattern, 25 fps) with AAC sound (a tone)
  //   /files/clip.rm       the same as RealMedia (RealVideo 2, AC-3)
  //   /files/noise.mp4     200 with text that is no media
  //   /live/index.m3u8     live HLS made in real time: 1 s segments, 5 listed, older ones deleted
  //   /agent/clip.mp4      403 unless the User-Agent is exactly kGuardAgent
  //   /referrer/clip.mp4   403 unless the Referer is exactly kGuardReferrer
  //   /forbidden/clip.mp4  always 403
  //   /busy/...            always 429 (too many requests)
  //   /geo/...             always 451 (unavailable for legal reasons)
  //   anything else, e.g. /missing.mp4: 404
  // The live encoder starts with the first call; a path under /live/ also waits until the
  // playlist lists two segments, unless a restart's gap is running.
  std::string Http(const std::string& path);

  // Logos: "http://127.0.0.1:<port>" + path, served by the same nginx (without the live
  // encoder) from LogoFolder(), which the test fills:
  //   /logos/NAME    the file, with nginx's ETag and Last-Modified and "expires 1h"
  //   /logos/moved.png  302 to /logos/<kMovedLogo>
  //   /slow/NAME     the same file at 2 KB/s, to hold fetches open
  // nginx also listens on 127.0.0.2 and 127.0.0.3 at the same port: other hosts.
  // LogoLog() is the access log of those paths, a line a request:
  // "<address> <end, s since 1970> <duration, s> <status> <path>".
  static constexpr const char* kMovedLogo = "red.png";
  std::string Logos(const std::string& path);
  std::string LogoFolder();
  std::string LogoLog();
  // The live encoder stops now and the playlist stays as it was: stale, with no end tag.
  // `gap` later a new encoder continues the list after an EXT-X-DISCONTINUITY tag.
  void RestartLiveSource(std::chrono::milliseconds gap);

  // http://127.0.0.1:<port>/radio.mp3: Icecast 2 with an ffmpeg MP3 source (a tone,
  // 64 kbit/s mono), ICY metadata every 4096 bytes of audio for listeners that ask.
  std::string Radio();
  // Sets the StreamTitle listeners read, byte for byte as given (UTF-8 and Latin-1 alike);
  // it is set again when the source comes back after a pause.
  void SetRadioTitle(const std::string& title);
  // The source disconnects now. Icecast then ends every listener's response at once (a
  // clean close, no error) and answers 404 for the mount; `gap` later the source is back.
  void PauseRadioSource(std::chrono::milliseconds gap);

  // rtsp://127.0.0.1:<port>/live: VLC's RTSP output of clip.mp4, looped, run as an
  // unprivileged user. It takes RTP over UDP only (SETUP over TCP answers 461).
  std::string Rtsp();

  // "http://127.0.0.1:<port>" + path on a port that refuses connections: it is held
  // bound, and never listens, for the object's life.
  std::string Refusing(const std::string& path = "/live.m3u8");
  // An address whose host cannot resolve (".invalid" is reserved for that).
  static std::string Unresolvable();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One set of real servers for a whole test suite: started before its first test and
// stopped after its last. Base is the suite's own fixture.
template <class Base>
class WithRealServers : public Base {
 protected:
  static void SetUpTestSuite() { servers_ = new RealServers; }
  static void TearDownTestSuite() {
    delete servers_;
    servers_ = nullptr;
  }
  static RealServers& S() { return *servers_; }
  static inline RealServers* servers_ = nullptr;
};

// A TCP listener on 127.0.0.1 that accepts and never answers, counting connections.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path = "/x") const;
  // Connections open now (accepted and not yet closed by the client).
  int Open() const;
  // The most ever open at the same time.
  int MostAtOnce() const;
  int Accepted() const;

 private:
  void Loop();

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  int open_ = 0;
  int most_ = 0;
  int accepted_ = 0;
  std::thread thread_;
};
