// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The number of colours the display shows: 2 to the power of its bits per pixel.
double ColourDepth(const QWidget* window = nullptr);

// The colour question of a display with 256 colours or fewer, asked while its flag is on;
// false when the user answered No and the program must end before any window exists.
bool PassColourWarning();
