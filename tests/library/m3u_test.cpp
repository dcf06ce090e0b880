// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/m3u.h"
#include "library/country_names.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "library/list_mag.h"
#include "tests/support/test_dir.h"

namespace {

// The fields a playlist entry fills besides the guide id and the logo (see
// GuideIdLogoAndOptions); the rest of a record stays empty.
struct Rec {
  // In the expected records text7 holds the group title, or the #EXTGRP group, and bitrate stays
  // empty unless the entry names one.
  std::string name, location, country, bitrate, text7;
};

// Turns parsed records into Recs so that whole lists can be compared at once. Along the way it
// checks that every record leaves nValue at zero and strText8 empty, so a parser that starts
// filling those fields fails here even though Rec does not carry them.
std::vector<Rec> Fields(const std::vector<tagTV_ITEM>& items) {
  std::vector<Rec> out;
  for (const auto& t : items) {
    EXPECT_EQ(t.nValue, 0);
    EXPECT_EQ(t.strText8, "");
    out.push_back({t.strName, t.strLocation, t.strCountry, t.strBitrate, t.strText7});
  }
  return out;
}

// GoogleTest finds this by argument-dependent lookup in the same namespace and uses it to print
// Recs in failure messages.
void PrintTo(const Rec& r, std::ostream* os) {
  *os << "{" << r.name << " | " << r.location << " | " << r.country << " | " << r.bitrate << " | " << r.text7 << "}";
}

// EXPECT_EQ on vectors of Rec needs this; all five fields must match, with no case folding.
bool operator==(const Rec& a, const Rec& b) {
  return a.name == b.name && a.location == b.location && a.country == b.country && a.bitrate == b.bitrate &&
         a.text7 == b.text7;
}

// what labels the case in SCOPED_TRACE; want lists the records in the order the parser must give
// them.
struct LinesCase {
  const char* what;
  std::string text;  // after "#EXTM3U\n"
  std::vector<Rec> want;
};

// Built once and shared with ByteOrderMarkLineEndsAndPiecesOfAnySize, which joins all the texts
// into one playlist. Each text must therefore end with a newline and close its last entry with a
// location. A trailing #EXTINF or #EXTGRP would otherwise carry over into the next case's first
// record, as the "M" and "Chile" entries show it does within a case.
const std::vector<LinesCase>& LineCases() {
  static const std::vector<LinesCase> cases = {
      {"quoted attributes",
       "#EXTINF:-1 tvg-id=\"cnn.us\" tvg-name=\"CNN\" tvg-logo=\"http://l/c.png\" tvg-country=\"US\" "
       "group-title=\"News\",CNN International\nhttp://s/cnn.m3u8\n",
       {{"CNN International", "http://s/cnn.m3u8", "USA", "", "News"}}},
      {"unquoted attributes end at a blank or a comma",
       "#EXTINF:-1 tvg-country=de group-title=Sport,Sport1\nhttp://s/1\n",
       {{"Sport1", "http://s/1", "Germany", "", "Sport"}}},
      {"commas, quotes and dashes in the name; a comma inside a quoted value",
       "#EXTINF:-1 group-title=\"News, Talk\" tvg-logo='http://l/a,b.png',Radio \"Eins\", Berlin - Live\n"
       "http://s/2\n",
       {{"Radio \"Eins\", Berlin - Live", "http://s/2", "News, Talk", "", "News, Talk"}}},
      {"directives between the info and its location are skipped",
       "#EXTINF:-1,Kanal\n#EXTVLCOPT:http-user-agent=Mozilla\n#KODIPROP:x=y\n# a comment\n\nhttp://s/3\n",
       {{"Kanal", "http://s/3|User-Agent=Mozilla", "Others", "", ""}}},
      {"a location without #EXTINF is named by its location",
       "rtmp://s/4 \n",
       {{"rtmp://s/4", "rtmp://s/4", "Others", "", ""}}},
      {"an empty name falls back to tvg-name, then to the location",
       "#EXTINF:-1 tvg-name=\"Arte HD\",\nhttp://s/5\n#EXTINF:0 ,  \nhttp://s/6\n",
       {{"Arte HD", "http://s/5", "Others", "", ""}, {"http://s/6", "http://s/6", "Others", "", ""}}},
      {"the first of several codes; unknown codes upper-cased; names kept",
       "#EXTINF:-1 tvg-country=\"fr;BE\",A\nhttp://s/7\n"
       "#EXTINF:-1 tvg-country=\"uk\",B\nhttp://s/8\n"
       "#EXTINF:-1 tvg-country=\"int\" group-title=\"Music\",C\nhttp://s/9\n"
       "#EXTINF:-1 tvg-country=\"Austria|DE\",D\nhttp://s/10\n",
       {{"A", "http://s/7", "France", "", ""},
        {"B", "http://s/8", "United Kingdom", "", ""},
        {"C", "http://s/9", "INT", "", "Music"},
        {"D", "http://s/10", "Austria", "", ""}}},
      {"no country: the first part of the group title, then Others",
       "#EXTINF:-1 tvg-country=\"\" group-title=\"Kids;Animation\",E\nhttp://s/11\n"
       "#EXTINF:-1 group-title=\"\",F\nhttp://s/12\n",
       {{"E", "http://s/11", "Kids", "", "Kids;Animation"}, {"F", "http://s/12", "Others", "", ""}}},
      {"a bitrate only when the playlist gives one",
       "#EXTINF:-1 tvg-bitrate=\"128 Kbps\",G\nhttp://s/13\n#EXTINF:-1 BITRATE=64,H\nhttp://s/14\n",
       {{"G", "http://s/13", "Others", "128 Kbps", ""}, {"H", "http://s/14", "Others", "64", ""}}},
      {"an #EXTINF without its location gives way to the next",
       "#EXTINF:-1 tvg-country=\"JP\",Lost\n#EXTINF:-1,L\nhttp://s/18\n",
       {{"L", "http://s/18", "Others", "", ""}}},
      {"an open quote runs to the end of its line",
       "#EXTINF:-1 tvg-name=\"Open, still\nhttp://s/19\n",
       {{"Open, still", "http://s/19", "Others", "", ""}}},
      {"duplicates stay in the parsed entries",
       "http://s/20\nHTTP://S/20\n",
       {{"http://s/20", "http://s/20", "Others", "", ""}, {"HTTP://S/20", "HTTP://S/20", "Others", "", ""}}},
      {"#EXTGRP groups only the entry it precedes, unless that entry names its own",
       "#EXTGRP:Italy\n#EXTINF:-1,I\nhttp://s/15\n#EXTINF:-1 group-title=\"Spain\",J\n#EXTGRP:Peru\nhttp://s/16\n"
       "#EXTINF:-1,K\nhttp://s/17\n#EXTINF:-1,M\n#EXTGRP:Chile\nhttp://s/21\n",
       {{"I", "http://s/15", "Italy", "", "Italy"},
        {"J", "http://s/16", "Spain", "", "Spain"},
        {"K", "http://s/17", "Others", "", ""},
        {"M", "http://s/21", "Chile", "", "Chile"}}},
  };
  return cases;
}

}  // namespace

