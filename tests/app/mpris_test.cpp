// SPDX-License-Identifier: GPL-3.0-or-later
// Media controls: the session a player window shows them (status, volume, metadata
// and what each change announces), and the windows on a real session bus driven by
// playerctl, as a desktop's media keys drive them. Runs under dbus-run-session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include "app/control/form_player_host.h"
#include "app/frm_play.h"
#include "app/media_session.h"
#include "app/mpris_bus.h"
#include "platform/core/text.h"
#include "skin/controls.h"
#include "tests/app/player_fixture.h"

namespace {

using mpris::MediaSession;
using mpris::Status;

// Reads the title from a metadata map; a map without the key gives an empty string, since
// QVariantMap::value then returns an invalid QVariant.
std::string Title(const QVariantMap& m) { return m.value("xesam:title").toString().toStdString(); }
std::string Album(const QVariantMap& m) {
  return m.contains("xesam:album") ? m.value("xesam:album").toString().toStdString() : "<none>";
}

TEST(MediaSessionRules, TheTitleIsWhatPlaysNowAndTheChannelBecomesTheAlbum) {
  // Each case starts a session on channel Alpha, then sets the stream title and then the
  // programme; an empty string means that one is not known.
  const struct {
    const char* why;
    std::string stream, programme, title, album;
  } cases[] = {
      {"a channel alone", "", "", "Alpha", "<none>"},
      {"a radio stream's title", "Artist - Song", "", "Artist - Song", "Alpha"},
      {"a TV programme from the guide", "", "Evening News", "Evening News", "Alpha"},
      {"a stream's own title wins over the guide", "Artist - Song", "Evening News", "Artist - Song", "Alpha"},
  };
  for (const auto& c : cases) {
    // A new session per case, so a title or programme from one case cannot carry into the next.
    MediaSession session(2);
    session.Start("Alpha");
    session.SetStreamTitle(c.stream);
    session.SetProgramme(c.programme);
    EXPECT_EQ(Title(session.Metadata()), c.title) << c.why;
    EXPECT_EQ(Album(session.Metadata()), c.album) << c.why;
  }
}

TEST(MediaSessionRules, EachChangeNamesOnlyThePropertiesItChanged) {
  MediaSession session(3);
  // The number given to the constructor is the window slot, and it appears in the bus name and in
  // every track path.
  EXPECT_EQ(session.BusName(), "org.mpris.MediaPlayer2.quillon.window3");
  EXPECT_EQ(session.Property("PlaybackStatus").toString(), "Stopped");
  // Each setter returns the names of the properties whose values it changed, which is what a
  // change announcement carries; an empty list means there is nothing to send.
  EXPECT_EQ(session.Start("Alpha"), QStringList{"Metadata"});
  const QString firstTrack = session.TrackId().path();
  EXPECT_EQ(firstTrack, "/org/mpris/MediaPlayer2/quillon/window3/track1");
  EXPECT_EQ(session.SetStatus(Status::kPlaying), QStringList{"PlaybackStatus"});
  EXPECT_EQ(session.SetStatus(Status::kPlaying), QStringList{}) << "no change, nothing to announce";
  EXPECT_EQ(session.SetVolume(50), QStringList{}) << "50 is where it starts";
  EXPECT_EQ(session.SetVolume(70), QStringList{"Volume"});
  // The window's percent maps to the bus's 0..1 scale, so 70 becomes 0.7.
  EXPECT_DOUBLE_EQ(session.Property("Volume").toDouble(), 0.7);
  EXPECT_EQ(session.SetProgramme(""), QStringList{});
  EXPECT_EQ(session.SetProgramme("Evening News"), QStringList{"Metadata"});
  EXPECT_EQ(session.SetStreamTitle("Song"), QStringList{"Metadata"});
  EXPECT_EQ(session.SetProgramme("Weather"), QStringList{}) << "hidden behind the stream's title";
  // The same channel played again is a new track all the same.
  EXPECT_EQ(session.Start("Alpha"), QStringList{"Metadata"});
  // Each Start takes a new track number, track1 and then a later one, so a client sees the same
  // channel played again as a change of track.
  EXPECT_NE(session.TrackId().path(), firstTrack);
  EXPECT_EQ(Title(session.Metadata()), "Alpha");
  // PlayPausePauses decides which way a play-pause request goes: it pauses while playing, and it
  // plays once paused.
  EXPECT_TRUE(session.PlayPausePauses());
  session.SetStatus(Status::kPaused);
  EXPECT_FALSE(session.PlayPausePauses());
}

TEST(MediaSessionRules, TheBusVolumeIsClampedToTheWindowsHundredSteps) {
  // The expectations round to the nearest percent and clamp: 0.305 gives 31, 0.004 gives 0, values
  // past either end and both infinities are held at 0 or 100, and NaN gives 0.
  const struct {
    double volume;
    int percent;
  } cases[] = {{0.0, 0}, {1.0, 100}, {0.3, 30}, {0.305, 31}, {0.004, 0}, {-0.5, 0}, {7.5, 100},
               {std::numeric_limits<double>::infinity(), 100}, {-std::numeric_limits<double>::infinity(), 0},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(mpris::PercentOf(c.volume), c.percent) << c.volume;
}

// ---- on the bus

constexpr const char* kCard = "av://lavfi:testsrc2=s=320x240:r=25";
constexpr const char* kBars = "av://lavfi:smptebars=s=320x240:r=25";

class MprisTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // Every playerctl call below needs a session bus, so the fixture stops at once without one.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "run under dbus-run-session";
    InstallEngines();
    // Alpha plays the test card and Bravo the colour bars, both in group Germany, so row 0 is
    // Alpha and row 1 is Bravo.
    WriteList("libs/tv.lib", {Channel("Alpha", "300 Kbps", "Germany", kCard), Channel("Bravo", "64 Kbps", "Germany", kBars)});
  }
  // Selects the Germany group and a row, plays that row in the given slot through its menu item,
  // and returns that slot's player window.
  TfrmPlay& PlayIn(int slot, int row = 0) {
    SelectNode(Group("Germany"));
    SelectRow(row);
    // Slots count from 1, as in the player names, while the menu items and player windows are held
    // in 0-based vectors, hence slot - 1.
    window->mniInWindow[size_t(slot - 1)]->trigger();
    return *window->frmPlay[size_t(slot - 1)];
  }
  // playerctl's answer, run while the window goes on answering the bus.
  static std::string Playerctl(const QStringList& args) {
    QProcess p;
    p.start("playerctl", args);
    EXPECT_TRUE(p.waitForStarted(5000));
    // qWaitFor goes on processing events while playerctl runs, and the player window lives in this
    // same process, so it can keep answering playerctl's calls; a run longer than 15 s fails and
    // names its arguments.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 15000)) << args.join(' ').toStdString();
    // Trimmed, so a trailing newline does not spoil the string comparisons.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
  }
  static bool Listed(const std::string& name) {
    // playerctl -l prints one player name per line, and contains() needs an exact match, so
    // window1 does not match any longer name.
    const QStringList players = QString::fromStdString(Playerctl({"-l"})).split('\n');
    return players.contains(QString::fromStdString(name));
  }
  static std::string Ask(int slot, const QStringList& args) {
    // -p picks the one player named after the slot, so the command reaches only that window.
    return Playerctl(QStringList{"-p", QString("quillon.window%1").arg(slot)} + args);
  }
};

