// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "channels/channel_filter.h"
#include "channels/channel_sort.h"
#include "tests/support/test_dir.h"

namespace {

// Unlike the window fixture's Channel, this one always derives the location from the name. The
// unnamed namespace keeps the two from clashing.
tagTV_ITEM Channel(const std::string& name, const std::string& bitrate, const std::string& country) {
  tagTV_ITEM t;
  t.strName = name;
  t.strLocation = "http://streams.test/" + name;
  t.strBitrate = bitrate;
  t.strCountry = country;
  return t;
}

}  // namespace

// Only the first run of digits is read: a minus sign and anything after a dot are ignored, and
// leading zeros drop. Text without digits gives 0, and a run above 2147483647 also gives 0 instead
// of wrapping, while a long zero-padded 12 still reads 12.
TEST(GetFirstNumber, FirstRunOfDigits) {
  const struct {
    const char* text;
    int32_t number;
  } cases[] = {
      {"300 kbps", 300}, {"56k", 56},   {"ab12cd34", 12},         {"300", 300},         {"128", 128},
      {"Unknown", 0},    {"", 0},       {"28.8 Kbps", 28},        {"-5 kbps", 5},       {"0007", 7},
      {"0", 0},          {"2147483647", 2147483647}, {"2147483648", 0}, {"99999999999 bps", 0},
      {"000000000000012", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(channels::GetFirstNumber(c.text), c.number) << c.text;
}

// Only ASCII letters are upper-cased before a plain byte comparison, so case alone never orders
// two names.
TEST(CompareUpperBytes, BytesWithAsciiLettersUpperCased) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0},
      {"a", "b", -1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"", "a", -1},
      // '_' (95) sorts after the letters once they are upper case (65..90).
      {"a", "_", -1},
      {"Zulu", "_x", -1},
      // Bytes beyond ASCII keep their code: no case mapping, after every ASCII letter.
      {"\xC3\xA9", "z", 1},
      {"\xC3\x89", "\xC3\xA9", -1},
  };
  for (const auto& c : cases) {
    const int r = channels::CompareUpperBytes(c.a, c.b);
    // Only the sign of the result is checked, reduced to -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

// Name and country compare without case, so beta sorts after Alpha and usa after China. Bitrate
// compares first numbers, putting 56 before 300, and descending flips each sign.
TEST(CompareItems, EachColumnBothDirections) {
  const std::string unknown = "Unknown";
  const tagTV_ITEM slow = Channel("beta", "56k", "usa");
  const tagTV_ITEM fast = Channel("Alpha", "300 kbps", "China");
  const tagTV_ITEM none = Channel("gamma", "", "Brazil");
  const tagTV_ITEM zero = Channel("delta", "0 kbps", "Brazil");

  EXPECT_GT(channels::CompareItems(slow, fast, channels::kName, true, unknown), 0);
  EXPECT_LT(channels::CompareItems(slow, fast, channels::kName, false, unknown), 0);
  EXPECT_LT(channels::CompareItems(slow, fast, channels::kBitrate, true, unknown), 0);
  EXPECT_GT(channels::CompareItems(slow, fast, channels::kBitrate, false, unknown), 0);
  EXPECT_GT(channels::CompareItems(slow, fast, channels::kCountry, true, unknown), 0);
  EXPECT_LT(channels::CompareItems(slow, fast, channels::kCountry, false, unknown), 0);
  // A record without bitrate shows "Unknown", which counts as 0, like "0 kbps".
  EXPECT_EQ(channels::CompareItems(none, zero, channels::kBitrate, true, unknown), 0);
  // ... unless the shown text itself carries a number.
  EXPECT_GT(channels::CompareItems(none, zero, channels::kBitrate, true, "9 (unknown)"), 0);
  // With no health book passed, status compares equal, and a column number past the last one
  // compares every pair equal.
  EXPECT_EQ(channels::CompareItems(slow, fast, channels::kStatus, true, unknown), 0) << "unchecked rows tie";
  EXPECT_EQ(channels::CompareItems(slow, fast, channels::kColumnCount, true, unknown), 0);
}

// SortRecords must match a stable sort by CompareItems, so rows that compare equal keep their
// input order.
TEST(SortRecords, OrdersAsCompareItemsAndKeepsTiesInTheirOrder) {
  const char* names[] = {"beta", "Alpha", "alpha", "_x", "Zulu", "\xC3\xA9" "cole", "b", ""};
  const char* rates[] = {"56k", "", "0", "300 kbps", "28.8", "128", "Unknown", "2147483648"};
  const char* countries[] = {"usa", "USA", "China", "", "Brazil"};
  std::vector<tagTV_ITEM> items;
  for (int i = 0; i < 60; ++i) {
    // The multipliers make equal keys recur across the 60 rows, so ties get exercised. Appending
    // the index keeps every location distinct.
    tagTV_ITEM t = Channel(names[(i * 7) % 8], rates[(i * 5) % 8], countries[(i * 3) % 5]);
    t.strLocation += std::to_string(i);
    items.push_back(t);
  }
  std::vector<tagTV_ITEM*> rows;
  for (auto& t : items) rows.push_back(&t);
  // Every kind of status: fast and slow alive ones, dead ones of several reasons, none.
  channels::HealthBook book;
  // Every second row gets a health entry, alive when the index is also a multiple of 3. Row 6 is
  // alive at 6 * 37 % 900 = 222 ms, and row 4 is dead with reason 4 and a 404 detail. Odd rows
  // stay unchecked.
  for (size_t i = 0; i < items.size(); i += 2) {
    const bool alive = i % 3 == 0;
    const std::string detail = i % 4 == 0 ? "404 Not Found" : "403 Forbidden";
    book.Put(items[i].strLocation,
             {alive, int64_t((i * 37) % 900), {alive ? qfailure::Reason::kUnknown : qfailure::Reason(i % 6), detail}, 0});
  }
  // Both unknown texts are tried: one has no digits and counts as 0, the other carries 64, so a
  // record without bitrate sorts among the 64s.
  for (const std::string unknown : {"Unknown", "64 (unknown)"})
    for (int column = 0; column < channels::kColumnCount; ++column)
      for (bool ascending : {true, false}) {
        std::vector<tagTV_ITEM*> expected = rows;
        std::stable_sort(expected.begin(), expected.end(), [&](const tagTV_ITEM* a, const tagTV_ITEM* b) {
          return channels::CompareItems(*a, *b, column, ascending, unknown, &book) < 0;
        });
        std::vector<tagTV_ITEM*> sorted = rows;
        channels::SortRecords(sorted, column, ascending, unknown, &book);
        EXPECT_EQ(sorted, expected) << "column " << column << (ascending ? " ascending" : " descending");
      }
}

// Modem passes 56 and below and broadband passes above 56. A 0 from empty or digitless text passes
// every filter, and 1k is modem only.
TEST(PassesBandwidth, ModemUpTo56AndBroadbandAbove) {
  const struct {
    const char* bitrate;
    bool all, broadband, modem;
  } cases[] = {
      {"56k", true, false, true},      {"0", true, true, true},      {"", true, true, true},
      {"57k", true, true, false},      {"300 kbps", true, true, false}, {"1k", true, false, true},
      {"Unknown", true, true, true},
  };
  for (const auto& c : cases) {
    const int32_t n = channels::GetFirstNumber(c.bitrate);
    EXPECT_EQ(channels::PassesBandwidth(n, channels::kAllBandwidth), c.all) << c.bitrate;
    EXPECT_EQ(channels::PassesBandwidth(n, channels::kBroadband), c.broadband) << c.bitrate;
    EXPECT_EQ(channels::PassesBandwidth(n, channels::kModem), c.modem) << c.bitrate;
  }
}

class SelectRecordsTest : public ScratchTest {
 protected:
  // A grouped list loaded from a file, as the main library is.
  void LoadGrouped(ListMag& list, const std::vector<tagTV_ITEM>& items) {
    // The writer saves the records under its default group mode, then list loads the file, so its
    // groups come from reading it as the main library does.
    const std::string file = dir_ / "libs/tv.lib";
    ListMag writer;
    writer.Load(file);
    for (const auto& i : items) writer.Add(i);
    writer.Save(file);
    list.Load(file);
  }
  static std::vector<std::string> Names(const std::vector<tagTV_ITEM*>& rows) {
    std::vector<std::string> n;
    for (const auto* r : rows) n.push_back(r->strName);
    return n;
  }
};

TEST_F(SelectRecordsTest, GroupFilterIgnoresCaseUnderTheLocale) {
  ListMag list;
  LoadGrouped(list, {Channel("a", "", "usa"), Channel("b", "", "USA"), Channel("c", "", "China"),
                     Channel("d", "", "\xC3\x96sterreich"), Channel("e", "", "\xC3\x96STERREICH"),
                     Channel("f", "", "others"), Channel("g", "", "Others")});
  const auto& groups = list.Groups();
  // The seven records fold into four groups because spellings differing only in case share one,
  // the non-ASCII pair included. Others comes last.
  ASSERT_EQ(groups.size(), 4u);
  ASSERT_EQ(groups.back(), "Others");
  // A group's index is its position in Groups, which is what SelectRecords takes as the group
  // argument.
  auto group = [&](const std::string& name) { return int(std::find(groups.begin(), groups.end(), name) - groups.begin()); };
  EXPECT_EQ(Names(channels::SelectRecords(list, group("usa"), channels::kAllBandwidth, false)),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Names(channels::SelectRecords(list, group("\xC3\x96sterreich"), channels::kAllBandwidth, false)),
            (std::vector<std::string>{"d", "e"}));
  EXPECT_EQ(Names(channels::SelectRecords(list, group("Others"), channels::kAllBandwidth, false)),
            (std::vector<std::string>{"f", "g"}));
  // An index past the last group or below zero selects nothing.
  EXPECT_TRUE(channels::SelectRecords(list, 4, channels::kAllBandwidth, false).empty());
  EXPECT_TRUE(channels::SelectRecords(list, -1, channels::kAllBandwidth, false).empty());
}

TEST_F(SelectRecordsTest, UngroupedListShowsEveryRecordNewestFirstWhenAsked) {
  ListMag list;
  // -1 leaves the list ungrouped, so group 0 takes every record.
  list.nGroupMode = -1;
  list.Load(dir_ / "libs/recent.lib");
  list.Add(Channel("first", "56k", "usa"));
  list.Add(Channel("second", "300 kbps", "China"));
  list.Add(Channel("third", "", "Brazil"));
  // Passing true returns the records newest first, the reverse of the Add order. Modem keeps 56k
  // and the record without bitrate; broadband keeps 300 kbps and that same record.
  EXPECT_EQ(Names(channels::SelectRecords(list, 0, channels::kAllBandwidth, true)),
            (std::vector<std::string>{"third", "second", "first"}));
  EXPECT_EQ(Names(channels::SelectRecords(list, 0, channels::kModem, false)), (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(Names(channels::SelectRecords(list, 0, channels::kBroadband, false)),
            (std::vector<std::string>{"second", "third"}));
}
