#include "search/SearchHost.h"
#include "search/SearchState.h"
#include "tools/diskinfo/DriveStatistics.h"
#include "tools/diskinfo/WasteAnalysis.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// The analysis of a real drive on the real platform: a small tmpfs of its own, so that every
// file on it is one this test made, measured against what du and df say.
class WasteTmpfsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_drive; // the tmpfs mount point, "/"-ended
    QStringList m_mounted;
    QStringList m_files;

    static QString Run(const QString& program, const QStringList& arguments) {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    bool Mount(const QString& point, const QString& size) {
        QDir().mkpath(point);
        QProcess p;
        p.start("mount", {"-t", "tmpfs", "-o", "size=" + size + ",mode=0755", "tmpfs", point});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return false;
        m_mounted.prepend(point);
        return true;
    }

    void MakeFile(const QString& relative, qint64 size, bool counted = true) {
        const QString path = m_drive + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
        QCOMPARE(f.write(QByteArray(size, 'z')), size);
        if (counted)
            m_files << path;
    }

    // du's grand total for the fixture's files, in bytes.
    qint64 Du(const QStringList& options) {
        const QString out =
            Run("du", QStringList{"-B1", "-c"} + options + QStringList{"--"} + m_files);
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? -1 : lines.last().section('\t', 0, 0).toLongLong();
    }

private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        if (::geteuid() != 0)
            QSKIP("Mounting a tmpfs needs root; run the tests as root (as CI does) to include "
                  "the real-drive comparison with du and df.");
        QVERIFY(m_dir.isValid());
        m_drive = m_dir.path() + "/drive/";
        if (!Mount(m_drive, "16m"))
            QSKIP("mount -t tmpfs failed (no CAP_SYS_ADMIN in this container?); the real-drive "
                  "comparison with du and df is left out.");
        // Another file system inside the drive: the walk must pass it over.
        if (!Mount(m_drive + "mnt/other/", "4m")) {
            cleanupTestCase();
            QFAIL("A second tmpfs could not be mounted inside the first.");
        }
    }
    void cleanupTestCase() {
        for (const QString& point : m_mounted)
            QProcess::execute("umount", {point});
        m_mounted.clear();
    }
    void cleanup() { SetHost(nullptr); }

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
        QVERIFY(QFile::link(m_drive + "f0.bin", m_drive + "mnt/other/link")); // on the other drive

        TheSearch() = SearchState();
        DiskInfoFields& d = TheSearch().Panels.diskInfo;
        d.CODIR = m_drive;
        DriveStatistics();

        // The panel's figures are df's.
        const QStringList df = Run("df", {"-B1", "--output=size,used,avail", m_drive})
                                   .split('\n', Qt::SkipEmptyParts)
                                   .value(1)
                                   .simplified()
                                   .split(' ');
        QCOMPARE(df.size(), 3);
        QCOMPARE(d.DriveTotal, df[0].toLongLong());
        const QLocale l;
        QCOMPARE(d.COUsed, QString("The total amount of space being used is %1 bytes. You have "
                                   "%2 out of %3 bytes available.")
                               .arg(l.toString(df[1].toLongLong()), l.toString(df[2].toLongLong()),
                                    l.toString(df[0].toLongLong())));
        const qint64 block = Run("stat", {"-f", "-c", "%S", m_drive}).trimmed().toLongLong();
        QCOMPARE(TheSearch().ClusterSize, block);

        BeginWasteAnalysis();

        const SearchState& s = TheSearch();
        const qint64 apparent = Du({"--apparent-size"});
        const qint64 allocated = Du({});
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
