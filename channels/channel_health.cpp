// SPDX-License-Identifier: GPL-3.0-or-later
#include "channels/channel_health.h"

#include <QFile>
#include <charconv>

#include "platform/core/location_policy.h"
#include "platform/core/paths.h"

namespace channels {
namespace {

using qfailure::Reason;

// Load refuses any file whose reported size exceeds this bound (256 << 20 bytes, 256 MB) before
// reading a byte of it.
constexpr size_t kMaxFileBytes = size_t(256) << 20;
// ReadResult accepts stored reason codes from 0 up to this value, and StatusDefaults walks the
// same range, so every value in 0..kLastReason is treated as a Reason.
constexpr int kLastReason = int(Reason::kBrokeOff);

// Splits at every TAB and keeps empty fields, so n TABs give n + 1 fields: "a\t\tb" gives "a", "",
// "b", and an empty line gives one empty field. The views point into line, which must outlive
// them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Succeeds only when the whole text is the number: "12x" fails because from_chars stops at 'x',
// though out may then already hold 12. A value out of range fails and leaves out unchanged.
template <class Number>
bool ReadNumber(std::string_view text, Number& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// alive|dead, ms, code, detail; false for anything else.
bool ReadResult(std::string_view state, std::string_view ms, std::string_view code, std::string_view detail,
                Health& out) {
  // Only these two exact lowercase words are accepted; any other state makes the whole line
  // unreadable.
  if (state != "alive" && state != "dead") return false;
  int reason = 0;
  // The code must lie in 0..kLastReason so the cast below always names a Reason; it is checked
  // even for an alive result.
  if (!ReadNumber(ms, out.ms) || !ReadNumber(code, reason) || reason < 0 || reason > kLastReason) return false;
  out.alive = state == "alive";
  // An alive result stores kUnknown whatever code the line held, while the detail is kept as
  // given.
  out.failure = {out.alive ? Reason::kUnknown : Reason(reason), std::string(detail)};
  return true;
}

// The number an HTTP detail starts with ("429 Too Many Requests"); 0 for none.
int StatusCode(const std::string& detail) {
  // For a detail of only digits find_first_not_of gives npos and substr keeps it whole; a detail
  // starting with a non-digit gives an empty view that ReadNumber refuses, leaving 0. "429 Too
  // Many Requests" reads "429".
  int code = 0;
  const size_t digits = detail.find_first_not_of("0123456789");
  ReadNumber(std::string_view(detail).substr(0, digits), code);
  return code;
}

}  // namespace

std::optional<std::pair<size_t, Health>> ParseCheckLine(std::string_view line) {
  // A line from a CRLF source ends in '\r'; dropping it keeps the last field, the index, readable.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> f = SplitTabs(line);
  if (f.size() != 7) return std::nullopt;
  Health health;
  size_t index = 0;
  // Fields 0, 1, 4, 5 and 6 give state, ms, reason code, detail and index; when stays 0 because
  // the line carries no time.
  if (!ReadResult(f[0], f[1], f[4], f[5], health) || !ReadNumber(f[6], index)) return std::nullopt;
  return std::make_pair(index, health);
}

StatusText StatusOf(const Health& h) {
  if (h.alive) return {"strStatusOk", "OK %s ms", std::to_string(h.ms)};
  switch (h.failure.reason) {
    case Reason::kHttpStatus:
    case Reason::kForbidden:
      // With no detail these two reasons fall through to the generic Failed text below.
      if (!h.failure.detail.empty()) return {"strStatusHttp", "%s", h.failure.detail};
      break;
    case Reason::kRefused:
      return {"strStatusRefused", "Refused", ""};
    case Reason::kNoSuchHost:
      return {"strStatusNoHost", "Unknown host", ""};
    case Reason::kNoAnswer:
      return {"strStatusNoAnswer", "No answer", ""};
    case Reason::kSecure:
      return {"strStatusSecure", "Secure link failed", ""};
    case Reason::kFormat:
      return {"strStatusFormat", "Not playable", ""};
    case Reason::kNoFile:
      return {"strStatusNoFile", "No file", ""};
    case Reason::kNotAllowed:
      return {"strStatusNotAllowed", "Not allowed", ""};
    case Reason::kBrokeOff:
      return {"strStatusBrokeOff", "Broke off", ""};
    case Reason::kUnknown:
      break;
  }
  // Reached by kUnknown and by an HTTP or forbidden failure without detail.
  return {"strStatusFailed", "Failed", ""};
}

std::vector<std::string> StatusDefaults() {
  std::vector<std::string> lines;
  std::set<std::string> seen;
  const auto add = [&](const StatusText& t) {
    if (seen.insert(t.key).second) lines.push_back(std::string(t.key) + "=" + t.text);
  };
  add(StatusOf({true, 0, {}, 0}));
  // The detail "x" is not empty, so the HTTP and forbidden reasons yield strStatusHttp rather than
  // Failed; the second of them repeats that key and the set drops it. The alive probe comes first,
  // so the OK line leads.
  for (int r = 0; r <= kLastReason; ++r) add(StatusOf({false, 0, {Reason(r), "x"}, 0}));
  return lines;
}

// A refusal, an unknown host, no answer, a failed secure link, no file, not allowed or an unknown
// reason all count as no answer from the server.
bool Answered(const Health& h) {
  if (h.alive) return true;
  switch (h.failure.reason) {
    case Reason::kHttpStatus:
    case Reason::kForbidden:
    case Reason::kFormat:
    case Reason::kBrokeOff:
      return true;
    default:
      return false;
  }
}

// True keeps a dead channel out of removal. For an HTTP status the leading number decides: 404 or
// 410 gives false, while 0 (no number in the detail), 429 or 503 gives true.
bool MayRecover(const Health& h, bool hostAnswered) {
  if (h.alive) return true;
  switch (h.failure.reason) {
    case Reason::kHttpStatus: {
      const int code = StatusCode(h.failure.detail);
      return code == 0 || code == 401 || code == 403 || code == 407 || code == 408 || code == 429 || code == 451 || code >= 500;
    }
    case Reason::kNoAnswer:
      // A time-out blocks removal only when the same host answered another channel in the book.
      return hostAnswered;
    case Reason::kRefused:
    case Reason::kNoSuchHost:
    case Reason::kFormat:
    case Reason::kNoFile:
    case Reason::kNotAllowed:
      return false;
    case Reason::kForbidden:
    case Reason::kSecure:
    case Reason::kBrokeOff:
    case Reason::kUnknown:
      return true;
  }
  return true;
}

// The pointer points into the map; later Put calls assign or insert without moving existing
// entries, so it lasts as long as the book.
const Health* HealthBook::Find(const std::string& location) const {
  const auto it = byLocation_.find(location);
  return it == byLocation_.end() ? nullptr : &it->second;
}

// A later result for the same location replaces the earlier one whole, time included.
void HealthBook::Put(const std::string& location, const Health& health) { byLocation_[location] = health; }

// A location with no result is not dead.
bool HealthBook::Dead(const std::string& location) const {
  const Health* h = Find(location);
  return h && !h->alive;
}

std::set<std::string> HealthBook::AnsweringHosts() const {
  std::set<std::string> hosts;
  for (const auto& [location, health] : byLocation_)
    if (Answered(health)) hosts.insert(qlocation::HostOf(location));
  return hosts;
}

std::string HealthBook::Text() const {
  std::string text;
  for (const auto& [location, h] : byLocation_) {
    // Such a location would split its line into the wrong fields on reading, so it is skipped
    // along with its result.
    if (location.find_first_of("\t\r\n") != std::string::npos) continue;
    std::string detail = h.failure.detail;
    // TABs and line ends in the detail become spaces so it stays one last field; reading back
    // gives the spaced text, not the original.
    for (char& c : detail)
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    text += location + '\t' + std::to_string(h.when) + '\t' + (h.alive ? "alive" : "dead") + '\t' +
            std::to_string(h.ms) + '\t' + std::to_string(int(h.failure.reason)) + '\t' + detail + '\n';
  }
  return text;
}

HealthBook HealthBook::FromText(std::string_view text) {
  HealthBook book;
  size_t lines = 0;
  for (size_t start = 0; start < text.size() && lines < kMaxLines; ++lines) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::vector<std::string_view> f = SplitTabs(text.substr(start, end - start));
    start = end + 1;
    Health h;
    // A line with an empty location or any unreadable field is dropped; a repeated location keeps
    // its later line, since Put overwrites.
    if (f.size() != 6 || f[0].empty() || !ReadNumber(f[1], h.when) || !ReadResult(f[2], f[3], f[4], f[5], h)) continue;
    book.Put(std::string(f[0]), h);
  }
  return book;
}

HealthBook HealthBook::Load(const std::string& path) {
  QFile file(QString::fromStdString(path));
  // A missing, unopenable or oversized file all give an empty book, which callers cannot tell from
  // an empty file.
  if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(kMaxFileBytes)) return {};
  const QByteArray bytes = file.readAll();
  return FromText(std::string_view(bytes.constData(), size_t(bytes.size())));
}

