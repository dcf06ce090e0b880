// SPDX-License-Identifier: GPL-3.0-or-later
// The programme guide in the windows: the now/next line, the refresh of the guides on
// its thread over a loopback server, and the main window's status bar.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <memory>

#include "app/frm_guide.h"
#include "app/frm_guides.h"
#include "app/frm_play.h"
#include "app/guide_refresh.h"
#include "app/guide_shelf.h"
#include "guide/index_builder.h"
#include "platform/core/text.h"
#include "skin/controls.h"
#include "tests/app/window_fixture.h"
#include "tests/support/test_server.h"

namespace {

// 2024-01-01 20:00 UTC and the times around it.
constexpr std::int64_t k1800 = 1704132000;
// Tests the programme-guide pieces: GuideShelf turning guides.txt and per-guide indexes into a
// now/next line, GroupByDay splitting programmes by local day, the play status line, TGuideRefresh
// fetching guides on its own thread from a loopback TestServer into an index, and the main
// window's status bar, guide window and guide sources dialog. The k constants are second offsets
// from k1800, and the expectations read each as the UTC clock time in its name: at k2030 the 20:00
// to 21:30 news is on.
constexpr std::int64_t k1830 = k1800 + 1800;
constexpr std::int64_t k1930 = k1800 + 5400;
constexpr std::int64_t k2030 = k1800 + 9000;
constexpr std::int64_t k2230 = k1800 + 16200;
constexpr std::int64_t k2330 = k1800 + 19800;

// Night Film has no stop, which gives the open-ended "from" form; Charts ends at 19:00, so later
// on music.test has nothing.
const std::string kGuide = R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
<channel id="news.test"><display-name>News One</display-name></channel>
<channel id="music.test"><display-name>Music Two</display-name></channel>
<programme start="20240101200000 +0000" stop="20240101213000 +0000" channel="news.test"><title>Evening News</title></programme>
<programme start="20240101213000 +0000" stop="20240101220000 +0000" channel="news.test"><title>Weather</title></programme>
<programme start="20240101230000 +0000" channel="news.test"><title>Night Film</title></programme>
<programme start="20240101180000 +0000" stop="20240101190000 +0000" channel="music.test"><title>Charts</title></programme>
</tv>
)";

// A second guide that knows the news channel by another id only.
const std::string kOtherGuide = R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
<channel id="other.news"><display-name>News One</display-name></channel>
<programme start="20240101200000 +0000" stop="20240101210000 +0000" channel="other.news"><title>Other Bulletin</title></programme>
</tv>
)";

// strText3 carries the guide's channel id; an empty id leaves the name alone for matching.
tagTV_ITEM Item(const std::string& guideId, const std::string& name) {
  tagTV_ITEM item = Channel(name, "512", "Others");
  item.strText3 = guideId;
  return item;
}

// Shelve writes each guide to dir_/guideN.xml, lists them in libs/guides.txt, loads the shelf,
// builds each index and reopens it; the fixture owns shelf so tests can reload it after rewriting
// the list.
class GuideShelfTest : public ScratchTest {
 protected:
  // guides.txt naming the given guide files, each written and indexed.
  GuideShelf& Shelve(const std::vector<std::string>& guides) {
    std::string list;
    for (size_t i = 0; i < guides.size(); ++i) {
      const std::string file = dir_ / ("guide" + std::to_string(i) + ".xml");
      TestDir::Write(file, guides[i]);
      list += file + "\n";
    }
    TestDir::Write(BinDir() + "libs/guides.txt", list);
    shelf = std::make_unique<GuideShelf>(BinDir() + "libs/");
    shelf->Load();
    // Indexes are built after Load because Addresses and IndexFile come from the loaded list;
    // Reopen then makes the shelf read the freshly built files.
    for (const std::string& address : shelf->Addresses())
      EXPECT_TRUE(qguide::BuildIndex(address, shelf->IndexFile(address)).ok) << address;
    for (const std::string& address : shelf->Addresses()) shelf->Reopen(address);
    return *shelf;
  }
  std::unique_ptr<GuideShelf> shelf;
};

