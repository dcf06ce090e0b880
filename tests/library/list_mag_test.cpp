// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "library/list_mag.h"
#include "tests/support/test_dir.h"
#include "tests/support/unprivileged.h"

namespace {

// Turns plain text into the stored form, so tests can write list files by hand.
std::string Scrambled(std::string plain) {
  ScrambleBuffer(reinterpret_cast<unsigned char*>(plain.data()), plain.size());
  return plain;
}

// Reads a stored file back as plain text to compare with what Save wrote.
std::string Plain(const std::string& file) {
  std::string bytes = TestDir::Read(file);
  UnscrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  return bytes;
}

// Only name, location and country are set; the other fields keep their defaults.
tagTV_ITEM Item(const std::string& name, const std::string& location, const std::string& country = "USA") {
  tagTV_ITEM t;
  t.strName = name;
  t.strLocation = location;
  t.strCountry = country;
  return t;
}

class ListMagTest : public ScratchTest {
 protected:
  // A list file in the scratch directory's libs folder; Save also uses a sibling with .tmp
  // appended.
  std::string file = dir_ / "libs/tv.lib";
  void Store(const std::string& plain) { TestDir::Write(file, Scrambled(plain)); }
  // Load and a good Save leave this sibling as an empty file; a missing sibling does not count as
  // empty.
  bool TmpIsEmpty() const {
    QFileInfo tmp(QString::fromStdString(file + ".tmp"));
    return tmp.exists() && tmp.size() == 0;
  }
};

}  // namespace

