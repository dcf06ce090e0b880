// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream_checker.h"

#include <QTimer>

#include "platform/core/location_policy.h"
#include "platform/core/stream_failure.h"
#include "platform/engines/core.h"

// A worker is one slot that plays one channel at a time. It is idle while index is empty. Begin
// sets index and Release clears it, and the handlers check it first, so a signal that arrives
// after the channel is released is ignored. The timer serves twice: first as the channel's
// timeout, then, once the result is known, as the wait for the player to stop.
struct StreamChecker::Worker {
  std::unique_ptr<qmpv::Core> core;
  QTimer* timer = nullptr;
  std::optional<size_t> index;  // the channel it plays
  std::string host;
  bool concluded = false;  // its result is known; the player is on its way to stopped
  QElapsedTimer clock;
};

// results_ and told_early_ get one slot per location up front, so any index can be written, and
// Flush tells known results from unknown ones by the optional.
StreamChecker::StreamChecker(std::vector<std::string> locations, Settings settings, Report report)
    : locations_(std::move(locations)),
      settings_(settings),
      report_(std::move(report)),
      results_(locations_.size()),
      told_early_(locations_.size()) {}

StreamChecker::~StreamChecker() = default;

bool StreamChecker::Start(QString* error) {
  if (locations_.empty()) {
    // The signal is queued rather than emitted, so a caller still hears Finished for an empty list
    // after Start returns.
    QTimer::singleShot(0, this, &StreamChecker::Finished);
    return true;
  }
  // The worker count is jobs, raised to at least one and capped at the number of locations. With
  // jobs 8 and 3 locations there are 3 workers; with jobs 0 there is 1.
  const size_t count = std::min<size_t>(size_t(std::max(settings_.jobs, 1)), std::max<size_t>(locations_.size(), 1));
  for (size_t i = 0; i < count; ++i) {
    auto worker = std::make_unique<Worker>();
    worker->core = qmpv::Core::Create(error, true);
    if (!worker->core) return false;
    worker->timer = new QTimer(this);
    worker->timer->setSingleShot(true);
    // A coarse timer may fire a little early: a channel gets all of its seconds.
    worker->timer->setTimerType(Qt::PreciseTimer);
    Worker* w = worker.get();
    connect(w->timer, &QTimer::timeout, this, [this, w] {
      // An idle worker's timer can still fire when Release left it running and no new channel
      // restarted it.
      if (!w->index) return;
      // A player that never reports its stop is not waited for forever.
      if (w->concluded) {
        Release(*w);
        return;
      }
      // The failure's detail is the timeout in seconds, as text.
      const qfailure::Failure failure{qfailure::Reason::kNoAnswer, std::to_string(settings_.timeout_sec)};
      Conclude(*w, {false, w->clock.elapsed(), qfailure::DefaultSentence(failure), failure});
    });
    connect(w->core.get(), &qmpv::Core::Failed, this, [this, w] {
      if (w->index && !w->concluded) {
        const qfailure::Failure failure = w->core->failure();
        Conclude(*w, {false, w->clock.elapsed(), qfailure::DefaultSentence(failure), failure});
      }
    });
    connect(w->core.get(), &qmpv::Core::PhaseChanged, this, [this, w](qmpv::Phase, qmpv::Phase now) {
      if (!w->index) return;
      if (now == qmpv::Phase::Playing && !w->concluded) {
        const QString title = w->core->Title();
        // Reaching playing counts as alive. The player's title becomes the status, or "Playing"
        // when the title is empty.
        Conclude(*w, {true, w->clock.elapsed(), title.isEmpty() ? "Playing" : title.toStdString(), {}});
      } else if (now == qmpv::Phase::Stopped && w->concluded) {
        Release(*w);
      }
    });
    workers_.push_back(std::move(worker));
  }
  // Deferred, so no Begin and no report happens inside Start.
  QTimer::singleShot(0, this, &StreamChecker::Fill);
  return true;
}

// When the scheme is refused, the worker is left idle and false is returned. The result is stored
// at once with 0 ms and is told at the next Flush. Otherwise the host's busy count rises before
// the player opens, so the next HasRoom already sees it.
bool StreamChecker::Begin(Worker& worker, size_t index) {
  const std::string& location = locations_[index];
  if (const std::string scheme = qlocation::Refusal(qlocation::AddressOf(location)); !scheme.empty()) {
    results_[index] = CheckResult{false, 0, qlocation::RefusalText(scheme), {qfailure::Reason::kNotAllowed, scheme}};
    return false;
  }
  worker.index = index;
  worker.host = qlocation::HostOf(location);
  worker.concluded = false;
  ++busy_[worker.host];
  worker.clock.start();
  worker.timer->start(settings_.timeout_sec * 1000);
  worker.core->Open(location);
  return true;
}

