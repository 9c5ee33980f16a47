// SPDX-License-Identifier: GPL-3.0-or-later
#include "DuplicateFixture.h"
#include "MembersFixture.h"
#include "Screenshot.h"
#include "TestFixture.h"
#include "WindowFixture.h"

#include "groups/Groups.h"
#include "results/SearchSummary.h"
#include "results/SummaryFields.h"
#include "search/SearchLog.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/duplicates/DuplicateSearchFrame.h"
#include "tools/duplicates/DuplicateVerification.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "ui/FolderList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace DuplicateFixture;

// The real program on the real platform: the main window opens the tool, the panel starts the
// search, the walk collects, and each set comes up in the review dialog, which real clicks work.
// With TIDYMOOR_E2E_SPAN="rootA:rootB" (two mounted file systems, for example two tmpfs) a
// Span Drives run across them follows (span-e2e.sh beside this test sets two up and runs it).
class DuplicateEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // One entry is taken from the front for each dialog that comes up, so the entries must stand
    // in the order of the sets. A set beyond the last entry gets the default click in Watch.
    QList<std::function<void(DuplicateVerification*)>> m_script;
    // Gains one tooltip per dialog worked, so its size tells a test how many sets came up.
    QStringList m_shownSets;
    // Keeps the first "Comparing contents" message of a test; while it is non-empty, later ones
    // are ignored and no second screenshot is taken.
    QString m_progressSeen;
    QTimer m_watch;

    // Works the review dialogs from the script, one action list per set, as they come up.
    void Watch() {
        // The summary panel while contents are compared, caught by this same timer.
        const QString message = SummaryPanel().SRDummy1;
        if (message.startsWith("Comparing contents") && m_progressSeen.isEmpty()) {
            m_progressSeen = message;
            if (QWidget* w = QApplication::activeWindow())
                SaveScreenshot(w, "e2e-summary-comparing");
        }
        auto* dialog = qobject_cast<DuplicateVerification*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->property("handled").isNull())
            return;
        // The timer goes on ticking, so a dialog still open after its action would be worked again
        // and would use up the entry meant for the next set. The mark makes later ticks pass it
        // by.
        dialog->setProperty("handled", true);
        QStringList names;
        for (int row = 0; row < MembersFixture::Rows(*dialog); ++row)
            names << MembersFixture::ToolTip(*dialog, row, DuplicateVerification::LocationColumn);
        m_shownSets << dialog->FileNameLabel->toolTip();
        // A set without a script entry must still be answered: the search waits inside the modal
        // dialog, and the test's own code goes on only once that dialog has closed.
        auto action = m_script.isEmpty()
                          ? [](DuplicateVerification*
                                   d) { QTest::mouseClick(d->FVButtons[0], Qt::LeftButton); }
                          : m_script.takeFirst();
        action(dialog);
    }
    // Gives null when the panel is of another type or did not become visible; the callers check
    // for that before they use it.
    DuplicateSearchFrame* OpenTool(MainWindow& window) {
        window.MyIcons_Click(1);
        auto* frame =
            qobject_cast<DuplicateSearchFrame*>(window.Panel(PanelId::DuplicateSearchFrame));
        if (!frame || !frame->isVisible())
            return nullptr;
        // The window's load still reads the group names provisionally (an empty list); the
        // groups file's own reader gives them.
        if (frame->DSTypes->count() == 0)
            frame->FillFileTypes(AddFileTypes().value_or(QStringList()));
        return frame;
    }
    // The folder must end in a slash. Searching back from position -2 skips that slash, so
    // "/tmp/x/tree/" finds the one at index 6 and left(7) gives the parent "/tmp/x/". The list is
    // opened at the parent, where the folder is an item that can be clicked.
    void ChooseFolder(DuplicateSearchFrame* f, const QString& folder) {
        const QString root = ThePlatform().MountRootOf(folder);
        QVERIFY(f->DSDir->SetPath(root, folder.left(folder.lastIndexOf('/', -2) + 1)));
        QTreeWidgetItem* item = f->DSDir->ItemFor(folder);
        QVERIFY2(item, qPrintable(folder));
        // The click goes to viewport coordinates, so an item scrolled out of view has to be
        // brought in first.
        f->DSDir->scrollToItem(item);
        QTest::mouseClick(f->DSDir->viewport(), Qt::LeftButton, {},
                          f->DSDir->visualItemRect(item).center());
        QCOMPARE(DuplicateSearchPanel().DSDir, folder);
    }
    void TypeTypes(DuplicateSearchFrame* f, const QString& text) {
        f->DSTypes->setFocus();
        QTest::keyClicks(f->DSTypes->lineEdit(), text);
    }
    // Lines come back without their CR LF ends. A log that cannot be opened gives an empty list,
    // so the contains checks on it fail.
    QStringList LogLines() {
        QFile file(SearchLogPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split("\r\n");
    }

    FreshProgram m_fresh; // last: it ends before what it installed
    // Built from m_fresh, so it has to be declared after it; it is then also destroyed before it.
    WindowFixture m_window{m_fresh};

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_window.SetUp());
        QVERIFY(m_data.isValid());
        // Puts the trash under the test's own data folder, where singlePath looks for the recycled
        // file in xdg/Trash/files.
        m_window.TrashBelow(m_data.path());
        // The click that starts a search returns only after the whole run, dialogs included. The
        // timer still fires in the dialogs' nested event loops, which is how the scripts reach
        // them.
        connect(&m_watch, &QTimer::timeout, this, &DuplicateEndToEndTest::Watch);
        m_watch.start(10);
    }
    void init() {
        m_fresh.Renew();
        m_script.clear();
        m_shownSets.clear();
        m_progressSeen.clear();
    }

    // Contents only, chosen on the panel: a copy under another name is found, a file of the
    // same name and size with other bytes is not, and the summary panel shows the comparison
    // as it goes.
    void contentsOnly() {
        const QString root = m_data.path() + "/contents/";
        constexpr qint64 Size = qint64(600) << 20; // long enough to be seen while it is read
        // Resizing to Size less the tail and then writing the tail at that offset gives exactly
        // Size bytes: for 4 bytes, 629145596 + 4 = 629145600. The rest is a hole that reads as
        // zeros, and on file systems with sparse files it takes hardly any room.
        const auto sparse = [&](const QString& rel, const QByteArray& tail) {
            QVERIFY(QDir().mkpath(QFileInfo(root + rel).path()));
            QFile f(root + rel);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(Size - tail.size()));
            QVERIFY(f.seek(Size - tail.size()));
            QCOMPARE(f.write(tail), qint64(tail.size()));
        };
        sparse("a/photo.jpg", "tail");
        sparse("b/holiday copy.jpg", "tail");
        // Same name and size as the first file, and the bytes differ only in the last four, so
        // neither the size nor the start of the contents tells them apart.
        sparse("c/photo.jpg", "TAIL");
        QStringList shown;
        // The captured locals outlive the action, because it runs while this function is still
        // inside the click on DSButton[1].
        m_script << [&](DuplicateVerification* d) {
            for (int row = 0; row < MembersFixture::Rows(*d); ++row)
                shown << MembersFixture::ToolTip(*d, row, DuplicateVerification::NameColumn)
                             .mid(root.size());
            QCOMPARE(MembersFixture::Text(*d, 0, DuplicateVerification::ContentColumn),
                     QStringLiteral("A"));
            QVERIFY(!d->DifferLabel->isVisible());
            QTest::mouseClick(d->FVButtons[0], Qt::LeftButton);
        };

        MainWindow window(m_fresh.Run());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        DuplicateSearchFrame* f = OpenTool(window);
        QVERIFY(f);
        TypeTypes(f, "*.jpg");
        ChooseFolder(f, root);
        QTest::mouseClick(f->DSContentsOnly, Qt::LeftButton);
        QVERIFY(f->DSContentsOnly->isChecked());
        // Choosing contents takes the separate size option out of use.
        QVERIFY(!f->DSSize->isEnabled());
        QTest::mouseClick(f->DSButton[1], Qt::LeftButton);

        shown.sort(); // the walk's order is the file system's
        QCOMPARE(shown, QStringList({"a/photo.jpg", "b/holiday copy.jpg"}));
        QVERIFY2(m_progressSeen.contains(" files") && m_progressSeen.contains(" read"),
                 qPrintable(m_progressSeen));
        QVERIFY(LogLines().contains(" Matching contents, any name"));
        // A new run starts from the search by names again.
        QVERIFY(f->DSContentsOnly->isChecked());
        window.Panel(PanelId::ResultsFrame)->findChild<QPushButton*>("SRButton1")->click();
        QVERIFY(!f->DSContentsOnly->isChecked());
    }

    void singlePath() {
        const QString root = m_data.path() + "/tree/";
        MakeFile(root + "letters/readme.txt", 10);
        MakeFile(root + "letters/old/readme.txt", 10);
        MakeFile(root + "notes/readme.txt", 10);
        MakeFile(root + "notes/todo.txt", 4);
        MakeFile(root + "projects/todo.txt", 4);
        MakeFile(root + "projects/plan.doc", 4);

        // The first set: recycle one file and leave; the second: close the dialog.
        QString recycled;
        // Pressing row 1 makes it the current file, whose path is read from the label before
        // FVButtons[3] recycles it. The set of three readme.txt then has two rows, and
        // FVButtons[0] leaves the dialog.
        m_script << [&](DuplicateVerification* d) {
            MembersFixture::Press(*d, 1, DuplicateVerification::NameColumn);
            SaveScreenshot(d->window(), "e2e-dialog");
            recycled = d->FileNameLabel->toolTip();
            QTest::mouseClick(d->FVButtons[3], Qt::LeftButton);
            QCOMPARE(MembersFixture::Rows(*d), 2);
            QTest::mouseClick(d->FVButtons[0], Qt::LeftButton);
        };
        m_script << [](DuplicateVerification* d) { d->close(); };

        MainWindow window(m_fresh.Run());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        DuplicateSearchFrame* f = OpenTool(window);
        QVERIFY(f);
        TypeTypes(f, "text files");
        ChooseFolder(f, root);
        SaveScreenshot(&window, "e2e-window-panel");
        QTest::mouseClick(f->DSButton[1], Qt::LeftButton);

        QCOMPARE(m_shownSets.size(), 2);
        QVERIFY(!f->isVisible());
        QVERIFY(window.Panel(PanelId::ResultsFrame)->isVisible());
        QVERIFY(!recycled.isEmpty());
        QVERIFY(!QFile::exists(recycled));
        QVERIFY(QFile::exists(m_data.path() + "/xdg/Trash/files/readme.txt"));
        // 3 + 2 = 5 files count; plan.doc is not of the type. Recycling one raises RemovedCount
        // but does not lower the match count.
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, 5);
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 1);
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, 5);
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), QStringLiteral("&Done"));
        const QStringList log = LogLines();
        QVERIFY(log.contains("DUPLICATE text files"));
        QVERIFY(log.contains("# 1"));
        QVERIFY(log.contains("# 2"));
        QVERIFY(log.contains("    ACTION: Recycle Bin-" + recycled));
        QVERIFY(log.contains("Files removed:  1"));
    }

    void spanDrives() {
        const QStringList roots =
            qEnvironmentVariable("TIDYMOOR_E2E_SPAN").split(':', Qt::SkipEmptyParts);
        if (roots.size() != 2)
            QSKIP("set TIDYMOOR_E2E_SPAN to two mount points to run across file systems");
        // The roots need their trailing slash, since file names are appended directly. The shared
        // file agrees in name and size on both, while unique.txt has the same size but another
        // name and must stay out of the set.
        for (const QString& r : roots) {
            QVERIFY2(ThePlatform().MountRootOf(r) == r, qPrintable(r + " is no mount point"));
            MakeFile(r + "shared/report.txt", 7);
        }
        MakeFile(roots[1] + "unique.txt", 7);

        MainWindow window(m_fresh.Run());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        DuplicateSearchFrame* f = OpenTool(window);
        QVERIFY(f);
        TypeTypes(f, "*.txt");
        QTest::mouseClick(f->SingleOption[1], Qt::LeftButton);
        // The drive list here is the machine's own, so the row of a root is looked up and not
        // assumed.
        const QStringList& rows = DuplicateSearchPanel().DriveRoot;
        for (const QString& r : roots) {
            const qsizetype row = rows.indexOf(r);
            QVERIFY2(row >= 0, qPrintable(r + " is not in the drive list"));
            f->DriveLabel[size_t(row)]->setFocus();
            QTest::mouseDClick(f->DriveLabel[size_t(row)], Qt::LeftButton);
            QVERIFY(f->DriveCheck[size_t(row)]->isChecked());
        }
        QTest::mouseClick(f->DSButton[1], Qt::LeftButton);

        // No script is set, so Watch's default click closes the one dialog.
        QCOMPARE(m_shownSets.size(), 1);
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, 2);
        const QStringList log = LogLines();
        QVERIFY(log.contains("Search Results"));
        // The log writes these paths in lower case after two blanks and a euro sign, so the
        // expected path is lowered too.
        QVERIFY(log.contains("  \u20AC" + (roots[0] + "shared/report.txt").toLower()));
        QVERIFY(log.contains("  \u20AC" + (roots[1] + "shared/report.txt").toLower()));
    }
};

QTEST_MAIN(DuplicateEndToEndTest)
#include "tst_duplicateendtoend.moc"