// All 256 byte values go through both transforms, so the check covers every byte.
TEST(Scramble, ByteTransformsAreInverseAndMatchTheFormat) {
  unsigned char b[256];
  for (int i = 0; i < 256; ++i) b[i] = static_cast<unsigned char>(i);
  ScrambleBuffer(b, 256);
  EXPECT_EQ(b['A'], 0x63);  // 0x41 ^ 0x5A = 0x1B, rotated right by 3
  EXPECT_EQ(b[0x5A], 0x00);
  UnscrambleBuffer(b, 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(b[i], i);
}

TEST_F(ListMagTest, HeaderAndRecordLines) {
  // The first line is the header; the two-field line is dropped, and the ten-field one keeps only
  // its first nine.
  Store(
      "My header\r\n"
      "\" News 1\",7,http://a/1 ,x,y,\"300 Kbps\",USA,news,z\r\n"
      "short,line\r\n"
      "Ten,abc,http://a/2,3,4,5,China,7,8,extra\r\n");
  ListMag list;
  ASSERT_TRUE(list.Load(file));
  EXPECT_EQ(list.strHeader, "My header");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0)->strName, " News 1");  // names are read verbatim
  EXPECT_EQ(list.Item(0)->nValue, 7);
  // The location loses its trailing blank, while the quoted name keeps its leading one.
  EXPECT_EQ(list.Item(0)->strLocation, "http://a/1");
  EXPECT_EQ(list.Item(0)->strBitrate, "300 Kbps");
  EXPECT_EQ(list.Item(1)->nValue, 0);  // letters do not convert
  EXPECT_EQ(list.Item(1)->strText8, "8");  // the tenth field is ignored
  EXPECT_TRUE(TmpIsEmpty());

  // Save writes CR LF line ends, quotes the name because of its blank, drops the name's leading
  // blank and writes 0 for the value abc.
  list.Save();
  EXPECT_EQ(Plain(file),
            "My header\r\n"
            "\"News 1\",7,http://a/1,x,y,\"300 Kbps\",USA,news,z\r\n"
            "Ten,0,http://a/2,3,4,5,China,7,8\r\n");
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(ListMagTest, ValuesAtTheEdgesOfTheRangeReadWithoutOverflow) {
  // Values outside the 32-bit range and repeated or mixed signs read as 0; blanks around a number
  // are allowed.
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {{"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX}, {"+2147483647", INT32_MAX},
               {"2147483648", 0},          {"-2147483649", 0},        {"99999999999999999999", 0},
               {" -7 ", -7},               {"--7", 0},                {"+-7", 0}};
  std::string plain = "h\n";
  // Each case becomes a nine-field record with its value in the second field and its own location.
  for (const auto& c : cases) plain += std::string("a,") + c.text + ",loc" + c.text + ",,,,,,\n";
  Store(plain);
  ListMag list;
  ASSERT_TRUE(list.Load(file));
  ASSERT_EQ(list.Count(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(list.Item(int(i))->nValue, cases[i].expected) << cases[i].text;
}

// A first line of exactly nine fields is a record, so the header stays empty; a later line of ten
// is a record too.
TEST_F(ListMagTest, AFirstLineOfNineFieldsIsARecord) {
  Store("A,1,loc,,,,USA,,\nB,2,loc2,,,,USA,,,\n");
  ListMag list;
  ASSERT_TRUE(list.Load(file));
  EXPECT_EQ(list.strHeader, "");
  EXPECT_EQ(list.Count(), 2);
  list.Save();
  // Save writes the empty header as a bare line and cuts B down to nine fields.
  EXPECT_EQ(Plain(file), "\r\nA,1,loc,,,,USA,,\r\nB,2,loc2,,,,USA,,\r\n");
  // A ten-field first line is the header.
  Store("A,1,loc,,,,USA,,,x\n");
  ASSERT_TRUE(list.Load(file));
  EXPECT_EQ(list.strHeader, "A,1,loc,,,,USA,,,x");
  EXPECT_EQ(list.Count(), 0);
}

// Loading a missing file gives an empty list that Add can fill.
TEST_F(ListMagTest, FieldsWithCommasAndQuotesSurviveASaveAndALoad) {
  ListMag list;
  ASSERT_TRUE(list.Load(file));
  tagTV_ITEM odd = Item("Say \"hi\", world", "http://x/?a=1,2");
  odd.strText7 = "tab\tinside";
  odd.nValue = -5;
  ASSERT_NE(list.Add(odd), nullptr);
  list.Save();
  ListMag again;
  ASSERT_TRUE(again.Load(file));
  ASSERT_EQ(again.Count(), 1);
  // The record compares equal after a Save and a Load, so commas, quotes and the tab survive in
  // quoted fields.
  EXPECT_EQ(*again.Item(0), odd);
}

TEST_F(ListMagTest, GroupListInvariant) {
  Store("h\n"
        "a,0,l1,,,,usa,,\n"
        "b,0,l2,,,,China,,\n"
        "c,0,l3,,,,Others,,\n"
        "d,0,l4,,,,USA,,\n"
        "e,0,l5,,,,,,\n"
        "f,0,l6,,,,OTHERS,,\n");
  ListMag list;
  ASSERT_TRUE(list.Load(file));
  // Countries group without regard to case under their first spelling, sorted, with the empty
  // country first and Others last.
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"", "China", "usa", "Others"}));

  ListMag plain;
  // With nGroupMode at -1 no groups are built.
  plain.nGroupMode = -1;
  ASSERT_TRUE(plain.Load(file));
  EXPECT_TRUE(plain.Groups().empty());
}

TEST_F(ListMagTest, MissingEmptyAndUnnamedFiles) {
  ListMag list;
  // An empty name fails and leaves no list.
  EXPECT_FALSE(list.Load(""));
  EXPECT_FALSE(list.HasItems());

  // A missing file loads as an empty list.
  EXPECT_TRUE(list.Load(dir_ / "none.lib"));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Groups().empty());

  TestDir::Write(file, "");
  // An empty file fails to load, yet keeps the file name and an empty list; the next test shows
  // such a list can still be saved.
  EXPECT_FALSE(list.Load(file));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Groups().empty());
  EXPECT_EQ(list.strFileName, file);
}

