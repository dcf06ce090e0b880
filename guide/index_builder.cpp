#include "guide/index_builder.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <deque>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "guide/index_format.h"
#include "guide/xmltv_reader.h"
#include "platform/core/paths.h"

namespace qguide {
namespace {

// Texts, each kept once, in chunks that never move, so the map of those already kept
// can point into them. A text never straddles two chunks: its offset is its chunk's
// number times the chunk size plus its place there.
class StringPool {
 public:
  static constexpr size_t kChunk = size_t(1) << 20;

  StringPool() { chunks_.push_back(std::make_unique<char[]>(kChunk)), used_ = 1; }  // "" at 0

  // The text's offset; false when the pool would pass what an offset can reach.
  bool Add(std::string_view text, std::uint32_t& offset) {
    if (text.empty()) return offset = 0, true;
    if (const auto found = known_.find(text); found != known_.end()) return offset = found->second, true;
    char length[5];
    size_t lengthBytes = 0;
    for (size_t n = text.size(); lengthBytes == 0 || n; n >>= 7)
      length[lengthBytes++] = char((n & 0x7F) | (n >> 7 ? 0x80 : 0));
    if (used_ + lengthBytes + text.size() > kChunk) {
      if (chunks_.size() >= (std::uint64_t(1) << 32) / kChunk) return false;
      chunks_.push_back(std::make_unique<char[]>(kChunk));
      used_ = 0;
    }
    char* at = chunks_.back().get() + used_;
    std::copy_n(length, lengthBytes, at);
    std::copy(text.begin(), text.end(), at + lengthBytes);
    offset = std::uint32_t((chunks_.size() - 1) * kChunk + used_);
    used_ += lengthBytes + text.size();
    known_.emplace(std::string_view(at + lengthBytes, text.size()), offset);
    return true;
  }

  std::uint64_t Size() const { return (chunks_.size() - 1) * kChunk + used_; }

  bool Put(const qpaths::ByteSink& put) const {
    for (size_t i = 0; i < chunks_.size(); ++i)
      if (!put(std::string_view(chunks_[i].get(), i + 1 < chunks_.size() ? kChunk : used_))) return false;
    return true;
  }

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t used_ = 0;
  std::unordered_map<std::string_view, std::uint32_t> known_;
};

struct GuideChannel {
  std::string id;
  std::vector<std::string> names;
  std::uint32_t programmes = 0;
  std::uint32_t rank = 0;  // its place among the indexed channels, by id
};

// A programme as read; channel is its GuideChannel until the sort, its rank after.
struct Entry {
  std::int64_t start, stop;
  std::uint32_t channel, seq;
  std::uint32_t title, subTitle, desc, category;
};

constexpr char kPadding[8] = {};

bool PutPadded(const qpaths::ByteSink& put, std::string_view bytes) {
  return put(bytes) && put(std::string_view(kPadding, format::Aligned(bytes.size()) - bytes.size()));
}

template <typename T>
std::string_view Bytes(const std::vector<T>& items) {
  return {reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T)};
}

}  // namespace

struct IndexBuilder::Impl : XmltvHandler {
  Impl() : reader(*this) { timer.start(); }

