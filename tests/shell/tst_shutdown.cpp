// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UiFixture.h"

#include "results/WalkProgress.h"
#include "search/Settings.h"
#include "search/Walker.h"
#include "shell/MainWindow.h"
#include "ui/MessageForm.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace UiFixture;

namespace {

// Compared word for word with the label in colourWarning, so a change to the question must be made
// here too.
const QString ColourQuestion = QStringLiteral(
    "Tidymoor may not show properly with your current display settings. For best results change "
    "your palette to High or True Color (16 or 24 bit). Do you still wish to continue?");

// Answers the exit question with button, after checking how it was asked.
std::function<void(QWidget*)> AnswerExit(QMessageBox::StandardButton button) {
    // The button is captured by value because the lambda outlives this call. A failed check
    // returns from the lambda alone, before the click, and not from the test that closes the
    // window.
    return [button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("Tidymoor"));
        QCOMPARE(box->text(),
                 QString("A search is currently in process. Do you really want to exit?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        // No is the default, so a stray Enter does not end a running search.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QVERIFY(box->button(QMessageBox::Yes));
        box->button(button)->click();
    };
}

} // namespace

// The tests close the window, or refuse to open it, and then look at what is left: the run's table
// and flags, the settings file and the log. A ModalAnswer is always set up before the call that
// may open a dialog, because that call does not return until the dialog has been answered.
class ShutdownTest : public QObject {
    Q_OBJECT

    Environment m_env;

    QString Log() const { return m_env.Home() + "temp.doc"; }

private Q_SLOTS:
    // Qt Test calls init and cleanup around every test function and every data row, so each
    // colourWarning row starts from fresh settings.
    void init() { m_env.SetUp(); }
    void cleanup() { m_env.TearDown(); }

    void exitWhileAWalkRuns() {
        const QString tree = m_env.Work() + "tree/";
        QDir().mkpath(tree + "sub");
        // Four files match the mask. The walk is told to end at the second, so two must remain
        // that are never handed over.
        for (const char* name : {"a.tmp", "b.tmp", "sub/c.tmp", "sub/d.tmp"})
            WriteFile(tree + name, "x");
        WriteFile(Log(), "a search log\r\n");

        MainWindow window(m_env.Run());
        window.Timer1().stop();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        int handed = 0;
        // The sink runs inside RunWalk, so both close() calls happen while the walk is still on
        // the stack, as when a user closes the window in the middle of a search.
        CallbackSink sink([&](const FoundFile&) {
            ++handed;
            if (handed == 1) {
                ModalAnswer no(AnswerExit(QMessageBox::No));
                window.close();
                QVERIFY(no.Seen());
                QVERIFY(window.isVisible());
                // After No nothing may have changed: the window stays, the log stays and no cancel
                // is requested. The walk then goes on to the second file, where the answer is Yes.
                QVERIFY(!m_env.Run().CancelRequested);
                QVERIFY(QFile::exists(Log()));
            } else if (handed == 2) {
                ModalAnswer yes(AnswerExit(QMessageBox::Yes));
                window.close();
                QVERIFY(yes.Seen());
            }
        });
        // Set by hand, as the walk is started here directly and not from a panel. Closing must
        // find a search in progress to ask its question.
        m_env.Run().Idle = false;
        // One row, so that the empty table at the end shows that closing cleared it.
        m_env.Run().Table.AppendRow();
        HostWalkObserver progress(m_env.Run());
        RunWalk({tree, "*.tmp;"}, sink, progress);

        // The walk stopped at its next test; the window is gone, its log too.
        QCOMPARE(handed, 2);
        QVERIFY(!window.isVisible());
        QVERIFY(window.ShutdownDone());
        QVERIFY(!QFile::exists(Log()));
        QVERIFY(m_env.Run().Table.Empty());
    }

    // Closing clears what must not outlive the window, writes the settings and takes the log
    // away.
    void exitWhenIdleAsksNothing() {
        WriteFile(Log(), "a search log\r\n");
        MainWindow window(m_env.Run());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The next three lines leave traces to look for afterwards: the row must be gone, the flag
        // must be false again and the folder must appear in the saved settings.
        m_env.Run().Table.AppendRow();
        m_env.Run().RestoreAccessDate = true;
        ThePreferences().CacheDirectory = "/X/";
        // Closes any dialog that does appear, so that a wrong question is reported by the Seen()
        // check and does not leave the test waiting.
        ModalAnswer none([](QWidget* w) { w->close(); });
        window.Option("ExitOption")->trigger();
        QVERIFY(!none.Seen());
        QVERIFY(!window.isVisible());
        QVERIFY(!window.Timer1().isActive());
        QVERIFY(window.ShutdownDone());
        QVERIFY(window.SettingsSaved());
        QVERIFY(!QFile::exists(Log()));
        QVERIFY(m_env.Run().Table.Empty());
        QVERIFY(!m_env.Run().RestoreAccessDate);
        QFile settings(m_env.Home() + "TM.ini");
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // The line ends on both sides make this match a whole line and not a part of some longer
        // path.
        QVERIFY(settings.readAll().contains("\r\n/X/\r\n"));
    }

