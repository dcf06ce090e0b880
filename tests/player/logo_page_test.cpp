// SPDX-License-Identifier: GPL-3.0-or-later
// The logo page: readable in every built-in style and shipped skin (the WCAG contrast of
// its name to its ground), the channel's logo and name or the brand alone, and the radio
// page with what a stream without pictures says is playing now. Pictures of each go to
// build/screenshots/.
#include <QDir>
#include <QTest>

#include "player/logo_page.h"
#include "player/widgets.h"
#include "skin/contrast.h"
#include "skin/file_theme.h"
#include "skin/look.h"
#include "tests/logos/cached_logos.h"
#include "tests/player/player_fixture.h"

namespace {

constexpr const char* kLogo = "http://logos.example/radio-kammerton.png";

struct Look {
  QString name;
  int uiStyle;
  std::string themeFile;
};

// The five built-in styles and the skins the build lays beside the program.
std::vector<Look> EveryLook() {
  std::vector<Look> looks = {{"macos", int(TsuiUIStyle::MacOS), ""},
                             {"winxp", int(TsuiUIStyle::WinXP), ""},
                             {"deepblue", int(TsuiUIStyle::DeepBlue), ""},
                             {"protein", int(TsuiUIStyle::Protein), ""},
                             {"blueglass", int(TsuiUIStyle::BlueGlass), ""}};
  const QDir skins(QString(QUILLON_BUILD_BIN_DIR) + "/skins");
  for (const QString& file : skins.entryList({"*.sui"}))
    looks.push_back({QFileInfo(file).baseName().toLower(), int(TsuiUIStyle::FromThemeFile),
                     skins.filePath(file).toStdString()});
  return looks;
}

TEST(LogoPageColours, TheNameIsReadableInEveryStyleAndShippedSkin) {
  const std::vector<Look> looks = EveryLook();
  ASSERT_EQ(looks.size(), 8u) << "five styles and three skins";
  for (const Look& l : looks) {
    TsuiFileTheme file(nullptr);
    if (!l.themeFile.empty()) file.SetThemeFile(l.themeFile);
    const qplayer::LogoPageColours c = qplayer::LogoPageColoursOf(*suilook::Read(&file, l.uiStyle));
    EXPECT_GE(suicontrast::ContrastRatio(c.text, c.top), 4.5) << l.name.toStdString();
    EXPECT_GE(suicontrast::ContrastRatio(c.text, c.bottom), 4.5) << l.name.toStdString();
  }
}

TEST(LogoPageColours, ATextBelowTheContrastGivesWayToBlackOrWhite) {
  struct Case {
    QColor text, ground, expected;
  };
  const std::vector<Case> cases = {
      {QColor(0x55, 0x55, 0x55), QColor(0x12, 0x19, 0x24), Qt::white},  // dark grey on dark blue
      {QColor(0xdd, 0xdd, 0xdd), QColor(0xf0, 0xf0, 0xf0), Qt::black},  // light grey on light grey
      {QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), Qt::black},  // none at all: the better of the two
      {QColor(0x10, 0x20, 0x60), QColor(0xfa, 0xfa, 0xfa), QColor(0x10, 0x20, 0x60)},  // readable: kept
      {QColor(), QColor(0x20, 0x20, 0x20), Qt::white},                                 // no text colour
  };
  for (const Case& c : cases)
    EXPECT_EQ(suicontrast::ReadableOn(c.text, {c.ground}), c.expected) << c.text.name().toStdString();
  // WCAG's own figures.
  EXPECT_DOUBLE_EQ(suicontrast::ContrastRatio(Qt::black, Qt::white), 21.0);
  EXPECT_NEAR(suicontrast::ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

class LogoPage : public PlayerTest {
 protected:
  static void CacheLogo() { logotest::CacheLogo(kLogo, QColor(0xe0, 0x6a, 0x10)); }
  const qplayer::Label& Label(const char* name) const { return *Child<qplayer::Label>(name); }
  void Shoot(const QString& name) {
    QTest::qWait(20);
    QDir().mkpath(QUILLON_SCREENSHOT_DIR);
    EXPECT_TRUE(form->grab().toImage().save(QString(QUILLON_SCREENSHOT_DIR) + "/" + name)) << name.toStdString();
  }
};

TEST_F(LogoPage, TheChannelsLogoAndNameOrTheBrandAlone) {
  CacheLogo();
  MakeForm();
  form->resize(480, 360);
  EXPECT_TRUE(Widget("lblName")->isVisible()) << "no channel: the brand";
  EXPECT_FALSE(Widget("lblChannel")->isVisible());

  form->SetChannel("Radio Kammerton", kLogo);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Widget("imgLogo")->isVisible(); }, 5000)) << "the logo from the cache";
  EXPECT_FALSE(Widget("lblName")->isVisible());
  EXPECT_TRUE(Widget("lblChannel")->isVisible());
  EXPECT_EQ(Label("lblChannel").Caption(), "Radio Kammerton");
  QWidget* logo = Widget("imgLogo");
  EXPECT_EQ(logo->size(), QSize(128, 76)) << "at most 128 px, in its proportions";
  EXPECT_EQ(logo->x(), (480 - 128) / 2);
  EXPECT_LT(logo->geometry().bottom(), Widget("lblChannel")->y()) << "the logo above the name";

  // Too low for logo, name and title, the page keeps the name.
  form->resize(480, 38 + 90);
  EXPECT_FALSE(logo->isVisible());
  EXPECT_TRUE(Widget("lblChannel")->isVisible());
  EXPECT_GE(Widget("lblChannel")->y(), 0);
  form->resize(480, 360);
  EXPECT_TRUE(logo->isVisible());

  form->SetChannel("Without A Logo", "");
  EXPECT_FALSE(Widget("imgLogo")->isVisible());
  EXPECT_TRUE(Widget("lblChannel")->isVisible());
  form->SetChannel("", "");
  EXPECT_TRUE(Widget("lblName")->isVisible());
}

