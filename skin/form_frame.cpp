// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/form_frame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "skin/skin_style.h"

// ---- TsuiForm

TsuiForm::TsuiForm(const QString& name, QWidget* parent) : QFrame(parent) {
  // The name becomes the objectName, which serves as the frame's component name.
  setObjectName(name);
  // Mouse tracking delivers moves with no button held, so mouseMoveEvent can set the resize cursor
  // over the edges before any press.
  setMouseTracking(true);
  // The frame is the window's frame now.
  if (parent && parent->isWindow()) parent->setWindowFlag(Qt::FramelessWindowHint, true);
  // Watching the parent lets eventFilter repaint the caption when the window title changes, and
  // lay everything out again when the window is maximised or restored.
  if (parent) parent->installEventFilter(this);
  // The three title buttons are children of the frame; PlaceTitleButtons gives them their geometry
  // after every change of look, size or window state.
  minimize_ = new TsuiTitleButton(suilook::kMinimize, this);
  maximize_ = new TsuiTitleButton(suilook::kMaximize, this);
  close_ = new TsuiTitleButton(suilook::kClose, this);
  minimize_->setToolTip(tr("Minimize"));
  maximize_->setToolTip(tr("Maximize"));
  close_->setToolTip(tr("Close"));
  // Each button acts on the top-level window, not on the frame, since the frame only covers that
  // window's client area.
  connect(close_, &QAbstractButton::clicked, this, [this] { window()->close(); });
  connect(minimize_, &QAbstractButton::clicked, this, [this] { window()->showMinimized(); });
  connect(maximize_, &QAbstractButton::clicked, this, [this] { ToggleMaximized(); });
  ReadItems();
}

void TsuiForm::ReadItems() {
  Restyle(this);
  // The plain controls inside take the frame's colours; its own buttons are drawn by
  // the frame.
  setAutoFillBackground(false);
  // A skinned menu bar takes the same theme file and style, so it matches the frame again after
  // each change of settings.
  if (auto* menu = dynamic_cast<SkinSettings*>(menu_.data())) {
    menu->SetFileTheme(FileTheme());
    menu->SetUIStyle(UIStyle());
  }
  // Only direct children are visited, and a child lacking either the FileTheme or the UIStyle
  // property is left as it is.
  if (autoUpdateSub_)
    for (QObject* child : children()) {
      const QMetaObject* mo = child->metaObject();
      if (mo->indexOfProperty("FileTheme") < 0 || mo->indexOfProperty("UIStyle") < 0) continue;
      child->setProperty("FileTheme", QVariant::fromValue(FileTheme()));
      child->setProperty("UIStyle", UIStyle());
    }
  // The new look may change the title height, border width and round corners, so the margins,
  // buttons, menu bar and mask are all placed anew.
  UpdateMargins();
  PlaceTitleButtons();
  PlaceMenu();
  UpdateMask();
  update();
}

int TsuiForm::TitleHeight() const { return look_->TitleHeight(); }

QSize TsuiForm::minimumSizeHint() const {
  // Never narrower than the look's least width, which keeps the title bar whole.
  const QSize inner = QFrame::minimumSizeHint();
  // For example, an inner hint of 100x50 with formMinWidth 130, title 22 and menu 20 gives 130x50.
  return QSize(std::max(inner.width(), look_->formMinWidth), std::max(inner.height(), TitleHeight() + menuHeight_));
}

int TsuiForm::BorderWidth() const { return Framed() ? look_->formBorderWidth : 0; }

bool TsuiForm::Framed() const {
  const QWidget* w = window();
  // True only when the frame is the direct child of a separate window that is neither maximised
  // nor full screen; otherwise it draws no border, offers no resize edges and sets no mask.
  return w != this && parentWidget() == w && !w->isMaximized() && !w->isFullScreen();
}

void TsuiForm::UpdateMargins() {
  const int b = BorderWidth();
  // The top margin keeps child layouts clear of the title bar and menu strip; border 1, title 22
  // and menu 20 give margins 1, 42, 1, 1.
  setContentsMargins(b, TitleHeight() + menuHeight_, b, b);
}

