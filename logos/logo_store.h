// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LogoStore: channel logos fetched in the background with Qt Network, kept on disk in a
// QNetworkDiskCache (at most kMostDiskBytes, the oldest evicted first) and, scaled to
// the sizes shown, in memory (a QCache bounded by bytes). Only what its user wants now
// is fetched (FetchQueue's limits); a logo that fails is not tried again for a day
// (FailureBook, and an empty entry in the disk cache for the next runs). Lives on the
// GUI thread, which never reads the disk cache: Qt's thread pool looks a logo up there
// and decodes it (a probe), and Qt Network fetches, meanwhile.
#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <map>
#include <set>

#include "logos/logo_queue.h"
#include "logos/logo_rules.h"

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

namespace qlogos {

class LogoStore : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMostDiskBytes = 200LL * 1024 * 1024;
  static constexpr qint64 kMostMemoryBytes = 16LL * 1024 * 1024;
  // A logo's answer larger than this is no logo.
  static constexpr qint64 kMostDownloadBytes = 4LL * 1024 * 1024;

  // The disk cache in folder; an empty folder keeps logos in memory only.
  explicit LogoStore(const QString& folder, QObject* parent = nullptr);
  ~LogoStore() override;

  // $XDG_CACHE_HOME/quillon/logos, else ~/.cache/quillon/logos.
  static QString DefaultFolder();

  // The logo of address at side x side pixels from memory; null when it has not come
  // (yet) or cannot be shown. One not in memory is looked up in the disk cache on a
  // worker thread: Arrived tells when it is found. Fetches nothing.
  QImage Find(const QString& address, int side);
  // The addresses shown now at side pixels: those in neither cache, or due for a
  // check, are fetched; any waiting that are not among them are dropped.
  void Want(const QStringList& addresses, int side);
  // A probe or a fetch is still running, or a fetch waits.
  bool Busy() const { return !probing_.empty() || queue_.InFlight() > 0 || queue_.Waiting() > 0; }

  // The clock the fresh and retry rules read; tests move it.
  void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }
  // Fetches started since the store was made.
  int Started() const { return started_; }
  const FetchQueue& Queue() const { return queue_; }

 signals:
  // A logo of address came, fetched or from the disk cache; Find now finds it.
  void Arrived(const QString& address);

 private:
  struct Shown {
    QImage image;
    QDateTime nextCheck;
  };
  // What a probe found in the disk cache.
  struct Probe {
    QString address;
    int side = 0;
    bool found = false;
    bool failure = false;
    QDateTime expiry;
    QImage image;
  };
  static QString Key(const QString& address, int side);
  // Looks the logo up in the disk cache on a worker thread; once per key at a time.
  void StartProbe(const QString& address, int side);
  void Probed(const Probe& probe);
  // Queues address, to be shown at side, when its user still wants it and it is not
  // blocked.
  void FetchIfWanted(const QString& address, int side);
  void Pump();
  void Start(const QString& address);
  void Finished(QNetworkReply* reply);
  // A logo that is no logo: out of memory and off the disk, and asked for again in a day.
  void Fail(const QString& address);
  // The failure in the disk cache, in the logo's place, so the next run waits the day too.
  void RecordFailure(const QUrl& address, const QDateTime& at);
  // A logo answered from another address (a redirect) is kept under the one asked
  // for too, so the next run finds it without asking.
  void KeepUnderAddress(const QString& address, const QUrl& answered, const QByteArray& bytes);
  // The disk entry's next check, from the server's expiry and the time it was checked.
  void MarkChecked(const QString& address, const QDateTime& at);

  QNetworkAccessManager* network_;
  QString folder_;
  QNetworkDiskCache* disk_ = nullptr;
  QCache<QString, Shown> memory_;
  FetchQueue queue_;
  FailureBook failures_;
  // The keys being probed.
  std::set<QString> probing_;
  // The addresses of the last Want.
  QSet<QString> wanted_;
  // The sizes wanted of each address in flight.
  std::map<QString, std::set<int>> fetchSides_;
  // Every size a logo was asked for at: the keys an address can have in memory.
  std::set<int> sides_;
  std::function<QDateTime()> now_;
  // The size the last Want asked for.
  int side_ = 16;
  int started_ = 0;
};

}  // namespace qlogos
