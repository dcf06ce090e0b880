// SPDX-License-Identifier: GPL-3.0-or-later
// The Skins menu: the skins of skins/ listed by title, the chosen one applied, stored
// and checked at the next start, and every way a skin can fail; and pictures of the
// windows in each built-in style and each shipped skin, for a reviewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <memory>

#include "app/channel_logos.h"
#include "app/frm_open.h"
#include "app/frm_play.h"
#include "library/list_mag.h"
#include "platform/core/registry.h"
#include "platform/core/text.h"
#include "skin/controls.h"
#include "skin/theme_file_writer.h"
#include "skin/theme_manager.h"
#include "tests/app/player_fixture.h"
#include "tests/logos/cached_logos.h"

namespace {

// The fixture's helpers share one layout: skins are written into the skins folder beside the
// binary, the chosen path sits in the registry value "Skin" under SOFTWARE\Quillon\, and the menu
// is read back with the built-in item and separators filtered out, so each helper's vector lines
// up with the window's pSkinFiles by index.
class SkinsMenuTest : public PlayerTest {
 protected:
  std::string SkinsDir() const { return BinDir() + "skins/"; }

  // A usable skin: a few colours of its own.
  std::string WriteSkin(const std::string& name, int background = 0x203040) {
    // The folder is made before every write, so a test's first skin needs no setup of its own;
    // mkpath on a folder that already exists still succeeds.
    QDir().mkpath(qtext::ToQ(SkinsDir()));
    const std::string path = SkinsDir() + name;
    TsuiThemeFileWriter writer(path);
    // The colour goes in as one integer and the tests read it back with its lowest byte as red:
    // 0x102030 gives QColor(0x30, 0x20, 0x10).
    writer.AddInteger("FormBackgroundColor", background);
    writer.AddInteger("FormBorderWidthInt", 2);
    writer.Save();
    // The full path is returned because ThemeFile() and Stored() are compared against the whole
    // path, not the bare name.
    return path;
  }

  static std::string Stored() {
    const auto key = qreg::Key::Open(qreg::Root::LocalMachine, "SOFTWARE\\Quillon\\");
    // A key that cannot be opened reads as "<no key>", so a test can tell it apart from a stored
    // empty string, which is what choosing the built-in look leaves behind.
    return key ? key->ReadString("Skin") : "<no key>";
  }
  static void Store(const std::string& path) {
    // Lets a test plant a stored skin before Open(), so the start-up check runs against it.
    qreg::Key::Open(qreg::Root::LocalMachine, "SOFTWARE\\Quillon\\")->WriteString("Skin", path);
  }

  // The skin files' items, after the built-in look and its separator.
  std::vector<TMenuItem*> Items() const {
    std::vector<TMenuItem*> out;
    for (TMenuItem* item : window->mniSkins->Items())
      if (!item->isSeparator() && item != window->mniBuiltInLook) out.push_back(item);
    return out;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (TMenuItem* item : Items()) out.push_back(qtext::FromQ(item->Caption()));
    return out;
  }
  std::vector<std::string> Checked() const {
    std::vector<std::string> out;
    for (TMenuItem* item : Items())
      if (item->isChecked()) out.push_back(qtext::FromQ(item->Caption()));
    return out;
  }
  TMenuItem* Item(const std::string& caption) const {
    for (TMenuItem* item : Items())
      if (qtext::FromQ(item->Caption()) == caption) return item;
    // nullptr when no caption matches; tests assert on it before triggering.
    return nullptr;
  }
  void Restart() {
    // The window is destroyed before the new one opens, so the menu is rebuilt and the stored skin
    // is read again exactly as at a fresh start.
    window.reset();
    Open();
  }
  // What the window's frame draws with.
  const suilook::Look& FrameLook() const { return window->frmSuiMain->Look(); }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    // Only the texts of the messages the fixture's script recorded; caption and icon are dropped.
    for (const qui::Message& m : script.messages) out.push_back(m.text);
    return out;
  }
};

