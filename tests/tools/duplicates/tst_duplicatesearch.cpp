// SPDX-License-Identifier: GPL-3.0-or-later
#include "DuplicateFixture.h"
#include "DuplicateTestHost.h"
#include "TestFixture.h"

#include "platform/FakePlatform.h"
#include "results/SearchSummary.h"
#include "results/SummaryFields.h"
#include "search/FolderChoice.h"
#include "search/SearchLog.h"
#include "search/Walker.h"
#include "tools/duplicates/DuplicateSearch.h"
#include "tools/duplicates/DuplicateSearchFields.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace DuplicateFixture;

// The launch of a Duplicate Search: Begin's checks, both runs, their texts, log and ending.
class DuplicateSearchTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in a slash, so tests append relative names directly.
    QString m_root;
    FakePlatform m_platform;
    // Stands in for the program's window: it records messages, status texts, panels and sets, and
    // hands out the answers a test has queued.
    DuplicateTestHost m_host;

    // Splitting at CR LF leaves bare lines, with an empty one after a final line end. A log that
    // does not exist gives an empty list.
    QStringList LogLines() {
        QFile f(SearchLogPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    }
    // The paths a walk like the search's finds with this name, in its order.
    QStringList WalkOrder(const QString& name) const {
        // Answers "no" to every cancel query and ignores the rest, so the walk runs to its end
        // without touching the host's records.
        struct Quiet : WalkObserver {
            void Yield() override {}
            bool CancelRequested() override { return false; }
            void ShowWalkLine(const QString&) override {}
            void AddProgressBlock() override {}
            void RefreshCounters() override {}
            void WalkEnded() override {}
            void Sleep(int) override {}
            void ClearProgressStrip() override {}
        } quiet;
        QStringList out;
        CallbackSink sink([&](const FoundFile& file) {
            if (file.name == name)
                out << file.path;
        });
        // Pattern and filters are the ones singlePathRun finds in the search's own request. With
        // others, this list could hold files the search passes over.
        RunWalk({m_root, QStringLiteral("*.txt;"), FolderFilterCode::SkipHidden,
                 FileFilterCode::SkipHiddenAndSystem},
                sink, quiet);
        return out;
    }
    // The platform gets its drives first, because BuildDriveList takes no arguments and has to
    // find them there. Afterwards the panel has one DriveCheck entry per drive, which beginChecks
    // relies on when it sets index 1.
    void SetDrives(const QStringList& roots) {
        std::vector<DriveInfo> drives;
        for (const QString& root : roots)
            drives.push_back({root, "/dev/fake", "ext4", DriveKind::Fixed});
        m_platform.SetDrives(drives);
        BuildDriveList();
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fresh.UseTempHome()); }
    // The panel fields are filled after Renew, so each test starts from this same search. The old
    // log is removed so that its existence later proves the run under test created it.
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        m_fresh.UsePlatform(m_platform);
        m_host = DuplicateTestHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
        DuplicateSearchFields& d = DuplicateSearchPanel();
        d.DSTypes = QStringLiteral("Text files");
        d.DSTypesTag = QStringLiteral("*.txt");
        d.DSDir = m_root;
        QFile::remove(SearchLogPath());
    }
    void cleanup() {
        m_fresh.EndTest();
        m_platform.Reset();
        // The QTemporaryDir lives as long as the class, so its folder is emptied by removing it
        // and making it again under the same path.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Option 0 is Single Path and 1 is Span Drives. The icon is compared only where a message is
    // expected, so the 0 in the last row is never looked at.
    void beginChecks_data() {
        QTest::addColumn<QString>("types");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("pathChosen");
        QTest::addColumn<bool>("checkDrive");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("ran");
        QTest::newRow("types blank")
            << "  " << 0 << true << false << "There is information missing."
            << int(MsgIcon::Critical) << false;
        QTest::newRow("no folder chosen, default refused")
            << "*.txt" << 0 << false << false
            << "The search path was not specified. Would you like to use the default?"
            << int(MsgIcon::Question) << false;
        QTest::newRow("span drives without a checked drive")
            << "*.txt" << 1 << true << false
            << "You must select at least one drive when using the Span Drives option. If you do "
               "not wish to have the Duplicate Search span multiple drives, use the Single Path "
               "option."
            << int(MsgIcon::Exclamation) << false;
        // No path has been chosen here, yet the run starts without a question: a checked drive is
        // enough for Span Drives.
        QTest::newRow("span drives with a checked drive")
            << "*.txt" << 1 << false << true << QString() << 0 << true;
    }
    void beginChecks() {
        QFETCH(QString, types);
        QFETCH(int, option);
        QFETCH(bool, pathChosen);
        QFETCH(bool, checkDrive);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(bool, ran);
        // Has to come before DriveCheck[1] is set, since it gives the vector its two entries.
        SetDrives({m_root + "d1/", m_root + "d2/"});
        QDir().mkpath(m_root + "d1");
        QDir().mkpath(m_root + "d2");
        DuplicateSearchFields& d = DuplicateSearchPanel();
        d.DSTypes = types;
        d.SingleOption = option;
        d.DriveCheck[1] = checkDrive;
        SetPathChosen(pathChosen);
        // Meant for the default path question; the other rows get no question and leave it unused.
        m_host.answers = {MsgResult::No};

        QCOMPARE(DuplicateBegin(m_fresh.Run()), ran);
        if (message.isEmpty()) {
            QVERIFY(m_host.messages.isEmpty());
        } else {
            QCOMPARE(m_host.MessageTexts(), QStringList{message});
            QCOMPARE(int(m_host.messages[0].icon), icon);
            QCOMPARE(m_host.messages[0].title, QStringLiteral("Tidymoor"));
        }
        // The one flag decides three effects together: a refused start shows no results panel,
        // leaves the search panel up and creates no log.
        QCOMPARE(m_host.panels.contains(PanelId::ResultsFrame), ran);
        QCOMPARE(m_host.hidden.contains(PanelId::DuplicateSearchFrame), ran);
        QCOMPARE(QFile::exists(SearchLogPath()), ran);
        // Span Drives overwrites the earlier choice: true becomes false when no drive is checked,
        // and false becomes true when one is.
        if (option == 1)
            QCOMPARE(PathChosen(), checkDrive);
    }

    void folderTexts_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("start");
        QTest::newRow("the root") << "/"
                                  << "/"
                                  << "/";
        QTest::newRow("a drive root keeps its separator") << "/dev/shm/"
                                                          << "/dev/shm/"
                                                          << "/dev/shm/";
        QTest::newRow("a deeper folder") << "/usr/share/"
                                         << "/usr/share"
                                         << "/usr/share/";
    }
    // Goes both ways: "/usr/share/" is shown as "/usr/share" and turned back into "/usr/share/"
    // for the walk. A mount root keeps its slash when shown and must not gain a second one on the
    // way back.
    void folderTexts() {
        QFETCH(QString, folder);
        QFETCH(QString, shown);
        QFETCH(QString, start);
        if (folder == "/dev/shm/" && ThePlatform().MountRootOf(folder) != folder)
            QSKIP("/dev/shm is no mount here");
        QCOMPARE(DuplicateFolderText(folder), shown);
        QCOMPARE(DuplicateStartFolder(DuplicateFolderText(folder)), start);
    }

    // A log that cannot be created stops the run before it searches, as in the other tools:
    // the user hears why and stays on the panel, with nothing found and nothing to review.
    void logCannotBeCreated_data() {
        QTest::addColumn<int>("option");
        QTest::newRow("single path") << 0;
        QTest::newRow("span drives") << 1;
    }
    void logCannotBeCreated() {
        QFETCH(int, option);
        // These two would form a set, so an empty list of sets below shows that the run stopped
        // and not that there was nothing to find.
        MakeFile(m_root + "one/readme.txt", 3);
        MakeFile(m_root + "two/readme.txt", 3);
        SetPathChosen(true);
        DuplicateSearchFields& d = DuplicateSearchPanel();
        d.SingleOption = option;
        // Roots and checks are parallel lists and must have the same length.
        d.DriveRoot = QStringList{m_root};
        d.DriveCheck = {true};
        // A folder at the log's path makes opening a file there fail, whatever rights the user
        // has.
        QVERIFY(QDir().mkpath(SearchLogPath()));
        const bool ran = DuplicateBegin(m_fresh.Run());
        // Removed before the checks, since a failing one returns at once. A folder left behind
        // would survive the QFile::remove in init and block the log of later tests.
        QDir().rmdir(SearchLogPath());

        QVERIFY(!ran);
        QCOMPARE(m_host.MessageTexts(), QStringList{SearchLogOpenFailureText()});
        QVERIFY(m_host.panels.isEmpty());
        QVERIFY(m_host.sets.isEmpty());
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, 0);
        QVERIFY(m_fresh.Run().Idle);
        QVERIFY(!SearchLogIsOpen());
    }

    // A Single Path run from Begin to the common end: what the summary panel, the status line
    // and the log get.
    void singlePathRun() {
        // Three visible .txt files match the type and two of them share a name. The readme.txt
        // under .hidden is skipped with its folder, and skip.doc fails the pattern.
        for (const char* rel : {"one/readme.txt", "two/readme.txt", "two/other.txt",
                                "two/.hidden/readme.txt", "skip.doc"})
            MakeFile(m_root + rel, 3);
        SetPathChosen(true);
        QVERIFY(DuplicateBegin(m_fresh.Run()));

        QCOMPARE(m_host.panels, QList<PanelId>{PanelId::ResultsFrame});
        QCOMPARE(m_host.sets.size(), 1);
        const QStringList found = WalkOrder("readme.txt");
        // Guards the expected log below: if the walk took in the hidden copy as well, this would
        // be 3.
        QCOMPARE(found.size(), 2);
        QCOMPARE(m_host.status.first(), QStringLiteral("Thinking..."));
        // Folders are counted and not files: "two" holds two matching files but counts once, which
        // gives 2.
        QCOMPARE(m_host.status.last(),
                 QStringLiteral("Done. 2 folder(s) contained matching file types."));
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), QStringLiteral("&Done"));
        QVERIFY(SummaryPanel().SRButton0Enabled);
        QVERIFY(m_fresh.Run().Idle);
        QCOMPARE(m_fresh.Run().Mode, SearchModeCode::Duplicates);
        const WalkRequest walked = DuplicateWalk(DuplicateSearchPanel(), m_root);
        // The request ends the pattern list with a semicolon that the field does not have.
        QCOMPARE(walked.patterns, QStringLiteral("*.txt;"));
        QCOMPARE(walked.folderFilter, FolderFilterCode::SkipHidden);
        QCOMPARE(walked.fileFilter, FileFilterCode::SkipHiddenAndSystem);
        // The lines end in LF CR here, while the log uses CR LF. The folder is shown without its
        // trailing slash.
        QCOMPARE(SummaryPanel().CriteriaLabel,
                 "DUPLICATE Text files\n\rsearch in " + m_dir.path() +
                     "\n\r Ignore hidden directories\n\r Ignore hidden and system files\n\r");
        QVERIFY(SummaryPanel().SRDummy1.startsWith(
            "Tidymoor is now searching for duplicate files in the path specified."));

        const QStringList log = LogLines();
        // The first line goes on with text that varies, so only its start is compared and the
        // exact comparison begins at the second line.
        QVERIFY(log[0].startsWith("This Tidymoor search was made on "));
        QStringList expected{"",
                             "Search Criteria:",
                             "DUPLICATE Text files",
                             " search in " + m_dir.path(),
                             " Ignore hidden directories",
                             " Ignore hidden and system files",
                             "",
                             "Search Results:",
                             "",
                             "# 1"};
        // Members are expected in walk order, which depends on the file system, so the paths come
        // from WalkOrder and not from a fixed list.
        for (const QString& path : found)
            expected << MemberLines(path, "N/A", 3, Today());
        expected << ""
                 << ""
                 << ""
                 << "Files matching the file type(s) specified:  3"
                 << "Matching the search criteria:  2"
                 << "Total space reclaimed:  0"
                 << "Files removed:  0"
                 << "Files ignored:  0"
                 << "";
        QCOMPARE(log.mid(1), expected);
    }

    // Cancelled during the walk: no review, but the ending and the log's summary still come.
    void cancelDuringWalk() {
        MakeFile(m_root + "a/readme.txt");
        MakeFile(m_root + "b/readme.txt");
        SetPathChosen(true);
        // Set from inside a yield, so the cancel arrives while the search is under way. Begin
        // still returns true, because the run did start.
        m_host.onYield = [this] { m_fresh.Run().CancelRequested = true; };
        QVERIFY(DuplicateBegin(m_fresh.Run()));
        QVERIFY(m_host.sets.isEmpty());
        // singlePathRun shows this status first, so its absence means that the cancelled run never
        // got that far.
        QVERIFY(!m_host.status.contains("Thinking..."));
        QCOMPARE(m_host.status.last(),
                 QStringLiteral("Done. 0 folder(s) contained matching file types."));
        QVERIFY(LogLines().contains("Matching the search criteria:  0"));
    }

    // Span Drives: every checked drive feeds the same candidates, so a set spans drives; a
    // checked drive that is not ready is named once, passed over and left out of the criteria
    // and the log's search line, which list what was searched.
    void spanDrivesRun() {
        const QString d1 = m_root + "d1/", d2 = m_root + "d2/", d3 = m_root + "d3/",
                      d4 = m_root + "d4/";
        MakeFile(d1 + "x/readme.txt", 5);
        MakeFile(d2 + "readme.txt", 5);
        MakeFile(d3 + "readme.txt", 5);
        MakeFile(d4 + "readme.txt", 5);
        SetDrives({d1, d2, d3, d4});
        m_platform.SetDriveReady(d3, false);
        DuplicateSearchFields& d = DuplicateSearchPanel();
        d.SingleOption = 1;
        d.DSIgnoreDIR = false;
        d.DSIgnoreFile = false;
        d.DSSize = true;
        // In the order given to SetDrives: d2 is unchecked, and d3 is checked but not ready, so d1
        // and d4 are left to be searched.
        d.DriveCheck = {true, false, true, true};
        QVERIFY(DuplicateBegin(m_fresh.Run()));

        QCOMPARE(m_host.MessageTexts(), QStringList{"This drive is unavailable.\n\n" + d3});
        QCOMPARE(m_host.messages[0].title, QStringLiteral("Error."));
        QCOMPARE(int(m_host.messages[0].icon), int(MsgIcon::Critical));
        QCOMPARE(m_host.sets.size(), 1);
        QCOMPARE(m_host.sets[0].size(), 2);
        // A recorded member is a text with fields parted by '|', the path first. The set follows
        // the drive order, d1 before d4.
        QCOMPARE(m_host.sets[0][0].section('|', 0, 0), d1 + "x/readme.txt");
        QCOMPARE(m_host.sets[0][1].section('|', 0, 0), d4 + "readme.txt");
        // A span run begins with this status, while a single path run begins with "Thinking...".
        QCOMPARE(m_host.status.first(), QStringLiteral("Checking..."));
        const WalkRequest walked = DuplicateWalk(DuplicateSearchPanel(), d1);
        // Both ignore options are off, which turns the request's filters into the ones that take
        // everything.
        QCOMPARE(walked.folderFilter, FolderFilterCode::VisitAll);
        QCOMPARE(walked.fileFilter, FileFilterCode::TakeAll);
        // Two blanks follow every drive, the last one too, both here and in the log's search line.
        QCOMPARE(SummaryPanel().CriteriaLabel,
                 "DUPLICATE Text files\n\rsearch the following drive(s) " + d1 + "  " + d4 +
                     "  \n\r Matching file sizes\n\r");
        QVERIFY(SummaryPanel().SRDummy1.startsWith(
            "Tidymoor is now searching for duplicate files in the drive(s) specified."));

        // The heading has no colon in a span run, unlike the "Search Results:" of a single path.
        QStringList expected{"",
                             "Search Criteria:",
                             "DUPLICATE Text files",
                             " search in " + d1 + "  " + d4 + "  ",
                             " Matching file sizes",
                             "",
                             "Search Results",
                             "",
                             "# 1"};
        // Both totals are 2, since the equal files on d2 and d3 were never walked.
        expected << MemberLines(d1 + "x/readme.txt", "N/A", 5, Today())
                 << MemberLines(d4 + "readme.txt", "N/A", 5, Today()) << ""
                 << ""
                 << ""
                 << "Files matching the file type(s) specified:  2"
                 << "Matching the search criteria:  2"
                 << "Total space reclaimed:  0"
                 << "Files removed:  0"
                 << "Files ignored:  0"
                 << "";
        QCOMPARE(LogLines().mid(1), expected);
    }

    // Cancel leaves the tool: fields reset, idle toolbar, the panel hidden.
    void cancelResets() {
        SetDrives({m_root});
        DuplicateSearchFields& d = DuplicateSearchPanel();
        d.DSSize = true;
        d.SingleOption = 1;
        d.DriveCheck = {true};
        DuplicateCancel(m_fresh.Run());
        QVERIFY(d.DSTypes.isEmpty());
        QVERIFY(d.DSTypesTag.isEmpty());
        QVERIFY(!d.DSSize);
        QCOMPARE(d.SingleOption, 0);
        // The rows stay and only their checks are cleared, so the vector keeps its one entry.
        QCOMPARE(d.DriveCheck, std::vector<bool>{false});
        QCOMPARE(m_host.toolbarModes, QList<int>{1});
        QVERIFY(m_host.panels.isEmpty());
        QCOMPARE(m_host.hidden, QList<PanelId>{PanelId::DuplicateSearchFrame});
    }
};

// No widgets are made here, as the host is a test double, so a core application without a GUI is
// enough.
QTEST_GUILESS_MAIN(DuplicateSearchTest)
#include "tst_duplicatesearch.moc"
