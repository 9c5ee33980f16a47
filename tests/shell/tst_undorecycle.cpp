// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "GridFixture.h"
#include "Screenshot.h"
#include "TestFixture.h"
#include "WindowFixture.h"

#include "results/Results2Frame.h"
#include "search/FolderChoice.h"
#include "search/UndoRecord.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "tools/quickclean/QuickClean.h"
#include "tools/quickclean/QuickCleanFields.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// File, Undo Last Recycle in the real main window: a grid's Recycle All sends files to the
// home trash under a temporary XDG_DATA_HOME, and the menu entry brings them back.
class UndoRecycleTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    QString m_tree;

    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    FreshProgram m_fresh; // last: it ends before what it installed
    WindowFixture m_window{m_fresh};

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_window.SetUp() && m_data.isValid());
        m_window.TrashBelow(m_data.path());
        m_tree = m_data.path() + "/Home TREE/";
        InstallUndoRecord();
    }
    void cleanupTestCase() { UninstallUndoRecord(); }

    void undoesRecycleAll() {
        for (const char* rel : {"Work/OLD REPORT.TMP", "Letters/TO BANK.TMP", "Work/REPORT.DOC"})
            WriteFixture(m_tree + QLatin1String(rel), QByteArray(300, 'x'));
        TheUndoRecord().Discard();

        MainWindow window(m_fresh.Run());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction* undo = window.Option("UndoRecycleOption");
        QVERIFY(undo);
        QVERIFY(!undo->isEnabled());

        m_fresh.Renew();
        m_fresh.Run().Idle = true;
        SetPathChosen(true);
        QuickCleanPanel().QuickDir = m_tree.chopped(1);
        QCOMPARE(RunQuickClean(m_fresh.Run()), QuickCleanOutcome::GridShown);
        auto* grid = qobject_cast<Results2Frame*>(window.Panel(PanelId::Results2Frame));
        QVERIFY(grid && grid->isVisible());
        QCOMPARE(m_fresh.Run().Table.RowCount(), 2);
        for (int i = 0; i < 2; ++i)
            GridFixture::ClickCheck(*grid, i);
        Click(grid->Results2Button[4]);
        QVERIFY(!QFile::exists(m_tree + "Work/OLD REPORT.TMP"));
        QVERIFY(!QFile::exists(m_tree + "Letters/TO BANK.TMP"));

        // The menu as the user opens it, with the entry usable now.
        QMenu* file = window.Menu("FileMenu");
        QVERIFY(file);
        file->popup(window.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), QStringLiteral("&Undo Last Recycle"));
        SaveScreenshot(file, "file-menu-undo");
        // The window with the menu open over it, as the screen shows them (under Xvfb).
        if (const QString dir = ScreenshotFolder(); !dir.isEmpty()) {
            QTest::qWait(100);
            const QRect area = window.frameGeometry().united(file->geometry());
            QVERIFY(QGuiApplication::primaryScreen()
                        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                        .save(dir + "/main-window-file-menu.png"));
        }
        file->hide();

        // The undo lets events run as it goes; the box comes at its end.
        QString shown;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->text();
            SaveScreenshot(box, "undo-summary");
            answer.stop();
            box->accept();
        });
        answer.start(10);
        undo->trigger();
        QCOMPARE(shown, QStringLiteral("2 file(s) restored."));
        // The next search draws its blocks from the strip's start, not past its end.
        QCOMPARE(TheProgress().ProgressPosition(), 0);
        QCOMPARE(ReadAll(m_tree + "Work/OLD REPORT.TMP"), QByteArray(300, 'x'));
        QCOMPARE(ReadAll(m_tree + "Letters/TO BANK.TMP"), QByteArray(300, 'x'));
        QCOMPARE(QDir(m_data.path() + "/xdg/Trash/files")
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QVERIFY(!undo->isEnabled());
    }

    // A damaged record is reported in the window as on the command line, and kept.
    void damagedRecordIsReported() {
        TheUndoRecord().Discard();
        const QString path = TheUndoRecord().Path();
        WriteFixture(path, "Tidymoor trash record 1\r\nT\tbroken\r\n");

        MainWindow window(m_fresh.Run());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction* undo = window.Option("UndoRecycleOption");
        QVERIFY(undo);
        QMenu* file = window.Menu("FileMenu");
        QVERIFY(file);
        file->popup(window.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QVERIFY(undo->isEnabled());
        file->hide();

        QString shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->text();
            icon = box->icon();
            SaveScreenshot(box, "undo-damaged-record");
            answer.stop();
            box->accept();
        });
        answer.start(10);
        undo->trigger();
        QCOMPARE(shown, "0 file(s) restored.\nThe undo record '" + path +
                            "' is damaged (its lines end in CR LF); it was left as it is.");
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(ReadAll(path), QByteArray("Tidymoor trash record 1\r\nT\tbroken\r\n"));
        TheUndoRecord().Discard();
    }
};

QTEST_MAIN(UndoRecycleTest)
#include "tst_undorecycle.moc"
