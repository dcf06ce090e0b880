// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <QFrame>
#include <QPushButton>
#include <QWidget>

#include "lang/lang_file.h"
#include "lang/mlang.h"
#include "platform/core/profile.h"
#include "platform/ui/ui.h"
#include "tests/support/test_dir.h"
#include "tests/support/unprivileged.h"

namespace {

// A window class of its own, so its section is named after it.
class TfrmTest : public QWidget {
  Q_OBJECT
};

class MLangTest : public ScratchTest {
 protected:
  // The owner of most components here; its class TfrmTest names the section they read and write.
  TfrmTest form;
  std::string lng() const { return dir_ / "bin/langs/Default.lng"; }
  std::string Value(const std::string& key, const std::string& section = "TfrmTest") const {
    return qprofile::GetPrivateProfileString(section, key, "<none>", lng());
  }
};

}  // namespace

// A window, a plain QObject and a frame are accepted as owners; a button, a widget inside the
// window, is refused with "Owner Error!", and a null owner throws too.
TEST_F(MLangTest, OwnerMustBeAWindowAFrameOrADataModule) {
  QObject module;
  QFrame frame;
  QPushButton button(&form);
  EXPECT_NO_THROW(TMLang{&form});
  EXPECT_NO_THROW(TMLang{&module});
  EXPECT_NO_THROW(TMLang{&frame});
  try {
    TMLang bad(&button);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Owner Error!");
  }
  EXPECT_THROW(TMLang{nullptr}, std::runtime_error);
}

// With the default name, FilePath is empty; a relative name resolves under bin, and setting it
// creates the langs folder but not the file. An absolute name is used as given.
TEST_F(MLangTest, FileNameResolvesAgainstTheExecutablesFolder) {
  TMLang lang(&form);
  EXPECT_EQ(lang.LangFileName(), "English.ini");
  EXPECT_EQ(lang.FilePath(), "");
  lang.SetLangFileName("langs/Default.lng");
  EXPECT_EQ(lang.LangFileName(), "langs/Default.lng");
  EXPECT_EQ(lang.FilePath(), lng());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir_ / "bin/langs")));  // the folder is made
  EXPECT_FALSE(QFile::exists(QString::fromStdString(lng())));               // the file is not
  lang.SetLangFileName(dir_ / "abs/x.lng");
  EXPECT_EQ(lang.FilePath(), dir_ / "abs/x.lng");
}

// Without a file, a key is matched against the names in StrList without regard to case, and a key
// not found comes back itself. An index reads that entry's value, an entry without '=' comes back
// whole, and an index out of range gives empty. With a section named, StrList is not consulted.
TEST_F(MLangTest, WithoutAFileMessagesComeFromStrListOrTheKey) {
  TMLang lang(&form);
  lang.SetStrList({"strNoSel=Please select a channel first.", "strBare"});
  EXPECT_EQ(lang.GetResString("STRNOSEL"), "Please select a channel first.");
  EXPECT_EQ(lang.GetResString("strOther"), "strOther");
  EXPECT_EQ(lang.GetResString(""), "");
  EXPECT_EQ(lang.GetResString(0), "Please select a channel first.");
  EXPECT_EQ(lang.GetResString(1), "strBare");
  EXPECT_EQ(lang.GetResString(2), "");
  EXPECT_EQ(lang.GetResString(-1), "");
  EXPECT_EQ(lang.GetResString("strNoSel", "TfrmTest"), "strNoSel");
}

// Filling is on by default: a missing key is written to the file with itself as its value. With it
// off, the key is still returned but nothing is written.
TEST_F(MLangTest, AMissingKeyIsFilledWithItselfOnlyWhenFillingIsOn) {
  TMLang lang(&form);
  lang.SetLangFileName("langs/Default.lng");
  EXPECT_EQ(lang.GetResString("Germany"), "Germany");
  EXPECT_EQ(Value("Germany"), "Germany");
  lang.SetAutoCreateMode(false);
  EXPECT_EQ(lang.GetResString("France"), "France");
  EXPECT_EQ(Value("France"), "<none>");
}

