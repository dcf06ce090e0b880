// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>

#include "platform/core/profile.h"
#include "tests/support/test_dir.h"

using namespace qprofile;

// Every test reads and writes this one file inside the fixture's scratch folder.
class ProfileTest : public ScratchTest {
 protected:
  std::string file = dir_ / "x.ini";
};

// Section and key names match without regard to case, and spaces around the key and the value are
// trimmed. A value wrapped in a matching pair of double or single quotes loses them but keeps the
// spaces inside, and an opening quote with no partner is kept. An empty value is returned as empty
// rather than as the default. A missing key, section or file gives the default.
TEST_F(ProfileTest, ReadsWithWin32Rules) {
  TestDir::Write(file,
                 "[TfrmMain]\r\n"
                 "  strNoSel  =  Pick a channel  \r\n"
                 "quoted=\"  kept  \"\r\n"
                 "single='x'\r\n"
                 "half=\"open\r\n"
                 "empty=\r\n"
                 "[tfrmplay]\r\n"
                 "strNoSel=other\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"TfrmMain", "strNoSel", "Pick a channel"}, {"TFRMMAIN", "STRNOSEL", "Pick a channel"},
      {"TfrmMain", "quoted", "  kept  "},         {"TfrmMain", "single", "x"},
      {"TfrmMain", "half", "\"open"},             {"TfrmMain", "empty", ""},
      {"TfrmMain", "missing", "def"},             {"TfrmPlay", "strNoSel", "other"},
      {"Nowhere", "strNoSel", "def"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "def", file), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(GetPrivateProfileString("a", "b", "def", dir_ / "missing.ini"), "def");
}

TEST_F(ProfileTest, LongValuesAreCutTo2047Characters) {
  TestDir::Write(file, "[s]\nk=" + std::string(3000, 'v') + "\n");
  // A value longer than the limit is cut, not refused: 3000 characters come back as the first
  // 2047.
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", file), std::string(2047, 'v'));
}

// GetPrivateProfileInt reads decimal, hex after "0x", "0X" or "$", and a leading minus. It stops
// at the first character that is not a digit, so "12px" gives 12. Text with no digits, an empty
// value or a missing key gives the default 99.
TEST_F(ProfileTest, IntegersInDecimalAndHexadecimal) {
  TestDir::Write(file, "[s]\na=42\nb=0x1F\nc=0X10\nd=$ff\ne=-7\nf=abc\ng=\nh=12px\n");
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"a", 42}, {"b", 31}, {"c", 16}, {"d", 255}, {"e", -7}, {"f", 99}, {"g", 99}, {"h", 12}, {"zz", 99}};
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("s", c.key, 99, file), c.expected) << c.key;
}

// Values are reduced modulo 2^32 and read as signed. 2147483648 becomes INT_MIN, and 4294967297 is
// 2^32 + 1, so it gives 1. -4294967295 is -(2^32 - 1) and also gives 1, and $FFFFFFFF gives -1.
TEST_F(ProfileTest, IntegersAtTheEdgesOfTheRangeWrapAsThirtyTwoBits) {
  TestDir::Write(file,
                 "[s]\nmin=-2147483648\nmax=2147483647\nover=2147483648\nhexmin=-0x80000000\n"
                 "wrap=4294967297\nnegwrap=-4294967295\nallbits=$FFFFFFFF\n");
  const struct {
    const char* key;
    int expected;
  } cases[] = {{"min", INT_MIN},    {"max", INT_MAX}, {"over", INT_MIN}, {"hexmin", INT_MIN},
               {"wrap", 1},         {"negwrap", 1},   {"allbits", -1}};
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("s", c.key, 99, file), c.expected) << c.key;
}

TEST_F(ProfileTest, ASnapshotReadsWhatTheFileReads) {
  const std::string text =
      "lost=before any section\r\n"
      "[Main]\r\n"
      "  Key  =  spaced value  \r\n"
      "quoted=\"  kept  \"\r\n"
      "dup=first\r\n"
      "DUP=second\r\n"
      "noequals\r"
      "long=" + std::string(3000, 'v') + "\n"
      "[other]\n"
      "key=other\n"
      "[MAIN]\n"
      "late=in a second Main section\n"
      "  [ spaced ] trailing\n"
      "k=in spaced\n";
  TestDir::Write(file, text);
  // A Snapshot parses the text once, and each case checks that Find agrees with a read of the same
  // file, a null result matching the default. The text covers a key before any section, padded and
  // quoted values, a key given twice in two cases, a lone carriage return, an over-long value, a
  // second section whose name was already seen, and a header with spaces and trailing text.
  const Snapshot snapshot(text);
  const struct {
    const char* section;
    const char* key;
  } cases[] = {{"", "lost"},      {"main", "KEY"},     {"Main", "quoted"}, {"Main", "dup"},
               {"Main", "noequals"}, {"Main", "long"}, {"Other", "key"},   {"Main", "late"},
               {"spaced", "k"},   {"Main", "missing"}, {"Nowhere", "key"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    const std::string* found = snapshot.Find(c.section, c.key);
    EXPECT_EQ(found ? *found : std::string("<absent>"), GetPrivateProfileString(c.section, c.key, "<absent>", file));
  }
  // Find trims and matches names in any case, just as the file reader does.
  EXPECT_EQ(*snapshot.Find("MAIN", "Key"), "spaced value");
  // Only the first section of a name is searched, so a key in the second [MAIN] is not found even
  // though that section exists.
  EXPECT_EQ(snapshot.Find("Main", "late"), nullptr);
}

TEST_F(ProfileTest, ASnapshotTakesInAWriteAsTheRewrittenFileReadsIt) {
  const std::string text = "[Main]\nold=1\nOLD=2\n\n[Main]\nlater=x\n";
  TestDir::Write(file, text);
  // Store updates the snapshot as if the file had been rewritten, so after each write Find must
  // match a fresh read. A write to "Old" meets the two spellings already there, "later" from the
  // ignored second [Main] must land in the first one, and the value with a line end must come back
  // as the file stores it.
  Snapshot snapshot(text);
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } writes[] = {{"main", "Old", "replaced"},       {"Main", "later", "now in the first Main"},
                {"New", "fresh", "  \"quoted\"  "}, {"Main", "lines", "one\r\ntwo"},
                {"Main", "cbb_Items[0]", "All"}};
  for (const auto& w : writes) {
    SCOPED_TRACE(std::string(w.section) + "/" + w.key);
    ASSERT_TRUE(WritePrivateProfileString(w.section, w.key, w.value, file));
    ASSERT_TRUE(snapshot.Store(w.section, w.key, w.value));
    const std::string* found = snapshot.Find(w.section, w.key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, GetPrivateProfileString(w.section, w.key, "<absent>", file));
  }
  // Names whose lines would not read back as written are left to a fresh read.
  for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
           {"Main", " padded"}, {"Main", "a=b"}, {"Main", "[x"}, {"Ma]in", "k"}, {"Main", "two\nlines"}}) {
    SCOPED_TRACE(section + "/" + key);
    // Store refuses a key with a leading space, an '=', a leading '[' or a line end, and a section
    // name with ']'. Find then returns null for these names instead of the value offered.
    EXPECT_FALSE(snapshot.Store(section, key, "v"));
    EXPECT_EQ(snapshot.Find(section, key), nullptr);
  }
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverRewritten) {
  // A folder cannot be read, even by root.
  const std::string folder = dir_ / "folder.ini";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  // A directory cannot be read as a file, so each writing call returns false and the folder is
  // left as it was.
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", folder));
  EXPECT_FALSE(DeletePrivateProfileKey("s", "k", folder));
  EXPECT_FALSE(ErasePrivateProfileSection("s", folder));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
}

TEST_F(ProfileTest, WritesKeysAndSectionsWhereWin32PutsThem) {
  ASSERT_TRUE(WritePrivateProfileString("A", "one", "1", file));  // creates the file
  ASSERT_TRUE(WritePrivateProfileString("B", "two", "2", file));
  ASSERT_TRUE(WritePrivateProfileString("a", "three", "3", file));  // end of its section
  ASSERT_TRUE(WritePrivateProfileString("A", "ONE", "uno", file));  // replaced in place
  // A key is added at the end of its section, matched in any case, and a replaced key takes the
  // spelling used in the write. A new section is appended after a blank line.
  EXPECT_EQ(TestDir::Read(file), "[A]\nONE=uno\nthree=3\n\n[B]\ntwo=2\n");
}

TEST_F(ProfileTest, KeepsTheFilesLineEndsAndOneLineValues) {
  TestDir::Write(file, "[s]\r\nk=v\r\n");
  ASSERT_TRUE(WritePrivateProfileString("s", "m", "two\r\nlines", file));
  // New lines follow the CR LF ends already in the file. The value's CR LF is stored as a
  // backslash followed by 'n', so it stays on one line.
  EXPECT_EQ(TestDir::Read(file), "[s]\r\nk=v\r\nm=two\\nlines\r\n");
}

TEST_F(ProfileTest, EraseAndDelete) {
  TestDir::Write(file, "[A]\na=1\n[B]\nb=2\n[C]\nc=3\n");
  ASSERT_TRUE(ErasePrivateProfileSection("b", file));
  ASSERT_TRUE(DeletePrivateProfileKey("C", "c", file));
  // Erasing a section, matched in any case, removes its header and its keys. Deleting the last key
  // of a section leaves the section's header.
  EXPECT_EQ(TestDir::Read(file), "[A]\na=1\n[C]\n");
  // Erasing from a file that does not exist succeeds without creating the file.
  EXPECT_TRUE(ErasePrivateProfileSection("X", dir_ / "none.ini"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir_ / "none.ini")));
}

TEST_F(ProfileTest, ARefusedWriteLeavesTheFileAsItWas) {
  TestDir::Write(file, "[s]\nk=v\n");
  QFile::setPermissions(QString::fromStdString(file), QFile::ReadOwner | QFile::ReadGroup);
  // With only read permission, CanWriteFile reports false and the write fails.
  EXPECT_FALSE(CanWriteFile(file));
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "new", file));
  EXPECT_EQ(TestDir::Read(file), "[s]\nk=v\n");
  // A folder where the file should be refuses too.
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", dir_.path()));
}