// Of the six entries, only Blue.sui, the folder Folder.sui and a.sui.bak are expected, with titles
// Blue, Folder and a; Blue.SUI, a bare ".sui" and notes.txt are not. The expected order puts
// capitals before lower case.
TEST_F(SkinsMenuTest, ListsTheSkinFilesByTitleMatchingCaseAndTakesTheirNamesInTheirOrder) {
  WriteSkin("Blue.sui");
  WriteSkin("Blue.SUI");
  WriteSkin("a.sui.bak");
  WriteSkin(".sui");
  WriteSkin("notes.txt");
  QDir().mkpath(qtext::ToQ(SkinsDir() + "Folder.sui"));
  Open();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Blue", "Folder", "a"}));
  EXPECT_EQ(window->pSkinFiles, (std::vector<std::string>{"Blue.sui", "Folder.sui", "a.sui.bak"}));
  for (size_t i = 0; i < Items().size(); ++i) {
    // The tag is the index into pSkinFiles: "a" carries 2 and names "a.sui.bak".
    EXPECT_EQ(Items()[i]->data().toInt(), int(i)) << "an item's tag is its file's index";
    EXPECT_TRUE(Items()[i]->isCheckable());
  }
  EXPECT_TRUE(Checked().empty()) << "nothing chosen yet";
  // With nothing stored the designed style, Protein, is in force.
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::Protein);
}

TEST_F(SkinsMenuTest, AChosenSkinAppliesAtOnceAndIsCheckedAgainAtTheNextStart) {
  const std::string blue = WriteSkin("Blue.sui", 0x102030);
  WriteSkin("Green.sui", 0x103010);
  Open();
  ASSERT_NE(Item("Blue"), nullptr);
  Item("Blue")->trigger();
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Checked(), (std::vector<std::string>{"Blue"}));
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::FromThemeFile);
  EXPECT_EQ(window->suiFileTheme->ThemeFile(), blue);
  EXPECT_TRUE(FrameLook().fromFile);
  // WriteSkin stored 0x102030, so the frame's background reads red 0x30, green 0x20, blue 0x10.
  EXPECT_EQ(FrameLook().formBackgroundColor, QColor(0x30, 0x20, 0x10));
  EXPECT_EQ(Stored(), blue);

  Item("Green")->trigger();
  // Choosing Green unchecks Blue, so at most one file item is checked at a time.
  EXPECT_EQ(Checked(), (std::vector<std::string>{"Green"})) << "one radio group";
  EXPECT_EQ(FrameLook().formBackgroundColor, QColor(0x10, 0x30, 0x10));

  Item("Blue")->trigger();
  // Blue is chosen last, so it is the stored value the new window must find and apply.
  Restart();
  EXPECT_EQ(Checked(), (std::vector<std::string>{"Blue"}));
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::FromThemeFile);
  EXPECT_EQ(window->suiFileTheme->ThemeFile(), blue);
  EXPECT_EQ(window->lvTVList->Look().formBackgroundColor, QColor(0x30, 0x20, 0x10)) << "listed controls follow";
  EXPECT_TRUE(window->pmTVList->Look().fromFile);
}

// Blue.sui and lue.sui are both endings of DarkBlue.sui's name; only DarkBlue may be checked, so
// the stored path must match an entry whole, not by its tail.
TEST_F(SkinsMenuTest, OnlyTheStoredSkinIsCheckedNotOneWhoseNameEndsItsName) {
  WriteSkin("Blue.sui");
  WriteSkin("lue.sui");
  Store(WriteSkin("DarkBlue.sui"));
  Open();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Blue", "DarkBlue", "lue"}));
  EXPECT_EQ(Checked(), (std::vector<std::string>{"DarkBlue"}));
  EXPECT_FALSE(window->mniBuiltInLook->isChecked());
}

