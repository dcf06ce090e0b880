// SPDX-License-Identifier: GPL-3.0-or-later
// The measures and colours a skinned menu takes from its style and theme file.
#include <gtest/gtest.h>

#include "skin/menu_theme.h"
#include "tests/skin/skin_fixture.h"

namespace {

using S = TsuiUIStyle;

// Packs red, green and blue into one integer, red lowest: Rgb(132, 130, 132) is 132 + 33280 +
// 8650752 = 8684164.
constexpr int Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

class MenuThemeTest : public SkinFixture {};

// MacOS fixes the item height at 20 and the separator at 12, ignoring sizes set both before and
// after the style. Protein starts at 21 and 5 but then accepts 30 and 9.
TEST_F(MenuThemeTest, MacOSMenusKeepTheirMeasures) {
  TsuiMenuTheme menu;
  menu.SetItemHeight(30);
  menu.SetSeparatorHeight(9);
  menu.SetUIStyle(S::MacOS);
  EXPECT_EQ(menu.ItemHeight(), 20);
  EXPECT_EQ(menu.SeparatorHeight(), 12);
  EXPECT_EQ(menu.SeparatorColor(), 0);
  EXPECT_EQ(menu.BarWidth(), 26);
  // The stored sizes, as a window's description applies them after the style.
  menu.SetItemHeight(30);
  menu.SetSeparatorHeight(9);
  EXPECT_EQ(menu.ItemHeight(), 20);
  EXPECT_EQ(menu.SeparatorHeight(), 12);

  menu.SetUIStyle(S::Protein);
  EXPECT_EQ(menu.ItemHeight(), 21);
  EXPECT_EQ(menu.SeparatorHeight(), 5);
  EXPECT_EQ(menu.SeparatorColor(), Rgb(132, 130, 132));
  menu.SetItemHeight(30);
  menu.SetSeparatorHeight(9);
  EXPECT_EQ(menu.ItemHeight(), 30);
  EXPECT_EQ(menu.SeparatorHeight(), 9);
}

TEST_F(MenuThemeTest, ColoursComeFromTheChosenSource) {
  TsuiMenuTheme menu;
  // WinXP supplies built-in colours, with black fonts as 0.
  menu.SetUIStyle(S::WinXP);
  EXPECT_EQ(menu.BarColor(), Rgb(214, 211, 206));
  EXPECT_EQ(menu.BackgroundColor(), Rgb(255, 255, 255));
  EXPECT_EQ(menu.FontColor(), 0);
  EXPECT_EQ(menu.SelectedBorderColor(), Rgb(49, 105, 198));
  EXPECT_EQ(menu.SelectedBackgroundColor(), Rgb(198, 211, 239));
  EXPECT_EQ(menu.SelectedFontColor(), 0);

  TsuiFileTheme theme;
  menu.SetUIStyle(S::FromThemeFile);
  menu.SetFileTheme(&theme);
  // Under FromThemeFile with no skin loaded, the colours fall back to DeepBlue.
  EXPECT_EQ(menu.SelectedBorderColor(), Rgb(68, 74, 160)) << "nothing loaded: DeepBlue";

  theme.SetThemeFile(WriteTheme("menu.sui", 1, {"int MenuBarColor 11", "int MenuBackgroundColor 12", "int MenuFontColor 13",
                                                "int MenuSelectedBorderColor 14", "int MenuSelectedBackgroundColor 15"}));
  // The theme is set again after the load, and the menu colours below come from the file's
  // entries.
  menu.SetFileTheme(&theme);
  EXPECT_EQ(menu.BarColor(), 11);
  EXPECT_EQ(menu.BackgroundColor(), 12);
  EXPECT_EQ(menu.FontColor(), 13);
  EXPECT_EQ(menu.SelectedBorderColor(), 14);
  EXPECT_EQ(menu.SelectedBackgroundColor(), 15);
  EXPECT_EQ(menu.SelectedFontColor(), -1) << "missing from the skin";
  // The item height under a file theme stays at 21, because the skin has no entry for it.
  EXPECT_EQ(menu.ItemHeight(), 21);
}

}  // namespace
