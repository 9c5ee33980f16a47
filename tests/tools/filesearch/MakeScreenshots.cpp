// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the File Search screenshots under docs/screenshots: the real main window over a small
// folder tree, driven by real clicks and keys. Run under Xvfb (xvfb-run) with the program
// folder in TIDYMOOR_HOME: tidymoor_filesearch_screenshots <output folder>.

#include "groups/FileTypeField.h"
#include "groups/TypeGroups.h"
#include "results/LogFrame.h"
#include "results/ResultsFrame.h"
#include "search/FileInfo.h"
#include "search/RunRecord.h"
#include "shell/MainWindow.h"
#include "tools/filesearch/FileSearchFrame.h"
#include "tools/filesearch/FileVerification.h"
#include "ui/FolderList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Ends up as the exit status. The save helpers and the file checks in main and their results into
// it, so one failed picture makes the program return 1 while the later ones are still taken.
bool g_ok = true;

// Clicks the given button of the next message box once it is up.
void AnswerNextQuestion(QMessageBox::StandardButton button) {
    // A modal box runs its own event loop inside the click that raises it, so this has to be
    // called before that click. If no message box is the active modal widget after 300 ms, nothing
    // is pressed.
    QTimer::singleShot(300, [button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
}

// Unlike a plain sleep, qWait keeps handling events, so pending repaints and the timers set in
// main run during the wait.
void Settle(int ms = 150) {
    QTest::qWait(ms);
}

void Save(QWidget* w, const QString& path) {
    // grab() renders the widget itself, so whatever lies over it on the screen is not in the
    // picture.
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    g_ok &= ok;
}

// A whole screen, so that the dialog is seen over the window it belongs to.
void SaveScreen(const QString& path) {
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    g_ok &= ok;
}

void Fixture(const QString& path, int bytes, int daysAgo) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(bytes, 'x'));
    f.close();
    // The times go on after the close, because writing would set the modification time again.
    // Access and modification time get the same moment, with daysAgo counted back from now.
    const qint64 when = QDateTime::currentDateTime().addDays(-daysAgo).toSecsSinceEpoch();
    timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without buffering, the progress lines already printed are kept even if the program dies
    // halfway.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir dir;
    const QString tree = dir.path() + QStringLiteral("/Projects/");
    Fixture(tree + "Report draft.tmp", 48213, 40);
    Fixture(tree + "notes/~Meeting notes.docx", 1204, 75);
    Fixture(tree + "notes/todo.txt", 310, 2);
    Fixture(tree + "site/build/cache.tmp", 812345, 120);

    RunRecord run;
    MainWindow window(run);
    window.move(40, 40);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    if (!QTest::qWaitForWindowActive(&window))
        std::printf("the window did not become active\n");
    Settle(800);

    auto* panel = qobject_cast<FileSearchFrame*>(window.Panel(PanelId::FileSearchFrame));
    window.MyIcons_Click(0);
    Settle();
    const auto FillIn = [&] {
        panel->FSFileTypes->setFocus();
        QTest::keyClicks(panel->FSFileTypes, "Temporary Files");
        panel->FSCriterion->setFocus();
        panel->FSCriterion->setCurrentIndex(0);
        panel->FSDate->setFocus();
        QTest::keyClicks(panel->FSDate, DayText(QDate::currentDate().addDays(-30)));
        panel->FSFileSize->setFocus();
        QTest::keyClicks(panel->FSFileSize, "1000");
        // Moving the focus to the check box leaves the size field, the last one typed into,
        // without toggling the box.
        panel->FSGrid->setFocus();
        // SetPath only shows the folder and does not count as choosing it, so Begin would still
        // ask about the default path. The click on the folder's row makes the choice.
        panel->FSDir->SetPath(QStringLiteral("/"), tree);
        if (QTreeWidgetItem* item = panel->FSDir->ItemFor(tree)) {
            const QRect r = panel->FSDir->visualItemRect(item);
            QTest::mouseClick(panel->FSDir->viewport(), Qt::LeftButton, {}, r.center());
        }
    };
    FillIn();
    Settle();
    Save(&window, out + "/file-search.png");

    // The group editor over the panel.
    QTimer::singleShot(400, [&] {
        // Runs while the click on FSButton[0] below is still waiting for the modal editor, which
        // is why the timer is started first.
        if (auto* editor = qobject_cast<TypeGroups*>(QApplication::activeModalWidget())) {
            QTest::mouseClick(editor->GroupNames[8], Qt::LeftButton);
            Settle();
            QTest::keyClicks(editor->GroupNames[8], "Disc Images");
            QTest::keyClick(editor->GroupNames[8], Qt::Key_Tab);
            QTest::keyClicks(editor->GroupPatterns[8], "*.iso;*.img");
            Settle();
            Save(editor, out + "/type-groups.png");
            QTest::mouseClick(editor->Command4, Qt::LeftButton);
        }
    });
    QTest::mouseClick(panel->FSButton[0], Qt::LeftButton);
    Settle();

    auto* summary = qobject_cast<ResultsFrame*>(window.Panel(PanelId::ResultsFrame));
    auto* viewer = qobject_cast<LogFrame*>(window.Panel(PanelId::LogFrame));

    // First run: the dialog over the summary panel, then the search cancelled from it.
    QTimer::singleShot(300, [&] {
        // Fires inside the click on FSButton[1] further down, which does not return until the
        // search has ended.
        auto* dialog = qobject_cast<FileVerification*>(QApplication::activeModalWidget());
        if (!dialog) {
            std::printf("FAILED: no File Verification dialog\n");
            g_ok = false;
            return;
        }
        Settle(300);
        SaveScreen(out + "/file-verification-screen.png");
        Save(dialog, out + "/file-verification.png");
        Save(&window, out + "/summary-running.png");
        // Set up before the cancel button is pressed, since the question appears within that
        // click.
        AnswerNextQuestion(QMessageBox::Yes);
        QTest::mouseClick(dialog->VWButtons[5], Qt::LeftButton);
    });
    QTest::mouseClick(panel->FSButton[1], Qt::LeftButton);
    Settle(900);
    std::printf("cancelled after %lld of the files\n", run.Counters.TypeMatchCount);
    Save(&window, out + "/summary-cancelled.png");
    QTest::mouseClick(summary->SRButton[1], Qt::LeftButton); // Done

    // Second run: every file ignored, to the end.
    window.MyIcons_Click(0);
    Settle();
    // Without a window manager nothing gives the window its focus back after a dialog; the
    // fields are left (and their texts resolved) only in an active window.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::printf("the window did not become active again\n");
    FillIn();
    // Starts itself again every 200 ms until the run is idle, so it copes with however many files
    // are shown; a tick without a dialog just waits for the next. The timers refer to this
    // variable itself, so it has to outlive the last of them.
    std::function<void()> ignoreAll = [&] {
        if (auto* dialog = qobject_cast<FileVerification*>(QApplication::activeModalWidget()))
            QTest::mouseClick(dialog->VWButtons[0], Qt::LeftButton);
        if (!run.Idle)
            QTimer::singleShot(200, ignoreAll);
    };
    QTimer::singleShot(300, ignoreAll);
    QTest::mouseClick(panel->FSButton[1], Qt::LeftButton);
    Settle(900);
    std::printf("finished after %lld files\n", run.Counters.TypeMatchCount);
    Save(&window, out + "/summary-done.png");

    QTest::mouseClick(summary->SRButton[0], Qt::LeftButton);
    Settle();
    Save(&window, out + "/log-viewer.png");

    const QString saved = out + "/saved-log.txt";
    QTimer::singleShot(400, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // This is the object name of the name field in Qt's own file dialog; a native dialog
            // would have no such child.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(saved);
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    QTest::mouseClick(viewer->LFButton[2], Qt::LeftButton);
    // The click reports nothing back, so the file on disk is the evidence that the log was saved.
    std::printf("%s %s\n", QFile::exists(saved) ? "saved" : "FAILED to save", qPrintable(saved));
    g_ok &= QFile::exists(saved);

    // Printing is tried only when this variable names the PDF file that the print is expected to
    // produce.
    const QString pdf = qEnvironmentVariable("TIDYMOOR_PRINT_PDF");
    if (!pdf.isEmpty()) {
        QTest::mouseClick(viewer->LFButton[1], Qt::LeftButton);
        std::printf("%s %s\n", QFile::exists(pdf) ? "printed" : "FAILED to print", qPrintable(pdf));
        g_ok &= QFile::exists(pdf);
    }
    return g_ok ? 0 : 1;
}
