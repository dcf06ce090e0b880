// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/guide_refresh.h"

#include <QFile>
#include <QUrl>
#include <chrono>
#include <string_view>
#include <utility>

#include "guide/index_builder.h"
#include "net/http_client.h"
#include "platform/core/text.h"

namespace {

// Each read takes at most 64 KiB, so every chunk is counted against the bound, reported and fed to
// the builder before the next is read.
constexpr qint64 kChunk = 1 << 16;
// Progress is posted to the owner no oftener than this.
constexpr auto kProgressEvery = std::chrono::milliseconds(200);

// ok with no reason means the bytes may be finished into an index; a reason is what Loaded
// reports.
struct Outcome {
  bool ok = false;
  std::string reason;
};

bool IsWebAddress(const std::string& address) {
  const std::string lower = qtext::LowerCase(address);
  return lower.starts_with("http://") || lower.starts_with("https://");
}

// Streams the reply into the builder; the byte bound is handed to the client, which reports a
// larger reply as its own error.
Outcome Download(const std::string& address, qguide::IndexBuilder& builder, const std::atomic<bool>& cancel,
                 std::int64_t maxBytes, const qnet::TProgressSink& progress) {
  qnet::THttpOptions options;
  options.bFollowRedirects = true;
  options.strAgent = "Quillon";
  options.nMaxBytes = maxBytes;
  qnet::THttpClient client(&cancel, options);
  // Holds the builder's last answer, so a failed Get can be told apart from a guide the reader
  // refused.
  bool readable = true;
  // Bytes after the guide turned out unreadable would only be thrown away.
  const auto sink = [&](std::string_view bytes) { return readable = builder.Feed(bytes); };
  if (client.Get(address, sink, progress)) return {true, {}};
  // A reply other than 2xx is told as the server's status line, whatever its body
  // did to the reader; otherwise a guide the reader refused gives the reader's text.
  if (!readable && !client.LastError().starts_with("HTTP")) return {true, {}};
  return {false, client.LastError()};
}

Outcome ReadFile(const std::string& path, qguide::IndexBuilder& builder, const std::atomic<bool>& cancel,
                 std::int64_t maxBytes, const qnet::TProgressSink& progress, const TGuideRefresh::Texts& texts) {
  QFile f(qtext::ToQ(path));
  if (!f.open(QIODevice::ReadOnly)) return {false, qtext::FormatText(texts.unreadable, qtext::FromQ(f.errorString()))};
  // Only passed on as the whole in progress reports; the bound is checked against bytes actually
  // read.
  const std::int64_t total = f.size();
  std::int64_t received = 0;
  QByteArray chunk;
  // An empty read ends the loop both at the end of the file and on a read error, which is told
  // apart after the loop.
  while (!cancel && !(chunk = f.read(kChunk)).isEmpty()) {
    // Counted as read, not as the file says: a device or a pipe has no size.
    received += chunk.size();
    // The size is given in MB by shifting 20 bits: the default bound of 1 << 30 bytes reads
    // "1024".
    if (received > maxBytes) return {false, qtext::FormatText(texts.tooLarge, std::to_string(maxBytes >> 20))};
    progress(received, total);
    // The builder refused the bytes: ok, so that Finish reports the reader's reason.
    if (!builder.Feed(std::string_view(chunk.constData(), size_t(chunk.size())))) return {true, {}};
  }
  if (f.error() != QFileDevice::NoError) return {false, qtext::FormatText(texts.unreadable, qtext::FromQ(f.errorString()))};
  return {true, {}};
}

}  // namespace

TGuideRefresh::TGuideRefresh(QObject* parent) : QObject(parent) {}

TGuideRefresh::~TGuideRefresh() { Stop(); }

// Cancels and waits for the thread, then clears the flag so the next Start runs uncancelled.
void TGuideRefresh::Stop() {
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
  cancel_ = false;
  running_ = false;
}

// The generation is raised on the owner's thread before the new thread starts, so posts of the
// stopped refresh are dropped; the bound is taken now, so SetMaxBytes affects only later starts.
void TGuideRefresh::Start(std::vector<Job> jobs, Texts texts) {
  Stop();
  running_ = true;
  thread_ = std::thread([this, jobs = std::move(jobs), texts = std::move(texts), maxBytes = maxBytes_,
                         generation = ++generation_]() mutable {
    Run(std::move(jobs), std::move(texts), maxBytes, generation);
  });
}

void TGuideRefresh::Run(std::vector<Job> jobs, Texts texts, std::int64_t maxBytes, int generation) {
  // Posted to the owner's thread, where a later Start has made a stale refresh silent.
  const auto post = [this, generation](auto call) {
    QMetaObject::invokeMethod(
        this, [this, generation, call = std::move(call)] { if (generation == generation_) call(); },
        Qt::QueuedConnection);
  };
  const int count = int(jobs.size());
  for (int nth = 0; nth < count && !cancel_; ++nth) {
    const Job& job = jobs[size_t(nth)];
    // A zero time point lets the first report through at once.
    auto last = std::chrono::steady_clock::time_point{};
    const qnet::TProgressSink progress = [&](std::int64_t received, std::int64_t total) {
      const auto now = std::chrono::steady_clock::now();
      if (now - last < kProgressEvery) return;
      last = now;
      post([this, nth, count, received, total] { emit Progress(nth, count, received, total); });
    };
    // Announces guide nth before any byte arrives.
    progress(0, 0);
    qguide::IndexBuilder builder;
    const std::string address = qtext::Trim(job.address);
    const bool fileAddress = qtext::LowerCase(address).starts_with("file:");
    Outcome outcome;
    if (IsWebAddress(address))
      outcome = Download(address, builder, cancel_, maxBytes, progress);
    else if (!fileAddress && address.find("://") != std::string::npos)
      outcome = {false, texts.unsupported};
    else
      outcome = ReadFile(fileAddress ? qtext::FromQ(QUrl(qtext::ToQ(address)).toLocalFile()) : address, builder,
                         cancel_, maxBytes, progress, texts);
    // A cancelled guide is neither finished nor reported, so its index stays as it was.
    if (cancel_) break;
    std::uint64_t programmes = 0;
    // Finish writes job.indexFile, and its result replaces the fetch's outcome.
    if (outcome.ok) {
      const qguide::BuildResult built = builder.Finish(job.indexFile);
      outcome = {built.ok, built.error};
      programmes = built.programmes;
    }
    post([this, address = qtext::ToQ(job.address), outcome, programmes] {
      emit Loaded(address, outcome.ok, qtext::ToQ(outcome.reason), qulonglong(programmes));
    });
  }
  // Posted last; it runs on the owner's thread, which joins the worker before reporting Finished.
  post([this] {
    if (thread_.joinable()) thread_.join();
    running_ = false;
    emit Finished();
  });
}
