// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/realworld/real_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/realworld/child_process.h"
#include "tests/realworld/launcher.h"
#include "tests/realworld/probes.h"

using realworld::ChildProcess;
using realworld::FileTail;
using realworld::HttpGet;
using namespace std::chrono_literals;

namespace {

// How long AwaitServing waits for any server, stream or mount to start serving before it throws.
constexpr auto kStartBound = 20s;
// The number of fresh ports StartOnFreePort tries, when a server ends before serving, before it
// rethrows.
constexpr int kPortTries = 3;
// The user and group that Folder hands writable folders to when running as root.
constexpr uid_t kNobody = 65534;
constexpr const char* kSourcePassword = "quillon-source";
constexpr const char* kAdminPassword = "quillon-admin";
// Repeated up to 64 KiB as noise.mp4: an HTML page under a video name, also used as nginx's
// readiness probe.
constexpr const char* kNoise = "<html><body>This channel is not available in your region.</body></html>\n";

// Thrown when a server ended before it served: on a port taken meanwhile, another try helps.
struct EndedEarly : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The scratch folder: mode 0755 all the way, so the servers' unprivileged user reads it.
class Scratch {
 public:
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // Only as root: every folder from base up to, but not including, the root must let others
    // enter it; a folder stat cannot read is not checked here.
    if (geteuid() == 0) {
      for (std::filesystem::path dir = base; dir != dir.root_path(); dir = dir.parent_path()) {
        struct stat info {};
        if (stat(dir.c_str(), &info) == 0 && !(info.st_mode & S_IXOTH))
          throw std::runtime_error("the servers run as nobody, who cannot enter " + dir.string() +
                                   "; point TMPDIR at a folder open to others");
      }
    }
    std::string pattern = base + "/quillon-servers-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so `pattern` then names the folder it made.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder in " + base);
    root_ = pattern;
    // mkdtemp makes the folder mode 0700; this opens it to the servers' user.
    chmod(root_.c_str(), 0755);
  }
  ~Scratch() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(root_, ignored);
  }
  // <root>/<name>, made if missing; `servers_write`: owned by the servers' user.
  std::string Folder(const std::string& name, bool servers_write = false) const {
    const std::string path = root_ + "/" + name;
    std::filesystem::create_directories(path);
    chmod(path.c_str(), 0755);
    // Without root the folder stays the caller's and nothing is handed over.
    if (servers_write && geteuid() == 0 && chown(path.c_str(), kNobody, kNobody) != 0)
      throw std::runtime_error("cannot hand " + path + " to nobody");
    return path;
  }

 private:
  std::string root_;
};

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A file that failed to open leaves the stream failed, so this also reports an unwritable path.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
  // 0644 so the servers' unprivileged user can read what is written.
  chmod(path.c_str(), 0644);
}

std::string Loopback(int port, const std::string& path, const std::string& scheme = "http") {
  return scheme + "://127.0.0.1:" + std::to_string(port) + path;
}

// The highest N of the "segN.ts" lines of a playlist; -1 when it lists none.
int LastSegment(const std::string& playlist) {
  // For lines "seg3.ts" and "seg4.ts" it returns 4; atoi reads the digits after "seg".
  int last = -1;
  std::istringstream lines(playlist);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("seg") && line.find(".ts") != std::string::npos)
      last = std::max(last, std::atoi(line.c_str() + 3));
  return last;
}