TEST(M3uParse, EntryLinesGiveTheirRecords) {
  for (const auto& c : LineCases()) {
    SCOPED_TRACE(c.what);
    // The cases leave out the header, so it is added here; each case then stands as a playlist of
    // its own.
    const m3u::Playlist p = m3u::Parse("#EXTM3U\n" + c.text);
    EXPECT_EQ(p.problem, m3u::Problem::None);
    EXPECT_EQ(Fields(p.records), c.want);
  }
}

// All line cases are joined behind a byte order mark and a header carrying x-tvg-url. The text is
// then rewritten with CRLF and with CR-only line ends, and fed in pieces of 1, 2, 7 and all bytes.
// The small pieces split the byte order mark, CRLF pairs and quoted values across Feed calls, and
// the records must still match those parsed in one piece.
TEST(M3uParse, ByteOrderMarkLineEndsAndPiecesOfAnySize) {
  std::string whole = "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"http://e/g.xml\"\r\n";
  std::vector<Rec> want;
  for (const auto& c : LineCases()) {
    whole += c.text;
    want.insert(want.end(), c.want.begin(), c.want.end());
  }
  for (const std::string& ends : {std::string("\r\n"), std::string("\r")}) {
    std::string text;
    // Each '\n' becomes the chosen line end, so CR-only text has no '\n' at all.
    for (char ch : whole) text += ch == '\n' ? ends : std::string(1, ch);
    // With CRLF this removes 2 bytes and with CR 1. Finish must then take the unterminated last
    // location as a whole line.
    text.resize(text.size() - ends.size());  // the last line without its line end
    for (size_t piece : {size_t(1), size_t(2), size_t(7), text.size()}) {
      SCOPED_TRACE(testing::Message() << "piece " << piece << ", CR only " << (ends == "\r"));
      m3u::Parser parser;
      // substr clamps at the end, so the last piece may be shorter than piece. The string_view
      // points into text, which outlives the loop.
      for (size_t at = 0; at < text.size(); at += piece) parser.Feed(std::string_view(text).substr(at, piece));
      // Finish flushes the pending last line and ends any open entry.
      parser.Finish();
      EXPECT_EQ(parser.problem(), m3u::Problem::None);
      EXPECT_EQ(Fields(parser.records()), want);
    }
  }
}

