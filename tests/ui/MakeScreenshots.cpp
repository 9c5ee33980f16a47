// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the screenshots under docs/screenshots: the real main window driven by real mouse
// events, grabbed once it has drawn. Run under Xvfb (xvfb-run) with the program folder in
// TIDYMOOR_HOME: MakeScreenshots <output folder>.

#include "search/RunRecord.h"
#include "search/Settings.h"
#include "shell/AboutForm.h"
#include "shell/HelpCommands.h"
#include "shell/MainWindow.h"
#include "ui/MessageForm.h"
#include "ui/PictureBox.h"
#include "shell/TechnicalSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Waits with the event loop running, so repaints, timers and mouse events are handled meanwhile; a
// plain sleep would leave the window as it was.
void Settle(int ms = 100) {
    QTest::qWait(ms);
}

// The file type follows from the path's extension. The outcome goes to standard error and back to
// the caller, which carries on after a failure.
bool Save(QWidget* w, const QString& path) {
    const bool ok = w->grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

// Takes the pictures in a fixed order, as each window state builds on the one before. A failed
// save does not stop the run but is remembered in ok, so the remaining pictures are still written
// and the exit code is 1.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    bool ok = true;

    // Declared before the window so that it outlives it.
    RunRecord run;
    MainWindow window(run);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    Settle(600); // the reveal has run
    ok &= Save(&window, out + "/main-idle.png");

    QTest::mouseMove(window.MyIcons(1), QPoint(15, 15));
    Settle();
    ok &= Save(&window, out + "/main-highlight.png");

    // Opened from the Tools menu, which repaints the window: every tool icon engraved.
    QTest::mouseMove(window.Form(), QPoint(200, 20));
    window.Option("DuplicateSearchOption")->trigger();
    Settle();
    QTest::mouseMove(window.MyIcons(5), QPoint(15, 15));
    Settle();
    ok &= Save(&window, out + "/main-busy.png");

    // The timer is armed before the window opens, because it has to fire from the event loop that
    // runs while the window is modal. It then takes the picture and closes the window, which lets
    // main go on. The three blocks after this one work the same way.
    QTimer::singleShot(300, [&] {
        if (auto* about = qobject_cast<AboutForm*>(QApplication::activeModalWidget())) {
            QTest::mouseMove(about->Image1(), QPoint(20, 20));
            Settle();
            ok &= Save(about, out + "/about.png");
            about->accept();
        }
    });
    AboutOption(&window);

    QTimer::singleShot(300, [&] {
        if (auto* tech = qobject_cast<TechnicalSupport*>(QApplication::activeModalWidget())) {
            QTest::mouseMove(tech->SendEmail(), QPoint(10, 5));
            Settle();
            ok &= Save(tech, out + "/support.png");
            tech->accept();
        }
    });
    TechOption(&window);

    QTimer::singleShot(300, [&] {
        if (auto* form = qobject_cast<MessageForm*>(QApplication::activeModalWidget())) {
            // Saved before the click, since the click answers the question and ends the form.
            ok &= Save(form, out + "/colour-warning.png");
            form->MessageButtons(0)->click();
        }
    });
    // A silenced question is answered without showing a form, and there would be nothing to grab.
    // The flag is therefore switched on before asking, here for tag 4 and further down for tag 2.
    ThePreferences().ShowColourWarning = true;
    AskMessage(&window,
               QStringLiteral("Tidymoor may not show properly with your current display settings. "
                              "For best results change your palette to High or True Color (16 or "
                              "24 bit). Do you still wish to continue?"),
               QStringLiteral("4"));

    QTimer::singleShot(300, [&] {
        if (auto* form = qobject_cast<MessageForm*>(QApplication::activeModalWidget())) {
            ok &= Save(form, out + "/message-form.png");
            form->MessageButtons(1)->click();
        }
    });
    ThePreferences().ShowRemoveWarning = true;
    AskMessage(&window,
               QStringLiteral("This will permanently remove the files you have checked. Do you "
                              "wish to continue?"),
               QStringLiteral("2"));
    return ok ? 0 : 1;
}
