/*
 * Sizes the font in pixels: 8.25 points times 96 / 72 is 11.
 */
#include "ui/Fonts.h"

#include <cmath>

QFont ArialFont(double points, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}
