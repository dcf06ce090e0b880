// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/logo_page.h"

#include "skin/contrast.h"

namespace qplayer {

LogoPageColours LogoPageColoursOf(const suilook::Look& look) {
  // A skin colour that is not valid falls back to a fixed colour.
  const QColor top = look.formBackgroundColor.isValid() ? look.formBackgroundColor : QColor(236, 236, 236);
  // A dark look lightens towards the bottom and a light look darkens, so the shading shows either
  // way.
  const QColor bottom = look.Dark() ? top.lighter(125) : top.darker(112);
  return {top, bottom, suicontrast::ReadableOn(look.controlFontColor, {top, bottom})};
}

}  // namespace qplayer