void TsuiForm::SetMenu(QMenuBar* menu, int height) {
  menu_ = menu;
  // With no menu bar no strip is reserved, whatever height is passed.
  menuHeight_ = menu ? height : 0;
  if (auto* skinned = dynamic_cast<SkinSettings*>(menu)) {
    skinned->SetFileTheme(FileTheme());
    skinned->SetUIStyle(UIStyle());
  }
  UpdateMargins();
  PlaceMenu();
}

void TsuiForm::PlaceMenu() {
  // A menu bar without a parent has no coordinates to map into, so it is left where it is.
  if (!menu_ || !menu_->parentWidget()) return;
  const int b = BorderWidth();
  // mapTo turns the point under the title into the coordinates of the menu bar's parent, so the
  // bar covers the strip between the borders even when that parent is an ancestor above the frame.
  menu_->setGeometry(QRect(mapTo(menu_->parentWidget(), QPoint(b, TitleHeight())), QSize(width() - 2 * b, menuHeight_)));
}

void TsuiForm::PlaceTitleButtons() {
  const suilook::Look& l = *look_;
  // The buttons take the first frame's width from the strip; without a strip they are 6 less than
  // the title height, but at least 14, so a 22-pixel title gives 16.
  const int size = l.titleButtons.empty() ? std::max(14, TitleHeight() - 6) : l.titleButtons[0].width();
  const int gap = std::max(0, l.titleButtonLeftOffset);
  // The close button's left edge: width 400, border 1 (counted as at least 2), right offset -1 and
  // size 16 give 400-2-2-1-16 = 379. A positive right offset is ignored.
  int x = width() - std::max(2, BorderWidth()) - 2 + std::min(0, l.titleButtonRightOffset) - size;
  // The top offset is held down so that the button stays inside the title bar.
  const int top = std::min(l.titleButtonTop, std::max(0, TitleHeight() - size));
  maximize_->SetKind(window()->isMaximized() ? suilook::kRestore : suilook::kMaximize);
  // The buttons are laid out from right to left, each a button width plus the left offset further
  // in; a negative left offset counts as no gap.
  for (TsuiTitleButton* b : {close_, maximize_, minimize_}) {
    b->setGeometry(x, top, size, l.titleButtons.empty() ? size : l.titleButtons[0].height());
    x -= size + gap;
  }
}

QRect TsuiForm::CaptionRect() const {
  // With a full 18-frame strip, the caption starts after the control box as well as the border and
  // 6 pixels.
  const int left = BorderWidth() + 6 + (look_->titleButtons.size() == 18 ? look_->titleButtons[0].width() + 4 : 0);
  int right = width() - BorderWidth();
  for (const TsuiTitleButton* b : {close_, maximize_, minimize_})
    if (!b->isHidden()) right = std::min(right, b->geometry().left());
  right -= 6;
  // The width is held at 0 or more, so a very narrow frame gives an empty caption instead of a
  // negative one.
  return QRect(left, 0, std::max(0, right - left), TitleHeight());
}

void TsuiForm::UpdateMask() {
  QWidget* w = window();
  // The mask belongs to the window, so it is only touched when the frame is the window's direct
  // child.
  if (w == this || parentWidget() != w) return;
  const int top = look_->formRoundCorner, bottom = look_->formBottomRoundCorner;
  // Square corners: the mask is cleared when the window is maximised or full screen, when the
  // theme has no round corners, or when the frame does not cover the window exactly.
  if (!Framed() || (top <= 0 && bottom <= 0) || geometry() != w->rect()) {
    w->clearMask();
    return;
  }
  // The window's outline: round corners at the top, and at the bottom where the theme
  // asks for them.
  QRegion region(w->rect());
  const auto cut = [&](int r, bool atTop) {
    if (r <= 0) return;
    for (int i = 0; i < r; ++i) {
      // Row i is cut back to where a circle of radius r crosses the row's middle; with r 4, row 0
      // has dy 3.5 and an inset of int(4-1.94+0.5) = 2, and row 3 has an inset of 0 and is
      // skipped.
      const double dy = r - i - 0.5;
      const int inset = int(r - std::sqrt(std::max(0.0, double(r) * r - dy * dy)) + 0.5);
      if (inset <= 0) continue;
      // Bottom rows are counted upward from the window's last row.
      const int y = atTop ? i : w->height() - 1 - i;
      region -= QRegion(0, y, inset, 1);
      region -= QRegion(w->width() - inset, y, inset, 1);
    }
  };
  cut(top, true);
  cut(bottom, false);
  w->setMask(region);
}

