// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GuideShelf: the programme guides the program knows (libs/guides.txt) with their
// indexes opened, and what they say about a list channel at a time. No widgets: the
// main window's status bar and the player windows only show what it answers.
//
//   GuideShelf shelf(libsDir);
//   shelf.Load();                                      // guides.txt and every index there is
//   shelf.StaleAddresses(now);                         // what the refresh fetches anew
//   shelf.Reopen(address);                             // once its index was rebuilt
//   shelf.NowNextText(item, now, texts, zone);         // "Now: 20:00–21:30 News · Next: ..."
#include <QDate>
#include <QTimeZone>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guide/channel_match.h"
#include "guide/guide_index.h"
#include "library/tv_item.h"

// An index is fetched anew once it is this old.
inline constexpr std::int64_t kGuideMaxAgeSec = 12 * 60 * 60;

// The templates of the now/next line, in the user's language: now takes the start, the
// stop and the title; nowOpen (a programme without a stop) the start and the title;
// next the start and the title; separator goes between now and next.
struct GuideTexts {
  std::string now = "Now: %s\u2013%s %s";
  std::string nowOpen = "Now: from %s %s";
  std::string next = "Next: %s %s";
  std::string separator = " \u00b7 ";
};

// The line for a channel's now and next, times as hh:mm in zone; empty when the guide
// has neither.
std::string NowNextText(const qguide::NowNext& nn, const GuideTexts& texts, const QTimeZone& zone);

// A programme copied out of its index, for a window that outlives the index: a refresh
// may reopen it at any time.
struct GuideProgramme {
  std::int64_t start = 0;
  std::int64_t stop = 0;  // qguide::kOpenEnd: until the guide says otherwise
  std::string title, subTitle, desc, category;
};

// The programmes of one day, by the calendar of a time zone.
struct GuideDay {
  QDate date;
  std::vector<GuideProgramme> programmes;
};

// Programmes in time order, grouped by the day each starts on in zone.
std::vector<GuideDay> GroupByDay(std::vector<GuideProgramme> programmes, const QTimeZone& zone);

// The addresses of a guides.txt, one a line, blank lines and surrounding blanks left
// out; none when the file is missing or unreadable.
std::vector<std::string> ReadGuideAddresses(const std::string& file);
// Writes guides.txt whole or not at all; false when it cannot be written.
bool WriteGuideAddresses(const std::string& file, const std::vector<std::string>& addresses);

class GuideShelf {
 public:
  // libsDir ends with a separator, as qpaths::DataDir() + "libs/" does.
  explicit GuideShelf(std::string libsDir);
  ~GuideShelf();

  // Reads guides.txt anew and opens the index of each address that has one.
  void Load();
  // Opens the address's index anew (after a rebuild); one that cannot be opened is
  // left as it was.
  void Reopen(const std::string& address);

  const std::vector<std::string>& Addresses() const { return addresses_; }
  std::string IndexFile(const std::string& address) const;
  // The addresses whose index is missing, unreadable or built kGuideMaxAgeSec or longer
  // before now.
  std::vector<std::string> StaleAddresses(std::int64_t now) const;

  // The index behind an address: when it was built and what it holds; nothing when
  // the address has no index yet.
  struct IndexStatus {
    std::int64_t builtAt = 0;
    std::uint32_t channels = 0;
    std::uint64_t programmes = 0;
  };
  std::optional<IndexStatus> Status(const std::string& address) const;
  // Adds an address to guides.txt, or removes it and its index; false, with nothing
  // changed, when guides.txt cannot be written. The shelf reads guides.txt anew.
  bool Add(const std::string& address);
  bool Remove(const std::string& address);

  // What the guides say about the channel at a time: the first guide with the
  // channel's guide id (strText3), failing that the first with its name. Nothing for a
  // channel no guide knows.
  qguide::NowNext NowAndNext(const tagTV_ITEM& item, std::int64_t at) const;
  std::string NowNextText(const tagTV_ITEM& item, std::int64_t at, const GuideTexts& texts,
                          const QTimeZone& zone) const;
  // The channel's programmes from the one on at at to the end of its guide.
  std::vector<GuideProgramme> ProgrammesFrom(const tagTV_ITEM& item, std::int64_t at) const;

 private:
  struct Shelved {
    std::string address;
    std::unique_ptr<qguide::Index> index;
    std::unique_ptr<qguide::ChannelMatcher> matcher;
  };
  Shelved* Find(const std::string& address);
  const Shelved* Find(const std::string& address) const;
  // The guide that knows the channel, and its number there.
  std::optional<std::pair<const Shelved*, std::uint32_t>> Locate(const tagTV_ITEM& item) const;

  std::string libsDir_;
  std::vector<std::string> addresses_;
  // In the order of guides.txt; only those with an index open.
  std::vector<Shelved> shelved_;
};
