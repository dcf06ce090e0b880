// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Symbols in channel names and stream titles (Ⓢ, ᴴᴰ, ⁴ᴷ, ★, flags, emoji) show in
// whichever system font has them: the families the windows ask for ("MS Sans Serif",
// "Tahoma") and the application's font fall back to DejaVu Sans, then Symbola, then
// Noto Color Emoji, before Qt's own fallback.
#include <QStringList>

namespace qui {

// The families tried after the one a widget asks for, in order.
const QStringList& SymbolFallbacks();

// Installs them as substitutes; once per process, whoever calls first.
void UseSymbolFallbacks();

}  // namespace qui