void TsuiForm::paintEvent(QPaintEvent*) {
  const suilook::Look& l = *look_;
  QPainter p(this);
  // A background picture is tiled through the brush; otherwise the plain background colour is
  // used.
  if (!l.formBackground.isNull())
    p.fillRect(rect(), QBrush(l.formBackground));
  else
    p.fillRect(rect(), l.formBackgroundColor);

  const int th = TitleHeight();
  const int lw = l.titleLeft.width(), rw = l.titleRight.width();
  // The title bar's two end pieces keep their natural widths and the client picture stretches
  // between them. Without a client picture the bar is filled with the menu's selection colour.
  if (!l.titleClient.isNull()) {
    p.drawImage(QRect(lw, 0, std::max(0, width() - lw - rw), th), l.titleClient);
    if (!l.titleLeft.isNull()) p.drawImage(QRect(0, 0, lw, th), l.titleLeft);
    if (!l.titleRight.isNull()) p.drawImage(QRect(width() - rw, 0, rw, th), l.titleRight);
  } else {
    p.fillRect(QRect(0, 0, width(), th), l.menuSelectedBackgroundColor);
  }

  // The control box: the window's icon.
  const int b = BorderWidth();
  // The control box is drawn only from a full 18-frame strip, using the normal-state frame of its
  // kind (three frames per kind).
  if (l.titleButtons.size() == 18) {
    const QImage& box = l.titleButtons[suilook::kControlBox * 3];
    p.drawImage(QPoint(b + 5, (th - box.height()) / 2), box);
  }

  QFont font = this->font();
  font.setBold(true);
  p.setFont(font);
  const QRect caption = CaptionRect();
  // Only the built-in MacOS style centres the caption; a theme file always puts it at the left.
  const bool centred = !l.fromFile && l.style == TsuiUIStyle::MacOS;
  // The caption is cut to the caption rectangle with an ellipsis, so it never runs under the
  // buttons.
  const QString text = QFontMetrics(font).elidedText(Caption(), Qt::ElideRight, caption.width());
  const int align = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine;
  // A light title colour gets a translucent black copy one pixel down and right first; a dark one
  // is drawn once.
  if (!suilook::IsLight(l.titleBarFontColor)) {
    p.setPen(l.titleBarFontColor);
  } else {
    // Light text on the bar's picture keeps a soft shadow, so it reads on any shade.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(caption.translated(1, 1), align, text);
    p.setPen(l.titleBarFontColor);
  }
  p.drawText(caption, align, text);

  // The borders below the title bar.
  const int right = b, bottom = b;
  // The side borders start under the title bar; the bottom one spans the full width and covers the
  // sides' lower ends.
  const QRect leftSide(0, th, b, height() - th), rightSide(width() - right, th, right, height() - th);
  const QRect bottomSide(0, height() - bottom, width(), bottom);
  if (b > 0 || right > 0 || bottom > 0) {
    if (!l.leftBorder.isNull()) {
      p.drawImage(leftSide, l.leftBorder);
      // The right border is the left border picture mirrored left to right.
      p.drawImage(rightSide, l.leftBorder.mirrored(true, false));
    } else {
      p.fillRect(leftSide, l.formBorderColor);
      p.fillRect(rightSide, l.formBorderColor);
    }
    if (!l.bottomBorder.isNull())
      p.drawImage(bottomSide, l.bottomBorder);
    else
      p.fillRect(bottomSide, l.formBorderColor);
  }
}

