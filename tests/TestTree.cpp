// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestTree.h"

#include "platform/PathCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Check(bool ok, const char* what, const QString& path) {
    // Calls qVerify directly because QVERIFY returns without a value, which a function giving a
    // bool cannot do. The failure is reported at this line, so what and path are what tell one
    // failed step from another.
    return QTest::qVerify(ok, what, qPrintable(path), __FILE__, __LINE__);
}

// Names that are not valid UTF-8 reach the same bytes the program reads back.
QByteArray Native(const QString& path) {
    return PathCodec::Encode(path);
}

bool MakeParent(const QString& path) {
    // The folder part is taken from the text of the path, so the entry itself need not exist yet.
    const QString parent = QFileInfo(path).path();
    return Check(QDir().mkpath(parent), "mkpath", parent);
}

} // namespace

TestTree::TestTree(const QString& root)
    : m_root(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')) {
    // mkpath also succeeds when the folder is already there, so several trees may share one root.
    Check(QDir().mkpath(m_root), "mkpath", m_root);
}

QString TestTree::Full(const QString& path) const {
    return path.startsWith(QLatin1Char('/')) ? path : m_root + path;
}

bool TestTree::Folder(const QString& relative) const {
    const QString path = Full(relative);
    return Check(QDir().mkpath(path), "mkpath", path);
}

bool TestTree::File(const QString& relative, const QByteArray& content, mode_t mode) const {
    const QString path = Full(relative);
    if (!MakeParent(path))
        return false;
    // open() applies the mode only to a file it creates, and takes the umask's bits away from it;
    // the chmod at the end sets the exact mode in both cases.
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (!Check(fd >= 0, "open", path))
        return false;
    // One write without a retry: a short count is a failure like an error's -1. The descriptor is
    // closed before the check, so a failure does not leak it.
    const ssize_t written = ::write(fd, content.constData(), size_t(content.size()));
    ::close(fd);
    if (!Check(written == content.size(), "write", path))
        return false;
    return Check(::chmod(Native(path).constData(), mode) == 0, "chmod", path);
}

bool TestTree::FileOfSize(const QString& relative, qint64 size, char fill) const {
    return File(relative, QByteArray(size, fill));
}

bool TestTree::Link(const QString& relative, const QString& target) const {
    const QString path = Full(relative);
    // The target is stored as given and not joined to the root. A relative one is resolved from
    // the link's own folder, and one that names nothing still makes a link.
    return MakeParent(path) &&
           Check(::symlink(Native(target).constData(), Native(path).constData()) == 0, "symlink",
                 path);
}

bool TestTree::Fifo(const QString& relative, mode_t mode) const {
    const QString path = Full(relative);
    // Unlike File, this fails when the path already exists, and the umask applies to the mode.
    return MakeParent(path) && Check(::mkfifo(Native(path).constData(), mode) == 0, "mkfifo", path);
}

bool TestTree::Times(const QString& path, std::optional<FileTime> access,
                     std::optional<FileTime> write) const {
    const QString full = Full(path);
    // UTIME_OMIT in the nanoseconds makes utimensat leave that time alone; the seconds are then
    // ignored.
    const timespec omit{0, UTIME_OMIT};
    const timespec times[2] = {access ? access->AsTimespec() : omit, write ? write->AsTimespec() : omit};
    return Check(::utimensat(AT_FDCWD, Native(full).constData(), times, AT_SYMLINK_NOFOLLOW) == 0,
                 "utimensat", full);
}