TEST_F(GuideShelfTest, NowNextLineForAChannelAtATime) {
  const GuideShelf& guides = Shelve({kGuide, kOtherGuide});
  struct Case {
    const char* what;
    tagTV_ITEM item;
    std::int64_t at;
    const char* zone;
    std::string text;
  };
  // The cases fix the matching order: a guide id known to any guide wins over the name, an unknown
  // id falls back to the name, and "News One HD" still matches the display name "News One".
  const Case cases[] = {
      {"now and next", Item("news.test", "x"), k2030, "UTC",
       "Now: 20:00\u201321:30 Evening News \u00b7 Next: 21:30 Weather"},
      {"local times", Item("news.test", "x"), k2030, "Europe/Berlin",
       "Now: 21:00\u201322:30 Evening News \u00b7 Next: 22:30 Weather"},
      {"a gap: next only", Item("news.test", "x"), k2230, "UTC", "Next: 23:00 Night Film"},
      {"no stop, no next", Item("news.test", "x"), k2330, "UTC", "Now: from 23:00 Night Film"},
      {"no next", Item("music.test", "x"), k1830, "UTC", "Now: 18:00\u201319:00 Charts"},
      {"after the last programme", Item("music.test", "x"), k1930, "UTC", ""},
      {"before the first programme", Item("music.test", "x"), k1800 - 60, "UTC", "Next: 18:00 Charts"},
      {"by name in the first guide", Item("", "News One HD"), k2030, "UTC",
       "Now: 20:00\u201321:30 Evening News \u00b7 Next: 21:30 Weather"},
      {"the guide id of the second guide goes before a name in the first", Item("other.news", "Music Two"), k2030,
       "UTC", "Now: 20:00\u201321:00 Other Bulletin"},
      {"the guide id before the name", Item("music.test", "News One"), k1830, "UTC", "Now: 18:00\u201319:00 Charts"},
      {"an unknown guide id falls back to the name", Item("gone.test", "Music Two"), k1830, "UTC",
       "Now: 18:00\u201319:00 Charts"},
      {"unmatched channel", Item("gone.test", "Nobody"), k2030, "UTC", ""},
  };
  // Default GuideTexts give the English templates; the zone turns UTC times into local clock
  // times, so Berlin shows 21:00 for the 20:00 start.
  for (const Case& c : cases)
    EXPECT_EQ(guides.NowNextText(c.item, c.at, GuideTexts{}, QTimeZone(c.zone)), c.text) << c.what;
}

TEST_F(GuideShelfTest, TheUsersTemplatesShapeTheLine) {
  const GuideShelf& guides = Shelve({kGuide});
  // Four templates in order: now with start, stop and title; now without a stop; next; and the
  // separator between now and next.
  const GuideTexts german{"Jetzt: %s bis %s %s", "Jetzt: ab %s %s", "Danach: %s %s", " | "};
  EXPECT_EQ(guides.NowNextText(Item("news.test", ""), k2030, german, QTimeZone("UTC")),
            "Jetzt: 20:00 bis 21:30 Evening News | Danach: 21:30 Weather");
}

TEST_F(GuideShelfTest, AnIndexIsStaleWhenMissingOrTwelveHoursOld) {
  const GuideShelf& guides = Shelve({kGuide});
  // The second address was never indexed, so it is stale at once; the first goes stale only once
  // more than kGuideMaxAgeSec has passed since the build.
  TestDir::Write(BinDir() + "libs/guides.txt", guides.Addresses()[0] + "\nhttp://guides.test/never.xml\n");
  shelf->Load();
  const std::int64_t built = QDateTime::currentSecsSinceEpoch();
  EXPECT_EQ(shelf->StaleAddresses(built), std::vector<std::string>{"http://guides.test/never.xml"});
  EXPECT_EQ(shelf->StaleAddresses(built + kGuideMaxAgeSec + 5),
            (std::vector<std::string>{shelf->Addresses()[0], "http://guides.test/never.xml"}));
}