TEST_F(SkinsMenuTest, AStoredSkinThatIsGoneLeavesTheBuiltInLookCheckedEvenWhenItsNameIsListed) {
  // The stored path names a file that was never written; start-up falls back quietly, with no
  // message.
  Store(SkinsDir() + "Gone.sui");
  WriteSkin("Other.sui");
  Open();
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::Protein);
  EXPECT_EQ(window->suiFileTheme->ThemeFile(), "");
  EXPECT_TRUE(Checked().empty());
  EXPECT_TRUE(window->mniBuiltInLook->isChecked());
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(FrameLook().style, TsuiUIStyle::Protein);

  // A file of the stored name that is not the stored path marks nothing either.
  Store("/elsewhere/Other.sui");
  // Other.sui exists in the skins folder, but the stored path points elsewhere, so the next start
  // marks no item.
  Restart();
  EXPECT_TRUE(Checked().empty());
  EXPECT_TRUE(window->mniBuiltInLook->isChecked());
}

TEST_F(SkinsMenuTest, TheBuiltInLookComesFirstAndChoosingItReturnsToTheDesignedStyleAndForgetsTheSkin) {
  const std::string blue = WriteSkin("Blue.sui", 0x102030);
  Open();
  const std::vector<TMenuItem*> all = window->mniSkins->Items();
  // At least the built-in item, its separator and Blue.
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[0], window->mniBuiltInLook);
  EXPECT_EQ(qtext::FromQ(all[0]->Caption()), "Built-in Look");
  EXPECT_TRUE(all[1]->isSeparator());
  EXPECT_TRUE(window->mniBuiltInLook->isChecked()) << "no skin file in use";

  Item("Blue")->trigger();
  EXPECT_FALSE(window->mniBuiltInLook->isChecked());
  ASSERT_TRUE(FrameLook().fromFile);

  // Through the menu, as the user chooses it.
  QMenu* menu = window->mniSkins->menu();
  // The window must be shown for the popup to be placed at a point mapped from it.
  window->show();
  menu->popup(window->mapToGlobal(QPoint(60, 40)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QDir().mkpath(QUILLON_SCREENSHOT_DIR);
  // A picture of the menu with Blue checked, kept for a reviewer.
  EXPECT_TRUE(menu->grab().toImage().save(QString(QUILLON_SCREENSHOT_DIR) + "/skins-menu-built-in.png"));
  // Making the item active and pressing Return triggers it through QMenu as a user's keystroke
  // would, not by calling trigger() directly.
  menu->setActiveAction(window->mniBuiltInLook);
  QTest::keyClick(menu, Qt::Key_Return);
  // Lets the triggered action's handling run before anything is checked.
  QApplication::processEvents();
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(window->mniBuiltInLook->isChecked());
  EXPECT_TRUE(Checked().empty());
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::Protein);
  EXPECT_FALSE(FrameLook().fromFile);
  EXPECT_EQ(FrameLook().style, TsuiUIStyle::Protein);
  EXPECT_FALSE(window->lvTVList->Look().fromFile) << "listed controls follow";
  // The key still exists, so "" here means the value was cleared, not "<no key>".
  EXPECT_EQ(Stored(), "") << "the stored skin is forgotten";

  Restart();
  EXPECT_TRUE(window->mniBuiltInLook->isChecked());
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::Protein);

  // And a skin chosen after it applies again.
  Item("Blue")->trigger();
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::FromThemeFile);
  EXPECT_EQ(FrameLook().formBackgroundColor, QColor(0x30, 0x20, 0x10));
  EXPECT_EQ(Stored(), blue);
}

