// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logo page's colours, taken from the skin: a ground from the window's colour,
// shaded a little towards the bottom, and the controls' text colour on it, or black or
// white where that would fall below the readable contrast on any part of the ground.
#include <QColor>

#include "skin/look.h"

namespace qplayer {

struct LogoPageColours {
  QColor top, bottom, text;
};

LogoPageColours LogoPageColoursOf(const suilook::Look& look);

}  // namespace qplayer
