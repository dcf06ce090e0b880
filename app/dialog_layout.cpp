// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialog_layout.h"

#include <QBoxLayout>
#include <QPushButton>
#include <algorithm>

#include "skin/controls.h"
#include "skin/file_theme.h"

namespace dlg {

// Returns the layout it was given, so it can wrap a new layout in place.
QBoxLayout* Bare(QBoxLayout* layout) {
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

void FitToCaption(QPushButton* button, int minimumWidth, int minimumHeight) {
  // Ampersands are removed because they mark mnemonics and are not drawn; a 40 px caption gives a
  // width of 64 unless minimumWidth is larger.
  const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
  const int width = std::max(text + 24, minimumWidth);
  // A minimum height of zero or less leaves the height free.
  if (minimumHeight > 0)
    button->setFixedSize(width, std::max(button->sizeHint().height(), minimumHeight));
  else
    button->setFixedWidth(width);
}

void CentreOver(QWidget* dialog, const QWidget* owner) {
  // Without an owner the dialog keeps its geometry; the centre is taken from the owner's geometry,
  // in its parent's coordinates.
  if (!owner) return;
  QRect placed(QPoint(), dialog->size());
  placed.moveCenter(owner->geometry().center());
  dialog->setGeometry(placed);
}

QVBoxLayout* MakeFixedFrame(QWidget* dialog, TsuiForm*& frame, TPanel*& panel) {
  auto* window = Bare(new QVBoxLayout(dialog));
  frame = new TsuiForm("frmSui", dialog);
  frame->MinimizeButton()->hide();
  frame->MaximizeButton()->hide();
  window->addWidget(frame);
  // The panel fills the frame below its title bar: the frame's contents rect.
  panel = new TPanel("imgPal1", frame);
  Bare(new QVBoxLayout(frame))->addWidget(panel);
  auto* inside = new QVBoxLayout(panel);
  // Margins of 16, 8, 14 and 16 inside the panel, around the dialog's own controls.
  inside->setContentsMargins(16, 8, 14, 16);
  inside->setSpacing(0);
  return inside;
}

void ShowOver(QWidget* dialog, const QWidget* owner) {
  // A dialog already shown keeps its place, so one the user moved does not jump back.
  if (!dialog->isVisible()) CentreOver(dialog, owner);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void AddButtonRow(QBoxLayout* panel, std::initializer_list<QPushButton*> buttons) {
  // The stretch pushes the button row to the bottom of the panel, and the row's own stretch pushes
  // the buttons to the right.
  panel->addStretch(1);
  auto* row = Bare(new QHBoxLayout);
  row->setSpacing(23);
  panel->addLayout(row);
  row->addStretch(1);
  for (QPushButton* button : buttons) row->addWidget(button);
  // The first button listed becomes the default, so Enter presses it.
  if (buttons.size() > 0) (*buttons.begin())->setDefault(true);
}

void MakeLook(QWidget* dialog, const char* name, const TsuiThemeMgrCompList& components, TsuiUIStyle style,
              TsuiThemeManager*& manager, TsuiFileTheme*& fileTheme) {
  manager = new TsuiThemeManager(dialog);
  manager->setObjectName(name);
  fileTheme = new TsuiFileTheme(dialog);
  fileTheme->setObjectName("suiFileTheme");
  manager->SetCompList(components);
  // The file theme is given to the manager before the style is set.
  manager->SetFileTheme(fileTheme);
  manager->SetUIStyle(style);
}

}  // namespace dlg
