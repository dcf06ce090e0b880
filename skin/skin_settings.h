// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every skinned control shares: its UIStyle and FileTheme, and the published
// properties through which a theme manager and the translation pass reach it.
#include <QObject>
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/ui/ui.h"
#include "skin/look.h"
#include "skin/menu_theme.h"
#include "skin/themes.h"

class TsuiStyle;

// UIStyle and FileTheme of a skinned control. The style is a TsuiUIStyle value, as an
// int so it can be written by name; FileTheme refers to the window's theme file
// component, or none. Writing either makes the control read its items again
// (UsingFileTheme chooses between the theme file and a built-in style) and draw with
// them.
class SkinSettings {
 public:
  // The fallback of every style.
  static constexpr int kDefaultStyle = int(TsuiUIStyle::DeepBlue);

  virtual ~SkinSettings() = default;
  int UIStyle() const { return uiStyle_; }
  void SetUIStyle(int style);
  QObject* FileTheme() const { return fileTheme_; }
  void SetFileTheme(QObject* theme);
  // The items read last.
  const suilook::Look& Look() const { return *look_; }

 protected:
  // Reads the items and hands them to the control's drawing; each control calls it
  // once when it is made.
  virtual void ReadItems() = 0;
  // The common part of ReadItems: the items, and the style that draws them given to
  // self and its parts.
  TsuiStyle* Restyle(QWidget* self, const TsuiMenuTheme* menu = nullptr);
  std::shared_ptr<const suilook::Look> look_;

 private:
  int uiStyle_ = kDefaultStyle;
  QPointer<QObject> fileTheme_;
};

#define QUILLON_SKIN_PROPERTIES                        \
  Q_PROPERTY(int UIStyle READ UIStyle WRITE SetUIStyle) \
  Q_PROPERTY(QObject* FileTheme READ FileTheme WRITE SetFileTheme)

// A control's hint is its tool tip.
#define QUILLON_HINT_PROPERTY                                                \
  Q_PROPERTY(QString Hint READ Hint WRITE SetHint)                           \
                                                                             \
 public:                                                                     \
  QString Hint() const { return qui::PlainToolTip(this); }                   \
  void SetHint(const QString& hint) { qui::SetPlainToolTip(this, hint); }    \
                                                                             \
 private:
