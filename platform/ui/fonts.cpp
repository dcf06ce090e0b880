// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/fonts.h"

#include <QApplication>
#include <QFont>
#include <mutex>

namespace qui {

// Built on the first call and kept for the whole process, so the returned reference stays valid.
const QStringList& SymbolFallbacks() {
  static const QStringList families = {"DejaVu Sans", "Symbola", "Noto Color Emoji"};
  return families;
}

void UseSymbolFallbacks() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The application font's family is read at this first call only; a font set later gets no
    // substitutes.
    for (const QString& family : {QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"), QApplication::font().family()})
      QFont::insertSubstitutions(family, SymbolFallbacks());
  });
}

}  // namespace qui
