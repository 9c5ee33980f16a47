// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Look.h"

#include <cmath>

// Builds the windows' shared font: 8.25 points become 11 pixels, 7 points (9.33) become 9.
QFont ArialFont(double points, bool bold) {
    QFont font(QString::fromLatin1(FontFamily));
    font.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}
