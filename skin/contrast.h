// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readable text on a skin's colours: WCAG 2's relative luminance and contrast ratio,
// and the choice of a text colour that reaches kReadable.
#include <QColor>
#include <initializer_list>

namespace suicontrast {

// The least contrast of normal text (WCAG 2, level AA).
inline constexpr double kReadable = 4.5;

// 0 for black to 1 for white, from the sRGB channels.
double RelativeLuminance(const QColor& c);
// (lighter + 0.05) / (darker + 0.05): 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// text, when it reaches kReadable on every ground; else black or white, whichever
// contrasts more with the ground it contrasts least with.
QColor ReadableOn(const QColor& text, std::initializer_list<QColor> grounds);

}  // namespace suicontrast
