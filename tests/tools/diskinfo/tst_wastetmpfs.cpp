// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRun.h"
#include "RealDrive.h"
#include "TestFixture.h"
#include "search/SearchHost.h"
#include "search/Walker.h"
#include "tools/diskinfo/DiskInfoCommand.h"
#include "tools/diskinfo/DiskInfoFields.h"
#include "tools/diskinfo/DriveStatistics.h"
#include "tools/diskinfo/WasteAnalysis.h"

#include <QLocale>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <sys/statvfs.h>

namespace {

// The files below a folder on its own file system, one per inode, as stat(1) reports them.
struct Census {
    qint64 files = 0;
    qint64 bytes = 0;          // the sizes
    qint64 slack = 0;          // of the last cluster, for the files that hold blocks
    qint64 blocklessBytes = 0; // the sizes of the files that hold none (short links)
};

// The files and links below folder on its file system, as find lists them.
QStringList FindArguments(const QString& folder) {
    return {folder, "-xdev", "(", "-type", "f", "-o", "-type", "l", ")"};
}

Census TakeCensus(const QString& folder, qint64 cluster) {
    const QStringList args =
        FindArguments(folder) + QStringList{"-exec", "stat", "-c", "%d %i %s %b %B", "{}", "+"};
    Census c;
    QSet<QString> seen;
    for (const QString& line : RealDrive::Run("find", args).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        if (f.size() != 5 || seen.contains(f[0] + ':' + f[1]))
            continue;
        seen.insert(f[0] + ':' + f[1]);
        const qint64 size = f[2].toLongLong();
        const qint64 allocated = f[3].toLongLong() * f[4].toLongLong();
        ++c.files;
        c.bytes += size;
        if (allocated == 0)
            c.blocklessBytes += size;
        else
            c.slack += (size + cluster - 1) / cluster * cluster - size;
    }
    return c;
}

// du's total over the files below folder on its file system (each inode once): allocated
// bytes, or with apparent the sizes.
qint64 DuFiles(const QString& folder, bool apparent) {
    const QStringList args = FindArguments(folder) + QStringList{"-print"};
    return RealDrive::Du(RealDrive::Run("find", args).split('\n', Qt::SkipEmptyParts), apparent);
}

QMap<QString, QString> Lines(const QString& text) {
    QMap<QString, QString> out;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        out.insert(line.section(": ", 0, 0), line.section(": ", 1));
    return out;
}

} // namespace

