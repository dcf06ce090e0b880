// SPDX-License-Identifier: GPL-3.0-or-later
// The real servers serve what their fixture promises, so that player tests on top of it
// fail only for the player's faults.
#include "tests/realworld/real_servers.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/realworld/probes.h"
#include "tests/support/test_dir.h"

using namespace std::chrono_literals;
using realworld::Connection;
using realworld::HttpGet;
using realworld::PortOf;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Polls `done` every 50 ms until it holds or `bound` passes.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  // Checks `done` before the deadline, so a condition that already holds returns true without
  // sleeping, and one more check follows the last sleep even when it overran `bound`.
  const auto deadline = Clock::now() + bound;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// What ffprobe makes of an address: one "codec,width,height" line a stream, or its error.
std::string Probe(const std::string& url, const std::string& options = "") {
  // `timeout 20` bounds a stuck ffprobe, stderr is merged into the output so a failure's message
  // is returned like a result, and `csv=p=0` drops the section name so a video line reads like
  // "h264,320,180".
  const std::string command = "timeout 20 ffprobe -v error " + options +
                              " -show_entries stream=codec_name,width,height -of csv=p=0 '" + url + "' 2>&1";
  // pclose runs when `pipe` goes; if popen fails the pointer is null, the loop never reads, and
  // the result is empty.
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  std::array<char, 512> buffer;
  while (pipe && fgets(buffer.data(), int(buffer.size()), pipe.get())) output += buffer.data();
  return output;
}

// `sequence` stays -1 when the playlist has no EXT-X-MEDIA-SEQUENCE tag; `segments` counts URI
// lines, not tags.
struct Playlist {
  long sequence = -1;
  int segments = 0;
  bool discontinuity = false;
  bool ended = false;
  std::string last_uri;
  // The media sequence number of the newest segment.
  long Newest() const { return sequence + segments - 1; }
};

Playlist ReadPlaylist(const std::string& url) {
  Playlist playlist;
  std::istringstream lines(HttpGet(url).body);
  for (std::string line; std::getline(lines, line);) {
    // 22 is the length of "#EXT-X-MEDIA-SEQUENCE:", so the rest is the number; std::stol throws
    // when no number follows.
    if (line.starts_with("#EXT-X-MEDIA-SEQUENCE:")) playlist.sequence = std::stol(line.substr(22));
    if (line.starts_with("#EXT-X-DISCONTINUITY")) playlist.discontinuity = true;
    if (line.starts_with("#EXT-X-ENDLIST")) playlist.ended = true;
    // Every non-empty line not starting with '#' is a segment URI; the last one read is the newest
    // listed, kept in `last_uri`.
    if (!line.empty() && line[0] != '#') {
      ++playlist.segments;
      playlist.last_uri = line;
    }
  }
  return playlist;
}

// How many MPEG-1 Layer III frames follow one another from the first frame header on.
int ChainedMp3Frames(const std::string& audio) {
  // Bit rates in kbit/s by header index; index 0 (free format) and 15 are refused by the header
  // check, so neither is ever looked up.
  static constexpr int kBitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static constexpr int kRates[] = {44100, 48000, 32000};
  const auto header_at = [&](std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(audio[at + i]); };
    // A header is 0xFF, then MPEG-1 Layer III with or without CRC, a bit rate index of 1 to 14 and
    // a sample rate index of 0 to 2; the frame length is 144 * bit rate / sample rate plus the
    // padding bit, e.g. 64 kbit/s at 44100 Hz gives 144 * 64000 / 44100 = 208, or 209 padded.
    const bool header = at + 4 <= audio.size() && byte(0) == 0xFF && (byte(1) & 0xFE) == 0xFA && (byte(2) >> 4) > 0 &&
                        (byte(2) >> 4) < 15 && ((byte(2) >> 2) & 3) < 3;
    return header
               ? std::size_t(144 * 1000 * kBitrates[byte(2) >> 4] / kRates[(byte(2) >> 2) & 3] + ((byte(2) >> 1) & 1))
               : std::size_t(0);
  };
  int best = 0;
  // Tries each start offset until one chains at least two frames, so a lone 0xFF pair inside audio
  // data is not counted; `best` ending nonzero stops the scan at the first such start.
  for (std::size_t start = 0; start + 4 <= audio.size() && best == 0; ++start) {
    int frames = 0;
    // The shortest possible frame is 144 * 32000 / 48000 = 96 bytes, so `at` always advances; the
    // chain ends at the first non-header or where fewer than 4 bytes remain.
    for (std::size_t at = start, length; (length = header_at(at)) != 0; at += length) ++frames;
    if (frames > 1) best = frames;
  }
  return best;
}

