// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_places.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "platform/core/registry.h"

namespace places {

namespace {

constexpr char kKey[] = "SOFTWARE\\Quillon\\";

// Counted in long long so that the area of two large rectangles cannot overflow int; disjoint
// rectangles give 0.
long long Overlap(const QRect& a, const QRect& b) {
  const QRect common = a.intersected(b);
  return common.isEmpty() ? 0 : (long long)common.width() * common.height();
}

// How far a place lies from a screen: 0 when they touch or overlap.
long long Distance(const QRect& place, const QRect& screen) {
  // QRect's right() and bottom() are the last pixel inside, so a place starting at x 1930 beside a
  // screen whose right is 1919 gives dx 11. The square is returned because it is only ever
  // compared.
  const long long dx = std::max({0, screen.left() - place.right(), place.left() - screen.right()});
  const long long dy = std::max({0, screen.top() - place.bottom(), place.top() - screen.bottom()});
  return dx * dx + dy * dy;
}

// The place moved and shrunk to lie wholly inside area.
QRect Inside(const QRect& place, const QRect& area) {
  const int width = std::min(place.width(), area.width());
  const int height = std::min(place.height(), area.height());
  // The width was first cut to the area's, so the upper bound is never below the lower one. A
  // 400-wide place at x 1800 in an area from 0 to 1920 keeps its width and lands at x 1520.
  const int x = std::clamp(place.x(), area.left(), area.left() + area.width() - width);
  const int y = std::clamp(place.y(), area.top(), area.top() + area.height() - height);
  return {x, y, width, height};
}

}  // namespace

QRect Cascade(const QRect& first, int slot, int step, const QRect& available) {
  // Slots 0 and 1 both sit at first. Slot 3 with step 30 is offset by 60.
  const int offset = std::max(0, slot - 1) * step;
  QRect place = first.translated(offset, offset);
  // A place that would stick out starts again from the area's corner, keeping its offset, and
  // Inside then trims what still does not fit.
  if (available.isValid() && !available.contains(place)) {
    const QPoint corner = available.topLeft() + QPoint(offset, offset);
    place.moveTopLeft(corner);
  }
  return available.isValid() ? Inside(place, available) : place;
}

QRect PullIn(const QRect& place, const std::vector<QRect>& screens) {
  const QRect* best = nullptr;
  long long bestOverlap = 0;
  // The screen showing the most of the place wins; on a tie the one listed first stays, since the
  // test is strict.
  for (const QRect& screen : screens)
    if (const long long o = Overlap(place, screen); o > bestOverlap) {
      bestOverlap = o;
      best = &screen;
    }
  // Only when no screen overlaps it is the nearest valid screen taken. An empty list returns the
  // place unchanged.
  if (!best) {
    long long nearest = std::numeric_limits<long long>::max();
    for (const QRect& screen : screens)
      if (const long long d = Distance(place, screen); screen.isValid() && d < nearest) {
        nearest = d;
        best = &screen;
      }
  }
  return best ? Inside(place, *best) : place;
}

std::vector<QRect> AvailableScreens() {
  std::vector<QRect> out;
  for (const QScreen* screen : QGuiApplication::screens()) out.push_back(screen->availableGeometry());
  return out;
}

// Written as "x,y,w,h", the one form that Parse reads back.
std::string Format(const QRect& place) {
  return QString("%1,%2,%3,%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()).toStdString();
}

std::optional<QRect> Parse(const std::string& text) {
  const QStringList parts = QString::fromStdString(text).split(',');
  // Exactly four integers, with spaces allowed around each. A width or height of zero or less is
  // refused, so no empty window is restored.
  if (parts.size() != 4) return std::nullopt;
  int n[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    n[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  if (n[2] <= 0 || n[3] <= 0) return std::nullopt;
  return QRect(n[0], n[1], n[2], n[3]);
}

std::string PlayWindowValue(int slot) { return "PlayWindow" + std::to_string(slot); }

std::optional<QRect> Stored(const std::string& value) {
  const auto key = qreg::Key::Open(qreg::Root::LocalMachine, kKey);
  return key ? Parse(key->ReadString(value)) : std::nullopt;
}

void Store(const std::string& value, const QRect& place) {
  if (const auto key = qreg::Key::Open(qreg::Root::LocalMachine, kKey)) key->WriteString(value, Format(place));
}

QRect PlaceOf(const QWidget& window) {
  // A maximized, minimized or full-screen window is recorded by its normal geometry, so a restore
  // brings back its unmaximized place.
  const bool normal = !(window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  return normal || !window.normalGeometry().isValid() ? window.geometry() : window.normalGeometry();
}

bool Restore(QWidget& window, const std::string& value) {
  const std::optional<QRect> place = Stored(value);
  // With no readable value stored, the window keeps the place it has.
  if (!place) return false;
  window.setGeometry(PullIn(*place, AvailableScreens()));
  return true;
}

void BringToFront(QWidget& window) {
  // Only the minimized bit is cleared, so a maximized or full-screen window stays that way.
  window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace places