// The file gives an escaped line break, an empty value, an empty text written as <>, a padded
// bracketed text, and a second section with its own strTwo.
TEST_F(MLangTest, FileValuesAndTheirTreatment) {
  TestDir::Write(lng(),
                 "[TfrmTest]\n"
                 "strTwo=first\\nsecond\n"
                 "strEmpty=\n"
                 "strBlank=<>\n"
                 "strPadded=< x >\n"
                 "[Other]\n"
                 "strTwo=elsewhere\\n\n");
  TMLang lang(&form);
  lang.SetLangFileName("langs/Default.lng");
  // The two characters backslash and n in a value become CR LF.
  EXPECT_EQ(lang.GetResString("strTwo"), "first\r\nsecond");
  EXPECT_EQ(lang.GetResString("strTwo", "Other"), "elsewhere\r\n");
  EXPECT_EQ(lang.GetResString("strMissing", "Other"), "strMissing");
  // An empty section name gives an empty result rather than the key.
  EXPECT_EQ(lang.GetResString("strTwo", ""), "");
  // The angle brackets are removed and the spaces inside them kept.
  EXPECT_EQ(lang.GetResString("strPadded"), " x ");
  // KeyRule returns what the file holds, the empty text here, not its second argument.
  EXPECT_EQ(lang.KeyRule("strBlank", "current"), "");  // "<>" is an empty text
  // An empty value counts as missing: filling overwrites it.
  EXPECT_EQ(lang.KeyRule("strEmpty", "now filled"), "");
  EXPECT_EQ(Value("strEmpty"), "now filled");
}

// With AddBracket, a filled value is written inside angle brackets and read back without them.
TEST_F(MLangTest, AddBracketWrapsFilledValues) {
  TMLang lang(&form);
  lang.SetAddBracket(true);
  lang.SetLangFileName("langs/Default.lng");
  lang.AddResString("strNoSel", "Please select a channel first.");
  EXPECT_EQ(qprofile::GetPrivateProfileString("TfrmTest", "strNoSel", "", lng()), "<Please select a channel first.>");
  // The key exists, so KeyRule gives the stored value and ignores its second argument.
  EXPECT_EQ(lang.KeyRule("strNoSel", "ignored"), "Please select a channel first.");
}

TEST_F(MLangTest, IgnoreEmptyStringKeepsEmptyTextsOutOfTheFile) {
  TMLang lang(&form);
  lang.SetLangFileName("langs/Default.lng");
  lang.SetIgnoreEmptyString(true);
  // With IgnoreEmptyString on, an empty text is not written at all.
  lang.AddResString("lblEmpty_Caption", "");
  EXPECT_EQ(Value("lblEmpty_Caption"), "<none>");
  lang.SetIgnoreEmptyString(false);
  lang.AddResString("lblEmpty_Caption", "");
  // "[TfrmTest]\n" is 11 bytes, so the empty key was written as the first line of the new section.
  EXPECT_EQ(TestDir::Read(lng()).find("lblEmpty_Caption="), 11u);
  // Held as it would be written, the empty text is not written again: every write
  // rewrites the whole file, and a window asks for its empty texts at every showing.
  const QDateTime written = QFileInfo(QString::fromStdString(lng())).lastModified();
  // The file is made read-only, so any further write would fail; the calls not throwing and the
  // unchanged time show that none is attempted.
  QFile::setPermissions(QString::fromStdString(lng()), QFile::ReadOwner);
  for (int showing = 0; showing < 3; ++showing) EXPECT_NO_THROW(lang.AddResString("lblEmpty_Caption", ""));
  EXPECT_EQ(QFileInfo(QString::fromStdString(lng())).lastModified(), written);
  QFile::setPermissions(QString::fromStdString(lng()), QFile::ReadOwner | QFile::WriteOwner);
}

// Reading a missing key fills it with itself, which needs a write; on the read-only file this
// throws with the full path in the message.
TEST_F(MLangTest, ARefusedWriteRaisesUnableToWrite) {
  TestDir::Write(lng(), "[TfrmTest]\n");
  QFile::setPermissions(QString::fromStdString(lng()), QFile::ReadOwner);
  TMLang lang(&form);
  lang.SetLangFileName("langs/Default.lng");
  try {
    lang.GetResString("strNew");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + lng());
  }
}

// The file translates strNoSel only; StrList also has an untranslated key and an entry without
// '='.
TEST_F(MLangTest, APassRewritesStrListWithTranslations) {
  TestDir::Write(lng(), "[TfrmTest]\nstrNoSel=Bitte zuerst einen Sender wählen.\n");
  TMLang lang(&form);
  lang.SetStrList({"strNoSel=Please select a channel first.", "strAdded=Added %s.", "no equals sign"});
  lang.SetLangFileName("langs/Default.lng");
  EXPECT_EQ(lang.StrList()[0], "strNoSel=Please select a channel first.");  // inactive: no pass
  // Becoming active runs the pass: each name=value entry takes the file's value, a missing one is
  // filled into the file from StrList, and an entry without '=' is kept as it is.
  lang.SetActiveNow(true);
  EXPECT_EQ(lang.StrList()[0], "strNoSel=Bitte zuerst einen Sender wählen.");
  EXPECT_EQ(lang.StrList()[1], "strAdded=Added %s.");
  EXPECT_EQ(lang.StrList()[2], "no equals sign");
  EXPECT_EQ(Value("strAdded"), "Added %s.");
  // Busy is false again once the pass has ended.
  EXPECT_FALSE(lang.Busy());
}

