// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformSwap.h"
#include "TestFixture.h"
#include "TestTree.h"
#include "platform/FakePlatform.h"
#include "search/FileInfo.h"
#include "search/SearchHost.h"

#include <QDateTime>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

// Lets a RawTime be a column of the test data, since addColumn and QFETCH store values by their
// metatype.
Q_DECLARE_METATYPE(RawTime)

namespace {

// Stands in for the user: it keeps every message for the tests to count and compare, and answers
// with the default button at once, so nothing waits for input.
class RecordingHost : public SearchHost {
public:
    QList<MessageRequest> messages;
    MsgResult MessageBox(const MessageRequest& request) override {
        messages << request;
        return request.defaultButton;
    }
};

// The time is local. Noon exists on days when the clocks change at midnight, and it is far from
// either end of the day.
RawTime NoonOn(const QDate& day) {
    return {QDateTime(day, QTime(12, 0)).toSecsSinceEpoch(), 0, true};
}

// lstat reads the file's record and not its content, so asking for the access time does not itself
// move it. For a link it describes the link.
struct timespec AccessTimeOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_atim;
}

} // namespace

// Counts how often the drive's clusters are asked for.
class CountingPlatform : public FakePlatform {
public:
    // Compared with the number of files asked about, this shows whether the cluster size was
    // remembered between calls.
    int freeSpaceCalls = 0;
    std::optional<FreeSpaceBasic> FreeSpace(const QString& root) override {
        ++freeSpaceCalls;
        return FakePlatform::FreeSpace(root);
    }
};

class FileInfoTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built from the path of m_dir, so it has to stay declared after it: members are initialised
    // in the order of their declaration.
    const TestTree m_files{m_dir.path()};
    FakePlatform m_platform;
    RecordingHost m_host;
    QString m_root;

    // Makes a file of the given length without writing any content, as the space tests depend on
    // the length alone. An empty result means the file could not be made.
    QString Write(const QString& name, qint64 length) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(length))
            return {};
        return path;
    }
    // The messages are compared whole, so the missing space after the colon and the one before the
    // full stop are part of what is expected.
    QString ExpectedFailure(const QString& path) const {
        return "An unexpected error occurred while extracting information from:" + path + " .";
    }

    // What the walk would have seen of the file asked about.
    FindData m_found;
    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_fresh.UsePlatform(m_platform);
        m_fresh.UseHost(m_host);
        // DayValueText and FileTimeDayText are called below without a locale, and their expected
        // texts, such as 12/25/2024, hold for US English whatever the machine is set to.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The fake's drive figures are stored under this root. It must be the mount that holds the
        // temporary folder, or the files written there would not find them.
        m_root = m_platform.MountRootOf(m_dir.path() + "/");
        QVERIFY(!m_root.isEmpty());
    }
    void init() {
        m_platform.Reset();
        m_host.messages.clear();
        m_fresh.Renew();
        // Tests fill in just the fields they need, so a size or an attribute left from the
        // previous row must not remain.
        m_found = FindData();
    }
    void cleanupTestCase() { m_fresh.EndTest(); }

    // The expected value is a variant because the answer has two types: a QDate for a real day, or
    // the text " Unknown" with its leading space.
    void dayRule_data() {
        QTest::addColumn<RawTime>("time");
        QTest::addColumn<QVariant>("expected");
        const QDate recent = QDate::currentDate().addDays(-3);
        QTest::newRow("three days ago") << NoonOn(recent) << QVariant(recent);
        QTest::newRow("31 December 1900") << NoonOn({1900, 12, 31}) << QVariant(" Unknown");
        QTest::newRow("01/01/01 read as 1901") << NoonOn({1901, 1, 1}) << QVariant(" Unknown");
        QTest::newRow("1 January 2001 is a real day")
            << NoonOn({2001, 1, 1}) << QVariant(QDate(2001, 1, 1));
        // The rule goes by the local day. West of Greenwich this moment can already be 2 January
        // in UTC, and a check on the UTC day would miss it.
        QTest::newRow("1 January 1901 at 23:30 local")
            << RawTime{QDateTime(QDate(1901, 1, 1), QTime(23, 30)).toSecsSinceEpoch(), 0, true}
            << QVariant(" Unknown");
        QTest::newRow("not reported (no birth time)") << RawTime{} << QVariant(" Unknown");
        // Times before 1970 are negative counts of seconds. They are real dates and must not be
        // taken for a missing time.
        QTest::newRow("before 1970") << NoonOn({1969, 7, 20}) << QVariant(QDate(1969, 7, 20));
    }
    // Each of the three dates follows the same rule from its own field of FindData.
    void dayRule() {
        QFETCH(RawTime, time);
        QFETCH(QVariant, expected);
        // The two fields not under test hold a valid but different day, so a selector that read
        // the wrong field would answer 5 May 2010 and fail.
        const RawTime other = NoonOn(QDate(2010, 5, 5));
        for (FileInfoSelector selector : {InfoLastAccess, InfoCreation, InfoLastWrite}) {
            FindData& fd = m_found;
            fd.lastAccessTime = selector == InfoLastAccess ? time : other;
            fd.creationTime = selector == InfoCreation ? time : other;
            fd.lastWriteTime = selector == InfoLastWrite ? time : other;
            // The path does not exist. The dates come from the record alone, so this must neither
            // fail nor raise a message.
            QCOMPARE(FileInfo("/nowhere/file.txt", selector, FactsOf(m_found)), expected);
        }
        QVERIFY(m_host.messages.isEmpty());
    }

    void unconvertibleTimeIsReported() {
        // QDateTime counts in milliseconds, and this many seconds times 1000 does not fit in 64
        // bits. The answer is an invalid variant and one message, not " Unknown".
        m_found.lastWriteTime = {std::numeric_limits<qint64>::max(), 0, true};
        const QString path = m_dir.filePath("odd time.txt");
        QVERIFY(!FileInfo(path, InfoLastWrite, FactsOf(m_found)).isValid());
        QCOMPARE(m_host.messages.size(), 1);
        QCOMPARE(m_host.messages[0].text, ExpectedFailure(path));
        QCOMPARE(m_host.messages[0].title, QStringLiteral("Tidymoor"));
        QVERIFY(m_host.messages[0].icon == MsgIcon::Exclamation);
    }

    // Every row is the same day, 5 March 2024, with day and month both below 10. That shows the
    // order of the parts and whether a leading zero is written.
    void dayText_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en_US widens yy") << "en_US"
                                         << "3/5/2024";
        QTest::newRow("de_DE widens yy") << "de_DE"
                                         << "05.03.2024";
        QTest::newRow("en_GB keeps yyyy") << "en_GB"
                                          << "05/03/2024";
        QTest::newRow("sv_SE year first") << "sv_SE"
                                          << "2024-03-05";
        QTest::newRow("ko_KR") << "ko_KR"
                               << "2024. 3. 5.";
        QTest::newRow("bg_BG quoted text kept") << "bg_BG" << QString::fromUtf8("5.03.2024 г.");
        QTest::newRow("C") << "C"
                           << "5 Mar 2024";
    }
    void dayText() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QLocale l(locale);
        const QDate day(2024, 3, 5);
        QCOMPARE(DayText(day, l), expected);
        // The text must also read back as the same day, so a change to the format of one function
        // needs the matching change in the other.
        QCOMPARE(DayFromText(expected, l), day);
        // Far from the two-digit window, the century must survive the round trip.
        QCOMPARE(DayFromText(DayText(QDate(1955, 11, 12), l), l), QDate(1955, 11, 12));
        // 1955 and 2071 are 116 years apart, so no hundred-year window for two-digit years could
        // get both right. The text itself has to carry the century.
        QCOMPARE(DayFromText(DayText(QDate(2071, 1, 31), l), l), QDate(2071, 1, 31));
    }

    void dayTextsOfValues() {
        QCOMPARE(DayValueText(QVariant(QDate(2024, 12, 25))), QStringLiteral("12/25/2024"));
        QCOMPARE(DayValueText(QVariant(" Unknown")), QStringLiteral(" Unknown"));
        QCOMPARE(DayValueText(QVariant()), QString());
        QCOMPARE(FileTimeDayText(NoonOn({2024, 2, 29})), QStringLiteral("2/29/2024"));
        // A time that was not reported gives an empty text here, whereas FileInfo answers "
        // Unknown" for the same RawTime.
        QCOMPARE(FileTimeDayText(RawTime{}), QString());
        QVERIFY(!DayFromText(" Unknown").isValid());
    }

    void attributes_data() {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0u << " Normal";
        QTest::newRow("1") << 1u << " Read-only";
        QTest::newRow("2") << 2u << " Hidden";
        QTest::newRow("4") << 4u << " System";
        QTest::newRow("32") << 32u << " Archive";
        QTest::newRow("33") << 33u << " Archive and Read-only";
        QTest::newRow("34") << 34u << " Archive and Hidden";
        QTest::newRow("35") << 35u << " Archive, Hidden, and Read-only";
        // The texts belong to exact values, not to single bits. 35 = 32 + 2 + 1 has one, but 3 = 2
        // + 1, the same without the archive bit, does not.
        QTest::newRow("3 read-only hidden") << 3u << " Unknown";
        QTest::newRow("36 archive system") << 36u << " Unknown";
        QTest::newRow("16 folder") << 16u << " Unknown";
        QTest::newRow("128") << 128u << " Unknown";
    }
    void attributes() {
        QFETCH(quint32, value);
        QFETCH(QString, expected);
        m_found.attributes = value;
        QCOMPARE(FileInfo("/nowhere/x", InfoAttributes, FactsOf(m_found)).toString(), expected);
    }

    // The actual size is the length rounded up to whole clusters, and the waste is the difference.
    // 4097 bytes need two clusters of 4096, so 8192 are taken and 4095 wasted.
    void clusterRounding_data() {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("cluster");
        QTest::addColumn<qint64>("actual");
        QTest::addColumn<qint64>("wasted");
        // An empty file takes no cluster at all; rounding up must not give it one.
        QTest::newRow("empty") << 0ll << 4096ll << 0ll << 0ll;
        QTest::newRow("1 byte") << 1ll << 4096ll << 4096ll << 4095ll;
        QTest::newRow("one cluster exactly") << 4096ll << 4096ll << 4096ll << 0ll;
        QTest::newRow("4097") << 4097ll << 4096ll << 8192ll << 4095ll;
        QTest::newRow("8192") << 8192ll << 4096ll << 8192ll << 0ll;
        QTest::newRow("512-byte clusters") << 1000ll << 512ll << 1024ll << 24ll;
        QTest::newRow("32 KiB clusters") << 40000ll << 32768ll << 65536ll << 25536ll;
        QTest::newRow("1-byte clusters") << 12345ll << 1ll << 12345ll << 0ll;
        // The length does not fit in 32 bits. It needs 1220704 clusters, which make 5000003584
        // bytes.
        QTest::newRow("5 GB file") << 5000000001ll << 4096ll << 5000003584ll << 3583ll;
    }
    void clusterRounding() {
        QFETCH(qint64, length);
        QFETCH(qint64, cluster);
        QFETCH(qint64, actual);
        QFETCH(qint64, wasted);
        QCOMPARE(ClusterRoundedSize(length, cluster), actual);
        QCOMPARE(ClusterWaste(length, cluster), wasted);
    }

    // Selectors 5 and 16 take the file's length now, by name, and the drive's cluster size.
    void spaceOfRealFiles_data() {
        // A cluster is sectorsPerCluster times the 512 bytes per sector set in the test, so 8
        // stands for 4096 bytes and 64 for 32768.
        QTest::addColumn<qint64>("length");
        QTest::addColumn<quint64>("sectorsPerCluster");
        QTest::addColumn<bool>("hasFreeSpaceEx");
        QTest::addColumn<quint64>("totalBytes");
        QTest::addColumn<qint64>("actual");
        QTest::addColumn<qint64>("wasted");
        QTest::newRow("4097 on 4096") << 4097ll << 8ull << false << 0ull << 8192ll << 4095ll;
        QTest::newRow("8192 on 4096") << 8192ll << 8ull << false << 0ull << 8192ll << 0ll;
        QTest::newRow("empty") << 0ll << 8ull << false << 0ull << 0ll << 0ll;
        QTest::newRow("1 on 32768") << 1ll << 64ull << false << 3000000000ull << 32768ll << 32767ll;
        // This row and the next differ in the drive's total alone and expect the same figures as
        // the row without the extended query: neither the flag nor the drive's size may change the
        // cluster size.
        QTest::newRow("large drive with the extended query uses its clusters")
            << 1ll << 64ull << true << 3000000000ull << 32768ll << 32767ll;
        QTest::newRow("small drive with the extended query uses its clusters")
            << 1ll << 64ull << true << 1000000000ull << 32768ll << 32767ll;
    }
    void spaceOfRealFiles() {
        QFETCH(qint64, length);
        QFETCH(quint64, sectorsPerCluster);
        QFETCH(bool, hasFreeSpaceEx);
        QFETCH(quint64, totalBytes);
        QFETCH(qint64, actual);
        QFETCH(qint64, wasted);
        const QString path = Write("space.bin", length);
        QVERIFY(!path.isEmpty());
        m_platform.SetFreeSpace(m_root, FreeSpaceBasic{sectorsPerCluster, 512, 100, 1000});
        m_platform.SetFreeSpaceExtended(m_root, FreeSpaceEx{totalBytes / 2, totalBytes, 0});
        TheDriveFacts().HasFreeSpaceEx = hasFreeSpaceEx;
        m_found.size = 1; // stale: the length is asked by name
        QCOMPARE(FileInfo(path, InfoActualSpace, FactsOf(m_found)), QVariant(actual));
        QCOMPARE(FileInfo(path, InfoWastedSpace, FactsOf(m_found)), QVariant(wasted));
        QVERIFY(m_host.messages.isEmpty());
    }

    // A walk asking for the actual space of every file measures the drive once; a change to
    // the mounts has it measured again.
    void clusterSizeAskedOncePerDrive() {
        // Declared before the swap and so destroyed after it, which means the swap ends while this
        // object still exists.
        CountingPlatform counting;
        // A failed count must not leave the drive measured by an object that is gone.
        const PlatformSwap swap(counting);
        counting.SetFreeSpace(m_root, FreeSpaceBasic{8, 512, 100, 1000});
        QStringList paths;
        // The lengths run from 1 to 49001 bytes, so the files take between 1 and 12 clusters. One
        // remembered cluster size has to serve them all, while each length is still asked for
        // separately.
        for (int i = 0; i < 50; ++i)
            paths << Write(QString("many%1.bin").arg(i), i * 1000 + 1);
        // Adding 4095 before the whole-number division rounds up: for i = 5, 5001 + 4095 = 9096
        // gives 2 clusters, or 8192 bytes.
        for (int i = 0; i < 50; ++i)
            QCOMPARE(FileInfo(paths[i], InfoActualSpace, FactsOf(m_found)).toLongLong(),
                     (i * 1000 + 1 + 4095) / 4096 * 4096);
        QCOMPARE(counting.freeSpaceCalls, 1);

        // New figures for the drive must put the remembered 4096 out of use. The file of 1001
        // bytes then takes one cluster of 32768, at the cost of exactly one more query.
        counting.SetFreeSpace(m_root, FreeSpaceBasic{64, 512, 100, 1000});
        QCOMPARE(FileInfo(paths[1], InfoActualSpace, FactsOf(m_found)), QVariant(qint64(32768)));
        QCOMPARE(counting.freeSpaceCalls, 2);
        QVERIFY(m_host.messages.isEmpty());
    }

    void spaceFailures() {
        const QString gone = m_dir.filePath("vanished.bin");
        QVERIFY(!FileInfo(gone, InfoActualSpace, FactsOf(m_found)).isValid());
        QCOMPARE(m_host.messages.size(), 1);
        QCOMPARE(m_host.messages[0].text, ExpectedFailure(gone));

        const QString path = Write("here.bin", 10);
        // Now the file exists but its drive gives no figures. The outcome is the same as for a
        // missing file: an invalid variant and a message naming the file, not the drive.
        m_platform.SetFreeSpace(m_root, std::nullopt);
        QVERIFY(!FileInfo(path, InfoWastedSpace, FactsOf(m_found)).isValid());
        QCOMPARE(m_host.messages.size(), 2);
        QCOMPARE(m_host.messages[1].text, ExpectedFailure(path));
    }

    // The record and the free-space flag are the caller's: what the shared state holds for
    // some other file does not leak in, and the extended query is taken only when told.
    void factsComeFromTheCaller() {
        const QString path = Write("told.bin", 5000);
        m_platform.SetFreeSpace(m_root, FreeSpaceBasic{1, 512, 100, 1000});
        m_platform.SetFreeSpaceExtended(m_root, FreeSpaceEx{1, 3000000000ull, 0});
        // These values and the flag below are decoys that contradict what is passed in the calls.
        // An answer of 99 or " Hidden" would mean the shared state had been read.
        m_found.size = 99;
        m_found.attributes = 2;
        TheDriveFacts().HasFreeSpaceEx = false;
        FindData found;
        // Differs on purpose from the 5000 bytes on disk. InfoSize must give this 1234, while
        // InfoActualSpace goes by the real length: 5000 bytes in clusters of 512 take 5120, where
        // 1234 would take 1536.
        found.size = 1234;
        found.attributes = 1;
        ClusterSizeCache sizes;
        QCOMPARE(FileInfo(path, InfoSize, {found, true, sizes}), QVariant(qint64(1234)));
        QCOMPARE(FileInfo(path, InfoAttributes, {found, true, sizes}).toString(),
                 QStringLiteral(" Read-only"));
        // The drive's own clusters count, whichever query is told and however large the drive.
        QCOMPARE(FileInfo(path, InfoActualSpace, {found, true, sizes}), QVariant(qint64(5120)));
        QCOMPARE(FileInfo(path, InfoActualSpace, {found, false, sizes}), QVariant(qint64(5120)));
        QVERIFY(m_host.messages.isEmpty());
    }

    void fullSize() {
        // More than 32 bits can hold, so a size cut down on its way through FileInfo would show.
        m_found.size = 5000000000ull;
        QCOMPARE(FileInfo("/nowhere/big.iso", InfoSize, FactsOf(m_found)),
                 QVariant(qint64(5000000000)));
    }

    // A terabyte drive: the products need 64 bits and are no error.
    void driveFigures() {
        const QString path = Write("on the drive.txt", 1);
        // The figures are sectors per cluster, bytes per sector, free clusters and total clusters.
        // Used space is total less free: 244190646 - 100000000 = 144190646 clusters of 4096 bytes.
        m_platform.SetFreeSpace(m_root, FreeSpaceBasic{8, 512, 100000000, 244190646});
        QCOMPARE(FileInfo(path, InfoDriveTotal, FactsOf(m_found)),
                 QVariant(qint64(244190646) * 4096));
        QCOMPARE(FileInfo(path, InfoDriveFree, FactsOf(m_found)),
                 QVariant(qint64(100000000) * 4096));
        QCOMPARE(FileInfo(path, InfoDriveUsed, FactsOf(m_found)),
                 QVariant(qint64(144190646) * 4096));
        QCOMPARE(FileInfo(path, InfoClusterSize, FactsOf(m_found)), QVariant(qint64(4096)));
        QVERIFY(m_host.messages.isEmpty());

        m_platform.SetFreeSpace(m_root, std::nullopt);
        QVERIFY(!FileInfo(path, InfoDriveTotal, FactsOf(m_found)).isValid());
        // The cluster size, 2^60, still fits in 64 bits, but times 2^20 clusters it makes 2^80.
        // That has to be reported as a failure and not returned as a wrapped number.
        m_platform.SetFreeSpace(m_root, FreeSpaceBasic{1ull << 40, 1ull << 20, 0, 1ull << 20});
        QVERIFY(!FileInfo(path, InfoDriveTotal, FactsOf(m_found)).isValid());
        QCOMPARE(m_host.messages.size(), 2);
        QCOMPARE(m_host.messages[1].text, ExpectedFailure(path));
    }

    // Unlike FileInfo, DiskSizeEx answers with a floating-point number, and a drive without
    // figures gives 0 rather than an invalid value.
    void diskSizeEx() {
        m_platform.SetFreeSpaceExtended(m_root, FreeSpaceEx{6000000000ull, 9000000000ull, 7});
        QCOMPARE(DiskSizeEx(m_root, DiskSizeWhich::FreeToCaller), 6000000000.0);
        QCOMPARE(DiskSizeEx(m_root, DiskSizeWhich::Total), 9000000000.0);
        m_platform.SetFreeSpaceExtended(m_root, std::nullopt);
        QCOMPARE(DiskSizeEx(m_root, DiskSizeWhich::Total), 0.0);
    }

    // Looking at a file for the user is not a use of it. The access time is set older than
    // the modification time first, so that an ordinary read would move it even on relatime.
    void readingKeepsLastAccess() {
        const QString path =
            m_dir.filePath("program"); // no extension: the type is read from the content
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The zeros also cover the new-header offset at 60, which then points back at "MZ".
            // That is why the type expected below is plain extended DOS.
            QByteArray header(600, '\0');
            header[0] = 'M';
            header[1] = 'Z';
            f.write(header);
        }
        // The probe is read in the ordinary way to learn whether this file system moves access
        // times at all.
        const QString probe = m_dir.filePath("probe.txt");
        {
            QFile f(probe);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("probe");
        }
        const QDateTime old = QDateTime::currentDateTime().addDays(-40);
        QVERIFY(m_files.Times(probe, FileTime::At(old), std::nullopt));
        {
            QFile f(probe);
            QVERIFY(f.open(QIODevice::ReadOnly));
            f.readAll();
        }
        // An access time that did not move means reads leave no trace here. The comparison at the
        // end would then pass whatever the code did, so the test is skipped instead.
        if (AccessTimeOf(probe).tv_sec == old.toSecsSinceEpoch())
            QSKIP("this file system does not record reads in the access time");

        QVERIFY(m_files.Times(path, FileTime::At(old), std::nullopt));
        QVERIFY(m_platform.Describe(path, m_found));
        // With no extension to go by, this call and the type name below have to look into the
        // file, which is what could move its access time.
        QCOMPARE(FileInfo(path, InfoExecutableType, FactsOf(m_found)).toString(),
                 QStringLiteral("16-bit Extended DOS"));
        QCOMPARE(FileInfo(path, InfoVersion, FactsOf(m_found)).toString(), QStringLiteral("N/A"));
        QVERIFY(!TypeNameAndIcon(path, m_fresh.Run().SmallTypeIcons()).typeName.isEmpty());
        QCOMPARE(AccessTimeOf(path).tv_sec, old.toSecsSinceEpoch());
    }

    void putBackAccessDate() {
        const QString path = Write("opened.txt", 3);
        const QDate day = QDate::currentDate().addDays(-100);
        m_fresh.Run().RestoreAccessDate = false;
        // With the flag off the call must leave the file alone: it was made just now, so its
        // access date cannot be the day 100 days ago.
        PutBackAccessDate(path, day, m_fresh.Run().RestoreAccessDate);
        QVERIFY(QDateTime::fromSecsSinceEpoch(AccessTimeOf(path).tv_sec).date() != day);

        m_fresh.Run().RestoreAccessDate = true;
        PutBackAccessDate(path, day, m_fresh.Run().RestoreAccessDate);
        // The flag is good for one use. The call takes it by reference and clears it, so it has to
        // be set again before each file whose date is to be put back.
        QVERIFY(!m_fresh.Run().RestoreAccessDate);
        QCOMPARE(QDateTime::fromSecsSinceEpoch(AccessTimeOf(path).tv_sec).date(), day);

        // A file that went away in the meantime is no error.
        m_fresh.Run().RestoreAccessDate = true;
        PutBackAccessDate(m_dir.filePath("gone.txt"), day, m_fresh.Run().RestoreAccessDate);
        // The flag is cleared even though there was no file to change, so the request cannot carry
        // over to the next file.
        QVERIFY(!m_fresh.Run().RestoreAccessDate);
        QVERIFY(m_host.messages.isEmpty());
    }

    void typeName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mime");
        QTest::newRow("by name") << "notes.txt" << QByteArray("hello\n") << "text/plain";
        QTest::newRow("by content")
            << "picture" << QByteArray("\x89PNG\r\n\x1a\n", 8) << "image/png";
        QTest::newRow("empty") << "nothing" << QByteArray() << "application/x-zerosize";
        // The content is looked at only when the name says nothing.
        QTest::newRow("name before content")
            << "photo.txt" << QByteArray("\x89PNG\r\n\x1a\n", 8) << "text/plain";
    }
    void typeName() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, mime);
        const QString path = m_dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing writes out what QFile still holds in its buffer; before that, a look at the
        // content could find the file empty.
        f.close();
        // The expected texts and icon names come from Qt's own MIME database, so the test does not
        // depend on the wording of the one installed.
        const QMimeType type = QMimeDatabase().mimeTypeForName(mime);
        m_fresh.Run().Mode = SearchModeCode::NotUsedSince;
        const TypeAndIcon t = TypeNameAndIcon(path, m_fresh.Run().SmallTypeIcons());
        QCOMPARE(t.typeName, type.comment());
        QCOMPARE(t.iconName, type.iconName());
        QCOMPARE(t.genericIconName, type.genericIconName());
        QVERIFY(!t.small);
        // The file stays the same and the search mode alone changes, so the different icon size
        // can come only from SmallTypeIcons.
        m_fresh.Run().Mode = SearchModeCode::Duplicates;
        QVERIFY(TypeNameAndIcon(path, m_fresh.Run().SmallTypeIcons()).small);
    }
};

QTEST_GUILESS_MAIN(FileInfoTest)
#include "tst_fileinfo.moc"