TEST_F(MprisTest, APlayingWindowIsAPlayerThatPlayerctlListsReadsAndDrives) {
  Open();
  TfrmPlay& play = PlayIn(1);
  ASSERT_TRUE(WaitPlaying(play));
  EXPECT_TRUE(Listed("quillon.window1"));
  // Slot 2 was never played, so it has no player.
  EXPECT_FALSE(Listed("quillon.window2")) << "only windows that play";
  EXPECT_EQ(Ask(1, {"metadata", "title"}), "Alpha");
  EXPECT_EQ(Ask(1, {"status"}), "Playing");

  // Changes are announced: playerctl follows them as they come.
  QProcess follow;
  // --follow prints the current status once at start and then one line for each change the window
  // announces.
  follow.start("playerctl", {"-p", "quillon.window1", "--follow", "status"});
  ASSERT_TRUE(follow.waitForStarted(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return follow.canReadLine(); }, 10000));
  EXPECT_EQ(follow.readLine().trimmed(), "Playing");

  Ask(1, {"pause"});
  // The wait is on the window's own message, which shows that the bus request reached the player
  // window.
  EXPECT_TRUE(QTest::qWaitFor([&] { return play.lblMsg->text() == "Paused"; }, 10000))
      << qtext::FromQ(play.lblMsg->text());
  EXPECT_EQ(Ask(1, {"status"}), "Paused");
  ASSERT_TRUE(QTest::qWaitFor([&] { return follow.canReadLine(); }, 10000));
  EXPECT_EQ(follow.readLine().trimmed(), "Paused");

  Ask(1, {"play"});
  EXPECT_TRUE(WaitPlaying(play));
  EXPECT_EQ(Ask(1, {"status"}), "Playing");
  ASSERT_TRUE(QTest::qWaitFor([&] { return follow.canReadLine(); }, 10000));
  EXPECT_EQ(follow.readLine().trimmed(), "Playing");
  // play-pause toggles, each time going the way PlayPausePauses picks for the current status.
  Ask(1, {"play-pause"});
  EXPECT_EQ(Ask(1, {"status"}), "Paused");
  Ask(1, {"play-pause"});
  EXPECT_EQ(Ask(1, {"status"}), "Playing");
  // The follower never ends on its own, so it is killed and reaped before the test goes on.
  follow.kill();
  follow.waitForFinished();

  // The bus volume is the window's percent over 100, written with six decimals as the test expects
  // playerctl to print it; for example, 50 becomes 0.500000.
  EXPECT_EQ(Ask(1, {"volume"}), QString::number(play.nVolume / 100.0, 'f', 6).toStdString());
  // 0.3 maps to 30 percent, which must reach both the window's field and the playing control.
  Ask(1, {"volume", "0.3"});
  EXPECT_EQ(play.nVolume, 30);
  EXPECT_EQ(play.FormPlayer->Volume(), 30) << "the control plays at that volume";
  EXPECT_EQ(Ask(1, {"volume"}), "0.300000");
  // The window's own volume keys show on the bus too.
  play.mniVolumeUpClick();
  // One press of the window's volume-up key moves 30 to 40.
  EXPECT_EQ(Ask(1, {"volume"}), "0.400000");

  // Stopped, the window leaves the bus.
  Ask(1, {"stop"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Listed("quillon.window1"); }, 10000));
  EXPECT_TRUE(play.isVisible()) << "a stop from the bus leaves the window open";
  play.suitempbtnPlayClick();
  // When the window's own button plays it again, the player is listed at once, with no wait.
  EXPECT_TRUE(Listed("quillon.window1")) << "played again, it is back";
  // gtest builds the streamed message only when the check fails, that is, only when messages holds
  // at least one entry to read.
  EXPECT_TRUE(script.messages.empty()) << script.messages.front().text;
}

