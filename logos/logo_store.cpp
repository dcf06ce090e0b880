// SPDX-License-Identifier: GPL-3.0-or-later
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

// Serves logos from memory at once, probes the disk cache on the thread pool and fetches over the
// network what is missing or due. Find and Want start probes; Probed either shows the decoded
// logo, blocks an earlier failure, or queues a fetch through FetchIfWanted. Pump starts fetches as
// FetchQueue allows, and Finished decodes each at every size asked meanwhile. Failures are kept in
// FailureBook and as empty marked entries on disk, so a later run honours the same day.
constexpr int kTransferTimeoutMs = 20000;
constexpr int kMostRedirects = 5;
// The address asked for rides on the reply, because reply->url() is the last one after redirects.
constexpr const char* kAddressProperty = "logoAddress";
// The header of a disk entry that stands for a failure: no bytes, fresh for a day.
constexpr const char* kFailedHeader = "X-Quillon-Logo-Failed";

// The marker is matched by its exact name, as RecordFailure writes it.
bool IsFailure(const QNetworkCacheMetaData& meta) {
  for (const auto& [name, value] : meta.rawHeaders())
    if (name == kFailedHeader) return true;
  return false;
}

// The bytes of a cache entry, or none when it is missing or larger than a logo can be.
QByteArray ReadEntry(QNetworkDiskCache& disk, const QUrl& url) {
  std::unique_ptr<QIODevice> entry(disk.data(url));
  // The size is checked before reading, so an oversized entry is never loaded; empty bytes decode
  // to no image.
  if (!entry || entry->size() > LogoStore::kMostDownloadBytes) return {};
  return entry->readAll();
}

}  // namespace

LogoStore::LogoStore(const QString& folder, QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), now_([] { return QDateTime::currentDateTimeUtc(); }) {
  // Costs are image bytes, so the memory cache holds at most 16 MiB of scaled pictures.
  memory_.setMaxCost(kMostMemoryBytes);
  folder_ = folder;
  if (!folder.isEmpty()) {
    disk_ = new QNetworkDiskCache(this);
    disk_->setCacheDirectory(folder);
    disk_->setMaximumCacheSize(kMostDiskBytes);
    network_->setCache(disk_);
  }
  // Redirects are followed, but never from https down to http.
  network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

LogoStore::~LogoStore() {
  // A reply still running must not report to a store half gone.
  for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) {
    // Disconnecting first keeps abort from reaching Finished on a store being destroyed.
    reply->disconnect(this);
    reply->abort();
  }
}

QString LogoStore::DefaultFolder() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored like an unset one.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.cache";
  return base + "/quillon/logos";
}

QString LogoStore::Key(const QString& address, int side) { return QString::number(side) + ' ' + address; }

QImage LogoStore::Find(const QString& address, int side) {
  sides_.insert(side);
  if (const Shown* shown = memory_.object(Key(address, side))) return shown->image;
  // One being fetched comes when its fetch ends.
  if (disk_ && Fetchable(QUrl(address)) && !failures_.Blocked(address, now_()) && !queue_.IsInFlight(address) &&
      !queue_.IsWaiting(address))
    StartProbe(address, side);
  return {};
}

void LogoStore::Want(const QStringList& addresses, int side) {
  const QDateTime now = now_();
  QStringList due;
  wanted_.clear();
  side_ = side;
  sides_.insert(side);
  for (const QString& address : addresses) {
    if (!Fetchable(QUrl(address)) || failures_.Blocked(address, now)) continue;
    wanted_.insert(address);
    if (queue_.IsInFlight(address)) {
      // The running fetch decodes at this size too, unless memory has it already.
      if (!memory_.contains(Key(address, side))) fetchSides_[address].insert(side);
      continue;
    }
    if (queue_.IsWaiting(address)) {
      // Kept: queue_.Want below drops any waiting address not in due.
      due << address;
      continue;
    }
    if (const Shown* shown = memory_.object(Key(address, side))) {
      // A logo in memory is fetched again only once its check is due.
      if (shown->nextCheck <= now) due << address;
    } else if (disk_) {
      // Fetched, if at all, once the probe has found it missing or due.
      StartProbe(address, side);
    } else {
      due << address;
    }
  }
  queue_.Want(due);
  Pump();
}