void TsuiForm::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The buttons are anchored to the right edge, the menu width follows the frame's width and the
  // mask follows the window's size, so all three are redone on a resize.
  PlaceTitleButtons();
  PlaceMenu();
  UpdateMask();
}

void TsuiForm::moveEvent(QMoveEvent* event) {
  QFrame::moveEvent(event);
  // A move changes where the frame lies in the menu bar's parent when that parent is an ancestor,
  // so the bar is placed again.
  PlaceMenu();
}

bool TsuiForm::eventFilter(QObject* watched, QEvent* event) {
  // Only the parent's events are acted on, and every event is still passed to QFrame, so nothing
  // is swallowed here.
  if (watched == parent()) {
    switch (event->type()) {
      case QEvent::WindowTitleChange:
        update(QRect(0, 0, width(), TitleHeight()));
        break;
      case QEvent::WindowStateChange:
        // Maximising or restoring changes Framed, so the border width, margins, maximise/restore
        // glyph and mask all change.
        UpdateMargins();
        PlaceTitleButtons();
        PlaceMenu();
        UpdateMask();
        break;
      default:
        break;
    }
  }
  return QFrame::eventFilter(watched, event);
}

bool TsuiForm::event(QEvent* event) {
  // The base class runs first because it resets the contents margins; the frame's margins are set
  // after it.
  const bool done = QFrame::event(event);
  // QFrame keeps its frame in the contents margins and sets them anew when it is
  // polished or restyled; the title bar, menu bar and borders take them back.
  switch (event->type()) {
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::ParentChange:
      UpdateMargins();
      PlaceMenu();
      break;
    default:
      break;
  }
  return done;
}

Qt::Edges TsuiForm::EdgesAt(const QPoint& at) const {
  Qt::Edges edges;
  if (!Framed()) return edges;
  // The side and bottom grips are at least 4 pixels even for thinner borders. The top grip is only
  // 3 pixels, so the rest of the title bar moves the window.
  const int grip = std::max(4, look_->formBorderWidth);
  if (at.x() < grip) edges |= Qt::LeftEdge;
  if (at.x() >= width() - grip) edges |= Qt::RightEdge;
  if (at.y() < 3) edges |= Qt::TopEdge;
  if (at.y() >= height() - grip) edges |= Qt::BottomEdge;
  return edges;
}

void TsuiForm::mousePressEvent(QMouseEvent* event) {
  // Only a left press on a frame inside a separate window can start a move or a resize.
  if (event->button() != Qt::LeftButton || window() == this) return QFrame::mousePressEvent(event);
  const Qt::Edges edges = EdgesAt(event->position().toPoint());
  const bool inTitle = event->position().y() < TitleHeight();
  if (!edges && !inTitle) return QFrame::mousePressEvent(event);
  // The window system moves and sizes the window where it can; by hand otherwise.
  QWindow* handle = window()->windowHandle();
  // Each start call returns false where the window system cannot take over; the drag is then done
  // by hand from the fields set below.
  const bool system = handle && (edges ? handle->startSystemResize(edges) : handle->startSystemMove());
  if (system) return;
  dragging_ = true;
  dragEdges_ = edges;
  dragFrom_ = event->globalPosition().toPoint();
  dragGeometry_ = window()->geometry();
}

