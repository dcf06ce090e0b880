// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "platform/core/paths.h"
#include "tests/support/test_dir.h"
#include "tests/support/unprivileged.h"

class PathsTest : public ScratchTest {};

TEST_F(PathsTest, FoldersFollowTheExecutable) {
  EXPECT_EQ(qpaths::ExePath(), dir_ / "bin/zunder");
  EXPECT_EQ(qpaths::ExeDir(), dir_ / "bin/");
  EXPECT_EQ(qpaths::SystemDir(), dir_ / "system/");
  unsetenv("QUILLON_SYSTEM_DIR");
  unsetenv("QUILLON_WINDOWS_DIR");
  EXPECT_EQ(qpaths::SystemDir(), dir_ / "lib/quillon/system/");
  EXPECT_EQ(qpaths::WindowsDir(), dir_ / "share/quillon/");
  TestDir::Write(dir_ / "CMakeCache.txt", "");  // a build tree
  EXPECT_EQ(qpaths::SystemDir(), dir_ / "system/");
}

// The data folder is the executable's in the build tree and in a folder of its own,
// and the user's (XDG_DATA_HOME, else HOME) in an installation.
TEST_F(PathsTest, DataStaysBesideTheProgramUnlessInstalled) {
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  setenv("HOME", (dir_ / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  EXPECT_FALSE(qpaths::Installed());
  EXPECT_EQ(qpaths::DataDir(), dir_ / "bin/");
  EXPECT_EQ(qpaths::ModuleDir(), dir_ / "bin/");
  EXPECT_EQ(qpaths::ShippedDataDir(), dir_ / "bin/");

  ASSERT_TRUE(qpaths::ForceDirectories(dir_ / "share/quillon"));
  EXPECT_TRUE(qpaths::Installed());
  EXPECT_EQ(qpaths::DataDir(), dir_ / "xdg/quillon/");
  EXPECT_EQ(qpaths::ModuleDir(), dir_ / "lib/quillon/");
  unsetenv("QUILLON_WINDOWS_DIR");
  EXPECT_EQ(qpaths::ShippedDataDir(), dir_ / "share/quillon/");
  setenv("XDG_DATA_HOME", "relative/data", 1);  // relative, so it counts as unset
  EXPECT_EQ(qpaths::DataDir(), dir_ / "home/.local/share/quillon/");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(qpaths::DataDir(), dir_ / "home/.local/share/quillon/");
  unsetenv("HOME");
  EXPECT_EQ(qpaths::DataDir(), "");

  TestDir::Write(dir_ / "CMakeCache.txt", "");  // a build tree holding share/quillon
  EXPECT_FALSE(qpaths::Installed());
  EXPECT_EQ(qpaths::DataDir(), dir_ / "bin/");
  setenv("QUILLON_EXE_PATH", "zunder", 1);  // a program that does not know its place
  EXPECT_EQ(qpaths::DataDir(), "");
  setenv("HOME", savedHome.c_str(), 1);
}

// A copy of the program in a folder the user may not write (root's folder, as an
// ordinary user sees it) keeps the user's data in the user's folder, filled from the
// files beside it.
TEST_F(PathsTest, AFolderTheUserCannotWriteSendsTheDataToTheUsersFolder) {
  setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  const std::string bin = BinDir(), xdg = dir_ / "xdg/quillon/";
  ASSERT_EQ(chmod(bin.c_str(), 0555), 0);
  const int result = RunUnprivileged([&] {
    if (qpaths::DataDir() != xdg) return 1;
    return qpaths::ShippedDataDir() == bin ? 0 : 2;
  });
  chmod(bin.c_str(), 0755);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(result, 0);
}

TEST_F(PathsTest, ShippedFilesBesideTheProgramComeFirst) {
  setenv("QUILLON_WINDOWS_DIR", (dir_ / "share/quillon").c_str(), 1);
  EXPECT_EQ(qpaths::ShippedFile("start.htm"), dir_ / "share/quillon/start.htm");
  TestDir::Write(BinDir() + "start.htm", "<p>beside</p>");
  EXPECT_EQ(qpaths::ShippedFile("start.htm"), BinDir() + "start.htm");
  unsetenv("QUILLON_WINDOWS_DIR");
}

TEST(Paths, PartsOfAPath) {
  EXPECT_EQ(qpaths::DirPart("/a/b/c.lng"), "/a/b/");
  EXPECT_EQ(qpaths::DirPart("c.lng"), "");
  EXPECT_EQ(qpaths::NamePart("/a/b/c.lng"), "c.lng");
  EXPECT_EQ(qpaths::NamePart("/a/b/"), "");
}
