// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the logo decode, as a logo server may answer: it must refuse
// or give a picture within the side asked for, never read outside the bytes, loop or
// allocate more than a logo of the largest size allowed.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "logos/logo_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (int side : {16, 128}) {
    const QImage logo = qlogos::DecodeLogo(bytes, side);
    if (!logo.isNull() && (logo.width() > side || logo.height() > side)) __builtin_trap();
  }
  return 0;
}