TEST_F(MprisTest, EachWindowIsAPlayerOfItsOwnAndAClosedWindowLeaves) {
  Open();
  TfrmPlay& first = PlayIn(1, 0);
  TfrmPlay& third = PlayIn(3, 1);
  ASSERT_TRUE(WaitPlaying(first));
  ASSERT_TRUE(WaitPlaying(third));
  EXPECT_TRUE(Listed("quillon.window1"));
  EXPECT_TRUE(Listed("quillon.window3"));
  EXPECT_EQ(Ask(1, {"metadata", "title"}), "Alpha");
  EXPECT_EQ(Ask(3, {"metadata", "title"}), "Bravo");
  // Slot 3's track id must lie under slot 3's own path, which keeps the track ids of different
  // windows apart.
  const std::string track = Ask(3, {"metadata", "mpris:trackid"});
  // playerctl shows the object path quoted.
  EXPECT_EQ(track.rfind("'/org/mpris/MediaPlayer2/quillon/window3/", 0), 0u) << track;

  // Pausing one leaves the other playing.
  Ask(3, {"pause"});
  EXPECT_EQ(Ask(3, {"status"}), "Paused");
  EXPECT_EQ(Ask(1, {"status"}), "Playing");
  // Raise brings the window to the front.
  first.showMinimized();
  QProcess raise;
  // Raise is sent to the root object path under slot 1's bus name; the test does not wait for
  // dbus-send itself, only for the window to leave its minimised state.
  raise.start("dbus-send", {"--session", "--type=method_call", "--dest=org.mpris.MediaPlayer2.quillon.window1",
                            "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Raise"});
  ASSERT_TRUE(raise.waitForStarted(5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !first.isMinimized(); }, 10000));

  // Stopping slot 3 must take only its player off the bus.
  window->StopWindow(3);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Listed("quillon.window3"); }, 10000));
  EXPECT_TRUE(Listed("quillon.window1"));
  // The main window going takes every player off the bus.
  window->close();
  // Resetting the pointer destroys the main window, and with it slot 1's player must leave the
  // bus.
  window.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Listed("quillon.window1"); }, 10000));
}