// Before a file name is set, UnRegister changes nothing; afterwards it removes the named section
// and its keys, matching the name without regard to case.
TEST_F(MLangTest, UnRegisterErasesASection) {
  TestDir::Write(lng(), "[TfrmTest]\na=1\n[Gone]\nb=2\n");
  TMLang lang(&form);
  lang.UnRegister("Gone");  // no file open: nothing
  EXPECT_EQ(TestDir::Read(lng()), "[TfrmTest]\na=1\n[Gone]\nb=2\n");
  lang.SetLangFileName("langs/Default.lng");
  lang.UnRegister("gone");
  EXPECT_EQ(TestDir::Read(lng()), "[TfrmTest]\na=1\n");
}


namespace {

// Keys of five characters, so a million of them with one-letter values stay below the
// size cap.
std::string ManyKey(int i) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string key = "k0000";
  // Positions 4 down to 1 take i's base-36 digits, the lowest last: i = 37 gives "k0011". Four
  // digits reach 36^4 = 1679616, so a million keys stay distinct.
  for (int at = 4; at > 0; --at, i /= 36) key[size_t(at)] = digits[i % 36];
  return key;
}

// Fixture that routes user messages to a ScriptedService for its lifetime, so the tests can read
// back the messages it records.
class LangFileTest : public MLangTest {
 protected:
  qui::ScriptedService script;
  qui::ScopedService scoped{&script};
  // Builds a component over the file the way a window does.
  std::unique_ptr<TMLang> Open(QObject* owner, const std::string& name = "langs/Default.lng") {
    // StrList is set before the file name, so strA has a built-in value, as a window's component
    // has.
    auto lang = std::make_unique<TMLang>(owner);
    lang->SetStrList({"strA=built in"});
    lang->SetLangFileName(name);
    return lang;
  }
};

}  // namespace

TEST_F(LangFileTest, AMillionKeyFileIsParsedOnceForEveryLookupOfEveryWindow) {
  constexpr int kKeys = 1000000;
  std::string text = "[TfrmTest]\n";
  // Each line is a five-character key, '=', one letter and a newline, 8 bytes, so the reserve
  // covers the text plus the header.
  text.reserve(size_t(kKeys) * 8 + 16);
  for (int i = 0; i < kKeys; ++i) text += ManyKey(i) + "=" + char('a' + i % 26) + "\n";
  ASSERT_LE(qint64(text.size()), qlang::LangFile::kMaxBytes);
  TestDir::Write(lng(), text);

  // Parses is a process-wide counter, so the test measures its difference.
  const int before = qlang::LangFile::Parses();
  // Three windows each build a component over the same file and look up every 997th key.
  TfrmTest windows[3];
  for (TfrmTest& window : windows) {
    const auto lang = Open(&window);
    lang->SetActiveNow(true);
    for (int i = 0; i < kKeys; i += 997) ASSERT_EQ(lang->GetResString(ManyKey(i)), std::string(1, char('a' + i % 26)));
  }
  // The file is parsed once in all, and the three components and every lookup share that parse.
  EXPECT_EQ(qlang::LangFile::Parses() - before, 1);
  EXPECT_TRUE(script.messages.empty());
}

