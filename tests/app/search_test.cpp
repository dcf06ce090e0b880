// SPDX-License-Identifier: GPL-3.0-or-later
// Search of the main library and the search history: the search itself over a list,
// the history in the registry, and both in the main window's filter bar.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "channels/channel_filter.h"
#include "channels/search_history.h"
#include "library/comma_text.h"
#include "platform/core/registry.h"
#include "platform/core/text.h"
#include "skin/controls.h"
#include "tests/app/window_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Builds a channel from USA with the given bitrate and fills strText7, the column the search
// matches besides the name.
tagTV_ITEM Described(const std::string& name, const std::string& text7, const std::string& location,
                     const std::string& bitrate = "") {
  tagTV_ITEM t = Channel(name, bitrate, "USA", location);
  t.strText7 = text7;
  return t;
}

// Names in list order, the way the library file holds them.
const std::vector<tagTV_ITEM> kLibrary = {
    Described("World News", "", "http://streams.test/world"),
    Described("Sport Live", "Evening NEWS and scores", "http://streams.test/sport", "300 kbps"),
    Described("MÜNCHEN TV", "", "http://streams.test/muenchen", "56k"),
    Described("News Again", "", "HTTP://STREAMS.TEST/WORLD"),
    Described("Jazz", "newsletter jazz", "http://streams.test/jazz", "28.8 Kbps"),
};

// Callers dereference the result without a check, so the key is expected to open in the test's
// registry.
std::unique_ptr<qreg::Key> HistoryKey() { return qreg::Key::Open(qreg::Root::LocalMachine, search::kHistoryKey); }

// The ten stored values, "<none>" for a missing one.
Texts StoredHistory() {
  Texts values;
  auto key = HistoryKey();
  for (int i = 0; i < 10; ++i) {
    const std::string name = "Search" + std::to_string(i);
    // Search10 and higher are never read, so anything stored past the ten is invisible here.
    values.push_back(key->ValueExists(name) ? key->ReadString(name) : "<none>");
  }
  return values;
}

// An ASSERT inside this void helper returns only from the helper, so a failed write does not stop
// the calling test.
void Store(const Texts& values) {
  auto key = HistoryKey();
  for (size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(key->WriteString("Search" + std::to_string(i), values[i]));
}

// A registry that refuses every open: a plain file where its folder should be.
void BlockRegistry(const TestDir& dir) {
  TestDir::Write(dir / "blocked", "no registry here");
  // The variable stays set for the rest of the test; tests then compare the blocked file's bytes
  // to show that nothing wrote through it.
  setenv("QUILLON_REGISTRY_DIR", (dir / "blocked").c_str(), 1);
}

Texts Names(const std::vector<tagTV_ITEM>& items) {
  Texts names;
  for (const auto& i : items) names.push_back(i.strName);
  return names;
}

// Writes a list file as it stands, two records with one location included.
void WriteLibrary(const std::string& file, const std::vector<tagTV_ITEM>& items) {
  std::string text = "Quillon test library\r\n";
  // The text is scrambled as a whole after every line is joined, so the header line is scrambled
  // too.
  for (const auto& i : items) text += commatext::Join(RecordFields(i, true)) + "\r\n";
  ScrambleBuffer(reinterpret_cast<unsigned char*>(text.data()), text.size());
  TestDir::Write(file, text);
}

// Undoes the scrambling so a test can compare plain text; a result that found nothing reads back
// as the header line alone.
std::string PlainFile(const std::string& file) {
  std::string bytes = TestDir::Read(file);
  UnscrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  return bytes;
}

// ---- the search over a list

class SearchRunTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteLibrary(LibPath("libs/tv.lib"), kLibrary);
    // The results file starts with a stale record, so each search case shows that Run replaces the
    // old contents and does not add to them.
    WriteList("libs/search.lib", {Described("Left Over", "", "http://streams.test/old")});
    library.Load(LibPath("libs/tv.lib"));
    results.nGroupMode = -1;
    results.Load(LibPath("libs/search.lib"));
  }
  ListMag library;
  ListMag results;
};

