// SPDX-License-Identifier: GPL-3.0-or-later
// Streams as real servers serve them: why a stream fails, RTSP over UDP, the headers a
// channel needs, reconnects when a live source restarts or pauses, and the stream
// checker's output, time-outs and per-host limit.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <sstream>

#include "library/list_mag.h"
#include "platform/core/location_policy.h"
#include "platform/engines/core.h"
#include "tests/realworld/real_servers.h"
#include "tests/support/test_dir.h"

namespace {

using qmpv::Phase;

// One headless player and what it told.
struct Player {
  Player() {
    QString error;
    core = qmpv::Core::Create(&error, true);
    EXPECT_TRUE(core) << error.toStdString();
    QObject::connect(core.get(), &qmpv::Core::Failed, [this](const QString& text) {
      failures.push_back(text.toStdString());
      failed_after_ms = clock.elapsed();
    });
    QObject::connect(core.get(), &qmpv::Core::Noticed, [this](qfailure::Notice notice, int attempt, int attempts) {
      notices.push_back({notice, attempt, attempts});
    });
    QObject::connect(core.get(), &qmpv::Core::PhaseChanged, [this](Phase, Phase now) {
      if (now == Phase::Playing && playing_after_ms < 0) playing_after_ms = clock.elapsed();
    });
  }
  void Open(const std::string& location) {
    clock.start();
    playing_after_ms = failed_after_ms = -1;
    core->Open(location);
  }
  bool Reaches(Phase phase, int ms) { return QTest::qWaitFor([&] { return core->phase() == phase; }, ms); }
  // Plays a source that another test may have paused: opened again after each failure.
  // Only a reported failure counts: the player is stopped from Open until libmpv starts
  // the file, and a second open then would replace a load not yet begun.
  bool PlaysOnceBack(const std::string& location, int ms) {
    Open(location);
    size_t told = failures.size();
    return QTest::qWaitFor(
        [&] {
          if (failures.size() > told) {
            told = failures.size();
            core->Open(location);
          }
          return core->phase() == Phase::Playing;
        },
        ms);
  }
  std::string Reason() const { return qfailure::DefaultSentence(core->failure()); }

  struct Notice {
    qfailure::Notice notice;
    int attempt, attempts;
    bool operator==(const Notice&) const = default;
  };
  std::unique_ptr<qmpv::Core> core;
  std::vector<std::string> failures;
  std::vector<Notice> notices;
  QElapsedTimer clock;
  qint64 playing_after_ms = -1, failed_after_ms = -1;
};

class RealServersTest : public WithRealServers<ScratchTest> {
 protected:
};

// Every kind of failure at once, each on a player of its own: FFmpeg's own log lines
// reach one player of a process only, so each reason must be found per player.
TEST_F(RealServersTest, EveryFailureSaysWhyOnEveryPlayer) {
  SilentListener silent;
  struct Case {
    const char* kind;
    std::string location;
    std::string reason;
  };
  const std::string guarded = S().Http("/agent/clip.mp4");
  const std::vector<Case> cases = {
      {"404", S().Http("/missing.mp4"), "The server answered 404 Not Found."},
      {"403", S().Http("/forbidden/clip.mp4"), "The server refused access (403 Forbidden)."},
      {"403 without the agent", guarded, "The server refused access (403 Forbidden)."},
      {"403 with another agent", guarded + "|User-Agent=Other", "The server refused access (403 Forbidden)."},
      {"refused", S().Refusing(), "The connection was refused."},
      {"unknown host", RealServers::Unresolvable(), "The server name could not be found."},
      {"silent", silent.Url(), "The server did not answer within 15 seconds."},
      {"no media", S().Http("/files/noise.mp4"), "The stream is not in a format Quillon can play."},
      {"RTSP path", S().Rtsp() + "-nothing", "The server answered 404 Not found."},
  };
  std::vector<std::unique_ptr<Player>> players;
  for (const Case& c : cases) {
    players.push_back(std::make_unique<Player>());
    players.back()->Open(c.location);
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    Player& p = *players[i];
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.failures.empty(); }, 30000)) << cases[i].kind;
    EXPECT_EQ(p.Reason(), cases[i].reason) << cases[i].kind;
    const std::string address(qlocation::AddressOf(cases[i].location));
    EXPECT_EQ(p.failures.back(), "Cannot play \"" + address + "\": " + cases[i].reason) << cases[i].kind;
    EXPECT_TRUE(p.Reaches(Phase::Stopped, 5000)) << cases[i].kind;
    RecordProperty(std::string("ms_") + cases[i].kind, std::to_string(p.failed_after_ms));
    std::cout << "failure\t" << cases[i].kind << "\t" << p.failed_after_ms << " ms\t" << p.Reason() << "\n";
  }
}

