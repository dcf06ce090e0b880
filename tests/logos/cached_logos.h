// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Logos already in the disk cache, as a fetch of an earlier run left them: the tests
// that show logos without a server put them there.
#include <QColor>
#include <QString>

namespace logotest {

// A logo for address in the store's default folder, fresh for a month: a rounded
// square of colour, w x h, with a white disc.
void CacheLogo(const QString& address, QColor colour, int w = 200, int h = 120);

}  // namespace logotest