// Each text goes through Parse and through a Parser fed in pieces of 1 and 5 bytes. The problem
// must be the same either way. Records may exist without a header when lines are addresses or
// paths. A single non-playlist line, even after good ones, makes the whole text NotAPlaylist with
// no records. HLS tags such as #EXT-X-TARGETDURATION or #EXT-X-STREAM-INF give SingleStream.
TEST(M3uParse, WhatIsNotAListOfChannels) {
  struct Case {
    const char* what;
    std::string text;
    m3u::Problem problem;
    size_t records;
  };
  const Case cases[] = {
      {"empty", "", m3u::Problem::NotAPlaylist, 0},
      {"blank", "\xEF\xBB\xBF \r\n\r\n", m3u::Problem::NotAPlaylist, 0},
      {"a header and no entries", "#EXTM3U\r\n", m3u::Problem::None, 0},
      {"a header and only directives", "#EXTM3U\n#EXTINF:-1,Without location\n", m3u::Problem::None, 0},
      {"no header, addresses and paths", "http://s/1\n#EXTINF:-1,B\n/media/b.ts\n", m3u::Problem::None, 2},
      {"a web page", "<!DOCTYPE html>\n<html><body>Not here</body></html>\n", m3u::Problem::NotAPlaylist, 0},
      {"a web page after good lines", "http://s/1\n<html>\n", m3u::Problem::NotAPlaylist, 0},
      {"a text", "channels:\nhttp://s/1\n", m3u::Problem::NotAPlaylist, 0},
      {"binary noise after a header costs only its line", std::string("#EXTM3U\nhttp://s/1\n\0\x01\x02", 22),
       m3u::Problem::None, 1},
      {"a header and only binary noise", std::string("#EXTM3U\n\x01\x02\0\n\x7F\n", 14), m3u::Problem::NotAPlaylist, 0},
      {"a header and only decoration", "#EXTM3U\n=====sudan=====\n[NO PUBLIC STREAM]\n", m3u::Problem::NotAPlaylist, 0},
      {"binary before a header", std::string("\0#EXTM3U\nhttp://s/1\n", 20), m3u::Problem::NotAPlaylist, 0},
      {"binary without a header", std::string("http://s/1\n\x01\x02\n", 14), m3u::Problem::NotAPlaylist, 0},
      {"UTF-16", std::string("\xFF\xFE#\0E\0X\0T\0", 10), m3u::Problem::NotAPlaylist, 0},
      {"HLS segments", "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:6.0,\nseg1.ts\n", m3u::Problem::SingleStream, 0},
      {"HLS variants", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow/index.m3u8\n", m3u::Problem::SingleStream, 0},
      {"binary after HLS", std::string("#EXTM3U\n#EXT-X-TARGETDURATION:6\nseg1.ts\n\0\0", 42),
       m3u::Problem::SingleStream, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const m3u::Playlist p = m3u::Parse(c.text);
    EXPECT_EQ(p.problem, c.problem);
    EXPECT_EQ(p.records.size(), c.records);
    // ProblemText must give an empty string for None and a nonempty one for every other problem
    // listed here.
    EXPECT_EQ(m3u::ProblemText(p.problem).empty(), c.problem == m3u::Problem::None);
    // The first problem in the text is the one found, however a download cuts it.
    for (size_t piece : {1, 5}) {
      m3u::Parser parser;
      for (size_t at = 0; at < c.text.size(); at += piece) parser.Feed(std::string_view(c.text).substr(at, piece));
      parser.Finish();
      // Only the problem is compared for the piecewise runs; record counts are checked on the
      // Parse result above.
      EXPECT_EQ(parser.problem(), c.problem) << "in pieces of " << piece;
    }
  }
}

// The entry's guide id is read from strText3 and its logo from strText4. Options end up as a '|'
// suffix on the location, with the known headers in the order Origin, Referer, User-Agent and
// unknown ones after them. A suffix already on the location wins over #EXTVLCOPT, which wins over
// the user-agent attribute. The suffix key is re-cased and its value decoded, so
// user-agent=Kodi%2F19 becomes User-Agent=Kodi/19. Only values holding '&', '|' or '%' are encoded
// again.
TEST(M3uParse, GuideIdLogoAndOptions) {
  struct Case {
    const char* what;
    std::string text;  // after "#EXTM3U\n"
    std::string name, location, guideId, logo;
  };
  const Case cases[] = {
      {"guide id and logo; a tvg-name with commas",
       "#EXTINF:-1 tvg-id=\"DasErste.de\" tvg-name=\"Das Erste, HD\" tvg-logo=\"https://l/ard.png\",\n"
       "https://s/ard.m3u8\n",
       "Das Erste, HD", "https://s/ard.m3u8", "DasErste.de", "https://l/ard.png"},
      {"#EXTVLCOPT options in their order of weight; unknown options and #KODIPROP ignored",
       "#EXTINF:-1,A\n#EXTVLCOPT:http-origin=https://o.test\n#EXTVLCOPT:network-caching=1000\n"
       "#KODIPROP:inputstream=inputstream.adaptive\n#EXTVLCOPT:http-referrer=https://r.test/\n"
       "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11; Linux)\nhttp://s/a\n",
       "A", "http://s/a|Origin=https://o.test&Referer=https://r.test/&User-Agent=Mozilla/5.0 (X11; Linux)", "", ""},
      {"the other spelling of the referrer",
       "#EXTINF:-1,B\n#EXTVLCOPT:http-referer=https://r.test/b\nhttp://s/b\n", "B",
       "http://s/b|Referer=https://r.test/b", "", ""},
      {"the user-agent attribute",
       "#EXTINF:-1 user-agent=\"Kodi/20\" tvg-logo=\"\",C\nhttp://s/c\n", "C", "http://s/c|User-Agent=Kodi/20", "", ""},
      {"a suffix on the location beats #EXTVLCOPT, which beats the attribute",
       "#EXTINF:-1 user-agent=\"Attr\",D\n#EXTVLCOPT:http-user-agent=Vlc\n#EXTVLCOPT:http-referrer=https://vlc/\n"
       "http://s/d|user-agent=Kodi%2F19&X-Forwarded-For=1.2.3.4\n",
       "D", "http://s/d|User-Agent=Kodi/19&Referer=https://vlc/&X-Forwarded-For=1.2.3.4", "", ""},
      {"values holding '&', '|' or '%' are percent-encoded",
       "#EXTINF:-1,E\n#EXTVLCOPT:http-referrer=https://r.test/?a=1&b=2\n#EXTVLCOPT:http-user-agent=100% |x|\n"
       "http://s/e\n",
       "E", "http://s/e|Referer=https%3A%2F%2Fr.test%2F%3Fa%3D1%26b%3D2&User-Agent=100%25%20%7Cx%7C", "", ""},
      {"options belong to their entry only",
       "#EXTVLCOPT:http-user-agent=Early\n#EXTINF:-1,F\nhttp://s/f\n#EXTINF:-1,G\nhttp://s/g\n", "F",
       "http://s/f|User-Agent=Early", "", ""},
      {"an empty suffix and an empty option are dropped", "#EXTINF:-1,H\n#EXTVLCOPT:http-origin=\nhttp://s/h|\n", "H",
       "http://s/h", "", ""},
      {"a relative location is resolved, its options kept", "#EXTINF:-1,I\nlive/i.m3u8|Referer=x\n", "I",
       "http://host/lists/live/i.m3u8|Referer=x", "", ""},
      {"a name from the location leaves out its options", "http://s/j|User-Agent=J\n", "http://s/j",
       "http://s/j|User-Agent=J", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const m3u::Playlist p = m3u::Parse("#EXTM3U\n" + c.text, "http://host/lists/tv.m3u");
    EXPECT_EQ(p.problem, m3u::Problem::None);
    // ASSERT ends this case early, since front() on an empty vector is undefined.
    ASSERT_FALSE(p.records.empty());
    const tagTV_ITEM& t = p.records.front();
    EXPECT_EQ(t.strName, c.name);
    EXPECT_EQ(t.strLocation, c.location);
    EXPECT_EQ(t.strText3, c.guideId);
    EXPECT_EQ(t.strText4, c.logo);
    // No record after the first may carry a '|' suffix. This is what proves that options such as
    // "Early" in case F stay with their own entry.
    for (size_t i = 1; i < p.records.size(); ++i) EXPECT_EQ(p.records[i].strLocation.find('|'), std::string::npos);
  }
  // The address is judged, not its options.
  const m3u::Playlist judged = m3u::Parse(
      "#EXTM3U\n#EXTINF:-1,Bad\nedl://%10%/etc/passwd|User-Agent=x\n#EXTINF:-1,Good\nhttp://s/k|Referer=file:///etc\n");
  ASSERT_EQ(judged.records.size(), 1u);
  EXPECT_EQ(judged.records[0].strLocation, "http://s/k|Referer=file:///etc");
  EXPECT_EQ(judged.refused, 1u);
}

// The guide list comes only from url-tvg and x-tvg-url on the header line, with keys matched
// without regard to case. A value is split at commas and trimmed; empty parts and repeats are
// dropped, keeping the order of first appearance across both attributes. tvg-url is not one of
// them, and an empty url-tvg adds nothing. A byte order mark and blanks before #EXTM3U still leave
// it the header.
TEST(M3uParse, TheHeaderNamesProgrammeGuides) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"#EXTM3U", {}},
      {"#EXTM3U url-tvg=\"http://g/a.xml\"", {"http://g/a.xml"}},
      {"#EXTM3U x-tvg-url=\"http://g/a.xml.gz, http://g/b.xml ,,http://g/a.xml.gz\" tvg-shift=\"1\"",
       {"http://g/a.xml.gz", "http://g/b.xml"}},
      {"#EXTM3U URL-TVG=http://g/a.xml x-tvg-url=\"http://g/c.xml,http://g/a.xml\" catchup=\"append\"",
       {"http://g/a.xml", "http://g/c.xml"}},
      {"\xEF\xBB\xBF  #EXTM3U tvg-url=\"http://g/other.xml\" url-tvg=\"\"", {}},
  };
  for (const auto& [header, guides] : cases) {
    // One entry follows the header to check that reading the guides does not swallow the first
    // record.
    const std::string text = header + "\r\n#EXTINF:-1,A\r\nhttp://s/a\r\n";
    // Pieces of one byte split each attribute across Feed calls.
    for (size_t piece : {size_t(1), text.size()}) {
      m3u::Parser parser;
      for (size_t at = 0; at < text.size(); at += piece) parser.Feed(std::string_view(text).substr(at, piece));
      parser.Finish();
      EXPECT_EQ(parser.guides(), guides) << header;
      EXPECT_EQ(parser.records().size(), 1u) << header;
    }
    // Parse must report the same guides as the Parser fed piecewise.
    EXPECT_EQ(m3u::Parse(text).guides, guides) << header;
  }
  // Only the header names them.
  EXPECT_TRUE(m3u::Parse("#EXTM3U\n#EXTINF:-1 url-tvg=\"http://g/a.xml\",A\nhttp://s/a\n").guides.empty());
}

