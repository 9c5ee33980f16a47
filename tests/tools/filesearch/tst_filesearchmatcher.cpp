// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatcherFixture.h"
#include "search/FileInfo.h"
#include "search/SearchLog.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/filesearch/FileSearchMatcher.h"
#include "tools/filesearch/FileVerificationFields.h"

namespace {

constexpr int Unknown = 9999; // a day offset meaning "the file system does not know"

RawTime Day(int offset) {
    return offset == Unknown ? RawTime{} : DaysFromToday(offset);
}
} // namespace

class FileSearchMatcherTest : public QObject, public MatcherFixture {
    Q_OBJECT

    // Hands the presented file to File Search's matcher for the search mode.
    void Match() { FileSearchMatcher(FileSearchPanel(), Run()).Take(Found()); }

private Q_SLOTS:
    void initTestCase() { SetUpCase(); }
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    // Days are calendar days: the tested day itself and one day either side of it, and the
    // dates a file system does not know.
    void dateCriteria_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("dateOffset"); // FSDate, days from today
        QTest::addColumn<int>("access");
        QTest::addColumn<int>("creation");
        QTest::addColumn<int>("write");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("examined"); // the day that becomes the row's date

        QTest::newRow("1 used on the day") << 1 << -10 << -10 << -50 << -50 << true << -10;
        QTest::newRow("1 used the day before") << 1 << -10 << -11 << -50 << -50 << true << -11;
        QTest::newRow("1 used the day after") << 1 << -10 << -9 << -50 << -50 << false << 0;
        QTest::newRow("1 access unknown") << 1 << -10 << Unknown << -50 << -50 << true << Unknown;
        QTest::newRow("2 used on the day") << 2 << -10 << -10 << -50 << -50 << true << -10;
        QTest::newRow("2 used the day after") << 2 << -10 << -9 << -50 << -50 << true << -9;
        QTest::newRow("2 used the day before") << 2 << -10 << -11 << -50 << -50 << false << 0;
        QTest::newRow("2 access unknown") << 2 << -10 << Unknown << -50 << -50 << true << Unknown;
        QTest::newRow("3 modified on the day") << 3 << -10 << -1 << -50 << -10 << true << -10;
        QTest::newRow("3 modified the day before") << 3 << -10 << -1 << -50 << -11 << false << 0;
        QTest::newRow("3 modified the day after") << 3 << -10 << -1 << -50 << -9 << false << 0;
        QTest::newRow("3 write unknown") << 3 << -10 << -1 << -50 << Unknown << false << 0;
        QTest::newRow("4 created on the day") << 4 << -10 << -1 << -10 << -2 << true << -10;
        QTest::newRow("4 created the day before") << 4 << -10 << -1 << -11 << -2 << false << 0;
        QTest::newRow("4 created the day after") << 4 << -10 << -1 << -9 << -2 << false << 0;
        QTest::newRow("4 creation unknown") << 4 << -10 << -1 << Unknown << -2 << false << 0;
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
        Run().Mode = SearchModeCode(mode);
        FileSearchPanel().FSGrid = true;
        FileSearchPanel().FSDate =
            mode == 5 ? QString() : DayText(QDate::currentDate().addDays(dateOffset));
        Present(m_root + "Docs/", "Report.TXT", 1234, Day(access), Day(creation), Day(write));

        Match();