// A command line from words separated by blanks; paths are added as words of their own.
std::vector<std::string> Words(const std::string& text) {
  // Splitting on blanks means no word may hold a space, which is why paths are pushed separately.
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

void Append(std::vector<std::string>& argv, const std::vector<std::string>& more) {
  argv.insert(argv.end(), more.begin(), more.end());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file reads as the empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Polls `serves` until it holds. Throws, with the logs' tails, when the child ends first
// or the bound passes.
void AwaitServing(ChildProcess& child, const std::string& what, const std::function<bool()>& serves,
                  const std::vector<std::string>& logs = {}) {
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  while (!serves()) {
    // Checked only after `serves` failed, so a server that served and then ended is not reported.
    const bool ended = !child.Running();
    if (ended || std::chrono::steady_clock::now() > deadline) {
      std::string message = what + (ended ? " ended before it served"
                                          : " did not serve within " + std::to_string(kStartBound.count()) + " s");
      message += "; the output of " + child.name() + " ends:\n" + child.LogTail();
      for (const std::string& log : logs) message += log + " ends:\n" + FileTail(log);
      // Only ending early throws EndedEarly, which StartOnFreePort retries on a new port; running
      // out of time is a plain runtime_error and is not retried.
      if (ended) throw EndedEarly(message);
      throw std::runtime_error(message);
    }
    std::this_thread::sleep_for(50ms);
  }
}

// Starts a server on a free port and waits until it serves, trying other ports when it
// ends early; returns the port.
int StartOnFreePort(std::unique_ptr<ChildProcess>& server,
                    const std::function<std::unique_ptr<ChildProcess>(int port)>& start,
                    const std::function<void(ChildProcess&, int port)>& await) {
  for (int attempt = 1;; ++attempt) {
    const int port = realworld::FreePort();
    // `start` also rewrites the configuration, since the port is part of it.
    server = start(port);
    try {
      await(*server, port);
      return port;
    } catch (const EndedEarly&) {
      // The dead child is dropped before the next try; after the last try the error is rethrown
      // with `server` empty.
      server.reset();
      if (attempt == kPortTries) throw;
    }
  }
}

}  // namespace

// Apart from refusing_socket, refusing_port and the mutex-guarded background_error, the members
// are touched by work run on `launcher`, one piece at a time.
struct RealServers::State {
  // Made on first use, so that making the object cannot fail; first, so that it goes last.
  std::optional<Scratch> scratch_folder;
  // MakeMedia is needed by both nginx and VLC but encodes only once.
  bool media_made = false;

  std::unique_ptr<ChildProcess> nginx;
  int web_port = 0;

  std::unique_ptr<ChildProcess> live;
  // True once AwaitLive saw two segments of the running encoder; cleared whenever an encoder
  // starts or stops.
  bool live_ready = false;
  // True while a restart is pending, so that StartLive and AwaitLive do nothing and the outage
  // stays visible.
  bool live_in_gap = false;
  // Raised by each RestartLiveSource; a pending restart holding an older number does nothing.
  int live_generation = 0;
  // The first segment the running encoder writes.
  int live_first_segment = 0;

  std::unique_ptr<ChildProcess> icecast;
  std::string icecast_dir;
  int radio_port = 0;
  std::unique_ptr<ChildProcess> radio_source;
  bool radio_in_gap = false;
  int radio_generation = 0;
  // Remembered so that a source started later gets the same title.
  bool titled = false;
  std::string title;

  std::unique_ptr<ChildProcess> vlc;
  int rtsp_port = 0;

  // -1 until Refusing first binds a socket.
  int refusing_socket = -1;
  int refusing_port = 0;

  // The first error of each server's start, keyed by the name given to Start; an entry is made
  // empty on first lookup.
  std::map<std::string, std::string> failures;
  // Set by StopAll so that work from Later that comes due afterwards does nothing.
  bool closing = false;
  std::mutex error_mutex;
  std::string background_error;

  // Last, so that it goes first: no work runs on a state being torn down.
  realworld::Launcher launcher;

  // Runs `work` on the launcher, after a failure in the background has been reported.
  void Do(const std::function<void()>& work) {
    {
      std::lock_guard<std::mutex> lock(error_mutex);
      // A background failure surfaces at the test's next Do; it is never cleared, so every Do
      // after it throws it.
      if (!background_error.empty()) throw std::runtime_error(background_error);
    }
    // Run blocks until the work ran, which lets the public methods capture their locals by
    // reference.
    launcher.Run(work);
  }

  // A server that failed to start fails again at once, rather than after another wait.
  void Start(const std::string& server, const std::function<void()>& start) {
    std::string& failure = failures[server];
    if (!failure.empty()) throw std::runtime_error(failure);
    try {
      start();
    } catch (const std::exception& e) {
      // Only exceptions derived from std::exception are remembered and make later starts fail at
      // once.
      failure = e.what();
      throw;
    }
  }

  void Later(std::chrono::milliseconds gap, std::function<void()> work) {
    launcher.RunAt(std::chrono::steady_clock::now() + gap, [this, work = std::move(work)] {
      // Checked when the work comes due, not when it is scheduled.
      if (closing) return;
      try {
        work();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "RealServers: %s\n", e.what());
        std::lock_guard<std::mutex> lock(error_mutex);
        // Only the latest background error is kept.
        background_error = e.what();
      }
    });
  }

  Scratch& scratch() {
    // Made on first use; Scratch's constructor can throw, and inside Do that reaches the caller
    // through Run.
    if (!scratch_folder) scratch_folder.emplace();
    return *scratch_folder;
  }
  std::string Folder(const std::string& name, bool servers_write = false) {
    return scratch().Folder(name, servers_write);
  }
  // Log("nginx") gives "<root>/logs/nginx.log".
  std::string Log(const std::string& name) { return Folder("logs") + "/" + name + ".log"; }

  void MakeMedia() {
    if (media_made) return;
    const std::string files = Folder("www/files");
    // One encode, two containers; a keyframe every second.
    std::vector<std::string> argv = Words(
        "ffmpeg -nostdin -nostats -loglevel warning -y"
        " -f lavfi -i testsrc=size=320x180:rate=25:duration=10"
        " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=10"
        " -map 0:v -map 1:a -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p"
        " -c:a aac -b:a 48k -ac 1 -movflags +faststart");
    // The first output file closes the H.264/AAC options; the options after it apply to the second
    // output, clip.rm, from the same inputs.
    argv.push_back(files + "/clip.mp4");
    Append(argv, Words("-map 0:v -map 1:a -c:v rv20 -b:v 300k -g 25 -c:a ac3 -b:a 64k -ac 1"));
    argv.push_back(files + "/clip.rm");
    ChildProcess ffmpeg(argv, Log("ffmpeg-clip"));
    // A failed encode is fatal, with the tail of ffmpeg's log in the message.
    if (!ffmpeg.Finish(60s))
      throw std::runtime_error("ffmpeg could not make the clips; its output ends:\n" + ffmpeg.LogTail());
    WriteFile(files + "/noise.mp4", [] {
      std::string text;
      while (text.size() < 64 * 1024) text += kNoise;
      return text;
    }());
    for (const char* guarded : {"agent", "referrer", "forbidden"}) {
      const std::string folder = Folder("www/" + std::string(guarded));
      // The guarded folders share the one encode through hard links; nginx decides who may read
      // each.
      std::filesystem::create_hard_link(files + "/clip.mp4", folder + "/clip.mp4");
    }
    media_made = true;
  }

  void StartWeb() {
    if (nginx) return;
    MakeMedia();
    // Handed to the servers' user, since nginx writes its logs, pid file and temp folders here.
    const std::string dir = Folder("nginx", true);
    web_port = StartOnFreePort(
        nginx,
        [&](int port) {
          WriteFile(dir + "/nginx.conf", NginxConf(dir, port));
          // -e: the log nginx opens before it reads its configuration.
          return std::make_unique<ChildProcess>(
              std::vector<std::string>{"nginx", "-p", dir, "-e", dir + "/error.log", "-c", dir + "/nginx.conf"},
              Log("nginx"), realworld::ChildOptions{.env = {}, .unprivileged = true});
        },
        [&](ChildProcess& server, int port) {
          AwaitServing(server, "nginx",
                       [&] { return HttpGet(Loopback(port, "/files/noise.mp4"), {}, 1, 2s).status == 200; },
                       {dir + "/error.log"});
        });
  }

  std::string NginxConf(const std::string& dir, int port) {
    const std::string www = Folder("www");
    std::ostringstream conf;
    // One process, in the foreground: it dies with the test.
    conf << "daemon off;\nmaster_process off;\n"
         << "pid " << dir << "/nginx.pid;\n"
         << "error_log " << dir << "/error.log info;\n"
         << "events { worker_connections 256; }\n"
         << "http {\n"
         << "  access_log " << dir << "/access.log;\n";
    // Every temp path lies inside dir, so nothing nginx writes falls outside the scratch folder.
    for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
      conf << "  " << temp << "_temp_path " << dir << "/" << temp << ";\n";
    conf << "  types { image/png png; text/html html; video/mp4 mp4; application/vnd.rn-realmedia rm; application/vnd.apple.mpegurl m3u8; "
            "video/mp2t ts; }\n"
         << "  default_type application/octet-stream;\n"
         << "  log_format logos '$server_addr $msec $request_time $status $request_uri';\n"
         << "  server {\n"
         << "    listen 127.0.0.1:" << port << ";\n"
         << "    listen 127.0.0.2:" << port << ";\n"
         << "    listen 127.0.0.3:" << port << ";\n"
         << "    location /logos/ { expires 1h; access_log " << dir << "/logos.log logos; }\n"
         << "    location = /logos/moved.png { access_log " << dir << "/logos.log logos; return 302 /logos/" << kMovedLogo
         << "; }\n"
         << "    location /slow/ { alias " << www << "/logos/; limit_rate 2k; access_log " << dir
         << "/logos.log logos; }\n"
         << "    root " << www << ";\n"
         << "    location /live/ { add_header Cache-Control no-cache; }\n"
         << "    location /agent/ { if ($http_user_agent != \"" << kGuardAgent << "\") { return 403; } }\n"
         << "    location /referrer/ { if ($http_referer != \"" << kGuardReferrer << "\") { return 403; } }\n"
         << "    location /forbidden/ { return 403; }\n"
         << "    location /busy/ { return 429; }\n"
         << "    location /geo/ { return 451; }\n"
         << "  }\n}\n";
    return conf.str();
  }

  void StartLive() {
    if (live || live_in_gap) return;
    const std::string folder = Folder("www/live");
    // The playlist left by an earlier encoder; when there is none, ReadFile gives "" and
    // LastSegment -1.
    const int last = LastSegment(ReadFile(folder + "/index.m3u8"));
    // One past the highest segment listed: a list ending at seg7.ts makes this 8, and AwaitLive
    // then waits for seg9.
    live_first_segment = last + 1;
    // A later encoder continues the list, which marks the break with a discontinuity.
    std::string flags = "delete_segments+omit_endlist+temp_file";
    if (last >= 0) flags += "+append_list";
    std::vector<std::string> argv = Words(
        "ffmpeg -nostdin -nostats -loglevel warning -re"
        " -f lavfi -i testsrc=size=320x180:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100"
        " -map 0:v -map 1:a -c:v libx264 -preset ultrafast -tune zerolatency -g 25 -sc_threshold 0"
        " -pix_fmt yuv420p -b:v 200k -c:a aac -b:a 48k -ac 1 -threads 1"
        " -f hls -hls_time 1 -hls_list_size 5 -hls_flags " +
        flags + " -hls_segment_filename");
    Append(argv, {folder + "/seg%d.ts", folder + "/index.m3u8"});
    live = std::make_unique<ChildProcess>(argv, Log("ffmpeg-live"));
    // Cleared so that the next /live/ request waits for this encoder's segments.
    live_ready = false;
  }

  // Until nginx serves a playlist with two segments of the running encoder.
  void AwaitLive() {
    if (live_ready || live_in_gap) return;
    AwaitServing(*live, "the live HLS stream", [&] {
      const realworld::HttpReply reply = HttpGet(Loopback(web_port, "/live/index.m3u8"), {}, 1 << 16, 2s);
      // Two segments of the running encoder: with a first segment of 8, seg9 must be listed.
      return reply.status == 200 && LastSegment(reply.body) >= live_first_segment + 1;
    });
    live_ready = true;
  }

  void StopLive() {
    if (live) live->Stop();
    live.reset();
    live_ready = false;
  }

  void StartRadio() {
    if (!icecast) {
      // Kept in icecast_dir too, for the error log that later source starts quote on failure.
      const std::string dir = icecast_dir = Folder("icecast", true);
      radio_port = StartOnFreePort(
          icecast,
          [&](int port) {
            WriteFile(dir + "/icecast.xml", IcecastConf(dir, port));
            return std::make_unique<ChildProcess>(std::vector<std::string>{"icecast2", "-c", dir + "/icecast.xml"},
                                                  Log("icecast"),
                                                  realworld::ChildOptions{.env = {}, .unprivileged = true});
          },
          [&](ChildProcess& server, int port) {
            AwaitServing(server, "Icecast",
                         [&] { return HttpGet(Loopback(port, "/status-json.xsl"), {}, 1 << 16, 2s).status == 200; },
                         {dir + "/error.log"});
          });
    }
    // Icecast itself stays up across source pauses; only the source is started again.
    if (radio_source || radio_in_gap) return;
    // Bare MP3 frames, as a station's encoder sends them: no ID3 or Xing header.
    std::vector<std::string> argv = Words(
        "ffmpeg -nostdin -nostats -loglevel warning -re -f lavfi -i sine=frequency=440:sample_rate=44100"
        " -c:a libmp3lame -b:a 64k -ac 1 -id3v2_version 0 -write_xing 0 -content_type audio/mpeg -f mp3"
        " -ice_name");
    argv.push_back(kRadioName);
    argv.push_back("icecast://source:" + std::string(kSourcePassword) + "@127.0.0.1:" + std::to_string(radio_port) +
                   "/radio.mp3");
    radio_source = std::make_unique<ChildProcess>(argv, Log("ffmpeg-radio"));
    // The mount answering 200 shows the source has connected.
    AwaitServing(*radio_source, "the radio mount",
                 [&] { return HttpGet(Loopback(radio_port, "/radio.mp3"), {}, 1, 2s).status == 200; },
                 {icecast_dir + "/error.log"});
    // A source restarted after a pause carries the title set before it.
    if (titled) ApplyTitle();
  }

  std::string IcecastConf(const std::string& dir, int port) const {
    std::ostringstream conf;
    conf << "<icecast>\n"
         << "  <location>loopback</location>\n  <admin>nobody@localhost</admin>\n  <hostname>127.0.0.1</hostname>\n"
         << "  <limits><clients>64</clients><sources>4</sources><source-timeout>5</source-timeout></limits>\n"
         << "  <authentication><source-password>" << kSourcePassword << "</source-password>"
         << "<admin-user>admin</admin-user><admin-password>" << kAdminPassword << "</admin-password></authentication>\n"
         << "  <listen-socket><port>" << port << "</port><bind-address>127.0.0.1</bind-address></listen-socket>\n"
         << "  <mount type=\"normal\"><mount-name>/radio.mp3</mount-name>"
         << "<mp3-metadata-interval>4096</mp3-metadata-interval></mount>\n"
         << "  <fileserve>1</fileserve>\n"
         << "  <paths><basedir>/usr/share/icecast2</basedir><logdir>" << dir << "</logdir>"
         << "<webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>"
         << "<pidfile>" << dir << "/icecast.pid</pidfile></paths>\n"
         << "  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
         << "<loglevel>3</loglevel></logging>\n"
         << "</icecast>\n";
    return conf.str();
  }

  // Without a charset Icecast takes the title as Latin-1 and hands listeners its bytes
  // unchanged, whatever their encoding; with charset=UTF-8 it converts them.
  void ApplyTitle() {
    // The title is percent-encoded into the query; the admin user and password travel in the URL.
    const std::string url = "http://admin:" + std::string(kAdminPassword) + "@127.0.0.1:" + std::to_string(radio_port) +
                            "/admin/metadata?mount=/radio.mp3&mode=updinfo&song=" + realworld::Escape(title);
    const realworld::HttpReply reply = HttpGet(url, {}, 1 << 16, 5s);
    // Success needs both status 200 and "<return>1</return>" in Icecast's reply.
    if (reply.status != 200 || reply.body.find("<return>1</return>") == std::string::npos)
      throw std::runtime_error("Icecast did not take the title \"" + title + "\": " + std::to_string(reply.status) +
                               " " + reply.error + reply.body);
  }

  void StopRadioSource() {
    if (radio_source) radio_source->Stop();
    radio_source.reset();
    // Until Icecast has let the mount go.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Polls every 20 ms for up to 5 s until the mount answers 404, so the pause begins with the
    // mount already gone.
    while (HttpGet(Loopback(radio_port, "/radio.mp3"), {}, 1, 2s).status != 404) {
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("Icecast kept the mount /radio.mp3 after its source went");
      std::this_thread::sleep_for(20ms);
    }
  }

  void StartRtsp() {
    if (vlc) return;
    MakeMedia();
    // HOME points at a folder the servers' user may write, for VLC's per-user files.
    const std::string home = Folder("vlc", true);
    rtsp_port = StartOnFreePort(
        vlc,
        [&](int port) {
          return std::make_unique<ChildProcess>(
              std::vector<std::string>{"cvlc", "--no-video-title-show", "--loop", Folder("www/files") + "/clip.mp4",
                                       "--sout", "#rtp{sdp=" + Loopback(port, "/live", "rtsp") + "}", "--sout-keep"},
              Log("vlc"), realworld::ChildOptions{.env = {"HOME=" + home}, .unprivileged = true});
        },
        [&](ChildProcess& server, int port) {
          AwaitServing(server, "VLC's RTSP output", [&] {
            const std::string reply =
                realworld::RtspAsk("DESCRIBE", Loopback(port, "/live", "rtsp"), {"Accept: application/sdp"}, 2s);
            // Ready once DESCRIBE answers 200 with an SDP that has a video media line.
            return reply.starts_with("RTSP/1.0 200") && reply.find("m=video") != std::string::npos;
          });
        });
  }

  void StopAll() {
    // Set first, so that due background work does nothing once the children go.
    closing = true;
    // Sources come before the servers they feed, and every child is terminated before any is
    // destroyed.
    for (ChildProcess* child : {live.get(), radio_source.get(), vlc.get(), icecast.get(), nginx.get()})
      if (child) child->Terminate();
    for (auto* child : {&live, &radio_source, &vlc, &icecast, &nginx}) child->reset();
  }
};

