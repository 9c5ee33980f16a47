// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixture.h"
#include "QuickCleanFixture.h"
#include "Screenshot.h"
#include "TestFixture.h"
#include "WindowFixture.h"

#include "groups/FileTypeField.h"
#include "groups/Groups.h"
#include "groups/TypeGroups.h"
#include "results/Results2Frame.h"
#include "results/ResultsFrame.h"
#include "results/SearchSummary.h"
#include "results/SummaryFields.h"
#include "search/FileInfo.h"
#include "search/FolderChoice.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "tools/quickclean/QuickCleanFields.h"
#include "tools/quickclean/QuickFrame.h"
#include "tools/quickclean/ScheduleDialog.h"
#include "ui/FolderList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using QuickCleanFixture::Trashed;

// The real program on the real platform: the main window opens Quick Clean, the panel runs it
// over a fixture folder, and what was removed is checked on disk and with a trash client.
// Run under xvfb-run with TIDYMOOR_SCREENSHOTS naming a folder, it also draws the panel and the
// cache directory prompt as a user sees them (quickclean-e2e.sh beside this test does both).
class QuickCleanEndToEndTest : public QObject {
    Q_OBJECT

    // Named like a home folder, so that the pictures drawn from this test look like one.
    QTemporaryDir m_data{QDir::tempPath() + QStringLiteral("/home-XXXXXX")};
    QString m_tree; // "/"-ended
    qint64 m_cluster = 0;

    qint64 Actual(qint64 size) const { return ClusterRoundedSize(size, m_cluster); }

