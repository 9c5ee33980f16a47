// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "TestFixture.h"
#include "platform/FakePlatform.h"
#include "results/SearchSummary.h"
#include "results/SummaryFields.h"
#include "search/FileInfo.h"
#include "search/FolderChoice.h"
#include "search/ProgramFolder.h"
#include "search/SearchLog.h"
#include "tools/quickclean/QuickClean.h"
#include "tools/quickclean/QuickCleanFields.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Runs Quick Clean without a window over a small folder tree in a temporary directory, and checks
// what the run leaves on disk, in its counters and table, in the summary panel and in the search
// log. Before each test, init() renews the program's state, installs a recording host and a fake
// platform, and writes a new tree. A test of a run then sets options in the shared panel fields,
// calls RunQuickClean and compares the results. Those fields and the run belong to the program
// rather than to this class, so each test relies on init() for their defaults.
class QuickCleanTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tree; // the folder to clean, as its folder list shows it
    RecordingHost m_host;
    FakePlatform m_platform;
    qint64 m_cluster = 0;
    QDateTime m_started;

    QuickCleanFields& Options() { return QuickCleanPanel(); }

    // Expected sizes go through the same rounding function as the program's type offers, with the
    // cluster size measured in initTestCase(), so no figure is tied to one disk layout.
    qint64 Actual(qint64 size) const { return ClusterRoundedSize(size, m_cluster); }

    // The log's first line comes back as "HEADER", which lets the expected texts be fixed although
    // the real line varies from run to run.
    QByteArray LogAfterHeader() const { return SearchLogAfterHeader(m_started); }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // A fixed locale keeps numbers and dates in the compared texts independent of the
        // machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_fresh.UseHome(m_dir.path() + "/program");
        QVERIFY(m_fresh.PrepareHome());
        // The cluster size is that of the file system holding the fixtures, for example 8 sectors
        // of 512 bytes give 4096. It has to be known before any test calls Actual().
        const auto space = ThePlatform().FreeSpace(ThePlatform().MountRootOf(m_dir.path() + "/"));
        QVERIFY(space);
        m_cluster = qint64(space->sectorsPerCluster * space->bytesPerSector);
    }
    void init() {
        m_fresh.Renew();
        SetPathChosen(true);
        // A new host drops the messages, panels and status lines recorded by the previous test,
        // and also its onYield callback, which would otherwise cancel later runs.
        m_host = RecordingHost();
        m_fresh.UseHost(m_host);
        m_platform.Reset();
        m_fresh.UsePlatform(m_platform);
        // m_dir lives as long as the whole test object, so files left by one test stay there. The
        // random number gives each test a tree of its own, and exact counts stay possible.
        m_tree = m_dir.path() + "/Tree " + QString::number(QRandomGenerator::global()->generate());
        WriteFixture(m_tree + "/a.tmp", "12345");
        WriteFixture(m_tree + "/Keep.txt", "keep");
        WriteFixture(m_tree + "/empty.txt", "");
        // The upper-case extension must be matched by "*.bak", and the subfolder makes the walk go
        // down a level.
        WriteFixture(m_tree + "/sub/B.BAK", QByteArray(5000, 'b'));
        WriteFixture(m_tree + "/sub/.hidden.tmp", "h");
        Options().QuickDir = m_tree;
        // Taken last, just before the test body, so that the log header is checked against a time
        // close to the run.
        m_started = QDateTime::currentDateTime();
    }
    void cleanup() { m_fresh.EndTest(); }

    // Review off: every match is removed at once, by deletion here, and logged; hidden files
    // are taken; the second pass removes the zero-length files.
    void removalRun() {
        // Option 0, the "*.tmp" pattern, is on by default and is left so. The expected criteria
        // therefore name "*.tmp" before "*.bak".
        QuickCleanFields& q = Options();
        q.QuickCleanOptions[2] = true; // *.bak
        q.QuickCleanOptions[6] = true; // zero length
        q.QuickCleanOptions[9] = false;
        ApplyReviewFirstRule(q);

        QCOMPARE(RunQuickClean(m_fresh.Run()), QuickCleanOutcome::Finished);

        for (const char* gone : {"/a.tmp", "/empty.txt", "/sub/B.BAK", "/sub/.hidden.tmp"})
            QVERIFY2(!QFile::exists(m_tree + gone), gone);
        QVERIFY(QFile::exists(m_tree + "/Keep.txt"));
        // Three files go by pattern and empty.txt by its length. Keep.txt is looked at in the
        // second pass but doesn't meet the criteria, so both counts stay at 4.
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 4);
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, 4);
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount,
                 3 + 2); // three by pattern, then Keep.txt and empty.txt by "*.*"
        // empty.txt is removed too but adds nothing to the sum.
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, Actual(5) + Actual(5000) + Actual(1));
        QVERIFY(!SearchLogIsOpen());
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), "&Done");
        QVERIFY(SummaryPanel().SRButton0Enabled);
        // The tree has only two folders, so 3 is a total over both passes: the top folder and
        // "sub" by pattern, then the top folder again for the files still in it.
        QCOMPARE(m_host.statusLines.last(), "Done. 3 folder(s) contained matching file types.");
        QCOMPARE(SummaryPanel().CriteriaLabel,
                 "Remove files matching the following pattern(s):\r\n*.tmp;*.bak\r\nZero Length "
                 "Files\r\n"
                 "Search in: " +
                     m_tree);
        QCOMPARE(m_host.panels, QList<PanelId>{PanelId::ResultsFrame});
        QVERIFY(m_host.gridFills.isEmpty());

        // Builds one log entry as six lines. The last is blank and separates it from what follows.
        const auto entry = [&](int n, const QString& path, qint64 size) {
            return QStringList{QString("# %1").arg(n),
                               "  " + path,
                               QString("  File Size: %1").arg(size),
                               QString("  Actual Space Used: %1").arg(Actual(size)),
                               "  ACTION: Removed",
                               ""};
        };
        QStringList expected{"HEADER",
                             "",
                             "Search Criteria:",
                             " Remove files matching the following pattern(s):",
                             " *.tmp;*.bak",
                             " Zero Length Files",
                             " Search in: " + m_tree,
                             "",
                             "Search Results:",
                             ""};
        // In "sub", .hidden.tmp comes before B.BAK because "*.tmp" is tried before "*.bak".
        // empty.txt is last, although it lies in the top folder, because the second pass finds it.
        expected << entry(1, m_tree + "/a.tmp", 5) << entry(2, m_tree + "/sub/.hidden.tmp", 1)
                 << entry(3, m_tree + "/sub/B.BAK", 5000) << entry(4, m_tree + "/empty.txt", 0);
        // This blank line follows the one that ends the last entry, so two stand before the
        // totals.
        expected << ""
                 << "Files matching the file type(s) specified:  5"
                 << "Matching the search criteria:  4"
                 << QString("Total space reclaimed:  %1").arg(m_fresh.Run().Counters.BytesReclaimed)
                 << "Files removed:  4"
                 << "Files ignored:  0";
        QCOMPARE(LogAfterHeader(), CrLfLines(expected));
    }

    // Review on: the matches go to the grid, the grid's text sums them up and the log waits
    // open for the grid's actions.
    void reviewRun() {
        QuickCleanFields& q = Options();
        q.QuickCleanOptions[7] = true;
        q.QuickTypes = "Text";
        // The tag carries the patterns that are searched for, while QuickTypes holds the group's
        // name. The criteria below show "*.txt" and not "Text".
        q.QuickTypesTag = "*.txt";
        q.QuickCleanOptions[8] = true; // cleared by the review rule
        ApplyReviewFirstRule(q);

        QCOMPARE(RunQuickClean(m_fresh.Run()), QuickCleanOutcome::GridShown);

        QVERIFY(QFile::exists(m_tree + "/a.tmp"));
        // Patterns in order within a folder, a folder's files before its subfolder's.
        QCOMPARE(m_fresh.Run().Table.RowCount(), 4);
        QCOMPARE(m_fresh.Run().Table.Cell(0, 0), "a.tmp");
        QCOMPARE(m_fresh.Run().Table.Cell(0, 3), "5");
        // Both files match the one pattern "*.txt" in the same folder, and their order is that of
        // the directory listing, so rows 1 and 2 are compared as a set.
        QCOMPARE((QSet<QString>{m_fresh.Run().Table.Cell(1, 0), m_fresh.Run().Table.Cell(2, 0)}),
                 (QSet<QString>{"Keep.txt", "empty.txt"}));
        QCOMPARE(m_fresh.Run().Table.Cell(3, 0), ".hidden.tmp");
        QCOMPARE(m_fresh.Run().Table.Cell(3, 1), m_tree + "/sub/");
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, 4);
        QCOMPARE(m_host.gridFills, QList<int>{1});
        const QString criteria =
            "Remove files matching the following pattern(s):\r\n*.tmp;*.txt\r\nSearch in: " +
            m_tree;
        QCOMPARE(SummaryPanel().ResultsInfo, "The files below match the following criteria:\r\n" +
                                                 criteria + "\r\n" + QString(71, '-') +
                                                 "\r\nFiles matching the file type(s) specified: "
                                                 "4\r\nFiles matching the criteria: 4\r\n");
        QVERIFY(SearchLogIsOpen());
        // The run leaves the log open, so it's closed before its text is read. No entries follow
        // "Search Results:" yet, since nothing has been done to the files.
        CloseSearchLog();
        QCOMPARE(LogAfterHeader(),
                 CrLfLines({"HEADER", "", "Search Criteria:",
                            " Remove files matching the following pattern(s):", " *.tmp;*.txt",
                            " Search in: " + m_tree, "", "Search Results:", ""}));
    }

    // Only the zero-length option: no pattern pass at all.
    void onlyZeroLengthFiles() {
        QuickCleanFields& q = Options();
        // Review stays on by default, which is why the run below ends with the grid.
        q.QuickCleanOptions[0] = false;
        q.QuickCleanOptions[6] = true;
        QCOMPARE(RunQuickClean(m_fresh.Run()), QuickCleanOutcome::GridShown);
        CloseSearchLog();
        QCOMPARE(m_fresh.Run().Mode, SearchModeCode::QuickCleanCacheAndEmpty);
        // All five files are counted here, against two in the second pass of removalRun(), because
        // no pattern pass has removed any beforehand. Only the empty one becomes a row.
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, 5);
        QCOMPARE(m_fresh.Run().Table.RowCount(), 1);
        QCOMPARE(m_fresh.Run().Table.Cell(0, 0), "empty.txt");
        // The zero-length line follows the heading directly: with no pattern chosen, no empty
        // pattern line is written.
        QVERIFY(ReadAll(SearchLogPath())
                    .contains("Search Criteria:\r\n Remove files matching the following "
                              "pattern(s):\r\n Zero Length Files\r\n Search in: "));
    }

    // Nothing to look for: no walk, and the log still gets its summary with every count 0.
    void nothingChosen() {
        Options().QuickCleanOptions[0] = false;
        // Review is still on, yet the outcome is Finished and not GridShown, as there is nothing
        // to put in a grid.
        QCOMPARE(RunQuickClean(m_fresh.Run()), QuickCleanOutcome::Finished);
        QCOMPARE(m_fresh.Run().Mode, SearchModeCode::None);
        QCOMPARE(m_host.statusLines.last(), "Done. 0 folder(s) contained matching file types.");
        QVERIFY(ReadAll(SearchLogPath())
                    .endsWith(CrLfLines(
                        {"Search Results:", "", "", "Files matching the file type(s) specified:  0",
                         "Matching the search criteria:  0", "Total space reclaimed:  0",
                         "Files removed:  0", "Files ignored:  0"})));
    }

    // A Cancel during the pattern pass also skips the cache and zero-length pass.
    void cancelSkipsSecondPass() {
        Options().QuickCleanOptions[6] = true;
        Options().QuickCleanOptions[9] = false;
        ApplyReviewFirstRule(Options());
        // The host calls this while the walk is under way. The cancel is asked for once a first
        // match has been counted, so the count checked below stays at 1 although the tree holds
        // two "*.tmp" files.
        m_host.onYield = [this] {
            if (m_fresh.Run().Counters.TypeMatchCount > 0)
                m_fresh.Run().CancelRequested = true;
        };
        QCOMPARE(RunQuickClean(m_fresh.Run()), QuickCleanOutcome::Finished);
        // The mode still names the pattern pass, which shows that the second pass was never
        // entered.
        QCOMPARE(m_fresh.Run().Mode, SearchModeCode::QuickCleanPatterns);
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, 1);
        QVERIFY(QFile::exists(m_tree + "/empty.txt"));
    }

    // The two checks before the run: neither leaves a log behind.
    void checksBeforeTheRun() {
        // A log left by an earlier test would make the check for a missing file at the end fail.
        DeleteSearchLog();
        SetPathChosen(false);
        // With default answers off, the host replies with boxAnswer, so the question about the
        // default path is declined.
        m_host.answerBoxesWithDefault = false;
        m_host.boxAnswer = MsgResult::No;
        QCOMPARE(RunQuickClean(m_fresh.Run()), QuickCleanOutcome::NotStarted);
        QCOMPARE(
            m_host.messages,
            QStringList{"The search path was not specified. Would you like to use the default?"});
        QCOMPARE(m_host.requests.last().buttons, MsgButtons::YesNo);

        // The path check must pass now for the run to reach the group check. A name made of spaces
        // counts as no group.
        SetPathChosen(true);
        Options().QuickCleanOptions[7] = true;
        Options().QuickTypes = "   ";
        QCOMPARE(RunQuickClean(m_fresh.Run()), QuickCleanOutcome::NotStarted);
        QCOMPARE(m_host.messages.last(), "A File Type Group was not specified.");
        QVERIFY(!QFile::exists(SearchLogPath()));
        QVERIFY(QFile::exists(m_tree + "/a.tmp"));
    }

    // Without a log nothing is searched, so nothing is removed unrecorded.
    void logThatCannotBeCreatedStopsTheRun() {
        DeleteSearchLog();
        // A folder at the log's own path keeps a file from being created there, and the folder
        // inside it keeps it from being empty. The old log has to go first, as mkpath fails where
        // a file has that name.
        QVERIFY(QDir().mkpath(SearchLogPath() + "/in-the-way"));
        Options().QuickCleanOptions[9] = false;
        ApplyReviewFirstRule(Options());
        const QuickCleanOutcome outcome = RunQuickClean(m_fresh.Run());
        // The folder is removed before the outcome is compared: a failing QCOMPARE returns at once
        // and would leave it in the way of later tests.
        QVERIFY(QDir(SearchLogPath()).removeRecursively());
        QCOMPARE(outcome, QuickCleanOutcome::LogFailed);
        QVERIFY(QFile::exists(m_tree + "/a.tmp"));
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, 0);
    }

    // The start folder ends in exactly one slash: "/home/u" gains one, while "/" stays as it is
    // and doesn't become "//".
    void startFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("start");
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("folder") << "/home/u"
                                << "/home/u/";
    }
    void startFolder() {
        QFETCH(QString, folder);
        QFETCH(QString, start);
        QCOMPARE(QuickCleanStartFolder(folder), start);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed; the recording host stands in
// for the window.
QTEST_GUILESS_MAIN(QuickCleanTest)
#include "tst_quickclean.moc"
