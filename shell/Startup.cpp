// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Startup.h"

#include "search/SearchLog.h"
#include "search/SearchState.h"
#include "ui/Artwork.h"
#include "shell/ColourCheck.h"
#include "shell/MainWindow.h"
#include "ui/MessageForm.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>

int RunWindowed(QApplication& app) {
    QApplication::setWindowIcon(Artwork::WindowIcon());
    // Outside a full desktop session the theme is plain hicolor, which has no file-type icons.
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // Answering No ends the program here: no window, and the settings stay as they were.
    if (!PassColourWarning())
        return 0;
    MainWindow window;
    window.show();
    const int code = app.exec();
    // A walk that was running when the window closed has unwound since, and may have written
    // to the log on its way out; the log goes all the same, unless the settings could not be
    // saved, when the user was told it is kept.
    if (window.ShutdownDone() && window.SettingsSaved())
        DeleteSearchLog();
    return code;
}
