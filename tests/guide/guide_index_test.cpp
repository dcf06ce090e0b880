// SPDX-License-Identifier: GPL-3.0-or-later
// The index: the time rules applied when it is built, now and next, what it keeps of
// the guide's channels, its atomic replacement, and files that are no index.
#include "guide/guide_index.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <climits>

#include "guide/index_builder.h"
#include "guide/xmltv_time.h"
#include "tests/guide/guide_fixtures.h"
#include "tests/support/test_dir.h"

namespace {

using guidetest::Guide;
using guidetest::Programme;

// Every helper works in the scratch directory dir_. Build writes guide.idx there by default and
// Open reads it back, so a test builds first and opens after.
class GuideIndexTest : public ScratchTest {
 protected:
  // The whole guide goes to the builder in a single Feed. Finish writes the named file and returns
  // the counts, or ok false with the error text.
  qguide::BuildResult Build(const std::string& xml, const std::string& name = "guide.idx") {
    qguide::IndexBuilder builder;
    builder.Feed(xml);
    return builder.Finish(dir_ / name);
  }

  // A failed open is recorded as a non-fatal test failure carrying the error text, and the null
  // pointer is still returned.
  std::unique_ptr<qguide::Index> Open(const std::string& name = "guide.idx") {
    std::string error;
    auto index = qguide::Index::Open(dir_ / name, &error);
    EXPECT_TRUE(index) << error;
    return index;
  }

  // The channel's programmes as "start-stop title", in UTC, "-" for an open end.
  static std::vector<std::string> Listing(const qguide::Index& index, std::string_view channel) {
    std::vector<std::string> lines;
    // A channel the index did not keep yields the single line "no channel", so a listing mismatch
    // shows whether the channel or its programmes went missing.
    const auto c = index.FindChannel(channel);
    if (!c) return {"no channel"};
    // INT64_MIN as the start takes the channel's programmes from its first. An open end prints
    // nothing after the dash, as in "20240311063000- B".
    for (const qguide::Programme& p : index.ProgrammesFrom(*c, INT64_MIN))
      lines.push_back(qguide::FormatUtc(p.start) + "-" + (p.stop == qguide::kOpenEnd ? "" : qguide::FormatUtc(p.stop)) +
                      " " + std::string(p.title));
    return lines;
  }
};

// what names the case in failure messages. listing is what Listing must give for channel "a", and
// its size must match the build's programme count.
struct TimeRule {
  const char* what;
  std::string programmes;
  std::vector<std::string> listing;
};

TEST_F(GuideIndexTest, AppliesTheTimeRules) {
  // Each case rebuilds guide.idx with channel "a" alone, Programme's default channel. For example,
  // 06:30 +0100 becomes 05:30 UTC, and 02:30 -0500 becomes 07:30. In the overlap case Long's stop
  // is cut from 09:00 to 07:00, where Inset starts, and the gap from 07:30 to 10:00 stays empty.
  const TimeRule cases[] = {
      {"offsets become UTC",
       Programme("20240311063000 +0100", "20240311073000 +0100", "A") +
           Programme("20240311023000 -0500", "20240311080000 +0000", "B"),
       {"20240311053000-20240311063000 A", "20240311073000-20240311080000 B"}},
      {"partial times",
       Programme("202403110600", "2024031107", "A") + Programme("20240311", "", "Midnight"),
       {"20240311000000-20240311060000 Midnight", "20240311060000-20240311070000 A"}},
      {"no stop: until the next start, the last one open",
       Programme("20240311060000", "", "A") + Programme("20240311063000", "", "B"),
       {"20240311060000-20240311063000 A", "20240311063000- B"}},
      {"unsorted",
       Programme("20240311080000", "20240311090000", "C") + Programme("20240311060000", "20240311070000", "A") +
           Programme("20240311070000", "20240311080000", "B"),
       {"20240311060000-20240311070000 A", "20240311070000-20240311080000 B", "20240311080000-20240311090000 C"}},
      {"an overlap: the later start wins",
       Programme("20240311060000", "20240311090000", "Long") + Programme("20240311070000", "20240311073000", "Inset") +
           Programme("20240311100000", "20240311110000", "After a gap"),
       {"20240311060000-20240311070000 Long", "20240311070000-20240311073000 Inset",
        "20240311100000-20240311110000 After a gap"}},
      {"the same start: the later in the guide wins",
       Programme("20240311060000", "20240311070000", "First") + Programme("20240311060000", "20240311064500", "Second"),
       {"20240311060000-20240311064500 Second"}},
      {"a stop before its start is left out",
       Programme("20240311060000", "20240311050000", "Backwards") + Programme("20240311070000", "", "Kept"),
       {"20240311070000- Kept"}},
  };
  for (const TimeRule& c : cases) {
    const qguide::BuildResult r = Build(Guide({"a"}, c.programmes));
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    // The count is what survives the rules, not what the guide lists: the same-start case reports
    // 1 and the backwards case 1.
    EXPECT_EQ(r.programmes, c.listing.size()) << c.what;
    EXPECT_EQ(Listing(*Open(), "a"), c.listing) << c.what;
  }
}

// Guides sorted by time list the channels' programmes in turns.
TEST_F(GuideIndexTest, TakesChannelsWhoseProgrammesComeInTurns) {
  // The ids are declared b then a, and a's programmes come out of order. A1's stop must come from
  // A2's start, and A2 stays open.
  const qguide::BuildResult r =
      Build(Guide({"b", "a"}, Programme("20240311070000", "", "A2", "a") + Programme("20240311060000", "", "B1", "b") +
                                  Programme("20240311060000", "", "A1", "a") +
                                  Programme("20240311070000", "20240311080000", "B2", "b")));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.programmes, 4u);
  const auto index = Open();
  EXPECT_EQ(Listing(*index, "a"), (std::vector<std::string>{"20240311060000-20240311070000 A1", "20240311070000- A2"}));
  EXPECT_EQ(Listing(*index, "b"),
            (std::vector<std::string>{"20240311060000-20240311070000 B1", "20240311070000-20240311080000 B2"}));
}