TEST_F(RealServersTest, StreamsThatNeedHeadersGetThem) {
  const std::vector<std::string> locations = {
      S().Http("/agent/clip.mp4") + "|User-Agent=" + RealServers::kGuardAgent,
      S().Http("/referrer/clip.mp4") + "|Referer=" + QByteArray(RealServers::kGuardReferrer).toPercentEncoding().toStdString(),
      S().Http("/files/clip.mp4"),
  };
  for (const std::string& location : locations) {
    Player p;
    p.Open(location);
    EXPECT_TRUE(p.Reaches(Phase::Playing, 20000)) << location << ": " << (p.failures.empty() ? "" : p.failures[0]);
  }
}

TEST_F(RealServersTest, AnRtspServerThatRefusesTcpIsPlayedOverUdp) {
  Player p;
  p.Open(S().Rtsp());
  ASSERT_TRUE(p.Reaches(Phase::Playing, 20000)) << (p.failures.empty() ? "" : p.failures[0]);
  EXPECT_EQ(p.notices, (std::vector<Player::Notice>{{qfailure::Notice::kTryingUdp, 0, 0}}));
  std::cout << "rtsp over udp\t" << p.playing_after_ms << " ms to playing\n";
}

TEST_F(RealServersTest, ALiveStreamComesBackWhenItsSourceRestartsOrPauses) {
  struct Case {
    const char* kind;
    std::string location;
    std::function<void()> cut;
  };
  const Case cases[] = {
      // A gap longer than what the player holds plus the stall it waits out: a shorter
      // one may be bridged by the buffer alone, with nothing to reconnect.
      {"HLS source restarts", S().Http("/live/index.m3u8"), [] { S().RestartLiveSource(std::chrono::seconds(20)); }},
      {"radio source pauses", S().Radio(), [] { S().PauseRadioSource(std::chrono::seconds(4)); }},
  };
  for (const Case& c : cases) {
    Player p;
    p.Open(c.location);
    ASSERT_TRUE(p.Reaches(Phase::Playing, 20000)) << c.kind;
    c.cut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.notices.empty(); }, 30000)) << c.kind << ": no reconnect";
    EXPECT_EQ(p.notices.front(), (Player::Notice{qfailure::Notice::kReconnecting, 1, qmpv::Core::kReconnects}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.core->phase() == Phase::Playing; }, 60000)) << c.kind << ": not back";
    EXPECT_TRUE(p.failures.empty()) << c.kind << ": " << p.failures[0];
    std::cout << "reconnect\t" << c.kind << "\t" << p.notices.size() << " attempts\n";
  }
}

TEST_F(RealServersTest, StopEndsAReconnectAtOnce) {
  Player p;
  p.Open(S().Radio());
  ASSERT_TRUE(p.Reaches(Phase::Playing, 20000));
  S().PauseRadioSource(std::chrono::seconds(8));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.notices.empty(); }, 30000));
  p.core->Stop();
  EXPECT_TRUE(p.Reaches(Phase::Stopped, 1000));
  // The wait that was cancelled opens nothing later.
  QTest::qWait(qmpv::Core::ReconnectWaitMs(1) + 1000);
  EXPECT_EQ(p.core->phase(), Phase::Stopped);
  EXPECT_TRUE(p.failures.empty());
}

TEST_F(RealServersTest, RadioTitlesReachThePlayer) {
  Player p;
  // The source may still be paused by the test before.
  ASSERT_TRUE(p.PlaysOnceBack(S().Radio(), 30000));
  const std::string title = "Grüße aus Köln";
  S().SetRadioTitle(title);
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.core->Title().toStdString() == title; }, 20000))
      << p.core->Title().toStdString();
}