bool HealthBook::Save(const std::string& path) const {
  return qpaths::ForceDirectories(qpaths::DirPart(path)) && qpaths::ReplaceFile(path, Text());
}

std::vector<const tagTV_ITEM*> RemovableDead(const std::vector<tagTV_ITEM*>& rows, const HealthBook& book) {
  // The answering hosts are gathered once for the whole pass rather than once per row.
  const std::set<std::string> answering = book.AnsweringHosts();
  std::vector<const tagTV_ITEM*> gone;
  for (const tagTV_ITEM* row : rows) {
    const Health* h = book.Find(row->strLocation);
    // Only rows with a dead result can be returned; unchecked and alive rows always stay.
    if (h && !h->alive && !MayRecover(*h, answering.contains(qlocation::HostOf(row->strLocation))))
      gone.push_back(row);
  }
  return gone;
}

// No result gives the default key, rank 2, after every checked row. Alive rows get rank 0 and sort
// by ms (120 before 640); dead rows get rank 1 and sort by the detail when there is one ("404 Not
// Found"), else by the default text such as "Refused".
StatusKey StatusKeyOf(const Health* health) {
  if (!health) return {};
  if (health->alive) return {0, health->ms, {}};
  const StatusText s = StatusOf(*health);
  return {1, 0, s.detail.empty() ? std::string(s.text) : s.detail};
}

}  // namespace channels