// at is an XMLTV time, and next, like now, is a title or "" for none.
struct Moment {
  const char* at;
  const char* now;  // a title, or "" for none
  const char* next;
};

TEST_F(GuideIndexTest, TellsNowAndNext) {
  ASSERT_TRUE(Build(Guide({"a", "b"}, Programme("20240311060000", "20240311070000", "Six") +
                                          Programme("20240311070000", "20240311080000", "Seven") +
                                          Programme("20240311090000", "20240311100000", "Nine") +
                                          Programme("20240311060000", "", "Open", "b")))
                  .ok);
  const auto index = Open();
  // The stop is exclusive: 06:59:59 is still Six, 07:00 is Seven. At 08:30 nothing is on between
  // Seven and Nine, yet Nine is next. At 10:00, Nine's stop, neither is there.
  const Moment onA[] = {
      {"20240311050000", "", "Six"},       {"20240311060000", "Six", "Seven"}, {"20240311065959", "Six", "Seven"},
      {"20240311070000", "Seven", "Nine"}, {"20240311083000", "", "Nine"},     {"20240311093000", "Nine", ""},
      {"20240311100000", "", ""},
  };
  const auto title = [](const std::optional<qguide::Programme>& p) { return p ? std::string(p->title) : ""; };
  for (const Moment& m : onA) {
    const qguide::NowNext nn = index->NowAndNext(*index->FindChannel("a"), *qguide::ParseXmltvTime(m.at));
    EXPECT_EQ(title(nn.now), m.now) << m.at;
    EXPECT_EQ(title(nn.next), m.next) << m.at;
  }
  // The last programme without a stop goes on.
  const qguide::NowNext open = index->NowAndNext(*index->FindChannel("b"), *qguide::ParseXmltvTime("20250101000000"));
  ASSERT_TRUE(open.now);
  EXPECT_EQ(open.now->title, "Open");
  EXPECT_EQ(open.now->stop, qguide::kOpenEnd);
  // From a time inside a programme, the listing starts with it.
  const auto from = index->ProgrammesFrom(*index->FindChannel("a"), *qguide::ParseXmltvTime("20240311073000"));
  ASSERT_EQ(from.size(), 2u);
  EXPECT_EQ(from[0].title, "Seven");
}