TEST(GuideDays, AProgrammeBelongsToTheDayItStartsOnInTheUsersZone) {
  // 2024-01-01 20:00, 23:30 and 2024-01-02 01:00 UTC.
  const std::vector<GuideProgramme> programmes = {
      {k1800 + 7200, k1800 + 19800, "Evening", "", "", ""},
      {k1800 + 19800, k1800 + 25200, "Late", "", "", ""},
      {k1800 + 25200, qguide::kOpenEnd, "Night", "", "", ""},
  };
  struct Case {
    const char* zone;
    std::vector<std::pair<QDate, std::vector<std::string>>> days;
  } const cases[] = {
      {"UTC", {{QDate(2024, 1, 1), {"Evening", "Late"}}, {QDate(2024, 1, 2), {"Night"}}}},
      // An hour ahead, the late programme starts after midnight.
      {"Europe/Berlin", {{QDate(2024, 1, 1), {"Evening"}}, {QDate(2024, 1, 2), {"Late", "Night"}}}},
      // Five hours behind, all three start on the first.
      {"America/New_York", {{QDate(2024, 1, 1), {"Evening", "Late", "Night"}}}},
  };
  // Each case collects day dates with their titles in order, so a programme's day is its start
  // date in the zone.
  for (const Case& c : cases) {
    std::vector<std::pair<QDate, std::vector<std::string>>> days;
    for (const GuideDay& d : GroupByDay(programmes, QTimeZone(c.zone))) {
      days.push_back({d.date, {}});
      for (const GuideProgramme& p : d.programmes) days.back().second.push_back(p.title);
    }
    EXPECT_EQ(days, c.days) << c.zone;
  }
  // No programmes give no days.
  EXPECT_TRUE(GroupByDay({}, QTimeZone("UTC")).empty());
}

TEST_F(GuideShelfTest, AddingAndRemovingAGuideRewritesTheListAndDropsTheIndex) {
  GuideShelf& guides = Shelve({kGuide, kOtherGuide});
  const std::string first = guides.Addresses()[0], second = guides.Addresses()[1];
  const std::string firstIndex = guides.IndexFile(first);
  ASSERT_TRUE(guides.Status(first));
  EXPECT_EQ(guides.Status(first)->programmes, 4u);
  EXPECT_EQ(guides.Status(first)->channels, 2u);

  ASSERT_TRUE(guides.Add("https://guides.test/new.xml.gz"));
  // Adding an address already listed still returns true but keeps a single entry.
  ASSERT_TRUE(guides.Add(first)) << "an address already there stays once";
  EXPECT_EQ(ReadGuideAddresses(BinDir() + "libs/guides.txt"),
            (std::vector<std::string>{first, second, "https://guides.test/new.xml.gz"}));
  EXPECT_FALSE(guides.Status("https://guides.test/new.xml.gz")) << "not loaded yet";

  // Remove drops the list entry and deletes its index file too.
  ASSERT_TRUE(guides.Remove(first));
  EXPECT_EQ(guides.Addresses(), (std::vector<std::string>{second, "https://guides.test/new.xml.gz"}));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(firstIndex)));
  EXPECT_FALSE(guides.Status(first));
  EXPECT_EQ(guides.NowNextText(Item("other.news", ""), k2030, GuideTexts{}, QTimeZone("UTC")),
            "Now: 20:00\u201321:00 Other Bulletin")
      << "the guide left is still read";

  // A list that cannot be written (here a folder stands in its place, which stops root
  // too) changes nothing the shelf shows.
  const QString list = QString::fromStdString(BinDir() + "libs/guides.txt");
  ASSERT_TRUE(QFile::remove(list));
  ASSERT_TRUE(QDir().mkdir(list));
  // Both fail, and Addresses and Status remain as they were.
  EXPECT_FALSE(guides.Add("https://guides.test/other.xml"));
  EXPECT_FALSE(guides.Remove(second));
  EXPECT_EQ(guides.Addresses(), (std::vector<std::string>{second, "https://guides.test/new.xml.gz"}));
  EXPECT_TRUE(guides.Status(second));
}