void TsuiForm::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    const Qt::Edges e = EdgesAt(event->position().toPoint());
    // Top-left and bottom-right share one diagonal cursor; top-right and bottom-left share the
    // other.
    const bool diagonalA = (e & Qt::LeftEdge && e & Qt::TopEdge) || (e & Qt::RightEdge && e & Qt::BottomEdge);
    const bool diagonalB = (e & Qt::RightEdge && e & Qt::TopEdge) || (e & Qt::LeftEdge && e & Qt::BottomEdge);
    if (diagonalA)
      setCursor(Qt::SizeFDiagCursor);
    else if (diagonalB)
      setCursor(Qt::SizeBDiagCursor);
    else if (e & (Qt::LeftEdge | Qt::RightEdge))
      setCursor(Qt::SizeHorCursor);
    else if (e & (Qt::TopEdge | Qt::BottomEdge))
      setCursor(Qt::SizeVerCursor);
    else
      unsetCursor();
    return QFrame::mouseMoveEvent(event);
  }
  // The offset is measured from the press in screen coordinates and applied to the geometry saved
  // at the press, so rounding errors do not add up over many moves.
  const QPoint d = event->globalPosition().toPoint() - dragFrom_;
  QWidget* w = window();
  if (!dragEdges_) {
    w->move(dragGeometry_.topLeft() + d);
    return;
  }
  QRect g = dragGeometry_;
  const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
  // Left and top edges stop where the window would fall below its least size; with right 500 and a
  // least width of 130, the left edge can go no further than 370.
  if (dragEdges_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + d.x(), g.right() - least.width()));
  if (dragEdges_ & Qt::RightEdge) g.setRight(g.right() + d.x());
  if (dragEdges_ & Qt::TopEdge) g.setTop(std::min(g.top() + d.y(), g.bottom() - least.height()));
  if (dragEdges_ & Qt::BottomEdge) g.setBottom(g.bottom() + d.y());
  w->setGeometry(g);
}

void TsuiForm::mouseReleaseEvent(QMouseEvent* event) {
  // A release ends any drag done by hand; a drag taken over by the window system never set
  // dragging_.
  dragging_ = false;
  QFrame::mouseReleaseEvent(event);
}

void TsuiForm::mouseDoubleClickEvent(QMouseEvent* event) {
  // A left double click on the title bar of a frame inside a window toggles maximised; anything
  // else goes to QFrame.
  if (event->button() == Qt::LeftButton && event->position().y() < TitleHeight() && window() != this)
    ToggleMaximized();
  else
    QFrame::mouseDoubleClickEvent(event);
}

void TsuiForm::ToggleMaximized() {
  // A window that offers no maximise button keeps its size on a double click too.
  if (maximize_ && maximize_->isHidden()) return;
  QWidget* w = window();
  if (w->isMaximized())
    w->showNormal();
  else
    w->showMaximized();
}

// ---- TsuiTitleButton

TsuiTitleButton::TsuiTitleButton(int kind, TsuiForm* frame) : QAbstractButton(frame), frame_(frame), kind_(kind) {
  setFocusPolicy(Qt::NoFocus);
  // Hover events repaint the button as the mouse enters or leaves it, which shows the hot state.
  setAttribute(Qt::WA_Hover);
}

void TsuiTitleButton::SetKind(int kind) {
  if (kind == kind_) return;
  kind_ = kind;
  update();
}

QSize TsuiTitleButton::sizeHint() const {
  const auto& frames = frame_->Look().titleButtons;
  return frames.empty() ? QSize(16, 16) : frames[0].size();
}

void TsuiTitleButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Pressed takes priority over hot, and hot over normal.
  const int state = isDown() ? suilook::kPressed : underMouse() ? suilook::kHot : suilook::kNormal;
  const auto& frames = frame_->Look().titleButtons;
  if (frames.size() == 18) {
    // The strip holds three frames per kind, in the order of the state values, so the frame is at
    // kind*3+state.
    p.drawImage(rect(), frames[size_t(kind_ * 3 + state)]);
    return;
  }
  // A theme without button pictures: a plain glyph in the title's text colour.
  const QColor c = frame_->Look().titleBarFontColor;
  // The hot state lightens the button with white at alpha 50, the pressed state at alpha 90.
  if (state != suilook::kNormal) p.fillRect(rect().adjusted(1, 1, -1, -1), QColor(255, 255, 255, state == suilook::kHot ? 50 : 90));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(c, 1.6));
  // The glyph fills the middle 40% of the button.
  const QRectF r = QRectF(rect()).adjusted(width() * 0.3, height() * 0.3, -width() * 0.3, -height() * 0.3);
  switch (kind_) {
    case suilook::kClose:
      p.drawLine(r.topLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomLeft());
      break;
    case suilook::kMinimize: p.drawLine(r.bottomLeft(), r.bottomRight()); break;
    // Every other kind, maximise and restore included, is drawn as a square.
    default: p.drawRect(r); break;
  }
}
