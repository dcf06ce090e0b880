// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where windows go: a player window's cascade by its slot, a place pulled back onto
// the screens there are, a window brought to the front, and the places the windows keep in the registry beside the
// skin ("MainWindow", "PlayWindow1" .. "PlayWindow5" under SOFTWARE\Quillon\, each
// "x,y,width,height" of the window's outer frame).
#include <QRect>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace places {

// Slot n's place: the first window's place moved down and right by step for each
// slot after the first. A place that would leave the available area starts the
// cascade again from the area's top-left corner; what still does not fit is pulled
// in as PullIn does.
QRect Cascade(const QRect& first, int slot, int step, const QRect& available);

// The place on the screens: a window lands wholly on the screen it overlaps most,
// or on the nearest one when it overlaps none (a monitor that is gone), shrunk to
// that screen when larger. No screens leaves the place as it is.
QRect PullIn(const QRect& place, const std::vector<QRect>& screens);

// The available area of each screen there is now (without panels and docks).
std::vector<QRect> AvailableScreens();

// The registry's text of a place and back; a text that is not four whole numbers
// with a width and height above zero reads as none.
std::string Format(const QRect& place);
std::optional<QRect> Parse(const std::string& text);

// The registry values of the main window and of a player window's slot.
inline constexpr char kMainWindow[] = "MainWindow";
std::string PlayWindowValue(int slot);
// The stored place of a value; none when none is stored or the registry cannot be
// read.
std::optional<QRect> Stored(const std::string& value);
// Keeps a place for the next start; a registry that cannot be written keeps none.
void Store(const std::string& value, const QRect& place);

// A window's place as kept: its normal place while it is maximized or minimized.
QRect PlaceOf(const QWidget& window);
// Puts a window at the stored place of value, pulled onto the screens; false when
// none is stored.
bool Restore(QWidget& window, const std::string& value);

// Shows a window on top of the others: restored when minimized, raised and active.
void BringToFront(QWidget& window);

}  // namespace places
