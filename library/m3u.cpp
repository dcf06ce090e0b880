// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/m3u.h"

#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "library/country_names.h"
#include "library/list_mag.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

namespace m3u {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// ASCII prefix test without regard to case; directives and keys are ASCII.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Upper(s[i]) != Upper(prefix[i])) return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

// The part before the first of the separators playlists put between several values.
std::string_view FirstValue(std::string_view s, std::string_view separators) {
  return TrimView(s.substr(0, s.find_first_of(separators)));
}

// "scheme:" as an address begins, e.g. "http:", "rtmp:", "av:".
bool HasScheme(std::string_view s) {
  if (s.empty() || !IsAlpha(s[0])) return false;
  for (size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ':') return i >= 2;
    if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// What a header-less playlist may hold besides directives: addresses and absolute
// paths. Anything else (a web page, a text) means the bytes are not a playlist.
bool LooksLikeLocation(std::string_view s) {
  if (s.front() == '/') return true;
  const size_t colon = s.find(':');
  return HasScheme(s) && s.substr(colon, 3) == "://";
}

// Paths a playlist names without an #EXTINF: absolute ones, or a file a player reads.
bool LooksLikeMediaPath(std::string_view s) {
  if (s.front() == '/' || s.front() == '\\') return true;
  std::string_view path = s.substr(0, s.find_first_of("?#"));
  path = path.substr(path.find_last_of("/\\") + 1);
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = path.substr(dot + 1);
  for (const char* media : {"m3u8", "m3u", "pls", "asx", "xspf", "mpd", "ts", "mp4", "m4a", "m4v", "mkv", "webm",
                            "avi", "mov", "flv", "mpg", "mpeg", "mp3", "aac", "ogg", "oga", "opus", "flac", "wav",
                            "wma", "wmv", "asf", "ra", "rm", "ram", "rmvb"})
    if (EqualsNoCase(ext, media)) return true;
  return false;
}

// Text in the place of a location that no player could open: "[NO PUBLIC STREAM]",
// "Not available now", "=====sudan=====".
bool PlainlyNoLocation(std::string_view s) {
  if (HasScheme(s)) return false;
  if (s.front() == '[' && s.back() == ']') return true;
  if (s.find_first_of("./\\") != std::string_view::npos) return false;
  if (s.find_first_of(" \t") != std::string_view::npos) return true;
  return s.size() >= 3 && s[0] == s[1] && s[1] == s[2] && std::ispunct(static_cast<unsigned char>(s[0]));
}

enum class LineBytes { Ascii, Other, Noise };

// One pass over a line: control characters never stand in a text line, so the line
// is binary noise; bytes outside ASCII may need another reading.
LineBytes Classify(std::string_view s) {
  LineBytes kind = LineBytes::Ascii;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (unsigned(u) - 32u < 95u) continue;  // printable ASCII, nearly every byte
    if (u >= 128)
      kind = LineBytes::Other;
    else if (u != '\t')
      return LineBytes::Noise;
  }
  return kind;
}

// A line that is not UTF-8 is taken as Windows-1252, what Western lists are written
// in otherwise; Latin-1 where this Qt has no Windows-1252.
std::string AsUtf8(std::string_view s) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8.decode(QByteArrayView(s.data(), qsizetype(s.size())));
  if (!utf8.hasError()) return std::string(s);
  QStringDecoder western("windows-1252", QStringConverter::Flag::Stateless);
  const QByteArrayView bytes(s.data(), qsizetype(s.size()));
  const QString decoded = western.isValid() ? QString(western.decode(bytes)) : QString::fromLatin1(bytes);
  return decoded.toUtf8().toStdString();
}

}  // namespace

std::string ProblemText(Problem problem) {
  switch (problem) {
    case Problem::None:
      return {};
    case Problem::NotAPlaylist:
      return "This is not an M3U playlist.";
    case Problem::SingleStream:
      return "This playlist holds the parts of a single stream, not a list of channels.";
    case Problem::LineTooLong:
      return "This playlist has a line longer than 64 KB; it was not imported.";
    case Problem::TooManyEntries:
      return "This playlist has more than 2,000,000 entries; it was not imported.";
  }
  return {};
}