TEST(PlayStatus, TheProgrammeGoesBesideThePlayStatusNeverAnError) {
  struct Case {
    std::string status, programme;
    bool playing;
    std::string line;
  } const cases[] = {
      {"Playing", "Evening News", true, "Playing \u00b7 Evening News"},
      {"", "Evening News", true, "Evening News"},
      {"Playing", "", true, "Playing"},
      {"The server answered 404 Not Found.", "Evening News", false, "The server answered 404 Not Found."},
  };
  // The programme follows the status after a middle dot only while playing; when not playing the
  // status stands alone, and an empty side drops the separator.
  for (const Case& c : cases) EXPECT_EQ(playwin::StatusLine(c.status, c.programme, c.playing), c.line) << c.status;
}

// The refresh over a loopback server, into an index that holds the good guide first.
class GuideRefreshTest : public ScratchTest {
 protected:
  struct Report {
    bool ok;
    std::string reason;
    qulonglong programmes;
  };
  // Refreshes a single address into index and waits up to 20 s for Finished; Loaded must fire
  // exactly once, its arguments 0 to 3 being the address, success, reason and programme count.
  Report Refresh(const std::string& path) {
    TGuideRefresh refresh;
    QSignalSpy loaded(&refresh, &TGuideRefresh::Loaded);
    QSignalSpy finished(&refresh, &TGuideRefresh::Finished);
    refresh.Start({{server.Url(path), index}}, TGuideRefresh::Texts{});
    EXPECT_TRUE(finished.wait(20000));
    EXPECT_FALSE(refresh.Running());
    EXPECT_EQ(loaded.count(), 1);
    if (loaded.count() != 1) return {false, "no report", 0};
    const QList<QVariant> args = loaded.takeFirst();
    EXPECT_EQ(args[0].toString(), qtext::ToQ(server.Url(path)));
    return {args[1].toBool(), qtext::FromQ(args[2].toString()), args[3].toULongLong()};
  }
  // Opens the index file directly, so the count reflects what is on disk after a refresh.
  std::uint64_t IndexedProgrammes() {
    std::string error;
    const auto opened = qguide::Index::Open(index, &error);
    EXPECT_TRUE(opened) << error;
    return opened ? opened->ProgrammeCount() : 0;
  }
  TestServer server;
  // Shared by each refresh in a test, so a failed refresh can be checked against the index the
  // good one wrote.
  std::string index = dir_ / "libs/guides/test.idx";
};

TEST_F(GuideRefreshTest, AGoodGuideIsIndexedAndAFailureKeepsTheOldIndex) {
  server.Serve("/guide.xml", kGuide);
  const Report good = Refresh("/guide.xml");
  ASSERT_TRUE(good.ok) << good.reason;
  EXPECT_EQ(good.programmes, 4u);
  EXPECT_EQ(IndexedProgrammes(), 4u);

  // A 404, an HTML page and binary bytes: each must fail with a reason, and the 404 reason must
  // name its code.
  server.Serve("/gone.xml", "Not here", 404);
  server.Serve("/page.xml", "<html><body>Sorry</body></html>");
  server.Serve("/junk.xml", std::string(3000, '\x01'));
  struct Case {
    const char* path;
    const char* reason;
  } const cases[] = {{"/gone.xml", "404"}, {"/page.xml", ""}, {"/junk.xml", ""}};
  for (const Case& c : cases) {
    const Report failed = Refresh(c.path);
    EXPECT_FALSE(failed.ok) << c.path;
    EXPECT_FALSE(failed.reason.empty()) << c.path;
    EXPECT_NE(failed.reason.find(c.reason), std::string::npos) << c.path << ": " << failed.reason;
    // The index built from the good guide, with its 4 programmes, survives each failure.
    EXPECT_EQ(IndexedProgrammes(), 4u) << c.path;
  }
}

