// SPDX-License-Identifier: GPL-3.0-or-later
// Media controls over a real radio: a player window plays Icecast 2's stream, and
// playerctl, on the test's own session bus, reads the title the station sends (ICY)
// as what plays, with the channel as its album, and follows it as it changes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include "app/frm_play.h"
#include "platform/core/text.h"
#include "skin/controls.h"
#include "tests/app/player_fixture.h"
#include "tests/realworld/real_servers.h"

namespace {

class MediaKeysTest : public WithRealServers<PlayerTest> {
 protected:

  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "run under dbus-run-session";
    InstallEngines();
  }
  static std::string Playerctl(const QStringList& args) {
    QProcess p;
    p.start("playerctl", QStringList{"-p", "quillon.window2"} + args);
    EXPECT_TRUE(p.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 15000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
  }

};

TEST_F(MediaKeysTest, TheStationsOwnTitleIsWhatPlaysAndTheChannelIsItsAlbum) {
  S().SetRadioTitle("Loopback Artist - First Song");
  WriteList("libs/tv.lib", {Channel("Loopback FM", "64 Kbps", "Testland", S().Radio())});
  Open();
  SelectNode(Group("Testland"));
  SelectRow(0);
  window->mniInWindow[1]->trigger();
  TfrmPlay& play = *window->frmPlay[1];
  ASSERT_TRUE(WaitPlaying(play)) << qtext::FromQ(play.lblMsg->text());

  EXPECT_TRUE(QTest::qWaitFor([&] { return Playerctl({"metadata", "title"}) == "Loopback Artist - First Song"; }, 20000))
      << Playerctl({"metadata", "title"});
  EXPECT_EQ(Playerctl({"metadata", "album"}), "Loopback FM");
  EXPECT_EQ(Playerctl({"status"}), "Playing");

  // A new title is announced: playerctl follows it without asking again.
  QProcess follow;
  follow.start("playerctl", {"-p", "quillon.window2", "--follow", "metadata", "title"});
  ASSERT_TRUE(follow.waitForStarted(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return follow.canReadLine(); }, 10000));
  EXPECT_EQ(follow.readLine().trimmed().toStdString(), "Loopback Artist - First Song");
  const std::string next = "Grüße aus Köln";
  S().SetRadioTitle(next);
  std::string seen;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        while (follow.canReadLine()) seen = QString::fromUtf8(follow.readLine()).trimmed().toStdString();
        return seen == next;
      },
      20000))
      << seen;
  follow.kill();
  follow.waitForFinished();
  EXPECT_EQ(Playerctl({"metadata", "album"}), "Loopback FM");
  EXPECT_TRUE(script.messages.empty()) << script.messages.front().text;
}

}  // namespace
