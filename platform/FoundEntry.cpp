/*
 * Turns a path and a search record into an open folder and a fresh look at the entry in it, so
 * that a change can name the entry relative to that descriptor. Open splits the path, moves its
 * folder onto the record's link-free root, opens it by openat2 or component by component, then
 * reads the entry with statx and has SameFile compare the two. The descriptor helpers report
 * failure as an invalid descriptor with errno set, so errno must be read before another call
 * replaces it. The only state shared between calls is the switch that turns openat2 off.
 */
#include "platform/FoundEntry.h"

#include "platform/PathCodec.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace FoundEntry {

namespace {

// While true, Openat2 answers ENOSYS even on a kernel that has the call, which sends
// OpenFolderNoLinks to OpenNoLinks.
bool g_noOpenat2 = false;

// -1 with errno ENOSYS when the kernel (or a test) has none.
int Openat2(int dirfd, const char* path, int flags, quint64 resolve) {
#ifdef SYS_openat2
    if (!g_noOpenat2) {
        struct open_how how;
        // The kernel refuses an open_how whose mode is nonzero when no file is created, so the
        // field not set below has to be zero.
        std::memset(&how, 0, sizeof how);
        how.flags = quint64(flags);
        how.resolve = resolve;
        return int(::syscall(SYS_openat2, dirfd, path, &how, sizeof how));
    }
#else
    (void)dirfd;
    (void)path;
    (void)flags;
    (void)resolve;
#endif
    errno = ENOSYS;
    return -1;
}

// Folder by folder, the way openat2 does with RESOLVE_NO_SYMLINKS: every component opened
// with O_NOFOLLOW, so a link anywhere on the way stops it.
UniqueFd OpenNoLinks(const QByteArray& folder, int flags) {
    UniqueFd dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const QList<QByteArray> parts = folder.split('/');
    qsizetype last = parts.size() - 1;
    // Trailing slashes leave empty parts: "/a/b/" splits into "", "a", "b", "", and last ends at
    // "b". Only that part is opened with the caller's flags; those before it get O_PATH, which
    // needs no read permission on them.
    while (last >= 0 && parts[last].isEmpty())
        --last;
    if (last < 0)
        return UniqueFd(::open("/", flags | O_DIRECTORY | O_CLOEXEC));
    for (qsizetype i = 0; i <= last && dir.valid(); ++i) {
        const QByteArray& part = parts[i];
        // The link-free path never needs "..", and EXDEV is one of the errors Open reports as
        // Changed.
        if (part == "..") {
            errno = EXDEV;
            return UniqueFd();
        }
        if (part.isEmpty() || part == ".")
            continue;
        const int partFlags = i == last ? (flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                        : (O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The child is opened relative to the old descriptor before the assignment replaces it. A
        // failure leaves dir invalid, which ends the loop with errno telling why.
        dir = UniqueFd(::openat(dir.get(), part.constData(), partFlags));
    }
    return dir;
}

// One openat2 for the whole link-free path, root included: a mount placed on the way since
// the search is caught by the entry's own mount ID and device, which the record compares.
UniqueFd OpenFolderNoLinks(const QByteArray& folder, int flags) {
    // RESOLVE_NO_SYMLINKS alone would let ".." through, so it is refused here and both ways of
    // opening agree. Only whole components count: "/a/../b" is refused, "/a/..b" is not.
    if (folder.contains("/../") || folder.endsWith("/..")) {
        errno = EXDEV;
        return UniqueFd();
    }
    const int fd = Openat2(AT_FDCWD, folder.constData(), flags | O_DIRECTORY | O_CLOEXEC,
                           RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS);
    // These errors mean that the call is missing, the path is too long for one call, or the kernel
    // does not know this open_how; going part by part can still succeed. Other errors are real
    // answers and go back to the caller.
    if (fd < 0 && (errno == ENOSYS || errno == ENAMETOOLONG || errno == E2BIG))
        return OpenNoLinks(folder, flags);
    return UniqueFd(fd);
}

} // namespace

UniqueFd OpenLinkFree(const QByteArray& folder, int flags) {
    return OpenFolderNoLinks(folder, flags);
}

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

FileOpResult Fail(const QString& what, int error) {
    return {FileOpResult::Failed, what + QStringLiteral(": ") + ErrorText(error)};
}

FileOpResult Fail(const QString& what) {
    return {FileOpResult::Failed, what};
}

QByteArray StripSlashes(QByteArray path) {
    // The size test keeps the root: "/a//" becomes "/a", but "//" stops at "/".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray AbsolutePath(const QByteArray& path) {
    if (path.startsWith('/'))
        return path;
    char cwd[PATH_MAX];
    // When the current folder cannot be told, the path comes back still relative.
    if (!::getcwd(cwd, sizeof cwd))
        return path;
    return StripSlashes(QByteArray(cwd)) + "/" + path;
}

std::optional<dev_t> DeviceOfNearest(QByteArray path) {
    for (;;) {
        struct stat st;
        // A failed stat, whatever its error, moves one component up: with only "/a" present,
        // "/a/b/c" is tried, then "/a/b", then "/a", whose device is the answer.
        if (::stat(path.constData(), &st) == 0)
            return st.st_dev;
        const qsizetype slash = path.lastIndexOf('/');
        if (slash <= 0)
            return std::nullopt;
        path.truncate(slash);
    }
}

UniqueFd OpenFolderPath(const QByteArray& path, int flags) {
    flags |= O_DIRECTORY | O_CLOEXEC;
    // The kernel takes at most PATH_MAX bytes in one path, the ending NUL included; a longer path
    // is walked below, one short name per openat.
    if (path.size() < PATH_MAX - 1)
        return UniqueFd(::open(path.constData(), flags));

    UniqueFd dir(::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const QList<QByteArray> parts = path.split('/');
    qsizetype last = parts.size() - 1;
    while (last >= 0 && parts[last].isEmpty())
        --last;
    for (qsizetype i = 0; i <= last && dir.valid(); ++i) {
        // A leading or doubled slash gives an empty part, and openat on an empty name would fail.
        if (parts[i].isEmpty())
            continue;
        const int partFlags = i == last ? flags : (O_PATH | O_DIRECTORY | O_CLOEXEC);
        dir = UniqueFd(::openat(dir.get(), parts[i].constData(), partFlags));
    }
    return dir;
}

UniqueFd OpenParent(const QString& path, QByteArray& leaf, int flags) {
    const QByteArray bytes = StripSlashes(PathCodec::Encode(path));
    const qsizetype slash = bytes.lastIndexOf('/');
    if (bytes.isEmpty() || bytes == "/") {
        leaf.clear();
        errno = EINVAL;
        return UniqueFd();
    }
    leaf = bytes.mid(slash + 1);
    // "a.txt" is looked up in ".", "/a.txt" in "/", and "/d/a.txt" in "/d".
    const QByteArray dir = slash < 0    ? QByteArray(".")
                           : slash == 0 ? QByteArray("/")
                                        : bytes.left(slash);
    return OpenFolderPath(dir, flags);
}

bool SameFile(const struct stat& st, quint64 mountId, const FileIdentity& expected) {
    if (!expected.known)
        return true;
    const RawTime& t = expected.lastWriteTime;
    // A folder's size is left out because it follows its contents, and the walk records 0 for it.
    // The change time is not compared either, so a chmod since the search still passes. A mount ID
    // of 0 on either side means unknown and skips that test.
    return quint64(st.st_ino) == expected.inode && quint64(st.st_dev) == expected.device &&
           quint32(st.st_mode & S_IFMT) == expected.fileType &&
           (S_ISDIR(st.st_mode) || quint64(st.st_size) == expected.size) &&
           (!t.known || (st.st_mtim.tv_sec == t.sec && quint32(st.st_mtim.tv_nsec) == t.nsec)) &&
           (mountId == 0 || expected.mountId == 0 || mountId == expected.mountId);
}

FileOpResult Open(const QString& path, const FileIdentity& expected, Entry& entry) {
    const QByteArray bytes = StripSlashes(PathCodec::Encode(path));
    const qsizetype slash = bytes.lastIndexOf('/');
    // A bare name is accepted only without a record, and is then looked up in the current folder.
    if (bytes.isEmpty() || bytes == "/" || (slash < 0 && expected.known))
        return Fail(QStringLiteral("not a file's path"), EINVAL);
    entry.leaf = bytes.mid(slash + 1);
    QByteArray folder = slash < 0    ? QByteArray(".")
                        : slash == 0 ? QByteArray("/")
                                     : bytes.left(slash);

    // The folder as the walk reached it: the part below the start folder is taken from the
    // start folder's link-free path.
    if (expected.known) {
        const QByteArray root = StripSlashes(PathCodec::Encode(expected.root));
        const QByteArray realRoot = StripSlashes(PathCodec::Encode(expected.realRoot));
        // The added slash keeps a root "/data" from matching a folder "/data2".
        const QByteArray withSlash = root == "/" ? root : root + '/';
        if (!root.isEmpty() && !realRoot.isEmpty() &&
            (folder == root || (folder + '/').startsWith(withSlash))) {
            // With root "/home/u/link" and realRoot "/mnt/d", the folder "/home/u/link/sub" leaves
            // "/sub" and becomes "/mnt/d/sub". A root of "/" strips nothing, so rest keeps its
            // leading slash. When realRoot is "/", it is not put in front, which would double the
            // slash.
            const QByteArray rest = folder.mid(root == "/" ? 0 : root.size());
            folder = realRoot == "/" ? (rest.isEmpty() ? realRoot : rest) : realRoot + rest;
        }
    }
    const auto open = [&](int flags) {
        return expected.known ? OpenFolderNoLinks(folder, flags)
                              : OpenFolderPath(folder, flags);
    };
    // O_RDONLY where the folder may be read, so the trash writer can sync it later.
    entry.folder = open(O_RDONLY);
    // O_PATH needs no read permission on the folder itself, so an entry in an unreadable folder
    // can still be reached.
    if (!entry.folder.valid() && errno == EACCES)
        entry.folder = open(O_PATH);
    if (!entry.folder.valid()) {
        const int error = errno;
        if (error == ENOENT)
            return {FileOpResult::Gone, {}};
        // A link, a mount, or something that is no folder where a folder was.
        if (expected.known && (error == ELOOP || error == EXDEV || error == ENOTDIR))
            return {FileOpResult::Changed,
                    QStringLiteral("a folder on its way is not the one searched")};
        return Fail(QStringLiteral("cannot open the file's folder"), error);
    }
    entry.folderPath = folder;

    struct statx stx;
    if (::statx(entry.folder.get(), entry.leaf.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_BASIC_STATS | STATX_MNT_ID, &stx) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return {FileOpResult::Gone, {}};
        return Fail(QStringLiteral("cannot find the file"), error);
    }
    // statx is asked because struct stat has no mount ID. The fields are copied over so that
    // SameFile can take a plain struct stat; those not copied stay zero.
    std::memset(&entry.st, 0, sizeof entry.st);
    entry.st.st_dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    entry.st.st_ino = ino_t(stx.stx_ino);
    entry.st.st_mode = mode_t(stx.stx_mode);
    entry.st.st_nlink = nlink_t(stx.stx_nlink);
    entry.st.st_uid = uid_t(stx.stx_uid);
    entry.st.st_gid = gid_t(stx.stx_gid);
    entry.st.st_size = off_t(stx.stx_size);
    entry.st.st_blocks = blkcnt_t(stx.stx_blocks);
    entry.st.st_atim = {time_t(stx.stx_atime.tv_sec), long(stx.stx_atime.tv_nsec)};
    entry.st.st_mtim = {time_t(stx.stx_mtime.tv_sec), long(stx.stx_mtime.tv_nsec)};
    entry.st.st_ctim = {time_t(stx.stx_ctime.tv_sec), long(stx.stx_ctime.tv_nsec)};
    entry.mountId = (stx.stx_mask & STATX_MNT_ID) ? quint64(stx.stx_mnt_id) : 0;
    if (!SameFile(entry.st, entry.mountId, expected))
        return {FileOpResult::Changed, {}};
    return {FileOpResult::Done, {}};
}

int RenameNoReplace(int fromDir, const char* from, int toDir, const char* to) {
    if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two errors can mean that the flag is not supported. Others, such as EEXIST, are
    // the answer itself.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat st;
    // The name is looked at without following it, so a dangling link at the destination also
    // counts as taken.
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromDir, from, toDir, to);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A write that takes nothing sets no errno, and retrying it could loop forever.
            errno = EIO;
            return false;
        }
        // A write may take only part: if 4 of 10 bytes went out, the next round starts 4 bytes
        // further on with 6 left.
        data += n;
        size -= size_t(n);
    }
    return true;
}

void SetOpenat2Disabled(bool disabled) {
    g_noOpenat2 = disabled;
}

} // namespace FoundEntry
