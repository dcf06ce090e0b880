// SPDX-License-Identifier: GPL-3.0-or-later
// Adding to the favorites, from the channel list and from a player window.
#include <gtest/gtest.h>

#include <QDir>

#include "skin/controls.h"
#include "tests/app/window_fixture.h"

namespace {

// Checks the main window's add-to-favorites command, from the library's USA group through
// btnFavorite or mniAddToFavorite and from a player window through AddToFavorites. SetUp writes a
// library with two USA channels and a favorites file holding Alpha; each test opens the window,
// selects a row, then checks the message in script.messages and the favorites file on disk.
// Several tests put a folder or a read-only file where libs/favorites.lib or its .tmp companion
// goes, to see each failure reported once and the file left as it was.
class FavoritesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteList("libs/tv.lib", {Channel("Zulu News", "300 kbps", "USA", "http://streams.test/Zulu"),
                              Channel("Kilo", "56k", "USA")});
    WriteList("libs/favorites.lib", {Channel("Alpha", "64k", "France")});
  }
  // Selects the USA group first so that row indexes its name-sorted rows.
  void ChooseInLibrary(int row) {
    SelectNode(Group("USA"));
    SelectRow(row);
  }
  void ClickFavorite() { window->btnFavorite->click(); }
};

}  // namespace

TEST_F(FavoritesTest, AddingFromAGroupSavesReportsAndRefillsTheGroup) {
  Open();
  ChooseInLibrary(1);  // sorted by name: Kilo, Zulu News
  ClickFavorite();

  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "Zulu News has been added to favorites successfully!");
  // The caption is the program name with its version, shared by the window's message boxes.
  EXPECT_EQ(script.messages[0].caption, "Quillon 2.6");
  EXPECT_EQ(script.messages[0].icon, qui::Icon::Information);
  EXPECT_EQ(script.messages[0].buttons, qui::Buttons::Ok);
  // The group was refilled as it was; the new favorite is on disk.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Kilo", "Zulu News"}));
  // Refilling the group leaves no row selected.
  EXPECT_EQ(window->SelectedRecord(), nullptr);
  const auto saved = ReadList("libs/favorites.lib");
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].strName, "Zulu News");
  EXPECT_EQ(saved[1].strLocation, "http://streams.test/Zulu");
  EXPECT_EQ(saved[1].strBitrate, "300 kbps");

  // The favorites node now lists Alpha and the added channel in name order.
  SelectNode(window->nodeFavorites);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Alpha", "Zulu News"}));
}

TEST_F(FavoritesTest, TheSameLocationInOtherLetterCaseIsAlreadyAFavorite) {
  // The same address in different letter case: the duplicate check compares addresses without
  // regard to case.
  WriteList("libs/favorites.lib", {Channel("Zulu", "", "USA", "HTTP://STREAMS.TEST/zulu")});
  Open();
  // The favorites file is rewritten all the same.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(LibPath("libs/favorites.lib"))));
  ChooseInLibrary(1);
  window->mniAddToFavorite->trigger();

  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "Zulu News has been in favorites.");
  EXPECT_EQ(script.messages[0].icon, qui::Icon::Information);
  // The file exists again, holding only the old entry in its original spelling.
  const auto saved = ReadList("libs/favorites.lib");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].strLocation, "HTTP://STREAMS.TEST/zulu");
}

TEST_F(FavoritesTest, AFavoritesFileThatCannotBeReadIsNeverSavedOverAndTheUserIsToldOnce) {
  // A folder in the file's place cannot be read, by root neither.
  const QString favorites = QString::fromStdString(LibPath("libs/favorites.lib"));
  ASSERT_TRUE(QFile::remove(favorites));
  // Removed too, so the final check that no .tmp exists speaks only of this session's saves.
  QFile::remove(favorites + ".tmp");
  ASSERT_TRUE(QDir().mkpath(favorites + "/kept"));
  Open();
  ASSERT_EQ(script.messages.size(), 1u);
  // Reported once while opening; the adds below do not repeat it.
  const std::string told = "Quillon could not read " + LibPath("libs/favorites.lib") + "; it was left as it is.";
  EXPECT_EQ(script.messages[0].text, told);
  EXPECT_EQ(script.messages[0].icon, qui::Icon::Warning);

  ChooseInLibrary(1);
  ClickFavorite();
  ChooseInLibrary(0);
  window->mniAddToFavorite->trigger();
  SelectNode(window->nodeFavorites);
  // Both adds succeed in memory even though the file is never written.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Kilo", "Zulu News"})) << "the session keeps its favorites";
  SelectRow(0);
  // The delete produces no message of its own, as the list of texts below shows.
  window->mniDelete->trigger();

  std::vector<std::string> texts;
  for (const auto& m : script.messages) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{told, "Zulu News has been added to favorites successfully!",
                                             "Kilo has been added to favorites successfully!"}));
  // The folder still holds only kept, and no .tmp was left behind: no save wrote anything.
  EXPECT_EQ(QDir(favorites).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"kept"});
  EXPECT_FALSE(QFile::exists(favorites + ".tmp"));
}

