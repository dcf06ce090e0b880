// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "channels/channel_filter.h"
#include "channels/channel_health.h"
#include "platform/core/location_policy.h"
#include "tests/support/test_dir.h"

namespace {

using channels::Health;
using qfailure::Reason;

// A Health is the alive flag, milliseconds, failure reason with detail, and a last field left 0
// here. Every dead one built by this helper reports 50 ms.
Health Dead(Reason reason, const std::string& detail = "") { return {false, 50, {reason, detail}, 0}; }
Health Alive(int64_t ms) { return {true, ms, {}, 0}; }

// Renders a status as a row shows it: the detail replaces the first %s in the text. OK %s ms with
// detail 640 shows OK 640 ms, and a text without %s stays as it is.
std::string Shown(const Health& h) {
  const channels::StatusText s = channels::StatusOf(h);
  std::string text = s.text;
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, s.detail);
  return text;
}

}  // namespace

TEST(CheckLine, ReadsTheCheckersLinesAndRefusesOthers) {
  // Each case gives a TAB separated line of state, milliseconds, two text fields the Health does
  // not keep, reason number, detail and record index, plus whether it is read, the index it names
  // and the Health expected.
  const struct {
    const char* line;
    bool read;
    size_t index;
    Health health;
  } cases[] = {
      {"alive\t640\tPlaying\tNews\t0\t\t3", true, 3, Alive(640)},
      {"dead\t12\tThe server answered 404 Not Found.\tOld\t1\t404 Not Found\t0", true, 0,
       {false, 12, {Reason::kHttpStatus, "404 Not Found"}, 0}},
      {"dead\t10000\tThe server did not answer within 10 seconds.\tX\t5\t10\t17\r", true, 17,
       {false, 10000, {Reason::kNoAnswer, "10"}, 0}},
      {"alive\t640\tPlaying\tNews", false, 0, {}},                 // without --codes
      {"gone\t1\tx\tn\t1\t\t0", false, 0, {}},                      // no such state
      {"dead\t1\tx\tn\t99\t\t0", false, 0, {}},                     // no such reason
      {"dead\tfast\tx\tn\t1\t\t0", false, 0, {}},                   // no number
      {"dead\t1\tx\tn\t1\t\t-1", false, 0, {}},                     // no place
      {"dead\t1\tx\tn\t1\t\t0\textra", false, 0, {}},
      {"", false, 0, {}},
  };
  // In these cases reason 1 reads as kHttpStatus and 5 as kNoAnswer, and a trailing carriage
  // return is dropped. Refused lines are those with four fields, an unknown state or reason, a
  // non-numeric time, a negative index, an eighth field, or nothing at all.
  for (const auto& c : cases) {
    const auto got = channels::ParseCheckLine(c.line);
    // ASSERT stops at the first line whose readability is wrong. Refused lines then skip the field
    // checks below.
    ASSERT_EQ(got.has_value(), c.read) << c.line;
    if (!got) continue;
    EXPECT_EQ(got->first, c.index) << c.line;
    EXPECT_EQ(got->second, c.health) << c.line;
  }
}

TEST(Status, ShortTextAndWhetherTheFailureMayPass) {
  // hostAnswered matters only to MayRecover: the same no-answer failure may recover when its host
  // answered, and not otherwise. Here 404 and 410 count as answered but final, 429, 451, 503 and
  // 403 may recover, and an HTTP failure with an empty detail shows Failed.
  const struct {
    Health health;
    bool hostAnswered;
    const char* shown;
    bool answered, mayRecover;
  } cases[] = {
      {Alive(640), false, "OK 640 ms", true, true},
      {Dead(Reason::kHttpStatus, "404 Not Found"), false, "404 Not Found", true, false},
      {Dead(Reason::kHttpStatus, "410 Gone"), false, "410 Gone", true, false},
      {Dead(Reason::kHttpStatus, "429 Too Many Requests"), false, "429 Too Many Requests", true, true},
      {Dead(Reason::kHttpStatus, "451 Unavailable For Legal Reasons"), false, "451 Unavailable For Legal Reasons", true,
       true},
      {Dead(Reason::kHttpStatus, "503 Service Unavailable"), false, "503 Service Unavailable", true, true},
      {Dead(Reason::kForbidden, "403 Forbidden"), false, "403 Forbidden", true, true},
      {Dead(Reason::kHttpStatus, ""), false, "Failed", true, true},
      {Dead(Reason::kRefused), false, "Refused", false, false},
      {Dead(Reason::kNoSuchHost), false, "Unknown host", false, false},
      {Dead(Reason::kNoAnswer, "10"), false, "No answer", false, false},
      {Dead(Reason::kNoAnswer, "10"), true, "No answer", false, true},
      {Dead(Reason::kSecure, "certificate"), false, "Secure link failed", false, true},
      {Dead(Reason::kFormat), false, "Not playable", true, false},
      {Dead(Reason::kNoFile), false, "No file", false, false},
      {Dead(Reason::kNotAllowed, "edl"), false, "Not allowed", false, false},
      {Dead(Reason::kBrokeOff), false, "Broke off", true, true},
      {Dead(Reason::kUnknown), false, "Failed", false, true},
  };
  for (const auto& c : cases) {
    const std::string what = Shown(c.health) + (c.hostAnswered ? " (host answered)" : "");
    EXPECT_EQ(Shown(c.health), c.shown) << what;
    EXPECT_EQ(channels::Answered(c.health), c.answered) << what;
    EXPECT_EQ(channels::MayRecover(c.health, c.hostAnswered), c.mayRecover) << what;
  }
  // Every text the rows show has a language key of its own.
  const std::vector<std::string> defaults = channels::StatusDefaults();
  for (const char* key : {"strStatusOk=OK %s ms", "strStatusHttp=%s", "strStatusRefused=Refused",
                          "strStatusNoAnswer=No answer", "strStatusFailed=Failed"})
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), key), defaults.end()) << key;
}