void LogoStore::StartProbe(const QString& address, int side) {
  if (!probing_.insert(Key(address, side)).second) return;
  // The store may be gone when the result comes back, hence the QPointer.
  QThreadPool::globalInstance()->start([folder = folder_, address, side, store = QPointer<LogoStore>(this)] {
    // A cache object of the worker's own: the store's is the GUI thread's alone. Both
    // only read or replace whole files.
    QNetworkDiskCache disk;
    disk.setCacheDirectory(folder);
    const QUrl url(address);
    Probe probe{address, side};
    const QNetworkCacheMetaData meta = disk.metaData(url);
    probe.found = meta.isValid();
    probe.failure = probe.found && IsFailure(meta);
    probe.expiry = meta.expirationDate();
    if (probe.found && !probe.failure) probe.image = DecodeLogo(ReadEntry(disk, url), side);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [store, probe = std::move(probe)] {
          if (store) store->Probed(probe);
        },
        Qt::QueuedConnection);
  });
}

void LogoStore::Probed(const Probe& probe) {
  probing_.erase(Key(probe.address, probe.side));
  const QDateTime now = now_();
  const bool fresh = probe.expiry.isValid() && probe.expiry > now;
  if (!probe.image.isNull()) {
    memory_.insert(Key(probe.address, probe.side), new Shown{probe.image, probe.expiry}, probe.image.sizeInBytes());
    emit Arrived(probe.address);
    // Shown at once even when stale, then asked of the server again.
    if (!fresh) FetchIfWanted(probe.address, probe.side);
  } else if (probe.failure && fresh) {
    // A failure of an earlier run: its day is not over.
    failures_.Failed(probe.address, probe.expiry.addSecs(-std::chrono::seconds(kRetry).count()));
  } else if (probe.found && !probe.failure) {
    // A disk entry that holds bytes but no readable picture of an allowed size.
    Fail(probe.address);
  } else {
    // Nothing on disk, or a failure whose day has passed.
    FetchIfWanted(probe.address, probe.side);
  }
}

void LogoStore::FetchIfWanted(const QString& address, int side) {
  if (!wanted_.contains(address) || failures_.Blocked(address, now_()) || queue_.IsInFlight(address)) return;
  fetchSides_[address].insert(side);
  queue_.Add(address);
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
  // The size of the latest Want is always decoded, whatever sizes asked earlier.
  fetchSides_[address].insert(side_);
  ++started_;
  QNetworkReply* reply = network_->get(request);
  reply->setProperty(kAddressProperty, address);
  connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
    // A declared total over the cap aborts as early as the bytes counted.
    if (received > kMostDownloadBytes || total > kMostDownloadBytes) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { Finished(reply); });
}

void LogoStore::Finished(QNetworkReply* reply) {
  // Deleted later, since this runs inside the reply's finished signal.
  reply->deleteLater();
  const QString address = reply->property(kAddressProperty).toString();
  queue_.Done(address);
  // Copied before the erase.
  const std::set<int> sides = fetchSides_[address];
  fetchSides_.erase(address);
  const QDateTime now = now_();
  if (reply->error() != QNetworkReply::NoError) {
    // A logo fetched before stays shown; it is asked for again in a day.
    failures_.Failed(address, now);
    if (disk_) {
      const QNetworkCacheMetaData meta = disk_->metaData(QUrl(address));
      // A good logo stored earlier stays on disk; only a missing entry or an old failure is
      // replaced.
      if (!meta.isValid() || IsFailure(meta)) RecordFailure(QUrl(address), now);
    }
    Pump();
    return;
  }
  const bool unchanged = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 304;
  // With a 304 the body is empty; the picture is in the disk entry whose validators were sent.
  const QByteArray bytes =
      unchanged && disk_ ? ReadEntry(*disk_, QUrl(address)) : reply->read(kMostDownloadBytes + 1);
  bool shown = false;
  for (int side : sides) {
    QImage image = DecodeLogo(bytes, side);
    // The same bytes that fail at one size fail at all.
    if (image.isNull()) break;
    const qint64 cost = image.sizeInBytes();
    // A week ahead for now; MarkChecked replaces it with the disk entry's date.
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
  // Every size ever asked, since each size is its own key.
  for (int side : sides_) memory_.remove(Key(address, side));
  // What is no logo leaves the cache; the failure takes its place.
  if (disk_) RecordFailure(QUrl(address), now);
}

void LogoStore::RecordFailure(const QUrl& address, const QDateTime& at) {
  QNetworkCacheMetaData meta;
  meta.setUrl(address);
  meta.setSaveToDisk(true);
  meta.setExpirationDate(at.addSecs(std::chrono::seconds(kRetry).count()));
  meta.setRawHeaders({{kFailedHeader, "1"}});
  // Removed first so no old bytes stay; the failure entry's body is empty.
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
  // A server expiry one hour away becomes a week from the check.
  meta.setExpirationDate(NextCheck(meta.expirationDate(), at));
  disk_->updateMetaData(meta);
  for (int side : sides_)
    if (Shown* shown = memory_.object(Key(address, side))) shown->nextCheck = meta.expirationDate();
}

}  // namespace qlogos
