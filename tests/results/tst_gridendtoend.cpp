// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "GridFixture.h"
#include "Screenshot.h"
#include "TestFixture.h"
#include "WindowFixture.h"

#include "platform/FakePlatform.h"
#include "results/DIRForm.h"
#include "results/Results2Frame.h"
#include "search/FileInfo.h"
#include "search/FolderChoice.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "tools/filesearch/FileSearch.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/quickclean/QuickClean.h"
#include "tools/quickclean/QuickCleanFields.h"
#include "ui/FolderList.h"
#include "ui/MessageForm.h"
#include "ui/OpenWithDialog.h"
#include "ui/PropertiesWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The results grid in the real main window over a real folder: a Quick Clean review fills it,
// and every grid button is used once. Only the desktop's programs are stood in for: opening a
// file or folder, the file manager's Properties and starting a program are recorded.
class GridEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Ends in "/", so relative paths are appended directly. Where a folder without the slash is
    // wanted, chopped(1) takes it off.
    QString m_tree;
    // Declared before m_fresh, which is given it in initTestCase(). Members are destroyed in
    // reverse order, so the platform outlives its user.
    FakePlatform m_platform;

    // Three .TMP files for the searches to find, a .DOC they must leave alone, and a small file
    // that makes KEEP exist as a target for the move.
    void MakeTree() {
        for (const char* rel : {"Work/OLD REPORT.TMP", "Work/DRAFT 2.TMP", "Letters/TO BANK.TMP",
                                "KEEP/.keep", "Work/REPORT.DOC"})
            WriteFixture(m_tree + QLatin1String(rel), QByteArray(300, 'x'));
    }
    // Starts a Quick Clean review of the tree, as the panel's Search button does.
    Results2Frame* Review(MainWindow& window) {
        // A test may call this twice in one window, so each review starts from a renewed run, and
        // the fields are filled in after that.
        m_fresh.Renew();
        m_fresh.Run().Idle = true;
        QuickCleanFields& q = QuickCleanPanel();
        q.QuickDir = m_tree.chopped(1);
        SetPathChosen(true);
        if (RunQuickClean(m_fresh.Run()) != QuickCleanOutcome::GridShown)
            return nullptr;
        // Failure is told by a null pointer, which the callers check. QVERIFY cannot be used here,
        // since it returns without a value.
        auto* grid = qobject_cast<Results2Frame*>(window.Panel(PanelId::Results2Frame));
        return grid && grid->isVisible() ? grid : nullptr;
    }
    // The row showing the file of that name, or -1.
    static int RowOf(Results2Frame* grid, const QString& name) {
        // Looks at the first eight grid rows only, which is enough for the three matches. The
        // comparison heeds case and the grid's tags are lower case, so callers pass "draft 2.tmp"
        // for DRAFT 2.TMP.
        for (int i = 0; i < 8; ++i)
            if (grid->Grid().Row(i).fileNameTag == name)
                return i;
        return -1;
    }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // For windows that do not block the click that opens them, so they can be looked up after it.
    // A hidden window of the same type is passed over.
    template <class T> static T* Shown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
                return t;
        return nullptr;
    }
    static QStringList LogLines() { return SearchLogLines(); }

    FreshProgram m_fresh; // last: it ends before what it installed
    // Takes m_fresh by reference, so it must be declared after it.
    WindowFixture m_window{m_fresh};