TEST_F(GuideRefreshTest, AGuideFromAFileAndAnAddressOfNoKnownKind) {
  const std::string file = dir_ / "guide.xml";
  TestDir::Write(file, kGuide);
  TGuideRefresh refresh;
  QSignalSpy loaded(&refresh, &TGuideRefresh::Loaded);
  QSignalSpy finished(&refresh, &TGuideRefresh::Finished);
  TGuideRefresh::Texts texts;
  texts.unsupported = "no such kind";
  refresh.Start({{"ftp://guides.test/guide.xml", dir_ / "other.idx"}, {"file://" + file, index}}, texts);
  ASSERT_TRUE(finished.wait(20000));
  ASSERT_EQ(loaded.count(), 2);
  EXPECT_FALSE(loaded[0][1].toBool());
  EXPECT_EQ(loaded[0][2].toString(), "no such kind");
  EXPECT_TRUE(loaded[1][1].toBool()) << qtext::FromQ(loaded[1][2].toString());
  EXPECT_EQ(IndexedProgrammes(), 4u);
}

// The main window: the refresh at start-up and the status bar.
class GuideWindowTest : public MainWindowTest {};

TEST_F(GuideWindowTest, TheStatusBarShowsNowAndNextOfTheSelectedChannel) {
  TestServer server;
  server.Serve("/guide.xml", kGuide);
  server.Serve("/gone.xml", "Not here", 404);
  // A good guide and a 404 guide are listed before Open, so the start-up refresh fetches both.
  TestDir::Write(LibPath("libs/guides.txt"), server.Url("/guide.xml") + "\n" + server.Url("/gone.xml") + "\n");
  WriteList("libs/favorites.lib", {Item("", "News One HD"), Item("nowhere.test", "Unknown Channel")});
  TfrmMain& w = Open();
  w.resize(720, 420);
  w.show();
  // The window answers while the guides come in; the failure says why.
  QTRY_VERIFY_WITH_TIMEOUT(w.lblGuideLoad->text().contains("404"), 20000);
  EXPECT_TRUE(w.lblGuideLoad->text().startsWith("The programme guide " + qtext::ToQ(server.Url("/gone.xml"))))
      << qtext::FromQ(w.lblGuideLoad->text());

  // nGuideClock sets the window's current time for the guide lines.
  w.nGuideClock = k2030;
  SelectNode(w.nodeFavorites);
  SelectRow(0);
  // The window shows times in the process's local zone, so the expected text is rendered the same
  // way; k1800 + 7200 and k1800 + 12600 are the news's start and stop.
  const auto clock = [](std::int64_t t) { return QDateTime::fromSecsSinceEpoch(t).toString("HH:mm"); };
  EXPECT_EQ(w.lblGuideNow->text(), "Now: " + clock(k1800 + 7200) + "\u2013" + clock(k1800 + 12600) +
                                       " Evening News \u00b7 Next: " + clock(k1800 + 12600) + " Weather");
  EXPECT_EQ(w.ProgrammeNow(*w.SelectedRecord()), "Evening News");
  QTest::qWait(50);
  EXPECT_TRUE(w.grab().toImage().save(QString(QUILLON_SCREENSHOT_DIR) + "/main_window_guide.png"));

  SelectRow(1);
  // Row 1 has an unknown guide id and an unknown name, so the line is empty.
  EXPECT_EQ(w.lblGuideNow->text(), "");
}

}  // namespace

namespace {

// A week's guide for the news channel: tonight, and the next morning with a description.
const std::string kWeekGuide = R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
<channel id="news.test"><display-name>News One</display-name></channel>
<programme start="20240101200000 +0000" stop="20240101213000 +0000" channel="news.test"><title>Evening News</title><category>News</category><desc>The day's events &amp; the weather.</desc></programme>
<programme start="20240101213000 +0000" stop="20240102060000 +0000" channel="news.test"><title>Night Loop</title><sub-title>Part 2</sub-title></programme>
<programme start="20240102060000 +0000" channel="news.test"><title>Breakfast &lt;Live&gt;</title><category>Magazine</category><desc><![CDATA[<b>Not bold</b>, plain text.]]></desc></programme>
</tv>
)";

