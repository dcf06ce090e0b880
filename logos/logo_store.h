#pragma once
// LogoStore: channel logos fetched in the background with Qt Network, kept on disk in a
// QNetworkDiskCache (at most kMostDiskBytes, the oldest evicted first) and, scaled to
// the sizes shown, in memory (a QCache bounded by bytes). Only what its user wants now
// is fetched (FetchQueue's limits); a logo that fails is not tried again for a day
// (FailureBook, and an empty entry in the disk cache for the next runs). Lives on the GUI thread; Qt Network fetches and Qt's thread pool
// decodes what the disk cache holds meanwhile.
#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QObject>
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
  // (yet) or cannot be shown. One in the disk cache is read and then decoded on a
  // worker thread: Arrived tells when it is found. Fetches nothing.
  QImage Find(const QString& address, int side);
  // The addresses shown now at side pixels: those not in the cache, or due for a
  // check, are fetched; any waiting that are not among them are dropped.
  void Want(const QStringList& addresses, int side);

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
  static QString Key(const QString& address, int side);
  bool Due(const QString& address, int side);
  void Pump();
  void Start(const QString& address);
  void Finished(QNetworkReply* reply);
  // A logo that is no logo: out of memory and off the disk, and asked for again in a day.
  void Fail(const QString& address);
  // The failure in the disk cache, in the logo's place, so the next run waits the day too.
  void RecordFailure(const QUrl& address, const QDateTime& at);
  void Decoded(const QString& address, int side, const QImage& image);
  // A logo answered from another address (a redirect) is kept under the one asked
  // for too, so the next run finds it without asking.
  void KeepUnderAddress(const QString& address, const QUrl& answered, const QByteArray& bytes);
  // The disk entry's next check, from the server's expiry and the time it was checked.
  void MarkChecked(const QString& address, const QDateTime& at);

  QNetworkAccessManager* network_;
  QNetworkDiskCache* disk_ = nullptr;
  QCache<QString, Shown> memory_;
  FetchQueue queue_;
  FailureBook failures_;
  // The keys being decoded from the disk cache.
  std::set<QString> decoding_;
  // The sizes wanted of each address in flight.
  std::map<QString, std::set<int>> sides_;
  std::function<QDateTime()> now_;
  // The size the last Want asked for.
  int side_ = 16;
  int started_ = 0;
};

}  // namespace qlogos