TEST_F(MprisTest, ATvChannelShowsTheProgrammeOnNowWithTheChannelAsItsAlbum) {
  // 2024-01-01 20:30 UTC, during the news; the weather follows at 21:30.
  constexpr std::int64_t k2030 = 1704141000;
  // The guide has one channel, which the test channel points at through strText3, and two
  // programmes back to back.
  const std::string guide = dir_ / "guide.xml";
  TestDir::Write(guide, R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
<channel id="news.test"><display-name>News One</display-name></channel>
<programme start="20240101200000 +0000" stop="20240101213000 +0000" channel="news.test"><title>Evening News</title></programme>
<programme start="20240101213000 +0000" stop="20240101220000 +0000" channel="news.test"><title>Weather</title></programme>
</tv>
)");
  // guides.txt lists guide files, one path per line.
  TestDir::Write(LibPath("libs/guides.txt"), guide + "\n");
  tagTV_ITEM news = Channel("News One", "512 Kbps", "Germany", kCard);
  news.strText3 = "news.test";
  WriteList("libs/tv.lib", {news});
  Open();
  // Pinning the guide clock makes ProgrammeNow answer for 20:30, whatever the real time is.
  window->nGuideClock = k2030;
  // The guide loads after Open, so the test waits up to 20 s for it to answer for the channel.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->ProgrammeNow(news) == "Evening News"; }, 20000));
  TfrmPlay& play = PlayIn(1);
  // The window's message shows the programme after the status, joined by a middle dot.
  ASSERT_TRUE(WaitFor([&] { return play.lblMsg->text() == "Playing ... \u00b7 Evening News"; }))
      << qtext::FromQ(play.lblMsg->text());
  EXPECT_EQ(Ask(1, {"metadata", "title"}), "Evening News");
  EXPECT_EQ(Ask(1, {"metadata", "album"}), "News One");

  // The clock moves on to the next programme, as the window's guide timer finds it.
  window->nGuideClock = k2030 + 3600;
  // ShowProgramme is called directly instead of waiting for the guide timer.
  play.ShowProgramme();
  EXPECT_EQ(Ask(1, {"metadata", "title"}), "Weather");
  EXPECT_EQ(Ask(1, {"metadata", "album"}), "News One");
}

TEST_F(MprisTest, WithoutASessionBusAWindowPlaysAndNothingIsReported) {
  // Both variables are saved and then cleared before Open, so the window finds no session bus when
  // it plays.
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  unsetenv("XDG_RUNTIME_DIR");
  Open();
  TfrmPlay& play = PlayIn(2);
  // The result is kept and checked only once the environment is back, because Listed runs
  // playerctl, which inherits the bus address from this process.
  const bool playing = WaitPlaying(play);
  EXPECT_FALSE(play.mpris->OnBus());
  setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
  // XDG_RUNTIME_DIR is set again only if it had a value, so a variable that was unset does not
  // come back as an empty one.
  if (!runtime.isEmpty()) setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
  EXPECT_TRUE(playing);
  EXPECT_FALSE(Listed("quillon.window2"));
  EXPECT_TRUE(script.messages.empty()) << script.messages.front().text;
}

}  // namespace
