// SPDX-License-Identifier: GPL-3.0-or-later
// XMLTV times: whole and partial times, offsets, and text that is no time.
#include "guide/xmltv_time.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase {
  const char* text;
  const char* utc;  // nullptr: not a time
};

TEST(XmltvTimeTest, ReadsWholeAndPartialTimesWithTheirOffsets) {
  const TimeCase cases[] = {
      {"20240311063000", "20240311063000"},
      {"20240311063000 +0000", "20240311063000"},
      {"20240311063000 +0100", "20240311053000"},
      {"20240311003000 +0130", "20240310230000"},
      {"20241231233000 -0500", "20250101043000"},
      {"20240311063000+0200", "20240311043000"},
      {"202403110630", "20240311063000"},
      {"202403110630 -0100", "20240311073000"},
      {"2024031106", "20240311060000"},
      {"20240311", "20240311000000"},
      {"202403", "20240301000000"},
      {"2024", "20240101000000"},
      {"20240229120000", "20240229120000"},
      {"19991231235959 +1400", "19991231095959"},
  };
  for (const TimeCase& c : cases) {
    const std::optional<std::int64_t> t = qguide::ParseXmltvTime(c.text);
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(qguide::FormatUtc(*t), c.utc) << c.text;
  }
}

TEST(XmltvTimeTest, RefusesTextThatIsNoTime) {
  const char* const cases[] = {
      "",
      "now",
      "2024031",                 // a month without its second digit
      "202403110630001",         // a digit past the seconds
      "20230229120000",          // no 29th of February that year
      "20240431000000",          // nor a 31st of April
      "20241301000000",          // nor a 13th month
      "20240311240000",          // nor hour 24
      "20240311126000",          // nor minute 60
      "20240311063000 +01",      // a short offset
      "20240311063000 0100",     // an offset without its sign
      "20240311063000 +2400",    // an offset of a day
      "20240311063000 +0100 x",  // something after the offset
      "2024-03-11 06:30",
  };
  for (const char* text : cases) EXPECT_FALSE(qguide::ParseXmltvTime(text).has_value()) << text;
}

}  // namespace