TEST_F(SkinsMenuTest, ChoosingASkinWhoseFileWasRemovedChangesNothingAndTheMarkStaysOnTheSkinInUse) {
  const std::string blue = WriteSkin("Blue.sui");
  const std::string red = WriteSkin("Red.sui");
  Open();
  Item("Blue")->trigger();
  // Red stays in the menu although its file is gone; only the trigger finds it missing.
  ASSERT_TRUE(QFile::remove(qtext::ToQ(red)));
  Item("Red")->trigger();
  EXPECT_EQ(Checked(), (std::vector<std::string>{"Blue"}));
  EXPECT_FALSE(window->mniBuiltInLook->isChecked());
  EXPECT_EQ(window->suiFileTheme->ThemeFile(), blue);
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::FromThemeFile);
  // The registry keeps Blue, and no message is shown.
  EXPECT_EQ(Stored(), blue);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SkinsMenuTest, AFileWithoutTheMagicIsReportedAndThePreviousLookStays) {
  WriteSkin("Good.sui", 0x112233);
  // Written directly, not through the theme writer, so the content lacks the magic the loader
  // checks for.
  TestDir::Write(SkinsDir() + "Bad.sui", "QLNSKIN_XX and then some bytes");
  Open();

  // Over the built-in look: the style stays Protein, not the fallback of a theme file.
  Item("Bad")->trigger();
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid skin file!"}));
  EXPECT_TRUE(window->mniBuiltInLook->isChecked()) << "the mark stays on the look in use";
  EXPECT_TRUE(Checked().empty());
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::Protein);
  EXPECT_EQ(FrameLook().style, TsuiUIStyle::Protein);
  EXPECT_FALSE(FrameLook().fromFile);
  EXPECT_EQ(Stored(), "");

  // Over a skin: that skin stays.
  Item("Good")->trigger();
  Item("Bad")->trigger();
  // Each failed load adds its own message: one over the built-in look, one over Good.
  EXPECT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Checked(), (std::vector<std::string>{"Good"}));
  EXPECT_EQ(window->suiFileTheme->ThemeFile(), SkinsDir() + "Good.sui");
  EXPECT_EQ(FrameLook().formBackgroundColor, QColor(0x33, 0x22, 0x11));
  EXPECT_EQ(Stored(), SkinsDir() + "Good.sui");
}

TEST_F(SkinsMenuTest, ASkinCutInHalfIsReportedAsDamagedAndTheChosenSkinStays) {
  WriteSkin("Good.sui", 0x112233);
  const std::string whole = TestDir::Read(WriteSkin("Cut.sui", 0x445566));
  // Half the bytes of a valid skin keep its opening intact, so the file fails later than the magic
  // check and is reported as damaged instead.
  TestDir::Write(SkinsDir() + "Cut.sui", whole.substr(0, whole.size() / 2));
  Open();
  Item("Good")->trigger();
  // The stored value is taken after Good is chosen, so the comparison shows the failed choice
  // wrote nothing.
  const std::string storeBefore = Stored();
  Item("Cut")->trigger();
  EXPECT_EQ(Checked(), (std::vector<std::string>{"Good"}));

  ASSERT_EQ(Errors().size(), 1u);
  // rfind with position 0 returning 0 is a prefix test: the message must begin with the quoted
  // path and "is damaged", whatever follows.
  EXPECT_EQ(Errors()[0].rfind("The skin file \"" + SkinsDir() + "Cut.sui\" is damaged", 0), 0u) << Errors()[0];
  EXPECT_EQ(window->suiFileTheme->ThemeFile(), SkinsDir() + "Good.sui");
  EXPECT_EQ(FrameLook().formBackgroundColor, QColor(0x33, 0x22, 0x11));
  EXPECT_EQ(Stored(), storeBefore);
}

TEST_F(SkinsMenuTest, AStoredFileWithoutTheMagicIsReportedAtStartAndTheWindowStillComesUpWhole) {
  WriteSkin("Good.sui");
  const std::string bad = SkinsDir() + "Bad.sui";
  TestDir::Write(bad, "not a skin");
  Store(bad);
  Open();
  // The bad stored skin is reported once during start-up, not on a later choice.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid skin file!"}));
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::Protein);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Bad", "Good"})) << "the menu is still built";
  // The group tree is filled later in start-up than the skin check, so its usual nodes show
  // start-up went on past the failure.
  EXPECT_EQ(window->tvGroup->topLevelItemCount(), 4) << "the rest of the start-up ran";
}

TEST_F(SkinsMenuTest, WithoutASkinsFolderTheMenuHoldsTheBuiltInLookAloneAndItHolds) {
  Open();
  EXPECT_TRUE(Items().empty());
  // With no skin files there is no separator either: the built-in item is the only entry.
  EXPECT_EQ(window->mniSkins->Items(), (std::vector<TMenuItem*>{window->mniBuiltInLook}));
  EXPECT_TRUE(window->mniBuiltInLook->isChecked());
  EXPECT_TRUE(window->pSkinFiles.empty());
  EXPECT_EQ(window->suiTMMain->UIStyle(), TsuiUIStyle::Protein);
  // The theme manager still refers to the window's file theme, ready for a skin chosen later.
  EXPECT_EQ(window->suiTMMain->FileTheme(), window->suiFileTheme);
}