// The checker as users run it, over a list of every kind of channel.
TEST_F(RealServersTest, TheCheckerTellsEachChannelInListOrderWithinItsLimits) {
  SilentListener silent;
  struct Channel {
    std::string name, location, state, reason;
  };
  const std::vector<Channel> channels = {
      {"Live", S().Http("/live/index.m3u8"), "alive", "Playing"},
      {"Missing", S().Http("/missing.mp4"), "dead", "The server answered 404 Not Found."},
      {"Guarded", S().Http("/agent/clip.mp4") + "|User-Agent=" + RealServers::kGuardAgent, "alive", "Playing"},
      {"Refused", S().Refusing(), "dead", "The connection was refused."},
      {"Silent 1", silent.Url("/1"), "dead", "The server did not answer within 3 seconds."},
      {"Silent 2", silent.Url("/2"), "dead", "The server did not answer within 3 seconds."},
      {"Silent 3", silent.Url("/3"), "dead", "The server did not answer within 3 seconds."},
      {"Silent 4", silent.Url("/4"), "dead", "The server did not answer within 3 seconds."},
      {"Silent 5", silent.Url("/5"), "dead", "The server did not answer within 3 seconds."},
      {"Radio", S().Radio(), "alive", ""},
      {"Nowhere", RealServers::Unresolvable(), "dead", "The server name could not be found."},
  };
  std::string text = "h\n";
  for (const Channel& c : channels) text += "\"" + c.name + "\",1,\"" + c.location + "\",,,,X,,\n";
  TestDir::Write(dir_ / "in.txt", text);
  const QString bin = QString(QUILLON_BUILD_BIN_DIR) + "/quillon-lists";
  ASSERT_EQ(QProcess::execute(bin, {"pack", QString::fromStdString(dir_ / "in.txt"), QString::fromStdString(dir_ / "tv.lib")}), 0);
  const std::string before = TestDir::Read(dir_ / "tv.lib");

  QProcess check;
  QElapsedTimer clock;
  clock.start();
  check.start(bin, {"check", QString::fromStdString(dir_ / "tv.lib"), "--timeout", "3", "--per-host", "2"});
  ASSERT_TRUE(check.waitForFinished(60000));
  const qint64 took = clock.elapsed();
  EXPECT_EQ(check.exitCode(), 0);
  std::istringstream out(check.readAllStandardOutput().toStdString());
  size_t i = 0;
  for (std::string line; std::getline(out, line); ++i) {
    ASSERT_LT(i, channels.size()) << line;
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    ASSERT_EQ(f.size(), 4u) << line;
    EXPECT_EQ(f[0], channels[i].state) << line;
    if (!channels[i].reason.empty()) EXPECT_EQ(f[2], channels[i].reason) << line;
    EXPECT_EQ(f[3], channels[i].name) << line;
    if (channels[i].name.starts_with("Silent")) EXPECT_GE(std::stoll(f[1]), 3000) << line;
  }
  EXPECT_EQ(i, channels.size());
  // Five silent channels on one host, two at a time: three rounds of the time-out.
  EXPECT_EQ(silent.MostAtOnce(), 2);
  EXPECT_GE(took, 3 * 3000);
  EXPECT_EQ(TestDir::Read(dir_ / "tv.lib"), before) << "the checker never writes the list";
  std::cout << "checker\t" << channels.size() << " channels\t" << took << " ms\n";
}

}  // namespace

// With --codes each line comes as soon as its result is known, with the reason's code,
// its detail and the channel's place; a host that answers 429 gets no new channel for
// the pause, so the channel after it waits while a slower one on another path finishes.
TEST_F(RealServersTest, CheckerWithCodesTellsResultsAsKnownAndPausesAHostThatAnswers429) {
  SilentListener silent;
  struct Line {
    size_t index;
    std::string state, code, detail;
    qint64 atLeastMs;
  };
  const std::vector<std::pair<std::string, std::string>> channels = {
      {"Silent", silent.Url("/s")}, {"Busy", S().Http("/busy/clip.mp4")}, {"Missing", S().Http("/missing.mp4")}};
  const std::vector<Line> expected = {
      {1, "dead", std::to_string(int(qfailure::Reason::kHttpStatus)), "429 Too Many Requests", 0},
      {2, "dead", std::to_string(int(qfailure::Reason::kHttpStatus)), "404 Not Found", 2000},
      {0, "dead", std::to_string(int(qfailure::Reason::kNoAnswer)), "3", 3000},
  };
  std::string text = "h\n";
  for (const auto& [name, location] : channels) text += "\"" + name + "\",1,\"" + location + "\",,,,X,,\n";
  TestDir::Write(dir_ / "in.txt", text);
  const QString bin = QString(QUILLON_BUILD_BIN_DIR) + "/quillon-lists";
  ASSERT_EQ(QProcess::execute(bin, {"pack", QString::fromStdString(dir_ / "in.txt"), QString::fromStdString(dir_ / "tv.lib")}), 0);

  QProcess check;
  QElapsedTimer clock;
  clock.start();
  check.start(bin, {"check", QString::fromStdString(dir_ / "tv.lib"), "--codes", "--timeout", "3", "--jobs", "2",
                    "--per-host", "2", "--pause", "2"});
  std::vector<std::pair<std::vector<std::string>, qint64>> lines;
  while (lines.size() < expected.size() && check.waitForReadyRead(20000))
    while (check.canReadLine()) {
      std::vector<std::string> f;
      std::istringstream fields(check.readLine().trimmed().toStdString() + "\t");
      for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
      lines.push_back({f, clock.elapsed()});
    }
  ASSERT_TRUE(check.waitForFinished(20000));
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [f, at] = lines[i];
    ASSERT_EQ(f.size(), 7u) << i;
    EXPECT_EQ(f[0], expected[i].state) << i;
    EXPECT_EQ(f[3], channels[expected[i].index].first) << i;
    EXPECT_EQ(f[4], expected[i].code) << f[3];
    EXPECT_EQ(f[5], expected[i].detail) << f[3];
    EXPECT_EQ(f[6], std::to_string(expected[i].index)) << f[3];
    EXPECT_GE(at, expected[i].atLeastMs) << f[3];
  }
}
