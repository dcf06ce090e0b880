// SPDX-License-Identifier: GPL-3.0-or-later
// Matching list channels to guide channels: by guide id first, then by the name's key.
#include "guide/channel_match.h"

#include <gtest/gtest.h>

#include "guide/index_builder.h"
#include "tests/guide/guide_fixtures.h"
#include "tests/support/test_dir.h"

namespace {

TEST(NameKeyTest, IgnoresCaseBlanksPunctuationNotesAndQuality) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"BBC One", "bbcone"},
      {"bbc-one", "bbcone"},
      {"  B.B.C.  One!  ", "bbcone"},
      {"BBC One HD", "bbcone"},
      {"BBC One fhd", "bbcone"},
      {"BBC One UHD", "bbcone"},
      {"BBC One SD", "bbcone"},
      {"BBC One 4K", "bbcone"},
      {"BBC One (720p)", "bbcone"},
      {"BBC One [Geo-blocked]", "bbcone"},
      {"BBC One HD (1080p) [Geo-blocked]", "bbcone"},
      {"BBC One (720p) HD", "bbcone"},
      {"BBC One-HD", "bbcone"},
      {"BBC HD One", "bbchdone"},  // only at the end
      {"ZDFinfo", "zdfinfo"},      // not a word of its own
      {"CHD", "chd"},
      {"HD", "hd"},  // nothing would be left
      {"(720p)", "720p"},
      {"4K", "4k"},
      {"Das Erste (DE)", "daserste"},
      {"ÖRF Eins HD", "örfeins"},  // letters beyond ASCII, folded
      {"ТНТ HD", "тнт"},
      {"ТНТHD", "тнтhd"},  // joined to a letter: kept with the name
      {"Ñ  TV", "ñtv"},
      {"", ""},
      {"!!!", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(qguide::NameKey(c.name), c.key) << c.name;
}

class ChannelMatchTest : public ScratchTest {};

TEST_F(ChannelMatchTest, MatchesByGuideIdThenByName) {
  const std::string xml =
      "<tv><channel id=\"bbc1.uk\"><display-name>BBC One</display-name><display-name>BBC 1</display-name></channel>"
      "<channel id=\"daserste.de\"><display-name>Das Erste HD</display-name></channel>"
      "<channel id=\"zz.other\"><display-name>Other</display-name><display-name>BBC One</display-name></channel>"
      "<channel id=\"aa.alt\"><display-name>Alt</display-name><display-name>Other</display-name></channel>"
      "<channel id=\"none\"><display-name>No programmes</display-name></channel>" +
      guidetest::Programme("20240311060000", "", "x", "bbc1.uk") +
      guidetest::Programme("20240311060000", "", "x", "daserste.de") +
      guidetest::Programme("20240311060000", "", "x", "zz.other") +
      guidetest::Programme("20240311060000", "", "x", "aa.alt") + "</tv>";
  qguide::IndexBuilder builder;
  builder.Feed(xml);
  ASSERT_TRUE(builder.Finish(dir_ / "g.idx").ok);
  std::string error;
  const auto index = qguide::Index::Open(dir_ / "g.idx", &error);
  ASSERT_TRUE(index) << error;
  const qguide::ChannelMatcher matcher(*index);
  const struct {
    const char* guideId;
    const char* name;
    const char* matched;  // a guide id, or "" for none
  } cases[] = {
      {"bbc1.uk", "Anything", "bbc1.uk"},
      {"daserste.de", "", "daserste.de"},
      {"BBC1.UK", "Das Erste", "daserste.de"},  // ids are exact; the name decides
      {"unknown.id", "bbc one hd", "bbc1.uk"},
      {"", "BBC 1 (720p)", "bbc1.uk"},
      {"", "BBC One [Geo-blocked]", "bbc1.uk"},  // a first name beats another's second
      {"", "das erste", "daserste.de"},
      {"", "Das-Erste 4K", "daserste.de"},
      {"", "OTHER", "zz.other"},  // likewise, whatever the ids' order
      {"", "Alt FHD", "aa.alt"},
      {"", "No programmes", ""},
      {"", "BBC Two", ""},
      {"", "", ""},
      {"none", "", ""},
  };
  for (const auto& c : cases) {
    tagTV_ITEM item;
    item.strText3 = c.guideId;
    item.strName = c.name;
    const std::optional<std::uint32_t> m = matcher.Match(item);
    EXPECT_EQ(m ? std::string(index->ChannelId(*m)) : "", c.matched) << c.guideId << " / " << c.name;
  }
}

}  // namespace
