// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/index_builder.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "guide/index_format.h"
#include "guide/xmltv_reader.h"
#include "platform/core/paths.h"

namespace qguide {
namespace {

// Texts, each kept once, in chunks that never move. A text never straddles two chunks:
// its offset is its chunk's number times the chunk size plus its place there.
//
// Those already kept are found through an open-addressed table of their offsets and
// hashes: a lookup costs one visit to the table and, when the hash agrees, one to the
// text. std::unordered_map (a node and a bucket a lookup) and QHash (no stored hash)
// made the whole build a third slower. Each kind of text has a table of its own, so
// the few categories and titles stay in the processor's cache.
class StringPool {
 public:
  static constexpr size_t kChunk = size_t(1) << 20;
  enum Kind { kTitle, kSubTitle, kDesc, kCategory, kChannel, kKinds };

  StringPool() {
    chunks_.push_back(std::make_unique<char[]>(kChunk));
    used_ = 1;  // "" at 0
    for (Table& t : tables_) t.cells.resize(1024);
  }

  // The text's offset; false when the pool would pass what an offset can reach.
  bool Add(Kind kind, std::string_view text, std::uint32_t& offset) {
    if (text.empty()) return offset = 0, true;
    Table& t = tables_[kind];
    const std::uint64_t hash = std::hash<std::string_view>()(text);
    const std::uint32_t tag = std::uint32_t(hash >> 32) | 1;  // 0 marks a free slot
    size_t mask = t.cells.size() - 1, at = size_t(hash) & mask;
    for (; t.cells[at].tag; at = (at + 1) & mask)
      if (t.cells[at].tag == tag && Text(t.cells[at].offset) == text) return offset = t.cells[at].offset, true;
    if (!Append(text, offset)) return false;
    t.cells[at] = {tag, offset};
    if (++t.used * 10 > t.cells.size() * 7) Grow(t);
    return true;
  }

  std::uint64_t Size() const { return (chunks_.size() - 1) * kChunk + used_; }

  bool Put(const qpaths::ByteSink& put) const {
    for (size_t i = 0; i < chunks_.size(); ++i)
      if (!put(std::string_view(chunks_[i].get(), i + 1 < chunks_.size() ? kChunk : used_))) return false;
    return true;
  }

 private:
  struct Slot {
    std::uint32_t tag = 0, offset = 0;
  };
  struct Table {
    std::vector<Slot> cells;
    size_t used = 0;
  };

  bool Append(std::string_view text, std::uint32_t& offset) {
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
    return true;
  }

  std::string_view Text(std::uint32_t offset) const {
    const char* at = chunks_[offset / kChunk].get() + offset % kChunk;
    size_t length = 0;
    for (int shift = 0;; shift += 7) {
      const auto b = static_cast<unsigned char>(*at++);
      length |= size_t(b & 0x7F) << shift;
      if (!(b & 0x80)) return {at, length};
    }
  }

  void Grow(Table& t) {
    std::vector<Slot> old(t.cells.size() * 2);
    old.swap(t.cells);
    const size_t mask = t.cells.size() - 1;
    for (const Slot& s : old) {
      if (!s.tag) continue;
      size_t at = size_t(std::hash<std::string_view>()(Text(s.offset))) & mask;
      while (t.cells[at].tag) at = (at + 1) & mask;
      t.cells[at] = s;
    }
  }

  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t used_ = 0;
  Table tables_[kKinds];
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
  std::uint32_t texts[4];  // title, sub-title, desc, category
};

// Programmes on their way from the reader to the pool: the reader fills one batch while
// the pool's thread takes in the one before, so parsing and pooling run side by side
// on two cores. Their texts lie one after the other in text.
struct Batch {
  struct Item {
    std::int64_t start, stop;
    std::uint32_t channel;
    std::uint32_t ends[4];  // where each text ends in text
  };
  std::vector<Item> items;
  std::string text;
};
constexpr size_t kBatchItems = 2048;
constexpr int kBatches = 4;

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
  Impl() : reader(*this) {
    timer.start();
    for (int i = 1; i < kBatches; ++i) empty.push_back(std::make_unique<Batch>());
    worker = std::thread([this] { Pool(); });
  }
  ~Impl() override { Close(); }

