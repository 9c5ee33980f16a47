// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixture tree the space map tests measure: real data, a sparse file, hard links inside
// one folder and across folders, a dot folder, links to a folder and a file, an empty folder
// and files three levels down, so that every way du counts differently from a plain sum of
// file sizes shows.

#include "TestTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>
#include <map>

#include <fcntl.h>
#include <unistd.h>

inline void WriteBytes(const QString& path, qint64 size, char fill = 'x') {
    TestTree(path.left(path.lastIndexOf(QLatin1Char('/')))).FileOfSize(path, size, fill);
}

// A file of size bytes with only one 4 KiB block of data in its middle.
inline void WriteSparse(const QString& path, qint64 size) {
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size));
    QVERIFY(f.seek(size / 2));
    f.write(QByteArray(4096, 's'));
}

inline void HardLink(const QString& from, const QString& to) {
    QVERIFY(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0);
}

inline void MakeSpaceFixture(const QString& root) {
    const QString r = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    WriteBytes(r + "photos/holiday.jpg", 300000);
    WriteBytes(r + "photos/scan.png", 120000);
    WriteBytes(r + "photos/raw/frame0001.png", 90000);
    WriteBytes(r + "photos/raw/deeper/frame0002.png", 70000);
    WriteBytes(r + "docs/report.pdf", 45000);
    WriteBytes(r + "docs/notes.txt", 1500);
    WriteBytes(r + "docs/größe.txt", 777);
    WriteBytes(r + "docs/empty.log", 0);
    // Two links in one folder and one in another: the data counts once, where du meets it first.
    WriteBytes(r + "archive/backup.tar", 200000);
    HardLink(r + "archive/backup.tar", r + "archive/backup-copy.tar");
    HardLink(r + "archive/backup.tar", r + "docs/backup-link.tar");
    WriteSparse(r + "vm/disk.img", 64 * 1024 * 1024);
    WriteBytes(r + ".cache/thumbs/t1.png", 33000);
    WriteBytes(r + ".cache/.deep/x.tmp", 5000);
    QDir().mkpath(r + "empty");
    QVERIFY(QFile::link(QStringLiteral("/usr"), r + "usr-link"));
    QVERIFY(QFile::link(r + "photos/holiday.jpg", r + "photos/holiday-link.jpg"));
}

// du's "<bytes>\t<path>" lines, by path.
inline std::map<QString, quint64> ReadUsageLines(const QString& text) {
    std::map<QString, quint64> rows;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        rows[line.mid(tab + 1)] = line.left(tab).toULongLong();
    }
    return rows;
}

inline QString RunDu(const QStringList& arguments) {
    QProcess du;
    du.start(QStringLiteral("du"), arguments);
    if (!du.waitForFinished(120000))
        return QString();
    return QString::fromUtf8(du.readAllStandardOutput());
}