// skipped counts lines that belong to no entry: decoration, placeholders where a location should
// be, bare words without a media extension, binary noise and an #EXTINF without its colon.
// Comments and unknown directives are not counted. A placeholder also drops the #EXTINF it
// follows. Without a base, relative locations stay as written, and an extension is recognised in
// upper case and before a query.
TEST(M3uParse, LinesThatAreNoPartOfAnEntryAreSkippedAndCounted) {
  struct Case {
    const char* what;
    std::string text;  // after "#EXTM3U\n"
    std::vector<std::string> locations;
    size_t skipped;
  };
  // In the binary case the trailing three NULs form an unterminated line that Finish counts, so
  // two lines are skipped. The length is 11 + 11 + 11 + 3 = 36.
  const Case cases[] = {
      {"decoration between entries", "=====sudan=====\n#EXTINF:-1,A\nhttp://s/a\n-----\n", {"http://s/a"}, 2},
      {"placeholders in the place of a location",
       "#EXTINF:-1,Gone\n[NO PUBLIC STREAM]\n#EXTINF:-1,Later\n  Not available now \n#EXTINF:-1,B\nhttp://s/b\n",
       {"http://s/b"},
       2},
      {"a word without #EXTINF is no location, a media file is",
       "sudan\nlive/c.m3u8\nclips/d.MP4?t=1\nnews\n",
       {"live/c.m3u8", "clips/d.MP4?t=1"},
       2},
      {"after #EXTINF a relative location without an extension is kept", "#EXTINF:-1,E\nchannel5\n", {"channel5"}, 0},
      {"binary noise in the middle and at the end",
       std::string("http://s/f\n\x01\xFE\x02garbage\nhttp://s/g\n\0\0\0", 36),
       {"http://s/f", "http://s/g"},
       2},
      {"noise between an #EXTINF and its location costs the entry",
       std::string("#EXTINF:-1,H\n\x1B[0m\nhttp://s/h\n", 29),
       {"http://s/h"},
       1},
      {"an #EXTINF without its colon is unreadable", "#EXTINF-1,I\nhttp://s/i\n", {"http://s/i"}, 1},
      {"comments and unknown directives are no fault", "# hello\n#EXTIMG:x\n#PLAYLIST:TV\nhttp://s/j\n", {"http://s/j"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = "#EXTM3U\n" + c.text;
    // Pieces of 1, 3 and all bytes; skipped must not depend on where a line is cut.
    for (size_t piece : {size_t(1), size_t(3), text.size()}) {
      m3u::Parser parser;
      for (size_t at = 0; at < text.size(); at += piece) parser.Feed(std::string_view(text).substr(at, piece));
      parser.Finish();
      EXPECT_EQ(parser.problem(), m3u::Problem::None);
      std::vector<std::string> got;
      for (const auto& r : parser.records()) got.push_back(r.strLocation);
      EXPECT_EQ(got, c.locations) << "in pieces of " << piece;
      EXPECT_EQ(parser.skipped(), c.skipped) << "in pieces of " << piece;
    }
  }
  // The name of an entry whose location was noise does not pass to the next one.
  const m3u::Playlist p = m3u::Parse(std::string("#EXTM3U\n#EXTINF:-1,Lost\n\x01\nhttp://s/k\n", 37));
  ASSERT_EQ(p.records.size(), 1u);
  EXPECT_EQ(p.records[0].strName, "http://s/k");
  EXPECT_EQ(p.skipped, 1u);
}

// Each line is decoded separately: a line that is valid UTF-8 is kept, any other is read as
// Windows-1252. In the last case the lone trailing 0xC3 makes the line invalid, so 0xFC becomes ü
// and 0xC3 becomes Ã. Such lines count as read, not skipped.
TEST(M3uParse, LinesNotInUtf8AreReadAsWindows1252) {
  const std::pair<std::string, std::string> cases[] = {
      {"Caf\xE9 \xAB Radio \xBB", "Caf\u00E9 \u00AB Radio \u00BB"},
      {"\x80 Euro, \x93quoted\x94", "\u20AC Euro, \u201Cquoted\u201D"},
      {"Already UTF-8: Caf\u00E9 \u65E5\u672C", "Already UTF-8: Caf\u00E9 \u65E5\u672C"},
      {"M\xFCnchen \xC3", "M\u00FCnchen \u00C3"},
  };
  for (const auto& [name, want] : cases) {
    // The same text is used as the quoted group title and as the name, so both fields are checked
    // for decoding. The quotes also keep commas in the group title from ending the attributes.
    const std::string text = "#EXTM3U\n#EXTINF:-1 group-title=\"" + name + "\"," + name + "\nhttp://s/1\n";
    const m3u::Playlist p = m3u::Parse(text);
    ASSERT_EQ(p.records.size(), 1u) << want;
    EXPECT_EQ(p.records[0].strName, want);
    EXPECT_EQ(p.records[0].strText7, want);
    EXPECT_EQ(p.skipped, 0u);
  }
}

// The problem is known as soon as the first line is fed, before Finish. After that, later Feed
// calls are ignored, so even a valid playlist fed afterwards adds no records.
TEST(M3uParse, AProblemStopsTheParserEarly) {
  m3u::Parser parser;
  parser.Feed("<html>\n");
  EXPECT_EQ(parser.problem(), m3u::Problem::NotAPlaylist);
  parser.Feed("#EXTM3U\nhttp://s/1\n");
  parser.Finish();
  EXPECT_EQ(parser.problem(), m3u::Problem::NotAPlaylist);
  EXPECT_TRUE(parser.records().empty());
}

// "group-title=\"Ne" is 15 bytes and find returns the index of its 'g'. The cut therefore falls
// right after "Ne", in the middle of the second #EXTINF. That entry has no location and is dropped
// without a problem, while the first stays.
TEST(M3uParse, ATruncatedPlaylistKeepsItsWholeEntries) {
  const std::string full =
      "#EXTM3U\n#EXTINF:-1 tvg-country=\"SE\",SVT 1\nhttp://s/svt1\n"
      "#EXTINF:-1 tvg-country=\"NO\" group-title=\"News\",NRK 1\nhttp://s/nrk1\n";
  const size_t cut = full.find("group-title=\"Ne") + 15;
  const m3u::Playlist p = m3u::Parse(full.substr(0, cut));
  EXPECT_EQ(p.problem, m3u::Problem::None);
  EXPECT_EQ(Fields(p.records), (std::vector<Rec>{{"SVT 1", "http://s/svt1", "Sweden", "", ""}}));
}

// With no base, every location is kept as written. With a URL base, a relative path joins the
// playlist's directory, a root-relative path joins its host, and "//" takes its scheme. With a
// file path base, relative paths join its directory, while "/" and "//" locations stay as they
// are.
TEST(M3uParse, RelativeLocationsFollowThePlaylist) {
  const std::string text = "#EXTM3U\nlive/a.m3u8\n/abs/b.m3u8\n//cdn.example/c.m3u8\nhttp://other/d\n";
  struct Case {
    std::string base;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"", {"live/a.m3u8", "/abs/b.m3u8", "//cdn.example/c.m3u8", "http://other/d"}},
      {"http://host/lists/tv.m3u",
       {"http://host/lists/live/a.m3u8", "http://host/abs/b.m3u8", "http://cdn.example/c.m3u8", "http://other/d"}},
      {"/home/u/lists/tv.m3u", {"/home/u/lists/live/a.m3u8", "/abs/b.m3u8", "//cdn.example/c.m3u8", "http://other/d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    std::vector<std::string> got;
    for (const auto& r : m3u::Parse(text, c.base).records) got.push_back(r.strLocation);
    EXPECT_EQ(got, c.want);
  }
  // A location no address can be made of never becomes an empty one: its unknown
  // scheme keeps it out.
  const auto odd = m3u::Parse("#EXTM3U\n#EXTINF:-1,Odd\nx://;s.test/a\n", "http://host/lists/tv.m3u");
  EXPECT_TRUE(odd.records.empty());
  EXPECT_EQ(odd.refused, 1u);
}

TEST(M3uParse, EntriesThatMayNotPlayAreLeftOutAndCounted) {
  const std::string hostile[] = {
      "av://lavfi:sine=d=1,ladspa=file=/tmp/x.so:plugin=x",
      "av://lavfi:sine,ametadata=mode=add:key=x:value=y,ametadata=mode=print:file=/tmp/quillon-written",
      "av://v4l2:/dev/video0",
      "av://pulse",
      "edl://%10%/etc/passwd",
      "fd://0",
      "memory://x",
      "/dev/zero",
      "file:///dev/zero",
  };
  std::string text = "#EXTM3U\n#EXTINF:-1,Good\nhttp://s/good\n";
  for (const auto& location : hostile) text += "#EXTINF:-1 group-title=\"Bad\",Bad\n" + location + "\n";
  text += "#EXTINF:-1,Tone\nav://lavfi:sine=f=440\n#EXTINF:-1,Clip\n/home/u/clip.mp4\n";

  struct Case {
    const char* base;
    std::vector<std::string> kept;
    size_t refused;
  } cases[] = {
      {"", {"http://s/good", "av://lavfi:sine=f=440", "/home/u/clip.mp4"}, std::size(hostile)},
      {"/home/u/tv.m3u", {"http://s/good", "av://lavfi:sine=f=440", "/home/u/clip.mp4"}, std::size(hostile)},
      // A playlist from the network names no local file: its paths are paths on its
      // server, and a file: address is refused.
      {"http://lists.test/tv.m3u",
       {"http://s/good", "http://lists.test/dev/zero", "av://lavfi:sine=f=440", "http://lists.test/home/u/clip.mp4"},
       std::size(hostile) - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    for (size_t piece : {size_t(3), text.size()}) {
      // The base goes to the constructor here, as Parse takes it as its second argument.
      m3u::Parser parser(c.base);
      for (size_t at = 0; at < text.size(); at += piece) parser.Feed(std::string_view(text).substr(at, piece));
      parser.Finish();
      EXPECT_EQ(parser.problem(), m3u::Problem::None);
      std::vector<std::string> got;
      for (const auto& r : parser.records()) got.push_back(r.strLocation);
      EXPECT_EQ(got, c.kept);
      EXPECT_EQ(parser.refused(), c.refused);
    }
  }
  // A header-less list of only refused entries is still a playlist.
  const m3u::Playlist refusedOnly = m3u::Parse("file:///dev/zero\n", "http://lists.test/tv.m3u");
  EXPECT_EQ(refusedOnly.problem, m3u::Problem::None);
  EXPECT_EQ(refusedOnly.refused, 1u);
}

// The #EXTINF line is 11 bytes of "#EXTINF:-1," plus kMaxLineBytes names, so it is over the bound.
// With 4096-byte pieces the line builds up across several Feed calls, so the bound must apply to
// the gathered line and not to each piece. LineTooLong leaves no records at all.
TEST(M3uParse, BoundsOfLineAndEntries) {
  // One line over the bound, in one piece and arriving in many.
  const std::string longLine = "#EXTM3U\n#EXTINF:-1," + std::string(m3u::kMaxLineBytes, 'n') + "\nhttp://s/1\n";
  for (size_t piece : {size_t(4096), longLine.size()}) {
    m3u::Parser parser;
    for (size_t at = 0; at < longLine.size(); at += piece) parser.Feed(std::string_view(longLine).substr(at, piece));
    parser.Finish();
    EXPECT_EQ(parser.problem(), m3u::Problem::LineTooLong) << piece;
    EXPECT_TRUE(parser.records().empty());
  }
  // A line just within the bound is read.
  const std::string name(m3u::kMaxLineBytes - 12, 'n');
  // The line is 11 + (kMaxLineBytes − 12) = kMaxLineBytes − 1 bytes before its line end. The
  // location has no line end, so Parse must finish the last line itself.
  const m3u::Playlist within = m3u::Parse("#EXTM3U\n#EXTINF:-1," + name + "\nhttp://s/1");
  EXPECT_EQ(within.problem, m3u::Problem::None);
  ASSERT_EQ(within.records.size(), 1u);
  EXPECT_EQ(within.records[0].strName, name);

  std::string many = "#EXTM3U\n";
  many.reserve(m3u::kMaxEntries * 8 + 16);
  for (size_t i = 0; i <= m3u::kMaxEntries; ++i) many += "rtp://x\n";
  const m3u::Playlist tooMany = m3u::Parse(many);
  EXPECT_EQ(tooMany.problem, m3u::Problem::TooManyEntries);
  EXPECT_TRUE(tooMany.records.empty());
  // Removing 8 bytes drops exactly one entry, leaving kMaxEntries, which must all be kept.
  many.resize(many.size() - 8);
  EXPECT_EQ(m3u::Parse(many).records.size(), m3u::kMaxEntries);
  EXPECT_NE(m3u::ProblemText(m3u::Problem::LineTooLong), m3u::ProblemText(m3u::Problem::TooManyEntries));
}

// CountryName trims blanks and matches codes in any case; UK is taken as GB. Unknown codes such as
// "zz" and "int" come back upper-cased, while a full name, a single letter and the empty string
// come back unchanged.
TEST(M3uCountry, CodesToNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"US", "USA"},
      {"us", "USA"},
      {" gb ", "United Kingdom"},
      {"UK", "United Kingdom"},
      {"CI", "Côte d'Ivoire"},
      {"ZW", "Zimbabwe"},
      {"AD", "Andorra"},
      {"zz", "ZZ"},
      {"int", "INT"},
      {"Germany", "Germany"},
      {"x", "x"},
      {"", ""},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(countries::CountryName(code), name) << code;
}

// ScratchTest supplies dir_, which joins paths with '/'. The library sits in a subdirectory.
class M3uMergeTest : public ScratchTest {
 protected:
  std::string lib = dir_ / "libs/tv.lib";
};

TEST_F(M3uMergeTest, KeepsStoredChannelsAndAddsTheNewOnesOnce) {
  std::string plain =
      "Quillon demo library\r\n"
      "\"Boston Life\",3,http://s/boston,a,b,\"220 Kbps\",USA,\"game of life\",z\r\n"
      "\"Tokyo Test\",0,http://s/tokyo,,,\"450 Kbps\",Japan,,\r\n";
  // The file is written scrambled in place, in the form Load reads.
  ScrambleBuffer(reinterpret_cast<unsigned char*>(plain.data()), plain.size());
  TestDir::Write(lib, plain);

  ListMag list;
  ASSERT_TRUE(list.Load(lib));
  std::vector<tagTV_ITEM> before;
  // Copies are taken because list changes during Merge.
  for (int i = 0; i < list.Count(); ++i) before.push_back(*list.Item(i));

  const m3u::Playlist p = m3u::Parse(
      "#EXTM3U\n"
      "#EXTINF:-1 tvg-country=\"JP\",Tokyo renamed\nHTTP://S/TOKYO\n"
      "#EXTINF:-1 tvg-country=\"US\",Miami \"Beach\", FL\nhttp://s/miami\n"
      "#EXTINF:-1 tvg-country=\"NL\",Amsterdam\nhttp://s/ams\n"
      "#EXTINF:-1,Miami again\nhttp://s/miami\n");
  ASSERT_EQ(p.records.size(), 4u);
  // Merge returns the number of records added, not the number it looked at.
  EXPECT_EQ(m3u::Merge(p.records, list), 2);
  // Save writes to the path the list was loaded from; a fresh ListMag then reads it back.
  list.Save();

  ListMag again;
  ASSERT_TRUE(again.Load(lib));
  EXPECT_EQ(again.strHeader, "Quillon demo library");
  ASSERT_EQ(again.Count(), 4);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(*again.Item(int(i)), before[i]);
  EXPECT_EQ(again.Item(2)->strName, "Miami \"Beach\", FL");
  EXPECT_EQ(again.Item(2)->strCountry, "USA");
  EXPECT_EQ(again.Item(3)->strLocation, "http://s/ams");
  // Here the country groups come in alphabetical order, with Others after them.
  EXPECT_EQ(again.Groups(), (std::vector<std::string>{"Japan", "Netherlands", "USA", "Others"}));
}

// Runs the built command-line program with its import-m3u command on a playlist and a library in
// the scratch directory.
class ImportCommandTest : public ScratchTest {
 protected:
  std::string playlist = dir_ / "in/list.m3u";
  std::string lib = dir_ / "out/tv.lib";

  // waitForFinished gives up after 60000 ms. Standard output and standard error are joined into
  // one text. A crash returns −1, so it cannot pass for exit code 0 or 1.
  int Run(const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.start(QString(QUILLON_BUILD_BIN_DIR) + "/quillon-lists", QStringList{"import-m3u"} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  // Loads the library fresh on each call, so it sees what the last run wrote.
  std::vector<std::string> Locations() {
    ListMag list;
    EXPECT_TRUE(list.Load(lib));
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Item(i)->strLocation);
    return out;
  }
};

TEST_F(ImportCommandTest, WritesThenMergesAndRefusesWhatIsNotAPlaylist) {
  const QString in = QString::fromStdString(playlist), out = QString::fromStdString(lib);
  TestDir::Write(playlist, "#EXTM3U\n#EXTINF:-1,A\nhttp://s/a\n#EXTINF:-1,B\nlive/b.m3u8\n");
  QString text;
  ASSERT_EQ(Run({in, out}, &text), 0) << text.toStdString();
  EXPECT_EQ(Locations(), (std::vector<std::string>{"http://s/a", dir_ / "in/live/b.m3u8"}));

  TestDir::Write(playlist, "#EXTM3U\nhttp://s/c\n=====sudan=====\nhttp://s/a\n#EXTINF:-1,Gone\n[NO PUBLIC STREAM]\n");
  ASSERT_EQ(Run({in, out, "--merge"}, &text), 0) << text.toStdString();
  EXPECT_TRUE(text.startsWith("1 channels added, 1 already present, 2 lines skipped")) << text.toStdString();
  EXPECT_EQ(Locations(), (std::vector<std::string>{"http://s/a", dir_ / "in/live/b.m3u8", "http://s/c"}));

  const std::string stored = TestDir::Read(lib);
  TestDir::Write(playlist, "<html>Not Found</html>\n");
  EXPECT_EQ(Run({in, out, "--merge"}, &text), 1);
  EXPECT_TRUE(text.contains("not an M3U playlist")) << text.toStdString();
  EXPECT_EQ(Run({in, out}), 1);
  // The file must match byte for byte, proving that neither failed run rewrote it.
  EXPECT_EQ(TestDir::Read(lib), stored);

  // Without --merge the playlist alone makes the library.
  TestDir::Write(playlist, "#EXTM3U\nhttp://s/d\n");
  ASSERT_EQ(Run({in, out}), 0);
  EXPECT_EQ(Locations(), (std::vector<std::string>{"http://s/d"}));
}
