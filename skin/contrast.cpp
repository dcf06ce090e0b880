// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/contrast.h"

#include <algorithm>
#include <cmath>

namespace suicontrast {

namespace {

// Turns one sRGB channel in 0..1 into linear light; for example, 0.5 takes the power branch,
// giving (0.555 / 1.055)^2.4, about 0.214.
double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Starts at 21, the highest possible ratio, so an empty list of grounds yields 21 and any text
// counts as readable.
double LeastContrast(const QColor& text, std::initializer_list<QColor> grounds) {
  double least = 21;
  for (const QColor& g : grounds) least = std::min(least, ContrastRatio(text, g));
  return least;
}

}  // namespace

// The weights add up to 1, so white gives 1 and black gives 0.
double RelativeLuminance(const QColor& c) {
  const QColor rgb = c.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An invalid text colour always falls through to the choice between black and white, and on a tie
// black wins.
QColor ReadableOn(const QColor& text, std::initializer_list<QColor> grounds) {
  if (text.isValid() && LeastContrast(text, grounds) >= kReadable) return text;
  const QColor black(Qt::black), white(Qt::white);
  return LeastContrast(black, grounds) >= LeastContrast(white, grounds) ? black : white;
}

}  // namespace suicontrast
