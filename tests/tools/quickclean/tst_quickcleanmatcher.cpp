// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatcherFixture.h"
#include "search/FileInfo.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "tools/quickclean/QuickCleanFields.h"
#include "tools/quickclean/QuickCleanMatcher.h"

#include <optional>

// Feeds one file at a time to a QuickCleanMatcher and checks the counters, result rows, messages,
// search log and disk afterwards. Each test first sets the run's mode and the panel's options,
// then presents an entry, and only then calls the helper that builds the matcher, starts a pass
// and hands it the found entry. The shared state lives in the fixture, set up before and torn down
// after each test or data row.
class QuickCleanMatcherTest : public QObject, public MatcherFixture {
    Q_OBJECT

    // One matcher for the whole test, made from the panel's options as the run makes it.
    QuickCleanRunRequest m_quickRequest;
    // Empty until a test first calls Match(), because the options it is built from are set in the
    // test body.
    std::optional<QuickCleanMatcher> m_quickClean;

    // Builds the matcher on the first call only, so an option changed after that does not reach it
    // until cleanup() has dropped it. The pass is started anew on each call.
    void Match() {
        if (!m_quickClean) {
            const auto& option = QuickCleanPanel().QuickCleanOptions;
            m_quickRequest = QuickCleanRunRequest();
            m_quickRequest.browserCache = option[QuickOption::BrowserCache];
            m_quickRequest.emptyFiles = option[QuickOption::EmptyFiles];
            m_quickRequest.review = option[QuickOption::ReviewFirst];
            m_quickRequest.recycle = option[QuickOption::Recycle];
            m_quickRequest.cacheDirectory = ThePreferences().CacheDirectory;
            m_quickClean.emplace(m_quickRequest, Run());
        }
        // The run's mode picks the pass; any mode but QuickCleanCacheAndEmpty gets the pattern
        // pass.
        m_quickClean->StartPass(Run().Mode == SearchModeCode::QuickCleanCacheAndEmpty
                                    ? QuickCleanPass::CacheAndEmpty
                                    : QuickCleanPass::Patterns);
        m_quickClean->Take(Found());
    }

private Q_SLOTS:
    void initTestCase() { SetUpCase(); }
    void init() { SetUp(); }
    void cleanup() {
        // Without this the next data row would be judged by the options of the row before it.
        m_quickClean.reset();
        TearDown();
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
        QTest::newRow("cache1") << ie + "Cache1/" << quint64(5) << true << false << "" << true;
        // Upper case here and lower case in the next row: the folder's name counts in any letter
        // case.
        QTest::newRow("cache2") << ie + "CACHE2/" << quint64(5) << true << false << "" << true;
        QTest::newRow("cache3") << ie + "cache3/" << quint64(5) << true << false << "" << true;
        QTest::newRow("cache4") << ie + "Cache4/" << quint64(5) << true << false << "" << true;
        // The numbered cache folders end at 4. The size of 5 bytes keeps the zero-length rule out
        // of the result.
        QTest::newRow("cache5 is none")
            << ie + "Cache5/" << quint64(5) << true << false << "" << false;
        QTest::newRow("navigator cache")
            << "/home/u/Navigator/cache/" << quint64(5) << true << false << "" << true;
        QTest::newRow("subfolder of a cache")
            << ie + "Cache1/old/" << quint64(5) << true << false << "" << false;
        // The zero-length option is on, but 5 bytes are not empty, so neither rule keeps the file.
        QTest::newRow("cache option off")
            << ie + "Cache2/" << quint64(5) << false << true << "" << false;
        QTest::newRow("own cache folder") << "/home/u/.cache/web/" << quint64(5) << true << false
                                          << "/HOME/U/.CACHE/WEB/" << true;
        // The entry's folder ends in "/", so a setting without it is a different text and does not
        // match.
        QTest::newRow("own cache folder without final /")
            << "/home/u/.cache/web/" << quint64(5) << true << false << "/HOME/U/.CACHE/WEB"
            << false;
        // The setting has to equal the whole folder, not just be the start of it.
        QTest::newRow("below own cache folder") << "/home/u/.cache/web/x/" << quint64(5) << true
                                                << false << "/HOME/U/.CACHE/WEB/" << false;
        QTest::newRow("zero length anywhere")
            << "/home/u/docs/" << quint64(0) << false << true << "" << true;
        // The cache option is on, yet an empty file outside the cache folders gains nothing from
        // it.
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
        Run().Mode = SearchModeCode::QuickCleanCacheAndEmpty;
        ThePreferences().CacheDirectory = cacheDirectory;
        // Index 5 is the browser cache option and 6 the zero-length one; Match() reads them by
        // name.
        QuickCleanPanel().QuickCleanOptions[5] = cacheOption;
        QuickCleanPanel().QuickCleanOptions[6] = zeroOption;
        Present(folder, "entry.dat", size, DaysFromToday(-3));
        Match();
        // The entry counts as a type match in every row, candidate or not; only the criteria count
        // depends on the rules.
        QCOMPARE(Run().Counters.TypeMatchCount, 1);
        QCOMPARE(Run().Counters.CriteriaMatchCount, candidate ? 1 : 0);
        QCOMPARE(Run().Table.RowCount(), candidate ? 1 : 0);
        if (candidate) {
            const QString day = DayText(QDate::currentDate().addDays(-3));
            const ResultTable::Row expected{"entry.dat", folder, day, QString::number(size),
                                            "",          "0",    day};
            QCOMPARE(ResultTable::Row(Run().Table[0]), expected);
        }
    }

