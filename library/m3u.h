// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// M3U / M3U8 playlists as channel records, and their merge into a channel list.
//
// A playlist entry is an optional "#EXTINF:<duration> key=value ...,Name" line, any
// other directives, then its location line. Each entry becomes one record: the name
// (else tvg-name, else the location), the location, the country (the first code of
// tvg-country as a readable name, else the first part of group-title, else "Others"),
// the bitrate text when the playlist gives one (tvg-bitrate or bitrate), the guide id
// (tvg-id) in strText3, the logo address (tvg-logo) in strText4, and the group title
// as search words in strText7. The HTTP options an entry names (#EXTVLCOPT lines, the
// user-agent attribute, a "|" suffix already on the location) go with the location
// as one suffix, "<address>|User-Agent=...&Referer=...&Origin=...". #EXTGRP names the
// group of the one entry it precedes, where #EXTINF names none.
//
// A line that is no part of an entry is skipped and counted: binary noise, an
// unreadable #EXTINF, decoration, a placeholder where a location should be, or (after
// #EXTM3U) a bare word that is neither an address nor a media file. A line that is not
// UTF-8 is read as Windows-1252. Without the #EXTM3U header, any line that is neither
// a directive nor an address or absolute path makes the text no playlist.
//
// Parsing touches no list and no widget, so it may run on a download's worker thread
// as the bytes arrive; the merge into the main library happens on the thread that
// owns the list.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/location_options.h"
#include "library/tv_item.h"
#include "platform/core/location_policy.h"

class ListMag;

namespace m3u {

enum class Problem {
  None,
  NotAPlaylist,  // empty, binary, lines that are neither directives nor locations, or
                 // a header followed by nothing readable
  SingleStream,  // an HLS playlist: the segments or variants of one stream
  LineTooLong,    // a line longer than kMaxLineBytes
  TooManyEntries, // more than kMaxEntries entries
};

// The bounds of what a playlist may hold; beyond them it is refused as a whole, so a
// hostile or broken download cannot take all memory.
inline constexpr size_t kMaxLineBytes = 64 * 1024;
inline constexpr size_t kMaxEntries = 2'000'000;

// The message shown for a problem ("" for None).
std::string ProblemText(Problem problem);

// Parses a playlist in pieces of any size, as a download delivers it.
class Parser {
 public:
  // base: where the playlist came from (an address or a file path); relative
  // locations are resolved against it. Empty keeps them as written. A playlist from
  // an address may not name local files: its entries are checked as the network's.
  explicit Parser(std::string base = {});

  // Takes the next bytes. Once a problem is found the rest is ignored, so a caller
  // may stop feeding (and downloading) as soon as problem() is not None.
  void Feed(std::string_view bytes);
  // Ends the playlist: the last line without a line end is taken, an #EXTINF
  // without its location is dropped, and a text that never looked like a playlist,
  // or a header followed only by skipped lines, becomes NotAPlaylist.
  void Finish();

  Problem problem() const { return problem_; }
  // The entries in playlist order, duplicates included; empty after a problem.
  const std::vector<tagTV_ITEM>& records() const { return records_; }
  std::vector<tagTV_ITEM> TakeRecords() { return std::move(records_); }
  // Entries left out because their location may not play (see qlocation).
  size_t refused() const { return refused_; }
  // Lines left out because they could not be read as part of an entry: binary noise,
  // an unreadable directive, decoration, or a location that is plainly none.
  size_t skipped() const { return skipped_; }
  // The programme guide addresses the header names (url-tvg, x-tvg-url; each may hold
  // several, comma-separated), in order, without duplicates.
  const std::vector<std::string>& guides() const { return guides_; }
  std::vector<std::string> TakeGuides() { return std::move(guides_); }

 private:
  // What the last #EXTINF said about the entry whose location comes next.
  struct Pending {
    std::string name, tvgName, group, country, bitrate, tvgId, logo, userAgent;
  };

  // The complete lines of p..end; the rest waits in tail_.
  void TakeLines(const char* p, const char* end);
  void Line(std::string_view line);
  void TextLine(std::string_view line);
  void Skip();
  void EndEntry();
  void VlcOption(std::string_view option);
  void Header(std::string_view rest);
  void Info(std::string_view rest);
  void Location(std::string_view location);
  void Fail(Problem problem);
  std::string Resolve(std::string_view location) const;

  std::string base_;
  qlocation::Origin origin_;
  std::string tail_;  // an incomplete last line, waiting for more bytes
  bool firstLine_ = true;
  bool header_ = false;   // the text began with #EXTM3U
  bool info_ = false;     // an #EXTINF waits for its location
  std::string extGroup_;  // #EXTGRP: the group of the entry that follows
  std::vector<location_options::Option> vlcOptions_;  // #EXTVLCOPT: for the entry that follows
  std::string decoded_;   // a line not in UTF-8, as UTF-8
  Pending pending_;
  std::vector<tagTV_ITEM> records_;
  size_t refused_ = 0;
  size_t skipped_ = 0;
  std::vector<std::string> guides_;
  Problem problem_ = Problem::None;
};

struct Playlist {
  std::vector<tagTV_ITEM> records;
  Problem problem = Problem::None;
  size_t refused = 0;
  size_t skipped = 0;
  std::vector<std::string> guides;
};

// A whole playlist in memory.
Playlist Parse(std::string_view text, const std::string& base = {});

// Adds copies of the records to the list by its Add rule, so a location already in
// the list (or earlier in the playlist) is skipped and stored channels stay as they
// are. The list must have been loaded. Returns how many channels were added. The
// group list is not touched: RebuildGroups makes it anew.
int Merge(const std::vector<tagTV_ITEM>& records, ListMag& list);
// Merge, moving the records into the list; those not taken stay in records.
int Merge(std::vector<tagTV_ITEM>&& records, ListMag& list);

}  // namespace m3u