TEST_F(LangFileTest, AFileChangedOnDiskIsParsedAgainAndTheProgramsOwnFillsKeepTheTextsTrue) {
  TestDir::Write(lng(), "[TfrmTest]\nstrA=one\n");
  const auto lang = Open(&form);
  const int before = qlang::LangFile::Parses();
  // strZ is missing, so it is filled with itself; the lookup naming the section then reads that
  // stored value.
  EXPECT_EQ(lang->GetResString("strZ"), "strZ");  // filled with itself
  EXPECT_EQ(lang->GetResString("strZ", "TfrmTest"), "strZ");
  lang->AddResString("strB", "  \"two\"  ");
  // The value read back matches what the profile reader gets from the file itself, with the outer
  // spaces and quotes gone.
  EXPECT_EQ(lang->GetResString("strB", "TfrmTest"), qprofile::GetPrivateProfileString("TfrmTest", "strB", "", lng()));
  EXPECT_EQ(lang->GetResString("strB", "TfrmTest"), "two");
  EXPECT_EQ(qlang::LangFile::Parses() - before, 1) << "the program's own writes are taken in without a parse";

  const struct {
    const char* how;
    bool replaced;  // a new file renamed over the old, else rewritten in place
    const char* text;
    const char* expected;
  } edits[] = {{"rewritten longer", false, "[TfrmTest]\nstrA=one\nstrB=deux\n", "deux"},
               {"renamed over, same size", true, "[TfrmTest]\nstrA=one\nstrB=drei\n", "drei"}};
  int parses = qlang::LangFile::Parses();
  for (const auto& e : edits) {
    SCOPED_TRACE(e.how);
    // One edit renames a new file over the old one at the same size, the other rewrites the file
    // in place, longer; each must cause exactly one new parse.
    if (e.replaced) {
      TestDir::Write(lng() + ".new", e.text);
      ASSERT_EQ(std::rename((lng() + ".new").c_str(), lng().c_str()), 0);
    } else {
      TestDir::Write(lng(), e.text);
    }
    EXPECT_EQ(lang->GetResString("strB", "TfrmTest"), e.expected);
    EXPECT_EQ(qlang::LangFile::Parses() - parses, 1);
    parses = qlang::LangFile::Parses();
  }
}

TEST_F(LangFileTest, AFileOverTheCapIsNeitherReadNorWrittenAndTheUserIsToldOnce) {
  std::string text = "[TfrmTest]\nstrA=from the file\n";
  while (qint64(text.size()) <= qlang::LangFile::kMaxBytes) text += "; padding padding padding padding padding\n";
  TestDir::Write(lng(), text);
  const int before = qlang::LangFile::Parses();
  for (int window = 0; window < 2; ++window) {
    TfrmTest owner;
    const auto lang = Open(&owner);
    lang->SetActiveNow(true);
    // Over the cap, StrList gives strA, a missing key comes back itself without a write, and a
    // lookup naming the section returns the key.
    EXPECT_EQ(lang->GetResString("strA"), "built in");
    EXPECT_EQ(lang->GetResString("strNew"), "strNew");
    EXPECT_EQ(lang->GetResString("strA", "TfrmTest"), "strA");
  }
  // Nothing was parsed, the file is unchanged, and one warning was shown for both windows.
  EXPECT_EQ(qlang::LangFile::Parses(), before);
  EXPECT_TRUE(TestDir::Read(lng()) == text) << "the file changed";
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "The language file " + lng() + " is larger than 8 MB; it was not read.");
  EXPECT_EQ(script.messages[0].icon, qui::Icon::Warning);
}

TEST_F(LangFileTest, AFileThatCannotBeReadIsNeverWrittenAndTheUserIsToldOnce) {
  // Both fail for root too: a folder is never a file, and the mode is checked in a
  // child that has given up root.
  const std::string text = "[TfrmTest]\nstrA=from the file\n";
  const struct {
    const char* name;
    bool folder;
  } cases[] = {{"langs/Folder.lng", true}, {"langs/Locked.lng", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = BinDir() + c.name;
    if (c.folder) {
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(file)));
    } else {
      TestDir::Write(file, text);
      // The file gets no permissions at all, so it cannot be read.
      ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(file), {}));
      // The child may write the program's folder, so its data stay there.
      ASSERT_EQ(chmod(BinDir().c_str(), 0777), 0);
    }
    // The checks run with their own ScriptedService and return distinct codes instead of using
    // EXPECT, so the result reaches the test as one number, from this process or from a child.
    const auto lookups = [&]() -> int {
      qui::ScriptedService seen;
      qui::ScopedService scope(&seen);
      for (int window = 0; window < 2; ++window) {
        TfrmTest owner;
        const auto lang = Open(&owner, c.name);
        lang->SetActiveNow(true);
        if (lang->GetResString("strA") != "built in") return 1;
        if (lang->GetResString("strNew") != "strNew") return 2;
        // AddResString would write to the file, yet the file must stay as it was.
        lang->AddResString("strMore", "more");
      }
      if (seen.messages.size() != 1) return 3;
      if (seen.messages[0].text != "Quillon could not read the language file " + file + "; it was left as it is.")
        return 4;
      return 0;
    };
    // The folder case runs in this process; the locked file is checked in a child without root.
    EXPECT_EQ(c.folder ? lookups() : RunUnprivileged(lookups), 0);
    if (c.folder) {
      EXPECT_TRUE(QFileInfo(QString::fromStdString(file)).isDir());
    } else {
      EXPECT_TRUE(TestDir::Read(file) == text) << "the file changed";
      // The file still has no permissions, so nothing restored or changed its mode.
      EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::none);
    }
  }
}

#include "mlang_test.moc"