// A listener of an Icecast mount that asks for ICY metadata, splitting the stream into
// audio and StreamTitles.
class IcyListener {
 public:
  // Sends an HTTP/1.0 request with Icy-MetaData: 1 and reads for at most 5 s until the blank line
  // ending the headers, or until the server closes.
  explicit IcyListener(const std::string& url) : connection_(PortOf(url)) {
    const std::string path = url.substr(url.find('/', url.find("://") + 3));
    connection_.Send("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nIcy-MetaData: 1\r\n\r\n");
    const auto deadline = Clock::now() + 5s;
    while (received_.find("\r\n\r\n") == std::string::npos && Clock::now() < deadline &&
           connection_.ReadSome(received_, 500ms) != Connection::Read::kClosed) {
    }
    const std::size_t end = received_.find("\r\n\r\n");
    // Without complete headers, `metaint_` stays 0, so Split never moves anything and `audio_` and
    // `titles_` stay empty.
    if (end == std::string::npos) return;
    // The headers keep the CRLF of their last line; bytes read past the blank line stay in
    // `received_` as stream data.
    headers_ = received_.substr(0, end + 2);
    received_.erase(0, end + 4);
    const std::size_t field = headers_.find("icy-metaint:");
    // 12 is the length of "icy-metaint:", and atoi skips the space after the colon; the match is
    // case-sensitive.
    if (field != std::string::npos) metaint_ = std::atoi(headers_.c_str() + field + 12);
    // The stream opens with `metaint_` audio bytes before its first metadata block.
    audio_left_ = metaint_;
  }

  const std::string& headers() const { return headers_; }
  int metaint() const { return metaint_; }
  const std::string& audio() const { return audio_; }
  const std::vector<std::string>& titles() const { return titles_; }

  // Reads until a StreamTitle equal to `title` arrives; false when it did not within `bound`.
  bool AwaitTitle(const std::string& title, std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    // Only the newest title counts, so an earlier match followed by another title keeps the loop
    // reading.
    while (titles_.empty() || titles_.back() != title) {
      if (Clock::now() > deadline || !ReadMore(500ms)) return false;
    }
    return true;
  }

  // How long until the server closes the connection; nothing when still open after `bound`.
  std::optional<std::chrono::milliseconds> AwaitClose(std::chrono::milliseconds bound) {
    const auto start = Clock::now();
    // The duration returned is when ReadMore first saw the close, so it is accurate to about the
    // 100 ms wait of a round.
    while (Clock::now() - start < bound)
      if (!ReadMore(100ms)) return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return std::nullopt;
  }

 private:
  // False once the connection is closed.
  bool ReadMore(std::chrono::milliseconds wait) {
    const Connection::Read read = connection_.ReadSome(received_, wait);
    // Split runs even on a close, so bytes that came with the close still reach `audio_` and
    // `titles_`.
    Split();
    return read != Connection::Read::kClosed;
  }

