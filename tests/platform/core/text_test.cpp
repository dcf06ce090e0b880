// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/core/text.h"

// Only the first %s takes the argument; %% becomes a single %, and every other specifier, a lone %
// and any later %s stay as written, so "%s %s %n" gives "BBC %s %n".
TEST(FormatText, OnlyTheFirstPercentSTakesTheArgument) {
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"\"%s\" is already in favorites", "\"BBC\" is already in favorites"},
      {"%s %s %n", "BBC %s %n"},
      {"100%% of %s", "100% of BBC"},
      {"%d %x %p %", "%d %x %p %"},
      {"no argument", "no argument"},
      {"%%s", "%s"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(qtext::FormatText(c.format, "BBC"), c.expected) << c.format;
}

// Each %s takes the next argument in order, and a %s left over once the arguments run out stays as
// text: with three arguments, "%s %s %s %s" gives "3 0 12 %s".
TEST(FormatText, EachPercentSTakesTheNextArgument) {
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"%s channels added, %s already present, %s lines skipped", "3 channels added, 0 already present, 12 lines skipped"},
      {"%s%%%s", "3%0"},
      {"%s %s %s %s", "3 0 12 %s"},
      {"%%s %s", "%s 3"},
      {"none", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(qtext::FormatText(c.format, {"3", "0", "12"}), c.expected) << c.format;
}

// Comparison ignores case, including accented letters, and CompareText orders by letters rather
// than by raw case, so "China" comes before "usa".
TEST(Text, CaseRulesAgreeWithEachOther) {
  EXPECT_TRUE(qtext::SameText("HTTP://A/B", "http://a/b"));
  EXPECT_TRUE(qtext::SameText("ÉCOLE", "école"));
  EXPECT_FALSE(qtext::SameText("usa", "usb"));
  EXPECT_EQ(qtext::CompareText("usa", "USA"), 0);
  EXPECT_LT(qtext::CompareText("China", "usa"), 0);
  EXPECT_GT(qtext::CompareText("usa", "China"), 0);
  EXPECT_LT(qtext::CompareText("", "a"), 0);
  EXPECT_EQ(qtext::LowerCase("ÄBC Déf"), "äbc déf");
}

TEST(Text, TrimRemovesControlCharactersAndBlanks) {
  // Tab, \x01, CR and LF are trimmed with the spaces at both ends, while the space inside "a b"
  // stays.
  EXPECT_EQ(qtext::Trim(std::string("\t\x01 a b \r\n", 9)), "a b");
  EXPECT_EQ(qtext::Trim("   "), "");
}
