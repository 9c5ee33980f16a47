// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Saves what a widget shows to $TIDYMOOR_SCREENSHOTS/<name>.png when that names a folder, so
// a run under a real display leaves the pictures a user would see; otherwise it does nothing.

#include <QIcon>
#include <QString>
#include <QTest>
#include <QWidget>

// The icon theme the program falls back to at its start, so that the icons drawn are the ones
// a user sees.
inline void UseProgramIconTheme() {
    QIcon::setFallbackThemeName("Adwaita");
}

inline QString ScreenshotFolder() {
    return qEnvironmentVariable("TIDYMOOR_SCREENSHOTS");
}

inline void SaveScreenshot(QWidget* widget, const QString& name) {
    const QString dir = ScreenshotFolder();
    if (!dir.isEmpty())
        QVERIFY(widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}
