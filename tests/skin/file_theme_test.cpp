// SPDX-License-Identifier: GPL-3.0-or-later
// The theme file component: finding and loading a skin, item lookups, and applying a
// newly loaded skin to the owner's skinned components.
#include <gtest/gtest.h>

#include <QColor>
#include <QEvent>
#include <QTest>
#include <algorithm>
#include <climits>
#include <stdexcept>

#include "skin/controls.h"
#include "skin/file_theme.h"
#include "skin/look.h"
#include "tests/skin/skin_fixture.h"

namespace {

// Packs a colour with red in the low byte, then green, then blue: Rgb(1, 2, 3) is 1 + 512 + 196608
// = 197121.
constexpr int Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

class FileThemeTest : public SkinFixture {};

// Returns the message of a std::runtime_error thrown by f, or an empty string if f returns
// normally; other exception types pass through.
std::string ThrownBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST_F(FileThemeTest, FindsTheFileAsNamedThenInTheExecutableWindowsAndSystemFolders) {
  // The windows folder is taken from this variable, so the search below stays inside the scratch
  // directory.
  setenv("QUILLON_WINDOWS_DIR", (dir_ / "windows").c_str(), 1);
  const std::string exe = WriteTheme("bin/exe.sui", 1);
  WriteTheme("windows/exe.sui", 2);
  const std::string win = WriteTheme("windows/win.sui", 3);
  WriteTheme("system/win.sui", 4);
  const std::string sys = WriteTheme("system/sys.sui", 5);
  const std::string named = WriteTheme("skins/exe.sui", 6);
  // Each file has its own background number, so the colour read shows which file was loaded.
  // exe.sui in both bin and windows resolves to bin (1); win.sui in windows and system resolves to
  // windows (3). A full path that is used directly gives 6, and a full path that is missing falls
  // back to the bare name and finds windows/win.sui.
  struct Case {
    std::string name;
    std::string found;
    int background;
  } cases[] = {
      {"exe.sui", exe, 1},
      {"win.sui", win, 3},
      {"sys.sui", sys, 5},
      {named, named, 6},
      {"/nowhere/else/win.sui", win, 3},
  };
  for (const Case& c : cases) {
    TsuiFileTheme theme;
    theme.SetThemeFile(c.name);
    EXPECT_EQ(theme.ThemeFile(), c.found) << c.name;
    EXPECT_TRUE(theme.CanUse()) << c.name;
    EXPECT_EQ(theme.GetColor(suiitem::FormBackgroundColor), c.background) << c.name;
  }
}

TEST_F(FileThemeTest, NameFoundNowhereChangesNothing) {
  const std::string path = WriteTheme("a.sui", 7);
  TsuiFileTheme theme;
  // With nothing loaded before, a missing name leaves the theme unusable and its file name empty.
  theme.SetThemeFile("missing.sui");
  EXPECT_FALSE(theme.CanUse());
  EXPECT_EQ(theme.ThemeFile(), "");
  theme.SetThemeFile(path);
  // After a good load, neither a missing name nor an empty one replaces it: the path and
  // background 7 remain.
  theme.SetThemeFile("missing.sui");
  theme.SetThemeFile("");
  EXPECT_EQ(theme.ThemeFile(), path);
  EXPECT_EQ(theme.GetColor(suiitem::FormBackgroundColor), 7);
}

TEST_F(FileThemeTest, BadFilesRaiseAndKeepThePreviousTheme) {
  const std::string good = WriteTheme("good.sui", 8);
  const std::string damaged = dir_ / "damaged.sui";
  // The first 120 bytes of a valid skin make a file that starts correctly but is cut short.
  TestDir::Write(damaged, TestDir::Read(good).substr(0, 120));
  TestDir::Write(dir_ / "plain.sui", "not a skin at all");
  struct Case {
    std::string path;
    std::string says;
  } cases[] = {
      {dir_ / "plain.sui", "Invalid skin file!"},
      {damaged, "The skin file \"" + damaged + "\" is damaged"},
  };
  TsuiFileTheme theme;
  theme.SetThemeFile(good);
  for (const Case& c : cases) {
    const std::string error = ThrownBy([&] { theme.SetThemeFile(c.path); });
    // Only the start of the message is compared, so the damaged-file text may carry more after the
    // file name.
    EXPECT_EQ(error.substr(0, c.says.size()), c.says) << error;
    EXPECT_EQ(theme.ThemeFile(), good);
    EXPECT_TRUE(theme.CanUse());
    EXPECT_EQ(theme.GetColor(suiitem::FormBackgroundColor), 8);
  }
  TsuiFileTheme fresh;
  // When no skin was loaded before, the failed load throws and leaves nothing usable.
  EXPECT_FALSE(ThrownBy([&] { fresh.SetThemeFile(damaged); }).empty());
  EXPECT_FALSE(fresh.CanUse()) << "a damaged first skin loads nothing";
}

TEST_F(FileThemeTest, SameNameTwiceLoadsOnce) {
  QWidget window;
  TsuiFileTheme theme(&window);
  TsuiTestControl button("btnPlay", &window);
  const std::string path = WriteTheme("a.sui", 1);
  theme.SetThemeFile(path);
  button.SetFileTheme(&theme);
  // The file on disk now holds background 2. Setting the same path again reads nothing: the colour
  // stays 1 and no skinned control receives a write.
  WriteTheme("a.sui", 2);
  ClearWrites();
  theme.SetThemeFile(path);
  EXPECT_EQ(theme.GetColor(suiitem::FormBackgroundColor), 1) << "the file was not read again";
  EXPECT_TRUE(gSkinWrites.empty());
}

TEST_F(FileThemeTest, ItemLookups) {
  // A 12 x 2 strip whose red is 10 * x, so a pixel's red value tells which column it came from.
  QImage strip(12, 2, QImage::Format_RGB32);
  for (int x = 0; x < 12; ++x)
    for (int y = 0; y < 2; ++y) strip.setPixelColor(x, y, QColor(x * 10, 0, 0));
  ASSERT_TRUE(strip.save(QString::fromStdString(dir_ / "strip.bmp"), "BMP"));
  TestDir::Write(dir_ / "broken.bmp", "BM not a picture");
  // The later "bool FormBorderWidthInt" entry does not change the integer, as GetInt still returns
  // 4. broken.bmp has a bitmap-like start but cannot be decoded.
  const std::string path = WriteTheme("a.sui", Rgb(1, 2, 3),
                                      {"int FormBorderWidthInt 4", "bool ButtonTransparentBool 1", "file ScrollBarButtonImage " + (dir_ / "strip.bmp"),
                                       "file ButtonImage " + (dir_ / "broken.bmp"), "bool FormBorderWidthInt 1"});
  const QImage before(5, 5, QImage::Format_RGB32);

  TsuiFileTheme theme;
  QImage target = before;
  // With no skin loaded, the bitmap lookup leaves the target untouched and colour, int and bool
  // read 0, 0 and false.
  theme.GetBitmap(suiitem::ScrollBarButtonImage, target);
  EXPECT_EQ(target, before) << "no theme loaded";
  EXPECT_EQ(theme.GetColor(suiitem::FormBackgroundColor), 0);
  EXPECT_EQ(theme.GetInt(suiitem::FormBorderWidthInt), 0);
  EXPECT_FALSE(theme.GetBool(suiitem::ButtonTransparentBool));

  theme.SetThemeFile(path);
  EXPECT_EQ(theme.GetColor(suiitem::FormBackgroundColor), Rgb(1, 2, 3));
  EXPECT_EQ(theme.GetInt(suiitem::FormBorderWidthInt), 4);
  EXPECT_TRUE(theme.GetBool(suiitem::ButtonTransparentBool));
  // Once loaded, an absent item, a bool item asked for as an int, and item 0 each give -1.
  EXPECT_EQ(theme.GetColor(suiitem::MenuBarColor), -1) << "absent";
  EXPECT_EQ(theme.GetInt(suiitem::ButtonTransparentBool), -1) << "a flag is no integer";
  EXPECT_FALSE(theme.GetBool(suiitem::TitleBarButtonTransparentBool));
  EXPECT_EQ(theme.GetInt(0), -1);

  theme.GetBitmap(suiitem::ScrollBarButtonImage, target);
  EXPECT_EQ(target.size(), QSize(12, 2));
  EXPECT_EQ(target.pixelColor(11, 1).red(), 110);
  // Asking for frame 3 of 6 cuts the 12-wide strip into 2-wide frames and counts frames from 1, so
  // the frame is columns 4 and 5, with red 40 and 50.
  theme.GetBitmap(suiitem::ScrollBarButtonImage, target, 6, 3);
  ASSERT_EQ(target.size(), QSize(2, 2));
  EXPECT_EQ(target.pixelColor(0, 0).red(), 40);
  EXPECT_EQ(target.pixelColor(1, 1).red(), 50);

  // Each case must leave the target as it was: an undecodable image, an item the skin lacks, index
  // 7 past 6 frames, and index 0. Count 0 with index 0 selects the whole-image call.
  for (auto [item, count, index] : std::initializer_list<std::tuple<int, int, int>>{
           {suiitem::ButtonImage, 0, 0}, {suiitem::CheckBoxImage, 0, 0}, {suiitem::ScrollBarButtonImage, 6, 7}, {suiitem::ScrollBarButtonImage, 0, 1}}) {
    target = before;
    if (count == 0 && index == 0)
      theme.GetBitmap(item, target);
    else
      theme.GetBitmap(item, target, count, index);
    EXPECT_EQ(target, before) << item << " " << count << "/" << index;
  }
}

// UsingFileTheme returns true only for a loaded file theme under FromThemeFile. Under
// FromThemeFile, an unloaded theme, null, or an object that is not a file theme yields DeepBlue.
// Any other style passes through unchanged.
TEST_F(FileThemeTest, UsingFileThemeChoosesTheSource) {
  const std::string path = WriteTheme("a.sui", 1);
  TsuiFileTheme unloaded, loaded;
  loaded.SetThemeFile(path);
  QObject stranger;
  using S = TsuiUIStyle;
  struct Case {
    const QObject* theme;
    S uiStyle;
    bool fromFile;
    S style;
  } cases[] = {
      {&loaded, S::FromThemeFile, true, S::FromThemeFile},
      {&loaded, S::MacOS, false, S::MacOS},
      {&unloaded, S::FromThemeFile, false, S::DeepBlue},
      {nullptr, S::FromThemeFile, false, S::DeepBlue},
      {&stranger, S::FromThemeFile, false, S::DeepBlue},
      {nullptr, S::Protein, false, S::Protein},
  };
  for (const Case& c : cases) {
    S style = S::BlueGlass;
    EXPECT_EQ(UsingFileTheme(c.theme, c.uiStyle, style), c.fromFile);
    EXPECT_EQ(style, c.style);
  }
}

// Where none is -1, the value is clamped to least..most, so -9 for the left offset gives -8.
// Otherwise a negative value gives none and a large value is capped: FormMinWidthInt -9 gives 130.
TEST_F(FileThemeTest, EveryMeasureOfAThemeFileIsHeldToItsRange) {
  using L = suilook::Look;
  const struct {
    const char* item;
    int L::*field;
    int none;  // what an absent or negative measure gives
    int least, most;
  } measures[] = {
      {"FormBorderWidthInt", &L::formBorderWidth, 1, 0, suilook::kMostBorderWidth},
      {"FormRoundCornerInt", &L::formRoundCorner, 0, 0, suilook::kMostRoundCorner},
      {"FormBottomRoundCornerInt", &L::formBottomRoundCorner, 0, 0, suilook::kMostRoundCorner},
      {"FormMinWidthInt", &L::formMinWidth, 130, 0, suilook::kMostFormMinWidth},
      {"TitleBarButtonTopInt", &L::titleButtonTop, 2, 0, suilook::kMostTitleButtonTop},
      {"TitleBarButtonLeftOffsetInt", &L::titleButtonLeftOffset, -1, -8, 16},
      {"TitleBarButtonRightOffsetInt", &L::titleButtonRightOffset, -1, -16, 16},
  };
  const int values[] = {INT_MIN, -2000000000, -9, -1, 0, 5, 2000000000, INT_MAX};
  int file = 0;
  for (const auto& m : measures) {
    for (const int v : values) {
      SCOPED_TRACE(std::string(m.item) + "=" + std::to_string(v));
      TsuiFileTheme theme;
      const std::string entry = "int " + std::string(m.item) + " " + std::to_string(v);
      // Each case writes a new file name, because setting an already loaded name does not read the
      // file again.
      theme.SetThemeFile(WriteTheme("m" + std::to_string(file++) + ".sui", 1, {entry}));
      const auto look = suilook::Read(&theme, int(TsuiUIStyle::FromThemeFile));
      ASSERT_TRUE(look->fromFile);
      const int expected = m.none == -1 ? std::clamp(v, m.least, m.most) : v < 0 ? m.none : std::min(v, m.most);
      EXPECT_EQ((*look).*m.field, expected);
    }
  }
}

TEST_F(FileThemeTest, AHugeLeastWidthDoesNotMakeAHugeWindow) {
  QWidget window;
  TsuiFileTheme theme(&window);
  TsuiForm frame("frmSuiMain", &window);
  frame.SetUIStyle(int(TsuiUIStyle::FromThemeFile));
  frame.SetFileTheme(&theme);
  theme.SetThemeFile(WriteTheme("wide.sui", 1, {"int FormMinWidthInt 2000000000"}));
  // A least width of 2000000000 in the skin is held to kMostFormMinWidth before it reaches the
  // size hint.
  EXPECT_EQ(frame.minimumSizeHint().width(), suilook::kMostFormMinWidth);
}

TEST_F(FileThemeTest, LoadingAppliesTheSkinToTheOwnersControlsThatUseIt) {
  QWidget window;
  TsuiFileTheme theme(&window);
  TsuiFileTheme other(&window);
  theme.setObjectName("suiFileTheme");
  QWidget panel(&window);
  TsuiTestControl uses("btnPlay", &window);
  TsuiTestControl nested("lvTVList", &panel);
  TsuiTestControl usesOther("btnStop", &window);
  TOtherControl notSkinned("lblMsg", &window);
  // An embedded form carries its own theme file component and keeps to it.
  QWidget embedded(&window);
  TsuiFileTheme embeddedTheme(&embedded);
  TsuiTestControl inside("btnMenu", &embedded);
  // lblMsg and btnMenu also point at the theme, but only btnPlay and lvTVList are reported below.
  // btnStop uses a different theme.
  for (QObject* c : std::initializer_list<QObject*>{&uses, &nested, &notSkinned, &inside}) c->setProperty("FileTheme", QVariant::fromValue<QObject*>(&theme));
  usesOther.SetFileTheme(&other);
  uses.SetUIStyle(0);
  // With nothing loaded, style 0 shows the built-in DeepBlue form background.
  EXPECT_EQ(uses.background, GetInsideThemeColor(TsuiUIStyle::DeepBlue, suiitem::FormBackgroundColor));

  ClearWrites();
  theme.SetThemeFile(WriteTheme("a.sui", Rgb(9, 9, 9)));
  // In the owner's order: the panel, and so what it holds, came before btnPlay.
  EXPECT_EQ(gSkinWrites, (std::vector<std::string>{"lvTVList.FileTheme=suiFileTheme", "btnPlay.FileTheme=suiFileTheme"}));
  EXPECT_TRUE(uses.fromFile);
  EXPECT_EQ(uses.background, Rgb(9, 9, 9));
}

// The theme and the control share an embedded form, and loading the theme writes to none of its
// controls, although the skin does load.
TEST_F(FileThemeTest, ThemeOfAnEmbeddedFormLeavesItsControlsAlone) {
  QWidget window;
  QWidget embedded(&window);
  TsuiFileTheme theme(&embedded);
  TsuiTestControl volume("tbVolume", &embedded);
  volume.SetFileTheme(&theme);
  ClearWrites();
  theme.SetThemeFile(WriteTheme("a.sui", 1));
  EXPECT_TRUE(gSkinWrites.empty());
  EXPECT_TRUE(theme.CanUse());
}

TEST_F(FileThemeTest, SkinnedFrameIsRedrawnWhenASkinReplacesAnother) {
  QWidget window;
  window.resize(200, 150);
  TsuiFileTheme theme(&window);
  TsuiForm frame("frmSuiMain", &window);
  frame.SetFileTheme(&theme);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Draining pending events before the filter is installed keeps the paints from first showing the
  // window out of the count.
  QCoreApplication::processEvents();

  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  window.installEventFilter(&counter);

  theme.SetThemeFile(WriteTheme("first.sui", 1));
  EXPECT_EQ(counter.paints, 0) << "the first skin is drawn as the window is built";
  theme.SetThemeFile(WriteTheme("second.sui", 2));
  // Only the second skin, which replaces one already drawn, produces a paint of the window.
  EXPECT_EQ(counter.paints, 1);

  frame.SetFileTheme(nullptr);
  theme.SetThemeFile(WriteTheme("third.sui", 3));
  // Once the frame drops its theme, loading a new skin paints nothing.
  EXPECT_EQ(counter.paints, 1) << "no skinned frame uses this theme";
}

}  // namespace
