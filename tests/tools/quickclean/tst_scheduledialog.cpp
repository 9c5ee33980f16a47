// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "Screenshot.h"
#include "TestFixture.h"
#include "TestTree.h"
#include "tools/quickclean/ScheduleDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// Tools, "Schedule Quick Clean...", worked from the keyboard against unit files in a
// temporary configuration home and a scripted service manager.
class ScheduleDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Rebuilt by init() under a folder of its own, so one test never reads unit files or a log
    // left behind by another.
    ScheduleFiles m_files;
    QList<QStringList> m_calls;
    // The answer the scripted manager gives to each call. It is read when the call happens, so a
    // test can set it before or after the dialog is built.
    bool m_managerRuns = false;
    FreshProgram m_fresh;

    // The returned callable holds this test object, not a copy of its state. It records the
    // arguments before it answers, so m_calls also lists the calls answered with false.
    UserManagerCall Manager() {
        return [this](const QStringList& arguments) {
            m_calls << arguments;
            return m_managerRuns;
        };
    }
    // The key goes to whichever widget has the focus, as it would from a real keyboard, and to the
    // dialog itself when nothing has it.
    static void Alt(QWidget* dialog, Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, key,
                        Qt::AltModifier);
    }
    // Selects and deletes the old content first, so the text replaces what the field held instead
    // of being added to it.
    static void TypeInto(QWidget* field, const QString& text) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_fresh.UseTempHome());
        QVERIFY(m_fresh.PrepareHome());
    }
    // Qt Test runs this before each test function and each data row. The static counter outlives
    // the call, so the roots become case1, case2 and so on inside the one temporary folder.
    void init() {
        static int n = 0;
        const QString root = m_dir.path() + QString("/case%1/").arg(++n);
        m_files = {root + "config/systemd/user", root + "state/tidymoor/quick-clean.log",
                   "/usr/bin/tidymoor"};
        m_calls.clear();
        m_managerRuns = false;
    }

    // Folder, choices, age and period typed and chosen by keys; Schedule writes what was
    // chosen, Turn Off takes it away.
    void scheduleAndTurnOffByKeys_data() {
        QTest::addColumn<bool>("managerRuns");
        QTest::addColumn<QString>("told");
        QTest::newRow("a manager runs") << true << "the schedule is running.";
        QTest::newRow("no manager") << false << "the schedule starts at the next login.";
    }
    // Both rows press the same keys and expect the same files. The manager's answer changes the
    // end of the result text and whether a restart follows the reload.
    void scheduleAndTurnOffByKeys() {
        QFETCH(bool, managerRuns);
        QFETCH(QString, told);
        m_managerRuns = managerRuns;
        TestTree folder(m_dir.path() + "/to clean/");
        ScheduleDialog dialog(nullptr, m_files, Manager());
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus exists only in an active window, so the focus check below and the keys
        // sent through Alt() depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.FolderField);
        QVERIFY(!dialog.TurnOffButton->isEnabled());
        QCOMPARE(dialog.StateLabel->text(), "Quick Clean is not scheduled.");

        TypeInto(dialog.FolderField, folder.Root());
        Alt(&dialog, Qt::Key_P);
        QCOMPARE(QApplication::focusWidget(), dialog.PatternField);
        TypeInto(dialog.PatternField, "*.tmp;*.bak");
        // A box's Alt letter clicks it a moment later, as a pressed button shows.
        Alt(&dialog, Qt::Key_Z);
        QTRY_VERIFY(dialog.EmptyFilesBox->isChecked());
        Alt(&dialog, Qt::Key_O);
        // Tab passes over disabled widgets, so the age field must be enabled before the next key
        // can land in it.
        QTRY_VERIFY(dialog.AgeDays->isEnabled());
        QTest::keyClick(dialog.AgeLimitBox, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.AgeDays);
        TypeInto(dialog.AgeDays, "45");
        Alt(&dialog, Qt::Key_M);
        QTRY_VERIFY(dialog.EveryOption[2]->isChecked());
        Alt(&dialog, Qt::Key_S);

        QTRY_COMPARE(dialog.ResultLabel->text(), "Quick Clean is scheduled every month; " + told);
        // Read back from the files on disk, so the checks below cover what was stored and not what
        // the dialog still shows.
        const std::optional<QuickCleanSchedule> written = ReadSchedule(m_files);
        QVERIFY(written);
        // The folder was typed with a slash at its end and is stored without it.
        QCOMPARE(written->folder, folder.Root().chopped(1));
        QCOMPARE(written->patterns, (QStringList{"*.tmp", "*.bak"}));
        QVERIFY(!written->browserCache);
        QVERIFY(written->emptyFiles);
        QCOMPARE(written->olderThanDays, 45);
        QCOMPARE(written->every, ScheduleEvery::Month);
        // For systemd this link is what enables the timer, so it is expected even when no manager
        // answers.
        QCOMPARE(QFileInfo(m_files.WantsLink()).symLinkTarget(), m_files.Timer());
        QVERIFY(ReadAll(m_files.Timer()).contains("\nOnCalendar=monthly\n"));
        const QList<QStringList> started{{"daemon-reload"}, {"restart", ScheduleTimerName}};
        // The reload comes first because systemd must read the new unit before it can restart it.
        // When the reload is answered with false, no restart is tried.
        QCOMPARE(m_calls, managerRuns ? started : QList<QStringList>{{"daemon-reload"}});
        QVERIFY(dialog.TurnOffButton->isEnabled());
        const QString state = dialog.StateLabel->text();
        // The start and the end of the line are checked apart, because the middle of a long path
        // may be shortened.
        QVERIFY2(state.section('\n', 0, 0).startsWith("Scheduled every month: "),
                 qPrintable(state));
        QVERIFY(state.section('\n', 0, 0).endsWith("/to clean"));
        QCOMPARE(state.section('\n', 1), "It has not run yet.");
        SaveScreenshot(&dialog, managerRuns ? "schedule-dialog" : "schedule-dialog-no-manager");

        // Forgets the calls made by scheduling, so that entry 0 below is the first call made by
        // turning off.
        m_calls.clear();
        Alt(&dialog, Qt::Key_T);
        QTRY_COMPARE(dialog.ResultLabel->text(), "Quick Clean is no longer scheduled.");
        QCOMPARE(dialog.StateLabel->text(), "Quick Clean is not scheduled.");
        // Asks for the link itself. QFile::exists() follows links and would answer false for one
        // left dangling after its timer file was deleted.
        QVERIFY(!QFileInfo(m_files.WantsLink()).isSymLink());
        QVERIFY(!QFile::exists(m_files.Timer()));
        QVERIFY(!QFile::exists(m_files.Service()));
        // value(0) gives an empty list when no call was made, so the comparison fails cleanly
        // instead of reading past the end.
        QCOMPARE(m_calls.value(0), (QStringList{"stop", ScheduleTimerName}));
    }

    // Opened again, the dialog shows the schedule as written, when it last ran and what that
    // run removed, from the log the service appends to. A folder too long for the line keeps
    // its own name whole, however long the path above it.
    void showsTheLastRun() {
        const QString folder =
            m_dir.path() +
            "/a folder whose name alone is longer than the state line/Photos of the summer holiday";
        QVERIFY(QDir().mkpath(folder));
        QuickCleanSchedule schedule;
        schedule.folder = folder;
        schedule.browserCache = true;
        schedule.every = ScheduleEvery::Day;
        // init() left the manager answering false, so this also shows that writing a schedule
        // succeeds without a running manager.
        QVERIFY(WriteSchedule(schedule, m_files, Manager()).ok);
        TestTree stateHome(QFileInfo(m_files.logFile).path() + "/");
        // The log holds two runs, the first ending at its "Log:" line. The expected state shows
        // the second run's 8192, 3 and 2, not the first run's 10, 1 and 0, and it keeps the
        // Firefox notice but leaves out both matching counts and the "Log:" lines.
        QVERIFY(
            stateHome.File("quick-clean.log",
                           "Total space reclaimed:  10\nFiles removed:  1\nFiles ignored:  0\n"
                           "Log: /old/temp.doc\n"
                           "Firefox is running: its cache was left alone.\n"
                           "Files matching the file type(s) specified:  9\n"
                           "Matching the search criteria:  3\n"
                           "Total space reclaimed:  8192\nFiles removed:  3\nFiles ignored:  2\n"
                           "Log: /p/temp.doc\n"));
        // A day in the past, so a state line that showed the present time would not match.
        const QDateTime when = QDateTime::currentDateTime().addDays(-1);
        QVERIFY(stateHome.Times("quick-clean.log", std::nullopt, FileTime::At(when)));

        ScheduleDialog dialog(nullptr, m_files, Manager());
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.FolderField->text(), folder);
        QVERIFY(dialog.BrowserCacheBox->isChecked());
        QVERIFY(!dialog.EmptyFilesBox->isChecked());
        QVERIFY(!dialog.AgeLimitBox->isChecked());
        QVERIFY(dialog.EveryOption[0]->isChecked());
        const QString state = dialog.StateLabel->text();
        QVERIFY(state.section('\n', 0, 0).startsWith("Scheduled every day: "));
        const QString shown = state.section('\n', 0, 0);
        // 0x2026 is the ellipsis character that stands for the part of the path cut out.
        QVERIFY2(shown.contains(QChar(0x2026)) && shown.endsWith("/Photos of the summer holiday"),
                 qPrintable(shown));
        // The expected time is rebuilt from whole seconds and formatted with the default locale,
        // so the comparison does not depend on the machine's date format.
        QCOMPARE(state.section('\n', 1),
                 "Last run: " +
                     QLocale().toString(QDateTime::fromSecsSinceEpoch(when.toSecsSinceEpoch()),
                                        QLocale::ShortFormat) +
                     "\nFirefox is running: its cache was left alone."
                     "\nTotal space reclaimed:  8192\nFiles removed:  3\nFiles ignored:  2");
        SaveScreenshot(&dialog, "schedule-dialog-last-run");
    }

    // A folder that is not there is refused in the dialog, and nothing is written.
    void missingFolderRefused() {
        ScheduleDialog dialog(nullptr, m_files, Manager());
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        TypeInto(dialog.FolderField, m_dir.path() + "/not there");
        Alt(&dialog, Qt::Key_S);
        QTRY_COMPARE(dialog.ResultLabel->text(),
                     "'" + m_dir.path() + "/not there' is no folder that can be cleaned.");
        QVERIFY(!QFile::exists(m_files.Service()));
        // The refusal must come before the service manager is asked for anything, even a reload.
        QVERIFY(m_calls.isEmpty());
    }
};

// Widgets and key events need a full QApplication, which this macro creates.
QTEST_MAIN(ScheduleDialogTest)
#include "tst_scheduledialog.moc"
