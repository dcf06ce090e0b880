// SPDX-License-Identifier: GPL-3.0-or-later
#include "logos/logo_image.h"

#include <QBuffer>
#include <QImageReader>

namespace qlogos {

QImage DecodeLogo(const QByteArray& bytes, int side) {
  if (side <= 0) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer);
  // A single frame at most the largest size allowed; reading stops at the header.
  reader.setAllocationLimit(kMostSide * kMostSide * 4 / (1024 * 1024) + 1);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMostSide || size.height() > kMostSide) return {};
  reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  QImage image;
  if (!reader.read(&image)) return {};
  return image;
}

}  // namespace qlogos
