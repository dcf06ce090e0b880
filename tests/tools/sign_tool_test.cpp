// SPDX-License-Identifier: GPL-3.0-or-later
// quillon-sign as the maker runs it: a key made once, files signed with it, and the
// signatures checked by the tool and by the program's own reader.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <string>

#include "app/update/signature.h"
#include "tests/support/test_dir.h"

namespace {

namespace fs = std::filesystem;

// Standard error is kept too, so failures can be shown and checked for a message.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

ToolRun Sign(const QStringList& args) {
  QProcess p;
  p.start(QString(QUILLON_BUILD_BIN_DIR) + "/quillon-sign", args);
  p.waitForFinished(30000);
  return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Before each test the file to sign holds "an archive". The keys folder does not exist yet, so
// keygen must create it.
class SignToolTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    TestDir::Write(file, "an archive");
  }
  std::string key = dir_ / "keys/maker.key";
  std::string file = dir_ / "update.zip";
};

// The key is made with owner-only read and write from the start, inside a folder open only to its
// owner. The .pub file is 65 bytes; dropping the last character leaves the 64 characters the
// parser takes.
TEST_F(SignToolTest, KeygenSignAndVerify) {
  const ToolRun made = Sign({"keygen", "--key", Q(key)});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // The private key is its owner's alone, from the moment it exists.
  EXPECT_EQ(fs::status(key).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(dir_ / "keys").permissions(), fs::perms::owner_all);
  std::string pub = TestDir::Read(key + ".pub");
  ASSERT_EQ(pub.size(), 65u);
  pub.pop_back();
  const std::optional<qsign::PublicKey> publicKey = qsign::FromHex32(pub);
  ASSERT_TRUE(publicKey);
  // keygen also prints the public key on standard output.
  EXPECT_NE(made.out.find(pub), std::string::npos) << made.out;

  // A second keygen over an existing key exits 1 and must not touch the key.
  const std::string before = TestDir::Read(key);
  EXPECT_EQ(Sign({"keygen", "--key", Q(key)}).exitCode, 1);
  EXPECT_EQ(TestDir::Read(key), before);

  const ToolRun signedRun = Sign({"sign", Q(file), "--key", Q(key)});
  ASSERT_EQ(signedRun.exitCode, 0) << signedRun.err;
  // sign prints "SHA256=" and the file's digest in hex. The .sig it writes must pass the program's
  // own check with the new public key.
  EXPECT_EQ(signedRun.out, "SHA256=" + qsign::HexOf(*qsign::DigestOfFile(file)) + "\n");
  const std::string signature = TestDir::Read(file + ".sig");
  EXPECT_TRUE(qsign::IsSignedFile(file, signature, std::vector<qsign::PublicKey>{*publicKey}));

  EXPECT_EQ(Sign({"verify", Q(file), "--public", Q(key + ".pub")}).exitCode, 0);
  // The program's own keys are the maker's, not this one.
  EXPECT_EQ(Sign({"verify", Q(file)}).exitCode, 1);
  // One changed byte in the file, and then a garbage signature, must each make verify exit 1.
  TestDir::Write(file, "an archivE");
  EXPECT_EQ(Sign({"verify", Q(file), "--public", Q(key + ".pub")}).exitCode, 1);
  TestDir::Write(file + ".sig", "garbage");
  EXPECT_EQ(Sign({"verify", Q(file), "--public", Q(key + ".pub")}).exitCode, 1);
}

// Usage mistakes exit 2 and failures at run time exit 1. Every case must explain itself on
// standard error and leave no .sig behind.
TEST_F(SignToolTest, FailuresSayWhy) {
  struct Case {
    const char* szName;
    QStringList args;
    int exitCode;
  };
  const Case cases[] = {
      {"no command", {}, 2},
      {"an unknown command", {"bless", Q(file)}, 2},
      {"sign without a file", {"sign", "--key", Q(key)}, 2},
      {"verify with a private key", {"verify", Q(file), "--key", Q(key)}, 2},
      {"an unknown option", {"sign", Q(file), "--force"}, 2},
      {"a key that is not there", {"sign", Q(file), "--key", Q(dir_ / "none.key")}, 1},
      {"a key file that holds no key", {"sign", Q(file), "--key", Q(file)}, 1},
      {"a file that is not there", {"verify", Q(dir_ / "none.zip")}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szName);
    const ToolRun run = Sign(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(fs::exists(file + ".sig"));
  }
}

}  // namespace