        QCOMPARE(Run().Counters.TypeMatchCount, 1);
        QCOMPARE(Run().Counters.CriteriaMatchCount, kept ? 1 : 0);
        QCOMPARE(Run().Table.RowCount(), kept ? 1 : 0);
        QVERIFY(m_host.messages.isEmpty());
        if (!kept)
            return;
        const QString dayText = examined == Unknown
                                    ? QStringLiteral(" Unknown")
                                    : DayText(QDate::currentDate().addDays(examined));
        const ResultTable::Row expected{"Report.TXT", m_root + "Docs/", dayText, "1234", "",
                                        "0",          dayText};
        QCOMPARE(ResultTable::Row(Run().Table[0]), expected);
        QCOMPARE(m_host.rowsAdded, QList<int>{0});
        QCOMPARE(
            m_host.rowDays,
            QList<QDate>{examined == Unknown ? QDate() : QDate::currentDate().addDays(examined)});
    }

    void sizeLimit_data() {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<bool>("kept");
        QTest::newRow("exactly the limit") << "1000" << quint64(1000) << false;
        QTest::newRow("one byte more") << "1000" << quint64(1001) << true;
        QTest::newRow("no limit") << "" << quint64(0) << true;
        QTest::newRow("beyond 32 bits") << "4294967296" << quint64(5) * 1024 * 1024 * 1024 << true;
    }
    void sizeLimit() {
        QFETCH(QString, limit);
        QFETCH(quint64, size);
        QFETCH(bool, kept);
        Run().Mode = SearchModeCode::NotUsedSince;
        FileSearchPanel().FSGrid = true;
        FileSearchPanel().FSDate = DayText(QDate::currentDate());
        FileSearchPanel().FSFileSize = limit;
        Present(m_root, "big.iso", size);
        Match();
        QCOMPARE(Run().Counters.CriteriaMatchCount, kept ? 1 : 0);
        if (kept)
            QCOMPARE(Run().Table.Cell(0, 3), QString::number(size));
    }

    // A date field that is no date cannot be compared: the file is reported and left.
    void unreadableDateFieldIsReported() {
        Run().Mode = SearchModeCode::ModifiedOn;
        FileSearchPanel().FSGrid = true;
        FileSearchPanel().FSDate = "next tuesday";
        Present(m_root, "a.txt", 1);
        Match();
        QCOMPARE(Run().Counters.TypeMatchCount, 1);
        QCOMPARE(Run().Counters.CriteriaMatchCount, 0);
        QCOMPARE(m_host.messages,
                 QStringList{"An error occurred while extraction information from:" + m_root +
                             "a.txt . Tidymoor will resume search."});
        QCOMPARE(m_host.requests.first().icon, MsgIcon::Exclamation);
    }

    // One at a time: the dialog's fields are filled before the review, and the match is counted
    // after it.
    void oneAtATimeReview() {
        Run().Mode = SearchModeCode::NotUsedSince;
        FileSearchPanel().FSDate = DayText(QDate::currentDate());
        const QString path = PresentReal("Notes/Plan.txt", QByteArray(1234, 'p'));
        m_facts.lastAccessTime = AtLocalNoon(QDate(2024, 3, 5));
        m_facts.lastWriteTime = AtLocalNoon(QDate(2023, 12, 25));
        m_facts.creationTime = RawTime{};
        qint64 countDuringReview = -1;
        m_host.onReview = [&] { countDuringReview = Run().Counters.CriteriaMatchCount; };

        Match();

        QCOMPARE(m_host.reviews, 1);
        QCOMPARE(countDuringReview, 0);
        QCOMPARE(Run().Counters.CriteriaMatchCount, 1);
        QVERIFY(Run().Table.Empty());
        const FileVerificationFields& v = FileVerificationPanel();
        QCOMPARE(v.FileNameLabel, path);
        QCOMPARE(v.AccessLabelTag, QVariant(QDate(2024, 3, 5)));
        QCOMPARE(v.AccessLabel, " Tuesday    March 05, 2024");
        QCOMPARE(v.ModifiedLabel, " Monday    December 25, 2023");
        QCOMPARE(v.CreatedLabel, " Unknown");
        QCOMPARE(v.SizeLabel, " 1,234 bytes");
        const auto space = ThePlatform().FreeSpace(ThePlatform().MountRootOf(path));
        QVERIFY(space);
        const qint64 cluster = qint64(space->sectorsPerCluster * space->bytesPerSector);
        QCOMPARE(v.ActualLabelTag, ClusterRoundedSize(1234, cluster));
        QVERIFY(v.ActualLabel.endsWith(" bytes"));
        QCOMPARE(v.AttributesLabel, " Normal");
        QCOMPARE(v.EXETypeLabel, " Not an executable");
        QCOMPARE(v.VersionLabel, " N/A");
        QVERIFY(v.FileTypeLabel.size() > 1 && v.FileTypeLabel.startsWith(' '));
    }

    // A file that vanished between the listing and the review is reported, never shown.
    void vanishedFileIsReportedNotReviewed() {
        Run().Mode = SearchModeCode::UsedSince;
        FileSearchPanel().FSDate = DayText(QDate::currentDate().addDays(-5));
        const QString path = PresentReal("gone.txt", "x");
        QVERIFY(QFile::remove(path));
        Match();
        QCOMPARE(m_host.reviews, 0);
        QCOMPARE(Run().Counters.TypeMatchCount, 1);
        QCOMPARE(Run().Counters.CriteriaMatchCount, 0);
        QVERIFY(!m_host.messages.isEmpty());
        QCOMPARE(m_host.messages.last(), "An error occurred while extraction information from:" +
                                             path + " . Tidymoor will resume search.");
    }
};

QTEST_GUILESS_MAIN(FileSearchMatcherTest)
#include "tst_filesearchmatcher.moc"
