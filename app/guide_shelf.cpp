#include "app/guide_shelf.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <utility>

#include "platform/core/text.h"

namespace {

std::string Clock(std::int64_t at, const QTimeZone& zone) {
  return qtext::FromQ(QDateTime::fromSecsSinceEpoch(at, zone).toString("HH:mm"));
}

// The longest guides.txt read; a longer one is no list of addresses.
constexpr qint64 kMaxAddressesFile = 1 << 20;

}  // namespace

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

GuideShelf::GuideShelf(std::string libsDir) : libsDir_(std::move(libsDir)) {}

GuideShelf::~GuideShelf() = default;

void GuideShelf::Load() {
  addresses_ = ReadGuideAddresses(libsDir_ + "guides.txt");
  std::vector<Shelved> kept;
  for (const std::string& address : addresses_) {
    const auto old = std::find_if(shelved_.begin(), shelved_.end(), [&](const Shelved& s) { return s.address == address; });
    if (old != shelved_.end()) kept.push_back(std::move(*old));
  }
  shelved_ = std::move(kept);
  for (const std::string& address : addresses_) Reopen(address);
}

std::string GuideShelf::IndexFile(const std::string& address) const { return qguide::IndexFileFor(libsDir_, address); }

GuideShelf::Shelved* GuideShelf::Find(const std::string& address) {
  for (Shelved& s : shelved_)
    if (s.address == address) return &s;
  return nullptr;
}

void GuideShelf::Reopen(const std::string& address) {
  if (std::find(addresses_.begin(), addresses_.end(), address) == addresses_.end()) return;
  std::string error;
  std::unique_ptr<qguide::Index> index = qguide::Index::Open(IndexFile(address), &error);
  if (!index) return;
  auto matcher = std::make_unique<qguide::ChannelMatcher>(*index);
  if (Shelved* s = Find(address)) {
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
    const auto s = std::find_if(shelved_.begin(), shelved_.end(), [&](const Shelved& s) { return s.address == address; });
    if (s == shelved_.end() || now - s->index->BuiltAt() >= kGuideMaxAgeSec) stale.push_back(address);
  }
  return stale;
}

qguide::NowNext GuideShelf::NowAndNext(const tagTV_ITEM& item, std::int64_t at) const {
  for (const Shelved& s : shelved_)
    if (const auto channel = s.matcher->Match(item.strText3, {})) return s.index->NowAndNext(*channel, at);
  for (const Shelved& s : shelved_)
    if (const auto channel = s.matcher->Match({}, item.strName)) return s.index->NowAndNext(*channel, at);
  return {};
}

std::string GuideShelf::NowNextText(const tagTV_ITEM& item, std::int64_t at, const GuideTexts& texts,
                                    const QTimeZone& zone) const {
  return ::NowNextText(NowAndNext(item, at), texts, zone);
}
