// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>

class QWidget;

// What the frameless boxes of the Help menu (About, Technical Support) have in common.

// Fills the widget's background with one colour and gives its text another.
void PaintColours(QWidget* widget, QRgb background, QRgb text);

// Moves the widget to the middle of the primary screen, by its size without a window frame
// (the boxes have none).
void CentreOnScreen(QWidget* widget);
