// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/guide_shelf.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <utility>

#include "platform/core/paths.h"
#include "platform/core/text.h"

namespace {

// Seconds since the epoch as hh:mm in zone: 72000 in UTC gives "20:00".
std::string Clock(std::int64_t at, const QTimeZone& zone) {
  return qtext::FromQ(QDateTime::fromSecsSinceEpoch(at, zone).toString("HH:mm"));
}

// The longest guides.txt read; a longer one is no list of addresses.
constexpr qint64 kMaxAddressesFile = 1 << 20;

}  // namespace

// Each half is empty when the guide lacks it, and the separator appears only when both are
// present: a programme with no stop and no next gives "Now: from 20:00 News".
std::string NowNextText(const qguide::NowNext& nn, const GuideTexts& texts, const QTimeZone& zone) {
  std::string now;
  if (const auto& p = nn.now) {
    const std::string title(p->title);
    now = p->stop == qguide::kOpenEnd
              ? qtext::FormatText(texts.nowOpen, {Clock(p->start, zone), title})
              : qtext::FormatText(texts.now, {Clock(p->start, zone), Clock(p->stop, zone), title});
  }
  std::string next;
  if (const auto& p = nn.next) next = qtext::FormatText(texts.next, {Clock(p->start, zone), std::string(p->title)});
  if (now.empty() || next.empty()) return now + next;
  return now + texts.separator + next;
}

// A file over 1 MiB counts as no list; a repeated address keeps only its first line, so the order
// of first appearances is kept.
std::vector<std::string> ReadGuideAddresses(const std::string& file) {
  QFile f(qtext::ToQ(file));
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxAddressesFile) return {};
  std::vector<std::string> addresses;
  for (const QByteArray& line : f.readAll().split('\n')) {
    std::string address = qtext::Trim(line.toStdString());
    if (!address.empty() && std::find(addresses.begin(), addresses.end(), address) == addresses.end())
      addresses.push_back(std::move(address));
  }
  return addresses;
}

// A new group starts only when the date differs from the last group's, so programmes out of time
// order would give the same date twice.
std::vector<GuideDay> GroupByDay(std::vector<GuideProgramme> programmes, const QTimeZone& zone) {
  std::vector<GuideDay> days;
  for (GuideProgramme& p : programmes) {
    const QDate date = QDateTime::fromSecsSinceEpoch(p.start, zone).date();
    if (days.empty() || days.back().date != date) days.push_back({date, {}});
    days.back().programmes.push_back(std::move(p));
  }
  return days;
}

bool WriteGuideAddresses(const std::string& file, const std::vector<std::string>& addresses) {
  std::string text;
  // Each address ends with a newline; an empty list writes an empty file.
  for (const std::string& address : addresses) text += address + "\n";
  return qpaths::ForceDirectories(qpaths::DirPart(file)) && qpaths::ReplaceFile(file, text);
}

GuideShelf::GuideShelf(std::string libsDir) : libsDir_(std::move(libsDir)) {}

GuideShelf::~GuideShelf() = default;

// Entries still listed are kept, in the new order, and the others are dropped with their open
// index; then every listed index is reopened, so rebuilt files are picked up.
void GuideShelf::Load() {
  addresses_ = ReadGuideAddresses(libsDir_ + "guides.txt");
  std::vector<Shelved> kept;
  for (const std::string& address : addresses_) {
    const auto old = std::find_if(shelved_.begin(), shelved_.end(), [&](const Shelved& s) { return s.address == address; });
    if (old != shelved_.end()) kept.push_back(std::move(*old));
  }
  shelved_ = std::move(kept);
  // A kept address whose file no longer opens keeps the index it had.
  for (const std::string& address : addresses_) Reopen(address);
}

std::string GuideShelf::IndexFile(const std::string& address) const { return qguide::IndexFileFor(libsDir_, address); }

GuideShelf::Shelved* GuideShelf::Find(const std::string& address) {
  for (Shelved& s : shelved_)
    if (s.address == address) return &s;
  return nullptr;
}

const GuideShelf::Shelved* GuideShelf::Find(const std::string& address) const {
  // The non-const Find changes nothing, so the cast only shares its search.
  return const_cast<GuideShelf*>(this)->Find(address);
}