TEST_F(ListMagTest, MissingAndEmptyFilesAreEmptyListsThatSave) {
  const struct {
    const char* what;
    bool present;
  } cases[] = {{"missing", false}, {"empty", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(QString::fromStdString(file));
    if (c.present) TestDir::Write(file, "");
    ListMag list;
    // Neither case counts as a read failure, so Save may write the file.
    list.Load(file);
    EXPECT_FALSE(list.ReadFailed());
    ASSERT_NE(list.Add(Item("a", "1")), nullptr);
    ASSERT_TRUE(list.Save());
    ListMag again;
    ASSERT_TRUE(again.Load(file));
    EXPECT_EQ(again.Count(), 1);
  }
}

// A list file that is there but cannot be read: the load says so, and no save of that
// list touches the file or leaves a sibling beside it.
TEST_F(ListMagTest, AFileThatCannotBeReadIsNeverSavedOver) {
  const std::string plain = "h\na,0,1,,,,USA,,\n";
  // Both fail for root too: a folder is never a file, and the mode is checked in a
  // child that has given up root.
  const struct {
    const char* what;
    bool folder;
  } cases[] = {{"a folder", true}, {"a file without access", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(QString::fromStdString(file)).removeRecursively();
    QFile::remove(QString::fromStdString(file));
    QFile::remove(QString::fromStdString(file + ".tmp"));
    if (c.folder) {
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(file)));
    } else {
      Store(plain);
      ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(file), {}));
    }
    // Returns the number of the first step that went wrong, or 0 when all held, so the result can
    // come back from a child process.
    const auto loadAndSave = [&]() -> int {
      ListMag list;
      if (list.Load(file)) return 1;
      if (!list.ReadFailed() || list.Count() != 0) return 2;
      if (list.Groups() != std::vector<std::string>{"Others"}) return 3;
      if (!list.Add(Item("b", "2"))) return 4;  // the session may still use the list
      // Neither a save under its own name nor one naming the file directly may write.
      if (list.Save() || list.Save(file)) return 5;
      ListMag swapped;
      // The read failure moves with the contents on Swap, so the swapped list refuses to save as
      // well.
      swapped.Swap(list);
      if (!swapped.ReadFailed() || swapped.Save()) return 6;
      return 0;
    };
    // The file without access needs the unprivileged child; the folder case runs in this process.
    EXPECT_EQ(c.folder ? loadAndSave() : RunUnprivileged(loadAndSave), 0);
    if (c.folder) {
      EXPECT_TRUE(QFileInfo(QString::fromStdString(file)).isDir());
    } else {
      EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::none);
      EXPECT_EQ(Plain(file), plain);
    }
    // Neither case leaves a .tmp beside the list.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file + ".tmp")));
  }
}