  void OnChannel(const XmltvChannel& channel) override {
    auto at = byId.find(channel.id);
    if (at == byId.end()) {
      channels.push_back({channel.id, {}});
      at = byId.emplace(channels.back().id, std::uint32_t(channels.size() - 1)).first;
    }
    std::vector<std::string>& names = channels[at->second].names;
    for (const std::string& name : channel.names)
      if (names.size() < kMaxNames && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }

  bool WantsProgrammesOf(std::string_view id) override {
    const auto found = byId.find(id);
    if (found == byId.end()) return false;
    current = found->second;
    return true;
  }

  void OnProgramme(const XmltvProgramme& p) override {
    const std::int64_t stop = p.stop.value_or(format::kOpenEnd);
    if (stop <= p.start) return void(++dropped);
    ++channels[current].programmes;
    Batch& b = *filling;
    Batch::Item& item = b.items.emplace_back(Batch::Item{p.start, stop, current, {}});
    const std::string* texts[] = {&p.title, &p.subTitle, &p.desc, &p.category};
    for (size_t i = 0; i < 4; ++i) item.ends[i] = std::uint32_t((b.text += *texts[i]).size());
    if (b.items.size() == kBatchItems) Hand();
  }

  // Passes the filled batch to the pool's thread and takes an empty one, waiting while
  // the pool is behind.
  void Hand() {
    std::unique_lock lock(mutex);
    full.push_back(std::move(filling));
    changed.notify_all();
    changed.wait(lock, [&] { return !empty.empty(); });
    filling = std::move(empty.back());
    empty.pop_back();
    filling->items.clear();
    filling->text.clear();
  }

  // The pool's thread: takes in batches in the order they were filled until Close.
  void Pool() {
    for (;;) {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return !full.empty() || closed; });
      if (full.empty()) return;
      std::unique_ptr<Batch> b = std::move(full.front());
      full.pop_front();
      lock.unlock();
      if (!failed) Take(*b);
      lock.lock();
      empty.push_back(std::move(b));
      changed.notify_all();
    }
  }

  void Take(const Batch& b) {
    static constexpr StringPool::Kind kKinds[] = {StringPool::kTitle, StringPool::kSubTitle, StringPool::kDesc,
                                                  StringPool::kCategory};
    std::uint32_t from = 0;
    for (const Batch::Item& item : b.items) {
      Entry e{item.start, item.stop, item.channel, std::uint32_t(entries.size()), {}};
      for (size_t i = 0; i < 4; ++i) {
        const std::string_view text = std::string_view(b.text).substr(from, item.ends[i] - from);
        from = item.ends[i];
        if (!pool.Add(kKinds[i], text, e.texts[i])) failed = true;
      }
      if (entries.size() == std::numeric_limits<std::uint32_t>::max()) failed = true;
      if (failed) return;
      entries.push_back(e);
    }
  }

  // Hands over the last batch and waits for the pool's thread to take it in.
  void Close() {
    if (!worker.joinable()) return;
    {
      std::lock_guard lock(mutex);
      if (!filling->items.empty()) full.push_back(std::move(filling));
      closed = true;
    }
    changed.notify_all();
    worker.join();
  }

