// SPDX-License-Identifier: GPL-3.0-or-later
// The user's data folder of an installation is filled from the shared one: what is
// missing comes, what the user has is never touched, a copy cut short comes again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/core/user_data.h"
#include "tests/support/test_dir.h"

namespace {

class UserDataTest : public testing::Test {
 protected:
  void SetUp() override {
    TestDir::Write(shared_ / "libs/tv.lib", "the demo library");
    TestDir::Write(shared_ / "langs/Default.lng", "[Default]\nstrError=Error\n");
    TestDir::Write(shared_ / "langs/German.lng", "[Default]\nstrError=Fehler\n");
    TestDir::Write(shared_ / "skins/Ember.sui", "ember");
    TestDir::Write(shared_ / "skins/more/Jade.sui", "jade");
    TestDir::Write(shared_ / "playing.avi", "not a folder the user gets");
  }

  std::vector<std::string> Fill() { return quserdata::FillMissing(shared_.path(), user_.path()); }

  TestDir shared_, user_;
};

TEST_F(UserDataTest, FirstStartCopiesTheShippedFolders) {
  EXPECT_TRUE(Fill().empty());
  for (const char* file : {"libs/tv.lib", "langs/Default.lng", "langs/German.lng", "skins/Ember.sui", "skins/more/Jade.sui"})
    EXPECT_EQ(TestDir::Read(user_ / file), TestDir::Read(shared_ / file)) << file;
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(user_ / "playing.avi")));
  // Nothing but the files themselves: no sibling of a copy stays behind.
  EXPECT_EQ(QDir(QString::fromStdString(user_ / "langs")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(UserDataTest, LaterStartsKeepWhatTheUserChangedAndBringWhatIsMissing) {
  ASSERT_TRUE(Fill().empty());
  // The user's own changes, a file the user removed, and a file the program writes.
  TestDir::Write(user_ / "libs/tv.lib", "the user's imported channels");
  TestDir::Write(user_ / "langs/Default.lng", "German, copied over the default");
  TestDir::Write(user_ / "skins/Ember.sui", "");
  ASSERT_TRUE(QFile::remove(QString::fromStdString(user_ / "langs/German.lng")));
  TestDir::Write(user_ / "libs/favorites.lib", "favorites");
  // A newer program ships a new skin.
  TestDir::Write(shared_ / "skins/Amethyst.sui", "amethyst");

  EXPECT_TRUE(Fill().empty());
  EXPECT_EQ(TestDir::Read(user_ / "libs/tv.lib"), "the user's imported channels");
  EXPECT_EQ(TestDir::Read(user_ / "langs/Default.lng"), "German, copied over the default");
  EXPECT_EQ(TestDir::Read(user_ / "skins/Ember.sui"), "");
  EXPECT_EQ(TestDir::Read(user_ / "libs/favorites.lib"), "favorites");
  EXPECT_EQ(TestDir::Read(user_ / "langs/German.lng"), TestDir::Read(shared_ / "langs/German.lng"));
  EXPECT_EQ(TestDir::Read(user_ / "skins/Amethyst.sui"), "amethyst");
}

TEST_F(UserDataTest, ACopyCutShortIsMadeAgain) {
  // A crash during the first start leaves the sibling a copy is written to, never the
  // file itself.
  TestDir::Write(user_ / "libs/tv.lib.Xq3ab1", "the demo lib");
  EXPECT_TRUE(Fill().empty());
  EXPECT_EQ(TestDir::Read(user_ / "libs/tv.lib"), "the demo library");
}

TEST_F(UserDataTest, WhatCannotBeCopiedIsNamed) {
  // A file where the skins folder should be.
  TestDir::Write(user_ / "skins", "in the way");
  std::vector<std::string> failed = Fill();
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed, (std::vector<std::string>{user_ / "skins/Ember.sui", user_ / "skins/more/Jade.sui"}));
  EXPECT_EQ(TestDir::Read(user_ / "libs/tv.lib"), "the demo library");
}

}  // namespace
