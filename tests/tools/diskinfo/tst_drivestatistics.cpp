// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiskInfoTestSupport.h"
#include "TestFixture.h"
#include "search/FileInfo.h"
#include "tools/diskinfo/DiskInfoFields.h"
#include "tools/diskinfo/DriveStatistics.h"

#include <QLocale>
#include <QtTest>

namespace {
// Both roots end in a slash. DriveFake matches a path to a root by prefix, so the slash keeps a
// path such as /fake/ab/ from counting as part of drive a, and the tests compare these exact
// strings with CODIR and LastGoodDrive.
const QString DriveA = QStringLiteral("/fake/a/");
const QString DriveB = QStringLiteral("/fake/b/");
} // namespace

// Each case scripts one or two drives in the fake platform, measures a root and reads the result
// from the panel fields and the recorded message boxes. The fields are shared program state, not a
// return value, so a second Measure in one case shows which of them a failed measurement replaces
// and which it leaves alone. Half of the cases cover the figures of a drive that answers, the rest
// what happens when one does not.
class DriveStatisticsTest : public QObject {
    Q_OBJECT

    DriveFake m_platform;
    // Keeps each message box as a request in a list, so a case can count the boxes and check their
    // order. Its answer to them stays Yes here.
    ScriptedHost m_host;

    // A reference to the live panel state, so a read after Measure sees what the measurement
    // wrote.
    DiskInfoFields& Fields() { return DiskInfoPanel(); }