TEST_F(LogoPage, ARadioStreamKeepsThePageWithTheTitleItPlaysNow) {
  CacheLogo();
  MakeForm();
  form->SetChannel("Radio Kammerton", kLogo);
  form->StartPlay("http://host/radio.mp3");
  engines.media->State(3);
  EXPECT_TRUE(form->ShowsRadioPage());
  EXPECT_TRUE(Widget("imgFlag")->isVisible()) << "no pictures: the page stays";
  EXPECT_FALSE(Widget("lblNowPlaying")->isVisible()) << "no title yet";
  for (const std::string title : {"Kammerton - A 440", "Second Song \xe2\x93\x88"}) {
    engines.media->title = title;
    engines.media->StatusText(title);
    EXPECT_EQ(Label("lblNowPlaying").Caption().toStdString(), title);
    EXPECT_TRUE(Widget("lblNowPlaying")->isVisible());
    EXPECT_GT(Widget("lblNowPlaying")->y(), Widget("lblChannel")->y()) << "below the name";
  }
  // A double-click on the page is one on the video area: full screen.
  QTest::mouseDClick(Widget("imgFlag"), Qt::LeftButton);
  EXPECT_TRUE(engines.media->Called("fullScreen=true"));

  form->Stop();
  EXPECT_FALSE(form->ShowsRadioPage());
  EXPECT_FALSE(Widget("lblNowPlaying")->isVisible()) << "stopped: no title";

  // A stream with pictures hides the page.
  form->StartPlay("http://host/video.asf");
  engines.media->clipWidth = 320;
  engines.media->clipHeight = 240;
  engines.media->State(3);
  EXPECT_FALSE(form->ShowsRadioPage());
  EXPECT_FALSE(Widget("imgFlag")->isVisible());

  // Reported playing before the engine knows its picture: the page gives way once it does.
  form->Stop();
  engines.media->clipWidth = engines.media->clipHeight = 0;
  form->StartPlay("http://host/late.asf");
  engines.media->State(3);
  ASSERT_TRUE(form->ShowsRadioPage());
  engines.media->clipWidth = 320;
  engines.media->clipHeight = 240;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Widget("imgFlag")->isVisible(); }, 3000));
  EXPECT_FALSE(form->ShowsRadioPage());
  EXPECT_TRUE(engines.media->Window()->isVisible());
}

TEST_F(LogoPage, PicturesInEveryStyleAndShippedSkin) {
  CacheLogo();
  MakeForm();
  form->resize(480, 360);
  for (const Look& l : EveryLook()) {
    form->SetUIStyle(l.uiStyle, l.themeFile);
    form->Stop();
    form->SetChannel("", "");
    Shoot("logo-page-" + l.name + "-brand.png");
    form->SetChannel("Radio Kammerton", kLogo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Widget("imgLogo")->isVisible(); }, 5000));
    Shoot("logo-page-" + l.name + "-channel.png");
    form->StartPlay("http://host/radio.mp3");
    engines.media->State(3);
    engines.media->StatusText("Kammerton \xe2\x80\x93 A 440 Hz \xe2\x93\x88 \xe1\xb4\xb4\xe1\xb4\xb0");
    ASSERT_TRUE(form->ShowsRadioPage()) << l.name.toStdString();
    Shoot("logo-page-" + l.name + "-radio.png");
  }
}

}  // namespace
