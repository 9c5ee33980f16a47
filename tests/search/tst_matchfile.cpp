// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "TestFixture.h"
#include "search/ProgramFolder.h"
#include "platform/FakePlatform.h"
#include "search/FileInfo.h"
#include "search/SearchLog.h"
#include "search/SearchState.h"
#include "tools/diskinfo/ClusterScan.h"
#include "tools/filesearch/FileSearchMatcher.h"
#include "tools/quickclean/QuickCleanMatcher.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The value lies far outside the small negative offsets the tests use, so it cannot collide with a
// tested day.
constexpr int Unknown = 9999; // a day offset meaning "the file system does not know"

// Turns a day offset from a data row into a time stamp. Unknown gives a default RawTime, the same
// value oneAtATimeReview uses for a creation time that is shown as " Unknown"; -10 gives ten days
// ago.
RawTime Day(int offset) {
    return offset == Unknown ? RawTime{} : DaysFromToday(offset);
}

} // namespace

// Runs the matchers on single files without walking a folder tree. A test sets mode and options in
// the shared SearchState, Present or PresentReal fills its FindData record, and Match passes that
// record to the matcher the mode calls for. The outcome is then read from the counters and result
// table in the state, from m_clusterCounts, and from what m_host recorded. The order matters: a
// change to the record goes after Present, which replaces it, and before Match.
class MatchFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in '/', so file and folder names are appended to it directly.
    QString m_root;
    FakePlatform m_platform;
    RecordingHost m_host;

    // Makes the matcher see one entry named name in folder, as the walk would hand it over.
    void Present(const QString& folder, const QString& name, quint64 size,
                 RawTime access = DaysFromToday(-1), RawTime creation = DaysFromToday(-1),
                 RawTime write = DaysFromToday(-1)) {
        SearchState& s = TheSearch();
        m_folder = folder;
        m_name = name;
        // Plain joining: folder has to bring its own final '/', or the path names another file.
        m_path = folder + name;
        // Starts from an empty record, so that device, inode, link count and blocks of the file
        // presented before do not leak into this one. Tests that need those fields set them after
        // this call.
        s.FindData = ::FindData();
        s.FindData.name = name;
        s.FindData.size = size;
        s.FindData.lastAccessTime = access;
        s.FindData.creationTime = creation;
        s.FindData.lastWriteTime = write;
    }
    // A real file, described as the walk describes it.
    QString PresentReal(const QString& relative, const QByteArray& content) {
        const QString path = m_root + relative;
        WriteFixture(path, content);
        const QFileInfo info(path);
        // QFileInfo::path() has no final '/', which Present needs. For "Notes/Plan.txt" the folder
        // becomes m_root + "Notes/" and the name "Plan.txt".
        Present(info.path() + QLatin1Char('/'), info.fileName(), quint64(content.size()));
        // Runs after Present because Present would wipe what Describe writes into the record. A
        // test that wants its own times must in turn set them after PresentReal.
        ThePlatform().Describe(path, TheSearch().FindData);
        return path;
    }

    // The file presented, as the walk would hand it over.
    QString m_folder, m_name, m_path;

    // One matcher of each tool for the whole test, as one run has: what they remember (a file
    // met under another name) lasts from file to file.
    ClusterScanCounts m_clusterCounts;
    // Optional because the sink takes the cluster size when it is built, and a test sets that only
    // in its body. Match builds it at the first file, and cleanup drops it again.
    std::optional<ClusterScanSink> m_clusterScan;
    QuickCleanRunRequest m_quickRequest;
    std::optional<QuickCleanMatcher> m_quickClean;

    // Hands the presented file to the matcher of the search mode, as the walk would.
    void Match() {
        SearchState& s = TheSearch();
        const QString root;
        const FoundFile file{s.FindData, m_folder, m_name, m_path, root, root};
        switch (s.SearchMode) {
        case SearchModeCode::ClusterScan:
            // Only the first file of a test builds the sink, so ClusterSize has to be set before
            // the first Match. Keeping the same sink for later files is what lets
            // hardLinkCountedOnce see a file met twice.
            if (!m_clusterScan)
                m_clusterScan.emplace(s.ClusterSize, m_clusterCounts);
            m_clusterScan->Take(file);
            break;
        case SearchModeCode::QuickCleanPatterns:
        case SearchModeCode::QuickCleanCacheAndEmpty:
            // The options are read from the panel once, at the first file; changing them between
            // two Match calls of one test does not reach the matcher. m_quickRequest is declared
            // before m_quickClean and so is destroyed after it.
            if (!m_quickClean) {
                const auto& option = s.Panels.quickClean.QuickCleanOptions;
                m_quickRequest = QuickCleanRunRequest();
                m_quickRequest.browserCache = option[QuickOption::BrowserCache];
                m_quickRequest.emptyFiles = option[QuickOption::EmptyFiles];
                m_quickRequest.review = option[QuickOption::ReviewFirst];
                m_quickRequest.recycle = option[QuickOption::Recycle];
                m_quickRequest.cacheDirectory = s.CacheDirectory;
                m_quickClean.emplace(m_quickRequest);
            }
            // The pass is started anew before each file and follows the search mode: the
            // cache-and-empty mode gets its own pass, the other mode that reaches this branch gets
            // the patterns pass.
            m_quickClean->StartPass(s.SearchMode == SearchModeCode::QuickCleanCacheAndEmpty
                                        ? QuickCleanPass::CacheAndEmpty
                                        : QuickCleanPass::Patterns);
            m_quickClean->Take(file);
            break;
        default:
            // A temporary matcher for each file: unlike the two above, it carries nothing over
            // from one file to the next.
            FileSearchMatcher(s.Panels.fileSearch, s.SearchMode).Take(file);
            break;
        }
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        // Pins the separators and names the tests compare literally, such as "1,234 bytes" and
        // "Tuesday    March 05, 2024", whatever the locale of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The program's home lies inside the temporary folder, which is removed together with
        // m_dir.
        m_fresh.UseHome(m_root + "program");
        QVERIFY(m_fresh.PrepareHome());
    }
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts from renewed state.
    void init() {
        m_fresh.Renew();
        // Besides the recorded messages and rows this drops the onReview callback. The one set in
        // oneAtATimeReview captures local variables by reference and must not be called once that
        // test has returned.
        m_host = RecordingHost();
        m_fresh.UseHost(m_host);
        m_platform.Reset();
        m_fresh.UsePlatform(m_platform);
    }
    // Runs after each data row too. Without dropping the sink, the rows of clusterWaste would go
    // on with the cluster size of the first row, and its counts would add up instead of standing
    // at one file per row.
    void cleanup() {
        m_clusterScan.reset();
        m_clusterCounts = ClusterScanCounts();
        m_quickClean.reset();
        m_fresh.EndTest();
    }

    // Days are calendar days: the tested day itself and one day either side of it, and the
    // dates a file system does not know.
    void dateCriteria_data() {
        // The numbers in "mode" are cast to SearchModeCode by the test. All offsets count from
        // today. Rows with kept false give 0 as examined, which is never looked at because the
        // test returns before using it.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("dateOffset"); // FSDate, days from today
        QTest::addColumn<int>("access");
        QTest::addColumn<int>("creation");
        QTest::addColumn<int>("write");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("examined"); // the day that becomes the row's date

        // Modes 1 and 2 look at the last access and both include the day itself. With the date at
        // -10, mode 1 keeps -10 and -11 and drops -9; mode 2 keeps -10 and -9 and drops -11.
        // Creation and write stay at -50, so a mix-up of the three times would show.
        QTest::newRow("1 used on the day") << 1 << -10 << -10 << -50 << -50 << true << -10;
        QTest::newRow("1 used the day before") << 1 << -10 << -11 << -50 << -50 << true << -11;
        QTest::newRow("1 used the day after") << 1 << -10 << -9 << -50 << -50 << false << 0;
        // An unknown last access does not rule a file out: modes 1, 2 and 5 keep it and show the
        // date as unknown. An unknown write or creation time, by contrast, fails modes 3, 4 and 5.
        QTest::newRow("1 access unknown") << 1 << -10 << Unknown << -50 << -50 << true << Unknown;
        QTest::newRow("2 used on the day") << 2 << -10 << -10 << -50 << -50 << true << -10;
        QTest::newRow("2 used the day after") << 2 << -10 << -9 << -50 << -50 << true << -9;
        QTest::newRow("2 used the day before") << 2 << -10 << -11 << -50 << -50 << false << 0;
        QTest::newRow("2 access unknown") << 2 << -10 << Unknown << -50 << -50 << true << Unknown;
        // Modes 3 and 4 want the exact day of the write or the creation; one day either side is no
        // match. The day compared, not the last access of -1, becomes the date of the row.
        QTest::newRow("3 modified on the day") << 3 << -10 << -1 << -50 << -10 << true << -10;
        QTest::newRow("3 modified the day before") << 3 << -10 << -1 << -50 << -11 << false << 0;
        QTest::newRow("3 modified the day after") << 3 << -10 << -1 << -50 << -9 << false << 0;
        QTest::newRow("3 write unknown") << 3 << -10 << -1 << -50 << Unknown << false << 0;
        QTest::newRow("4 created on the day") << 4 << -10 << -1 << -10 << -2 << true << -10;
        QTest::newRow("4 created the day before") << 4 << -10 << -1 << -11 << -2 << false << 0;
        QTest::newRow("4 created the day after") << 4 << -10 << -1 << -9 << -2 << false << 0;
        QTest::newRow("4 creation unknown") << 4 << -10 << -1 << Unknown << -2 << false << 0;
        // Mode 5 keeps a file whose last access is no later than its creation and which is at
        // least 30 days old: -30 passes, -29 does not. Accessed at -40 but created at -41, it has
        // been used since and is dropped, however old it is.
        QTest::newRow("5 never used, 30 days") << 5 << 0 << -30 << -30 << -30 << true << -30;
        QTest::newRow("5 never used, 29 days") << 5 << 0 << -29 << -29 << -29 << false << 0;
        QTest::newRow("5 used after creation") << 5 << 0 << -40 << -41 << -41 << false << 0;
        QTest::newRow("5 access unknown") << 5 << 0 << Unknown << -41 << -41 << true << Unknown;
        QTest::newRow("5 creation unknown") << 5 << 0 << -40 << Unknown << -41 << false << 0;
    }
    void dateCriteria() {
        QFETCH(int, mode);
        QFETCH(int, dateOffset);
        QFETCH(int, access);
        QFETCH(int, creation);
        QFETCH(int, write);
        QFETCH(bool, kept);
        QFETCH(int, examined);
        SearchState& s = TheSearch();
        s.SearchMode = SearchModeCode(mode);
        // With the grid on, matches become rows of the result table; oneAtATimeReview leaves it
        // unset and gets the review instead.
        s.Panels.fileSearch.FSGrid = true;
        // Mode 5 compares the file's own times with each other and with today, so its rows leave
        // the date field empty.
        s.Panels.fileSearch.FSDate =
            mode == 5 ? QString() : DayText(QDate::currentDate().addDays(dateOffset));
        Present(m_root + "Docs/", "Report.TXT", 1234, Day(access), Day(creation), Day(write));

        Match();

        // The type match is counted whether or not the date criterion holds, so it is 1 for
        // dropped files as well.
        QCOMPARE(s.TypeMatchCount, 1);
        QCOMPARE(s.CriteriaMatchCount, kept ? 1 : 0);
        QCOMPARE(s.ResultTable.RowCount(), kept ? 1 : 0);
        QVERIFY(m_host.messages.isEmpty());
        // A dropped file has no row 0 to read.
        if (!kept)
            return;
        const QString dayText = examined == Unknown
                                    ? QStringLiteral(" Unknown")
                                    : DayText(QDate::currentDate().addDays(examined));
        // The day text stands in the row twice, in the third and in the last cell, and the size is
        // plain digits without separators. quickCleanCandidates expects the same layout.
        const ResultTableType::Row expected{"Report.TXT", m_root + "Docs/", dayText, "1234", "",
                                            "0",          dayText};
        QCOMPARE(ResultTableType::Row(s.ResultTable[0]), expected);
        QCOMPARE(m_host.rowsAdded, QList<int>{0});
        // Besides the text the host gets the day as a QDate; a null QDate stands for an unknown
        // one.
        QCOMPARE(
            m_host.rowDays,
            QList<QDate>{examined == Unknown ? QDate() : QDate::currentDate().addDays(examined)});
    }

    void sizeLimit_data() {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<bool>("kept");
        // The limit is exclusive: with 1000, a file of 1000 bytes is dropped and one of 1001 is
        // kept.
        QTest::newRow("exactly the limit") << "1000" << quint64(1000) << false;
        QTest::newRow("one byte more") << "1000" << quint64(1001) << true;
        QTest::newRow("no limit") << "" << quint64(0) << true;
        // The limit is 2^32 and the size 5 GiB, 5368709120 bytes. Cut to 32 bits the limit would
        // be 0 and the size 1073741824. The cast on the first factor makes the whole product
        // 64-bit.
        QTest::newRow("beyond 32 bits") << "4294967296" << quint64(5) * 1024 * 1024 * 1024 << true;
    }
    void sizeLimit() {
        QFETCH(QString, limit);
        QFETCH(quint64, size);
        QFETCH(bool, kept);
        SearchState& s = TheSearch();
        // Present's default access time is yesterday, which passes this mode with today's date, so
        // the size alone decides.
        s.SearchMode = SearchModeCode::NotUsedSince;
        s.Panels.fileSearch.FSGrid = true;
        s.Panels.fileSearch.FSDate = DayText(QDate::currentDate());
        s.Panels.fileSearch.FSFileSize = limit;
        Present(m_root, "big.iso", size);
        Match();
        QCOMPARE(s.CriteriaMatchCount, kept ? 1 : 0);
        if (kept)
            QCOMPARE(s.ResultTable.Cell(0, 3), QString::number(size));
    }

    // A date field that is no date cannot be compared: the file is reported and left.
    void unreadableDateFieldIsReported() {
        SearchState& s = TheSearch();
        s.SearchMode = SearchModeCode::ModifiedOn;
        s.Panels.fileSearch.FSGrid = true;
        s.Panels.fileSearch.FSDate = "next tuesday";
        Present(m_root, "a.txt", 1);
        Match();
        // The type match is already counted when the date field turns out unreadable, hence 1 here
        // and 0 for the criteria.
        QCOMPARE(s.TypeMatchCount, 1);
        QCOMPARE(s.CriteriaMatchCount, 0);
        QCOMPARE(m_host.messages,
                 QStringList{"An error occurred while extraction information from:" + m_root +
                             "a.txt . Tidymoor will resume search."});
        QCOMPARE(m_host.requests.first().icon, MsgIcon::Exclamation);
    }

    // One at a time: the dialog's fields are filled before the review, and the match is counted
    // after it.
    void oneAtATimeReview() {
        SearchState& s = TheSearch();
        // FSGrid is not set, which sends the match to the review dialog rather than to the table.
        s.SearchMode = SearchModeCode::NotUsedSince;
        s.Panels.fileSearch.FSDate = DayText(QDate::currentDate());
        const QString path = PresentReal("Notes/Plan.txt", QByteArray(1234, 'p'));
        // Set after PresentReal, which would otherwise replace these fixed times with those of the
        // file just written. The missing creation time checks the " Unknown" label.
        s.FindData.lastAccessTime = AtLocalNoon(QDate(2024, 3, 5));
        s.FindData.lastWriteTime = AtLocalNoon(QDate(2023, 12, 25));
        s.FindData.creationTime = RawTime{};
        // Starts at -1, a value the counter does not take, so the later comparison with 0 also
        // fails if the review callback never runs.
        qint64 countDuringReview = -1;
        m_host.onReview = [&] { countDuringReview = s.CriteriaMatchCount; };

        Match();

        QCOMPARE(m_host.reviews, 1);
        QCOMPARE(countDuringReview, 0);
        QCOMPARE(s.CriteriaMatchCount, 1);
        QVERIFY(s.ResultTable.Empty());
        const FileVerificationFields& v = s.Panels.fileVerification;
        QCOMPARE(v.FileNameLabel, path);
        QCOMPARE(v.AccessLabelTag, QVariant(QDate(2024, 3, 5)));
        QCOMPARE(v.AccessLabel, " Tuesday    March 05, 2024");
        QCOMPARE(v.ModifiedLabel, " Monday    December 25, 2023");
        QCOMPARE(v.CreatedLabel, " Unknown");
        QCOMPARE(v.SizeLabel, " 1,234 bytes");
        // The cluster size differs between machines, so it is asked for the file system that holds
        // the file: sectors per cluster times bytes per sector, for instance 8 * 512 = 4096.
        const auto space = ThePlatform().FreeSpace(ThePlatform().MountRootOf(path));
        QVERIFY(space);
        const qint64 cluster = qint64(space->sectorsPerCluster * space->bytesPerSector);
        QCOMPARE(v.ActualLabelTag, ClusterRoundedSize(1234, cluster));
        QVERIFY(v.ActualLabel.endsWith(" bytes"));
        QCOMPARE(v.AttributesLabel, " Normal");
        QCOMPARE(v.EXETypeLabel, " Not an executable");
        QCOMPARE(v.VersionLabel, " N/A");
        // The wording of the type depends on the system, so the test only asks for the leading
        // space and some text after it.
        QVERIFY(v.FileTypeLabel.size() > 1 && v.FileTypeLabel.startsWith(' '));
    }

    // A file that vanished between the listing and the review is reported, never shown.
    void vanishedFileIsReportedNotReviewed() {
        SearchState& s = TheSearch();
        s.SearchMode = SearchModeCode::UsedSince;
        // Five days back: the file is fresh enough to pass the date test, so the failure comes
        // from the file being gone.
        s.Panels.fileSearch.FSDate = DayText(QDate::currentDate().addDays(-5));
        const QString path = PresentReal("gone.txt", "x");
        // Deleted only after it was presented: FindData still describes it, as a listing made
        // earlier would.
        QVERIFY(QFile::remove(path));
        Match();
        QCOMPARE(m_host.reviews, 0);
        QCOMPARE(s.TypeMatchCount, 1);
        QCOMPARE(s.CriteriaMatchCount, 0);
        QVERIFY(!m_host.messages.isEmpty());
        // Only the last message is compared; the check before it matters because last() must not
        // be called on an empty list.
        QCOMPARE(m_host.messages.last(), "An error occurred while extraction information from:" +
                                             path + " . Tidymoor will resume search.");
    }

    // The slack of the last cluster; a whole number of clusters (an empty file too) wastes
    // nothing, and neither does a file that holds no blocks beyond its length.
    void clusterWaste_data() {
        QTest::addColumn<qint64>("cluster");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<quint64>("blocks"); // st_blocks; -1 for whole clusters
        QTest::addColumn<qint64>("waste");
        const quint64 whole = quint64(-1);
        // The expected waste is the smaller of two amounts: the slack up to the next whole
        // cluster, and the allocated bytes beyond the file's length. Here 1 byte in 8 blocks of
        // 512 gives 4096 - 1 = 4095 either way.
        QTest::newRow("1 byte") << qint64(4096) << quint64(1) << whole << qint64(4095);
        QTest::newRow("exactly one cluster") << qint64(4096) << quint64(4096) << whole << qint64(0);
        QTest::newRow("empty") << qint64(4096) << quint64(0) << whole << qint64(0);
        QTest::newRow("one byte over") << qint64(4096) << quint64(4097) << whole << qint64(4095);
        // 5 GiB is a whole number of 32768-byte clusters, so the extra byte opens a new one and
        // wastes 32767. The size does not fit in 32 bits.
        QTest::newRow("5 GiB and a byte")
            << qint64(32768) << (quint64(5) << 30) + 1 << whole << qint64(32767);
        // An unknown cluster size must give no waste rather than a division by zero.
        QTest::newRow("cluster size unknown") << qint64(0) << quint64(10) << whole << qint64(0);
        QTest::newRow("inline data, no block")
            << qint64(4096) << quint64(60) << quint64(0) << qint64(0);
        // 1 MiB and a byte would leave 4095 bytes of slack by length alone, but only 8 * 512 =
        // 4096 bytes are allocated, less than the length, so nothing is wasted.
        QTest::newRow("sparse: a hole at the end")
            << qint64(4096) << quint64(1 << 20) + 1 << quint64(8) << qint64(0);
        // The cluster slack would be 65535, but only 4096 bytes are allocated, which leaves 4095
        // beyond the single byte.
        QTest::newRow("tail only partly allocated")
            << qint64(65536) << quint64(1) << quint64(8) << qint64(4095);
    }
    void clusterWaste() {
        QFETCH(qint64, cluster);
        QFETCH(quint64, size);
        QFETCH(quint64, blocks);
        QFETCH(qint64, waste);
        SearchState& s = TheSearch();
        s.SearchMode = SearchModeCode::ClusterScan;
        s.ClusterSize = cluster;
        Present(m_root, "f.bin", size);
        // The row with cluster size 0 still needs a block count, so 4096 stands in as the divisor
        // here; the matcher itself is given the 0.
        const quint64 c = cluster > 0 ? quint64(cluster) : 4096;
        // Rounds the size up to whole clusters and counts them in 512-byte blocks: 4097 bytes at
        // 4096 make 2 clusters, 8192 bytes, 16 blocks. An empty file gets 0.
        s.FindData.allocatedBlocks = blocks != quint64(-1) ? blocks : (size + c - 1) / c * c / 512;
        Match();
        QCOMPARE(m_clusterCounts.filesChecked, 1);
        QCOMPARE(m_clusterCounts.wastedBytes, waste);
        QCOMPARE(m_clusterCounts.scannedBytes, qint64(size));
    }

    // A file met again by device and inode under another name is the same clusters: it counts
    // once, in the files checked and in the waste. Another file with the same inode number on
    // another device is a file of its own.
    void hardLinkCountedOnce() {
        SearchState& s = TheSearch();
        s.SearchMode = SearchModeCode::ClusterScan;
        s.ClusterSize = 4096;
        const auto meet = [&](const QString& name, quint64 device, quint64 inode, quint64 links) {
            Present(m_root, name, 100);
            // 8 blocks are 4096 bytes for a length of 100, so each file that counts wastes 3996.
            // The fields are set after Present, which clears them.
            s.FindData.allocatedBlocks = 8;
            s.FindData.device = device;
            s.FindData.inode = inode;
            s.FindData.linkCount = links;
            Match();
        };
        // "a", "c" and "e" are new pairs of device and inode; "b" and "d" repeat the pair of "a".
        // "c" comes between them, so the pair has to be remembered beyond the file met just
        // before.
        meet("a", 1, 77, 3);
        meet("b", 1, 77, 3);
        meet("c", 2, 77, 2);
        meet("d", 1, 77, 3);
        meet("e", 1, 78, 1);
        // All five names are met, but three files are checked: 3 * 3996 = 11988 bytes wasted and 3
        // * 100 scanned.
        QCOMPARE(m_clusterCounts.filesMet, 5);
        QCOMPARE(m_clusterCounts.filesChecked, 3);
        QCOMPARE(m_clusterCounts.wastedBytes, 3 * 3996);
        QCOMPARE(m_clusterCounts.scannedBytes, 300);
    }

    // The second Quick Clean pass keeps zero-length files and the files directly inside a
    // browser cache folder.
    void quickCleanCandidates_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<bool>("cacheOption");
        QTest::addColumn<bool>("zeroOption");
        QTest::addColumn<QString>("cacheDirectory");
        QTest::addColumn<bool>("candidate");
        const QString ie = "/home/u/Temporary Internet Files/";
        // The folder name is matched whatever its case, and only the numbers 1 to 4 are covered by
        // rows that expect a candidate; the file has 5 bytes, so it cannot pass as an empty one.
        QTest::newRow("cache1") << ie + "Cache1/" << quint64(5) << true << false << "" << true;
        QTest::newRow("cache2") << ie + "CACHE2/" << quint64(5) << true << false << "" << true;
        QTest::newRow("cache3") << ie + "cache3/" << quint64(5) << true << false << "" << true;
        QTest::newRow("cache4") << ie + "Cache4/" << quint64(5) << true << false << "" << true;
        QTest::newRow("cache5 is none")
            << ie + "Cache5/" << quint64(5) << true << false << "" << false;
        QTest::newRow("navigator cache")
            << "/home/u/Navigator/cache/" << quint64(5) << true << false << "" << true;
        QTest::newRow("subfolder of a cache")
            << ie + "Cache1/old/" << quint64(5) << true << false << "" << false;
        // The other option is on here, but the file is not empty, so neither rule applies.
        QTest::newRow("cache option off")
            << ie + "Cache2/" << quint64(5) << false << true << "" << false;
        // The configured folder is in upper case and still matches the lower-case one. It is
        // compared as a whole, final '/' included: the two rows after this one show that a missing
        // '/' or a deeper subfolder is no match.
        QTest::newRow("own cache folder") << "/home/u/.cache/web/" << quint64(5) << true << false
                                          << "/HOME/U/.CACHE/WEB/" << true;
        QTest::newRow("own cache folder without final /")
            << "/home/u/.cache/web/" << quint64(5) << true << false << "/HOME/U/.CACHE/WEB"
            << false;
        QTest::newRow("below own cache folder") << "/home/u/.cache/web/x/" << quint64(5) << true
                                                << false << "/HOME/U/.CACHE/WEB/" << false;
        QTest::newRow("zero length anywhere")
            << "/home/u/docs/" << quint64(0) << false << true << "" << true;
        QTest::newRow("zero length, option off")
            << "/home/u/docs/" << quint64(0) << true << false << "" << false;
        QTest::newRow("not empty") << "/home/u/docs/" << quint64(1) << false << true << "" << false;
    }
    void quickCleanCandidates() {
        QFETCH(QString, folder);
        QFETCH(quint64, size);
        QFETCH(bool, cacheOption);
        QFETCH(bool, zeroOption);
        QFETCH(QString, cacheDirectory);
        QFETCH(bool, candidate);
        SearchState& s = TheSearch();
        s.SearchMode = SearchModeCode::QuickCleanCacheAndEmpty;
        s.CacheDirectory = cacheDirectory;
        // Match copies the options and the cache folder into the request when it builds the
        // matcher, so they are set before it is called.
        s.Panels.quickClean.QuickCleanOptions[5] = cacheOption;
        s.Panels.quickClean.QuickCleanOptions[6] = zeroOption;
        // Only the access time is three days back, the other two are yesterday, so the day
        // expected in the row proves that the last access is shown.
        Present(folder, "entry.dat", size, DaysFromToday(-3));
        Match();
        QCOMPARE(s.TypeMatchCount, 1);
        QCOMPARE(s.CriteriaMatchCount, candidate ? 1 : 0);
        QCOMPARE(s.ResultTable.RowCount(), candidate ? 1 : 0);
        if (candidate) {
            const QString day = DayText(QDate::currentDate().addDays(-3));
            const ResultTableType::Row expected{"entry.dat", folder, day, QString::number(size),
                                                "",          "0",    day};
            QCOMPARE(ResultTableType::Row(s.ResultTable[0]), expected);
        }
    }

    // A file that cannot be removed is counted once as ignored and logged as refused; the log
    // entry is complete either way.
    void removalRefused_data() {
        QTest::addColumn<bool>("toTrash");
        QTest::addColumn<QStringList>("messages");
        // %1 stands for the file's path, which the test fills in once the file has been written.
        QTest::newRow("trash refused")
            << true << QStringList{"Could not send '%1' to the Recycle Bin.\n\nrefused"};
        QTest::newRow("delete refused")
            << false << QStringList{"Could not remove '%1'.\n\nrefused"};
    }
    void removalRefused() {
        QFETCH(bool, toTrash);
        QFETCH(QStringList, messages);
        SearchState& s = TheSearch();
        s.SearchMode = SearchModeCode::QuickCleanPatterns;
        // The counters start above zero to show what a refusal changes: the match count goes from
        // 2 to 3, which is also the number in the log entry, while the reclaimed bytes stay at 10.
        s.CriteriaMatchCount = 2;
        s.BytesReclaimed = 10;
        s.Panels.quickClean.QuickCleanOptions[9] = false;
        s.Panels.quickClean.QuickCleanOptions[8] = toTrash;
        // Both ways of removal are made to fail, so the file is refused whichever one the row
        // selects, and the message tells which was tried.
        m_platform.ForceMoveToTrash(FileOpResult{FileOpResult::Failed, "refused"});
        m_platform.ForceDeleteFile(FileOpResult{FileOpResult::Failed, "refused"});
        const QString path = PresentReal("Keep/Locked.TMP", "abc");
        // The space used depends on the file system, so the figure expected in the log is read
        // here and not written into the test.
        const qint64 actual = FileInfo(path, InfoActualSpace, CurrentFileFacts()).toLongLong();
        QVERIFY(OpenSearchLog({}));
        // The size is taken after opening, so whatever the log held before the match is skipped
        // when the entry is read back from this offset.
        const qint64 before = QFileInfo(SearchLogPath()).size();

        Match();
        CloseSearchLog();

        QVERIFY(QFile::exists(path));
        QCOMPARE(s.IgnoredCount, 1);
        QCOMPARE(s.RemovedCount, 0);
        QCOMPARE(s.BytesReclaimed, 10);
        QCOMPARE(s.CriteriaMatchCount, 3);
        for (QString& m : messages)
            m = m.arg(path);
        QCOMPARE(m_host.messages, messages);
        const QByteArray entry = ReadAll(SearchLogPath()).mid(before);
        QCOMPARE(entry, CrLfLines({"# 3", "  " + path, "  File Size: 3",
                                   "  Actual Space Used:" + QString(" %1").arg(actual),
                                   "  ACTION: Access Denied", ""}));
    }

    // A removal that the log cannot record does not happen.
    void removalWithoutLogRemovesNothing() {
        SearchState& s = TheSearch();
        s.SearchMode = SearchModeCode::QuickCleanPatterns;
        s.Panels.quickClean.QuickCleanOptions[9] = false;
        const QString path = PresentReal("unlogged.tmp", "abc");
        // Leaves no log open, the one condition this test is about.
        CloseSearchLog();
        Match();
        QVERIFY(QFile::exists(path));
        // The counters only count up from zero, so a sum of 0 means that each of them is 0.
        QCOMPARE(s.RemovedCount + s.IgnoredCount + s.CriteriaMatchCount, 0);
        // Not the file's fault: no "error while extraction" for it.
        QCOMPARE(m_host.messages, QStringList());
    }

    // Removal needs the actual space used; when it cannot be read the file is left alone and
    // nothing is logged for it.
    void removalOfVanishedFileLeavesNoTrace() {
        SearchState& s = TheSearch();
        s.SearchMode = SearchModeCode::QuickCleanPatterns;
        s.Panels.quickClean.QuickCleanOptions[9] = false;
        const QString path = PresentReal("x.tmp", "abc");
        QVERIFY(QFile::remove(path));
        // The log is open here, so a missing log cannot be the reason why nothing is removed.
        QVERIFY(OpenSearchLog({}));
        const qint64 before = QFileInfo(SearchLogPath()).size();
        Match();
        CloseSearchLog();
        // An unchanged size shows that not even the start of an entry was written before the
        // failure.
        QCOMPARE(QFileInfo(SearchLogPath()).size(), before);
        QCOMPARE(s.TypeMatchCount, 1);
        QCOMPARE(s.CriteriaMatchCount + s.RemovedCount + s.IgnoredCount, 0);
        QVERIFY(m_host.messages.last().startsWith(
            "An error occurred while extraction information from:"));
    }
};

// Runs with a QCoreApplication and needs no display. The moc include after it is required because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(MatchFileTest)
#include "tst_matchfile.moc"
