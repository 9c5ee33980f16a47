// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers for the tests on real drives: small tmpfs mounts of the test's own (root only), and
// what df and du say about them.

#include "TestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <array>
#include <unistd.h>

namespace RealDrive {

inline QString Run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Mounts and, when it goes, unmounts tmpfs file systems, innermost first.
class Mounts {
public:
    ~Mounts() { UnmountAll(); }

    // Empty when mounting needs root or the system refuses, with the reason.
    QString Mount(const QString& point, const QString& size, const QString& options = {}) {
        if (::geteuid() != 0)
            return QStringLiteral("mounting a tmpfs needs root; run the tests as root (as CI "
                                  "does) to include the real-drive checks");
        QDir().mkpath(point);
        QProcess p;
        const QString more = options.isEmpty() ? QString() : "," + options;
        p.start("mount",
                {"-t", "tmpfs", "-o", "size=" + size + ",mode=0755" + more, "tmpfs", point});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            return QStringLiteral("mount -t tmpfs failed (no CAP_SYS_ADMIN here?); the "
                                  "real-drive checks are left out");
        m_points.prepend(point);
        return {};
    }
    void UnmountAll() {
        for (const QString& point : m_points)
            QProcess::execute("umount", {point});
        m_points.clear();
    }

private:
    QStringList m_points;
};

// df's size, used and available bytes of the file system holding path.
inline std::array<qint64, 3> Df(const QString& path) {
    const QStringList f = Run("df", {"-B1", "--output=size,used,avail", path})
                              .split('\n', Qt::SkipEmptyParts)
                              .value(1)
                              .simplified()
                              .split(' ');
    if (f.size() != 3)
        return {-1, -1, -1};
    return {f[0].toLongLong(), f[1].toLongLong(), f[2].toLongLong()};
}

// du's grand total for the files, in bytes: allocated, or with --apparent-size their sizes.
inline qint64 Du(const QStringList& files, bool apparent) {
    QStringList args{"-B1", "-c"};
    if (apparent)
        args << "--apparent-size";
    const QStringList lines =
        Run("du", args + QStringList{"--"} + files).split('\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? -1 : lines.last().section('\t', 0, 0).toLongLong();
}

inline bool MakeFile(const QString& path, qint64 size) {
    return TestTree(QFileInfo(path).path()).FileOfSize(path, size, 'z');
}

} // namespace RealDrive
