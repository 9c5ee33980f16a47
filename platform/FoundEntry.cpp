// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FoundEntry.h"

#include "platform/FoundEntrySeam.h"
#include "platform/PathCodec.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <linux/openat2.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace FoundEntry {

namespace {

// -1 with errno ENOSYS when the kernel (or a test) has none.
int Openat2(int dirfd, const char* path, int flags, quint64 resolve) {
#ifdef SYS_openat2
    if (!Seam::Openat2Refused()) {
        struct open_how how;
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

UniqueFd Duplicate(int fd) {
    return UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

// part (relative, no "..") below at without following a link.
UniqueFd OpenBelowNoLinks(int at, const QByteArray& part, int flags) {
    const int fd = Openat2(at, part.constData(), flags | O_DIRECTORY | O_CLOEXEC,
                           RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS);
    if (fd >= 0 || errno != ENOSYS)
        return UniqueFd(fd);
    UniqueFd dir = Duplicate(at);
    const QList<QByteArray> names = part.split('/');
    for (qsizetype i = 0; i < names.size() && dir.valid(); ++i) {
        if (names[i].isEmpty() || names[i] == ".")
            continue;
        const int nameFlags = i == names.size() - 1
                                  ? (flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                  : (O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        dir = UniqueFd(::openat(dir.get(), names[i].constData(), nameFlags));
    }
    return dir;
}

// Folders reached past PATH_MAX, where no single call takes the path: each removal down there
// would otherwise walk again from "/", one name at a time, and a deep tree would cost the
// square of its depth. The folders on the way are kept, a few, and the next removal starts
// from the deepest one above its own folder. Each was reached without a link when it was
// kept; the file itself is still compared with the record, so a kept folder that has moved
// since leads only to the file the search found. Let go at the end of every batch.
class DeepFolders {
public:
    // A descriptor of the deepest kept folder that is path or lies above it, and its path's
    // length; invalid when none. Only the likely ones are compared byte by byte, deepest
    // first: the paths are long.
    UniqueFd Nearest(const QByteArray& path, qsizetype& length) {
        std::lock_guard lock(m_mutex);
        std::vector<Slot*> candidates;
        for (Slot& slot : m_slots) {
            const qsizetype n = slot.path.size();
            if (n <= path.size() && (n == path.size() || path[n] == '/'))
                candidates.push_back(&slot);
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Slot* a, const Slot* b) { return a->path.size() > b->path.size(); });
        for (Slot* slot : candidates) {
            if (std::memcmp(slot->path.constData(), path.constData(), size_t(slot->path.size())))
                continue;
            slot->used = ++m_clock;
            length = slot->path.size();
            return Duplicate(slot->fd.get());
        }
        return UniqueFd();
    }

    void Keep(const QByteArray& path, UniqueFd fd) {
        if (!fd.valid())
            return;
        std::lock_guard lock(m_mutex);
        for (Slot& slot : m_slots) {
            if (slot.path == path) {
                slot.fd = std::move(fd);
                slot.used = ++m_clock;
                return;
            }
        }
        if (m_slots.size() < Capacity) {
            m_slots.push_back({path, std::move(fd), ++m_clock});
            return;
        }
        Slot* oldest = &m_slots.front();
        for (Slot& slot : m_slots)
            if (slot.used < oldest->used)
                oldest = &slot;
        *oldest = {path, std::move(fd), ++m_clock};
    }

    void Clear() {
        std::lock_guard lock(m_mutex);
        m_slots.clear();
    }

private:
    // Enough for the chain of one deep folder at the usual name lengths and its neighbours;
    // few enough that a low descriptor limit is never felt.
    static constexpr size_t Capacity = 24;
    struct Slot {
        QByteArray path;
        UniqueFd fd; // O_PATH
        quint64 used = 0;
    };
    // A move to another drive runs its copy on a thread of its own.
    std::mutex m_mutex;
    std::vector<Slot> m_slots;
    quint64 m_clock = 0;
};

// Two sets: folders reached without a link, for the changes to found files, and folders
// reached as a path the user named is followed, for looking at files by name.
DeepFolders& Deep(bool followLinks) {
    static DeepFolders linkFree;
    static DeepFolders followed;
    return followLinks ? followed : linkFree;
}

// part (relative, no "..") below at, following links as a path does.
UniqueFd OpenBelow(int at, const QByteArray& part, int flags) {
    return UniqueFd(::openat(at, part.constData(), flags | O_DIRECTORY | O_CLOEXEC));
}

// An absolute folder path of any length: from the deepest kept folder above it, in steps that
// each fit one call, keeping the folder reached at every step.
UniqueFd OpenDeep(const QByteArray& folder, int flags, bool followLinks) {
    constexpr qsizetype Step = 2048;
    DeepFolders& kept = Deep(followLinks);
    qsizetype done = 0;
    UniqueFd at = kept.Nearest(folder, done);
    if (!at.valid()) {
        done = 0;
        at = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    while (at.valid() && done < folder.size()) {
        qsizetype start = done;
        while (start < folder.size() && folder[start] == '/')
            ++start;
        if (start == folder.size())
            break;
        // Whole names only, at least one, as many as fit the step.
        qsizetype end = folder.indexOf('/', start);
        if (end < 0)
            end = folder.size();
        while (end < folder.size()) {
            qsizetype next = folder.indexOf('/', end + 1);
            if (next < 0)
                next = folder.size();
            if (next - start > Step)
                break;
            end = next;
        }
        const QByteArray part = folder.mid(start, end - start);
        at = followLinks ? OpenBelow(at.get(), part, O_PATH)
                         : OpenBelowNoLinks(at.get(), part, O_PATH);
        done = end;
        if (at.valid())
            kept.Keep(folder.left(done), Duplicate(at.get()));
    }
    if (!at.valid())
        return at;
    return UniqueFd(::openat(at.get(), ".", flags | O_DIRECTORY | O_CLOEXEC));
}

// One openat2 for the whole link-free path, root included: a mount placed on the way since
// the search is caught by the entry's own mount ID and device, which the record compares.
UniqueFd OpenFolderNoLinks(const QByteArray& folder, int flags) {
    if (folder.contains("/../") || folder.endsWith("/..")) {
        errno = EXDEV;
        return UniqueFd();
    }
    const int fd = Openat2(AT_FDCWD, folder.constData(), flags | O_DIRECTORY | O_CLOEXEC,
                           RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS);
    if (fd >= 0)
        return UniqueFd(fd);
    const bool tooLong = errno == ENAMETOOLONG || errno == E2BIG || folder.size() >= PATH_MAX;
    if (tooLong && folder.startsWith('/'))
        return OpenDeep(folder, flags, false);
    if (errno == ENOSYS || tooLong)
        return OpenNoLinks(folder, flags);
    return UniqueFd(fd);
}

// statx of name in dir without following it, into the fields the record compares. 0 or errno.
int LookAt(int dir, const char* name, struct stat& st, quint64& mountId) {
    struct statx stx;
    if (::statx(dir, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_MNT_ID,
                &stx) != 0)
        return errno;
    std::memset(&st, 0, sizeof st);
    st.st_dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    st.st_ino = ino_t(stx.stx_ino);
    st.st_mode = mode_t(stx.stx_mode);
    st.st_nlink = nlink_t(stx.stx_nlink);
    st.st_uid = uid_t(stx.stx_uid);
    st.st_gid = gid_t(stx.stx_gid);
    st.st_size = off_t(stx.stx_size);
    st.st_blocks = blkcnt_t(stx.stx_blocks);
    st.st_atim = {time_t(stx.stx_atime.tv_sec), long(stx.stx_atime.tv_nsec)};
    st.st_mtim = {time_t(stx.stx_mtime.tv_sec), long(stx.stx_mtime.tv_nsec)};
    st.st_ctim = {time_t(stx.stx_ctime.tv_sec), long(stx.stx_ctime.tv_nsec)};
    mountId = (stx.stx_mask & STATX_MNT_ID) ? quint64(stx.stx_mnt_id) : 0;
    return 0;
}

constexpr QByteArrayView HeldPrefix(".tidymoor-held-");
// Later tries: the random part must not read as the start of the file's own name, which the
// next run needs to put a leftover back. (Older builds wrote it after HeldPrefix: such a
// leftover goes back with that part in front of its name, in sight at least.)
constexpr QByteArrayView HeldRetryPrefix(".tidymoor-held.");

std::atomic<bool> g_putBackWhileListing{false};

// A private name for leaf in its folder: marked as the program's, the old name kept where it
// fits so that the next run (after a kill, say) can give it back. Later tries add a random
// part.
QByteArray HeldName(const QByteArray& leaf, int attempt) {
    QByteArray name = HeldPrefix.toByteArray();
    if (attempt > 0)
        name = HeldRetryPrefix.toByteArray() +
               QByteArray::number(quint32(std::rand()) ^ quint32(::getpid()) << 8, 16) + '-';
    return name + leaf.left(NAME_MAX - name.size());
}

// A holder's claim on its folder for as long as the entry's folder descriptor is open (a
// description of its own, so the lock is this entry's alone). A put-back takes the folder
// exclusively, so it never touches a name a live holder may be about to act on; a killed
// holder's lock goes with its process. Where no lock can be had (a folder opened only by
// path, a file system without locks) the hold goes on: the worst a put-back could then do is
// give the file back, which the act finds gone.
void ClaimFolder(int folder) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::flock(folder, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return;
        ::usleep(2000); // a put-back holds the folder only for its few renames
    }
}

// A removal after a search that only looked (the grid, the Space Map, duplicates) meets
// folders whose listing gave nothing back: the first removal in each folder of a batch does.
// A run whose walk gives back as it lists has done so already.
std::mutex g_givenBackMutex;
std::set<std::pair<dev_t, ino_t>> g_givenBack;

void PutBackOnce(int folder) {
    if (g_putBackWhileListing)
        return;
    struct stat st;
    if (::fstat(folder, &st) != 0)
        return;
    {
        std::lock_guard lock(g_givenBackMutex);
        if (!g_givenBack.insert({st.st_dev, st.st_ino}).second)
            return;
    }
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return;
    }
    std::vector<QByteArray> held;
    while (const dirent* d = ::readdir(listing))
        if (d->d_name[0] == '.' && IsHeldName(d->d_name))
            held.emplace_back(d->d_name);
    ::closedir(listing);
    PutBackLeftovers(folder, held);
}

// Gives held back its own name in folder without ever replacing an entry: where the file
// system has no RENAME_NOREPLACE, a hard link stands in for it (which a folder cannot have:
// it then stays held).
bool RenameBack(int folder, const char* held, const char* name, const struct stat& st) {
    if (::renameat2(folder, held, folder, name, RENAME_NOREPLACE) == 0)
        return true;
    if ((errno != EINVAL && errno != ENOSYS) || S_ISDIR(st.st_mode))
        return false;
    if (::linkat(folder, held, folder, name, 0) != 0)
        return false;
    struct stat now;
    if (::fstatat(folder, held, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
        now.st_dev == st.st_dev)
        ::unlinkat(folder, held, 0);
    return true;
}

// stat(2) of a path too long for it, links followed.
bool StatDeep(const QByteArray& path, struct stat& st) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return false;
    const UniqueFd parent = OpenDeep(path.left(slash), O_PATH, true);
    return parent.valid() && ::fstatat(parent.get(), path.constData() + slash + 1, &st, 0) == 0;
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
        if (path.size() < PATH_MAX ? ::stat(path.constData(), &st) == 0
                                   : StatDeep(path, st))
            return st.st_dev;
        const qsizetype slash = path.lastIndexOf('/');
        if (slash <= 0)
            return std::nullopt;
        path.truncate(slash);
    }
}

UniqueFd OpenFolderPath(const QByteArray& path, int flags) {
    if (path.size() >= PATH_MAX - 1 && path.startsWith('/'))
        return OpenDeep(path, flags, true);
    flags |= O_DIRECTORY | O_CLOEXEC;
    if (path.size() < PATH_MAX - 1)
        return UniqueFd(::open(path.constData(), flags));

    UniqueFd dir(::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const QList<QByteArray> parts = path.split('/');
    qsizetype last = parts.size() - 1;
    while (last >= 0 && parts[last].isEmpty())
        --last;
    for (qsizetype i = 0; i <= last && dir.valid(); ++i) {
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
        const QByteArray withSlash = root == "/" ? root : root + '/';
        if (!root.isEmpty() && !realRoot.isEmpty() &&
            (folder == root || (folder + '/').startsWith(withSlash))) {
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

    if (const int error = LookAt(entry.folder.get(), entry.leaf.constData(), entry.st,
                                 entry.mountId)) {
        if (error == ENOENT)
            return {FileOpResult::Gone, {}};
        return Fail(QStringLiteral("cannot find the file"), error);
    }
    if (!SameFile(entry.st, entry.mountId, expected))
        return {FileOpResult::Changed, {}};
    return {FileOpResult::Done, {}};
}

FileOpResult Hold(Entry& entry, const FileIdentity& expected, const QString& failure) {
    if (!expected.known || !entry.held.isEmpty())
        return {FileOpResult::Done, {}};
    const int folder = entry.folder.get();
    PutBackOnce(folder);
    ClaimFolder(folder);
    Seam::BeforeHold();
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = HeldName(entry.leaf, attempt);
        if (RenameNoReplace(folder, entry.leaf.constData(), folder, name.constData()) == 0) {
            entry.held = name;
            break;
        }
        const int error = errno;
        if (error == ENOENT)
            return {FileOpResult::Gone, {}};
        if (error != EEXIST || attempt == 16)
            return Fail(failure, error);
    }
    struct stat st;
    quint64 mountId = 0;
    const int error = LookAt(folder, entry.held.constData(), st, mountId);
    if (error == 0 && SameFile(st, mountId, expected)) {
        entry.st = st;
        entry.mountId = mountId;
        return {FileOpResult::Done, {}};
    }
    // What came under the name is not the file compared: it goes back untouched.
    if (error == ENOENT) {
        entry.held.clear();
        return {FileOpResult::Gone, {}};
    }
    return PutBackAfter(entry, {FileOpResult::Changed, {}});
}

bool PutBack(Entry& entry) {
    if (entry.held.isEmpty())
        return true;
    const int folder = entry.folder.get();
    if (RenameNoReplace(folder, entry.held.constData(), folder, entry.leaf.constData()) != 0 &&
        errno != ENOENT)
        return false;
    entry.held.clear();
    // A rename changes the change time, which a copy compares as it reads.
    struct stat st;
    quint64 mountId = 0;
    if (LookAt(folder, entry.leaf.constData(), st, mountId) == 0) {
        entry.st = st;
        entry.mountId = mountId;
    }
    return true;
}

FileOpResult PutBackAfter(Entry& entry, const FileOpResult& result) {
    if (PutBack(entry))
        return result;
    return Fail(QStringLiteral("it is now named '") + PathCodec::Decode(entry.held) +
                QStringLiteral("', since a new file has taken its name"));
}

bool IsHeldName(QByteArrayView name) {
    return !NameBeforeHold(name).isEmpty();
}

QByteArray NameBeforeHold(QByteArrayView held) {
    QByteArrayView rest;
    if (held.startsWith(HeldPrefix)) {
        rest = held.sliced(HeldPrefix.size());
    } else if (held.startsWith(HeldRetryPrefix)) {
        rest = held.sliced(HeldRetryPrefix.size());
        const qsizetype dash = rest.indexOf('-');
        if (dash <= 0)
            return {};
        for (const char c : rest.first(dash))
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return {};
        rest = rest.sliced(dash + 1);
    } else {
        return {};
    }
    if (rest.isEmpty() || rest == "." || rest == ".." || rest.contains('/') || rest.contains('\0'))
        return {};
    return rest.toByteArray();
}

std::vector<QByteArray> PutBackLeftovers(int dirFd, const std::vector<QByteArray>& names) {
    std::vector<QByteArray> back;
    if (names.empty())
        return back;
    const UniqueFd own(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Held by a live holder (or by a settings save): its names are its own. Tried again by
    // the next run that lists the folder.
    if (!own.valid() || ::flock(own.get(), LOCK_EX | LOCK_NB) != 0)
        return back;
    for (const QByteArray& held : names) {
        const QByteArray name = NameBeforeHold(held);
        struct stat st;
        if (name.isEmpty() || ::fstatat(own.get(), held.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Hold only ever takes what a removal acts on.
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode))
            continue;
        if (RenameBack(own.get(), held.constData(), name.constData(), st))
            back.push_back(name);
    }
    return back;
}

void SetPutBackWhileListing(bool on) {
    g_putBackWhileListing = on;
}

bool PutBackWhileListing() {
    return g_putBackWhileListing;
}

void ForgetDeepFolders() {
    Deep(false).Clear();
    Deep(true).Clear();
    std::lock_guard lock(g_givenBackMutex);
    g_givenBack.clear();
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

} // namespace FoundEntry