  void Split() {
    // Alternates `metaint_` audio bytes with one metadata block: a length byte times 16, then that
    // many bytes; a length byte of 0 is an empty block with no title, and a byte of 2 means 32
    // bytes follow.
    while (metaint_ > 0 && !received_.empty()) {
      if (audio_left_ > 0) {
        const std::size_t take = std::min(received_.size(), std::size_t(audio_left_));
        audio_.append(received_, 0, take);
        received_.erase(0, take);
        audio_left_ -= int(take);
        continue;
      }
      const std::size_t length = static_cast<unsigned char>(received_[0]) * 16;
      // An incomplete block stays in `received_` until a later read completes it.
      if (received_.size() < 1 + length) return;
      const std::string block = received_.substr(1, length);
      received_.erase(0, 1 + length);
      audio_left_ = metaint_;
      // The title is what lies between "StreamTitle='" (13 characters) and the next "';" after it.
      const std::size_t begin = block.find("StreamTitle='");
      const std::size_t end = block.find("';", begin);
      if (begin != std::string::npos && end != std::string::npos)
        titles_.push_back(block.substr(begin + 13, end - begin - 13));
    }
  }

  Connection connection_;
  std::string received_;
  std::string headers_;
  int metaint_ = 0;
  // Audio bytes still due before the next metadata block; at 0 the next byte is a length byte.
  int audio_left_ = 0;
  std::string audio_;
  std::vector<std::string> titles_;
};

// One RealServers serves every test of the suite, so a server started in one test keeps running,
// with its state such as the radio title, into the next.
class RealServersTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { servers_ = std::make_unique<RealServers>(); }
  static void TearDownTestSuite() { servers_.reset(); }
  static RealServers& servers() { return *servers_; }

 private:
  static inline std::unique_ptr<RealServers> servers_;
};

TEST_F(RealServersTest, NginxAnswersEachPathByItsGuards) {
  // The whole clip is the expected start of every 200 for clip.mp4, so a guarded path must serve
  // exactly the same bytes.
  const std::string clip = HttpGet(servers().Http("/files/clip.mp4")).body;
  ASSERT_GT(clip.size(), 8u);
  // An MP4 file begins with a box whose type, bytes 4 to 7, is "ftyp".
  ASSERT_EQ(clip.substr(4, 4), "ftyp");
  const char* agent = RealServers::kGuardAgent;
  const char* referrer = RealServers::kGuardReferrer;
  struct Case {
    const char* path;
    const char* agent;
    const char* referrer;
    long status;
    std::string starts;  // how the body starts when it is served
  };
  const Case cases[] = {
      {"/files/clip.mp4", nullptr, nullptr, 200, clip},
      {"/files/clip.mp4", agent, referrer, 200, clip},
      {"/files/clip.rm", nullptr, nullptr, 200, ".RMF"},
      {"/files/noise.mp4", nullptr, nullptr, 200, "<html>"},
      {"/live/index.m3u8", nullptr, nullptr, 200, "#EXTM3U"},
      {"/agent/clip.mp4", nullptr, nullptr, 403, ""},
      {"/agent/clip.mp4", agent, nullptr, 200, clip},
      {"/agent/clip.mp4", "QuillonCheck/1.0 (X11)", nullptr, 403, ""},
      {"/agent/clip.mp4", "quilloncheck/1.0", nullptr, 403, ""},
      {"/agent/clip.mp4", nullptr, referrer, 403, ""},
      {"/referrer/clip.mp4", nullptr, nullptr, 403, ""},
      {"/referrer/clip.mp4", nullptr, referrer, 200, clip},
      {"/referrer/clip.mp4", nullptr, "http://portal.test/other", 403, ""},
      {"/referrer/clip.mp4", agent, nullptr, 403, ""},
      {"/forbidden/clip.mp4", nullptr, nullptr, 403, ""},
      {"/forbidden/clip.mp4", agent, referrer, 403, ""},
      {"/missing.mp4", nullptr, nullptr, 404, ""},
      {"/missing.mp4", agent, referrer, 404, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " agent=" + (c.agent ? c.agent : "-") +
                 " referrer=" + (c.referrer ? c.referrer : "-"));
    std::vector<std::string> headers;
    if (c.agent) headers.push_back(std::string("User-Agent: ") + c.agent);
    if (c.referrer) headers.push_back(std::string("Referer: ") + c.referrer);
    const realworld::HttpReply reply = HttpGet(servers().Http(c.path), headers);
    EXPECT_EQ(reply.status, c.status) << reply.error;
    // An empty `starts` matches any body, so the refused cases check only the status.
    EXPECT_TRUE(reply.body.starts_with(c.starts)) << reply.body.substr(0, 64);
  }
}

