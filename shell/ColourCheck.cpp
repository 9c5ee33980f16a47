// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ColourCheck.h"

#include "search/Settings.h"
#include "shell/ColourSeam.h"
#include "ui/MessageForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

// Measures the display's colours, an override coming before the real screen and 24 bits standing
// in when there is no screen, and lets the start-up question depend on the result.
double ColourDepth(const QWidget* window) {
    if (const std::optional<double> told = ColourDepthOverride())
        return *told;
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    const int bits = screen ? screen->depth() : 24;
    return std::pow(2.0, bits);
}

bool PassColourWarning() {
    // 8 bits give 256 colours and may ask; 16 bits give 65536 and pass.
    if (ColourDepth() >= 260 || !ThePreferences().ShowColourWarning)
        return true;
    const int answer = AskMessage(
        nullptr,
        QStringLiteral("Tidymoor may not show properly with your current display settings. For "
                       "best results change your palette to High or True Color (16 or 24 bit). "
                       "Do you still wish to continue?"),
        QStringLiteral("4"));
    // Any answer except 2 continues.
    return answer != 2;
}
