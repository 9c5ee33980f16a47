// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuickCleanFixture.h"
#include "TestTree.h"
#include "Screenshot.h"
#include "TestFixture.h"

#include "groups/FileTypeField.h"
#include "groups/Groups.h"
#include "groups/TypeGroups.h"
#include "platform/FakePlatform.h"
#include "results/SearchSummary.h"
#include "results/SummaryFields.h"
#include "search/FileInfo.h"
#include "search/FolderChoice.h"
#include "search/ProgramFolder.h"
#include "search/SearchLog.h"
#include "search/SearchTexts.h"
#include "search/Settings.h"
#include "tools/quickclean/QuickClean.h"
#include "tools/quickclean/QuickCleanFields.h"
#include "tools/quickclean/QuickFrame.h"
#include "tools/quickclean/QuickFrameLogic.h"
#include "ui/FolderList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QSpinBox>
#include <QtTest>
#include <memory>

using QuickCleanFixture::Trashed;

// The Quick Clean panel driven with real clicks and keys on the offscreen platform, over a
// real fixture tree, with removals checked on disk and by a trash client.
class QuickFrameTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tree; // "/"-ended
    QString m_home;
    QString m_savedCurrent;
    QuickCleanHost m_host;
    FakePlatform m_platform;
    // Allocation unit of the file system that holds the fixtures, read once in initTestCase, so
    // the expected space figures follow the machine instead of a fixed size.
    qint64 m_cluster = 0;
    QDateTime m_started;
    std::unique_ptr<QuickFrame> m_frame;

    QuickCleanFields& Fields() { return QuickCleanPanel(); }
    qint64 Actual(qint64 size) const { return ClusterRoundedSize(size, m_cluster); }

    QuickFrame& Frame() {
        if (!m_frame) {
            m_frame = std::make_unique<QuickFrame>(m_fresh.Run(), nullptr);
            m_frame->show();
            m_frame->activateWindow();
            if (!QTest::qWaitForWindowActive(m_frame.get()))
                qWarning("the panel did not become active");
        }
        return *m_frame;
    }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void ClickOption(int i) { Click(Frame().QuickCleanOptions[size_t(i)]); }
    // A click on the folder list's entry for the open folder: the user chose it.
    void ChooseTreeFolder() {
        FolderList* list = Frame().QuickDir;
        QTreeWidgetItem* item = list->ItemFor(m_tree);
        QVERIFY(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
        QVERIFY(PathChosen());
    }
    void Search() {
        QCOMPARE(Frame().QCButtons[1]->isEnabled(), true);
        Click(Frame().QCButtons[1]);
    }
    QString Hint(QWidget* w, const QPoint& at) {
        m_host.statusLines.clear();
        QTest::mouseMove(w, at);
        return m_host.statusLines.isEmpty() ? QStringLiteral("<none>") : m_host.statusLines.last();
    }
    QByteArray LogAfterHeader() const { return SearchLogAfterHeader(m_started); }
    static QStringList Removal(int n, const QString& path, qint64 size, qint64 actual) {
        return {QStringLiteral("# %1").arg(n),
                "  " + path,
                QStringLiteral("  File Size: %1").arg(size),
                QStringLiteral("  Actual Space Used: %1").arg(actual),
                "  ACTION: Removed",
                ""};
    }

    // Members are destroyed in reverse order of declaration, so this one goes while m_host and
    // m_platform, which init hands to it, still exist. New members belong above it.
    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_home = m_dir.path() + "/home/";
        QVERIFY(QDir().mkpath(m_home));
        // The home trash on the fixtures' own file system, where trash-list looks too.
        m_fresh.SetEnv("XDG_DATA_HOME", (m_home + ".local/share").toUtf8());
        m_fresh.UseHome(m_dir.path() + "/program");
        QVERIFY(m_fresh.PrepareHome());
        QFile groups(GroupsFilePath());
        QVERIFY(groups.open(QIODevice::WriteOnly | QIODevice::Truncate));
        groups.write(QByteArray(GroupsFileWarning) + "\r\nLog Files\r\n*.log;*.lg1\r\n");
        groups.close();
        const auto space = ThePlatform().FreeSpace(ThePlatform().MountRootOf(m_dir.path() + "/"));
        QVERIFY(space);
        m_cluster = qint64(space->sectorsPerCluster * space->bytesPerSector);
        m_savedCurrent = QDir::currentPath();
    }
    void init() {
        m_fresh.Renew();
        m_host = QuickCleanHost();
        m_host.run = &m_fresh.Run();
        m_host.answerBoxesWithDefault = false;
        m_host.boxAnswer = MsgResult::Yes;
        m_fresh.UseHost(m_host);
        m_platform.Reset();
        m_fresh.UsePlatform(m_platform);
        static int n = 0;
        m_tree = m_dir.path() + QStringLiteral("/Tree %1/").arg(++n);
        WriteFixture(m_tree + "a.tmp", "12345");
        WriteFixture(m_tree + "Keep.txt", "keep");
        WriteFixture(m_tree + "empty.txt", "");
        WriteFixture(m_tree + "sub/B.BAK", QByteArray(5000, 'b'));
        WriteFixture(m_tree + "sub/.hidden.tmp", "h");
        WriteFixture(m_tree + "sub/zero.dat", "");
        WriteFixture(m_tree + "sub/app.log", "log");
        // The panel opens on the folder the program was started in.
        QVERIFY(QDir::setCurrent(m_tree));
        m_started = QDateTime::currentDateTime();
    }
    void cleanup() {
        m_frame.reset();
        m_fresh.EndTest();
        QDir::setCurrent(m_savedCurrent);
    }

    // The panel as it first appears, and the review option deciding the Recycle Bin option and
    // the main button; the other options change nothing but their own mark.
    void option9Rule() {
        QuickFrame& f = Frame();
        // One character per option, in index order: x for checked, a dot for unchecked, a dash for
        // unchecked and disabled. A checked box gives x even when it is disabled.
        const auto checked = [&] {
            QString marks;
            for (QCheckBox* box : f.QuickCleanOptions)
                marks += box->isChecked() ? 'x' : (box->isEnabled() ? '.' : '-');
            return marks;
        };
        // At opening, option 0 and the review option 9 are checked, and option 8, the Recycle Bin,
        // is disabled because a review removes nothing.
        QCOMPARE(checked(), "x.......-x");
        QCOMPARE(f.QCButtons[1]->text(), "&Search");
        QCOMPARE(f.QCButtons[0]->text(), "&Edit");
        QCOMPARE(f.QCButtons[2]->text(), "&Cancel");
        QCOMPARE(f.QuickDir->Path(), m_tree);
        // The folder list's path ends in a slash, while the stored field has it cut off.
        QCOMPARE(Fields().QuickDir, m_tree.chopped(1));

        ClickOption(9);
        QCOMPARE(checked(), "x.........");
        QCOMPARE(f.QCButtons[1]->text(), "&Remove");
        ClickOption(8);
        ClickOption(3);
        QCOMPARE(checked(), "x..x....x.");
        QCOMPARE(f.QCButtons[1]->text(), "&Remove");
        QCOMPARE(Fields().QuickCleanOptions[8], true);

        // Turning review back on must also clear option 8, in the box and in the stored field;
        // otherwise a disabled option would still count as chosen.
        ClickOption(9);
        QCOMPARE(checked(), "x..x....-x");
        QCOMPARE(f.QCButtons[1]->text(), "&Search");
        QCOMPARE(Fields().QuickCleanOptions[8], false);
        QCOMPARE(QuickMainButtonCaption(Fields()), "&Search");

        // Unchecking review again enables the Recycle Bin option without checking it.
        ClickOption(9);
        QCOMPARE(checked(), "x..x......");

        // A caption is part of its box's picture: a click on it works the box.
        const QRect box6 = f.QuickCleanOptions[6]->geometry();
        // The click is sent to the panel itself, 20 pixels right of the box's top right corner and
        // 8 down, so the panel has to find the option that belongs to that spot.
        QTest::mouseClick(&f, Qt::LeftButton, {}, box6.topRight() + QPoint(20, 8));
        QCOMPARE(checked(), "x..x..x...");
        QCOMPARE(Fields().QuickCleanOptions[6], true);
        SaveScreenshot(&f, "quick-clean-remove");
    }

    // The "where" column selects how hoverTexts moves the pointer: a bare digit is an option box,
    // "caption N" the text beside box N, and "dir", "search" and "panel" have their own branches.
    // A row with an empty hint expects the status line to be cleared.
    void hoverTexts_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("hint");
        QTest::newRow("option 5") << "5"
                                  << "Removes all Netscape and Internet Explorer cache files.";
        QTest::newRow("option 6") << "6"
                                  << "Removes all zero length files.";
        QTest::newRow("option 7")
            << "7"
            << "Removes all the files matching the following file type or group.";
        QTest::newRow("option 0") << "0"
                                  << "";
        QTest::newRow("option 9") << "9"
                                  << "";
        QTest::newRow("caption of 5") << "caption 5"
                                      << "Removes all Netscape and Internet Explorer cache files.";
        QTest::newRow("caption of 2") << "caption 2"
                                      << "";
        QTest::newRow("folder list") << "dir"
                                     << "Quick Search will also check sub directories.";
        QTest::newRow("background") << "panel"
                                    << "";
        // A move over another control leaves the status line alone.
        QTest::newRow("Search button") << "search"
                                       << "<none>";
    }
    void hoverTexts() {
        QFETCH(QString, where);
        QFETCH(QString, hint);
        QuickFrame& f = Frame();
        QString shown;
        if (where == "dir") {
            shown = Hint(f.QuickDir->viewport(), QPoint(20, 20));
        } else if (where == "search") {
            // As the button passes it on: a move to the panel over the button.
            m_host.statusLines.clear();
            // geometry() is in the coordinates of the button's parent, so its centre can serve as
            // a position on the panel. sendEvent delivers straight to the panel, whereas a
            // simulated mouse move could reach the button on top.
            const QPointF at = f.QCButtons[1]->geometry().center();
            QMouseEvent move(QEvent::MouseMove, at, f.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&f, &move);
            shown = m_host.statusLines.isEmpty() ? "<none>" : m_host.statusLines.last();
        } else if (where == "panel") {
            // This point has to stay on bare background; a layout change that puts a control there
            // would break the row.
            shown = Hint(&f, QPoint(300, 265));
        } else if (where.startsWith("caption ")) {
            // "caption " is 8 characters long, so mid(8) of "caption 5" leaves "5".
            const int i = where.mid(8).toInt();
            shown = Hint(&f, f.QuickCleanOptions[size_t(i)]->geometry().topRight() + QPoint(20, 8));
        } else {
            shown = Hint(f.QuickCleanOptions[size_t(where.toInt())], QPoint(8, 8));
        }
        QCOMPARE(shown, hint);
    }

    // A drive that cannot be read: the message, and the list back on the folder's drive.
    void driveChange() {
        const QString ready = m_dir.path() + "/driveA/";
        const QString gone = m_dir.path() + "/driveB/";
        QVERIFY(QDir().mkpath(ready + "inside"));
        QVERIFY(QDir().mkpath(gone));
        const QString treeRoot = ThePlatform().MountRootOf(m_tree);
        m_platform.SetDrives({{treeRoot, "/dev/sda1", "ext4", DriveKind::Fixed},
                              {ready, "/dev/sdb1", "ext4", DriveKind::Removable},
                              {gone, "/dev/sdc1", "vfat", DriveKind::Removable}});
        m_platform.SetDriveReady(gone, false);
        QuickFrame& f = Frame();
        QCOMPARE(f.QuickDrive->currentData().toString(), treeRoot);

        f.QuickDrive->setCurrentIndex(f.QuickDrive->findData(ready));
        QCOMPARE(f.QuickDir->Path(), ready);
        QVERIFY(f.QuickDir->ItemFor(ready + "inside/"));
        QCOMPARE(Fields().QuickDir, ready);
        QVERIFY(m_host.messages.isEmpty());
        QVERIFY(!PathChosen());

        f.QuickDrive->setCurrentIndex(f.QuickDrive->findData(gone));
        QCOMPARE(m_host.messages, QStringList{"This drive is unavailable."});
        QCOMPARE(m_host.requests.last().title, "Error.");
        QCOMPARE(m_host.requests.last().icon, MsgIcon::Critical);
        QCOMPARE(f.QuickDrive->currentData().toString(), ready);
        QCOMPARE(f.QuickDir->Path(), ready);
        QCOMPARE(Fields().QuickDir, ready);
    }

    // No folder chosen: the default is offered, and No changes nothing.
    void defaultPathQuestion_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void defaultPathQuestion() {
        QFETCH(bool, yes);
        DeleteSearchLog();
        m_host.boxAnswer = yes ? MsgResult::Yes : MsgResult::No;
        Search();
        QCOMPARE(m_host.messages.value(0),
                 "The search path was not specified. Would you like to use the default?");
        QCOMPARE(m_host.requests.value(0).buttons, MsgButtons::YesNo);
        QCOMPARE(m_host.requests.value(0).icon, MsgIcon::Question);
        QCOMPARE(m_host.requests.value(0).title, "Tidymoor");
        if (!yes) {
            QCOMPARE(m_host.messages.size(), 1);
            QVERIFY(m_host.panels.isEmpty());
            QVERIFY(m_host.hidden.isEmpty());
            QVERIFY(!QFile::exists(SearchLogPath()));
            return;
        }
        // The folder the list shows is searched; a.tmp and .hidden.tmp are listed for review.
        QCOMPARE(m_host.panels, QList<PanelId>{PanelId::ResultsFrame});
        QCOMPARE(m_host.hidden, QList<PanelId>{PanelId::QuickFrame});
        QCOMPARE(SummaryPanel().CriteriaLabel,
                 "Remove files matching the following pattern(s):\r\n*.tmp\r\nSearch in: " +
                     m_tree.chopped(1));
        QCOMPARE(m_fresh.Run().Table.RowCount(), 2);
        QVERIFY(QFile::exists(m_tree + "a.tmp"));
    }

    // Option 7 with nothing in the type field: the run does not start.
    void noGroupSpecified() {
        // Choosing the folder first keeps the default path question out of the message list, which
        // is compared as a whole.
        ChooseTreeFolder();
        ClickOption(7);
        Search();
        QCOMPARE(m_host.messages, QStringList{"A File Type Group was not specified."});
        QCOMPARE(m_host.requests.last().icon, MsgIcon::Exclamation);
        QVERIFY(m_host.panels.isEmpty());
        QVERIFY(!SearchLogIsOpen());
    }

    // A group typed into the type field in other letter case: leaving the field for the button
    // resolves it, and its patterns join the built-in ones.
    void groupInTheTypeField() {
        Frame().FillFileTypes({"Log Files"});
        ChooseTreeFolder();
        ClickOption(0);
        ClickOption(7);
        Frame().QuickTypes->setFocus();
        QTest::keyClicks(Frame().QuickTypes->lineEdit(), "log files");
        Search();
        QCOMPARE(Fields().QuickTypesTag, "*.log;*.lg1");
        QCOMPARE(SummaryPanel().CriteriaLabel,
                 "Remove files matching the following pattern(s):\r\n*.log;*.lg1\r\nSearch in: " +
                     m_tree.chopped(1));
        QCOMPARE(m_fresh.Run().Table.RowCount(), 1);
        QCOMPARE(m_fresh.Run().Table.Cell(0, 0), "app.log");
    }

    // Only the zero-length option: no pattern pass, the "*.*" pass looks at every file and
    // keeps the empty ones.
    void onlyZeroLengthFiles() {
        ChooseTreeFolder();
        ClickOption(0);
        ClickOption(6);
        Search();
        QCOMPARE(m_fresh.Run().Mode, SearchModeCode::QuickCleanCacheAndEmpty);
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, 7);
        QCOMPARE(m_fresh.Run().Table.RowCount(), 2);
        QCOMPARE(m_fresh.Run().Table.Cell(0, 0), "empty.txt");
        QCOMPARE(m_fresh.Run().Table.Cell(1, 0), "zero.dat");
        QCOMPARE(m_host.gridFills, QList<int>{1});
        CloseSearchLog();
        QCOMPARE(
            LogAfterHeader(),
            CrLfLines({"HEADER", "", "Search Criteria:",
                       " Remove files matching the following pattern(s):", " Zero Length Files",
                       " Search in: " + m_tree.chopped(1), "", "Search Results:", ""}));
    }

    // Nothing chosen at all: no walk, and the run ends on the summary with every count 0.
    void everythingCleared() {
        ChooseTreeFolder();
        ClickOption(0);
        Search();
        QCOMPARE(m_fresh.Run().Mode, SearchModeCode::None);
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, 0);
        QCOMPARE(m_host.statusLines.last(), "Done. 0 folder(s) contained matching file types.");
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), "&Done");
        QVERIFY(SummaryPanel().SRButton0Enabled);
        QVERIFY(m_host.gridFills.isEmpty());
        QVERIFY(!SearchLogIsOpen());
        QCOMPARE(LogAfterHeader(),
                 CrLfLines({"HEADER", "",
                            "Search Criteria:", " Remove files matching the following pattern(s):",
                            " Search in: " + m_tree.chopped(1), "", "Search Results:", "", "",
                            "Files matching the file type(s) specified:  0",
                            "Matching the search criteria:  0", "Total space reclaimed:  0",
                            "Files removed:  0", "Files ignored:  0"}));
        QVERIFY(QFile::exists(m_tree + "a.tmp"));
    }

    // The summary panel's Cancel during the pattern pass: the cancel is logged once, the cache
    // and zero-length pass never runs, and the log gets its summary.
    void cancelDuringPatternPass() {
        ChooseTreeFolder();
        ClickOption(6);
        ClickOption(9);
        bool asked = false;
        m_host.onYield = [&] {
            if (!asked && m_fresh.Run().Counters.RemovedCount == 1) {
                asked = true;
                SummaryButtonClick(m_fresh.Run());
            }
        };
        Search();
        QVERIFY(asked);
        QCOMPARE(m_host.messages, QStringList{"Are you sure you want to cancel the search?"});
        QCOMPARE(m_fresh.Run().Mode, SearchModeCode::QuickCleanPatterns);
        QVERIFY(QFile::exists(m_tree + "empty.txt"));
        QVERIFY(QFile::exists(m_tree + "sub/.hidden.tmp"));
        QVERIFY(!QFile::exists(m_tree + "a.tmp"));
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), "&Done");
        QStringList expected{"HEADER",
                             "",
                             "Search Criteria:",
                             " Remove files matching the following pattern(s):",
                             " *.tmp",
                             " Zero Length Files",
                             " Search in: " + m_tree.chopped(1),
                             "",
                             "Search Results:",
                             ""};
        expected << Removal(1, m_tree + "a.tmp", 5, Actual(5));
        expected << " ACTION: Cancel Search"
                 << ""
                 << QStringLiteral("Files matching the file type(s) specified:  %1")
                        .arg(m_fresh.Run().Counters.TypeMatchCount)
                 << "Matching the search criteria:  1"
                 << QStringLiteral("Total space reclaimed:  %1").arg(Actual(5))
                 << "Files removed:  1"
                 << "Files ignored:  0";
        QCOMPARE(LogAfterHeader(), CrLfLines(expected));
    }

    // Review with matches: the summary panel stands in for the panel, then the grid shows the
    // matches with the run's text above it; nothing is removed and the log waits open.
    void reviewEndsInTheGrid() {
        ChooseTreeFolder();
        ClickOption(2);
        ClickOption(6);
        m_host.toolbarMode = ToolbarModeCode::Busy;
        Search();
        QCOMPARE(m_host.panels, QList<PanelId>{PanelId::ResultsFrame});
        QCOMPARE(m_host.hidden, QList<PanelId>{PanelId::QuickFrame});
        QCOMPARE(m_host.gridFills, QList<int>{1});
        QCOMPARE(m_host.toolbarModes, QList<int>{2});
        QStringList names;
        for (int row = 0; row < m_fresh.Run().Table.RowCount(); ++row)
            names << m_fresh.Run().Table.Cell(row, 1) + m_fresh.Run().Table.Cell(row, 0);
        QCOMPARE(names,
                 (QStringList{m_tree + "a.tmp", m_tree + "sub/.hidden.tmp", m_tree + "sub/B.BAK",
                              m_tree + "empty.txt", m_tree + "sub/zero.dat"}));
        const QString criteria = "Remove files matching the following pattern(s):\r\n*.tmp;*.bak"
                                 "\r\nZero Length Files\r\nSearch in: " +
                                 m_tree.chopped(1);
        QCOMPARE(SummaryPanel().CriteriaLabel, criteria);
        QCOMPARE(SummaryPanel().SRDummy1, QString::fromLatin1(SearchingForFilesText));
        // The grid alone adds why some empty files are not among its rows.
        QString shown = criteria;
        shown.replace("Zero Length Files\r\n",
                      "Zero Length Files\r\nEmpty files that programs rely on are kept.\r\n");
        QCOMPARE(SummaryPanel().ResultsInfo,
                 "The files below match the following criteria:\r\n" + shown + "\r\n" +
                     QString(71, '-') +
                     "\r\nFiles matching the file type(s) specified: 10\r\nFiles matching the "
                     "criteria: 5\r\n");
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), "&Cancel");
        QVERIFY(SearchLogIsOpen());
        for (const char* kept : {"a.tmp", "sub/.hidden.tmp", "sub/B.BAK", "empty.txt"})
            QVERIFY2(QFile::exists(m_tree + kept), kept);
    }

    // Review off: every match is removed as it is found, to the trash or for good, with the
    // counters live on the summary panel and every removal in the log.
    void removalRun_data() {
        QTest::addColumn<bool>("toTrash");
        QTest::newRow("Recycle Bin") << true;
        QTest::newRow("delete") << false;
    }
    void removalRun() {
        QFETCH(bool, toTrash);
        const QStringList trashedBefore = Trashed(m_tree);
        ChooseTreeFolder();
        ClickOption(2);
        ClickOption(6);
        ClickOption(9);
        if (toTrash)
            ClickOption(8);
        QCOMPARE(Frame().QCButtons[1]->text(), "&Remove");
        Search();

        const QStringList removed{m_tree + "a.tmp", m_tree + "sub/.hidden.tmp",
                                  m_tree + "sub/B.BAK", m_tree + "empty.txt",
                                  m_tree + "sub/zero.dat"};
        for (const QString& path : removed)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        QVERIFY(QFile::exists(m_tree + "Keep.txt"));
        QVERIFY(QFile::exists(m_tree + "sub/app.log"));
        QStringList trashed = Trashed(m_tree);
        for (const QString& old : trashedBefore)
            trashed.removeOne(old);
        QStringList expectedTrash = toTrash ? removed : QStringList();
        expectedTrash.sort();
        QCOMPARE(trashed, expectedTrash);

        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 5);
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, 0);
        // The walk refreshes the numbers at every folder too; what counts is that every
        // removal was on the panel before the next one.
        QList<qint64> shown;
        for (qint64 n : m_host.removedAtRefresh)
            if (n > 0 && (shown.isEmpty() || shown.last() != n))
                shown << n;
        QCOMPARE(shown, (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), "&Done");
        QVERIFY(SummaryPanel().SRButton0Enabled);
        QVERIFY(m_host.gridFills.isEmpty());
        QVERIFY(!SearchLogIsOpen());
        const qint64 reclaimed = Actual(5) + Actual(1) + Actual(5000);
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, reclaimed);

        QStringList expected{"HEADER",
                             "",
                             "Search Criteria:",
                             " Remove files matching the following pattern(s):",
                             " *.tmp;*.bak",
                             " Zero Length Files",
                             " Search in: " + m_tree.chopped(1)};
        if (toTrash)
            expected << "Files will be sent to the Recycle Bin.";
        expected << ""
                 << "Search Results:"
                 << "";
        expected << Removal(1, m_tree + "a.tmp", 5, Actual(5))
                 << Removal(2, m_tree + "sub/.hidden.tmp", 1, Actual(1))
                 << Removal(3, m_tree + "sub/B.BAK", 5000, Actual(5000))
                 << Removal(4, m_tree + "empty.txt", 0, 0)
                 << Removal(5, m_tree + "sub/zero.dat", 0, 0);
        expected << ""
                 << "Files matching the file type(s) specified:  7"
                 << "Matching the search criteria:  5"
                 << QStringLiteral("Total space reclaimed:  %1").arg(reclaimed)
                 << "Files removed:  5"
                 << "Files ignored:  0";
        QCOMPARE(LogAfterHeader(), CrLfLines(expected));
    }

    // A log that cannot be created: the user is told and stays on the panel.
    void logCannotBeCreated() {
        DeleteSearchLog();
        // A folder at the log's own path cannot be opened as a file, and the subfolder keeps it
        // from being removed as an empty folder.
        QVERIFY(QDir().mkpath(SearchLogPath() + "/in-the-way"));
        ChooseTreeFolder();
        // Review is off, so a.tmp still being there at the end shows that the run stopped before
        // any removal.
        ClickOption(9);
        Search();
        // Cleared away before the comparisons, because a failing one leaves the function at once
        // and the folder would block the log of later tests.
        QVERIFY(QDir(SearchLogPath()).removeRecursively());
        QCOMPARE(m_host.messages, QStringList{"Tidymoor could not create the search log '" +
                                              SearchLogPath() + "'."});
        QCOMPARE(m_host.requests.last().icon, MsgIcon::Critical);
        QVERIFY(m_host.panels.isEmpty());
        QVERIFY(m_host.hidden.isEmpty());
        QVERIFY(QFile::exists(m_tree + "a.tmp"));
    }

    // Edit opens the File Type Groups editor over the panel, modally, on the groups file.
    void editOpensTheGroupEditor() {
        QString firstGroup;
        bool modal = false;
        QTimer poll;
        // The editor is modal, so the click on Edit does not return while it is open. The timer
        // fires inside the editor's own event loop, waits until the editor is visible, reads its
        // first row and presses Command4 so that the click can return.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* editor = qobject_cast<TypeGroups*>(QApplication::activeModalWidget());
            if (!editor || !editor->isVisible())
                return;
            poll.stop();
            modal = editor->isModal();
            firstGroup = editor->GroupNames[0]->text() + "|" + editor->GroupPatterns[0]->text();
            editor->Command4->click();
        });
        poll.start(10);
        Click(Frame().QCButtons[0]);
        // Still false if the editor was never seen, so this also checks that it opened.
        QVERIFY(modal);
        QCOMPARE(firstGroup, "Log Files|*.log;*.lg1");
        QVERIFY(m_host.panels.isEmpty());
    }

    // A type field answered No to the group question keeps the user there: the click that
    // left it does not start the run.
    void typeFieldSentBack() {
        ThePreferences().ShowGroupNotFound = true;
        m_host.formAnswer = 2;
        ChooseTreeFolder();
        ClickOption(7);
        Frame().QuickTypes->setFocus();
        QTest::keyClicks(Frame().QuickTypes->lineEdit(), "no such group");
        Search();
        QCOMPARE(m_host.questions.size(), 1);
        QVERIFY(m_host.questions[0].startsWith("1: The group name specified was not found."));
        QVERIFY(m_host.panels.isEmpty());
        QVERIFY(!SearchLogIsOpen());
        QCOMPARE(Fields().QuickTypesTag, "");
    }

    // Cancel: the tool's defaults come back, the window goes idle and the panel away.
    void cancel() {
        QuickFrame& f = Frame();
        f.FillFileTypes({"Log Files"});
        ClickOption(0);
        ClickOption(5);
        ClickOption(7);
        // Option 9 before option 8, as the Recycle Bin box takes no clicks while review is on.
        ClickOption(9);
        ClickOption(8);
        f.QuickTypes->setFocus();
        QTest::keyClicks(f.QuickTypes->lineEdit(), "*.xyz");
        Click(f.QCButtons[2]);
        QCOMPARE(m_host.toolbarModes, QList<int>{1});
        QCOMPARE(m_host.hidden, QList<PanelId>{PanelId::QuickFrame});
        QString marks;
        for (QCheckBox* box : f.QuickCleanOptions)
            marks += box->isChecked() ? 'x' : (box->isEnabled() ? '.' : '-');
        // The same marks as a newly opened panel shows in option9Rule.
        QCOMPARE(marks, "x.......-x");
        QCOMPARE(f.QCButtons[1]->text(), "&Search");
        QCOMPARE(f.QuickTypes->currentText(), "");
        QCOMPARE(Fields().QuickTypes, "");
        QCOMPARE(Fields().QuickTypesTag, "");
        // Cancel empties the typed text but keeps the list of group names, which belongs to the
        // groups file and not to the user's choices.
        QCOMPARE(f.QuickTypes->GroupNames(), QStringList{"Log Files"});
    }

    // The age limit is reached from the last kind of waste with Tab, checked with Space and
    // typed; the run then takes only the files unchanged for that long, and the limit says so.
    void ageLimitByKeys() {
        QuickFrame& f = Frame();
        ChooseTreeFolder();
        TestTree tree(m_tree);
        QVERIFY(tree.Times("a.tmp", std::nullopt,
                           FileTime::At(QDateTime::currentDateTime().addDays(-20))));
        QVERIFY(!f.QuickAgeDays->isEnabled());
        f.QuickCleanOptions[6]->setFocus();
        QTest::keyClick(f.QuickCleanOptions[6], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.QuickAgeLimit);
        QTest::keyClick(f.QuickAgeLimit, Qt::Key_Space);
        QVERIFY(f.QuickAgeDays->isEnabled());
        QTest::keyClick(f.QuickAgeLimit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.QuickAgeDays);
        QTest::keyClick(f.QuickAgeDays, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.QuickAgeDays, "10");
        QCOMPARE(f.AgeLimitDays(), 10);
        SaveScreenshot(&f, "quick-clean-age-limit");
        Search();
        QCOMPARE(m_fresh.Run().Table.RowCount(), 1);
        QCOMPARE(m_fresh.Run().Table.Cell(0, 0), "a.tmp");
        QVERIFY(
            SummaryPanel().CriteriaLabel.contains("\r\nOnly files unchanged for 10 day(s)\r\n"));

        // The tool's reset takes the limit away with the other choices.
        f.PanelReset(PanelId::QuickFrame);
        QVERIFY(!f.QuickAgeLimit->isChecked());
        QCOMPARE(f.AgeLimitDays(), 0);
    }

    // The panel as a user first meets it (saved when TIDYMOOR_SCREENSHOTS names a folder).
    void screenshot() {
        Frame().FillFileTypes({"Log Files"});
        QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
        SaveScreenshot(&Frame(), "quick-clean-panel");
    }
};

// Supplies main with a QApplication and runs the private slots. The moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(QuickFrameTest)
#include "tst_quickframe.moc"
