#include "logos/logo_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>
#include <memory>

#include "logos/logo_image.h"

namespace qlogos {

namespace {

constexpr int kTransferTimeoutMs = 20000;
constexpr int kMostRedirects = 5;
constexpr const char* kAddressProperty = "logoAddress";
// The header of a disk entry that stands for a failure: no bytes, fresh for a day.
constexpr const char* kFailedHeader = "X-Quillon-Logo-Failed";

bool IsFailure(const QNetworkCacheMetaData& meta) {
  for (const auto& [name, value] : meta.rawHeaders())
    if (name == kFailedHeader) return true;
  return false;
}

// The bytes of a cache entry, or none when it is missing or larger than a logo can be.
QByteArray ReadEntry(QNetworkDiskCache& disk, const QUrl& url) {
  std::unique_ptr<QIODevice> entry(disk.data(url));
  if (!entry || entry->size() > LogoStore::kMostDownloadBytes) return {};
  return entry->readAll();
}

}  // namespace

LogoStore::LogoStore(const QString& folder, QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), now_([] { return QDateTime::currentDateTimeUtc(); }) {
  memory_.setMaxCost(kMostMemoryBytes);
  if (!folder.isEmpty()) {
    disk_ = new QNetworkDiskCache(this);
    disk_->setCacheDirectory(folder);
    disk_->setMaximumCacheSize(kMostDiskBytes);
    network_->setCache(disk_);
  }
  network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

LogoStore::~LogoStore() {
  // A reply still running must not report to a store half gone.
  for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) {
    reply->disconnect(this);
    reply->abort();
  }
}

QString LogoStore::DefaultFolder() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.cache";
  return base + "/quillon/logos";
}

QString LogoStore::Key(const QString& address, int side) { return QString::number(side) + ' ' + address; }

QImage LogoStore::Find(const QString& address, int side) {
  if (const Shown* shown = memory_.object(Key(address, side))) return shown->image;
  if (!disk_ || !Fetchable(QUrl(address))) return {};
  const QString key = Key(address, side);
  if (decoding_.contains(key)) return {};
  const QByteArray bytes = ReadEntry(*disk_, QUrl(address));
  if (bytes.isEmpty()) return {};
  // Decoded on a worker, so a scroll over logos not yet in memory costs the window only
  // the read; the logo arrives as a fetched one does.
  decoding_.insert(key);
  QThreadPool::globalInstance()->start([bytes, side, address, store = QPointer<LogoStore>(this)] {
    QImage image = DecodeLogo(bytes, side);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [store, address, side, image = std::move(image)] {
          if (store) store->Decoded(address, side, image);
        },
        Qt::QueuedConnection);
  });
  return {};
}

void LogoStore::Decoded(const QString& address, int side, const QImage& image) {
  decoding_.erase(Key(address, side));
  if (image.isNull()) {
    Fail(address);
    return;
  }
  // When it is due is read once its user asks for it (Due), not on every find.
  memory_.insert(Key(address, side), new Shown{image, QDateTime()}, image.sizeInBytes());
  emit Arrived(address);
}

bool LogoStore::Due(const QString& address, int side) {
  const QDateTime now = now_();
  Shown* shown = memory_.object(Key(address, side));
  if (shown && shown->nextCheck.isValid()) return shown->nextCheck <= now;
  if (!disk_) return true;
  const QNetworkCacheMetaData meta = disk_->metaData(QUrl(address));
  if (!meta.isValid() || !meta.expirationDate().isValid()) return true;
  if (shown) shown->nextCheck = meta.expirationDate();
  return meta.expirationDate() <= now;
}

void LogoStore::Want(const QStringList& addresses, int side) {
  const QDateTime now = now_();
  QStringList due;
  for (const QString& address : addresses) {
    if (!Fetchable(QUrl(address)) || failures_.Blocked(address, now)) continue;
    if (queue_.IsInFlight(address)) {
      if (!memory_.contains(Key(address, side))) sides_[address].insert(side);
      continue;
    }
    if (Due(address, side)) due << address;
  }
  side_ = side;
  queue_.Want(due);
  Pump();
}

void LogoStore::Pump() {
  while (const std::optional<QString> address = queue_.Next()) Start(*address);
}