void StreamChecker::Conclude(Worker& worker, CheckResult result) {
  worker.concluded = true;
  // The timer is restarted with kStopWaitMs, so a player that never reports Stopped is still
  // released, by the timer's concluded branch.
  worker.timer->start(kStopWaitMs);
  // A 429 status pauses the host, and its clock restarts on each such answer. The wake-up comes
  // one millisecond past the pause because hasExpired needs more than pause_sec*1000 ms to have
  // passed: with pause_sec 60, Fill runs at 60001 ms, when HasRoom no longer sees the pause.
  if (result.failure.reason == qfailure::Reason::kHttpStatus && result.failure.detail.starts_with("429") &&
      !worker.host.empty()) {
    paused_[worker.host].start();
    // The pause ends without a channel ending to notice it; a coarse timer could wake
    // before the pause has run out.
    QTimer::singleShot(settings_.pause_sec * 1000 + 1, Qt::PreciseTimer, this, &StreamChecker::Fill);
  }
  results_[*worker.index] = std::move(result);
  Flush();
  // The host's connection counts until the player has let it go.
  worker.core->Stop();
}

// An entry that drops to zero is erased, so busy_ holds only hosts in use. Clearing index makes
// the worker idle before Fill gives out the next channel.
void StreamChecker::Release(Worker& worker) {
  if (--busy_[worker.host] == 0) busy_.erase(worker.host);
  worker.index.reset();
  Fill();
}

// A location with no host is never limited. Any other host gets no new channel while its 429 pause
// runs or while per_host of its channels hold a connection.
bool StreamChecker::HasRoom(const std::string& host) const {
  if (host.empty()) return true;
  if (const auto p = paused_.find(host); p != paused_.end() && !p->second.hasExpired(settings_.pause_sec * 1000LL))
    return false;
  const auto it = busy_.find(host);
  return it == busy_.end() || it->second < settings_.per_host;
}

void StreamChecker::Fill() {
  const auto has_room = [this](const std::string& host) { return HasRoom(host); };
  for (auto& worker : workers_) {
    // This loops for one worker because Begin may refuse a channel and leave the worker idle.
    while (!worker->index) {
      // Channels put aside go first, once their host has room again.
      std::optional<size_t> index;
      // Waiting hosts are tried in the map's key order. The first host with room gives up its
      // oldest put-aside channel.
      for (auto it = waiting_.begin(); it != waiting_.end() && !index; ++it) {
        if (!has_room(it->first)) continue;
        index = it->second.front();
        it->second.pop_front();
        if (it->second.empty()) waiting_.erase(it);
      }
      // next_ only moves forward, so each channel is started or put aside exactly once.
      while (!index && next_ < locations_.size()) {
        const size_t i = next_++;
        const std::string host = qlocation::HostOf(locations_[i]);
        if (has_room(host))
          index = i;
        else
          waiting_[host].push_back(i);
      }
      // Nothing can start now. A later Release or the pause's timer calls Fill again.
      if (!index) break;
      Begin(*worker, *index);
    }
  }
  // Tells the results that Begin stored for refused locations.
  Flush();
}

// In list order, a result is told only once all results before it are known. With results for 0
// and 2 but not 1, only 0 is told and reported_ becomes 1. Otherwise 0 and 2 are both told now,
// and told_early_ keeps 2 from being told again when reported_ reaches it.
void StreamChecker::Flush() {
  if (!settings_.in_order) {
    for (size_t i = reported_; i < results_.size(); ++i) {
      if (!results_[i] || told_early_[i]) continue;
      told_early_[i] = true;
      report_(i, *results_[i]);
    }
  }
  while (reported_ < results_.size() && results_[reported_]) {
    if (settings_.in_order) report_(reported_, *results_[reported_]);
    ++reported_;
    // reported_ reaches the end only once, so Finished is queued once.
    if (reported_ == results_.size()) QTimer::singleShot(0, this, &StreamChecker::Finished);
  }
}
