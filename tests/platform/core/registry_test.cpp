// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/registry.h"
#include "tests/support/test_dir.h"

using qreg::Key;
using qreg::Root;

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The previous value is read before the change so that the destructor can put it back. A value
  // of nullopt removes the variable for the object's life.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // An old value that was set, even to empty, is restored as set, and one that was absent is
  // removed again.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // Copies are deleted so that the old value is restored exactly once.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object, which string literals do here.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

class RegistryTest : public ScratchTest {};

TEST_F(RegistryTest, ValuesPersistAcrossOpens) {
  {
    auto key = Key::Open(Root::LocalMachine, "SOFTWARE\\Quillon\\Search");
    ASSERT_TRUE(key);
    // A value missing from a key reads as empty and ValueExists is false. The empty name stands
    // for the key's default value.
    EXPECT_EQ(key->ReadString("Search0"), "");
    EXPECT_FALSE(key->ValueExists("Search0"));
    ASSERT_TRUE(key->WriteString("Search0", "news"));
    ASSERT_TRUE(key->WriteString("", "default value"));
  }
  // Reopening after the first key went out of scope shows that the values were stored. '/' and '\'
  // separate levels alike, and a trailing separator is ignored.
  auto again = Key::Open(Root::LocalMachine, "SOFTWARE/Quillon/Search/");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ReadString("Search0"), "news");
  EXPECT_EQ(again->ReadString(""), "default value");
  // The roots are separate stores.
  EXPECT_EQ(Key::Open(Root::ClassesRoot, "SOFTWARE\\Quillon\\Search")->ReadString("Search0"), "");
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubkeys) {
  // Open gives a usable key for a path not yet written, which these chained calls rely on. After
  // DeleteKey the subkey reads empty again, while the sibling {2} keeps its value.
  Key::Open(Root::ClassesRoot, "CLSID\\{1}\\InprocServer32")->WriteString("", "/x.so");
  Key::Open(Root::ClassesRoot, "CLSID\\{2}")->WriteString("", "other");
  ASSERT_TRUE(qreg::DeleteKey(Root::ClassesRoot, "CLSID\\{1}"));
  EXPECT_EQ(Key::Open(Root::ClassesRoot, "CLSID\\{1}\\InprocServer32")->ReadString(""), "");
  EXPECT_EQ(Key::Open(Root::ClassesRoot, "CLSID\\{2}")->ReadString(""), "other");
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenRefusesTheOpen) {
  TestDir::Write(dir_ / "blocked", "a file where the registry folder should be");
  setenv("QUILLON_REGISTRY_DIR", (dir_ / "blocked").c_str(), 1);
  // With a regular file where the folder should be, Open returns null rather than a key.
  EXPECT_EQ(Key::Open(Root::LocalMachine, "SOFTWARE\\Quillon"), nullptr);
}

TEST_F(RegistryTest, TheStoreFolderComesFromTheEnvironmentAndNeverFromTmp) {
  const struct {
    const char* what;
    std::optional<std::string> registry, config, home;
    std::string expected;
  } cases[] = {
      {"own folder", "/r", "/c", "/h", "/r"},
      {"config home", std::nullopt, "/c", "/h", "/c/quillon/registry"},
      {"home", std::nullopt, std::nullopt, "/h", "/h/.config/quillon/registry"},
      {"empty values count as unset", "", "", "/h", "/h/.config/quillon/registry"},
      {"none", std::nullopt, std::nullopt, std::nullopt, ""},
      {"none but empty values", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each ScopedEnv restores its variable at the end of the iteration, so no case carries its
    // environment into the next.
    ScopedEnv registry("QUILLON_REGISTRY_DIR", c.registry), config("XDG_CONFIG_HOME", c.config), home("HOME", c.home);
    // StoreDir takes QUILLON_REGISTRY_DIR as it is, else XDG_CONFIG_HOME plus quillon/registry,
    // else HOME plus .config/quillon/registry. An empty value is skipped like an unset one, and
    // when none is left the folder is empty.
    EXPECT_EQ(qreg::StoreDir(), c.expected);
    // With no folder, StoreProblem gives the reason, and Open and DeleteKey both fail.
    if (c.expected.empty()) {
      EXPECT_EQ(qreg::StoreProblem(),
                "Quillon has no folder for its settings: neither HOME nor XDG_CONFIG_HOME nor QUILLON_REGISTRY_DIR is "
                "set.");
      EXPECT_EQ(Key::Open(Root::LocalMachine, "SOFTWARE\\Quillon"), nullptr);
      EXPECT_FALSE(qreg::DeleteKey(Root::ClassesRoot, "CLSID"));
    }
  }
}

TEST_F(RegistryTest, AFolderAnotherUserOwnsOrMayWriteIsRefused) {
  const std::string folder = dir_ / "registry";
  const struct {
    const char* what;
    mode_t mode;
    bool otherOwner;
    const char* says;  // "" when the folder is used
  } cases[] = {
      {"owner only", 0700, false, ""},
      {"others may read", 0755, false, ""},
      {"group may write", 0770, false, " can be written by other users; Quillon does not use it."},
      {"anyone may write", 0777, false, " can be written by other users; Quillon does not use it."},
      {"sticky and anyone may write", 01777, false, " can be written by other users; Quillon does not use it."},
      {"another user's", 0755, true, " is not owned by you; Quillon does not use it."},
  };
  // A folder is used only when the current user owns it and neither group nor others may write to
  // it. Read access for others is accepted, and the sticky bit does not make a world-writable
  // folder acceptable. StoreProblem names the folder and the reason.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    if (c.otherOwner) {
      // Root hands the folder to nobody; anyone else cannot, and uses root's "/".
      if (geteuid() == 0)
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
      else
        setenv("QUILLON_REGISTRY_DIR", "/", 1);
    }
    const std::string dir = qreg::StoreDir();
    if (*c.says) {
      EXPECT_EQ(qreg::StoreProblem(), "The settings folder " + dir + c.says);
      EXPECT_EQ(Key::Open(Root::ClassesRoot, "CLSID"), nullptr);
    } else {
      EXPECT_EQ(qreg::StoreProblem(), "");
      auto key = Key::Open(Root::ClassesRoot, "CLSID");
      ASSERT_TRUE(key);
      EXPECT_TRUE(key->WriteString("", c.what));
    }
    // Pointing the variable back at folder undoes the "/" of the other-owner case. Removing the
    // folder lets the next case create it afresh with its own mode.
    setenv("QUILLON_REGISTRY_DIR", folder.c_str(), 1);
    QDir(QString::fromStdString(folder)).removeRecursively();
  }
}

TEST_F(RegistryTest, AFolderMadeForTheStoresIsTheUsersAlone) {
  const std::string folder = dir_ / "config/quillon/registry";
  setenv("QUILLON_REGISTRY_DIR", folder.c_str(), 1);
  ASSERT_TRUE(Key::Open(Root::LocalMachine, "SOFTWARE\\Quillon"));
  // A folder that Open creates, parents included, is owner-only. The user bits are masked out
  // because Qt sets them for the current user, which must leave exactly the three owner bits and
  // nothing for group or others.
  EXPECT_EQ(QFileInfo(QString::fromStdString(folder)).permissions() &
                ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(qreg::StoreProblem(), "");
}