// The analysis of a real drive on the real platform: a small tmpfs of its own, so that every
// file on it is one this test made, measured against what statvfs, stat, du and df say.
class WasteTmpfsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RealDrive::Mounts m_mounts;
    QString m_drive; // the tmpfs mount point, "/"-ended
    qint64 m_cluster = 0;

    void MakeFile(const QString& relative, qint64 size) {
        QVERIFY2(RealDrive::MakeFile(m_drive + relative, size), qPrintable(relative));
    }
    void Link(const QString& target, const QString& relative, bool hard) {
        const QByteArray from = QFile::encodeName(m_drive + relative);
        const QByteArray to = hard ? QFile::encodeName(m_drive + target) : target.toUtf8();
        QVERIFY2((hard ? ::link(to, from) : ::symlink(to, from)) == 0, qPrintable(relative));
    }

    FreshProgram m_fresh; // last: it ends before what it installed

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
        struct statvfs vfs;
        QCOMPARE(::statvfs(QFile::encodeName(m_drive), &vfs), 0);
        m_cluster = qint64(vfs.f_frsize);

        int n = 0;
        for (qint64 size : {0, 1, 100, 4095, 4096, 4097, 8192, 10000, 65536, 100000, 12345}) {
            MakeFile(QString("f%1.bin").arg(n++), size);
            MakeFile(QString("deep/er/and/deeper/g%1").arg(n++), size);
        }
        MakeFile("empty", 0);
        MakeFile("exactly a cluster", m_cluster);
        MakeFile("a byte over", m_cluster + 1);
        MakeFile(".hidden", 3000);
        MakeFile(".config/app/settings.ini", 777);
        MakeFile(".config/app/cache.bin", 2 * m_cluster + 5);
        // Three names of one file, one of them in a dot folder, and two of another.
        MakeFile("shared.dat", 5000);
        Link("shared.dat", "deep/shared again.dat", true);
        Link("shared.dat", ".config/shared.dat", true);
        Link("f2.bin", "deep/er/f2 too", true);
        // A short link is kept in its inode; a long one takes a page of its own.
        Link("f2.bin", "short link", false);
        Link(QString(300, 'x'), "long link", false);
        MakeFile("mnt/other/elsewhere.bin", 7777);
        Link("../../f0.bin", "mnt/other/link", false);
    }
    void cleanupTestCase() { m_mounts.UnmountAll(); }

    // The panel on the drive: df's figures, and a waste of exactly the per-inode slack.
    void panelAgreesWithStatAndDu() {
        m_fresh.Renew();
        DiskInfoFields& d = DiskInfoPanel();
        d.CODIR = m_drive;
        DriveStatistics();

        const auto df = RealDrive::Df(m_drive);
        QCOMPARE(d.DriveTotal, df[0]);
        const QLocale l;
        QCOMPARE(d.COUsed, QString("The total amount of space being used is %1 bytes. You have "
                                   "%2 out of %3 bytes available.")
                               .arg(l.toString(df[1]), l.toString(df[2]), l.toString(df[0])));
        const QString dfPercent = RealDrive::Run("df", {"--output=pcent", m_drive})
                                      .split('\n', Qt::SkipEmptyParts)
                                      .value(1)
                                      .trimmed();
        QCOMPARE(d.Percentage, dfPercent + " used space");
        QCOMPARE(DiskInfoPanel().ClusterSize, m_cluster);

        BeginWasteAnalysis(m_fresh.Run());

        const Census c = TakeCensus(m_drive, m_cluster);
        QVERIFY(c.files > 20 && c.blocklessBytes > 0);
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, c.files);
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, c.slack);
        // du counts a short link's length against its zero blocks; beyond that, what tmpfs
        // allocates past the sizes is the slack.
        QCOMPARE(DuFiles(m_drive, false) - DuFiles(m_drive, true) + c.blocklessBytes, c.slack);
        const qint64 percent = 100 - (c.bytes - c.slack) / (c.bytes / 100);
        QCOMPARE(m_fresh.Run().Counters.ScannedBytes, percent);
        QCOMPARE(d.ShowPercent, " " + QString::number(percent) + "% Wasted");
        QVERIFY(d.ResultsDummy1.contains(" " + l.toString(c.slack / c.files) + " bytes."));
        QCOMPARE(CloseButtonCaption(d.WasteRun), QString("&Close"));
    }

    // --disk-info over a folder of the drive: statvfs's figures byte for byte, the slack of the
    // files below that folder only.
    void diskInfoAgreesWithStatvfs_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("the drive's root") << "";
        QTest::newRow("a folder below it") << "deep/er";
    }
    void diskInfoAgreesWithStatvfs() {
        QFETCH(QString, folder);
        QString output, errors;
        QTextStream out(&output), err(&errors);
        QCOMPARE(RunDiskInfo(m_drive + folder, out, err), 0);
        QCOMPARE(errors, QString());

        struct statvfs vfs;
        QCOMPARE(::statvfs(QFile::encodeName(m_drive), &vfs), 0);
        const qint64 unit = qint64(vfs.f_frsize);
        const qint64 used = qint64(vfs.f_blocks - vfs.f_bfree) * unit;
        const qint64 available = qint64(vfs.f_bavail) * unit;
        const Census c = TakeCensus(m_drive + folder, m_cluster);
        const qint64 wastePercent = 100 - (c.bytes - c.slack) / (c.bytes / 100);

        const QMap<QString, QString> got = Lines(output);
        QCOMPARE(got.keys().size(), 12);
        QString shown = m_drive + folder;
        if (!shown.endsWith('/'))
            shown += '/';
        QCOMPARE(got["Folder"], shown);
        QCOMPARE(got["Drive"], m_drive);
        QCOMPARE(got["Total bytes"], QString::number(qint64(vfs.f_blocks) * unit));
        QCOMPARE(got["Used bytes"], QString::number(used));
        QCOMPARE(got["Available bytes"], QString::number(available));
        QCOMPARE(got["Used space"],
                 QString::number((used * 100 + used + available - 1) / (used + available)) + "%");
        QCOMPARE(got["Cluster size"], QString::number(unit));
        QCOMPARE(got["Files checked"], QString::number(c.files));
        QCOMPARE(got["Wasted bytes"], QString::number(c.slack));
        QCOMPARE(got["Wasted space"], QString::number(wastePercent) + "%");
        QCOMPARE(got["Average waste per file"], QString::number(c.slack / c.files));
        QCOMPARE(got["Access times"], QString("relatime Access dates on this drive are kept to "
                                              "within a day."));
    }

    // The program itself, with no display to be had: the access-time line names the policy of
    // the drive the folder is on, with the sentence the File Search panel shows.
    void commandNamesThePolicy_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("line");
        QTest::newRow("noatime") << "noatime"
                                 << "Access times: noatime Access dates are not kept on this "
                                    "drive: files may look unused when they are not.";
        QTest::newRow("relatime") << "relatime"
                                  << "Access times: relatime Access dates on this drive are kept "
                                     "to within a day.";
        QTest::newRow("strictatime") << "strictatime"
                                     << "Access times: strictatime";
        QTest::newRow("lazytime") << "strictatime,lazytime"
                                  << "Access times: lazytime";
    }
    void commandNamesThePolicy() {
        QFETCH(QString, options);
        QFETCH(QString, line);
        const QString point = m_dir.path() + "/" + options + "/";
        QCOMPARE(m_mounts.Mount(point, "1m", options), QString());
        QVERIFY(RealDrive::MakeFile(point + "inner/a.txt", 10));

        QProcess p;
        // A program folder of its own: the build tree's, which the binary would take, may hold
        // the test's folders, and the program folder is never searched.
        p.setProcessEnvironment(HeadlessEnvironment(m_dir.path() + "/program"));
        p.start(TidymoorProgram(), {"--disk-info", point + "inner"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Not a terminal, so no progress either.
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QCOMPARE(p.exitCode(), 0);
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        QCOMPARE(out.size(), 13);
        QCOMPARE(out[0], "Folder: " + point + "inner/");
        QCOMPARE(out[1], "Drive: " + point);
        QCOMPARE(out[7], QString("Files checked: 1"));
        // Ten bytes are too few for the bar's hundredths, as on the panel; the average is not.
        QCOMPARE(out[8], "Wasted bytes: " + QString::number(m_cluster - 10));
        QCOMPARE(out[9], QString("Wasted space: Unavailable"));
        QCOMPARE(out[10], "Average waste per file: " + QString::number(m_cluster - 10));
        QCOMPARE(out[11], line);
        QCOMPARE(out[12], QString());
    }

    // What cannot be read says why on err and ends with 1, printing no figures.
    void unreadableFolder_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "no such folder"
                                 << "No such file or directory";
        QTest::newRow("a file") << "f2.bin"
                                << "Not a directory";
    }
    void unreadableFolder() {
        QFETCH(QString, relative);
        QFETCH(QString, reason);
        QString output, errors;
        QTextStream out(&output), err(&errors);
        QCOMPARE(RunDiskInfo(m_drive + relative, out, err), 1);
        QCOMPARE(output, QString());
        QCOMPARE(errors, "tidymoor: cannot read " + m_drive + relative + ": " + reason + "\n");
    }
};

QTEST_GUILESS_MAIN(WasteTmpfsTest)
#include "tst_wastetmpfs.moc"
