// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LinuxPlatform.h"

#include "platform/FileIdentity.h"
#include "platform/FoundEntry.h"
#include "platform/LinuxFolder.h"
#include "platform/LinuxMove.h"
#include "platform/LinuxTrash.h"
#include "platform/PathCodec.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {

using Fd = FoundEntry::UniqueFd;
using FoundEntry::AbsolutePath;
using FoundEntry::DeviceOfNearest;
using FoundEntry::OpenFolderPath;
using FoundEntry::OpenParent;
using FoundEntry::StripSlashes;

bool DescribePath(const QString& path, FindData& out) {
    QByteArray leaf;
    const QByteArray bytes = StripSlashes(PathCodec::Encode(path));
    if (bytes == "/")
        return StatEntry(AT_FDCWD, "/", out) && (out.name = QStringLiteral("/"), true);
    // One statx by the whole path where it fits one call: opening the folder first, then
    // looking at the name in it, tripled the system calls of every file a removal logs.
    const qsizetype slash = bytes.lastIndexOf('/');
    if (!bytes.isEmpty() && bytes.size() < PATH_MAX)
        return StatEntry(AT_FDCWD, bytes.constData(), QByteArrayView(bytes).sliced(slash + 1), out);
    Fd parent = OpenParent(path, leaf);
    return parent.valid() && StatEntry(parent.get(), leaf.constData(), out);
}

// --- Shell ------------------------------------------------------------------------------

// What the desktop's tools take for a path: the path itself, or a file URI when its bytes are
// not UTF-8 and would not survive the trip through a QString argument.
} // namespace

// --- Folders and entries ----------------------------------------------------------------------

std::unique_ptr<Folder> LinuxPlatform::OpenFolder(const QString& path) {
    const QByteArray bytes = StripSlashes(PathCodec::Encode(path));
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray ownName = bytes == "/" ? QByteArray() : bytes.mid(slash + 1);
    // A folder the user named by a link is the folder it leads to, as a shell's cd takes it;
    // below it the walk never follows a link (OpenChild).
    return ReadLinuxFolder(OpenFolderPath(bytes, O_RDONLY).release(), ownName);
}

bool LinuxPlatform::Describe(const QString& path, FindData& out) {
    return DescribePath(path, out);
}

std::optional<quint32> LinuxPlatform::AttributesOf(const QString& path) {
    FindData fd;
    if (!DescribePath(path, fd))
        return std::nullopt;
    return fd.attributes;
}

bool LinuxPlatform::IsFolder(const QString& path) {
    if (StripSlashes(PathCodec::Encode(path)) == "/")
        return true;
    QByteArray leaf;
    Fd parent = OpenParent(path, leaf);
    struct stat st;
    return parent.valid() && ::fstatat(parent.get(), leaf.constData(), &st, 0) == 0 &&
           S_ISDIR(st.st_mode);
}

FileOpResult LinuxPlatform::MoveToTrash(const QString& path, const FileIdentity& expected,
                                        TrashRecord* record) {
    return LinuxTrash::MoveToTrash(*this, path, expected, record);
}

FileOpResult LinuxPlatform::DeleteFile(const QString& path, const FileIdentity& expected) {
    return LinuxMove::DeleteFile(path, expected);
}

FileOpResult LinuxPlatform::MoveFile(const QString& path, const QString& destinationFolder,
                                     const ReplaceQuestion& askReplace,
                                     const FileIdentity& expected, const CopyProgress& progress) {
    return LinuxMove::MoveFile(path, destinationFolder, askReplace, expected, progress);
}

void LinuxPlatform::FinishRemovals() {
    LinuxTrash::Finish();
    FoundEntry::ForgetDeepFolders();
}

bool LinuxPlatform::SetLastAccessTime(const QString& path, const RawTime& time) {
    QByteArray leaf;
    Fd parent = OpenParent(path, leaf);
    if (!parent.valid())
        return false;
    struct timespec times[2];
    times[0].tv_sec = time_t(time.sec);
    times[0].tv_nsec = long(time.nsec);
    times[1].tv_sec = 0;
    times[1].tv_nsec = UTIME_OMIT;
    return ::utimensat(parent.get(), leaf.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool LinuxPlatform::ReadBytes(const QString& path, qint64 offset, qint64 count, QByteArray& out) {
    out.clear();
    if (offset < 0 || count < 0)
        return false;
    QByteArray leaf;
    Fd parent = OpenParent(path, leaf);
    if (!parent.valid())
        return false;
    const int flags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
    Fd fd(::openat(parent.get(), leaf.constData(), flags | O_NOATIME));
    // O_NOATIME is only for the file's owner; others read and put the time back afterwards.
    const bool putBack = !fd.valid() && errno == EPERM;
    if (putBack)
        fd = Fd(::openat(parent.get(), leaf.constData(), flags));
    if (!fd.valid())
        return false;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;

    out.resize(qsizetype(std::min<qint64>(count, qMax<qint64>(0, qint64(st.st_size) - offset))));
    qint64 done = 0;
    bool ok = true;
    while (done < out.size()) {
        const ssize_t n =
            ::pread(fd.get(), out.data() + done, size_t(out.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        done += n;
    }
    out.truncate(qsizetype(done));
    if (putBack) {
        const struct timespec times[2] = {st.st_atim, {0, UTIME_OMIT}};
        ::futimens(fd.get(), times);
    }
    return ok;
}

// Linux is the one native platform, so the instance lives with it; tests install their own.
namespace {
Platform* g_platform = nullptr;
} // namespace

Platform& ThePlatform() {
    if (g_platform)
        return *g_platform;
    static LinuxPlatform native;
    return native;
}

void SetPlatform(Platform* platform) {
    g_platform = platform;
}
