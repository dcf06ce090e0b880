// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programme guide's engine, without windows. A guide (XMLTV, plain or gzip, from a
// file or a download) is read once into an index file, and the program then opens the
// index without parsing anything: it is mapped into memory, and lookups read it in
// place.
//
//   Build, on a worker thread (a few seconds for a big provider's guide):
//     qguide::BuildResult r = qguide::BuildIndex("guide.xml.gz", qguide::IndexFileFor(libsDir, address));
//     // or, as a download arrives: IndexBuilder b; b.Feed(bytes)...; r = b.Finish(file);
//     // !r.ok: r.error is the text to show; the index there before is still whole and in use.
//
//   Use, on any thread (an open Index never changes; a rebuild replaces the file, and an
//   Index opened before keeps reading the old one until it is closed):
//     std::string error;
//     std::unique_ptr<qguide::Index> index = qguide::Index::Open(file, &error);
//     qguide::ChannelMatcher matcher(*index);            // once per index
//     std::optional<uint32_t> ch = matcher.Match(item);  // a list channel, by tvg-id, else by name
//     qguide::NowNext nn = index->NowAndNext(*ch, now);  // the status bar, the player's title
//     auto week = index->ProgrammesFrom(*ch, startOfToday);  // a guide window, by day
//     index->ChannelCount(), ProgrammeCount(), BuiltAt()   // a sources dialog
//
// Times are seconds since 1970, UTC, throughout; texts are UTF-8 and point into the
// index, so they live as long as the Index does.
#include <QFile>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guide/index_format.h"

namespace qguide {

// The stop of a channel's last programme when the guide gives none.
inline constexpr std::int64_t kOpenEnd = format::kOpenEnd;

struct Programme {
  std::int64_t start = 0;
  std::int64_t stop = 0;  // kOpenEnd: it runs until the guide says otherwise
  std::string_view title, subTitle, desc, category;
};

// What is on a channel at a time, and what follows. No now in a gap or before the
// channel's first programme; no next after its last.
struct NowNext {
  std::optional<Programme> now, next;
};

class Index {
 public:
  // The index in file; null, with the user's text in *error, when it is missing,
  // unreadable, or not an index this version of the program made.
  static std::unique_ptr<Index> Open(const std::string& file, std::string* error);
  ~Index();
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;

  // The guide channels that have programmes, numbered 0 to ChannelCount() - 1 in the
  // order of their ids.
  std::uint32_t ChannelCount() const { return header_.channels; }
  std::uint64_t ProgrammeCount() const { return header_.programmes; }
  // When the index was made (seconds since 1970, UTC), and how long it took.
  std::int64_t BuiltAt() const { return header_.builtAt; }
  std::int64_t BuildMs() const { return header_.buildMs; }

  std::optional<std::uint32_t> FindChannel(std::string_view id) const;
  std::string_view ChannelId(std::uint32_t channel) const;
  // The guide's names for the channel, in the guide's order.
  std::vector<std::string_view> DisplayNames(std::uint32_t channel) const;

  NowNext NowAndNext(std::uint32_t channel, std::int64_t at) const;
  // The programme on at from (or the first to start after it) and all that follow it,
  // in time order.
  std::vector<Programme> ProgrammesFrom(std::uint32_t channel, std::int64_t from) const;

 private:
  Index() = default;
  format::Channel ChannelAt(std::uint32_t channel) const;
  Programme ProgrammeAt(std::uint64_t i) const;
  std::int64_t StartAt(std::uint64_t i) const;
  // The first of the channel's programmes that starts after at.
  std::uint64_t FirstAfter(const format::Channel& c, std::int64_t at) const;
  std::string_view String(std::uint32_t offset) const;

  QFile file_;
  const unsigned char* bytes_ = nullptr;
  format::Header header_{};
};

// Where the index of the guide at address (a file or a web address, as guides.txt
// holds it) is kept: <libsDir>guides/<a digest of the address>.idx.
std::string IndexFileFor(const std::string& libsDir, const std::string& address);

}  // namespace qguide