std::optional<GuideShelf::IndexStatus> GuideShelf::Status(const std::string& address) const {
  const Shelved* s = Find(address);
  if (!s) return std::nullopt;
  return IndexStatus{s->index->BuiltAt(), s->index->ChannelCount(), s->index->ProgrammeCount()};
}

// guides.txt is read anew rather than taken from addresses_, so changes made to the file since
// Load are kept; an address already listed is not added twice.
bool GuideShelf::Add(const std::string& address) {
  std::vector<std::string> addresses = ReadGuideAddresses(libsDir_ + "guides.txt");
  if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
  if (!WriteGuideAddresses(libsDir_ + "guides.txt", addresses)) return false;
  Load();
  return true;
}

bool GuideShelf::Remove(const std::string& address) {
  std::vector<std::string> addresses = ReadGuideAddresses(libsDir_ + "guides.txt");
  std::erase(addresses, address);
  if (!WriteGuideAddresses(libsDir_ + "guides.txt", addresses)) return false;
  Load();
  // Closed by the Load above; an index nobody names is only space.
  QFile::remove(qtext::ToQ(IndexFile(address)));
  return true;
}

// An address not listed in guides.txt is ignored, and a failed open leaves the entry as it was.
void GuideShelf::Reopen(const std::string& address) {
  if (std::find(addresses_.begin(), addresses_.end(), address) == addresses_.end()) return;
  std::string error;
  std::unique_ptr<qguide::Index> index = qguide::Index::Open(IndexFile(address), &error);
  if (!index) return;
  auto matcher = std::make_unique<qguide::ChannelMatcher>(*index);
  if (Shelved* s = Find(address)) {
    // The old matcher goes before the old index it was made over.
    s->matcher = std::move(matcher);
    s->index = std::move(index);
    return;
  }
  shelved_.push_back({address, std::move(index), std::move(matcher)});
  // Kept in the order of guides.txt, which decides between two guides that know a channel.
  std::stable_sort(shelved_.begin(), shelved_.end(), [this](const Shelved& a, const Shelved& b) {
    return std::find(addresses_.begin(), addresses_.end(), a.address) <
           std::find(addresses_.begin(), addresses_.end(), b.address);
  });
}

std::vector<std::string> GuideShelf::StaleAddresses(std::int64_t now) const {
  std::vector<std::string> stale;
  for (const std::string& address : addresses_) {
    const Shelved* s = Find(address);
    // Built at 0 and asked at 43200 (12 hours), an index is stale: the age test includes the
    // limit.
    if (!s || now - s->index->BuiltAt() >= kGuideMaxAgeSec) stale.push_back(address);
  }
  return stale;
}

// Two passes: a guide-id match in any guide beats a name match, even one in an earlier guide.
std::optional<std::pair<const GuideShelf::Shelved*, std::uint32_t>> GuideShelf::Locate(const tagTV_ITEM& item) const {
  for (const Shelved& s : shelved_)
    if (const auto channel = s.matcher->Match(item.strText3, {})) return std::pair{&s, *channel};
  for (const Shelved& s : shelved_)
    if (const auto channel = s.matcher->Match({}, item.strName)) return std::pair{&s, *channel};
  return std::nullopt;
}

qguide::NowNext GuideShelf::NowAndNext(const tagTV_ITEM& item, std::int64_t at) const {
  const auto found = Locate(item);
  return found ? found->first->index->NowAndNext(found->second, at) : qguide::NowNext{};
}

// The strings are copied out so the result outlives a later Reopen of the index.
std::vector<GuideProgramme> GuideShelf::ProgrammesFrom(const tagTV_ITEM& item, std::int64_t at) const {
  const auto found = Locate(item);
  if (!found) return {};
  std::vector<GuideProgramme> programmes;
  for (const qguide::Programme& p : found->first->index->ProgrammesFrom(found->second, at))
    programmes.push_back({p.start, p.stop, std::string(p.title), std::string(p.subTitle), std::string(p.desc),
                          std::string(p.category)});
  return programmes;
}

std::string GuideShelf::NowNextText(const tagTV_ITEM& item, std::int64_t at, const GuideTexts& texts,
                                    const QTimeZone& zone) const {
  // Qualified to reach the free function, which the member's name hides.
  return ::NowNextText(NowAndNext(item, at), texts, zone);
}