TEST(HealthBook, TextRoundTripsAndSkipsWhatItCannotRead) {
  channels::HealthBook book;
  // A location with a | suffix and one with another scheme must round-trip. The TAB location
  // checks that the TAB separated text form leaves out what it cannot hold.
  book.Put("http://a.test/1", {true, 640, {}, 1700000000});
  book.Put("http://a.test/2|User-Agent=VLC", {false, 12, {Reason::kHttpStatus, "404 Not Found"}, 1700000001});
  book.Put("rtsp://b.test/x", {false, 10000, {Reason::kNoAnswer, "10"}, 1700000002});
  book.Put("http://tab.test/\tx", {true, 1, {}, 1});
  const channels::HealthBook back = channels::HealthBook::FromText(book.Text());
  EXPECT_EQ(back.Size(), 3u) << "a location with a TAB is not stored";
  for (const char* location : {"http://a.test/1", "http://a.test/2|User-Agent=VLC", "rtsp://b.test/x"}) {
    ASSERT_TRUE(back.Find(location)) << location;
    EXPECT_EQ(*back.Find(location), *book.Find(location)) << location;
  }
  // Dead answers false both for an alive record and for a location never put.
  EXPECT_FALSE(back.Dead("http://a.test/1"));
  EXPECT_TRUE(back.Dead("rtsp://b.test/x"));
  EXPECT_FALSE(back.Dead("http://never.test/")) << "unchecked is not dead";

  // Of these six lines only ok.test and z.test are read. A line of stray bytes, a non-numeric
  // second field, a line one field short, and an empty location are each skipped without stopping
  // the rest.
  const std::string noise =
      "http://ok.test/\t5\talive\t1\t0\t\n"
      "\xff\xfe garbage\n"
      "http://x.test/\tsoon\tdead\t1\t3\t\n"
      "http://y.test/\t5\tdead\t1\t3\n"
      "\t5\tdead\t1\t3\t\n"
      "http://z.test/\t5\tdead\t7\t3\t";
  const channels::HealthBook read = channels::HealthBook::FromText(noise);
  EXPECT_EQ(read.Size(), 2u);
  EXPECT_TRUE(read.Find("http://ok.test/"));
  EXPECT_TRUE(read.Dead("http://z.test/")) << "the last line needs no line end";
}

// Adds nothing to ScratchTest and only gives the test its dir_.
class HealthFileTest : public ScratchTest {};

TEST_F(HealthFileTest, SavedAndLoadedBesideTheLists) {
  const std::string path = dir_ / "libs/health.txt";
  EXPECT_EQ(channels::HealthBook::Load(path).Size(), 0u) << "no file yet";
  channels::HealthBook book;
  book.Put("http://a.test/1", {false, 3, {Reason::kRefused, ""}, 42});
  ASSERT_TRUE(book.Save(path));
  const channels::HealthBook back = channels::HealthBook::Load(path);
  ASSERT_TRUE(back.Find("http://a.test/1"));
  EXPECT_EQ(*back.Find("http://a.test/1"), *book.Find("http://a.test/1"));
  // path names a file just saved, so no folder can be made under it and Save reports false.
  EXPECT_FALSE(book.Save(path + "/under/a/file.txt")) << "a folder that cannot be made";
}

