// SPDX-License-Identifier: GPL-3.0-or-later
// The theme manager: handing style and theme file to the listed components by name.
#include <gtest/gtest.h>

#include <QFrame>
#include <memory>

#include "skin/theme_manager.h"
#include "tests/skin/skin_fixture.h"

namespace {

using S = TsuiUIStyle;
using Writes = std::vector<std::string>;

// Red is in the low byte: Rgb(10, 20, 30) = 10 + 5120 + 1966080 = 1971210.
constexpr int Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// A window as the system builds one: its theme file component, its skinned controls
// and its theme manager.
class ThemeManagerTest : public SkinFixture {
 protected:
  // The manager finds components by object name, and "suiFileTheme" is the name shown in the
  // recorded writes.
  ThemeManagerTest() {
    theme->setObjectName("suiFileTheme");
    manager->setObjectName("suiTM");
  }
  // Members are built in declaration order, so window exists before the children below take
  // &window as parent. Destroying window deletes them all.
  QWidget window;
  TsuiFileTheme* theme = new TsuiFileTheme(&window);
  TsuiTestControl* frame = new TsuiTestControl("frmSuiPlay", &window);
  // bar puts play, stop and unlisted one level below window, and the manager still reaches them.
  QWidget* bar = new QWidget(&window);
  TsuiTestControl* play = new TsuiTestControl("btnPlay", bar);
  TsuiTestControl* stop = new TsuiTestControl("btnStop", bar);
  TsuiTestControl* unlisted = new TsuiTestControl("btnMenu", bar);
  TsuiThemeManager* manager = new TsuiThemeManager(&window);
};

// The default style is DeepBlue. Writing the list alone sends nothing.
TEST_F(ThemeManagerTest, StartsDeepBlueWithNothingToHandOut) {
  EXPECT_EQ(manager->UIStyle(), S::DeepBlue);
  EXPECT_EQ(manager->FileTheme(), nullptr);
  EXPECT_TRUE(manager->CompList().empty());
  manager->SetCompList({"btnPlay"});
  EXPECT_TRUE(gSkinWrites.empty()) << "writing the list hands nothing out";
}

// Names match ignoring case. Each component gets UIStyle (MacOS is 1) and then FileTheme, in list
// order. "missing" is skipped but stays listed.
TEST_F(ThemeManagerTest, HandsOutToTheListedComponentsInListOrder) {
  manager->SetUIStyle(S::MacOS);
  manager->SetCompList({"BTNSTOP", "missing", "frmSuiPlay", "btnplay"});
  ClearWrites();
  manager->SetFileTheme(theme);
  EXPECT_EQ(gSkinWrites, (Writes{"btnStop.UIStyle=1", "btnStop.FileTheme=suiFileTheme", "frmSuiPlay.UIStyle=1", "frmSuiPlay.FileTheme=suiFileTheme",
                                 "btnPlay.UIStyle=1", "btnPlay.FileTheme=suiFileTheme"}));
  EXPECT_EQ(unlisted->FileTheme(), nullptr);
  EXPECT_EQ(manager->CompList().size(), 4u) << "names without a component stay listed";

  ClearWrites();
  // Handing out again writes the same six settings: three components, two settings each.
  manager->UpdateTheme();
  EXPECT_EQ(gSkinWrites.size(), 6u);
}

// The callback fires only on a real change, with the manager as sender. Setting the same style
// still hands it out, and changing FileTheme never fires it. Protein is 4.
TEST_F(ThemeManagerTest, StyleChangeNotifiesOnlyWhenTheStyleDiffers) {
  std::vector<QObject*> senders;
  manager->OnUIStyleChanged = [&](QObject* sender) { senders.push_back(sender); };
  manager->SetCompList({"btnPlay"});
  manager->SetUIStyle(S::Protein);
  EXPECT_EQ(senders, std::vector<QObject*>{manager});
  ClearWrites();
  manager->SetUIStyle(S::Protein);
  EXPECT_EQ(senders.size(), 1u);
  EXPECT_EQ(gSkinWrites, (Writes{"btnPlay.UIStyle=4", "btnPlay.FileTheme=none"})) << "the same style is handed out again";
  manager->SetFileTheme(theme);
  EXPECT_EQ(senders.size(), 1u);
}

// Properties written by name go through the same setters. The value 6 is ignored with no writes,
// and an object that is not a theme file component is stored as null.
TEST_F(ThemeManagerTest, SettingsByName) {
  manager->SetCompList({"btnPlay"});
  ClearWrites();
  manager->setProperty("UIStyle", 2);
  manager->setProperty("FileTheme", QVariant::fromValue<QObject*>(theme));
  EXPECT_EQ(manager->UIStyle(), S::WinXP);
  EXPECT_EQ(manager->FileTheme(), theme);
  EXPECT_EQ(manager->property("FileTheme").value<QObject*>(), theme);
  ClearWrites();
  manager->setProperty("UIStyle", 6);
  EXPECT_EQ(manager->property("UIStyle").toInt(), 2) << "6 names no style";
  EXPECT_TRUE(gSkinWrites.empty());
  manager->setProperty("FileTheme", QVariant::fromValue<QObject*>(frame));
  EXPECT_EQ(manager->FileTheme(), nullptr) << "a control is no theme file component";
}

TEST_F(ThemeManagerTest, DestroyedComponentsLeaveTheList) {
  auto* menu = new TsuiTestControl("pmPlay", &window);
  manager->SetCompList({"btnPlay", "pmPlay", "btnStop", "btnplay"});
  manager->SetFileTheme(theme);
  // Deleting a listed component removes every entry that matches its name, so both "btnPlay" and
  // "btnplay" go.
  delete play;
  EXPECT_EQ(manager->CompList(), (TsuiThemeMgrCompList{"pmPlay", "btnStop"}));
  delete menu;  // never handed out since the list was written
  EXPECT_EQ(manager->CompList(), (TsuiThemeMgrCompList{"btnStop"}));
  ClearWrites();
  manager->UpdateTheme();
  EXPECT_EQ(gSkinWrites, (Writes{"btnStop.UIStyle=3", "btnStop.FileTheme=suiFileTheme"}));
}

// Deleting the theme file component clears FileTheme and resets the style to DeepBlue. Nothing is
// handed out and the callback is not called.
TEST_F(ThemeManagerTest, DestroyedThemeFileResetsToDeepBlueWithoutHandingOut) {
  int changes = 0;
  manager->OnUIStyleChanged = [&](QObject*) { ++changes; };
  manager->SetCompList({"btnPlay"});
  manager->SetUIStyle(S::FromThemeFile);
  manager->SetFileTheme(theme);
  ClearWrites();
  changes = 0;
  delete theme;
  EXPECT_EQ(manager->FileTheme(), nullptr);
  EXPECT_EQ(manager->UIStyle(), S::DeepBlue);
  EXPECT_TRUE(gSkinWrites.empty());
  EXPECT_EQ(changes, 0);
}

// Until the theme file component loads a file, FromThemeFile reads as DeepBlue. Loading one
// reaches every listed control, which then reads the file's colour.
TEST_F(ThemeManagerTest, FromThemeFileLooksDeepBlueUntilASkinIsLoaded) {
  manager->SetCompList({"frmSuiPlay", "btnPlay", "btnStop"});
  manager->SetFileTheme(theme);
  manager->SetUIStyle(S::FromThemeFile);
  const int deepBlue = GetInsideThemeColor(S::DeepBlue, suiitem::FormBackgroundColor);
  for (TsuiTestControl* c : {frame, play, stop}) {
    EXPECT_FALSE(c->fromFile);
    EXPECT_EQ(c->background, deepBlue);
  }
  theme->SetThemeFile(WriteTheme("skin.sui", Rgb(10, 20, 30)));
  for (TsuiTestControl* c : {frame, play, stop}) {
    EXPECT_TRUE(c->fromFile) << c->objectName().toStdString();
    EXPECT_EQ(c->background, Rgb(10, 20, 30));
  }
  EXPECT_EQ(unlisted->background, 0) << "not listed, never written";
}

// The frame manager hands BlueGlass (5) out. The manager on a plain inner panel keeps the style
// itself, but the panel's control stays at the default, 3.
TEST_F(ThemeManagerTest, HandsOutOnlyForAWindowOrAFrame) {
  QFrame* frameOwner = new QFrame(&window);
  auto* inFrame = new TsuiTestControl("btnOK", frameOwner);
  TsuiThemeManager frameManager(frameOwner);
  frameManager.SetCompList({"btnOK"});
  frameManager.SetUIStyle(S::BlueGlass);
  EXPECT_EQ(inFrame->UIStyle(), 5);

  QWidget* panel = new QWidget(&window);
  auto* inPanel = new TsuiTestControl("btnOK", panel);
  TsuiThemeManager panelManager(panel);
  panelManager.SetCompList({"btnOK"});
  panelManager.SetUIStyle(S::BlueGlass);
  EXPECT_EQ(inPanel->UIStyle(), 3);
  EXPECT_EQ(panelManager.UIStyle(), S::BlueGlass);
}

// Two managers that list each other pass WinXP (2) to each other and to their controls, and the
// handing out comes to an end.
TEST_F(ThemeManagerTest, ManagersListingEachOtherStop) {
  auto* second = new TsuiThemeManager(&window);
  second->setObjectName("suiTM2");
  manager->SetCompList({"suiTM2", "btnPlay"});
  second->SetCompList({"suiTM", "btnStop"});
  manager->SetUIStyle(S::WinXP);
  EXPECT_EQ(second->UIStyle(), S::WinXP);
  EXPECT_EQ(play->UIStyle(), 2);
  EXPECT_EQ(stop->UIStyle(), 2);
}

}  // namespace
