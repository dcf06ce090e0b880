// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/logos/crafted_images.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>
#include <stdexcept>
#include <zlib.h>

namespace logotest {

QByteArray Png(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Starts from a real 4 x 4 PNG so that the signature, chunks and pixel data stay well formed; only
// the IHDR size fields are overwritten.
QByteArray PngClaiming(int w, int h) {
  QByteArray bytes = Png(4, 4, Qt::blue);
  // Signature (8), IHDR length (4), "IHDR" (4), then width and height; the CRC covers
  // the type and the 13 bytes of data.
  qToBigEndian<quint32>(quint32(w), bytes.data() + 16);
  qToBigEndian<quint32>(quint32(h), bytes.data() + 20);
  // Offset 12 is the chunk type, and 17 is its 4 bytes plus the 13 data bytes, so the new CRC
  // lands at 12 + 17 = 29.
  const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 17));
  qToBigEndian<quint32>(crc, bytes.data() + 29);
  return bytes;
}

QByteArray NoisePng(int w, int h, int seed) {
  QImage image(w, h, QImage::Format_RGB32);
  // Seeded, so the same seed gives the same pixels and bytes on every run; RGB32 ignores the top
  // byte of each random value.
  QRandomGenerator random{quint32(seed)};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate());
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray HalfPng() {
  const QByteArray whole = NoisePng(200, 200, 7);
  // The IHDR sits at the very start, so cutting at half keeps a readable header while the image
  // data ends early.
  return whole.left(whole.size() / 2);
}

QByteArray HtmlPage() {
  return "<!DOCTYPE html>\n<html><head><title>Not here</title></head><body><p>The logo moved.</p></body></html>\n";
}

void WriteFile(const std::string& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  // A short write fails the same way as a file that cannot be opened.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path);
}

}  // namespace logotest