  // Orders each channel's programmes by start and settles their stops. Guides list a
  // channel's programmes together, mostly in order: then each channel's run is put in
  // order where it stands, and the runs are written in the channels' order; otherwise
  // all the programmes are sorted by channel first.
  void Settle(const std::vector<std::uint32_t>& order) {
    for (std::uint32_t rank = 0; rank < order.size(); ++rank) channels[order[rank]].rank = rank;
    size_t runs = 0;
    for (size_t i = 0; i < entries.size(); ++i) runs += i == 0 || entries[i].channel != entries[i - 1].channel;
    for (Entry& e : entries) e.channel = channels[e.channel].rank;
    if (runs != order.size())
      std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.channel, a.start, a.seq) < std::tie(b.channel, b.start, b.seq);
      });
    ranges.assign(order.size(), {0, 0});
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i == 0 || entries[i].channel != entries[i - 1].channel) ranges[entries[i].channel].first = i;
      ranges[entries[i].channel].second = i + 1;
    }
    const auto byStart = [](const Entry& a, const Entry& b) {
      return std::tie(a.start, a.seq) < std::tie(b.start, b.seq);
    };
    for (auto& [begin, end] : ranges) {
      const auto first = entries.begin() + std::ptrdiff_t(begin), last = entries.begin() + std::ptrdiff_t(end);
      if (!std::is_sorted(first, last, byStart)) std::sort(first, last, byStart);
      // Of two at the same start the later in the guide stays; each ends at the latest
      // when the next begins.
      size_t kept = begin;
      for (size_t i = begin; i < end; ++i) {
        if (i + 1 < end && entries[i + 1].start == entries[i].start) continue;
        Entry e = entries[i];
        if (i + 1 < end) e.stop = std::min(e.stop, entries[i + 1].start);
        entries[kept++] = e;
      }
      end = kept;
      settled += end - begin;
    }
  }

  bool Write(const std::string& file, const std::vector<std::uint32_t>& order) {
    std::vector<format::Channel> table;
    std::vector<std::uint32_t> names;
    size_t next = 0;
    for (size_t rank = 0; rank < order.size(); ++rank) {
      const GuideChannel& channel = channels[order[rank]];
      format::Channel c{0, std::uint32_t(names.size()), 0, std::uint32_t(next), 0};
      if (!pool.Add(StringPool::kChannel, channel.id, c.id)) return false;
      for (const std::string& name : channel.names)
        if (!pool.Add(StringPool::kChannel, name, names.emplace_back())) return false;
      c.names = std::uint32_t(names.size()) - c.firstName;
      c.programmes = std::uint32_t(ranges[rank].second - ranges[rank].first);
      next += c.programmes;
      table.push_back(c);
    }
    format::Header h{};
    std::copy(std::begin(format::kMagic), std::end(format::kMagic), h.magic);
    h.version = format::kVersion;
    h.channels = std::uint32_t(table.size());
    h.programmes = settled;
    h.names = std::uint32_t(names.size());
    h.builtAt = QDateTime::currentSecsSinceEpoch();
    h.buildMs = timer.elapsed();
    h.channelsAt = format::Aligned(sizeof h);
    h.namesAt = format::Aligned(h.channelsAt + table.size() * sizeof(format::Channel));
    h.programmesAt = format::Aligned(h.namesAt + names.size() * sizeof(std::uint32_t));
    h.stringsAt = h.programmesAt + settled * sizeof(format::Programme);
    h.stringsSize = pool.Size();
    h.fileSize = h.stringsAt + h.stringsSize;
    qpaths::ForceDirectories(qpaths::DirPart(file));
    return qpaths::ReplaceFile(file, [&](const qpaths::ByteSink& put) {
      if (!PutPadded(put, std::string_view(reinterpret_cast<const char*>(&h), sizeof h)) ||
          !PutPadded(put, Bytes(table)) || !PutPadded(put, Bytes(names)))
        return false;
      // The programmes take their file form a batch at a time, channel by channel.
      std::vector<format::Programme> batch;
      for (const auto& [begin, end] : ranges) {
        for (size_t i = begin; i < end; ++i) {
          const Entry& e = entries[i];
          batch.push_back({e.start, e.stop, e.texts[0], e.texts[1], e.texts[2], e.texts[3]});
          if (batch.size() < 8192) continue;
          if (!put(Bytes(batch))) return false;
          batch.clear();
        }
      }
      return put(Bytes(batch)) && pool.Put(put);
    });
  }

  XmltvReader reader;
  QElapsedTimer timer;
  // The reader's side: the guide's channels, and the batch being filled.
  std::deque<GuideChannel> channels;
  std::unordered_map<std::string_view, std::uint32_t> byId;
  std::uint32_t current = 0;
  std::uint64_t dropped = 0;
  std::unique_ptr<Batch> filling = std::make_unique<Batch>();
  // Between the two.
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::unique_ptr<Batch>> full;
  std::vector<std::unique_ptr<Batch>> empty;
  bool closed = false;
  // The pool's side, the reader's again once Close has returned.
  std::vector<Entry> entries;
  StringPool pool;
  // After Settle: each indexed channel's programmes in entries, by rank, and their count.
  std::vector<std::pair<size_t, size_t>> ranges;
  std::uint64_t settled = 0;
  std::atomic<bool> failed = false;
  std::thread worker;
};

IndexBuilder::IndexBuilder() : impl_(std::make_unique<Impl>()) {}
IndexBuilder::~IndexBuilder() = default;

bool IndexBuilder::Feed(std::string_view bytes) { return !impl_->failed && impl_->reader.Feed(bytes); }

BuildResult IndexBuilder::Finish(const std::string& indexFile) {
  Impl& b = *impl_;
  BuildResult result;
  const bool read = b.reader.Finish();
  b.Close();
  if (!read) {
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
  result.programmes = b.settled;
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