TEST_F(SkinsMenuTest, AnUnwritableRegistryKeepsTheSkinForThisRunWithoutAMessage) {
  const std::string blue = WriteSkin("Blue.sui");
  Open();
  // A plain file where the registry's folder should be.
  const std::string registry = qgetenv("QUILLON_REGISTRY_DIR").toStdString();
  // Removing the folder and writing a file of the same name makes every later registry write fail.
  QDir(qtext::ToQ(registry)).removeRecursively();
  TestDir::Write(registry, "in the way");
  // The skin is applied and checked although storing it fails, and no message appears.
  Item("Blue")->trigger();
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(window->suiFileTheme->ThemeFile(), blue);
  EXPECT_EQ(Checked(), (std::vector<std::string>{"Blue"}));
  // The blocking file is removed, so nothing of it outlives this test.
  QFile::remove(qtext::ToQ(registry));
}

// ---- pictures

class LookScreenshots : public SkinsMenuTest {
 protected:
  // Before each picture test, the shipped channel list gets logo addresses for some rows, with
  // each logo put into the cache beforehand, and the build's skins are copied in so the menu lists
  // them.
  void SetUp() override {
    SkinsMenuTest::SetUp();
    std::string text = TestDir::Read(std::string(QUILLON_TEST_DATA_DIR) + "/../../data/channels.txt");
    // "<missing>" is what the read gives when the data file is absent.
    ASSERT_NE(text, "<missing>");
    // Logos for two channels of three, already in the cache; the third keeps its
    // placeholder.
    const QColor colours[] = {QColor(0xd0, 0x30, 0x30), QColor(0x20, 0x70, 0xc0), QColor(0x30, 0x90, 0x50)};
    QStringList lines = QString::fromStdString(text).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
      if (i % 3 == 0 || !lines[i].contains(",,,\"")) continue;
      const QString logo = QString("http://logos.example/%1.png").arg(i);
      lines[i].replace(lines[i].indexOf(",,,\""), 4, ",," + logo + ",\"");
      // Odd rows get a 160 by 120 logo and even rows a 120 by 120 one; the colour is picked by i %
      // 3.
      logotest::CacheLogo(logo, colours[i % 3], 120 + 40 * (i % 2), 120);
    }
    text = lines.join('\n').toStdString();
    // The edited text is scrambled in place before it is written as the TV library.
    ScrambleBuffer(reinterpret_cast<unsigned char*>(text.data()), text.size());
    TestDir::Write(LibPath("libs/tv.lib"), text);
    // The shipped skins, as the build lays them beside the program.
    QDir().mkpath(qtext::ToQ(SkinsDir()));
    // Only *.sui files are copied, so the captions are exactly the shipped skins' titles.
    for (const QString& skin : QDir(QString(QUILLON_BUILD_BIN_DIR) + "/skins").entryList({"*.sui"}))
      QFile::copy(QString(QUILLON_BUILD_BIN_DIR) + "/skins/" + skin, qtext::ToQ(SkinsDir()) + skin);
    QDir().mkpath(QUILLON_SCREENSHOT_DIR);
  }

  // The rows of the list that show a logo, not the placeholder.
  int LogosShown() const {
    int shown = 0;
    TChannelListModel& model = *window->ChannelModel();
    for (int row = 0; row < model.rowCount(); ++row)
      shown += model.index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey() !=
               TChannelLogos::Placeholder().cacheKey();
    return shown;
  }

  static QImage Shoot(QWidget& w, const QString& name) {
    w.show();
    // EXPECT, not ASSERT, so a window that fails to show is recorded and the remaining pictures
    // are still taken.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Pending paint and layout events run before the grab.
    QApplication::processEvents();
    const QImage image = w.grab().toImage();
    EXPECT_TRUE(image.save(QString(QUILLON_SCREENSHOT_DIR) + "/" + name)) << name.toStdString();
    return image;
  }

  // Main window, player window and Open dialog in the main window's present look.
  void ShootAll(const QString& look) {
    // A fixed size gives every look's picture the same frame.
    window->resize(640, 420);
    SelectNode(Group("Germany"));
    SelectRow(1);
    // The logos come from the disk cache, decoded off the window's thread.
    window->show();
    // Two Germany rows carry cached logos, so waiting for exactly two (up to 5000 ms) ends once
    // the decoding has reached the view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogosShown() == 2; }, 5000)) << look.toStdString();
    const QImage main = Shoot(*window, "look-" + look + "-main.png");
    // strWinID and the title are set by hand, since this window is not made through a slot.
    TfrmPlay play(nullptr);
    play.strWinID = "[Window 1]";
    play.setWindowTitle("[Window 1] Deutsche Welle");
    const QImage player = Shoot(play, "look-" + look + "-player.png");
    TfrmOpen open(window.get());
    const QImage dialog = Shoot(open, "look-" + look + "-open.png");
    // The dialogs are hidden before they go out of scope, so the next look starts from the main
    // window alone.
    open.hide();
    play.hide();
    // The title bar carries the caption: light and dark pixels both in its band.
    for (const QImage* image : {&main, &player, &dialog}) {
      int light = 0, dark = 0;
      // Rows 4 to 17 are scanned across the whole width, with a grey above 160 counted as light.
      // On a 640-pixel-wide picture that is 8960 pixels, and both counts must exceed 20, so a flat
      // bar with no caption text fails.
      for (int x = 0; x < image->width(); ++x)
        for (int y = 4; y < 18; ++y) (qGray(image->pixel(x, y)) > 160 ? light : dark)++;
      EXPECT_GT(light, 20) << look.toStdString();
      EXPECT_GT(dark, 20) << look.toStdString();
    }
  }
};