Parser::Parser(std::string base) : base_(std::move(base)), origin_(qlocation::OriginOf(base_)) {}

void Parser::Feed(std::string_view bytes) {
  if (problem_ != Problem::None) return;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  // Before an #EXTM3U header, a byte 0 means binary data or UTF-16, and the download
  // can stop. The lines before it are read first, so the problem found is the first
  // in the text however the download cut it into pieces. After the header it only
  // spoils its line.
  if (!header_) {
    if (const auto* zero = static_cast<const char*>(std::memchr(p, 0, bytes.size()))) {
      TakeLines(p, zero);
      if (problem_ != Problem::None) return;
      if (!header_) return Fail(Problem::NotAPlaylist);
      p = zero;
    }
  }
  TakeLines(p, end);
}

void Parser::TakeLines(const char* p, const char* const end) {
  // The next LF is looked for again only once a line has passed it, so lines that
  // end with a lone CR are read in one pass too.
  const char* lf = nullptr;
  while (p < end && problem_ == Problem::None) {
    // LF ends most lines; a CR before it, or a lone CR, ends one as well.
    if (!lf || lf < p) {
      lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
      if (!lf) lf = end;
    }
    const char* e = lf;
    if (const void* cr = std::memchr(p, '\r', size_t(e - p))) e = static_cast<const char*>(cr);
    if (tail_.size() + size_t(e - p) > kMaxLineBytes) return Fail(Problem::LineTooLong);
    if (e == end) {
      tail_.append(p, size_t(end - p));
      return;
    }
    if (tail_.empty()) {
      Line(std::string_view(p, size_t(e - p)));
    } else {
      tail_.append(p, size_t(e - p));
      Line(tail_);
      tail_.clear();
    }
    p = e + 1;
  }
}

void Parser::Finish() {
  if (problem_ == Problem::None && !tail_.empty()) Line(tail_);
  tail_.clear();
  EndEntry();
  // A header followed by nothing readable is no playlist either.
  if (problem_ == Problem::None && (!header_ || skipped_ > 0) && records_.empty() && refused_ == 0)
    Fail(Problem::NotAPlaylist);
}

void Parser::Fail(Problem problem) {
  problem_ = problem;
  records_.clear();
  guides_.clear();
  tail_.clear();
}

void Parser::EndEntry() {
  pending_ = {};
  info_ = false;
  extGroup_.clear();
  vlcOptions_.clear();
}

void Parser::Skip() {
  ++skipped_;
  EndEntry();
}