RealServers::RealServers() : state_(std::make_unique<State>()) {}

RealServers::~RealServers() {
  // The children are stopped on the launcher's thread, the one that started them; State's
  // destructor then destroys the launcher first and joins its thread.
  state_->launcher.Run([this] { state_->StopAll(); });
  // The refusing socket is bound on the caller's thread and closed here.
  if (state_->refusing_socket >= 0) close(state_->refusing_socket);
}

std::string RealServers::Logos(const std::string& path) {
  // Logos start nginx only; Http also starts the live encoder.
  state_->Do([&] { state_->Start("nginx", [&] { state_->StartWeb(); }); });
  return Loopback(state_->web_port, path);
}

std::string RealServers::LogoFolder() {
  std::string folder;
  // Creates www/logos if missing, without starting nginx.
  state_->Do([&] { folder = state_->Folder("www/logos"); });
  return folder;
}

std::string RealServers::LogoLog() {
  std::string text;
  state_->Do([&] {
    const std::string log = state_->Folder("nginx", true) + "/logos.log";
    // Empty until nginx has logged a logo request.
    if (std::filesystem::exists(log)) text = ReadFile(log);
  });
  return text;
}

std::string RealServers::Http(const std::string& path) {
  state_->Do([&] {
    // nginx and the encoder share one failure entry; only /live/ paths wait for the stream,
    // recorded apart as "live HLS".
    state_->Start("nginx", [&] {
      state_->StartWeb();
      state_->StartLive();
    });
    if (path.starts_with("/live/")) state_->Start("live HLS", [&] { state_->AwaitLive(); });
  });
  // web_port is read after Do returned, and Run's future orders that after the launcher's write.
  return Loopback(state_->web_port, path);
}