    // A file that cannot be removed is counted once as ignored and logged as refused; the log
    // entry is complete either way.
    void removalRefused_data() {
        QTest::addColumn<bool>("toTrash");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("trash refused")
            << true << QStringList{"Could not send '%1' to the Recycle Bin.\n\nrefused"};
        QTest::newRow("delete refused")
            << false << QStringList{"Could not remove '%1'.\n\nrefused"};
    }
    void removalRefused() {
        QFETCH(bool, toTrash);
        QFETCH(QStringList, messages);
        Run().Mode = SearchModeCode::QuickCleanPatterns;
        // Starting above zero shows that the run's totals are carried on: the entry becomes "# 3",
        // and the 10 bytes must stay 10.
        Run().Counters.CriteriaMatchCount = 2;
        Run().Counters.BytesReclaimed = 10;
        // Index 9 is the review option; with it off, a match is removed at once instead of being
        // listed.
        QuickCleanPanel().QuickCleanOptions[9] = false;
        QuickCleanPanel().QuickCleanOptions[8] = toTrash;
        // Both ways of removal are made to fail, so the message tells which one was tried.
        m_platform.ForceMoveToTrash(FileOpResult{FileOpResult::Failed, "refused"});
        m_platform.ForceDeleteFile(FileOpResult{FileOpResult::Failed, "refused"});
        const QString path = PresentReal("Keep/Locked.TMP", "abc");
        const qint64 actual = FileInfo(path, InfoActualSpace, FactsOf(m_facts)).toLongLong();
        QVERIFY(OpenSearchLog({}));
        // Taken once the log is open, so that only what Match() adds is compared below.
        const qint64 before = QFileInfo(SearchLogPath()).size();

        Match();
        CloseSearchLog();

        QVERIFY(QFile::exists(path));
        QCOMPARE(Run().Counters.IgnoredCount, 1);
        QCOMPARE(Run().Counters.RemovedCount, 0);
        QCOMPARE(Run().Counters.BytesReclaimed, 10);
        // A refused file still met the criteria: 2 + 1 = 3.
        QCOMPARE(Run().Counters.CriteriaMatchCount, 3);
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
        Run().Mode = SearchModeCode::QuickCleanPatterns;
        QuickCleanPanel().QuickCleanOptions[9] = false;
        const QString path = PresentReal("unlogged.tmp", "abc");
        CloseSearchLog();
        Match();
        QVERIFY(QFile::exists(path));
        // These counters only count up from zero, so a sum of 0 means that each of them is 0.
        QCOMPARE(Run().Counters.RemovedCount + Run().Counters.IgnoredCount +
                     Run().Counters.CriteriaMatchCount,
                 0);
        // Not the file's fault: no "error while extraction" for it.
        QCOMPARE(m_host.messages, QStringList());
    }

    // Removal needs the actual space used; when it cannot be read the file is left alone and
    // nothing is logged for it.
    void removalOfVanishedFileLeavesNoTrace() {
        Run().Mode = SearchModeCode::QuickCleanPatterns;
        QuickCleanPanel().QuickCleanOptions[9] = false;
        const QString path = PresentReal("x.tmp", "abc");
        // The entry stays presented while its file is gone, as when a file vanishes between being
        // found and being removed.
        QVERIFY(QFile::remove(path));
        QVERIFY(OpenSearchLog({}));
        const qint64 before = QFileInfo(SearchLogPath()).size();
        Match();
        CloseSearchLog();
        QCOMPARE(QFileInfo(SearchLogPath()).size(), before);
        // The type match is counted before the space is read, so it stands although the file goes
        // no further.
        QCOMPARE(Run().Counters.TypeMatchCount, 1);
        QCOMPARE(Run().Counters.CriteriaMatchCount + Run().Counters.RemovedCount +
                     Run().Counters.IgnoredCount,
                 0);
        QVERIFY(m_host.messages.last().startsWith(
            "An error occurred while extraction information from:"));
    }
};

// No widgets are used here, so the test runs without a GUI application. The .moc include is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(QuickCleanMatcherTest)
#include "tst_quickcleanmatcher.moc"
