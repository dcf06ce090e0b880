// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the channel check found, without a widget: a result per location, read from the
// lines of `quillon-lists check --codes`, kept in libs/health.txt; the short status a row
// shows; and which dead channels may be removed. A failure that may pass or that depends
// on who asks (refused access, geo-blocking, rate limits, a server error, a time-out on a
// host that answered other channels) never makes a channel removable.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/tv_item.h"
#include "platform/core/stream_failure.h"

namespace channels {

struct Health {
  bool alive = false;
  int64_t ms = 0;             // to playing, or to the failure
  qfailure::Failure failure;  // kUnknown when alive
  int64_t when = 0;           // seconds since the epoch
  bool operator==(const Health&) const = default;
};

// One line of `quillon-lists check --codes`: the channel's place in the checked list and
// its result (without a time). Nothing for a line of another form.
std::optional<std::pair<size_t, Health>> ParseCheckLine(std::string_view line);

// The short status of a row: a language key, its default text, and the detail its "%s"
// takes ("OK %s ms" with "640", "%s" with "404 Not Found", "Refused").
struct StatusText {
  const char* key;
  const char* text;
  std::string detail;
};
StatusText StatusOf(const Health& health);
// Every status text as "key=text", for the window's defaults.
std::vector<std::string> StatusDefaults();

// Whether the server said anything at all: a stream, an HTTP status, bytes that are no
// media, a stream that broke off.
bool Answered(const Health& health);
// Whether a dead channel's failure may pass, or may depend on who asks: 401, 403, 407,
// 408, 429, 451, any 5xx, a status without its number, a failed secure connection, a broken-off stream, an unknown
// reason, and a time-out on a host that answered other channels.
bool MayRecover(const Health& health, bool hostAnswered);

// The results of every channel checked, by location.
class HealthBook {
 public:
  const Health* Find(const std::string& location) const;
  void Put(const std::string& location, const Health& health);
  bool Dead(const std::string& location) const;
  size_t Size() const { return byLocation_.size(); }

  // The hosts that answered at least one channel.
  std::set<std::string> AnsweringHosts() const;

  // One line a location: location, time, alive|dead, ms, reason code, detail; TAB
  // between them. Locations holding a TAB or a line end are left out.
  std::string Text() const;
  // Reads what Text wrote; lines of another form are skipped. At most kMaxLines are read.
  static HealthBook FromText(std::string_view text);
  static constexpr size_t kMaxLines = 2'000'000;

  // libs/health.txt: read whole (nothing when it is missing or over 256 MB), replaced
  // atomically; false when it could not be written.
  static HealthBook Load(const std::string& path);
  bool Save(const std::string& path) const;

 private:
  std::map<std::string, Health> byLocation_;
};

// The rows "Remove Dead Channels" takes away: dead ones whose failure cannot be told
// apart from a channel that is gone.
std::vector<const tagTV_ITEM*> RemovableDead(const std::vector<tagTV_ITEM*>& rows, const HealthBook& book);

// What the status column sorts by: alive first, faster first; then dead by their status;
// unchecked last.
struct StatusKey {
  int rank = 2;
  int64_t ms = 0;
  std::string text;
  auto operator<=>(const StatusKey&) const = default;
};
StatusKey StatusKeyOf(const Health* health);

}  // namespace channels
