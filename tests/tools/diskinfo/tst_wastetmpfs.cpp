#include "RealDrive.h"
#include "search/SearchHost.h"
#include "search/SearchState.h"
#include "tools/diskinfo/DriveStatistics.h"
#include "tools/diskinfo/WasteAnalysis.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// The analysis of a real drive on the real platform: a small tmpfs of its own, so that every
// file on it is one this test made, measured against what du and df say.
class WasteTmpfsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RealDrive::Mounts m_mounts;
    QString m_drive; // the tmpfs mount point, "/"-ended
    QStringList m_files;

    void MakeFile(const QString& relative, qint64 size, bool counted = true) {
        QVERIFY2(RealDrive::MakeFile(m_drive + relative, size), qPrintable(relative));
        if (counted)
            m_files << m_drive + relative;
    }

private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
        m_drive = m_dir.path() + "/drive/";
        const QString refused = m_mounts.Mount(m_drive, "16m");
        if (!refused.isEmpty())
            QSKIP(qPrintable(refused));
        // Another file system inside the drive: the walk must pass it over.
        QCOMPARE(m_mounts.Mount(m_drive + "mnt/other/", "4m"), QString());
    }
    void cleanupTestCase() { m_mounts.UnmountAll(); }

    void matchesDuAndDf() {
        const qint64 sizes[] = {0, 1, 100, 4095, 4096, 4097, 8192, 10000, 65536, 100000, 12345};
        int n = 0;
        for (qint64 size : sizes) {
            MakeFile(QString("f%1.bin").arg(n++), size);
            MakeFile(QString("deep/er/and/deeper/g%1").arg(n++), size);
        }
        MakeFile(".hidden", 3000);
        MakeFile("no extension", 5000);
        MakeFile("mnt/other/elsewhere.bin", 7777, false);
        QVERIFY(QFile::link(m_drive + "f0.bin", m_drive + "mnt/other/link"));

        TheSearch() = SearchState();
        DiskInfoFields& d = TheSearch().Panels.diskInfo;
        d.CODIR = m_drive;
        DriveStatistics();

        // The panel's figures are df's.
        const auto df = RealDrive::Df(m_drive);
        QCOMPARE(d.DriveTotal, df[0]);
        const QLocale l;
        QCOMPARE(d.COUsed, QString("The total amount of space being used is %1 bytes. You have "
                                   "%2 out of %3 bytes available.")
                               .arg(l.toString(df[1]), l.toString(df[2]), l.toString(df[0])));
        const qint64 block =
            RealDrive::Run("stat", {"-f", "-c", "%S", m_drive}).trimmed().toLongLong();
        QCOMPARE(TheSearch().ClusterSize, block);

        BeginWasteAnalysis();

        const SearchState& s = TheSearch();
        const qint64 apparent = RealDrive::Du(m_files, true);
        const qint64 allocated = RealDrive::Du(m_files, false);
        QVERIFY(apparent > 0 && allocated > 0);
        QCOMPARE(s.CriteriaMatchCount, qint64(m_files.size()));
        // tmpfs gives each file whole pages and nothing more: what du counts beyond the files'
        // sizes is exactly the waste.
        QCOMPARE(s.BytesReclaimed, allocated - apparent);
        const qint64 percent = 100 - (apparent - (allocated - apparent)) / (apparent / 100);
        QCOMPARE(s.ScannedBytes, percent);
        QCOMPARE(d.ShowPercent, percent * 46.65 > 4665
                                    ? QString("Unavailable")
                                    : " " + QString::number(percent) + "% Wasted");
        QVERIFY(d.ResultsDummy1.contains(l.toString((allocated - apparent) / m_files.size())));
        QCOMPARE(d.COButtons1Caption, QString("&Close"));
    }
};

QTEST_GUILESS_MAIN(WasteTmpfsTest)
#include "tst_wastetmpfs.moc"