    // A settings file that cannot be rewritten (here a folder stands where TM.ini goes): the
    // user is told, and the log, the only record of the session's work, stays.
    void failedRewriteKeepsTheLogAndSays() {
        WriteFile(Log(), "a search log\r\n");
        MainWindow window(m_env.Run());
        window.Timer1().stop();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The file has to go first, since a folder cannot be made under a name that a file holds.
        // The inner folder keeps the outer one from being empty, so a plain folder removal would
        // fail on it too.
        QVERIFY(QFile::remove(m_env.Home() + "TM.ini"));
        QVERIFY(QDir().mkpath(m_env.Home() + "TM.ini/in the way"));
        QString text;
        ModalAnswer told([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            text = box->text();
            QCOMPARE(box->icon(), QMessageBox::Critical);
            box->accept();
        });
        window.close();
        QVERIFY(told.Seen());
        QVERIFY(!window.SettingsSaved());
        // The message must name both paths: the file that could not be written and the log that
        // was kept.
        QVERIFY2(text.contains(m_env.Home() + "TM.ini") && text.contains(Log()), qPrintable(text));
        QVERIFY(QFile::exists(Log()));
    }

    // Button 0 is Yes and 1 is No. The keepAsking column is the preference expected afterwards, so
    // with the flag off it is false although nobody touches the check box. The depths around the
    // limit are 256 colours, which asks, and 65536, which does not.
    void colourWarning_data() {
        QTest::addColumn<double>("colours");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("button"); // -1: the question must not come
        QTest::addColumn<bool>("keepAsking");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("256 colours, yes") << 256.0 << true << 0 << true << true;
        QTest::newRow("256 colours, no") << 256.0 << true << 1 << true << false;
        QTest::newRow("256 colours, yes, silenced") << 256.0 << true << 0 << false << true;
        QTest::newRow("16 colours, no, silenced") << 16.0 << true << 1 << false << false;
        QTest::newRow("256 colours, flag off") << 256.0 << false << -1 << false << true;
        QTest::newRow("16 bits") << 65536.0 << true << -1 << true << true;
        QTest::newRow("32 bits") << 4294967296.0 << true << -1 << true << true;
    }
    void colourWarning() {
        QFETCH(double, colours);
        QFETCH(bool, flag);
        QFETCH(int, button);
        QFETCH(bool, keepAsking);
        QFETCH(bool, goesOn);
        SetColourDepthSource([colours] { return colours; });
        ThePreferences().ShowColourWarning = flag;
        ModalAnswer answer([&](QWidget* w) {
            auto* form = qobject_cast<MessageForm*>(w);
            QVERIFY(form);
            QCOMPARE(form->Tag(), QString("4"));
            QCOMPARE(form->MsgLabel()->text(), ColourQuestion);
            // The check box comes before the button, because the button ends the dialog. The click
            // turns the preference off whichever answer follows, as the two silenced rows show
            // with Yes and No.
            if (!keepAsking)
                QTest::mouseClick(form->ShowCheck(), Qt::LeftButton);
            if (button >= 0)
                QTest::mouseClick(form->MessageButtons(button), Qt::LeftButton);
        });
        QCOMPARE(PassColourWarning(), goesOn);
        // Works both ways: the question must come when a button is given and must stay away for
        // -1.
        QCOMPARE(answer.Seen(), button >= 0);
        QCOMPARE(ThePreferences().ShowColourWarning, keepAsking);
    }

    void noToTheColourWarningEndsBeforeAnyWindow() {
        SetColourDepthSource([] { return 256.0; });
        ThePreferences().ShowColourWarning = true;
        QFile settings(m_env.Home() + "TM.ini");
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray before = settings.readAll();
        // Closed so that the same object can be opened again below and read from the start.
        settings.close();

        ModalAnswer no([](QWidget* w) {
            QTest::mouseClick(qobject_cast<MessageForm*>(w)->MessageButtons(1), Qt::LeftButton);
        });
        // QTEST_MAIN has already made the application object, and a process can hold only one, so
        // it is passed on here.
        QCOMPARE(RunWindowed(*qobject_cast<QApplication*>(QCoreApplication::instance())), 0);
        QVERIFY(no.Seen());
        // topLevelWidgets() lists hidden widgets as well, so a main window that was built but not
        // shown would also be found.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<MainWindow*>(w));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), before);
    }
};

QTEST_MAIN(ShutdownTest)
#include "tst_shutdown.moc"