// Matching ignores letter case on both columns, including non-ASCII letters ("münchen" finds
// "MÜNCHEN TV"). A match whose location repeats an earlier match's location, compared without
// case, is dropped: "news" also matches "News Again", whose location equals "World News"'s, but
// "again" finds it because no earlier record matches.
TEST_F(SearchRunTest, NameOrSeventhColumnWithoutRegardToCaseOnePerLocation) {
  struct Case {
    std::string text;
    Texts found;
  };
  const std::vector<Case> cases = {
      // "News Again" shares the first record's location in other letter case.
      {"news", {"World News", "Sport Live", "Jazz"}},
      {"NEWS", {"World News", "Sport Live", "Jazz"}},
      {"evening", {"Sport Live"}},
      {"letter JAZZ", {"Jazz"}},
      {"münchen", {"MÜNCHEN TV"}},
      {"again", {"News Again"}},
      {"nothing like it", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("search for \"" + c.text + "\"");
    // Run returns true when the result file was written; each case checks the same names in memory
    // and on disk.
    EXPECT_TRUE(search::Run(library, c.text, results));
    std::vector<tagTV_ITEM> inMemory;
    for (int i = 0; i < results.Count(); ++i) inMemory.push_back(*results.Item(i));
    EXPECT_EQ(Names(inMemory), c.found);
    EXPECT_EQ(Names(ReadList("libs/search.lib")), c.found);
  }
  // The stored copies carry every column.
  search::Run(library, "evening", results);
  // Comparing whole records shows the saved copy keeps every field, not only the name.
  EXPECT_EQ(ReadList("libs/search.lib"), std::vector<tagTV_ITEM>{kLibrary[1]});
}

TEST_F(SearchRunTest, AResultThatFindsNothingLeavesTheHeaderLineAlone) {
  EXPECT_TRUE(search::Run(library, "", results));
  EXPECT_EQ(results.Count(), 0);
  EXPECT_EQ(PlainFile(LibPath("libs/search.lib")), "Quillon test library\r\n");
}

TEST_F(SearchRunTest, ResultsThatCannotBeWrittenStayInMemory) {
  // A read-only file is no place for the results; they are found all the same.
  const QString file = QString::fromStdString(LibPath("libs/search.lib"));
  // Only read bits are left, so the owner can no longer write the file.
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  const std::string before = TestDir::Read(LibPath("libs/search.lib"));
  // The failed write makes Run return false, yet "news" still yields its three results in memory
  // and the old file bytes stay unchanged.
  EXPECT_FALSE(search::Run(library, "news", results));
  EXPECT_EQ(results.Count(), 3);
  EXPECT_EQ(TestDir::Read(LibPath("libs/search.lib")), before);
}

// ---- the history in the registry

class SearchHistoryStoreTest : public ScratchTest {};

// With nothing stored, the load still gives ten entries; Search10 lies outside the ten and is
// ignored.
TEST_F(SearchHistoryStoreTest, ALoadGivesTenEntriesWithMissingValuesEmpty) {
  EXPECT_EQ(search::LoadHistory(), Texts(10, ""));
  auto key = HistoryKey();
  ASSERT_TRUE(key->WriteString("Search0", "jazz"));
  ASSERT_TRUE(key->WriteString("Search3", "Rock Radio"));
  ASSERT_TRUE(key->WriteString("Search10", "beyond the ten"));
  EXPECT_EQ(search::LoadHistory(), (Texts{"jazz", "", "", "Rock Radio", "", "", "", "", "", ""}));
}

TEST_F(SearchHistoryStoreTest, ASaveWritesTheFirstTenAndLeavesTheRest) {
  Store({"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"});
  // A two-entry save writes Search0 and Search1 only and leaves Search2 to Search9 as they were.
  search::SaveHistory({"new", ""});
  EXPECT_EQ(StoredHistory(), (Texts{"new", "", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"}));

  Texts eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back("t" + std::to_string(i));
  // Of eleven entries only the first ten are written, and no Search10 value appears.
  search::SaveHistory(eleven);
  EXPECT_EQ(StoredHistory(), Texts(eleven.begin(), eleven.begin() + 10));
  EXPECT_FALSE(HistoryKey()->ValueExists("Search10"));
}

TEST_F(SearchHistoryStoreTest, ARegistryThatCannotBeOpenedGivesAndTakesNothing) {
  BlockRegistry(dir_);
  // An unopenable registry gives an empty vector, not ten empty entries; the window test relies on
  // this difference.
  EXPECT_TRUE(search::LoadHistory().empty());
  search::SaveHistory({"news"});
  EXPECT_EQ(TestDir::Read(dir_ / "blocked"), "no registry here");
}

TEST(SearchHistoryRules, RememberPutsTheTextFirstOnce) {
  struct Case {
    Texts history;
    std::string text;
    Texts after;
  };
  // Remember removes every exact copy of the text and then puts the text first; it does not trim,
  // so {"", ""} grows to three entries. "news " with a trailing space is a different text and
  // stays.
  const std::vector<Case> cases = {
      {{"", ""}, "news", {"news", "", ""}},
      {{"jazz", "news", "rock"}, "news", {"news", "jazz", "rock"}},
      {{"news", "jazz"}, "news", {"news", "jazz"}},
      // Only exact copies leave: another letter case is another search.
      {{"News", "jazz"}, "news", {"news", "News", "jazz"}},
      {{"news ", "news", "x", "news"}, "news", {"news", "news ", "x"}},
      {{}, "news", {"news"}},
  };
  // Each case is taken by value because Remember changes the history it is given.
  for (Case c : cases) {
    search::Remember(c.history, c.text);
    EXPECT_EQ(c.history, c.after);
  }
  // Empty entries are left out of the drop-down and the others keep their order.
  EXPECT_EQ(search::DropDownItems({"", "news", "", "jazz", ""}), (Texts{"news", "jazz"}));
}

// ---- the search in the main window

class SearchWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Each test calls Open itself, so it can first put a results file or a history into place.
    WriteLibrary(LibPath("libs/tv.lib"), kLibrary);
  }
  void SearchFor(const std::string& text) {
    window->cbbSearch->setEditText(qtext::ToQ(text));
    window->btnSearch->click();
  }
  std::string BoxText() const { return qtext::FromQ(window->cbbSearch->currentText()); }
  Texts DropDown() const {
    Texts items;
    for (int i = 0; i < window->cbbSearch->count(); ++i) items.push_back(qtext::FromQ(window->cbbSearch->itemText(i)));
    return items;
  }
};

// A search starting from Favorites moves the tree to the Search node, keeps the typed letter case
// in the box and the history, and shows no message.
TEST_F(SearchWindowTest, ResultsAreSavedSelectedAndShownAndTheTextLeadsTheHistory) {
  Open();
  ASSERT_EQ(window->SelectedNode(), window->nodeFavorites);
  SearchFor("NeWs");

  EXPECT_EQ(window->SelectedNode(), window->nodeSearch);
  // Shown sorted by name, saved in library order.
  EXPECT_EQ(Column(0), (Texts{"Jazz", "Sport Live", "World News"}));
  EXPECT_EQ(Names(ReadList("libs/search.lib")), (Texts{"World News", "Sport Live", "Jazz"}));
  EXPECT_EQ(BoxText(), "NeWs");
  EXPECT_EQ(DropDown(), Texts{"NeWs"});
  EXPECT_EQ(StoredHistory(), (Texts{"NeWs", "", "", "", "", "", "", "", "", ""}));
  EXPECT_TRUE(script.messages.empty());
}

// The box shows the first history entry. The drop-down leaves out the empty one, while
// pSearchHistory keeps all ten, blanks included.
TEST_F(SearchWindowTest, StartUpShowsTheLastSearchAndItsResults) {
  WriteList("libs/search.lib", {Described("Kept From Last Time", "", "http://streams.test/kept")});
  Store({"jazz", "", "rock"});
  Open();
  EXPECT_EQ(BoxText(), "jazz");
  EXPECT_EQ(DropDown(), (Texts{"jazz", "rock"}));
  EXPECT_EQ(window->pSearchHistory, (Texts{"jazz", "", "rock", "", "", "", "", "", "", ""}));
  SelectNode(window->nodeSearch);
  EXPECT_EQ(Column(0), Texts{"Kept From Last Time"});
}

TEST_F(SearchWindowTest, AnEmptySearchEmptiesTheResultsAndKeepsTheHistory) {
  WriteList("libs/search.lib", {Described("Kept From Last Time", "", "http://streams.test/kept")});
  Store({"jazz", "rock"});
  Open();
  SearchFor("");

  EXPECT_EQ(window->SelectedNode(), window->nodeSearch);
  EXPECT_TRUE(Column(0).empty());
  EXPECT_EQ(window->lmSearch.Count(), 0);
  EXPECT_EQ(PlainFile(LibPath("libs/search.lib")), "Quillon test library\r\n");
  EXPECT_EQ(StoredHistory(), (Texts{"jazz", "rock", "<none>", "<none>", "<none>", "<none>", "<none>", "<none>",
                                    "<none>", "<none>"}));
  EXPECT_EQ(DropDown(), (Texts{"jazz", "rock"}));
}

// Eleven distinct searches push "a" out, keeping the ten newest first. Searching "f" again only
// moves it to the front. "F" differs in case, counts as new and pushes "b" out.
TEST_F(SearchWindowTest, TheHistoryHoldsTheLastTenDistinctTexts) {
  Open();
  for (const char* t : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}) SearchFor(t);
  EXPECT_EQ(DropDown(), (Texts{"k", "j", "i", "h", "g", "f", "e", "d", "c", "b"}));

  SearchFor("f");
  EXPECT_EQ(DropDown(), (Texts{"f", "k", "j", "i", "h", "g", "e", "d", "c", "b"}));
  SearchFor("F");
  EXPECT_EQ(DropDown(), (Texts{"F", "f", "k", "j", "i", "h", "g", "e", "d", "c"}));
  EXPECT_EQ(BoxText(), "F");
  // With no blank entries, the stored ten match the drop-down one to one.
  EXPECT_EQ(StoredHistory(), DropDown());
}

// Typed letters stay in the box and do not reach the window's shortcuts; both Return and the
// keypad Enter start a search.
TEST_F(SearchWindowTest, EnterInTheSearchBoxSearchesAndOtherKeysAreTyped) {
  Open();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QLineEdit* box = window->cbbSearch->lineEdit();
  box->setFocus();
  // X and V are shortcuts of the Play menu; in the box they are letters.
  QTest::keyClicks(box, "vox news");
  EXPECT_EQ(BoxText(), "vox news");
  EXPECT_EQ(window->SelectedNode(), window->nodeFavorites);
  EXPECT_TRUE(script.messages.empty());

  box->clear();
  QTest::keyClicks(box, "jazz");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(window->SelectedNode(), window->nodeSearch);
  EXPECT_EQ(Column(0), Texts{"Jazz"});
  EXPECT_EQ(DropDown(), Texts{"jazz"});

  SearchFor("sport");
  // Key_Enter with KeypadModifier is the keypad's Enter key, unlike Return.
  QTest::keyClick(window->cbbSearch->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Column(0), Texts{"Sport Live"});
  EXPECT_EQ(DropDown(), (Texts{"sport", "jazz"}));
}

// The descending sort by name chosen by the column click survives a new search. "n" matches four
// records: "Jazz" by its seventh column, and "News Again" is dropped for its repeated location.
TEST_F(SearchWindowTest, SearchingAgainWhileTheResultsShowRefillsThemInTheirOrder) {
  Open();
  SearchFor("news");
  window->suitemplvTVListColumnClick(0);  // by name, descending
  ASSERT_EQ(Column(0), (Texts{"World News", "Sport Live", "Jazz"}));
  SearchFor("n");
  EXPECT_EQ(window->SelectedNode(), window->nodeSearch);
  EXPECT_EQ(Column(0), (Texts{"World News", "Sport Live", "MÜNCHEN TV", "Jazz"}));
}

TEST_F(SearchWindowTest, ResultsHiddenByTheModemFilterAreFoundAndSaved) {
  Open();
  // The modem filter only hides rows in the list; the search and the saved file ignore it.
  window->cbbBandwidth->setCurrentIndex(channels::kModem);
  SearchFor("n");
  // "Sport Live" plays at 300 kbps.
  EXPECT_EQ(Column(0), (Texts{"Jazz", "MÜNCHEN TV", "World News"}));
  EXPECT_EQ(Names(ReadList("libs/search.lib")), (Texts{"World News", "Sport Live", "MÜNCHEN TV", "Jazz"}));
}

// With the registry blocked, the history loads empty, so the search runs but nothing is added to
// the history, the box or the drop-down.
TEST_F(SearchWindowTest, WithoutARegistrySearchingWorksAndNothingIsRemembered) {
  BlockRegistry(dir_);
  Open();
  EXPECT_TRUE(window->pSearchHistory.empty());
  EXPECT_EQ(BoxText(), "");
  SearchFor("news");

  EXPECT_EQ(window->SelectedNode(), window->nodeSearch);
  EXPECT_EQ(Column(0), (Texts{"Jazz", "Sport Live", "World News"}));
  EXPECT_EQ(Names(ReadList("libs/search.lib")), (Texts{"World News", "Sport Live", "Jazz"}));
  EXPECT_TRUE(window->pSearchHistory.empty());
  EXPECT_TRUE(DropDown().empty());
  EXPECT_EQ(BoxText(), "");
  EXPECT_TRUE(script.messages.empty());
  EXPECT_EQ(TestDir::Read(dir_ / "blocked"), "no registry here");
}

TEST_F(SearchWindowTest, AFailedSaveEndsTheSearchBeforeTheTreeMoves) {
  Open();
  // A folder at the temporary file's path makes the save of the results fail.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(LibPath("libs/search.lib.tmp"))));
  SearchFor("news");

  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "Cannot create file " + LibPath("libs/search.lib.tmp"));
  EXPECT_EQ(script.messages[0].icon, qui::Icon::Error);
  EXPECT_EQ(window->SelectedNode(), window->nodeFavorites);
  EXPECT_TRUE(window->pSearchHistory == Texts(10, ""));
  EXPECT_EQ(StoredHistory(), Texts(10, "<none>"));
  // Once the file can be written, the next search goes through.
  ASSERT_TRUE(QDir().rmdir(QString::fromStdString(LibPath("libs/search.lib.tmp"))));
  // The same search succeeds once the folder is gone, so a failure leaves no state that blocks the
  // next search.
  SearchFor("news");
  EXPECT_EQ(window->SelectedNode(), window->nodeSearch);
  EXPECT_EQ(Column(0), (Texts{"Jazz", "Sport Live", "World News"}));
}

}  // namespace
