// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ToolbarDrawing.h"

#include <algorithm>

namespace {

// Drops a pixel outside the target, so callers need no clipping of their own; the disabled look,
// for one, draws a column and a row beyond the icon.
void SetPixel(QImage& target, int x, int y, QRgb colour) {
    if (x >= 0 && y >= 0 && x < target.width() && y < target.height())
        target.setPixel(x, y, colour);
}

// Pictures are compared by colour alone; an alpha channel plays no part.
QRgb Rgb(QRgb pixel) {
    return pixel | 0xFF000000;
}

} // namespace

// Only exact colours count: Normal and Disabled draw from the picture's pure black pixels alone,
// and only Highlighted uses background. Whatever is not drawn leaves the target as it was.
void PaintIcon(IconLook look, QImage& target, const QImage& picture, int x, int y,
               QRgb background) {
    if (look != IconLook::Normal && look != IconLook::Disabled && look != IconLook::Highlighted)
        return;
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const int w = source.width();
    const int h = source.height();
    // Column by column: for the disabled look the order decides which of the grey and white
    // pixels of two neighbours wins.
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const QRgb c = Rgb(source.pixel(i, j));
            switch (look) {
            case IconLook::Normal:
                if (c == Colour::Black)
                    SetPixel(target, x + i, y + j, Colour::Black);
                break;
            case IconLook::Disabled:
                if (c == Colour::Black) {
                    // The white pixels fall in the next column, which is handled later, so grey
                    // wins there: with black at (0, 0) and (1, 0), the white put on (1, 0) is
                    // painted over with grey.
                    SetPixel(target, x + i, y + j, Colour::Grey);
                    SetPixel(target, x + i + 1, y + j + 1, Colour::White);
                    SetPixel(target, x + i + 1, y + j, Colour::White);
                }
                break;
            case IconLook::Highlighted:
                if (c != Rgb(background))
                    SetPixel(target, x + i, y + j, c);
                break;
            }
        }
    }
}

void CopyBlock(QImage& target, int dx, int dy, int w, int h, const QImage& source, int sx, int sy) {
    // Holding an image of its own keeps the old pixels readable even when source and target are
    // the same image, because the first write detaches the target.
    const QImage src = source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    for (int j = 0; j < h; ++j) {
        const int ty = dy + j, syy = sy + j;
        if (ty < 0 || ty >= target.height() || syy < 0 || syy >= src.height())
            continue;
        for (int i = 0; i < w; ++i) {
            const int tx = dx + i, sxx = sx + i;
            // A pixel outside either image is skipped and the others keep their places: with dx =
            // -2, the first two columns are lost and the third lands on x 0.
            if (tx < 0 || tx >= target.width() || sxx < 0 || sxx >= src.width())
                continue;
            target.setPixel(tx, ty, src.pixel(sxx, syy));
        }
    }
}

// The end point is not drawn: from (2, 5) to (5, 5) the pixels are x 2, 3 and 4, and a line of no
// length draws nothing.
void DrawLine(QImage& target, int x0, int y0, int x1, int y1, QRgb colour) {
    if (y0 == y1) {
        const int step = x1 >= x0 ? 1 : -1;
        for (int x = x0; x != x1; x += step)
            SetPixel(target, x, y0, colour);
    } else if (x0 == x1) {
        const int step = y1 >= y0 ? 1 : -1;
        for (int y = y0; y != y1; y += step)
            SetPixel(target, x0, y, colour);
    } else {
        // The window draws only straight lines; a slanted one is walked the simple way.
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        // The division drops fractions: (0, 0) to (4, 2) gives (0, 0), (1, 0), (2, 1) and (3, 1).
        for (int k = 0; k < n; ++k)
            SetPixel(target, x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n, colour);
    }
}

// Each step clears the bits of eight more entries of order and keeps those of the steps before.
// Step 0 or less clears none, and from step 8 on the whole table is used.
RevealBrushBits MakeRevealBrush(const RevealOrderTable& order, int step) {
    RevealBrushBits bits{};
    // A row takes four bytes, of which only the first carries pixels; the other three stay 0.
    for (int row = 0; row < 8; ++row)
        bits[size_t(row * 4)] = 255;
    const int count = std::clamp(8 * step, 0, 64);
    for (int n = 0; n < count; ++n) {
        const int p = order[size_t(n)];
        // 0 names no pixel; neither does anything past 64.
        if (p < 1 || p > 64)
            continue;
        // Entry 10 is row 1, bit 1, so byte 4 goes from 255 to 253.
        const int row = (p - 1) / 8;
        const int bit = (p - 1) % 8;
        bits[size_t(row * 4)] &= quint8(~(1u << bit));
    }
    return bits;
}

// Turns cleared bits into true, the pixels where RevealCopy shows the source. Entry 10, cleared as
// bit 1 of row 1, comes out at y 6, x 6, as the highest bit is the leftmost pixel.
RevealPattern PatternOf(const RevealBrushBits& bits) {
    RevealPattern pattern{};
    for (int row = 0; row < 8; ++row) {
        const quint8 byte = bits[size_t(row * 4)];
        const int y = 7 - row; // a bitmap description lists its rows from the bottom up
        for (int x = 0; x < 8; ++x)
            pattern[size_t(y)][size_t(x)] = (byte & (0x80u >> x)) == 0;
    }
    return pattern;
}

void RevealCopy(QImage& target, int dx, int dy, int w, int h, const QImage& source, int sx, int sy,
                const RevealPattern& pattern) {
    const QImage src = source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    for (int j = 0; j < h; ++j) {
        const int ty = dy + j, syy = sy + j;
        if (ty < 0 || ty >= target.height() || syy < 0 || syy >= src.height())
            continue;
        for (int i = 0; i < w; ++i) {
            const int tx = dx + i, sxx = sx + i;
            if (tx < 0 || tx >= target.width() || sxx < 0 || sxx >= src.width())
                continue;
            const QRgb s = src.pixel(sxx, syy) & 0xFFFFFF;
            const QRgb d = target.pixel(tx, ty) & 0xFFFFFF;
            // The pattern is fixed to the target's coordinates, not the block's, so blocks copied
            // side by side join without a break.
            const QRgb p = pattern[size_t(ty % 8)][size_t(tx % 8)] ? 0x000000 : 0xFFFFFF;
            // With p zero the result is s, the source; with p all ones it is s ^ d ^ s, which is
            // d, the target unchanged.
            target.setPixel(tx, ty, 0xFF000000 | (s ^ (p & (d ^ s))));
        }
    }
}