TEST_F(FavoritesTest, WithoutASelectedRowNothingHappens) {
  Open();
  SelectNode(Group("USA"));
  const std::string before = TestDir::Read(LibPath("libs/favorites.lib"));
  ClickFavorite();
  window->mniAddToFavorite->trigger();
  EXPECT_TRUE(script.messages.empty());
  EXPECT_EQ(TestDir::Read(LibPath("libs/favorites.lib")), before);
  // Only Alpha: nothing was added.
  EXPECT_EQ(window->lmFavorites.Count(), 1);
}

TEST_F(FavoritesTest, APlayerWindowsOwnCopyIsAdded) {
  Open();
  tagTV_ITEM typed = Channel("http://typed.test/live", "0", "Others", "http://typed.test/live");
  // nValue is set so the check below can show it is copied along with the strings.
  typed.nValue = 1;
  window->AddToFavorites(&typed);
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "http://typed.test/live has been added to favorites successfully!");
  // The list holds a copy: the caller's record can go.
  typed.strName = "changed";
  EXPECT_EQ(window->lmFavorites.Item(1)->strName, "http://typed.test/live");
  EXPECT_EQ(window->lmFavorites.Item(1)->nValue, 1);
  // A null record adds nothing and reports nothing.
  window->AddToFavorites(nullptr);
  EXPECT_EQ(script.messages.size(), 1u);
}

TEST_F(FavoritesTest, TheNameFillsTheLanguageTextSafely) {
  // The template holds %s, a literal 100%%, %d and a second %s: only the first %s takes the name,
  // the rest stay as written, and the % and %s in the name are not read as format.
  TestDir::Write(BinDir() + "langs/Default.lng", "[TfrmMain]\r\nstrAddSucceed=%s: 100%% %d %s\r\n");
  WriteList("libs/tv.lib", {Channel("50% %s Kids", "", "USA")});
  Open();
  ChooseInLibrary(0);
  ClickFavorite();
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "50% %s Kids: 100% %d %s");
}

TEST_F(FavoritesTest, AFailedSaveEndsTheCommandWithTheErrorReport) {
  Open();
  // Where the temporary file must go there is a folder.
  QFile::remove(QString::fromStdString(LibPath("libs/favorites.lib.tmp")));
  // A folder where the temporary file must be created makes the save fail before the real file is
  // touched.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(LibPath("libs/favorites.lib.tmp"))));
  ChooseInLibrary(0);
  ClickFavorite();
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "Cannot create file " + LibPath("libs/favorites.lib.tmp"));
  EXPECT_EQ(script.messages[0].icon, qui::Icon::Error);
  // The window goes on.
  ChooseInLibrary(0);
  // The window still selects rows after the failed command.
  EXPECT_NE(window->SelectedRecord(), nullptr);
}

TEST_F(FavoritesTest, AFavoritesFileThatCannotBeWrittenIsNoSuccess) {
  // Read-only: it loads, and refuses the save (a file without write bits does so for
  // root too).
  const std::string before = TestDir::Read(LibPath("libs/favorites.lib"));
  // Owner read only, so the load succeeds and the write is refused.
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(LibPath("libs/favorites.lib")), QFile::ReadOwner));
  Open();
  ChooseInLibrary(0);
  ClickFavorite();
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "Cannot write file " + LibPath("libs/favorites.lib"));
  EXPECT_EQ(script.messages[0].icon, qui::Icon::Error);
  // The file's content is unchanged.
  EXPECT_EQ(TestDir::Read(LibPath("libs/favorites.lib")), before);
}
