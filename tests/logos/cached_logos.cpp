// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/logos/cached_logos.h"

#include <QImage>
#include <QNetworkDiskCache>
#include <QPainter>
#include <stdexcept>

#include "logos/logo_store.h"

namespace logotest {

// Writes through QNetworkDiskCache's own prepare and insert, so the entry carries the cache's
// format and metadata instead of being a plain file in the folder.
void CacheLogo(const QString& address, QColor colour, int w, int h) {
  QNetworkDiskCache cache;
  cache.setCacheDirectory(qlogos::LogoStore::DefaultFolder());
  QNetworkCacheMetaData meta;
  meta.setUrl(QUrl(address));
  meta.setSaveToDisk(true);
  meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
  meta.setRawHeaders({{"Content-Type", "image/png"}});
  QImage logo(w, h, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  {
    // The painter lives in this block so that its painting is finished before the image is saved
    // below.
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // For the default 200 x 120, the smaller side is 120, which gives corners of radius 24 and a
    // disc of radius 36.
    p.drawRoundedRect(QRectF(0, 0, w, h), std::min(w, h) / 5.0, std::min(w, h) / 5.0);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(w / 2.0, h / 2.0), std::min(w, h) * 0.3, std::min(w, h) * 0.3);
  }
  QIODevice* out = cache.prepare(meta);
  if (!out) throw std::runtime_error("the logo cache cannot be written");
  logo.save(out, "PNG");
  cache.insert(out);
}

}  // namespace logotest