void RealServers::RestartLiveSource(std::chrono::milliseconds gap) {
  state_->Do([&] {
    state_->Start("nginx", [&] { state_->StartWeb(); });
    state_->StopLive();
    state_->live_in_gap = true;
    const int generation = ++state_->live_generation;
    state_->Later(gap, [this, generation] {
      // A newer restart supersedes this one: after gaps of 500 ms and then 100 ms, the first
      // scheduled holds generation 1 while live_generation is 2, so only the second starts the
      // encoder.
      if (generation != state_->live_generation) return;
      state_->live_in_gap = false;
      // Runs in the background; a failure here becomes background_error and surfaces at the next
      // Do.
      state_->StartLive();
      state_->AwaitLive();
    });
  });
}

std::string RealServers::Radio() {
  state_->Do([&] { state_->Start("Icecast", [&] { state_->StartRadio(); }); });
  return Loopback(state_->radio_port, "/radio.mp3");
}

void RealServers::SetRadioTitle(const std::string& title) {
  state_->Do([&] {
    state_->Start("Icecast", [&] { state_->StartRadio(); });
    state_->title = title;
    state_->titled = true;
    // During a pause there is no source; StartRadio applies the title when the source returns.
    if (state_->radio_source) state_->ApplyTitle();
  });
}

