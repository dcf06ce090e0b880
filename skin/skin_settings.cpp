// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/skin_settings.h"

#include "skin/skin_style.h"

void SkinSettings::SetUIStyle(int style) {
  uiStyle_ = style;
  ReadItems();
}

void SkinSettings::SetFileTheme(QObject* theme) {
  fileTheme_ = theme;
  ReadItems();
}

TsuiStyle* SkinSettings::Restyle(QWidget* self, const TsuiMenuTheme* menu) {
  look_ = suilook::Read(fileTheme_, uiStyle_);
  TsuiStyle* style = TsuiStyle::For(look_, menu);
  style->Adopt(self);
  self->update();
  return style;
}