void LogoStore::Start(const QString& address) {
  const QUrl url(address);
  QNetworkRequest request{url};
  // Due by the store's own rule: asked of the server, with the cached entry's
  // validators so an unchanged logo costs a "not modified".
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  if (disk_)
    for (const auto& [name, value] : disk_->metaData(url).rawHeaders()) {
      if (name.compare("ETag", Qt::CaseInsensitive) == 0) request.setRawHeader("If-None-Match", value);
      if (name.compare("Last-Modified", Qt::CaseInsensitive) == 0) request.setRawHeader("If-Modified-Since", value);
    }
  request.setMaximumRedirectsAllowed(kMostRedirects);
  request.setTransferTimeout(kTransferTimeoutMs);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillon"));
  sides_[address].insert(side_);
  ++started_;
  QNetworkReply* reply = network_->get(request);
  reply->setProperty(kAddressProperty, address);
  connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
    if (received > kMostDownloadBytes || total > kMostDownloadBytes) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { Finished(reply); });
}

void LogoStore::Finished(QNetworkReply* reply) {
  reply->deleteLater();
  const QString address = reply->property(kAddressProperty).toString();
  queue_.Done(address);
  const std::set<int> sides = sides_[address];
  sides_.erase(address);
  const QDateTime now = now_();
  if (reply->error() != QNetworkReply::NoError) {
    // A logo fetched before stays shown; it is asked for again in a day.
    failures_.Failed(address, now);
    if (disk_) {
      const QNetworkCacheMetaData meta = disk_->metaData(QUrl(address));
      if (!meta.isValid() || IsFailure(meta)) RecordFailure(QUrl(address), now);
    }
    Pump();
    return;
  }
  const bool unchanged = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 304;
  const QByteArray bytes =
      unchanged && disk_ ? ReadEntry(*disk_, QUrl(address)) : reply->read(kMostDownloadBytes + 1);
  bool shown = false;
  for (int side : sides) {
    QImage image = DecodeLogo(bytes, side);
    if (image.isNull()) break;
    const qint64 cost = image.sizeInBytes();
    memory_.insert(Key(address, side), new Shown{image, NextCheck({}, now)}, cost);
    shown = true;
  }
  if (shown) {
    failures_.Forget(address);
    KeepUnderAddress(address, reply->url(), bytes);
    MarkChecked(address, now);
    emit Arrived(address);
  } else {
    Fail(address);
  }
  Pump();
}

void LogoStore::Fail(const QString& address) {
  const QDateTime now = now_();
  failures_.Failed(address, now);
  const QString suffix = ' ' + address;
  for (const QString& key : memory_.keys())
    if (key.endsWith(suffix)) memory_.remove(key);
  // What is no logo leaves the cache; the failure takes its place.
  if (disk_) RecordFailure(QUrl(address), now);
}

void LogoStore::RecordFailure(const QUrl& address, const QDateTime& at) {
  QNetworkCacheMetaData meta;
  meta.setUrl(address);
  meta.setSaveToDisk(true);
  meta.setExpirationDate(at.addSecs(std::chrono::seconds(kRetry).count()));
  meta.setRawHeaders({{kFailedHeader, "1"}});
  disk_->remove(address);
  if (QIODevice* out = disk_->prepare(meta)) disk_->insert(out);
}

void LogoStore::KeepUnderAddress(const QString& address, const QUrl& answered, const QByteArray& bytes) {
  const QUrl asked(address);
  if (!disk_ || answered == asked) return;
  QNetworkCacheMetaData meta = disk_->metaData(answered);
  if (!meta.isValid()) return;
  meta.setUrl(asked);
  if (QIODevice* out = disk_->prepare(meta)) {
    out->write(bytes);
    disk_->insert(out);
  }
}

void LogoStore::MarkChecked(const QString& address, const QDateTime& at) {
  if (!disk_) return;
  QNetworkCacheMetaData meta = disk_->metaData(QUrl(address));
  if (!meta.isValid()) return;
  meta.setExpirationDate(NextCheck(meta.expirationDate(), at));
  disk_->updateMetaData(meta);
  for (const QString& key : memory_.keys())
    if (key.endsWith(' ' + address))
      if (Shown* shown = memory_.object(key)) shown->nextCheck = meta.expirationDate();
}

}  // namespace qlogos