    // Stands for choosing a drive in the list. DriveStatistics takes no argument and finds the
    // drive in CODIR, so that must be set first; it may also put another drive there, as
    // notReadyGoesBack shows.
    void Measure(const QString& root) {
        Fields().CODIR = root;
        DriveStatistics();
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    // The expected sentences group digits with commas, as in 999,997,440, so the default locale is
    // fixed and the machine's own does not matter.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // QtTest runs this before each data row too. The fake and the host are members that outlive a
    // row, so both are emptied here; otherwise AddDrive would pile up roots and old boxes would
    // spoil the counts.
    void init() {
        m_platform.ClearDrives();
        m_fresh.UsePlatform(m_platform);
        m_host = ScriptedHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
    }
    void cleanup() { m_fresh.EndTest(); }

    // The basic free-space query, the one used on this platform. The percentage and the bar
    // are df's Use%: used (total less every free block) of used and available together,
    // rounded up; the sentence keeps the drive's own figures.
    void figures_data() {
        // Each row must stream its values in the order of these columns and with exactly these
        // types, which is why the numbers carry quint64 and qint64 casts.
        QTest::addColumn<quint64>("cluster");
        QTest::addColumn<quint64>("totalClusters");
        QTest::addColumn<quint64>("freeClusters");
        QTest::addColumn<quint64>("reservedClusters");
        // Kept apart from the width, because a bar can be visible and still round to a width of 0.
        QTest::addColumn<bool>("floodVisible");
        QTest::addColumn<int>("floodWidth");
        QTest::addColumn<QString>("percentage");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<qint64>("clusterSize");

        QTest::newRow("exactly full") << quint64(4096) << quint64(244140) << quint64(0)
                                      << quint64(0) << true << 4607 << "100% used space"
                                      << "The total amount of space being used is 999,997,440 "
                                         "bytes. You have 0 out of 999,997,440 bytes available."
                                      << qint64(4096);
        QTest::newRow("empty") << quint64(4096) << quint64(244140) << quint64(244140) << quint64(0)
                               << false << 0 << "0% used space"
                               << "The total amount of space being used is 0 bytes. You have "
                                  "999,997,440 out of 999,997,440 bytes available."
                               << qint64(4096);
        // Used is 1000 - 950 - 50 = 0 clusters, so the reserve alone neither shows the bar nor
        // lifts the percentage above 0.
        QTest::newRow("empty but for the reserve")
            << quint64(4096) << quint64(1000) << quint64(950) << quint64(50) << false << 0
            << "0% used space"
            << "The total amount of space being used is 0 bytes. You have 3,891,200 out of "
               "4,096,000 bytes available."
            << qint64(4096);
        // 850 used of 850 + 100 is 89.47%, rounded up to 90%. The width follows the same share of
        // 4607 but goes to the nearest unit: 4122.05 gives 4122. The sentence still names all 1000
        // clusters as the total, so its figures do not add up to it.
        QTest::newRow("reserve present: 850 used, 100 available, 50 kept back")
            << quint64(4096) << quint64(1000) << quint64(100) << quint64(50) << true << 4122
            << "90% used space"
            << "The total amount of space being used is 3,481,600 bytes. You have 409,600 out "
               "of 4,096,000 bytes available."
            << qint64(4096);
        // With nothing available the share is 950 of 950, hence 100% and the full width of 4607,
        // although only 950 of the 1000 clusters are used.
        QTest::newRow("full for the user, the reserve still free")
            << quint64(4096) << quint64(1000) << quint64(0) << quint64(50) << true << 4607
            << "100% used space"
            << "The total amount of space being used is 3,891,200 bytes. You have 0 out of "
               "4,096,000 bytes available."
            << qint64(4096);
        // Any use at all rounds up to 1%, while the width, about 0.005, rounds to 0. Visibility
        // therefore depends on the used bytes and not on the width.
        QTest::newRow("one cluster in a million reads 1%, as in df")
            << quint64(4096) << quint64(1000000) << quint64(999999) << quint64(0) << true << 0
            << "1% used space"
            << "The total amount of space being used is 4,096 bytes. You have 4,095,995,904 "
               "out of 4,096,000,000 bytes available."
            << qint64(4096);
        // 99.9% rounds up to 100%, but the bar stops at 4602, short of the 4607 of a full drive.
        QTest::newRow("one cluster short of full reads 100%, as in df")
            << quint64(4096) << quint64(1000) << quint64(1) << quint64(0) << true << 4602
            << "100% used space"
            << "The total amount of space being used is 4,091,904 bytes. You have 4,096 out of "
               "4,096,000 bytes available."
            << qint64(4096);
        // 33.3% rounds up to 34%, and a third of 4607 is 1535.67, which gives 1536.
        QTest::newRow("1,000 of 3,000 used")
            << quint64(1000) << quint64(3) << quint64(2) << quint64(0) << true << 1536
            << "34% used space"
            << "The total amount of space being used is 1,000 bytes. You have 2,000 out of "
               "3,000 bytes available."
            << qint64(1000);
        QTest::newRow("3,000,000,000 bytes keep their 512-byte clusters")
            << quint64(512) << quint64(5859375) << quint64(3906250) << quint64(0) << true << 1536
            << "34% used space"
            << "The total amount of space being used is 1,000,000,000 bytes. You have "
               "2,000,000,000 out of 3,000,000,000 bytes available."
            << qint64(512);
        QTest::newRow("2,000,000,001 bytes keep their clusters")
            << quint64(1) << quint64(2000000001) << quint64(2000000001) << quint64(0) << false << 0
            << "0% used space"
            << "The total amount of space being used is 0 bytes. You have 2,000,000,001 out of "
               "2,000,000,001 bytes available."
            << qint64(1);
        QTest::newRow("exactly 2,000,000,000 bytes keep their clusters")
            << quint64(2000) << quint64(1000000) << quint64(500000) << quint64(0) << true << 2304
            << "50% used space"
            << "The total amount of space being used is 1,000,000,000 bytes. You have "
               "1,000,000,000 out of 2,000,000,000 bytes available."
            << qint64(2000);
        // 2^32 clusters is one more than an unsigned 32-bit number holds, so a cluster count or
        // byte total cut to 32 bits would show here.
        QTest::newRow("16 TiB in 64-bit figures")
            << quint64(4096) << (quint64(1) << 32) << (quint64(1) << 31) << quint64(0) << true
            << 2304 << "50% used space"
            << "The total amount of space being used is 8,796,093,022,208 bytes. You have "
               "8,796,093,022,208 out of 17,592,186,044,416 bytes available."
            << qint64(4096);
    }
    void figures() {
        QFETCH(quint64, cluster);
        QFETCH(quint64, totalClusters);
        QFETCH(quint64, freeClusters);
        QFETCH(quint64, reservedClusters);
        // AddDrive fills the basic and the extended record from the same cluster counts, which
        // lets one row serve both passes below.
        m_platform.AddDrive(DriveA, cluster, totalClusters, freeClusters, reservedClusters);
        QFETCH(bool, floodVisible);
        QFETCH(int, floodWidth);
        QFETCH(QString, percentage);
        QFETCH(QString, sentence);
        QFETCH(qint64, clusterSize);

        // Both queries give the same figures.
        for (const bool extended : {false, true}) {
            TheDriveFacts().HasFreeSpaceEx = extended;
            Measure(DriveA);

            QVERIFY2(m_host.boxes.isEmpty(), qPrintable(m_host.BoxTexts().join('|')));
            QCOMPARE(Fields().FloodVisible, floodVisible);
            // The width is worked out from used and available bytes alone; the drive's total,
            // which includes the reserve, plays no part.
            QCOMPARE(FloodWidth(Fields().UsedBytes, Fields().AvailableBytes), floodWidth);
            QCOMPARE(Fields().Percentage, percentage);
            QCOMPARE(Fields().COUsed, sentence);
            QCOMPARE(Fields().DriveTotal, qint64(cluster * totalClusters));
            QCOMPARE(Fields().UsedBytes,
                     qint64(cluster * (totalClusters - freeClusters - reservedClusters)));
            QCOMPARE(Fields().AvailableBytes, qint64(cluster * freeClusters));
            QCOMPARE(Fields().LastGoodDrive, DriveA);
        }
        // Read once after the loop, so this is the value left by the extended pass.
        QCOMPARE(DiskInfoPanel().ClusterSize, clusterSize);
        // The drawn line always names the size the platform reports.
        QCOMPARE(Fields().ReportedClusterSize, qint64(cluster));
    }

    // With the extended query the byte counts come from it; the cluster size rule is the same.
    void extendedQuery_data() {
        QTest::addColumn<quint64>("available");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<QString>("sentence");
        // 512 in both rows: the extended record holds only byte counts, so the cluster size has to
        // come from the basic one.
        QTest::addColumn<qint64>("clusterSize");
        QTest::newRow("1,000 of 3,000 used")
            << quint64(2000) << quint64(3000)
            << "The total amount of space being used is 1,000 bytes. You have 2,000 out of "
               "3,000 bytes available."
            << qint64(512);
        QTest::newRow("3,000,000,000 bytes")
            << quint64(1000000000) << quint64(3000000000)
            << "The total amount of space being used is 2,000,000,000 bytes. You have "
               "1,000,000,000 out of 3,000,000,000 bytes available."
            << qint64(512);
    }
    void extendedQuery() {
        QFETCH(quint64, available);
        QFETCH(quint64, total);
        // The basic query says something else, so a mix-up shows.
        m_platform.AddDrive(DriveA, 512, 10, 5);
        // Must follow AddDrive, which writes an extended record of its own. The basic record still
        // describes 10 clusters of 512 bytes, 5,120 in all, far from either row's total. Passing
        // available twice means no reserve.
        m_platform.SetFreeSpaceExtended(DriveA, FreeSpaceEx{available, total, available});
        TheDriveFacts().HasFreeSpaceEx = true;

        Measure(DriveA);

        QFETCH(QString, sentence);
        QFETCH(qint64, clusterSize);
        QVERIFY(m_host.boxes.isEmpty());
        QCOMPARE(Fields().COUsed, sentence);
        QCOMPARE(Fields().DriveTotal, qint64(total));
        QCOMPARE(DiskInfoPanel().ClusterSize, clusterSize);
    }

    // A drive that is not ready sends the list back to the drive shown before, whose figures
    // are taken afresh.
    void notReadyGoesBack() {
        m_platform.AddDrive(DriveA, 1000, 3, 2);
        m_platform.AddDrive(DriveB, 4096, 100, 50);
        Measure(DriveA);
        // One free cluster fewer than when drive A was first measured. Figures kept from that time
        // would say 1,000 bytes used; fresh ones say 2,000.
        m_platform.SetFreeSpace(DriveA, FreeSpaceBasic{1, 1000, 1, 3});
        m_platform.SetDriveReady(DriveB, false);

        Measure(DriveB);

        QCOMPARE(m_host.boxes.size(), 1);
        QCOMPARE(m_host.boxes[0].text, QString("The drive is unavailable."));
        QCOMPARE(m_host.boxes[0].title, QString("Error."));
        QCOMPARE(m_host.boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(Fields().CODIR, DriveA);
        QCOMPARE(Fields().COUsed, QString("The total amount of space being used is 2,000 bytes. "
                                          "You have 1,000 out of 3,000 bytes available."));
    }

    // When the drive to go back to has gone too, the second message ends it.
    void bothGoneStops() {
        m_platform.AddDrive(DriveA, 1000, 3, 2);
        m_platform.AddDrive(DriveB, 1000, 3, 2);
        Measure(DriveA);
        m_platform.SetDriveReady(DriveA, false);
        m_platform.SetDriveReady(DriveB, false);

        Measure(DriveB);

        // One box for drive B and one for drive A. The way back is tried once, so two dead drives
        // cannot keep sending the list to and fro.
        QCOMPARE(m_host.boxes.size(), 2);
        QCOMPARE(Fields().CODIR, DriveA);
    }

    // A drive that answers but cannot be put on the bar's scale stays chosen; the panel keeps
    // what the earlier steps set and nothing of the later ones.
    void tooSmallForTheScale_data() {
        QTest::addColumn<quint64>("cluster");
        QTest::addColumn<quint64>("clusters");
        QTest::newRow("zero size") << quint64(4096) << quint64(0);
        QTest::newRow("2,303 bytes") << quint64(1) << quint64(2303);
    }
    void tooSmallForTheScale() {
        QFETCH(quint64, cluster);
        QFETCH(quint64, clusters);
        m_platform.AddDrive(DriveA, 1000, 3, 2);
        m_platform.AddDrive(DriveB, cluster, clusters, 0);
        Measure(DriveA);
        // Drive A's sentence, kept to prove that the failed measurement of drive B leaves it
        // standing.
        const QString before = Fields().COUsed;

        Measure(DriveB);

        QCOMPARE(m_host.BoxTexts(), QStringList{"The drive is unavailable."});
        QCOMPARE(Fields().CODIR, DriveB);
        QCOMPARE(Fields().LastGoodDrive, DriveB);
        QCOMPARE(Fields().DriveTotal, qint64(cluster * clusters));
        // No cluster is free, so used equals the total: 2,303 bytes show the bar and a zero size
        // hides it. This is settled before the scale is found to be too small.
        QCOMPARE(Fields().FloodVisible, clusters != 0);
        QCOMPARE(Fields().COUsed, before);
        // Still drive A's figure, 1,000 of 3,000 bytes used, as is the cluster size of 1000 below.
        // Both are set only after the scale step.
        QCOMPARE(Fields().Percentage, QString("34% used space"));
        QCOMPARE(DiskInfoPanel().ClusterSize, qint64(1000));
    }

    // The file-information service reports its own failure first; the drive stays chosen.
    void queryFails() {
        m_platform.AddDrive(DriveA, 1000, 3, 2);
        // The drive stays ready and only its basic query fails, which is a different path from
        // SetDriveReady with false.
        m_platform.SetFreeSpace(DriveA, std::nullopt);

        Measure(DriveA);

        // The order matters: the service's message comes first, then the panel's own.
        QCOMPARE(m_host.boxes.size(), 2);
        QVERIFY(m_host.boxes[0].text.startsWith("An unexpected error occurred"));
        QCOMPARE(m_host.boxes[1].text, QString("The drive is unavailable."));
        QCOMPARE(Fields().CODIR, DriveA);
        QCOMPARE(Fields().DriveTotal, qint64(0));
    }

    // Drive B is never added to the fake here: RememberDrive only notes the chosen root as the one
    // to go back to and needs no measurement.
    void focusRemembersTheDrive() {
        Fields().CODIR = DriveB;
        RememberDrive();
        QCOMPARE(Fields().LastGoodDrive, DriveB);
    }
};

// No GUI application is needed, since the panel is read as plain fields and the boxes go to the
// scripted host. A case that creates a widget would need QTEST_MAIN.
QTEST_GUILESS_MAIN(DriveStatisticsTest)
#include "tst_drivestatistics.moc"
