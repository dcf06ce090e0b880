// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/guide/generate_guide.h"

#include <QDateTime>
#include <random>

namespace guidegen {
namespace {

// Exactly twenty words: ChannelName and ChannelId index this table with % 20, so the count must
// stay twenty.
const char* const kWords[] = {"Channel", "TV",    "Live",  "One",   "Plus", "Info",  "Radio", "Max",  "Star", "City",
                              "Nova",    "Prime", "World", "Sport", "Kino", "Musik", "Canal", "Rede", "Tele", "Sat"};
// Title and description words; a few are XML entities or hold non-ASCII letters, so the guide's
// text carries escapes and UTF-8 bytes.
const char* const kText[] = {"the",   "a",      "team",   "returns", "to",     "city",   "where",   "an",
                             "old",   "friend", "waits",  "with",    "news",   "of",     "lost",    "fortune",
                             "while", "rivals", "gather", "in",      "secret", "and",    "tonight", "live",
                             "from",  "studio", "guests", "discuss", "week's", "events", "match",   "highlights",
                             "after", "season", "final",  "café",    "&quot;", "story",  "&amp;",   "Zürich"};
// Twelve categories; WriteGuide indexes them with % 12, so the count must stay twelve.
const char* const kCategories[] = {"News",  "Sports",        "Movie", "Series", "Documentary", "Kids",
                                   "Music", "Entertainment", "Talk",  "Drama",  "Comedy",      "Reality"};
// Channel c uses entry c % 6. Each non-empty entry is a space, a sign and four HHMM digits, and
// Stamp reads that layout by position.
const char* const kOffsets[] = {" +0000", " +0100", " +0200", " -0500", " +0530", ""};
// Programme lengths in minutes; a repeated length is drawn more often, so 60 comes up about three
// times in nine.
const int kMinutes[] = {15, 30, 30, 45, 60, 60, 60, 90, 120};

template <typename T, size_t N>
const T& Pick(std::minstd_rand& rng, const T (&items)[N]) {
  return items[rng() % N];
}

// Words chosen by a seed, so a title's episodes repeat their text as reruns do.
void Words(std::string& out, unsigned seed, int count) {
  // A fresh engine on each call, so the words depend only on seed and count and not on earlier
  // draws.
  std::minstd_rand rng(seed + 1);
  for (int i = 0; i < count; ++i) {
    if (i) out += ' ';
    out += Pick(rng, kText);
  }
}

std::string Title(int n) {
  // Seeded from n alone, so the same number always gives the same title wherever it appears.
  std::minstd_rand rng(unsigned(n) * 7919u + 3);
  std::string t = std::string(Pick(rng, kWords)) + " " + Pick(rng, kText);
  // Numbers divisible by 37 (0, 37, 74, ...) get an escaped ampersand in the title.
  if (n % 37 == 0) t += " &amp; Friends";
  // The trailing number keeps titles apart when the two picked words repeat: n = 74 ends in "
  // &amp; Friends 74".
  return t + " " + std::to_string(n);
}

// A local time with its offset, as grabbers write them.
std::string Stamp(std::int64_t utc, const char* offset) {
  int minutes = 0;
  // Reads the HHMM digits at fixed places: " +0530" gives 0*600 + 5*60 + 3*10 + 0 = 330 minutes.
  // An empty offset leaves the shift at zero.
  if (*offset) minutes = (offset[2] - '0') * 600 + (offset[3] - '0') * 60 + (offset[4] - '0') * 10 + (offset[5] - '0');
  if (offset[1] == '-') minutes = -minutes;
  // Shifts the UTC instant by the offset and then formats it as UTC, which gives the wall-clock
  // time at that offset. The offset text is appended unchanged.
  const QDateTime local = QDateTime::fromSecsSinceEpoch(utc + minutes * 60, Qt::UTC);
  return local.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + offset;
}

}  // namespace

std::string ChannelName(int i) {
  // The first word comes from i % 20 and the second from (i / 20) % 20, then the number: i = 230
  // gives "Nova Prime 230". Word pairs repeat every 400 channels, and the number keeps the names
  // distinct.
  return std::string(kWords[i % 20]) + " " + kWords[(i / 20) % 20] + " " + std::to_string(i);
}

// For i = 230 this gives "ch230.Nova.example"; the number makes each id unique.
std::string ChannelId(int i) { return "ch" + std::to_string(i) + "." + kWords[i % 20] + ".example"; }

void WriteGuide(const Shape& shape, const std::function<void(std::string_view)>& sink) {
  std::string out;
  // Room for twice the flush size, so the buffer can reach the 1 MiB mark plus one more element
  // without growing.
  out.reserve(1 << 21);
  // Passes the buffer to sink once it holds at least 1 MiB, or in any case when always is set. The
  // view is only valid during the call, because out is cleared right after it.
  const auto flush = [&](bool always) {
    if (always || out.size() >= (1 << 20)) {
      sink(out);
      out.clear();
    }
  };
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
      "<tv generator-info-name=\"quillon-genguide\" source-info-name=\"bench\">\n";
  for (int c = 0; c < shape.channels; ++c) {
    out += "  <channel id=\"" + ChannelId(c) + "\">\n    <display-name lang=\"en\">" + ChannelName(c) +
           "</display-name>\n";
    // Odd channels get an HD name and every third channel a number name. So channel 0 has two
    // names, channel 1 two, channel 2 one and channel 3 three.
    if (c % 2) out += "    <display-name>" + ChannelName(c) + " HD</display-name>\n";
    if (c % 3 == 0) out += "    <display-name>" + std::to_string(100 + c) + "</display-name>\n";
    out += "    <icon src=\"http://logos.example/" + std::to_string(c) + ".png\" />\n  </channel>\n";
    flush(false);
  }
  // One engine serves all programmes and is seeded after the channels, which draw nothing. Equal
  // shapes therefore give equal bytes, and each channel's programmes depend on the draws made for
  // every channel before it.
  std::minstd_rand rng(shape.seed);
  // Widened before the multiply, so a large day count cannot overflow int.
  const std::int64_t end = shape.from + std::int64_t(shape.days) * 86400;
  for (int c = 0; c < shape.channels; ++c) {
    const std::string id = ChannelId(c);
    const char* offset = kOffsets[c % 6];
    // The stop time is not clipped to end, so a channel's last programme may run past it.
    for (std::int64_t t = shape.from; t < end;) {
      const std::int64_t stop = t + Pick(rng, kMinutes) * 60;
      // title (0..2999) and episode (0..99) decide every optional element below. For example,
      // episode 30 gets a sub-title and a second category, Music, but no description and no
      // episode number.
      const int title = int(rng() % 3000);
      const int episode = int(rng() % 100);
      out += "  <programme start=\"" + Stamp(t, offset) + "\" stop=\"" + Stamp(stop, offset) + "\" channel=\"" + id +
             "\">\n    <title lang=\"en\">" + Title(title) + "</title>\n";
      if (episode % 5 == 0) out += "    <sub-title lang=\"en\">Episode " + std::to_string(episode) + "</sub-title>\n";
      // Nine episodes in ten get a description of 4 + episode % 8 words (4 to 11). It is seeded by
      // title and episode, so a rerun of the same pair repeats its text.
      if (episode % 10) {
        out += "    <desc lang=\"en\">";
        Words(out, unsigned(title * 100 + episode), 4 + episode % 8);
        out += "</desc>\n";
      }
      if (episode % 16 == 0) out += "    <credits>\n      <actor>Ann Example</actor>\n    </credits>\n";
      // The first category depends on the title alone, so every episode of a title shares it.
      out += "    <category lang=\"en\">" + std::string(kCategories[title % 12]) + "</category>\n";
      if (episode % 6 == 0)
        out += "    <category lang=\"en\">" + std::string(kCategories[episode % 12]) + "</category>\n";
      if (episode % 4 == 1)
        out += "    <episode-num system=\"xmltv_ns\">0." + std::to_string(episode) + ".</episode-num>\n";
      if (title % 14 == 0) out += "    <rating system=\"MPAA\">\n      <value>PG</value>\n    </rating>\n";
      out += "  </programme>\n";
      flush(false);
      // The next programme starts where this one stops, leaving no gaps.
      t = stop;
    }
  }
  out += "</tv>\n";
  // Sends whatever remains below 1 MiB, including the closing tag.
  flush(true);
}

}  // namespace guidegen