void RealServers::PauseRadioSource(std::chrono::milliseconds gap) {
  state_->Do([&] {
    state_->Start("Icecast", [&] { state_->StartRadio(); });
    state_->StopRadioSource();
    state_->radio_in_gap = true;
    const int generation = ++state_->radio_generation;
    state_->Later(gap, [this, generation] {
      if (generation != state_->radio_generation) return;
      state_->radio_in_gap = false;
      // Going through Start records a failure of the restarted source under "Icecast" too.
      state_->Start("Icecast", [&] { state_->StartRadio(); });
    });
  });
}

std::string RealServers::Rtsp() {
  state_->Do([&] { state_->Start("VLC", [&] { state_->StartRtsp(); }); });
  return Loopback(state_->rtsp_port, "/live", "rtsp");
}

std::string RealServers::Refusing(const std::string& path) {
  // Runs on the caller's thread, not the launcher's; the socket is made once and kept until
  // destruction.
  if (state_->refusing_socket < 0) {
    // Bound and never listening: connections are refused, and no one else gets the port.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 lets the kernel choose; getsockname reads back which port it was.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      if (fd >= 0) close(fd);
      throw std::runtime_error("cannot hold a port on 127.0.0.1");
    }
    state_->refusing_socket = fd;
    state_->refusing_port = ntohs(address.sin_port);
  }
  return Loopback(state_->refusing_port, path);
}

// Names under .invalid never resolve, so the check reports the host as unknown.
std::string RealServers::Unresolvable() { return "http://quillon-check.invalid/live.m3u8"; }
