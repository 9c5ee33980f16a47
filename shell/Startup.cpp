// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Startup.h"

#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "ui/Artwork.h"
#include "shell/ColourCheck.h"
#include "shell/MainWindow.h"
#include "ui/MessageForm.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Without a window manager nobody hands the keyboard on: the window opens without it, and when
// a dialog or the Space Map closes, X gives it to the root window, so every key is lost until a
// click. The window behind takes it back; where a manager has already done so, nothing changes.
class KeyboardReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto* closed = static_cast<QWidget*>(watched);
        const Qt::WindowType type = closed->windowType();
        if (!closed->isWindow() || !closed->parentWidget() ||
            (type != Qt::Dialog && type != Qt::Window))
            return false;
        QPointer<QWidget> behind = closed->parentWidget()->window();
        QTimer::singleShot(0, behind, [behind] {
            const QWidget* active = QApplication::activeWindow();
            if (behind && behind->isVisible() && (!active || !active->isVisible()))
                behind->activateWindow();
        });
        return false;
    }
};

} // namespace

int RunWindowed(QApplication& app) {
    QApplication::setWindowIcon(Artwork::WindowIcon());
    // Outside a full desktop session the theme is plain hicolor, which has no file-type icons.
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // Answering No ends the program here: no window, and the settings stay as they were.
    if (!PassColourWarning())
        return 0;
    // The run the window shows: declared first, so it outlives the panels that hold it.
    RunRecord run;
    MainWindow window(run);
    window.show();
    window.activateWindow();
    KeyboardReturn keyboardReturn;
    app.installEventFilter(&keyboardReturn);
    const int code = app.exec();
    // A walk that was running when the window closed has unwound since, and may have written
    // to the log on its way out; the log goes all the same, unless the settings could not be
    // saved, when the user was told it is kept.
    if (window.ShutdownDone() && window.SettingsSaved())
        DeleteSearchLog();
    return code;
}
