// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays every channel of a list headless, through the player's own core, and tells for
// each whether it reached playing, how soon, and why not. At most `jobs` channels play
// at once, and at most `per_host` of them from any one server, so a big list neither
// floods the machine nor looks like an attack to a small host. A host that answers 429
// (too many requests) gets no new channel for `pause_sec`; its channels go last.
#include <QElapsedTimer>
#include <QObject>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/stream_failure.h"

class QTimer;
namespace qmpv {
class Core;
}

struct CheckResult {
  bool alive = false;
  long long ms = 0;     // from the start to playing, or to the failure
  std::string reason;   // why it is dead, or the status of an alive channel
  qfailure::Failure failure;  // the reason as a code with its detail; kUnknown when alive
};

class StreamChecker : public QObject {
  Q_OBJECT

 public:
  struct Settings {
    int jobs = 8;
    int per_host = 2;
    int timeout_sec = 10;
    int pause_sec = 60;
    // Results are told in list order; otherwise each as soon as it is known.
    bool in_order = true;
  };
  // report hears each result once, in the order the settings ask for.
  using Report = std::function<void(size_t index, const CheckResult& result)>;
  // How long a player that was told to stop may take before its place is given on.
  static constexpr int kStopWaitMs = 5000;

  StreamChecker(std::vector<std::string> locations, Settings settings, Report report);
  ~StreamChecker() override;

  // Starts the check; Finished follows once every channel has its result. False with
  // *error when the player cannot be started.
  bool Start(QString* error);

 signals:
  void Finished();

 private:
  struct Worker;
  void Fill();
  bool Begin(Worker& worker, size_t index);
  void Conclude(Worker& worker, CheckResult result);
  void Release(Worker& worker);
  void Flush();
  // Whether a host may get one more channel now.
  bool HasRoom(const std::string& host) const;

  std::vector<std::string> locations_;
  Settings settings_;
  Report report_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::optional<CheckResult>> results_;
  size_t next_ = 0;      // the first channel neither started nor put aside
  size_t reported_ = 0;  // results told so far
  std::map<std::string, int> busy_;                  // channels playing per host
  std::map<std::string, std::deque<size_t>> waiting_;  // put aside while their host was full
  std::map<std::string, QElapsedTimer> paused_;        // hosts that answered 429, since when
  std::vector<bool> told_early_;                       // told before its turn in list order
};
