// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/location_options.h"

#include <gtest/gtest.h>

namespace {

using location_options::Option;

void PrintTo(const Option& o, std::ostream* os) { *os << o.name << "=" << o.value; }

}  // namespace

// Split cuts the location at its first '|' into an address and options. It reads '&'-separated
// name=value pairs and percent-decodes them, and Format writes them back. A trailing bar, empty
// pairs between "&&" and a pair with an empty name are dropped. A name without '=' gets an empty
// value and is written back with '=', and a lone '%' stays as it is.
TEST(LocationOptions, SplitAndFormatBack) {
  struct Case {
    std::string location;
    std::string address;
    std::vector<Option> options;
    std::string formatted;  // as written again
  };
  const Case cases[] = {
      {"http://s/a", "http://s/a", {}, "http://s/a"},
      {"http://s/a|", "http://s/a", {}, "http://s/a"},
      {"http://s/a|User-Agent=VLC/3.0&Referer=https://r/",
       "http://s/a",
       {{"User-Agent", "VLC/3.0"}, {"Referer", "https://r/"}},
       "http://s/a|User-Agent=VLC/3.0&Referer=https://r/"},
      {"http://s/a|User-Agent=Mozilla%2F5.0%20(X11)&&Origin",
       "http://s/a",
       {{"User-Agent", "Mozilla/5.0 (X11)"}, {"Origin", ""}},
       "http://s/a|User-Agent=Mozilla/5.0 (X11)&Origin="},
      {"http://s/a|Referer=https%3A%2F%2Fr%2F%3Fx%3D1%26y%3D2",
       "http://s/a",
       {{"Referer", "https://r/?x=1&y=2"}},
       "http://s/a|Referer=https%3A%2F%2Fr%2F%3Fx%3D1%26y%3D2"},
      {"http://s/a|X=1|2=3&=4&%41=%", "http://s/a", {{"X", "1|2=3"}, {"A", "%"}}, "http://s/a|X=1%7C2%3D3&A=%25"},
      {"|Referer=r", "", {{"Referer", "r"}}, "|Referer=r"},
      {"http://s/a|User-Agent=Caf\u00E9", "http://s/a", {{"User-Agent", "Caf\u00E9"}}, "http://s/a|User-Agent=Caf%C3%A9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    const location_options::Parts parts = location_options::Split(c.location);
    EXPECT_EQ(parts.address, c.address);
    EXPECT_EQ(parts.options, c.options);
    // Format does not reproduce the input's encoding. The Mozilla agent comes back plain, the
    // Referer holding '?', '&' and '=' comes back fully encoded, and a non-ASCII letter comes back
    // as its UTF-8 bytes in %XX form.
    const std::string formatted = location_options::Format(parts.address, parts.options);
    EXPECT_EQ(formatted, c.formatted);
    // Splitting the formatted text again must give the same options, so each case's output reads
    // back unchanged.
    EXPECT_EQ(location_options::Split(formatted).options, c.options);
  }
}

TEST(LocationOptions, ValuesWithSeparatorsLineEndsAndBytesComeBackAsTheyWere) {
  const std::vector<Option> options = {{"User-Agent", "a&b|c%d=e"},
                                       {"Referer", "line\r\nend"},
                                       {"X-Name", std::string("\xE9\xFF\0", 3)},
                                       {"Na=me&", "v"}};
  const std::string formatted = location_options::Format("rtmp://s/live", options);
  // Every separator in a name or a value is encoded. So are the line end, bytes that are not valid
  // UTF-8, and the zero byte the std::string carries.
  EXPECT_EQ(formatted, "rtmp://s/live|User-Agent=a%26b%7Cc%25d%3De&Referer=line%0D%0Aend&X-Name=%E9%FF%00&Na%3Dme%26=v");
  EXPECT_EQ(formatted.find('|', 14), std::string::npos);
  EXPECT_EQ(location_options::Split(formatted).address, "rtmp://s/live");
  EXPECT_EQ(location_options::Split(formatted).options, options);
}

// Set compares names without regard to case. A match keeps its own spelling and takes only the new
// value, while an unmatched name is appended at the end.
TEST(LocationOptions, SetReplacesInAnyCaseOrAppends) {
  std::vector<Option> options = {{"User-Agent", "a"}, {"Referer", "r"}};
  location_options::Set(options, "user-agent", "b");
  location_options::Set(options, "Origin", "o");
  EXPECT_EQ(options, (std::vector<Option>{{"User-Agent", "b"}, {"Referer", "r"}, {"Origin", "o"}}));
}

TEST(LocationOptions, HeadersKeepTheirRolesAndNeverForgeAnotherHeader) {
  const auto headers = location_options::HeadersOf(location_options::Split(
                                                        "http://s/a|user-agent=VLC/3&REFERRER=http%3A%2F%2Fr%2F"
                                                        "&Origin=http%3A%2F%2Fo&X-Token=a%0D%0AHost%3A%20evil"
                                                        "&Bad%20Name=1&X-Empty=")
                                                        .options);
  // HeadersOf matches names in any case and also takes the REFERRER spelling as the referrer.
  // Agent and referrer then leave the others list, which keeps each remaining option as a "Name:
  // value" line, even when the value is empty.
  EXPECT_EQ(headers.agent, "VLC/3");
  EXPECT_EQ(headers.referrer, "http://r/");
  // A value holding a line end would start a header of its own; a name with a space is no name.
  EXPECT_EQ(headers.others, (std::vector<std::string>{"Origin: http://o", "X-Empty: "}));
}