TEST(RemovableDead, OnlyFailuresThatCannotPass) {
  // removed marks the rows RemovableDead must return, in table order.
  struct Row {
    const char* location;
    std::optional<Health> health;
    bool removed;
  };
  // 404, refused and unknown host go, while 403, 451, 429, alive and unchecked rows stay. A
  // no-answer row stays only when its host, as HostOf counts it, answered for another row, as
  // up.test does here.
  const std::vector<Row> table = {
      {"http://up.test/alive", Alive(100), false},
      {"http://up.test/missing", Dead(Reason::kHttpStatus, "404 Not Found"), true},
      {"http://up.test/forbidden", Dead(Reason::kForbidden, "403 Forbidden"), false},
      {"http://up.test/geo", Dead(Reason::kHttpStatus, "451 Unavailable For Legal Reasons"), false},
      {"http://up.test/busy", Dead(Reason::kHttpStatus, "429 Too Many Requests"), false},
      {"http://up.test/slow", Dead(Reason::kNoAnswer, "10"), false},      // its host answered others
      {"http://down.test/slow", Dead(Reason::kNoAnswer, "10"), true},     // its host answered nothing
      {"http://closed.test/", Dead(Reason::kRefused), true},
      {"http://nowhere.invalid/", Dead(Reason::kNoSuchHost), true},
      {"http://up.test/unchecked", std::nullopt, false},
  };
  channels::HealthBook book;
  std::vector<tagTV_ITEM> items;
  for (const Row& r : table) {
    tagTV_ITEM t;
    t.strName = r.location;
    t.strLocation = r.location;
    items.push_back(t);
    // Rows without health are never put, so the book has no entry for the unchecked one.
    if (r.health) book.Put(r.location, *r.health);
  }
  // rows points into items, which must not grow after this or the pointers would no longer hold.
  std::vector<tagTV_ITEM*> rows;
  for (auto& t : items) rows.push_back(&t);
  std::vector<std::string> removed, expected;
  // Comparing the locations in order also requires RemovableDead to keep the input order.
  for (const tagTV_ITEM* t : channels::RemovableDead(rows, book)) removed.push_back(t->strLocation);
  for (const Row& r : table)
    if (r.removed) expected.push_back(r.location);
  EXPECT_EQ(removed, expected);
}

TEST(StatusSort, AliveFastestFirstThenDeadThenUnchecked) {
  const Health fast = Alive(80), slow = Alive(900), refused = Dead(Reason::kRefused),
               missing = Dead(Reason::kHttpStatus, "404 Not Found");
  // StatusKeyOf must rise strictly along this order: faster alive, slower alive, a 404, a refusal,
  // and last a null for unchecked. Only neighbours are compared.
  const std::vector<const Health*> order = {&fast, &slow, &missing, &refused, nullptr};
  for (size_t i = 0; i + 1 < order.size(); ++i)
    EXPECT_LT(channels::StatusKeyOf(order[i]), channels::StatusKeyOf(order[i + 1])) << i;
}

class WorkingOnlyTest : public ScratchTest {};

TEST_F(WorkingOnlyTest, HidesTheDeadAndKeepsTheUnchecked) {
  ListMag list;
  // With no groups, group 0 takes every record of the list.
  list.nGroupMode = ListMag::kNoGroups;
  list.Load(dir_ / "libs/recent.lib");
  for (const char* name : {"alive", "dead", "unchecked"}) {
    tagTV_ITEM t;
    t.strName = name;
    t.strLocation = std::string("http://s.test/") + name;
    t.strBitrate = "300 kbps";
    list.Add(t);
  }
  channels::HealthBook book;
  book.Put("http://s.test/alive", Alive(10));
  book.Put("http://s.test/dead", Dead(Reason::kRefused));
  const auto names = [](const std::vector<tagTV_ITEM*>& rows) {
    std::vector<std::string> n;
    for (const auto* r : rows) n.push_back(r->strName);
    return n;
  };
  // kWorkingOnly drops only the records the book marks dead; a record with no entry counts as
  // working.
  EXPECT_EQ(names(channels::SelectRecords(list, 0, channels::kWorkingOnly, false, &book)),
            (std::vector<std::string>{"alive", "unchecked"}));
  EXPECT_EQ(names(channels::SelectRecords(list, 0, channels::kAllBandwidth, false, &book)),
            (std::vector<std::string>{"alive", "dead", "unchecked"}));
}

TEST(HostOf, TheHostALocationIsCountedAgainst) {
  // The host comes out lower-cased, without port or the | suffix. A plain file path has no host
  // and yields an empty string.
  EXPECT_EQ(qlocation::HostOf("http://Up.Test:8080/a|User-Agent=x"), "up.test");
  EXPECT_EQ(qlocation::HostOf("rtsp://127.0.0.2/live"), "127.0.0.2");
  EXPECT_EQ(qlocation::HostOf("/home/me/clip.mp4"), "");
}
