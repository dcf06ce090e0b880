// The programme guide in the windows: the now/next line, the refresh of the guides on
// its thread over a loopback server, and the main window's status bar.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <memory>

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
constexpr std::int64_t k1830 = k1800 + 1800;
constexpr std::int64_t k1930 = k1800 + 5400;
constexpr std::int64_t k2030 = k1800 + 9000;
constexpr std::int64_t k2230 = k1800 + 16200;
constexpr std::int64_t k2330 = k1800 + 19800;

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

tagTV_ITEM Item(const std::string& guideId, const std::string& name) {
  tagTV_ITEM item = Channel(name, "512", "Others");
  item.strText3 = guideId;
  return item;
}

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
  for (const Case& c : cases)
    EXPECT_EQ(guides.NowNextText(c.item, c.at, GuideTexts{}, QTimeZone(c.zone)), c.text) << c.what;
}

TEST_F(GuideShelfTest, TheUsersTemplatesShapeTheLine) {
  const GuideShelf& guides = Shelve({kGuide});
  const GuideTexts german{"Jetzt: %s bis %s %s", "Jetzt: ab %s %s", "Danach: %s %s", " | "};
  EXPECT_EQ(guides.NowNextText(Item("news.test", ""), k2030, german, QTimeZone("UTC")),
            "Jetzt: 20:00 bis 21:30 Evening News | Danach: 21:30 Weather");
}

TEST_F(GuideShelfTest, AnIndexIsStaleWhenMissingOrTwelveHoursOld) {
  const GuideShelf& guides = Shelve({kGuide});
  TestDir::Write(BinDir() + "libs/guides.txt", guides.Addresses()[0] + "\nhttp://guides.test/never.xml\n");
  shelf->Load();
  const std::int64_t built = QDateTime::currentSecsSinceEpoch();
  EXPECT_EQ(shelf->StaleAddresses(built), std::vector<std::string>{"http://guides.test/never.xml"});
  EXPECT_EQ(shelf->StaleAddresses(built + kGuideMaxAgeSec + 5),
            (std::vector<std::string>{shelf->Addresses()[0], "http://guides.test/never.xml"}));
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
  std::uint64_t IndexedProgrammes() {
    std::string error;
    const auto opened = qguide::Index::Open(index, &error);
    EXPECT_TRUE(opened) << error;
    return opened ? opened->ProgrammeCount() : 0;
  }
  TestServer server;
  std::string index = dir_ / "libs/guides/test.idx";
};

TEST_F(GuideRefreshTest, AGoodGuideIsIndexedAndAFailureKeepsTheOldIndex) {
  server.Serve("/guide.xml", kGuide);
  const Report good = Refresh("/guide.xml");
  ASSERT_TRUE(good.ok) << good.reason;
  EXPECT_EQ(good.programmes, 4u);
  EXPECT_EQ(IndexedProgrammes(), 4u);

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
  TestDir::Write(LibPath("libs/guides.txt"), server.Url("/guide.xml") + "\n" + server.Url("/gone.xml") + "\n");
  WriteList("libs/favorites.lib", {Item("", "News One HD"), Item("nowhere.test", "Unknown Channel")});
  TfrmMain& w = Open();
  w.resize(720, 420);
  w.show();
  // The window answers while the guides come in; the failure says why.
  QTRY_VERIFY_WITH_TIMEOUT(w.lblGuideLoad->text().contains("404"), 20000);
  EXPECT_TRUE(w.lblGuideLoad->text().startsWith("The programme guide " + qtext::ToQ(server.Url("/gone.xml"))))
      << qtext::FromQ(w.lblGuideLoad->text());

  w.nGuideClock = k2030;
  SelectNode(w.nodeFavorites);
  SelectRow(0);
  const auto clock = [](std::int64_t t) { return QDateTime::fromSecsSinceEpoch(t).toString("HH:mm"); };
  EXPECT_EQ(w.lblGuideNow->text(), "Now: " + clock(k1800 + 7200) + "\u2013" + clock(k1800 + 12600) +
                                       " Evening News \u00b7 Next: " + clock(k1800 + 12600) + " Weather");
  EXPECT_EQ(w.ProgrammeNow(*w.SelectedRecord()), "Evening News");
  QTest::qWait(50);
  EXPECT_TRUE(w.grab().toImage().save(QString(QUILLON_SCREENSHOT_DIR) + "/main_window_guide.png"));

  SelectRow(1);
  EXPECT_EQ(w.lblGuideNow->text(), "");
}

}  // namespace
