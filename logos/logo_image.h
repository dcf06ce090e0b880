// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A logo's bytes to a picture: read only by Qt's image readers, refused from the header
// when it is larger than kMostSide on a side, and decoded straight to the size shown.
#include <QByteArray>
#include <QImage>

namespace qlogos {

inline constexpr int kMostSide = 1024;

// The picture scaled to fit side x side with its proportions; null when the bytes are
// no image Qt reads, its header gives no size or one too large, or it is cut short.
QImage DecodeLogo(const QByteArray& bytes, int side);

}  // namespace qlogos