// Only channels with programmes are kept, with their names, texts and counts.
TEST_F(GuideIndexTest, KeepsChannelsWithProgrammesAndTheirNames) {
  // This is taken before the build so that BuiltAt, in seconds since the epoch, can be bounded on
  // both sides.
  const std::int64_t before = QDateTime::currentSecsSinceEpoch();
  // a.tv is declared twice, and its names merge without a second "Ay". empty.tv has no programmes,
  // and missing.tv has a programme but no channel element, so neither is counted.
  const std::string xml =
      "<tv><channel id=\"b.tv\"><display-name>Bee</display-name><display-name>Bee HD</display-name></channel>"
      "<channel id=\"a.tv\"><display-name>Ay</display-name></channel>"
      "<channel id=\"empty.tv\"><display-name>Nothing on</display-name></channel>"
      "<channel id=\"a.tv\"><display-name>Ay again</display-name><display-name>Ay</display-name></channel>" +
      Programme("20240311060000", "", "On B", "b.tv") +
      "<programme start=\"20240311060000\" channel=\"a.tv\"><title>On A</title><sub-title>Episode 2</sub-title>"
      "<desc>What happens</desc><category>Drama</category></programme>" +
      Programme("20240311060000", "", "Nowhere", "missing.tv") + "</tv>";
  const qguide::BuildResult r = Build(xml);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.channels, 2u);
  EXPECT_EQ(r.programmes, 2u);
  const auto index = Open();
  EXPECT_EQ(index->ChannelCount(), 2u);
  EXPECT_EQ(index->ProgrammeCount(), 2u);
  EXPECT_GE(index->BuiltAt(), before);
  EXPECT_LE(index->BuiltAt(), QDateTime::currentSecsSinceEpoch());
  // Channels are numbered by id, so a.tv is 0 although b.tv comes first in the guide.
  EXPECT_EQ(index->ChannelId(0), "a.tv");
  EXPECT_EQ(index->ChannelId(1), "b.tv");
  EXPECT_EQ(index->DisplayNames(0), (std::vector<std::string_view>{"Ay", "Ay again"}));
  EXPECT_EQ(index->DisplayNames(1), (std::vector<std::string_view>{"Bee", "Bee HD"}));
  EXPECT_FALSE(index->FindChannel("empty.tv"));
  EXPECT_FALSE(index->FindChannel("missing.tv"));
  // Channel 0 from time 0 gives a.tv's one programme, carrying its sub-title, description and
  // category.
  const auto on = index->ProgrammesFrom(0, 0);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].title, "On A");
  EXPECT_EQ(on[0].subTitle, "Episode 2");
  EXPECT_EQ(on[0].desc, "What happens");
  EXPECT_EQ(on[0].category, "Drama");
}

