// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QRgb>

// The one look of every window: its colours, its unit of layout and its fonts. The pictures
// are drawn by assets/artwork/MakeArtwork and come from ui/Artwork.

// The colours, each defined once, as 32-bit pixels so that pixel comparisons and QColor
// alike take them as they stand. The Windows values (&H00C0C0C0 and so on) are in BGR order.
namespace Colour {
constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;
// The window's and the toolbar's ground, &H00C0C0C0.
constexpr QRgb LightGrey = 0xFFC0C0C0;
// The shaded rows of the striped lists and the light half of an etched line, &H00E0E0E0.
constexpr QRgb RowGrey = 0xFFE0E0E0;
constexpr QRgb Grey = 0xFF808080;
constexpr QRgb DimGrey = 0xFF707070;
constexpr QRgb DarkGrey = 0xFF404040;
constexpr QRgb DarkBlue = 0xFF000080;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Purple = 0xFF800080;

// The drawn look of the tool panels: navy captions over a pale shadow, a title shaded from
// steel to navy, pale boxes.
constexpr QRgb Navy = 0xFF1B2A57;
constexpr QRgb Steel = 0xFF3A6EA5;
constexpr QRgb CaptionShadow = 0xFFC4CCDC;
constexpr QRgb DisabledCaption = 0xFFA0A4B0;
constexpr QRgb PaleBox = 0xFFF4F6FA;
} // namespace Colour

// The windows were laid out in twips for 96 dots per inch, where 15 twips make one pixel.
// Places and sizes stay in pixels at any dpi, so the texts in them are sized in pixels too.
constexpr int TwipsPerPixel = 15;

// Twips to pixels by whole-number division, the rule the layout was made with: what is left
// over a whole pixel is dropped (towards zero, for the places left of or above an edge).
constexpr int Twips(int twips) {
    return twips / TwipsPerPixel;
}

constexpr QRect Twips(int left, int top, int width, int height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

// Every text size the windows use, in the points the windows were laid out with.
namespace TextSize {
constexpr double Hint = 7;       // the access hint on the File Search panel
constexpr double Normal = 8.25;  // every window's own font
constexpr double Medium = 9;     // panel captions, the verification dialog, the Help boxes
constexpr double Counter = 9.75; // printed counters and Disk Information headings
constexpr double Bar = 11.25;    // the percentage over a bar
constexpr double Title = 16;     // a panel's title
} // namespace TextSize

// The one family: Arial, here Liberation Sans, made to Arial's metrics.
inline constexpr char FontFamily[] = "Liberation Sans";

// The family at a size in points, turned into whole pixels at 96 dpi (rounded), so that a
// text takes the same pixels on every screen as the places laid out for it.
QFont ArialFont(double points, bool bold = false);
