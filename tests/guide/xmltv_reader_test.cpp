// SPDX-License-Identifier: GPL-3.0-or-later
// The XMLTV reader: what it takes from a guide, what it leaves out, how it says a
// guide cannot be read, and that the way the bytes are cut into pieces changes nothing.
#include "guide/xmltv_reader.h"

#include <gtest/gtest.h>

#include "guide/xmltv_time.h"
#include "tests/guide/guide_fixtures.h"

namespace {

using guidetest::Guide;
using guidetest::Programme;
using guidetest::Read;
using guidetest::Recorder;

// The guide holds one programme with only a start, so the fields it lacks stay empty and stop
// stays unset; the newlines and indentation around the title are trimmed while the spaces inside
// it stay.
TEST(XmltvReaderTest, ResolvesEntitiesAndCdataAndTrimsBlanks) {
  const std::string xml = Guide({"a"},
                                "<programme start=\"20240311060000\" channel=\"a\">\n"
                                "  <title lang=\"en\">\n    Tom &amp; Jerry &#233;&#x263A; &lt;3&gt;\n  </title>\n"
                                "  <sub-title><![CDATA[<b>bold</b> & \"more\"]]></sub-title>\n"
                                "  <desc>Before <![CDATA[<inside>]]> after &quot;q&quot; &apos;s</desc>\n"
                                "  <category>  News  </category>\n"
                                "</programme>\n");
  Recorder r;
  // Read returns an empty string when the guide was read and the user-facing error text otherwise,
  // so comparing with "" checks that the whole guide was accepted.
  ASSERT_EQ(Read(r, xml), "");
  ASSERT_EQ(r.programmes.size(), 1u);
  const qguide::XmltvProgramme& p = r.programmes[0];
  // Named references and numeric ones, decimal and hexadecimal alike, resolve to their UTF-8
  // bytes, and the escaped angle brackets come out as plain characters.
  EXPECT_EQ(p.title, "Tom & Jerry \xC3\xA9\xE2\x98\xBA <3>");
  // CDATA content is taken as it stands: the tags and the bare ampersand inside it are text, not
  // markup.
  EXPECT_EQ(p.subTitle, "<b>bold</b> & \"more\"");
  // Plain text and a CDATA section in one element join into one string in document order.
  EXPECT_EQ(p.desc, "Before <inside> after \"q\" 's");
  EXPECT_EQ(p.category, "News");
  EXPECT_EQ(p.channel, "a");
  // A start without an offset is read as UTC, so formatting it back gives the same digits.
  EXPECT_EQ(qguide::FormatUtc(p.start), "20240311060000");
  EXPECT_FALSE(p.stop.has_value());
}

// The channel declares three display names with an icon between them; the blank third one is
// dropped after trimming, and the icon does not end the list.
TEST(XmltvReaderTest, TakesTheFirstOfEachTextAndTheChannelsNames) {
  const std::string xml =
      "<tv><channel id=\"a\"><display-name lang=\"de\">Das Erste</display-name><icon src=\"x\"/>"
      "<display-name>ARD</display-name><display-name>  </display-name></channel>"
      "<programme start=\"20240311060000\" stop=\"20240311070000\" channel=\"a\">"
      "<title lang=\"de\">Tagesschau</title><title lang=\"en\">News</title>"
      "<desc>First</desc><desc>Second</desc><category>Nachrichten</category><category>News</category>"
      "<credits><actor>Inner <title>not a title</title></actor></credits></programme></tv>";
  Recorder r;
  ASSERT_EQ(Read(r, xml), "");
  ASSERT_EQ(r.channels.size(), 1u);
  EXPECT_EQ(r.channels[0].id, "a");
  EXPECT_EQ(r.channels[0].names, (std::vector<std::string>{"Das Erste", "ARD"}));
  ASSERT_EQ(r.programmes.size(), 1u);
  // Only the first title counts, whatever its language, and the title nested in credits is not
  // taken either.
  EXPECT_EQ(r.programmes[0].title, "Tagesschau");
  EXPECT_EQ(r.programmes[0].desc, "First");
  EXPECT_EQ(r.programmes[0].category, "Nachrichten");
  // No sub-title element was given, so the field stays empty.
  EXPECT_EQ(r.programmes[0].subTitle, "");
  EXPECT_EQ(qguide::FormatUtc(*r.programmes[0].stop), "20240311070000");
}

// Guides in an encoding of one byte a character read as UTF-8; one expat and Qt do not
// know is refused.
TEST(XmltvReaderTest, ReadsSingleByteEncodings) {
  // Each case pairs an encoding name with title bytes in that encoding and the UTF-8 text the
  // reader must hand over for them.
  const struct {
    const char* encoding;
    std::string title, text;
  } cases[] = {
      {"windows-1252", "\x80 caf\xE9 \x93q\x94", "\xE2\x82\xAC caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D"},
      {"ISO-8859-15", "\xA4 \xBD", "\xE2\x82\xAC \xC5\x93"},
      {"KOI8-R", "\xF4\xF7", "\xD0\xA2\xD0\x92"},
      {"ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
  };
  // Each case builds a guide whose XML declaration names the encoding, declares channel a and
  // holds one programme carrying the case's title.
  for (const auto& c : cases) {
    Recorder r;
    ASSERT_EQ(Read(r, std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>\n" +
                          "<tv><channel id=\"a\"/>" + Programme("20240311060000", "", c.title) + "</tv>"),
              "")
        << c.encoding;
    ASSERT_EQ(r.programmes.size(), 1u) << c.encoding;
    EXPECT_EQ(r.programmes[0].title, c.text) << c.encoding;
  }
  Recorder r;
  // An encoding neither library knows fails the whole read, and the message is the not-valid-XML
  // one with the position where the parser stopped.
  EXPECT_EQ(Read(r, "<?xml version=\"1.0\" encoding=\"x-made-up\"?>\n<tv/>"),
            "The guide is not valid XML: unknown encoding at line 1, column 31.");
}

// Programmes of channels not declared before them are not handed over, nor are those
// without a valid start; a stop that is not a time counts as none.
TEST(XmltvReaderTest, LeavesOutUnknownChannelsAndProgrammesWithoutAStart) {
  // Trace: the first programme names b before b is declared, z is never declared, "yesterday" is
  // no time, the fourth has no start attribute, and "Kept" has the stop "soon", which is no time;
  // so only Kept and B are handed over.
  const std::string xml =
      "<tv>" + Programme("20240311050000", "", "Before its channel", "b") + "<channel id=\"a\"/><channel id=\"b\"/>" +
      Programme("20240311060000", "", "Unknown", "z") + Programme("yesterday", "", "No start") +
      "<programme channel=\"a\"><title>Missing start</title></programme>" +
      Programme("20240311070000", "soon", "Kept") + Programme("20240311080000", "", "B", "b") + "</tv>";
  Recorder r;
  qguide::XmltvReader reader(r);
  // Driving the reader with Feed and Finish instead of Read keeps the reader at hand, so Skipped
  // can be asked afterwards.
  ASSERT_TRUE(reader.Feed(xml));
  ASSERT_TRUE(reader.Finish());
  std::vector<std::string> titles;
  // Each programme becomes channel:title, with "+stop" only when a stop was read, so the expected
  // list also shows that Kept lost its invalid stop.
  for (const auto& p : r.programmes) titles.push_back(p.channel + ":" + p.title + (p.stop ? "+stop" : ""));
  EXPECT_EQ(titles, (std::vector<std::string>{"a:Kept", "b:B"}));
  // Of the four programmes left out, Skipped reports two, so it does not count every programme
  // that was left out.
  EXPECT_EQ(reader.Skipped(), 2u);
}

// Each text is cut to its bound, at the start of a character.
TEST(XmltvReaderTest, CutsLongTextsAtACharacter) {
  // One ASCII byte comes before 3000 two-byte characters, so each of those characters starts at an
  // odd offset; the test expects the cut one byte below kMaxDescBytes, where a whole character
  // ends.
  std::string longDesc = "x";
  for (int i = 0; i < 3000; ++i) longDesc += "\xC3\xA9";  // é, two bytes
  // The title is plain ASCII, so it is cut exactly at kMaxTitleBytes.
  const std::string longTitle(5000, 't');
  const std::string xml = Guide({"a"}, "<programme start=\"20240311060000\" channel=\"a\"><title>" + longTitle +
                                           "</title><desc>" + longDesc + "</desc></programme>");
  // A piece of 64 KiB feeds the guide in one go, while a piece of three bytes splits characters
  // and tags across Feed calls; the cut must come out the same either way.
  for (const size_t piece : {size_t(1) << 16, size_t(3)}) {
    Recorder r;
    ASSERT_EQ(Read(r, xml, piece), "");
    ASSERT_EQ(r.programmes.size(), 1u);
    EXPECT_EQ(r.programmes[0].title, std::string(qguide::kMaxTitleBytes, 't'));
    EXPECT_EQ(r.programmes[0].desc, longDesc.substr(0, qguide::kMaxDescBytes - 1)) << piece;
  }
}

// One guide the reader must refuse: a label for the failure message, the bytes fed, and the exact
// error text expected.
struct Refused {
  const char* what;
  std::string bytes;
  std::string error;
};

TEST(XmltvReaderTest, SaysWhyAGuideCannotBeRead) {
  const std::string whole = Guide({"a"}, Programme("20240311060000", "", "News"));
  // A gzip stream ends with a four-byte CRC followed by a four-byte length, so the byte six from
  // the end lies inside the CRC and the data itself stays intact.
  std::string badCheck = guidetest::Gzip(whole);
  badCheck[badCheck.size() - 6] ^= 0x55;  // the CRC of the text
  // An empty input and an empty gzip give the same message, since only the text after
  // decompression counts; the two cut cases name the line where the text stops, in the layout
  // Guide writes.
  const Refused cases[] = {
      {"nothing", "", "The guide is empty."},
      {"an empty gzip", guidetest::Gzip(""), "The guide is empty."},
      {"text", "hello", "The guide is not valid XML: syntax error at line 1, column 1."},
      {"another kind of XML", "<?xml version=\"1.0\"?>\n<rss><channel/></rss>",
       "The file is not an XMLTV guide: it starts with <rss>, not <tv>."},
      {"crossed tags", "<tv>\n<channel id=\"a\"></programme></tv>",
       "The guide is not valid XML: mismatched tag at line 2, column 19."},
      {"an undefined entity", "<tv><channel id=\"a\"><display-name>&nbsp;</display-name></channel></tv>",
       "The guide is not valid XML: undefined entity at line 1, column 35."},
      {"cut inside a tag", whole.substr(0, whole.find("channel=")),
       "The guide is cut short: it ends at line 4 "
       "before its elements are closed."},
      {"cut between elements", whole.substr(0, whole.find("</tv>")),
       "The guide is cut short: it ends at line 5 before its elements are closed."},
      {"cut compressed", guidetest::Gzip(whole).substr(0, 40), "The guide's compressed data is cut short."},
      {"damaged compressed", badCheck, "The guide's compressed data is damaged."},
      {"a comment of 9 MB", "<tv><!--" + std::string(9 << 20, 'c') + "-->",
       "The guide holds a piece of markup larger than 8 MB; it cannot be read as a guide."},
      {"an attribute of 9 MB", "<tv><channel id=\"" + std::string(9 << 20, 'i') + "\"/></tv>",
       "The guide holds a piece of markup larger than 8 MB; it cannot be read as a guide."},
  };
  for (const Refused& c : cases) {
    Recorder r;
    // Every case is fed in pieces of 1 MiB, so the 9 MiB markup cases span several Feed calls and
    // the 8 MB bound must hold across them.
    EXPECT_EQ(Read(r, c.bytes, 1 << 20), c.error) << c.what;
  }
}

// Text of any length is no piece of markup: a long description streams through,
// kept or not.
TEST(XmltvReaderTest, LongTextIsNoPieceOfMarkup) {
  // 12 MiB of text, more than the markup bound, must still read, both inside a kept programme and
  // inside one that is dropped for its undeclared channel.
  const std::string text(12 << 20, 'w');
  for (const char* channel : {"a", "unknown"}) {
    Recorder r;
    EXPECT_EQ(Read(r, Guide({"a"}, std::string("<programme start=\"20240311060000\" channel=\"") + channel +
                                       "\"><desc>" + text + "</desc><title>After</title></programme>")),
              "")
        << channel;
    // Only the programme on channel a is handed over; the one on "unknown" is dropped, yet its
    // long text does not stop the read.
    EXPECT_EQ(r.programmes.size(), channel == std::string("a") ? 1u : 0u);
  }
}

// Whatever the pieces, plain or compressed, the reader hands over the same.
TEST(XmltvReaderTest, PiecesAndCompressionChangeNothing) {
  // The first programme carries +0100 offsets on both times; the second mixes CDATA and text in
  // its title and has a UTF-8 description, the parts that pieces can split.
  const std::string xml = Guide({"a", "b"}, Programme("20240311060000 +0100", "20240311070000 +0100", "A &amp; B") +
                                                "<programme start=\"20240311070000\" channel=\"b\"><title><![CDATA[x]]>"
                                                "y</title><desc>\xC3\xA9t\xC3\xA9</desc></programme>");
  // The guide read whole is the reference every other way of feeding is compared against.
  Recorder whole;
  ASSERT_EQ(Read(whole, xml), "");
  ASSERT_EQ(whole.programmes.size(), 2u);
  // Two gzip members one after the other read as one text.
  const std::string twoMembers = guidetest::Gzip(xml.substr(0, 100)) + guidetest::Gzip(xml.substr(100));
  // Three forms of the same text, plain, one gzip member, and two members split at byte 100, are
  // each fed in pieces of 1, 2, 7 and 4096 bytes.
  for (const std::string& bytes : {xml, guidetest::Gzip(xml), twoMembers}) {
    for (const size_t piece : {size_t(1), size_t(2), size_t(7), size_t(4096)}) {
      Recorder r;
      ASSERT_EQ(Read(r, bytes, piece), "") << piece;
      ASSERT_EQ(r.programmes.size(), whole.programmes.size()) << piece;
      for (size_t i = 0; i < r.programmes.size(); ++i) {
        EXPECT_EQ(r.programmes[i].title, whole.programmes[i].title);
        EXPECT_EQ(r.programmes[i].desc, whole.programmes[i].desc);
        // Start and stop are compared as stored values, so the offsets must have been applied the
        // same way each time.
        EXPECT_EQ(r.programmes[i].start, whole.programmes[i].start);
        EXPECT_EQ(r.programmes[i].stop, whole.programmes[i].stop);
      }
      ASSERT_EQ(r.channels.size(), 2u);
    }
  }
}

}  // namespace
