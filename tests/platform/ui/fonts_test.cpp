// SPDX-License-Identifier: GPL-3.0-or-later
// Symbols common in public channel lists show in the windows' fonts, not as empty boxes:
// every glyph laid out for them is a real one, not the font's "missing" glyph (0).
#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QTextLayout>

#include "platform/ui/fonts.h"

namespace {

// The glyphs of text laid out in font that are the missing glyph.
int MissingGlyphs(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  int missing = 0;
  for (const QGlyphRun& run : layout.glyphRuns())
    for (quint32 glyph : run.glyphIndexes()) missing += glyph == 0;
  return missing;
}

TEST(SymbolFallbacks, SymbolsInNamesShowInTheWindowsFonts) {
  qui::UseSymbolFallbacks();
  const std::vector<std::pair<const char*, QString>> symbols = {
      {"circled S", QString::fromUtf8("Sport \xe2\x93\x88")},
      {"circled Y", QString::fromUtf8("\xe2\x93\x8e Kids")},
      {"superscript HD", QString::fromUtf8("News \xe1\xb4\xb4\xe1\xb4\xb0")},
      {"superscript 4K", QString::fromUtf8("Nature \xe2\x81\xb4\xe1\xb4\xb7")},
      {"star and notes", QString::fromUtf8("\xe2\x98\x85 Hits \xe2\x99\xab")},
      {"television", QString::fromUtf8("\xf0\x9f\x93\xba TV")},
      {"German flag", QString::fromUtf8("\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa Das Erste")},
      {"red circle", QString::fromUtf8("\xf0\x9f\x94\xb4 Live")},
  };
  for (const char* family : {"MS Sans Serif", "Tahoma"}) {
    QFont font(family);
    font.setPixelSize(15);
    for (const auto& [what, text] : symbols)
      EXPECT_EQ(MissingGlyphs(text, font), 0) << what << " in " << family;
  }
}

}  // namespace