TEST_F(ListMagTest, ANewLoadOfReadableBytesClearsAReadFailure) {
  QDir().mkpath(QString::fromStdString(file));
  ListMag list;
  EXPECT_FALSE(list.Load(file));
  ASSERT_TRUE(list.ReadFailed());
  // Readable bytes clear the failure, and the list can then be saved to another file.
  list.LoadFromBytes(Scrambled("h\na,0,1,,,,USA,,\n"));
  EXPECT_FALSE(list.ReadFailed());
  EXPECT_TRUE(list.Save(dir_ / "libs/other.lib"));
  // Loading the folder fails again; the other file then loads and clears it.
  EXPECT_FALSE(list.Load(file));
  EXPECT_TRUE(list.Load(dir_ / "libs/other.lib"));
  EXPECT_FALSE(list.ReadFailed());
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(ListMagTest, AddIsCaseInsensitiveByLocationAndRemoveIsExact) {
  ListMag list;
  ASSERT_EQ(list.Add(Item("a", "x")), nullptr);  // no list before the first load
  ASSERT_TRUE(list.Load(file));
  tagTV_ITEM* first = list.Add(Item("News", "HTTP://Host/Live"));
  ASSERT_NE(first, nullptr);
  // Locations compare without regard to case, so the second Add is refused and returns null.
  EXPECT_EQ(list.Add(Item("Other", "http://host/live")), nullptr);
  EXPECT_EQ(list.Count(), 1);

  list.Remove(Item("news", "HTTP://Host/Live"));  // the name differs in case
  EXPECT_EQ(list.Count(), 1);
  list.Remove(Item("News", "HTTP://Host/Live"));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(first->strName, "News");  // a row may still point at it
  // After the removal the location is free again.
  EXPECT_NE(list.Add(Item("Back", "http://HOST/live")), nullptr);
}

TEST_F(ListMagTest, NextStopsAfterTheEndUntilReset) {
  Store("h\na,0,1,,,,,,\nb,0,2,,,,,,\n");
  ListMag list;
  // Before any load Next has nothing to return.
  EXPECT_EQ(list.Next(), nullptr);
  ASSERT_TRUE(list.Load(file));
  list.Reset();
  EXPECT_EQ(list.Next()->strName, "a");
  EXPECT_EQ(list.Next()->strName, "b");
  EXPECT_EQ(list.Next(), nullptr);
  // Past the end the cursor reads 1 and Next keeps returning null until Reset.
  EXPECT_EQ(list.nCursor, 1);
  EXPECT_EQ(list.Next(), nullptr);
  list.Reset();
  EXPECT_EQ(list.Next()->strName, "a");
}

TEST_F(ListMagTest, ReleaseAndClear) {
  Store("head\na,0,1,,,,USA,,\n");
  ListMag list;
  ASSERT_TRUE(list.Load(file));
  // Clear empties the records and groups but keeps the list and its header.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.HasItems());
  EXPECT_TRUE(list.Groups().empty());
  EXPECT_EQ(list.strHeader, "head");
  // Release drops the list itself and the header.
  list.Release();
  EXPECT_FALSE(list.HasItems());
  EXPECT_EQ(list.strHeader, "");
}

TEST_F(ListMagTest, SearchMatchesNameOrText7WithoutRegardToCase) {
  Store("h\n"
        "\"World News\",0,l1,,,,USA,,\n"
        "Sports,0,l2,,,,USA,\"daily NEWS\",\n"
        "Music,0,l3,,,,USA,,\n"
        "\"Ünïcode News\",0,L1,,,,USA,,\n");
  ListMag list, found;
  ASSERT_TRUE(list.Load(file));
  ASSERT_TRUE(found.Load(dir_ / "search.lib"));
  // An empty pattern and a null target each find nothing.
  EXPECT_EQ(list.Search("", &found), 0);
  EXPECT_EQ(list.Search("news", nullptr), 0);
  // The fourth record's location differs from the first only in case: it is skipped.
  EXPECT_EQ(list.Search("NEWS", &found), 2);
  EXPECT_EQ(found.Item(0)->strName, "World News");
  EXPECT_EQ(found.Item(1)->strName, "Sports");
  // The non-ASCII pattern gives the same result whatever its case.
  EXPECT_EQ(list.Search("ünï", &found), 2);
  EXPECT_EQ(list.Search("ÜNÏ", &found), 2);
}

TEST_F(ListMagTest, SaveKeepsTheOldListWhenItsTemporaryFileCannotBeMade) {
  Store("h\na,0,1,,,,,,\n");
  const std::string before = TestDir::Read(file);
  ListMag list;
  ASSERT_TRUE(list.Load(file));
  list.Add(Item("b", "2"));
  QFile::remove(QString::fromStdString(file + ".tmp"));
  QDir().mkpath(QString::fromStdString(file + ".tmp"));  // a folder where the file goes
  // Save fails before touching the list file, which keeps its bytes.
  EXPECT_FALSE(list.Save());
  EXPECT_EQ(list.LastSaveFailure(), ListMag::SaveFailure::CannotCreate);
  EXPECT_EQ(list.SaveErrorText(), "Cannot create file " + file + ".tmp");
  EXPECT_EQ(TestDir::Read(file), before);
}

TEST_F(ListMagTest, SaveReportsAListFileThatCannotBeReplaced) {
  ListMag list;
  ASSERT_TRUE(list.Load(file));
  list.Add(Item("a", "1"));
  QDir().mkpath(QString::fromStdString(file));  // a folder where the list goes
  EXPECT_FALSE(list.Save());
  EXPECT_EQ(list.LastSaveFailure(), ListMag::SaveFailure::NotReplaced);
  EXPECT_EQ(list.SaveErrorText(), "Cannot write file " + file);
  EXPECT_FALSE(ListMag().Save());  // never loaded: nothing to write
  // A save that works clears what the last one said.
  QDir(QString::fromStdString(file)).removeRecursively();
  EXPECT_TRUE(list.Save());
  EXPECT_EQ(list.LastSaveFailure(), ListMag::SaveFailure::None);
  EXPECT_EQ(list.SaveErrorText(), "");
}

TEST_F(ListMagTest, LoadFromBytesParsesWhatAFileHolds) {
  ListMag list;
  list.LoadFromBytes(Scrambled("h\na,0,1,,,,Japan,,\n"));
  EXPECT_EQ(list.Count(), 1);
  // Groups holds Others beside Japan though no record names it.
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"Japan", "Others"}));
}
