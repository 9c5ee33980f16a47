// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DialogLook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Recolours a widget through its palette, and centres one by the size it has at the time of the
// call.
void PaintColours(QWidget* widget, QRgb background, QRgb text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(background));
    palette.setColor(QPalette::WindowText, QColor(text));
    widget->setPalette(palette);
    // Without this a child widget would not paint its Window colour.
    widget->setAutoFillBackground(true);
}

void CentreOnScreen(QWidget* widget) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The area's origin is added because a screen need not start at 0,0.
        widget->move(area.left() + (area.width() - widget->width()) / 2,
                     area.top() + (area.height() - widget->height()) / 2);
    }
}