// A guide that cannot be read, or one without programmes, leaves the index as it was.
TEST_F(GuideIndexTest, ABadGuideKeepsTheIndexBefore) {
  const std::string good = Guide({"a"}, Programme("20240311060000", "", "Kept"));
  ASSERT_TRUE(Build(good).ok);
  // The good index's bytes are kept so that each failed build can be compared with them byte for
  // byte.
  const std::string before = TestDir::Read(dir_ / "guide.idx");
  const struct {
    std::string guide, error;
  } bad[] = {
      {"not xml", "The guide is not valid XML: syntax error at line 1, column 1."},
      {good.substr(0, good.size() / 2), "The guide is cut short: it ends at line 3 before its elements are closed."},
      {"<rss/>", "The file is not an XMLTV guide: it starts with <rss>, not <tv>."},
      {Guide({"a"}, ""), "The guide lists no programmes for its channels."},
      {Guide({}, Programme("20240311060000", "", "Nobody's")), "The guide lists no programmes for its channels."},
  };
  for (const auto& c : bad) {
    const qguide::BuildResult r = Build(c.guide);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    // Each failure must leave the file untouched, not just leave an index that still opens.
    EXPECT_EQ(TestDir::Read(dir_ / "guide.idx"), before);
  }
  // After all the failures the index still opens and lists the programme first built.
  EXPECT_EQ(Listing(*Open(), "a"), (std::vector<std::string>{"20240311060000- Kept"}));
  // Nothing is left beside it.
  EXPECT_EQ(QDir(QString::fromStdString(dir_.path())).entryList(QDir::Files), QStringList{"guide.idx"});
}

// An index opened before a rebuild goes on reading what it opened.
TEST_F(GuideIndexTest, AnOpenIndexOutlivesItsReplacement) {
  // old stays open while the second build replaces the file. It goes on reading "Old", while a
  // fresh Open sees "New".
  ASSERT_TRUE(Build(Guide({"a"}, Programme("20240311060000", "", "Old"))).ok);
  const auto old = Open();
  ASSERT_TRUE(Build(Guide({"a"}, Programme("20240311060000", "", "New"))).ok);
  EXPECT_EQ(Listing(*old, "a"), (std::vector<std::string>{"20240311060000- Old"}));
  EXPECT_EQ(Listing(*Open(), "a"), (std::vector<std::string>{"20240311060000- New"}));
}

TEST_F(GuideIndexTest, RefusesFilesThatAreNoIndex) {
  ASSERT_TRUE(Build(Guide({"a"}, Programme("20240311060000", "", "A"))).ok);
  const std::string whole = TestDir::Read(dir_ / "guide.idx");
  std::string otherVersion = whole;
  otherVersion[8] = 9;
  std::string badRange = whole;
  // A changed byte just past the header gives a range outside the file, which is reported as
  // damage, not as a foreign file.
  badRange[sizeof(qguide::format::Header) + 12] = 5;  // the channel's first programme
  const struct {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"empty", "", "is not a guide index this version of Quillon made."},
      {"cut short", whole.substr(0, whole.size() - 1), "is not a guide index this version of Quillon made."},
      {"a guide", Guide({"a"}, ""), "is not a guide index this version of Quillon made."},
      {"another version", otherVersion, "is not a guide index this version of Quillon made."},
      {"a range past the end", badRange, "is damaged."},
  };
  // Each case is written to bad.idx in turn, and only the named part of the message is looked for.
  for (const auto& c : cases) {
    TestDir::Write(dir_ / "bad.idx", c.bytes);
    std::string error;
    EXPECT_FALSE(qguide::Index::Open(dir_ / "bad.idx", &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  // A missing file gets a message of its own, with the full path in it.
  EXPECT_FALSE(qguide::Index::Open(dir_ / "missing.idx", &error));
  EXPECT_EQ(error, "The guide index " + (dir_ / "missing.idx") + " cannot be read.");
}

// The same address always gives the same path and a different address a different one. Each path
// lies under the folder's guides subdirectory and ends in ".idx".
TEST(GuideIndexFileTest, EachAddressHasAFileOfItsOwnUnderGuides) {
  const std::string a = qguide::IndexFileFor("/x/libs/", "https://epg.example/guide.xml.gz");
  EXPECT_EQ(a, qguide::IndexFileFor("/x/libs/", "https://epg.example/guide.xml.gz"));
  EXPECT_NE(a, qguide::IndexFileFor("/x/libs/", "https://epg.example/guide.xml"));
  // rfind from position 0 tests only for the prefix.
  EXPECT_EQ(a.rfind("/x/libs/guides/", 0), 0u);
  EXPECT_EQ(a.substr(a.size() - 4), ".idx");
}

}  // namespace
