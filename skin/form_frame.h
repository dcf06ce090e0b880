// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The skinned window frame: it covers its window's client area and draws the window's
// own title bar with its buttons, its borders and round corners.
#include <QAbstractButton>
#include <QFrame>
#include <QMenuBar>
#include <QPointer>

#include "skin/skin_settings.h"

class TsuiTitleButton;

// The skinned window frame: covers its window's client area and draws the window's
// own title bar (control box, caption, minimise, maximise and close buttons), its
// borders and round corners, and shows the window's menu bar under the title. The
// window loses the window system's frame; dragging the title moves it, dragging a
// border resizes it. Its caption is the window's title.
class TsuiForm : public QFrame, public SkinSettings {
  Q_OBJECT
  QUILLON_SKIN_PROPERTIES
  QUILLON_HINT_PROPERTY
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool UIStyleAutoUpdateSub READ UIStyleAutoUpdateSub WRITE SetUIStyleAutoUpdateSub)

 public:
  TsuiForm(const QString& name, QWidget* parent);
  QString Caption() const { return window()->windowTitle(); }
  void SetCaption(const QString& caption) { window()->setWindowTitle(caption); }

  // The menu bar stays a component of the window (its parent is the frame's window or
  // another ancestor, and it is made after the frame); the frame keeps height pixels
  // free under its title bar and lays the bar over them. A skinned menu bar takes the
  // frame's style and theme file.
  void SetMenu(QMenuBar* menu, int height);
  QMenuBar* Menu() const { return menu_; }

  // Off in every window of the system: on, writing the frame's settings writes them to
  // its direct child controls too.
  bool UIStyleAutoUpdateSub() const { return autoUpdateSub_; }
  void SetUIStyleAutoUpdateSub(bool on) { autoUpdateSub_ = on; }

  // The title bar's height and the area of its caption.
  int TitleHeight() const;
  // The border's width; none while the window fills the screen.
  int BorderWidth() const;
  QRect CaptionRect() const;
  QSize minimumSizeHint() const override;
  TsuiTitleButton* CloseButton() const { return close_; }
  TsuiTitleButton* MaximizeButton() const { return maximize_; }
  TsuiTitleButton* MinimizeButton() const { return minimize_; }

 protected:
  void ReadItems() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void PlaceMenu();
  void PlaceTitleButtons();
  void UpdateMargins();
  void UpdateMask();
  Qt::Edges EdgesAt(const QPoint& at) const;
  bool Framed() const;
  void ToggleMaximized();

  QPointer<QMenuBar> menu_;
  int menuHeight_ = 0;
  bool autoUpdateSub_ = false;
  TsuiTitleButton* close_ = nullptr;
  TsuiTitleButton* maximize_ = nullptr;
  TsuiTitleButton* minimize_ = nullptr;
  // A drag the window system would not take over: moved or sized by hand.
  QPoint dragFrom_;
  QRect dragGeometry_;
  Qt::Edges dragEdges_;
  bool dragging_ = false;
};

// A button of the title bar, drawn from the title bar button strip.
class TsuiTitleButton : public QAbstractButton {
  Q_OBJECT

 public:
  TsuiTitleButton(int kind, TsuiForm* frame);
  int Kind() const { return kind_; }
  void SetKind(int kind);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TsuiForm* frame_;
  int kind_;
};