TEST_F(LookScreenshots, EachBuiltInStyleAndEachShippedSkin) {
  Open();
  // The five built-in styles are each set straight on the theme manager, not through the menu.
  const std::vector<std::pair<const char*, TsuiUIStyle>> styles = {{"macos", TsuiUIStyle::MacOS},
                                                                    {"winxp", TsuiUIStyle::WinXP},
                                                                    {"deepblue", TsuiUIStyle::DeepBlue},
                                                                    {"protein", TsuiUIStyle::Protein},
                                                                    {"blueglass", TsuiUIStyle::BlueGlass}};
  for (const auto& [name, style] : styles) {
    window->suiTMMain->SetUIStyle(style);
    ShootAll(name);
  }
  const std::vector<std::string> shipped = Captions();
  // The build is expected to lay out exactly these three skins.
  EXPECT_EQ(shipped, (std::vector<std::string>{"Amethyst", "Ember", "Jade"}));
  for (const std::string& skin : shipped) {
    Item(skin)->trigger();
    ASSERT_TRUE(Errors().empty()) << skin;
    ASSERT_TRUE(FrameLook().fromFile) << skin;
    // The picture names use the skin's title in lower case, such as look-ember-main.png.
    ShootAll(qtext::ToQ(skin).toLower());
  }
  // The menus, opened over the window in the last skin.
  window->pmTVList->popup(window->mapToGlobal(QPoint(300, 150)));
  // One pass of the event loop lets the popup lay out before it is grabbed.
  QApplication::processEvents();
  EXPECT_TRUE(window->pmTVList->grab().toImage().save(QString(QUILLON_SCREENSHOT_DIR) + "/look-menu.png"));
  window->pmTVList->hide();
  QMenu* skinsMenu = window->mniSkins->menu();
  skinsMenu->popup(window->mapToGlobal(QPoint(90, 40)));
  QApplication::processEvents();
  EXPECT_TRUE(skinsMenu->grab().toImage().save(QString(QUILLON_SCREENSHOT_DIR) + "/look-skins-menu.png"));
  skinsMenu->hide();
}

}  // namespace