private Q_SLOTS:
    void initTestCase() {
        UseProgramIconTheme();
        QVERIFY(m_window.SetUp());
        QVERIFY(m_data.isValid());
        // Recycled files land in xdg/Trash inside the temporary folder, where init() clears them
        // away and the tests look for them.
        m_window.TrashBelow(m_data.path());
        m_tree = m_data.path() + "/Home TREE/";
        m_fresh.UsePlatform(m_platform);
    }
    void cleanupTestCase() { m_fresh.EndTest(); }
    void init() {
        // Drops the answers set by an earlier test, such as the open result and the Properties
        // result in workTheGrid().
        m_platform.Reset();
        QDir(m_tree).removeRecursively();
        // workTheGrid() recycles a file that closeAndDeleteAll() later expects not to find in the
        // trash, so the trash must be emptied between them.
        QDir(m_data.path() + "/xdg/Trash").removeRecursively();
        MakeTree();
    }

    // Every button of the grid once, in the order a user might: details, Explore with the Open
    // With fallback, Properties in Tidymoor's own window, the folder, Move, then Recycle All.
    void workTheGrid() {
        // The grid's buttons are reached by index: 1 is Explore, 2 Properties, 3 Move and 4
        // Recycle All. The other tests use 0 for Close and 5 for Delete All.
        MainWindow window(m_fresh.Run());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Results2Frame* grid = Review(window);
        QVERIFY(grid);
        QCOMPARE(m_fresh.Run().Table.RowCount(), 3);
        QCOMPARE(grid->ResultsView->model()
                     ->headerData(GridWindowModel::DateColumn, Qt::Horizontal)
                     .toString(),
                 QStringLiteral("Access"));
        QVERIFY(grid->ResultsInfo->toPlainText().startsWith("The files below match"));

        // Rows are found by name, so the test does not depend on the order of the results.
        const int draft = RowOf(grid, "draft 2.tmp");
        QVERIFY(draft >= 0);
        GridFixture::ClickRow(*grid, draft);
        QVERIFY(
            grid->ResultsInfo->toPlainText().startsWith((m_tree + "Work/DRAFT 2.TMP").toUpper()));
        QVERIFY(grid->IconPicture->isVisible());
        SaveScreenshot(&window, "main-window-grid");

        // With this answer to the open call, the grid must offer the Open With dialog. The access
        // date restore is armed all the same, though no program was started.
        m_platform.SetOpenResult(m_tree + "Work/DRAFT 2.TMP", 31);
        Click(grid->Results2Button[1]);
        auto* openWith = Shown<OpenWithDialog>();
        QVERIFY(openWith);
        QVERIFY(m_fresh.Run().RestoreAccessDate);
        Click(openWith->CancelButton);

        m_platform.SetShowPropertiesResult(false);
        Click(grid->Results2Button[2]);
        auto* properties = Shown<PropertiesWindow>();
        QVERIFY(properties);
        QCOMPARE(properties->windowTitle(), QStringLiteral("DRAFT 2.TMP Properties"));
        Click(properties->CloseButton);

        Click(grid->FoldersIcon);
        QCOMPARE(m_platform.ShellCalls().last().function, QStringLiteral("OpenAssociated"));
        QCOMPARE(m_platform.ShellCalls().last().path, m_tree + "Work/");

        // Move the letter into KEEP with the Move To dialog.
        const int letter = RowOf(grid, "to bank.tmp");
        GridFixture::ClickRow(*grid, letter);
        // Must be set before the Move button is clicked: that click runs the dialog's modal loop
        // and returns only when the dialog closes. The timer fires inside that loop.
        QTimer::singleShot(0, this, [this] {
            auto* form = qobject_cast<DIRForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            // The folder list wants a drive's root and a folder below it. Opening it at the tree
            // gives KEEP an item that can be clicked.
            const QString root = ThePlatform().MountRootOf(m_tree);
            QVERIFY(form->Dir1->SetPath(root, m_tree));
            QTreeWidgetItem* keep = form->Dir1->ItemFor(m_tree + "KEEP/");
            QVERIFY(keep);
            QTest::mouseClick(form->Dir1->viewport(), Qt::LeftButton, {},
                              form->Dir1->visualItemRect(keep).center());
            // Button 0 is Apply. It makes the move and closes the dialog, which lets the click on
            // the grid's Move button return.
            QTest::mouseClick(form->MoveButtons[0], Qt::LeftButton);
        });
        Click(grid->Results2Button[3]);
        QVERIFY(QFile::exists(m_tree + "KEEP/TO BANK.TMP"));
        QCOMPARE(grid->FullPath->text(), (m_tree + "KEEP/to bank.tmp").toLower());

        // Check the two others and send them to the Recycle Bin.
        for (const char* name : {"old report.tmp", "draft 2.tmp"})
            GridFixture::ClickCheck(*grid, RowOf(grid, QLatin1String(name)));
        Click(grid->Results2Button[4]);
        QVERIFY(!grid->isVisible());
        QVERIFY(!QFile::exists(m_tree + "Work/OLD REPORT.TMP"));
        QVERIFY(!QFile::exists(m_tree + "Work/DRAFT 2.TMP"));
        QVERIFY(QFile::exists(m_tree + "Work/REPORT.DOC"));
        QVERIFY(QFile::exists(m_data.path() + "/xdg/Trash/files/OLD REPORT.TMP"));
        // Of three rows, two were checked and recycled. The moved letter was never checked, so
        // closing the review counts it as ignored.
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 2);
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, 1);

        const QStringList log = LogLines();
        // Whole lines are compared, so the indent matters: four spaces for the move's record, one
        // for a file's entry. The letter appears in both, first under its old path and then, as
        // ignored, under KEEP.
        QCOMPARE(log.count("    ACTION: Moved"), 1);
        QVERIFY(log.contains("        FILE: " + (m_tree + "Letters/TO BANK.TMP").toLower()));
        QVERIFY(log.contains("        MOVED TO: " + (m_tree + "KEEP").toLower()));
        QCOMPARE(log.count(" ACTION: Recycle Bin"), 2);
        QCOMPARE(log.count(" ACTION: Ignored"), 1);
        QVERIFY(log.contains(" " + (m_tree + "KEEP/TO BANK.TMP").toLower()));
        QVERIFY(log.contains("Files removed:  2"));
        QVERIFY(!SearchLogIsOpen());
    }

    // A File Search in grid mode over the same tree: its matches come up in the grid, and
    // Delete All asks through the message form first.
    void fileSearchGrid() {
        MainWindow window(m_fresh.Run());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_fresh.Renew();
        m_fresh.Run().Idle = true;
        SetPathChosen(true);
        // Set here and not assumed, because closeAndDeleteAll() turns the warning off.
        ThePreferences().ShowRemoveWarning = true;
        FileSearchFields& f = FileSearchPanel();
        f.FSFileTypes = f.FSFileTypesTag = "*.TMP";
        f.FSCriterion = CriterionList().at(0);
        // Tomorrow's date, so that files written today count as matches; all three are expected.
        f.FSDate = DayText(QDate::currentDate().addDays(1));
        f.FSDir = m_tree;
        f.FSGrid = true;
        QCOMPARE(BeginFileSearch(m_fresh.Run()), BeginResult::GridShown);
        auto* grid = qobject_cast<Results2Frame*>(window.Panel(PanelId::Results2Frame));
        QVERIFY(grid && grid->isVisible());
        QCOMPARE(m_fresh.Run().Table.RowCount(), 3);
        QVERIFY(RowOf(grid, "old report.tmp") >= 0);

        GridFixture::ClickCheck(*grid, RowOf(grid, "old report.tmp"));
        QString asked;
        // The lambda may hold a reference to the local string, because the click on Delete All
        // does not return before the message form is closed. If no form came up, the string would
        // stay empty and the comparison below would fail.
        QTimer::singleShot(0, this, [&asked] {
            auto* form = qobject_cast<MessageForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            asked = form->Tag() + ": " + form->MsgLabel()->text();
            QTest::mouseClick(form->MessageButtons(0), Qt::LeftButton);
        });
        Click(grid->Results2Button[5]);
        QCOMPARE(asked, QStringLiteral("2: This will permanently remove the files you have "
                                       "checked. Do you wish to continue?"));
        QVERIFY(!QFile::exists(m_tree + "Work/OLD REPORT.TMP"));
        QVERIFY(QFile::exists(m_tree + "Work/DRAFT 2.TMP"));
        const QStringList log = LogLines();
        // One row was checked and deleted; the other two are logged as ignored, which accounts for
        // all three matches.
        QCOMPARE(log.count(" ACTION: Deleted"), 1);
        QCOMPARE(log.count(" ACTION: Ignored"), 2);
        QVERIFY(log.contains(" search in " + m_tree.chopped(1)));
    }

    // Close leaves nothing of the search but its closed log; Delete All with its warning off
    // deletes at once.
    void closeAndDeleteAll() {
        MainWindow window(m_fresh.Run());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Results2Frame* grid = Review(window);
        QVERIFY(grid);
        Click(grid->Results2Button[0]);
        QVERIFY(!grid->isVisible());
        QCOMPARE(m_fresh.Run().Table.RowCount(), 0);
        QVERIFY(!SearchLogIsOpen());
        // The header, the criteria and the results heading, and nothing after them.
        QVERIFY(LogLines().join("\n").endsWith("\nSearch Results:\n\n"));

        // Close removed no files, so a second review in the same window finds the tree whole.
        grid = Review(window);
        QVERIFY(grid);
        ThePreferences().ShowRemoveWarning = false;
        // Delete All works on checked rows only, so this button checks them all first.
        Click(grid->CheckButton);
        // No timer is waiting to answer a message form here, so a warning shown in spite of the
        // setting would block this click.
        Click(grid->Results2Button[5]);
        for (const char* rel : {"Work/OLD REPORT.TMP", "Work/DRAFT 2.TMP", "Letters/TO BANK.TMP"})
            QVERIFY(!QFile::exists(m_tree + QLatin1String(rel)));
        // Deleted files must not pass through the Recycle Bin.
        QVERIFY(!QDir(m_data.path() + "/xdg/Trash/files").exists("OLD REPORT.TMP"));
        QCOMPARE(LogLines().count(" ACTION: Deleted"), 3);
    }
};

// Widgets need a full QApplication, so the guiless main will not do here.
QTEST_MAIN(GridEndToEndTest)
#include "tst_gridendtoend.moc"
