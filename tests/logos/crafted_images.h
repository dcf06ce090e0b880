// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Logo files as servers hand them out, good and bad.
#include <QByteArray>
#include <QColor>
#include <string>

namespace logotest {

// A PNG of w x h in one colour.
QByteArray Png(int w, int h, QColor colour);
// A PNG of w x h of noise, which does not compress.
QByteArray NoisePng(int w, int h, int seed);
// A valid PNG whose header says w x h (its CRC right), with a tiny body.
QByteArray PngClaiming(int w, int h);
// The first half of a 200 x 200 PNG.
QByteArray HalfPng();
// An HTML page, as a portal answers for a logo it lost.
QByteArray HtmlPage();

void WriteFile(const std::string& path, const QByteArray& bytes);

}  // namespace logotest
