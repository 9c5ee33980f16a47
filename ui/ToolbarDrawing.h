// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Look.h"

#include <QImage>
#include <array>

// The icons are drawn pixel by pixel from their pictures: normal (the black outline), disabled
// (the outline engraved in grey and white), highlighted (every pixel that is not the background
// colour). The numbers are the program's own look numbers; any other look paints nothing.
enum class IconLook : quint8 { Normal = 1, Disabled = 3, Highlighted = 4 };
void PaintIcon(IconLook look, QImage& target, const QImage& picture, int x, int y, QRgb background);

// The highlight of a toolbar icon under the mouse: raised while hovered, sunken while pressed,
// and the saved background put back over it. The numbers are the program's own.
enum class HighlightLook : quint8 { Hover = 1, Pressed = 2, Restore = 3 };

// A block copy, clipped to both images: what lies outside either is left alone.
void CopyBlock(QImage& target, int dx, int dy, int w, int h, const QImage& source, int sx, int sy);

// A straight line that, like every line the window draws, stops one pixel short of its end.
void DrawLine(QImage& target, int x0, int y0, int x1, int y1, QRgb colour);

// The logo reveal. RevealOrder names the pixels of an 8 x 8 stipple, 1 to 64; step k turns
// the pixels of its first 8k entries black, and the logo shows through where they are black.
using RevealOrderTable = std::array<int, 64>;

// The bits of the brush's bitmap description: 8 rows of 4 bytes, bottom row first, the first
// byte of a row holding its pixels with the highest bit leftmost, 1 white and 0 black.
using RevealBrushBits = std::array<quint8, 32>;
RevealBrushBits MakeRevealBrush(const RevealOrderTable& order, int step);

// The brush as pixels: true where it is black, indexed [y][x] from the top left.
using RevealPattern = std::array<std::array<bool, 8>, 8>;
RevealPattern PatternOf(const RevealBrushBits& bits);

// The block copy with raster operation 0x00AC0744, source xor (pattern and (destination xor
// source)), the brush repeated from the target's origin: where the brush is black the source
// pixel is copied, where it is white the target keeps its pixel.
void RevealCopy(QImage& target, int dx, int dy, int w, int h, const QImage& source, int sx, int sy,
                const RevealPattern& pattern);
