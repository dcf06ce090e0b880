// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TGuideRefresh: fetches programme guides anew on a thread of its own, one after the
// other, from the web (the import's HTTP client) or from a file, handing the bytes to
// qguide::IndexBuilder as they arrive; nothing of the guide is kept but its index. A
// guide that cannot be fetched or read leaves its index as it was. It touches no
// widget: its signals arrive on the thread that owns it.
//
//   refresh.Start({{address, shelf.IndexFile(address)}, ...}, texts);
//   ... Progress(0, 2, received, total) ... Loaded(address, true, "", programmes) ...
//   ... Finished() ...
#include <QObject>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class TGuideRefresh : public QObject {
  Q_OBJECT

 public:
  // The most bytes a guide may have on the way, from a file or from the web.
  static constexpr std::int64_t kMaxBytes = std::int64_t(1) << 30;

  struct Job {
    std::string address;
    std::string indexFile;
  };
  // The reasons the refresh gives of its own, in the user's language; the others are
  // the server's or the guide reader's.
  struct Texts {
    std::string unsupported = "Only guides on the web (http or https) or on this computer can be loaded.";
    std::string unreadable = "The file cannot be read: %s";
    std::string tooLarge = "The guide is larger than %s MB.";
  };

  explicit TGuideRefresh(QObject* parent = nullptr);
  // Stops the running fetch and waits for its thread; no signal follows.
  ~TGuideRefresh() override;

  // Starts fetching the guides in turn; a refresh already running is stopped first and
  // is not heard of again.
  void Start(std::vector<Job> jobs, Texts texts);
  bool Running() const { return running_; }
  // Another bound for the fetches that follow (tests use a small one).
  void SetMaxBytes(std::int64_t bytes) { maxBytes_ = bytes; }

 signals:
  // Guide nth (from 0) of count is on its way: bytes so far, and the whole (0 unknown).
  void Progress(int nth, int count, qint64 received, qint64 total);
  // A guide is done: ok with the programmes its index holds now, else why not.
  void Loaded(const QString& address, bool ok, const QString& reason, qulonglong programmes);
  // Every guide is done.
  void Finished();

 private:
  void Run(std::vector<Job> jobs, Texts texts, std::int64_t maxBytes, int generation);
  void Stop();

  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::int64_t maxBytes_ = kMaxBytes;
  bool running_ = false;
  int generation_ = 0;
};
