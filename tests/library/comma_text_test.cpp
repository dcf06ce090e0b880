// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "library/comma_text.h"

using commatext::Join;
using commatext::Lines;
using commatext::Split;
using Fields = std::vector<std::string>;

// Each line and the fields Split must give; blanks outside quotes end a field like commas, and an
// unclosed quote runs to the end.
TEST(CommaText, SplitFollowsTheReaderRules) {
  struct Case {
    std::string line;
    Fields fields;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"  a , b", {"a", "b"}},
      {"two words,x", {"two", "words", "x"}},  // an unquoted blank ends a field
      {"\"two words\",x", {"two words", "x"}},
      {"\" lead\",x", {" lead", "x"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"q\"tail", {"q", "tail"}},  // a quoted field directly followed by text
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},  // the comma is not the last character
      {"", {}},
      {"   ", {}},
      {"\"open to the end", {"open to the end"}},
      {"Ünïcode,ж", {"Ünïcode", "ж"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.line), c.fields) << c.line;
}

// Join quotes any field holding a blank, tab, comma or quote, doubling the quotes inside.
TEST(CommaText, JoinQuotesWhatTheReaderWouldSplit) {
  struct Case {
    Fields fields;
    std::string line;
  } cases[] = {
      {{"a", "b"}, "a,b"},
      {{"two words", ""}, "\"two words\","},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"", "", ""}, ",,"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Join(c.fields), c.line);
    // The round trip is skipped for a single empty field, because an empty line splits to no
    // fields.
    if (c.fields.size() > 1 || !c.fields[0].empty()) EXPECT_EQ(Split(Join(c.fields)), c.fields) << c.line;
  }
}

TEST(CommaText, LinesEndAtEveryKindOfBreakAndAtByteZero) {
  // The explicit length 13 takes in all the text; CR LF, a lone CR and a lone LF each end a line,
  // and two CR LF in a row give an empty line.
  const std::string text("a\r\nb\rc\nd\r\n\r\ne", 13);
  const auto lines = Lines(text);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), (Fields{"a", "b", "c", "d", "", "e"}));
  // The length 6 keeps the NUL in the string; the text ends there, so z is never read.
  const std::string withNul("x\ny\0z\n", 6);
  const auto cut = Lines(withNul);
  EXPECT_EQ(std::vector<std::string>(cut.begin(), cut.end()), (Fields{"x", "y"}));
}
