// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' places through real windows: player windows cascaded by slot, every
// window back where it was after a restart, and a stored place off the screens
// pulled back onto them. Saves a picture of the cascade.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "app/frm_play.h"
#include "app/window_places.h"
#include "platform/core/registry.h"
#include "skin/controls.h"
#include "skin/form_frame.h"
#include "tests/app/player_fixture.h"

namespace {

constexpr const char* kCard = "av://lavfi:testsrc2=s=320x240:r=25";

class WindowPlacesTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallEngines();
    WriteList("libs/tv.lib", {Channel("Alpha", "300 Kbps", "Germany", kCard)});
  }
  TfrmPlay& PlayIn(int slot) {
    SelectNode(Group("Germany"));
    SelectRow(0);
    window->mniInWindow[size_t(slot - 1)]->trigger();
    TfrmPlay* play = window->frmPlay[size_t(slot - 1)];
    EXPECT_NE(play, nullptr);
    return *play;
  }
  // Closes the program as the user does, then starts it again.
  void Restart() {
    window->close();
    window.reset();
    Open();
  }
  static std::string Stored(const std::string& value) {
    const auto key = qreg::Key::Open(qreg::Root::LocalMachine, "SOFTWARE\\Quillon\\");
    return key ? key->ReadString(value) : "<no key>";
  }
  static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(WindowPlacesTest, PlayerWindowsCascadeFromWindow1ByTheTitleBarAndStayOnTheScreen) {
  Open();
  window->show();
  std::vector<TfrmPlay*> plays;
  for (int slot = 1; slot <= 5; ++slot) plays.push_back(&PlayIn(slot));
  const int step = plays[0]->frmSuiPlay->TitleHeight();
  ASSERT_GT(step, 10);
  for (int slot = 2; slot <= 5; ++slot) {
    TfrmPlay& play = *plays[size_t(slot - 1)];
    // Placed when made; a play may resize it, never move it.
    EXPECT_EQ(play.pos() - plays[0]->pos(), QPoint(step, step) * (slot - 1)) << "slot " << slot;
    EXPECT_TRUE(Available().contains(QRect(play.pos(), play.size()))) << "slot " << slot;
  }
  for (TfrmPlay* play : plays) ASSERT_TRUE(WaitPlaying(*play));

  // The screen as the user sees it, main window first, window 5 on top.
  QImage screen(Available().size(), QImage::Format_RGB32);
  screen.fill(QColor(0x3a, 0x6e, 0xa5));
  QPainter painter(&screen);
  painter.drawPixmap(window->pos(), window->grab());
  for (TfrmPlay* play : plays) painter.drawPixmap(play->pos(), play->grab());
  painter.end();
  QDir().mkpath(QUILLON_SCREENSHOT_DIR);
  EXPECT_TRUE(screen.save(QString(QUILLON_SCREENSHOT_DIR) + "/player-windows-cascaded.png"));
  EXPECT_TRUE(script.messages.empty()) << script.messages.front().text;
}

TEST_F(WindowPlacesTest, TheMainWindowAndEachPlayerWindowReopenWhereTheyWereAfterARestart) {
  Open();
  window->show();
  window->setGeometry(30, 40, 640, 450);
  TfrmPlay& second = PlayIn(2);
  ASSERT_TRUE(WaitPlaying(second));
  second.setGeometry(150, 120, 480, 360);
  TfrmPlay& fourth = PlayIn(4);
  fourth.move(60, 90);
  const QSize fourthSize = fourth.size();

  Restart();
  EXPECT_EQ(Stored("MainWindow"), "30,40,640,450");
  EXPECT_EQ(window->geometry(), QRect(30, 40, 640, 450));
  // Made again, each slot's window takes its own place back, whatever window 1 does.
  TfrmPlay* again = window->PlayWindow(2);
  EXPECT_EQ(again->geometry(), QRect(150, 120, 480, 360));
  EXPECT_EQ(window->PlayWindow(4)->geometry(), QRect(QPoint(60, 90), fourthSize));
  EXPECT_EQ(Stored("PlayWindow1"), "") << "a window never made keeps no place";

  // Playing in it keeps the size the user left, the picture fitted to it, ...
  TfrmPlay& played = PlayIn(2);
  ASSERT_EQ(&played, again);
  ASSERT_TRUE(WaitPlaying(played));
  QTest::qWait(300);
  EXPECT_EQ(played.geometry(), QRect(150, 120, 480, 360));
  EXPECT_TRUE(played.mniFitWindow->isChecked());
  QDir().mkpath(QUILLON_SCREENSHOT_DIR);
  EXPECT_TRUE(played.grab().save(QString(QUILLON_SCREENSHOT_DIR) + "/player-window-restored-size.png"));
  // ... until the user asks for the picture's own size.
  played.btn1X->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return played.width() == playwin::kLeastWidth; }, 5000))
      << places::Format(played.geometry());
  EXPECT_EQ(played.pos(), QPoint(150, 120));
  EXPECT_TRUE(script.messages.empty()) << script.messages.front().text;
}

TEST_F(WindowPlacesTest, APlaceOnAMonitorThatIsGoneIsPulledBackOntoTheScreen) {
  const auto key = qreg::Key::Open(qreg::Root::LocalMachine, "SOFTWARE\\Quillon\\");
  ASSERT_TRUE(key);
  key->WriteString("MainWindow", "2600,-900,640,450");
  key->WriteString("PlayWindow3", "-3000,300,400,300");
  key->WriteString("PlayWindow5", "not a place");
  Open();
  EXPECT_EQ(window->size(), QSize(640, 450));
  EXPECT_TRUE(Available().contains(window->geometry())) << places::Format(window->geometry());
  EXPECT_EQ(window->geometry().topRight(), Available().topRight()) << "the nearest corner";
  TfrmPlay& third = PlayIn(3);
  EXPECT_TRUE(Available().contains(third.geometry())) << places::Format(third.geometry());
  EXPECT_EQ(third.x(), Available().left());
  // A value that is no place: window 5 cascades as a new one.
  TfrmPlay* fifth = window->PlayWindow(5);
  TfrmPlay* first = window->PlayWindow(1);
  EXPECT_TRUE(Available().contains(fifth->geometry()));
  EXPECT_NE(fifth->pos(), first->pos());
}

}  // namespace