    // Answers the next modal window once it is up.
    void WhenModal(std::function<void(QWidget*)> action) {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [poll, action] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            poll->deleteLater();
            action(modal);
        });
        poll->start(10);
    }
    QuickFrame* OpenQuickClean(MainWindow& window) {
        window.Option("QuickCleanOption")->trigger();
        auto* frame = qobject_cast<QuickFrame*>(window.Panel(PanelId::QuickFrame));
        return frame && frame->isVisible() ? frame : nullptr;
    }
    // The folder chosen as a user does: the list opened on its parent, then a click on it.
    void ChooseFolder(QuickFrame* f, const QString& folder) {
        const QString root = ThePlatform().MountRootOf(folder);
        QVERIFY(f->QuickDir->SetPath(root, folder.left(folder.lastIndexOf('/', -2) + 1)));
        QTreeWidgetItem* item = f->QuickDir->ItemFor(folder);
        QVERIFY2(item, qPrintable(folder));
        f->QuickDir->scrollToItem(item);
        QTest::mouseClick(f->QuickDir->viewport(), Qt::LeftButton, {},
                          f->QuickDir->visualItemRect(item).center());
        QCOMPARE(QuickCleanPanel().QuickDir, folder.chopped(1));
        QVERIFY(PathChosen());
    }
    void SetOption(QuickFrame* f, int i, bool checked) {
        if (f->QuickCleanOptions[size_t(i)]->isChecked() != checked)
            QTest::mouseClick(f->QuickCleanOptions[size_t(i)], Qt::LeftButton);
        QCOMPARE(QuickCleanPanel().QuickCleanOptions[size_t(i)], checked);
    }
    QByteArray LogAfterHeader() {
        const QByteArray log = ReadAll(SearchLogPath());
        const qsizetype end = log.indexOf("\r\n");
        if (!log.startsWith("This Tidymoor search was made on "))
            return "bad header: " + log.left(end);
        return "HEADER" + log.mid(end);
    }
    QStringList Criteria(bool recycle) const {
        QStringList lines{"HEADER",
                          "",
                          "Search Criteria:",
                          " Remove files matching the following pattern(s):",
                          " *.tmp;*.bak",
                          " Zero Length Files",
                          " Search in: " + m_tree.chopped(1)};
        if (recycle)
            lines << "Files will be sent to the Recycle Bin.";
        return lines << ""
                     << "Search Results:"
                     << "";
    }
    QStringList Removed() const {
        QStringList paths{m_tree + "a.tmp", m_tree + "Old Notes.BAK", m_tree + "empty.txt",
                          m_tree + "sub/.cache.tmp", m_tree + "sub/zero"};
        paths.sort();
        return paths;
    }

    FreshProgram m_fresh; // last: it ends before what it installed
    WindowFixture m_window{m_fresh};

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_window.SetUp(QByteArray(GroupsFileWarning) + "\r\nBackups\r\n*.bak;*.old\r\n"));
        QVERIFY(m_data.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The home trash on the fixtures' own file system, where trash-list looks too.
        m_window.TrashBelow(m_data.path());
        const auto space = ThePlatform().FreeSpace(ThePlatform().MountRootOf(m_data.path() + "/"));
        QVERIFY(space);
        m_cluster = qint64(space->sectorsPerCluster * space->bytesPerSector);
    }
    void init() {
        m_fresh.Renew();
        static int n = 0;
        m_tree = m_data.path() + QStringLiteral("/Downloads %1/").arg(++n);
        WriteFixture(m_tree + "a.tmp", "12345");
        WriteFixture(m_tree + "Old Notes.BAK", QByteArray(3000, 'n'));
        WriteFixture(m_tree + "report.txt", "keep");
        WriteFixture(m_tree + "empty.txt", "");
        WriteFixture(m_tree + "sub/.cache.tmp", "c");
        WriteFixture(m_tree + "sub/zero", "");
        WriteFixture(m_tree + "sub/photo.jpg", "jpeg");
    }

    // Review off, Recycle Bin on: each match goes to the trash as it is found, the summary
    // panel stands in for the panel and ends on "&Done".
    void directRemovalToTheTrash() {
        MainWindow window(m_fresh.Run());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QuickFrame* f = OpenQuickClean(window);
        QVERIFY(f);
        QCOMPARE(window.ToolbarMode(), ToolbarModeCode::Busy);
        ChooseFolder(f, m_tree);
        SetOption(f, 2, true);
        SetOption(f, 6, true);
        SetOption(f, 9, false);
        SetOption(f, 8, true);
        QCOMPARE(f->QCButtons[1]->text(), "&Remove");
        const QStringList before = Trashed(m_tree);
        QTest::mouseClick(f->QCButtons[1], Qt::LeftButton);

        QVERIFY(!f->isVisible());
        QVERIFY(window.Panel(PanelId::ResultsFrame)->isVisible());
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), "&Done");
        QVERIFY(SummaryPanel().SRButton0Enabled);
        for (const QString& path : Removed())
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        QVERIFY(QFile::exists(m_tree + "report.txt"));
        QVERIFY(QFile::exists(m_tree + "sub/photo.jpg"));
        QStringList trashed = Trashed(m_tree);
        for (const QString& old : before)
            trashed.removeOne(old);
        QCOMPARE(trashed, Removed());

        const qint64 reclaimed = Actual(5) + Actual(3000) + Actual(1);
        QStringList expected = Criteria(true);
        const auto entry = [&](int n, const QString& name, qint64 size) {
            expected << QStringLiteral("# %1").arg(n) << "  " + m_tree + name
                     << QStringLiteral("  File Size: %1").arg(size)
                     << QStringLiteral("  Actual Space Used: %1").arg(Actual(size))
                     << "  ACTION: Removed"
                     << "";
        };
        entry(1, "a.tmp", 5);
        entry(2, "Old Notes.BAK", 3000);
        entry(3, "sub/.cache.tmp", 1);
        entry(4, "empty.txt", 0);
        entry(5, "sub/zero", 0);
        expected << ""
                 << "Files matching the file type(s) specified:  7"
                 << "Matching the search criteria:  5"
                 << QStringLiteral("Total space reclaimed:  %1").arg(reclaimed)
                 << "Files removed:  5"
                 << "Files ignored:  0";
        QCOMPARE(LogAfterHeader(), CrLfLines(expected));

        // The summary panel shows the criteria and the counters; Done leaves the window idle
        // with the tool's defaults back.
        auto* summary = qobject_cast<ResultsFrame*>(window.Panel(PanelId::ResultsFrame));
        QVERIFY2(summary, "the main window has no summary panel");
        QCOMPARE(summary->CriteriaLabel->text(), CriteriaShown(SummaryPanel().CriteriaLabel));
        QCOMPARE(summary->SRButton[1]->text(), "&Done");
        QVERIFY(summary->SRButton[0]->isEnabled());
        SaveScreenshot(&window, "quick-clean-removed");
        QTest::mouseClick(summary->SRButton[1], Qt::LeftButton);
        QVERIFY(!summary->isVisible());
        QCOMPARE(window.ToolbarMode(), ToolbarModeCode::Idle);
        QCOMPARE(QuickCleanPanel().QuickCleanOptions[9], true);
        QVERIFY(OpenQuickClean(window));
        QVERIFY(f->QuickCleanOptions[9]->isChecked());
        QVERIFY(!f->QuickCleanOptions[8]->isEnabled());
        QCOMPARE(f->QCButtons[1]->text(), "&Search");
    }

    // Edit: a group added in the editor is offered by the type field at once and cleans by
    // its patterns.
    void groupFromTheEditor() {
        MainWindow window(m_fresh.Run());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QuickFrame* f = OpenQuickClean(window);
        QVERIFY(f);
        ChooseFolder(f, m_tree);
        bool edited = false;
        WhenModal([&](QWidget* modal) {
            auto* editor = qobject_cast<TypeGroups*>(modal);
            if (!editor) {
                modal->close();
                return;
            }
            QTest::mouseClick(editor->GroupNames[1], Qt::LeftButton);
            QTest::keyClicks(editor->GroupNames[1], "Pictures");
            QTest::mouseClick(editor->GroupPatterns[1], Qt::LeftButton);
            QTest::keyClicks(editor->GroupPatterns[1], "*.jpg;*.png");
            QTest::mouseClick(editor->Command2, Qt::LeftButton);
            edited = !editor->isVisible();
        });
        QTest::mouseClick(f->QCButtons[0], Qt::LeftButton);
        QVERIFY(edited);
        // The window is in front again once the editor has gone, as a desktop brings it back.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(f->QuickTypes->GroupNames(), (QStringList{"Backups", "Pictures"}));

        SetOption(f, 0, false);
        SetOption(f, 7, true);
        f->QuickTypes->setFocus();
        QTest::keyClicks(f->QuickTypes->lineEdit(), "pictures");
        QTest::mouseClick(f->QCButtons[1], Qt::LeftButton);
        QCOMPARE(QuickCleanPanel().QuickTypesTag, "*.jpg;*.png");
        QCOMPARE(m_fresh.Run().Table.RowCount(), 1);
        QCOMPARE(m_fresh.Run().Table.Cell(0, 0), "photo.jpg");
    }

    // Review on: the matches fill the grid, every row is checked and Recycle All sends them to
    // the trash; the grid gives way to the summary panel.
    void reviewThenRecycleAll() {
        MainWindow window(m_fresh.Run());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QuickFrame* f = OpenQuickClean(window);
        QVERIFY(f);
        ChooseFolder(f, m_tree);
        SetOption(f, 2, true);
        SetOption(f, 6, true);
        QCOMPARE(f->QCButtons[1]->text(), "&Search");
        SaveScreenshot(&window, "quick-clean-panel");
        const QStringList before = Trashed(m_tree);
        QTest::mouseClick(f->QCButtons[1], Qt::LeftButton);

        auto* grid = qobject_cast<Results2Frame*>(window.Panel(PanelId::Results2Frame));
        QVERIFY2(grid, "the main window has no results grid");
        QVERIFY(grid->isVisible());
        QVERIFY(!f->isVisible());
        QCOMPARE(m_fresh.Run().Table.RowCount(), 5);
        QVERIFY(SearchLogIsOpen());
        for (const QString& path : Removed())
            QVERIFY2(QFile::exists(path), qPrintable(path));
        SaveScreenshot(&window, "quick-clean-review-grid");

        QTest::mouseClick(grid->CheckButton, Qt::LeftButton);
        for (int row = 0; row < 5; ++row)
            QVERIFY(GridFixture::Checked(*grid, row));
        QTest::mouseClick(grid->Results2Button[4], Qt::LeftButton);

        QVERIFY(!grid->isVisible());
        QVERIFY(window.Panel(PanelId::ResultsFrame)->isVisible());
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), "&Done");
        QVERIFY(!SearchLogIsOpen());
        for (const QString& path : Removed())
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        QStringList trashed = Trashed(m_tree);
        for (const QString& old : before)
            trashed.removeOne(old);
        QCOMPARE(trashed, Removed());
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 5);
        const QByteArray log = LogAfterHeader();
        QVERIFY2(log.startsWith(CrLfLines(Criteria(false))), log.constData());
        QVERIFY2(log.endsWith(CrLfLines({"Files removed:  5", "Files ignored:  0"})),
                 log.constData());
    }

    // Tools, "&Cache Directory...": the box offers the current folder and keeps the answer
    // upper-cased.
    void cacheDirectoryFromTheToolsMenu() {
        ThePreferences().CacheDirectory = "/HOME/U/.CACHE/OLD/";
        MainWindow window(m_fresh.Run());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString offered;
        bool seen = false;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QInputDialog*>(modal);
            if (!box) {
                modal->close();
                return;
            }
            seen = true;
            offered = box->textValue();
            SaveScreenshot(box, "cache-directory-prompt");
            QLineEdit* edit = box->findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClicks(edit, "/home/u/.cache/mozilla/firefox/x1/cache2/entries/");
            box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        window.Option("CDIR")->trigger();
        QVERIFY(seen);
        QCOMPARE(offered, "/HOME/U/.CACHE/OLD/");
        QCOMPARE(ThePreferences().CacheDirectory, "/HOME/U/.CACHE/MOZILLA/FIREFOX/X1/CACHE2/ENTRIES/");
        // Closing the window writes it to the settings file, for the next start.
        window.close();
        QFile settings(m_fresh.Home() + "TM.ini");
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll().split('\n').value(5),
                 "/HOME/U/.CACHE/MOZILLA/FIREFOX/X1/CACHE2/ENTRIES/\r");
    }

    // Tools, "Schedule Quick Clean...": the dialog opens over the window on the folder the
    // panel shows, tells that nothing is scheduled yet, and closes with its Alt letter.
    void scheduleFromTheToolsMenu() {
        m_fresh.SetEnv("XDG_CONFIG_HOME", (m_fresh.Home() + "config").toUtf8());
        MainWindow window(m_fresh.Run());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // As if the user had chosen it in the panel's folder list.
        QuickCleanPanel().QuickDir = "/srv/shared";
        QString title, folder, state;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<ScheduleDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            title = dialog->windowTitle();
            folder = dialog->FolderField->text();
            state = dialog->StateLabel->text();
            SaveScreenshot(dialog, "schedule-quick-clean");
            QTest::keyClick(dialog->FolderField, Qt::Key_L, Qt::AltModifier);
        });
        window.Option("ScheduleOption")->trigger();
        QCOMPARE(title, "Schedule Quick Clean");
        QCOMPARE(folder, "/srv/shared");
        QCOMPARE(state, "Quick Clean is not scheduled.");
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(QuickCleanEndToEndTest)
#include "tst_quickcleanendtoend.moc"
