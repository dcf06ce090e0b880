// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/location_policy.h"
#include "tests/support/test_dir.h"

using qlocation::Origin;

// Refusal returns an empty string for a location that may play. Otherwise it returns a lower-case
// word naming what was refused: the scheme, or "file" for a plain path, "-" and an empty location.
// Network schemes pass however their letters are cased.
TEST(LocationPolicy, SchemesAndTestSources) {
  struct Case {
    const char* location;
    const char* refusal;  // "" when it may play
  } cases[] = {
      {"http://radio.test/live.mp3", ""},
      {"HTTPS://tv.test/index.m3u8", ""},
      {"rtmp://a.test/app/key", ""},
      {"rtsp://cam.test:554/stream", ""},
      {"mmsh://m.test/x", ""},
      {"udp://239.0.0.1:1234", ""},
      {"srt://s.test:9000", ""},
      {"rtp://239.0.0.1:5004", ""},
      // The shipped demo library's sources, options included.
      {"av://lavfi:testsrc2=s=640x360:r=25", ""},
      {"av://lavfi:sine=f=440", ""},
      {"av://lavfi:life=s=320x240:r=25", ""},
      {"av://lavfi:color=c=red:s=64x64", ""},
      {"av://lavfi:smptehdbars", ""},
      // Filter chains: one loads any library, one writes any file.
      {"av://lavfi:sine=d=1,ladspa=file=/tmp/x.so:plugin=x", "av"},
      {"av://lavfi:sine,ametadata=mode=add:key=x:value=y,ametadata=mode=print:file=/tmp/out", "av"},
      {"av://lavfi:sine;amovie=/etc/passwd", "av"},
      {"av://lavfi:[in]sine[out]", "av"},
      {"av://lavfi:sine=f=440\\,ladspa", "av"},
      {"av://lavfi:'sine,ladspa'", "av"},
      // The game of life reads its first pattern from a file.
      {"av://lavfi:life=f=/etc/passwd", "av"},
      {"av://lavfi:life=filename=/etc/passwd", "av"},
      {"av://lavfi:life=/etc/passwd", "av"},
      {"av://lavfi:life=s=32x32:f=/etc/passwd", "av"},
      // Sources that are no test source, and devices.
      {"av://lavfi:amovie=/etc/passwd", "av"},
      {"av://lavfi:movie=/etc/passwd", "av"},
      {"av://v4l2:/dev/video0", "av"},
      {"av://pulse", "av"},
      {"AV://lavfi:sine", "av"},
      {"edl://%10%/etc/passwd", "edl"},
      {"fd://0", "fd"},
      {"memory://abc", "memory"},
      {"lavf://file:/etc/passwd", "lavf"},
      {"data://text/plain,abc", "data"},
      {"slice://0-10@http://a.test/x", "slice"},
      {"pnm://real.test/live", "pnm"},
      {"dvb://1@channel", "dvb"},
      {"-", "file"},
      {"", "file"},
      // The options after '|' are no part of what is judged.
      {"http://tv.test/a.m3u8|User-Agent=VLC&Referer=edl://x", ""},
      {"edl://%10%/etc/passwd|User-Agent=VLC", "edl"},
      {"av://lavfi:sine=f=440|x=,ladspa=file=/tmp/x.so", ""},
      {"|User-Agent=VLC", "file"},
  };
  for (const auto& c : cases) EXPECT_EQ(qlocation::Refusal(c.location), c.refusal) << c.location;
}

TEST(LocationPolicy, TheAddressIsWhatComesBeforeOptions) {
  // AddressOf cuts at the first '|' only, so "a|b|c" keeps "a", and a location that starts with
  // '|' has an empty address.
  const std::pair<const char*, const char*> cases[] = {
      {"http://s/a|User-Agent=x", "http://s/a"}, {"http://s/a", "http://s/a"}, {"|x=1", ""}, {"a|b|c", "a"}, {"", ""}};
  for (const auto& [location, address] : cases) EXPECT_EQ(qlocation::AddressOf(location), address) << location;
}

TEST(LocationPolicy, SchemeOfReadsAsTheEngineDoes) {
  // SchemeOf lower-cases the scheme. It requires a letter first, then only letters, digits, '+',
  // '.' or '-' before "://". A path, a leading digit, a space, or a drive letter followed by ":/"
  // yields no scheme.
  EXPECT_EQ(qlocation::SchemeOf("HtTp://x"), "http");
  EXPECT_EQ(qlocation::SchemeOf("/home/u/a://b"), "");
  EXPECT_EQ(qlocation::SchemeOf("1ab://x"), "");
  EXPECT_EQ(qlocation::SchemeOf("a b://x"), "");
  EXPECT_EQ(qlocation::SchemeOf("mmsh+x.y-z://x"), "mmsh+x.y-z");
  EXPECT_EQ(qlocation::SchemeOf("C:/movies/a.mp4"), "");
}

class LocalFilePolicy : public ScratchTest {};

TEST_F(LocalFilePolicy, RegularFilesOnlyAndNeverFromTheNetwork) {
  const std::string file = dir_.path() + "clip.mp4";
  std::ofstream(file) << "x";
  const std::string fifo = dir_.path() + "pipe";
  // mkfifo makes a named pipe in the scratch folder, one of the special files that must be
  // refused.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Socket addresses are short: this one lives in /tmp.
  const std::string socketPath = "/tmp/quillon-policy-" + std::to_string(::getpid());
  ::unlink(socketPath.c_str());
  // Binding creates a socket file at the path. The snprintf copies the path bounded by the size of
  // sun_path, and the unlink before it removes a file left by an earlier run with the same process
  // id.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const std::string link = dir_.path() + "camera";
  // A symbolic link to a device is refused even though its own name looks like an ordinary file.
  ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);

  struct Case {
    std::string location;
    const char* local;    // refusal from the user's own lists
    const char* network;  // refusal from a playlist fetched from the network
  } cases[] = {
      {file, "", "file"},
      {"file://" + file, "", "file"},
      {dir_.path() + "not-there.mp4", "", "file"},
      {"/dev/zero", "file", "file"},
      {"/dev/video0", "file", "file"},
      {"/proc/self/environ", "file", "file"},
      {"/proc/self/fd/0", "file", "file"},
      {"file:///dev/zero", "file", "file"},
      {link, "file", "file"},
      {fifo, "file", "file"},
      {socketPath, "file", "file"},
      {dir_.path(), "file", "file"},
      {"file://otherhost/share/a.mp4", "file", "file"},
      {"http://radio.test/x", "", ""},
      {"av://lavfi:sine", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qlocation::Refusal(c.location, Origin::Local), c.local) << c.location;
    EXPECT_EQ(qlocation::Refusal(c.location, Origin::Network), c.network) << c.location;
  }
  ::close(fd);
  ::unlink(socketPath.c_str());
}

TEST(LocationPolicy, OriginOfAPlaylistSource) {
  EXPECT_EQ(qlocation::OriginOf("/home/u/tv.m3u"), Origin::Local);
  EXPECT_EQ(qlocation::OriginOf("file:///home/u/tv.m3u"), Origin::Local);
  EXPECT_EQ(qlocation::OriginOf("https://lists.test/tv.m3u"), Origin::Network);
  EXPECT_EQ(qlocation::OriginOf("ftp://lists.test/tv.m3u"), Origin::Network);
  EXPECT_EQ(qlocation::RefusalText("edl"), "This location is not allowed: edl");
}