TEST_F(RealServersTest, FilesProbeAsWhatTheirNamesSay) {
  const struct {
    const char* path;
    const char* streams;
  } cases[] = {
      {"/files/clip.mp4", "h264,320,180\naac\n"},
      {"/files/clip.rm", "rv20,320,180\nac3\n"},
      {"/agent/clip.mp4", "Server returned 403 Forbidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The failure message probes again, which happens only when the expectation fails.
    EXPECT_NE(Probe(servers().Http(c.path)).find(c.streams), std::string::npos) << Probe(servers().Http(c.path));
  }
  const std::string noise = Probe(servers().Http("/files/noise.mp4"));
  EXPECT_EQ(noise.find("h264"), std::string::npos) << noise;
  // nginx serves noise.mp4 with 200, so the failure must come from ffprobe finding no media, not
  // from HTTP.
  EXPECT_NE(noise.find("Invalid data"), std::string::npos) << noise;
}

TEST_F(RealServersTest, LivePlaylistAdvancesStallsWhileRestartingAndComesBack) {
  const std::string url = servers().Http("/live/index.m3u8");
  const Playlist first = ReadPlaylist(url);
  ASSERT_GE(first.segments, 2);
  const std::string segment = HttpGet(servers().Http("/live/" + first.last_uri)).body;
  // Two 188-byte TS packets at least, since the next check reads segment[188]; 0x47 is the TS sync
  // byte that starts each packet.
  ASSERT_GE(segment.size(), 376u);
  EXPECT_EQ(segment.size() % 188, 0u);
  EXPECT_TRUE(segment[0] == 0x47 && segment[188] == 0x47) << "not MPEG-TS";
  // With 1 s segments, a running encoder lists a newer segment well within 5 s.
  EXPECT_TRUE(Eventually([&] { return ReadPlaylist(url).Newest() > first.Newest(); }, 5s));

  const auto restart = Clock::now();
  servers().RestartLiveSource(2s);
  const Playlist stopped = ReadPlaylist(url);
  // 1.5 s is longer than one segment but shorter than the 2 s gap, so a running encoder would have
  // added a segment and a stopped one cannot have.
  std::this_thread::sleep_for(1500ms);
  const Playlist stale = ReadPlaylist(url);
  EXPECT_EQ(stale.Newest(), stopped.Newest());
  EXPECT_FALSE(stale.ended);

  Playlist back;
  // Asks for at least two segments beyond the stopped list, so a segment added at the stop alone
  // does not count as the new encoder.
  EXPECT_TRUE(Eventually([&] { return (back = ReadPlaylist(url)).Newest() > stopped.Newest() + 1; }, 15s));
  EXPECT_GE(Clock::now() - restart, 2s);
  EXPECT_GE(back.sequence, stopped.sequence);
  // The new encoder's segments follow an EXT-X-DISCONTINUITY tag in the same list.
  EXPECT_TRUE(back.discontinuity);
  EXPECT_EQ(HttpGet(servers().Http("/live/" + back.last_uri)).status, 200);
}

TEST_F(RealServersTest, RadioStreamsMp3FramesWithTheTitlesItIsGiven) {
  IcyListener listener(servers().Radio());
  ASSERT_TRUE(listener.headers().starts_with("HTTP/1.0 200")) << listener.headers();
  EXPECT_NE(listener.headers().find("Content-Type: audio/mpeg"), std::string::npos) << listener.headers();
  EXPECT_NE(listener.headers().find(std::string("icy-name:") + RealServers::kRadioName), std::string::npos);
  EXPECT_EQ(listener.metaint(), 4096);

  // Titles reach listeners byte for byte, whatever their encoding.
  for (const std::string title :
       {"Evening News & Weather", "Late Jazz 'n' Blues", "Caf\xC3\xA9 \xE2\x98\x95", "Caf\xE9 du Monde"}) {
    // The ampersand and the apostrophes sit inside the quoted StreamTitle='...' field, and the
    // last two titles differ only in encoding.
    servers().SetRadioTitle(title);
    EXPECT_TRUE(listener.AwaitTitle(title, 10s)) << testing::PrintToString(listener.titles());
  }
  // Twenty chained frames show that Split cut the metadata out at exactly the right offsets; a
  // leftover metadata byte would break the chain.
  EXPECT_GE(ChainedMp3Frames(listener.audio()), 20);
}

TEST_F(RealServersTest, PausingTheRadioSourceEndsListenersUntilItIsBack) {
  servers().SetRadioTitle("Before the break");
  IcyListener listener(servers().Radio());
  // Waiting for the title makes sure the listener is receiving before the pause starts.
  ASSERT_TRUE(listener.AwaitTitle("Before the break", 10s));

  const auto pause = Clock::now();
  servers().PauseRadioSource(2s);
  const auto closed = listener.AwaitClose(1s);
  ASSERT_TRUE(closed.has_value()) << "Icecast kept the listener open without a source";
  // Right after the close the mount is gone, so Icecast answers 404 rather than waiting for the
  // source.
  EXPECT_EQ(HttpGet(servers().Radio(), {}, 1).status, 404);

  EXPECT_TRUE(Eventually([&] { return HttpGet(servers().Radio(), {}, 1).status == 200; }, 15s));
  EXPECT_GE(Clock::now() - pause, 2s);
  IcyListener again(servers().Radio());
  // A new listener reads the title set before the pause, because it is set again when the source
  // comes back.
  EXPECT_TRUE(again.AwaitTitle("Before the break", 10s)) << testing::PrintToString(again.titles());
}

TEST_F(RealServersTest, RtspDescribesWithSdpAndStreamsOverUdpOnly) {
  const std::string url = servers().Rtsp();
  const std::string sdp = realworld::RtspAsk("DESCRIBE", url, {"Accept: application/sdp"});
  EXPECT_TRUE(sdp.starts_with("RTSP/1.0 200")) << sdp;
  EXPECT_NE(sdp.find("Content-Type: application/sdp"), std::string::npos) << sdp;
  EXPECT_NE(sdp.find("m=video"), std::string::npos) << sdp;
  EXPECT_NE(sdp.find("m=audio"), std::string::npos) << sdp;

  const std::string tcp =
      realworld::RtspAsk("SETUP", url + "/trackID=1", {"Transport: RTP/AVP/TCP;unicast;interleaved=0-1"});
  EXPECT_TRUE(tcp.starts_with("RTSP/1.0 461")) << tcp;
  // `-rtsp_transport udp` keeps ffprobe from trying TCP, the transport the server refuses.
  EXPECT_NE(Probe(url, "-rtsp_transport udp").find("h264,320,180"), std::string::npos)
      << Probe(url, "-rtsp_transport udp");
}

TEST_F(RealServersTest, RefusingRefusesAndUnresolvableDoesNotResolve) {
  const std::string refusing = servers().Refusing();
  Connection connection(PortOf(refusing));
  EXPECT_FALSE(connection.connected());
  EXPECT_EQ(connection.error(), ECONNREFUSED);
  EXPECT_EQ(HttpGet(refusing).curl_code, CURLE_COULDNT_CONNECT);

  const std::string unresolvable = RealServers::Unresolvable();
  const std::string host = unresolvable.substr(7, unresolvable.find('/', 7) - 7);
  addrinfo* found = nullptr;
  const auto start = Clock::now();
  const int error = getaddrinfo(host.c_str(), "80", nullptr, &found);
  if (found) freeaddrinfo(found);
  EXPECT_NE(error, 0) << host << " resolved";
  // The lookup must fail at once, not by running into a resolver timeout.
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(HttpGet(unresolvable).curl_code, CURLE_COULDNT_RESOLVE_HOST);
}

TEST(SilentListenerTest, CountsConcurrentConnectionsAndNeverAnswers) {
  SilentListener silent;
  const int port = PortOf(silent.Url());
  {
    std::vector<std::unique_ptr<Connection>> open;
    for (int i = 0; i < 3; ++i) open.push_back(std::make_unique<Connection>(port));
    EXPECT_TRUE(Eventually([&] { return silent.Open() == 3; }, 2s)) << silent.Open();
    ASSERT_TRUE(open[0]->Send("GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    std::string answer;
    // kNothing is no bytes and no close within 500 ms: the request stays unanswered.
    EXPECT_EQ(open[0]->ReadSome(answer, 500ms), Connection::Read::kNothing) << answer;
    open[1]->Close();
    open[2]->Close();
    EXPECT_TRUE(Eventually([&] { return silent.Open() == 1; }, 2s)) << silent.Open();
  }
  // Leaving the block closes the last client connection, so the count must reach 0.
  EXPECT_TRUE(Eventually([&] { return silent.Open() == 0; }, 2s)) << silent.Open();
  Connection late(port);
  // Accepted counts every connection ever taken, so the three earlier ones and `late` make 4.
  EXPECT_TRUE(Eventually([&] { return silent.Accepted() == 4 && silent.Open() == 1; }, 2s));
  EXPECT_EQ(silent.MostAtOnce(), 3);
  // curl connects but gets no reply, so its 500 ms bound ends it with a timeout.
  EXPECT_EQ(HttpGet(silent.Url(), {}, 1024, 500ms).curl_code, CURLE_OPERATION_TIMEDOUT);
}

// The processes of a session, other than its leader.
std::vector<pid_t> SessionMembers(pid_t session) {
  std::vector<pid_t> members;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    // Only numeric entries of /proc are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // pid (comm) state ppid pgrp session ...; empty when the process has just gone.
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    // Fields are read after the last ')', since the command name in parentheses may itself hold
    // spaces or ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string state;
    pid_t parent = 0, group = 0, sid = 0;
    fields >> state >> parent >> group >> sid;
    // Zombies are skipped because they have exited and only wait to be reaped.
    if (sid == session && std::stoi(name) != session && state != "Z") members.push_back(std::stoi(name));
  }
  return members;
}

TEST(RealServersLifetimeTest, ServersEndWithTheObjectAndWithTheProcess) {
  std::string web;
  {
    RealServers servers;
    web = servers.Http("/files/clip.mp4");
    ASSERT_EQ(HttpGet(web).status, 200);
  }
  // Once the object is gone, nginx no longer listens on its port.
  EXPECT_EQ(Connection(PortOf(web)).error(), ECONNREFUSED);

  // A process in a session of its own starts every server and is killed.
  TestDir scratch;
  int out[2];
  // Close-on-exec, so that only the process's standard output holds the pipe.
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A new session whose id is the spawned pid, so every server it starts can be found by that id
  // through SessionMembers.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e)
    if (!std::string(*e).starts_with("TMPDIR=")) env_strings.emplace_back(*e);
  // The child's TMPDIR points into `scratch`, so the servers' scratch folders land where TestDir
  // can remove them.
  env_strings.push_back("TMPDIR=" + scratch.path());
  std::vector<char*> env;
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  char program[] = QUILLON_SERVER_ORPHAN;
  char* argv[] = {program, nullptr};
  pid_t orphan = 0;
  ASSERT_EQ(posix_spawn(&orphan, program, &actions, &attributes, argv, env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // With the parent's write end closed, the read below sees end of file once the child and its
  // inheritors are gone.
  close(out[1]);

  std::string said;
  char c;
  while (std::count(said.begin(), said.end(), '\n') < 3 && read(out[0], &c, 1) == 1) said += c;
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(orphan, &status, 0), orphan);
  // The spawned program must end by SIGKILL, a death with no chance to stop its servers itself.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status << ", said: " << said;
  std::istringstream lines(said);
  std::vector<std::string> urls;
  for (std::string line; std::getline(lines, line);) urls.push_back(line);
  ASSERT_EQ(urls.size(), 3u) << said;

  // With every process of its session gone, no server holds a port any more; the ports
  // themselves are not asked: a test running beside this one may take them at once.
  EXPECT_TRUE(Eventually([&] { return SessionMembers(orphan).empty(); }, 5s))
      << testing::PrintToString(SessionMembers(orphan));
}

}  // namespace