void Parser::Line(std::string_view raw) {
  if (firstLine_ && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
  const LineBytes bytes = Classify(raw);
  if (bytes == LineBytes::Noise) {
    if (!header_) return Fail(Problem::NotAPlaylist);
    return Skip();
  }
  if (bytes == LineBytes::Ascii) return TextLine(raw);
  decoded_ = AsUtf8(raw);
  TextLine(decoded_);
}

void Parser::TextLine(std::string_view raw) {
  const std::string_view line = TrimView(raw);
  if (line.empty()) return;
  if (firstLine_) {
    firstLine_ = false;
    if (StartsWithNoCase(line, "#EXTM3U")) {
      header_ = true;
      return Header(line.substr(7));
    }
  }
  if (line.front() != '#') return Location(line);
  if (StartsWithNoCase(line, "#EXTINF:")) return Info(line.substr(8));
  if (StartsWithNoCase(line, "#EXTINF")) return Skip();
  if (StartsWithNoCase(line, "#EXTGRP:")) {
    extGroup_ = TrimView(line.substr(8));
    return;
  }
  if (StartsWithNoCase(line, "#EXTVLCOPT:")) return VlcOption(TrimView(line.substr(11)));
  if (StartsWithNoCase(line, "#EXT-X-TARGETDURATION") || StartsWithNoCase(line, "#EXT-X-STREAM-INF"))
    return Fail(Problem::SingleStream);
  // #KODIPROP, #EXTIMG, comments: nothing a channel record keeps.
}

// The HTTP options VLC's lists give a request; the others are VLC's own business.
void Parser::VlcOption(std::string_view option) {
  const size_t eq = option.find('=');
  if (eq == std::string_view::npos) return;
  const std::string_view key = TrimView(option.substr(0, eq));
  const std::string_view value = TrimView(option.substr(eq + 1));
  if (value.empty()) return;
  if (EqualsNoCase(key, "http-user-agent"))
    location_options::Set(vlcOptions_, "User-Agent", std::string(value));
  else if (EqualsNoCase(key, "http-referrer") || EqualsNoCase(key, "http-referer"))
    location_options::Set(vlcOptions_, "Referer", std::string(value));
  else if (EqualsNoCase(key, "http-origin"))
    location_options::Set(vlcOptions_, "Origin", std::string(value));
}

namespace {

// Reads "key=value key="value" ...,Name" from p on, handing each assigned attribute
// to take; returns where the name starts, or npos when there is none. The name
// starts after the first comma outside a quoted value, so it may hold commas and
// quotes itself.
template <class Take>
size_t ReadAttributes(std::string_view rest, size_t p, Take&& take) {
  const size_t n = rest.size();
  while (p < n) {
    while (p < n && IsBlank(rest[p])) ++p;
    if (p >= n) break;
    if (rest[p] == ',') return p + 1;
    const size_t keyStart = p;
    while (p < n && rest[p] != '=' && rest[p] != ',' && !IsBlank(rest[p]) && rest[p] != '"') ++p;
    const std::string_view key = rest.substr(keyStart, p - keyStart);
    std::string_view value;
    const bool assigned = p < n && rest[p] == '=';
    if (assigned) ++p;
    if (p < n && (rest[p] == '"' || rest[p] == '\'')) {
      // A quote left open runs to the end of the line.
      const char quote = rest[p++];
      const size_t close = rest.find(quote, p);
      const size_t end = close == std::string_view::npos ? n : close;
      value = rest.substr(p, end - p);
      p = close == std::string_view::npos ? n : close + 1;
    } else if (assigned) {
      const size_t start = p;
      while (p < n && rest[p] != ',' && !IsBlank(rest[p])) ++p;
      value = rest.substr(start, p - start);
    }
    if (assigned) take(key, TrimView(value));
  }
  return std::string_view::npos;
}

}  // namespace

// "#EXTM3U url-tvg="a,b" x-tvg-url="c"": the programme guides the playlist names.
void Parser::Header(std::string_view rest) {
  ReadAttributes(rest, 0, [this](std::string_view key, std::string_view value) {
    if (!EqualsNoCase(key, "url-tvg") && !EqualsNoCase(key, "x-tvg-url")) return;
    while (!value.empty()) {
      const size_t comma = value.find(',');
      const std::string_view address = TrimView(value.substr(0, comma));
      value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
      if (!address.empty() && std::find(guides_.begin(), guides_.end(), address) == guides_.end())
        guides_.emplace_back(address);
    }
  });
}

// "<duration> key=value key="value" ...,Name"
void Parser::Info(std::string_view rest) {
  pending_ = {};
  info_ = true;
  size_t p = 0;
  const size_t n = rest.size();
  while (p < n && IsBlank(rest[p])) ++p;
  while (p < n && !IsBlank(rest[p]) && rest[p] != ',') ++p;  // the duration
  const size_t name = ReadAttributes(rest, p, [this](std::string_view key, std::string_view value) {
    if (EqualsNoCase(key, "tvg-name"))
      pending_.tvgName = value;
    else if (EqualsNoCase(key, "tvg-country"))
      pending_.country = FirstValue(value, ";,|");
    else if (EqualsNoCase(key, "group-title"))
      pending_.group = value;
    else if (EqualsNoCase(key, "tvg-bitrate") || EqualsNoCase(key, "bitrate"))
      pending_.bitrate = value;
    else if (EqualsNoCase(key, "tvg-id"))
      pending_.tvgId = value;
    else if (EqualsNoCase(key, "tvg-logo"))
      pending_.logo = value;
    else if (EqualsNoCase(key, "user-agent"))
      pending_.userAgent = value;
  });
  if (name != std::string_view::npos) pending_.name = TrimView(rest.substr(name));
}

void Parser::Location(std::string_view location) {
  if (!header_ && !LooksLikeLocation(location)) return Fail(Problem::NotAPlaylist);
  // Most locations carry no suffix: they are taken without splitting.
  const size_t bar = location.find('|');
  const std::string_view address = TrimView(location.substr(0, bar));
  if (address.empty() || PlainlyNoLocation(address) ||
      (!info_ && !HasScheme(address) && !LooksLikeMediaPath(address)))
    return Skip();
  std::string resolved = Resolve(address);
  if (!qlocation::Allowed(resolved, origin_)) {
    ++refused_;
    return EndEntry();
  }
  if (records_.size() >= kMaxEntries) return Fail(Problem::TooManyEntries);
  tagTV_ITEM item;
  if (bar == std::string_view::npos && vlcOptions_.empty() && pending_.userAgent.empty()) {
    item.strLocation = std::move(resolved);
  } else {
    // The most particular wins: the suffix written on the location, then #EXTVLCOPT,
    // then the attribute of #EXTINF.
    std::vector<location_options::Option> options;
    if (!pending_.userAgent.empty()) location_options::Set(options, "User-Agent", std::move(pending_.userAgent));
    for (auto& option : vlcOptions_) location_options::Set(options, option.name, std::move(option.value));
    if (bar != std::string_view::npos)
      for (auto& option : location_options::Split(location).options)
        location_options::Set(options, option.name, std::move(option.value));
    item.strLocation = location_options::Format(resolved, options);
  }
  const std::string& group = pending_.group.empty() ? extGroup_ : pending_.group;
  if (!pending_.name.empty())
    item.strName = std::move(pending_.name);
  else if (!pending_.tvgName.empty())
    item.strName = std::move(pending_.tvgName);
  else
    item.strName = qlocation::AddressOf(item.strLocation);
  if (!pending_.country.empty())
    item.strCountry = countries::CountryName(pending_.country);
  else if (const std::string_view first = FirstValue(group, ";"); !first.empty())
    item.strCountry = first;
  else
    item.strCountry = "Others";
  item.strBitrate = std::move(pending_.bitrate);
  item.strText3 = std::move(pending_.tvgId);
  item.strText4 = std::move(pending_.logo);
  item.strText7 = group;
  records_.push_back(std::move(item));
  EndEntry();
}

std::string Parser::Resolve(std::string_view location) const {
  if (base_.empty() || HasScheme(location)) return std::string(location);
  // Against an address, "/x" and "//host/x" are relative too.
  if (HasScheme(base_)) {
    // A location the address rules cannot read stays as written: the player says
    // what is wrong with it, and the entry is not lost.
    const QUrl relative(qtext::ToQ(location));
    const std::string resolved = qtext::FromQ(QUrl(qtext::ToQ(base_)).resolved(relative).toString());
    return relative.isValid() && !resolved.empty() ? resolved : std::string(location);
  }
  if (location.front() == '/') return std::string(location);
  return qpaths::DirPart(base_) + std::string(location);
}

Playlist Parse(std::string_view text, const std::string& base) {
  Parser parser(base);
  parser.Feed(text);
  parser.Finish();
  return {parser.TakeRecords(), parser.problem(), parser.refused(), parser.skipped(), parser.TakeGuides()};
}

int Merge(const std::vector<tagTV_ITEM>& records, ListMag& list) {
  list.Reserve(records.size());
  int added = 0;
  for (const tagTV_ITEM& item : records)
    if (list.Add(item)) ++added;
  return added;
}

int Merge(std::vector<tagTV_ITEM>&& records, ListMag& list) {
  list.Reserve(records.size());
  int added = 0;
  for (tagTV_ITEM& item : records)
    if (list.Add(std::move(item))) ++added;
  return added;
}

}  // namespace m3u
