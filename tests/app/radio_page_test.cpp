// SPDX-License-Identifier: GPL-3.0-or-later
// A radio channel in a player window, over the real control and engines: Icecast 2 on
// loopback plays a tone with ICY titles, nginx serves the channel's logo. The window
// keeps the logo page with the logo and the name, and the station's title below them,
// changed with each new title; a picture of it goes to build/screenshots/.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <memory>

#include "app/frm_play.h"
#include "skin/controls.h"
#include "tests/app/player_fixture.h"
#include "tests/logos/crafted_images.h"
#include "tests/realworld/real_servers.h"

namespace {

class RadioPageTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallEngines();
    logotest::WriteFile(servers.LogoFolder() + "/radio.png", logotest::Png(160, 90, QColor(0x2a, 0x7a, 0xc8)));
  }
  void TearDown() override {
    play.reset();
    PlayerTest::TearDown();
  }
  // A widget of the control inside the window, by its name.
  QWidget* Part(const char* name) const { return play->findChild<QWidget*>(name); }
  QString Caption(const char* name) const {
    QWidget* w = Part(name);
    return w ? w->property("Caption").toString() : QString();
  }

  RealServers servers;
  std::unique_ptr<TfrmPlay> play;
};

TEST_F(RadioPageTest, TheLogoTheNameAndEachNewTitleOfTheStation) {
  const std::string first = "First Song \xe2\x93\x88", second = "Second Song \xe1\xb4\xb4\xe1\xb4\xb0";
  servers.SetRadioTitle(first);
  tagTV_ITEM record = Channel("Loopback Radio", "64 Kbps", "Germany", servers.Radio());
  record.strText4 = servers.Logos("/logos/radio.png");
  play = std::make_unique<TfrmPlay>(nullptr);
  play->strWinID = "[Window 1]";
  play->PlayItem(&record);

  ASSERT_TRUE(WaitPlaying(*play)) << play->lblMsg->text().toStdString();
  ASSERT_NE(Part("imgFlag"), nullptr);
  ASSERT_TRUE(WaitFor([&] { return Caption("lblNowPlaying") == QString::fromStdString(first); }, 30000))
      << Caption("lblNowPlaying").toStdString();
  EXPECT_TRUE(Part("imgFlag")->isVisible()) << "no pictures: the page stays up";
  EXPECT_EQ(Caption("lblChannel"), "Loopback Radio");
  ASSERT_TRUE(WaitFor([&] { return Part("imgLogo")->isVisible(); }, 20000)) << "the logo, fetched";
  EXPECT_TRUE(Part("lblNowPlaying")->isVisible());

  servers.SetRadioTitle(second);
  ASSERT_TRUE(WaitFor([&] { return Caption("lblNowPlaying") == QString::fromStdString(second); }, 30000))
      << Caption("lblNowPlaying").toStdString();
  QDir().mkpath(QUILLON_SCREENSHOT_DIR);
  EXPECT_TRUE(play->grab().toImage().save(QString(QUILLON_SCREENSHOT_DIR) + "/radio-page-window.png"));

  play->StopAndClose();
  EXPECT_FALSE(Part("lblNowPlaying")->isVisible());
}

}  // namespace
