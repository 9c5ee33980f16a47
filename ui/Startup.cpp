#include "ui/Startup.h"

#include "search/SearchLog.h"
#include "search/SearchState.h"
#include "ui/Artwork.h"
#include "ui/MainWindow.h"
#include "ui/MessageForm.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {
std::function<double()> g_colourDepthSource;
} // namespace

double ColourDepth(const QWidget* window) {
    if (g_colourDepthSource)
        return g_colourDepthSource();
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    const int bits = screen ? screen->depth() : 24;
    return std::pow(2.0, bits);
}

void SetColourDepthSource(std::function<double()> source) {
    g_colourDepthSource = std::move(source);
}

bool PassColourWarning() {
    if (ColourDepth() >= 260 || !TheSearch().ShowColourWarning)
        return true;
    const int answer = AskMessage(
        nullptr,
        QStringLiteral("Tidymoor may not show properly with your current display settings. For "
                       "best results change your palette to High or True Color (16 or 24 bit). "
                       "Do you still wish to continue?"),
        QStringLiteral("4"));
    return answer != 2;
}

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