// The rows of a tree: days as "# date", programmes as "time|title|category".
std::vector<std::string> Rows(const QTreeWidget& tree) {
  std::vector<std::string> rows;
  for (int d = 0; d < tree.topLevelItemCount(); ++d) {
    const QTreeWidgetItem* day = tree.topLevelItem(d);
    rows.push_back("# " + qtext::FromQ(day->text(0)));
    for (int p = 0; p < day->childCount(); ++p) {
      const QTreeWidgetItem* row = day->child(p);
      // Columns 0 to 2 of a programme row hold its time, title and category.
      rows.push_back(qtext::FromQ(row->text(0) + "|" + row->text(1) + "|" + row->text(2)));
    }
  }
  return rows;
}

}  // namespace

TEST_F(GuideWindowTest, TheGuideWindowListsAChannelsProgrammesByDay) {
  const std::string guide = dir_ / "week.xml";
  TestDir::Write(guide, kWeekGuide);
  TestDir::Write(LibPath("libs/guides.txt"), guide + "\n");
  // The index is built before Open, so the window reads it without waiting for a refresh.
  ASSERT_TRUE(qguide::BuildIndex(guide, qguide::IndexFileFor(LibPath("libs/"), guide)).ok);
  WriteList("libs/favorites.lib", {Item("", "News One (720p)"), Item("", "Unknown Channel")});
  const QByteArray zone = qgetenv("TZ");
  // TZ pins the window's zone to UTC; the earlier value is put back at the end of the test.
  qputenv("TZ", "UTC");
  TfrmMain& w = Open();
  w.show();
  w.nGuideClock = k2030;
  SelectNode(w.nodeFavorites);
  SelectRow(0);
  ASSERT_TRUE(w.mniPopGuide->isEnabled());
  w.mniPopGuide->trigger();
  ASSERT_NE(w.frmGuide, nullptr);
  TfrmGuide& g = *w.frmGuide;
  EXPECT_TRUE(g.isVisible());
  EXPECT_EQ(g.windowTitle(), "Guide: News One (720p)");
  const QLocale locale;
  const auto day = [&](int d) { return "# " + qtext::FromQ(locale.toString(QDate(2024, 1, d), QLocale::LongFormat)); };
  // Night Loop crosses midnight but stays under the day it starts; the open-ended breakfast shows
  // "from"; a sub-title joins the title after a colon; entities in the title are decoded.
  EXPECT_EQ(Rows(*g.tvProgrammes), (std::vector<std::string>{day(1), "20:00\u201321:30|Evening News|News",
                                                              "21:30\u201306:00|Night Loop: Part 2|", day(2),
                                                              "from 06:00|Breakfast <Live>|Magazine"}));
  // The programme on now is selected, and its description shows as plain text.
  EXPECT_EQ(g.tvProgrammes->currentItem()->text(1), "Evening News");
  EXPECT_EQ(g.memDesc->toPlainText(), "The day's events & the weather.");
  g.tvProgrammes->setCurrentItem(g.tvProgrammes->topLevelItem(1)->child(0));
  // The CDATA description is shown as plain text, its tags kept as characters.
  EXPECT_EQ(g.memDesc->toPlainText(), "<b>Not bold</b>, plain text.");
  QTest::qWait(50);
  EXPECT_TRUE(g.grab().toImage().save(QString(QUILLON_SCREENSHOT_DIR) + "/guide_window.png"));

  // Later that night the evening has gone from the list.
  w.nGuideClock = k2330;
  // Triggering again refills the open window for the new clock: the ended news is left out,
  // leaving two days with one programme each.
  w.mniPopGuide->trigger();
  EXPECT_EQ(g.tvProgrammes->currentItem()->text(1), "Night Loop: Part 2");
  EXPECT_EQ(Rows(*g.tvProgrammes).size(), 4u);

  SelectRow(1);
  w.mniPopGuide->trigger();
  EXPECT_EQ(g.tvProgrammes->topLevelItemCount(), 0);
  // A channel matching no guide gets an empty list and this explanation instead of a description.
  EXPECT_EQ(g.memDesc->toPlainText(), "The programme guides know nothing of this channel yet.");
  if (zone.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", zone);
}

TEST_F(GuideWindowTest, TheProgrammeGuideDialogAddsLoadsAndRemovesGuides) {
  TestServer server;
  server.Serve("/guide.xml", kGuide);
  server.Serve("/gone.xml", "Not here", 404);
  TfrmMain& w = Open();
  w.show();
  w.mniGuides->trigger();
  ASSERT_NE(w.frmGuides, nullptr);
  TfrmGuides& d = *w.frmGuides;
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.lvGuides->topLevelItemCount(), 0);
  // Add is disabled while the address field is empty.
  EXPECT_FALSE(d.btnAdd->isEnabled());

  const auto row = [&](int n) {
    const QTreeWidgetItem* r = d.lvGuides->topLevelItem(n);
    return r ? qtext::FromQ(r->text(0) + "|" + r->text(1) + "|" + r->text(2)) : std::string("<none>");
  };
  // The surrounding spaces are trimmed before the address is saved.
  d.edtAddress->setText(qtext::ToQ("  " + server.Url("/guide.xml") + " "));
  d.btnAdd->click();
  d.edtAddress->setText(qtext::ToQ(server.Url("/gone.xml")));
  d.btnAdd->click();
  EXPECT_EQ(ReadGuideAddresses(LibPath("libs/guides.txt")),
            (std::vector<std::string>{server.Url("/guide.xml"), server.Url("/gone.xml")}));
  // Both are fetched on the refresh's thread; each row then says what came of it.
  QTRY_VERIFY_WITH_TIMEOUT(row(1).find("404") != std::string::npos, 20000);
  // Row columns are address, build time and programme count, so the good guide's row ends in 4.
  QTRY_VERIFY_WITH_TIMEOUT(row(0).ends_with("|4"), 20000);
  // The failed row starts with its address and then "failed: " with the reason.
  EXPECT_EQ(row(1).rfind(server.Url("/gone.xml") + "|failed: ", 0), 0u) << row(1);
  // The build time column is the shelf's builtAt in the locale's short format.
  EXPECT_EQ(d.lvGuides->topLevelItem(0)->text(1),
            QLocale().toString(QDateTime::fromSecsSinceEpoch(w.guides->Status(server.Url("/guide.xml"))->builtAt),
                               QLocale::ShortFormat));
  QTest::qWait(50);
  EXPECT_TRUE(d.grab().toImage().save(QString(QUILLON_SCREENSHOT_DIR) + "/guide_sources.png"));

  d.lvGuides->setCurrentItem(d.lvGuides->topLevelItem(0));
  // Removing drops the list entry and the index file without any message.
  d.btnRemove->click();
  EXPECT_EQ(ReadGuideAddresses(LibPath("libs/guides.txt")), std::vector<std::string>{server.Url("/gone.xml")});
  EXPECT_EQ(d.lvGuides->topLevelItemCount(), 1);
  EXPECT_FALSE(QFile::exists(qtext::ToQ(qguide::IndexFileFor(LibPath("libs/"), server.Url("/guide.xml")))));
  EXPECT_TRUE(script.messages.empty());

  // A list that cannot be written says so, and the dialog shows the guides as they are.
  const QString list = qtext::ToQ(LibPath("libs/guides.txt"));
  ASSERT_TRUE(QFile::remove(list));
  ASSERT_TRUE(QDir().mkdir(list));
  d.edtAddress->setText("https://guides.test/more.xml");
  d.btnAdd->click();
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text,
            "The list of programme guides could not be saved to " + LibPath("libs/guides.txt") + ".");
  // The failed add leaves the dialog showing the one guide still listed.
  EXPECT_EQ(d.lvGuides->topLevelItemCount(), 1);
}