  void OnChannel(const XmltvChannel& channel) override {
    auto at = byId.find(channel.id);
    if (at == byId.end()) {
      channels.push_back({channel.id, {}});
      at = byId.emplace(channels.back().id, std::uint32_t(channels.size() - 1)).first;
    }
    std::vector<std::string>& names = channels[at->second].names;
    for (const std::string& name : channel.names)
      if (names.size() < kMaxNames && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
  }

  bool WantsProgrammesOf(std::string_view id) override {
    const auto found = byId.find(id);
    if (found == byId.end()) return false;
    current = found->second;
    return true;
  }

  void OnProgramme(const XmltvProgramme& p) override {
    if (failed) return;
    const std::int64_t stop = p.stop.value_or(format::kOpenEnd);
    if (stop <= p.start) return void(++dropped);
    Entry e{p.start, stop, current, std::uint32_t(entries.size()), 0, 0, 0, 0};
    if (entries.size() >= std::numeric_limits<std::uint32_t>::max() || !pool.Add(p.title, e.title) ||
        !pool.Add(p.subTitle, e.subTitle) || !pool.Add(p.desc, e.desc) || !pool.Add(p.category, e.category)) {
      failed = true;
      return;
    }
    ++channels[current].programmes;
    entries.push_back(e);
  }

  // Sorts the programmes by channel and start, and settles their stops.
  void Settle(const std::vector<std::uint32_t>& order) {
    for (std::uint32_t rank = 0; rank < order.size(); ++rank) channels[order[rank]].rank = rank;
    for (Entry& e : entries) e.channel = channels[e.channel].rank;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return std::tie(a.channel, a.start, a.seq) < std::tie(b.channel, b.start, b.seq);
    });
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      const bool last = i + 1 == entries.size() || entries[i + 1].channel != entries[i].channel;
      if (!last && entries[i + 1].start == entries[i].start) continue;
      Entry e = entries[i];
      if (!last) e.stop = std::min(e.stop, entries[i + 1].start);
      entries[kept++] = e;
    }
    entries.resize(kept);
  }

  bool Write(const std::string& file, const std::vector<std::uint32_t>& order) {
    std::vector<format::Channel> table;
    std::vector<std::uint32_t> names;
    size_t next = 0;
    for (const std::uint32_t i : order) {
      format::Channel c{0, std::uint32_t(names.size()), 0, std::uint32_t(next), 0};
      if (!pool.Add(channels[i].id, c.id)) return false;
      for (const std::string& name : channels[i].names)
        if (!pool.Add(name, names.emplace_back())) return false;
      c.names = std::uint32_t(names.size()) - c.firstName;
      while (next < entries.size() && entries[next].channel == table.size()) ++next;
      c.programmes = std::uint32_t(next) - c.firstProgramme;
      table.push_back(c);
    }
    format::Header h{};
    std::copy(std::begin(format::kMagic), std::end(format::kMagic), h.magic);
    h.version = format::kVersion;
    h.channels = std::uint32_t(table.size());
    h.programmes = entries.size();
    h.names = std::uint32_t(names.size());
    h.builtAt = QDateTime::currentSecsSinceEpoch();
    h.buildMs = timer.elapsed();
    h.channelsAt = format::Aligned(sizeof h);
    h.namesAt = format::Aligned(h.channelsAt + table.size() * sizeof(format::Channel));
    h.programmesAt = format::Aligned(h.namesAt + names.size() * sizeof(std::uint32_t));
    h.stringsAt = h.programmesAt + entries.size() * sizeof(format::Programme);
    h.stringsSize = pool.Size();
    h.fileSize = h.stringsAt + h.stringsSize;
    qpaths::ForceDirectories(qpaths::DirPart(file));
    return qpaths::ReplaceFile(file, [&](const qpaths::ByteSink& put) {
      if (!PutPadded(put, std::string_view(reinterpret_cast<const char*>(&h), sizeof h)) ||
          !PutPadded(put, Bytes(table)) || !PutPadded(put, Bytes(names)))
        return false;
      // The programmes take their file form a batch at a time.
      std::vector<format::Programme> batch;
      for (size_t i = 0; i < entries.size(); i += 8192) {
        batch.clear();
        for (size_t j = i; j < std::min(entries.size(), i + 8192); ++j) {
          const Entry& e = entries[j];
          batch.push_back({e.start, e.stop, e.title, e.subTitle, e.desc, e.category});
        }
        if (!put(Bytes(batch))) return false;
      }
      return pool.Put(put);
    });
  }

  XmltvReader reader;
  QElapsedTimer timer;
  std::deque<GuideChannel> channels;
  std::unordered_map<std::string_view, std::uint32_t> byId;
  std::uint32_t current = 0;
  std::vector<Entry> entries;
  StringPool pool;
  std::uint64_t dropped = 0;
  bool failed = false;
};

IndexBuilder::IndexBuilder() : impl_(std::make_unique<Impl>()) {}
IndexBuilder::~IndexBuilder() = default;

bool IndexBuilder::Feed(std::string_view bytes) { return !impl_->failed && impl_->reader.Feed(bytes); }

BuildResult IndexBuilder::Finish(const std::string& indexFile) {
  Impl& b = *impl_;
  BuildResult result;
  if (!b.reader.Finish()) {
    result.error = b.reader.Error();
    return result;
  }
  if (b.failed) {
    result.error = "The guide holds more programmes or text than an index can keep.";
    return result;
  }
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < b.channels.size(); ++i)
    if (b.channels[i].programmes) order.push_back(i);
  if (order.empty()) {
    result.error = "The guide lists no programmes for its channels.";
    return result;
  }
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t x, std::uint32_t y) { return b.channels[x].id < b.channels[y].id; });
  b.Settle(order);
  if (!b.Write(indexFile, order)) {
    result.error = "Cannot write file " + indexFile;
    return result;
  }
  result.ok = true;
  result.channels = std::uint32_t(order.size());
  result.programmes = b.entries.size();
  result.skipped = b.reader.Skipped() + b.dropped;
  result.ms = b.timer.elapsed();
  return result;
}

BuildResult BuildIndex(const std::string& guideFile, const std::string& indexFile) {
  QFile in(QString::fromLocal8Bit(guideFile));
  if (!in.open(QIODevice::ReadOnly)) {
    BuildResult result;
    result.error = "The guide " + guideFile + " cannot be read.";
    return result;
  }
  IndexBuilder builder;
  std::string buffer(size_t(1) << 20, '\0');
  for (qint64 n; (n = in.read(buffer.data(), qint64(buffer.size()))) > 0;)
    if (!builder.Feed(std::string_view(buffer.data(), size_t(n)))) break;
  if (in.error() != QFileDevice::NoError) {
    BuildResult result;
    result.error = "The guide " + guideFile + " cannot be read.";
    return result;
  }
  return builder.Finish(indexFile);
}

}  // namespace qguide
