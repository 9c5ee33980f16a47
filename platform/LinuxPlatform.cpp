#include "platform/LinuxPlatform.h"

#include "platform/DataHome.h"
#include "platform/MountTable.h"
#include "platform/PathCodec.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

// A descriptor that closes itself.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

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
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// Opens a folder by path. A path beyond PATH_MAX is opened one component at a time, which the
// kernel allows where a single open() would fail with ENAMETOOLONG.
Fd OpenFolderPath(const QByteArray& path, int flags) {
    flags |= O_DIRECTORY | O_CLOEXEC;
    if (path.size() < PATH_MAX - 1)
        return Fd(::open(path.constData(), flags));

    Fd dir(::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const QList<QByteArray> parts = path.split('/');
    qsizetype last = parts.size() - 1;
    while (last >= 0 && parts[last].isEmpty())
        --last;
    for (qsizetype i = 0; i <= last && dir.valid(); ++i) {
        if (parts[i].isEmpty())
            continue;
        const int partFlags = i == last ? flags : (O_PATH | O_DIRECTORY | O_CLOEXEC);
        dir = Fd(::openat(dir.get(), parts[i].constData(), partFlags));
    }
    return dir;
}

// The folder that holds the last component of path, and that component's name: every change
// to a file is made relative to its folder.
Fd OpenParent(const QString& path, QByteArray& leaf, int flags = O_PATH) {
    const QByteArray bytes = StripSlashes(PathCodec::Encode(path));
    const qsizetype slash = bytes.lastIndexOf('/');
    if (bytes.isEmpty() || bytes == "/") {
        leaf.clear();
        errno = EINVAL;
        return Fd();
    }
    leaf = bytes.mid(slash + 1);
    const QByteArray dir = slash < 0    ? QByteArray(".")
                           : slash == 0 ? QByteArray("/")
                                        : bytes.left(slash);
    return OpenFolderPath(dir, flags);
}

RawTime ToRawTime(const struct statx_timestamp& t, bool known) {
    return known ? RawTime{t.tv_sec, t.tv_nsec, true} : RawTime{};
}

quint32 AttributesFor(mode_t mode, const QByteArray& name) {
    quint32 attributes = 0;
    if (S_ISDIR(mode))
        attributes |= Attr::Directory;
    if (name.startsWith('.'))
        attributes |= Attr::Hidden;
    // A link's own permission bits mean nothing, so a link is never read-only.
    if (!S_ISLNK(mode) && !(mode & S_IWUSR))
        attributes |= Attr::ReadOnly;
    return attributes;
}

// statx relative to dirfd without following a link. False for what the program passes over:
// FIFOs, sockets and device nodes, or an entry that is gone.
bool StatEntry(int dirfd, const QByteArray& name, FindData& out) {
    struct statx stx;
    if (::statx(dirfd, name.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID, &stx) != 0)
        return false;
    const mode_t mode = stx.stx_mode;
    if (!S_ISDIR(mode) && !S_ISREG(mode) && !S_ISLNK(mode))
        return false;
    const QByteArray shownName = name.isEmpty() ? QByteArray("/") : name;
    out.name = PathCodec::Decode(shownName);
    out.attributes = AttributesFor(mode, shownName);
    out.creationTime = ToRawTime(stx.stx_btime, stx.stx_mask & STATX_BTIME);
    out.lastAccessTime = ToRawTime(stx.stx_atime, stx.stx_mask & STATX_ATIME);
    out.lastWriteTime = ToRawTime(stx.stx_mtime, stx.stx_mask & STATX_MTIME);
    out.size = S_ISDIR(mode) ? 0 : quint64(stx.stx_size);
    out.device = quint64(makedev(stx.stx_dev_major, stx.stx_dev_minor));
    out.isLink = S_ISLNK(mode);
    out.inode = quint64(stx.stx_ino);
    out.mountId = (stx.stx_mask & STATX_MNT_ID) ? quint64(stx.stx_mnt_id) : 0;
    out.fileType = quint32(mode & S_IFMT);
    out.changeTime = ToRawTime(stx.stx_ctime, stx.stx_mask & STATX_CTIME);
    out.allocatedBlocks = quint64(stx.stx_blocks);
    out.mountRoot = (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                    (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return true;
}

struct LinuxDirent64 {
    quint64 d_ino;
    qint64 d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

EntryKind KindOf(unsigned char type) {
    switch (type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK:
        return EntryKind::Link;
    case DT_UNKNOWN:
        return EntryKind::Unknown;
    default:
        return EntryKind::Other;
    }
}

class LinuxFolder : public Folder {
public:
    // Takes over fd, an open folder. nullptr when the listing cannot be read at all.
    static std::unique_ptr<Folder> Read(Fd fd, const QByteArray& ownName) {
        if (!fd.valid())
            return nullptr;
        std::unique_ptr<LinuxFolder> folder(new LinuxFolder(std::move(fd), ownName));
        if (!folder->ReadEntries())
            return nullptr;
        return folder;
    }

    const std::vector<FolderEntry>& Entries() const override { return m_entries; }

    bool Describe(size_t i, FindData& out) override {
        return i < m_raw.size() && StatEntry(m_fd.get(), m_raw[i], out);
    }

    std::unique_ptr<Folder> OpenChild(const QString& name) override {
        const QByteArray raw = PathCodec::Encode(name);
        return Read(Fd(::openat(m_fd.get(), raw.constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)),
                    raw);
    }

    quint64 Device() const override {
        struct stat st;
        return ::fstat(m_fd.get(), &st) == 0 ? quint64(st.st_dev) : 0;
    }

    quint32 Attributes() const override {
        struct stat st;
        if (::fstat(m_fd.get(), &st) != 0)
            return Attr::Directory;
        return AttributesFor(st.st_mode, m_ownName);
    }

private:
    LinuxFolder(Fd fd, const QByteArray& ownName) : m_fd(std::move(fd)), m_ownName(ownName) {}

    bool ReadEntries() {
        std::vector<char> buffer(64 * 1024);
        bool readSome = false;
        for (;;) {
            const long n = ::syscall(SYS_getdents64, m_fd.get(), buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // getdents failed halfway: keep what came so far, as a short listing.
                return readSome;
            }
            readSome = true;
            if (n == 0)
                return true;
            for (long pos = 0; pos < n;) {
                const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer.data() + pos);
                pos += d->d_reclen;
                const char* name = d->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                QByteArray raw(name);
                m_entries.push_back({PathCodec::Decode(raw), KindOf(d->d_type)});
                m_raw.push_back(std::move(raw));
            }
        }
    }

    Fd m_fd;
    QByteArray m_ownName;
    std::vector<FolderEntry> m_entries;
    std::vector<QByteArray> m_raw;
};

bool DescribePath(const QString& path, FindData& out) {
    QByteArray leaf;
    const QByteArray bytes = StripSlashes(PathCodec::Encode(path));
    if (bytes == "/")
        return StatEntry(AT_FDCWD, QByteArray("/"), out) && (out.name = QStringLiteral("/"), true);
    Fd parent = OpenParent(path, leaf);
    return parent.valid() && StatEntry(parent.get(), leaf, out);
}

// --- Trash ---------------------------------------------------------------------------------

bool MakeFolders(const QByteArray& path, mode_t mode) {
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const QByteArray prefix = path.left(i);
        if (::mkdir(prefix.constData(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray HomeTrashPath() {
    return PathCodec::Encode(DataHome()) + "/Trash";
}

// The device the home trash lives on: its own, or that of the nearest folder above it that
// exists, since the trash itself is only made when something goes into it.
std::optional<dev_t> DeviceOfNearest(QByteArray path) {
    for (;;) {
        struct stat st;
        if (::stat(path.constData(), &st) == 0)
            return st.st_dev;
        const qsizetype slash = path.lastIndexOf('/');
        if (slash <= 0)
            return std::nullopt;
        path.truncate(slash);
    }
}

// A trash folder the user owns, made when missing; a link or someone else's folder is refused.
Fd OpenOwnFolder(int at, const char* name) {
    if (::mkdirat(at, name, 0700) != 0 && errno != EEXIST)
        return Fd();
    Fd fd(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return fd;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 022)) {
        errno = EPERM;
        return Fd();
    }
    return fd;
}

struct TrashCan {
    QByteArray path;   // holds info/ and files/
    QByteArray topdir; // "/"-ended for a top-directory trash, empty for the home trash
    Fd info;
    Fd files;
};

bool OpenCanFolders(TrashCan& can, int canFd) {
    can.info = OpenOwnFolder(canFd, "info");
    if (!can.info.valid())
        return false;
    can.files = OpenOwnFolder(canFd, "files");
    return can.files.valid();
}

// Finds the trash for a file on device fileDevice at realPath: the home trash when it shares
// the device, else a trash at the top of the file's own mount. Never one on another device.
std::optional<TrashCan> FindTrashCan(const QByteArray& realPath, dev_t fileDevice,
                                     Platform& platform, QString& why) {
    const QByteArray home = HomeTrashPath();
    const std::optional<dev_t> homeDevice = DeviceOfNearest(home);
    if (homeDevice && *homeDevice == fileDevice) {
        TrashCan can;
        can.path = home;
        if (!MakeFolders(home, 0700)) {
            why = QStringLiteral("cannot make the home trash: ") + ErrorText(errno);
            return std::nullopt;
        }
        Fd canFd(::open(home.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!canFd.valid() || !OpenCanFolders(can, canFd.get())) {
            why = QStringLiteral("home trash unusable: ") + ErrorText(errno);
            return std::nullopt;
        }
        return can;
    }

    const QByteArray topdir = PathCodec::Encode(platform.MountRootOf(PathCodec::Decode(realPath)));
    Fd top = OpenFolderPath(topdir, O_RDONLY);
    struct stat topStat;
    if (!top.valid() || ::fstat(top.get(), &topStat) != 0 || topStat.st_dev != fileDevice) {
        why = QStringLiteral("no trash on the file's own device");
        return std::nullopt;
    }
    const QByteArray uid = QByteArray::number(uint(::getuid()));

    // $topdir/.Trash/$uid, only when .Trash is a real sticky folder that nobody can swap.
    struct stat shared;
    if (::fstatat(top.get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)) {
        Fd sharedFd(::openat(top.get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sharedFd.valid()) {
            Fd canFd = OpenOwnFolder(sharedFd.get(), uid.constData());
            TrashCan can;
            can.path = topdir + ".Trash/" + uid;
            can.topdir = topdir;
            if (canFd.valid() && OpenCanFolders(can, canFd.get()))
                return can;
        }
    }

    const QByteArray ownName = ".Trash-" + uid;
    Fd canFd = OpenOwnFolder(top.get(), ownName.constData());
    TrashCan can;
    can.path = topdir + ownName;
    can.topdir = topdir;
    if (canFd.valid() && OpenCanFolders(can, canFd.get()))
        return can;
    why = QStringLiteral("no usable trash on ") + PathCodec::Decode(topdir) + QStringLiteral(": ") +
          ErrorText(errno);
    return std::nullopt;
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
            errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

QByteArray LocalDateTimeText() {
    const time_t now = ::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    char text[32];
    const size_t n = ::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return QByteArray(text, qsizetype(n));
}

// The real location of an open folder, links resolved, so the trash's Path= names the place
// a restore puts the file back.
QByteArray RealFolderPath(int fd, const QByteArray& fallback) {
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || n >= qsizetype(sizeof buffer) || buffer[0] != '/')
        return fallback;
    return QByteArray(buffer, n);
}

QByteArray AbsolutePath(const QByteArray& path) {
    if (path.startsWith('/'))
        return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return path;
    return StripSlashes(QByteArray(cwd)) + "/" + path;
}

// Renames without replacing; file systems that do not know RENAME_NOREPLACE get a check first.
int RenameNoReplace(int fromDir, const char* from, int toDir, const char* to) {
    if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat st;
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromDir, from, toDir, to);
}

// --- Moving across file systems -------------------------------------------------------------

bool CopyContent(int from, int to, quint64 total, const CopyProgress& progress, bool& cancelled) {
    std::vector<char> buffer(256 * 1024);
    quint64 copied = 0;
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!WriteAll(to, buffer.data(), size_t(n)))
            return false;
        copied += quint64(n);
        if (progress && !progress(copied, qMax(total, copied))) {
            cancelled = true;
            return false;
        }
    }
}

QByteArray TemporaryName(int attempt) {
    return ".tidymoor-" + QByteArray::number(qint64(::getpid())) + "-" +
           QByteArray::number(qint64(::time(nullptr)), 16) + "-" + QByteArray::number(attempt) +
           ".part";
}

// Copies the file or link leaf of srcDir to a fresh temporary name in dstDir, with mode, owner
// (where allowed) and times. On success tempName holds that name; on failure nothing is left.
bool CopyToTemporary(int srcDir, const QByteArray& leaf, const struct stat& st, int dstDir,
                     QByteArray& tempName, QString& why, const CopyProgress& progress,
                     bool& cancelled) {
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlinkat(srcDir, leaf.constData(), target.data(), target.size());
        if (n < 0 || size_t(n) >= target.size()) {
            why = QStringLiteral("cannot read the link: ") + ErrorText(errno);
            return false;
        }
        target[size_t(n)] = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            tempName = TemporaryName(attempt);
            if (::symlinkat(target.data(), dstDir, tempName.constData()) == 0) {
                const struct timespec times[2] = {st.st_atim, st.st_mtim};
                ::utimensat(dstDir, tempName.constData(), times, AT_SYMLINK_NOFOLLOW);
                return true;
            }
            if (errno != EEXIST)
                break;
        }
        why = QStringLiteral("cannot make the link: ") + ErrorText(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = QStringLiteral("only files can be moved to another file system");
        return false;
    }

    Fd in(::openat(srcDir, leaf.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.valid()) {
        why = QStringLiteral("cannot open the source: ") + ErrorText(errno);
        return false;
    }
    Fd out;
    for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
        tempName = TemporaryName(attempt);
        out = Fd(::openat(dstDir, tempName.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid() && errno != EEXIST)
            break;
    }
    if (!out.valid()) {
        why = QStringLiteral("cannot make the temporary file: ") + ErrorText(errno);
        return false;
    }

    bool ok = CopyContent(in.get(), out.get(), quint64(st.st_size), progress, cancelled);
    int error = errno;
    if (ok) {
        // Owner first: changing it clears set-id bits, which the mode then puts back.
        if (::fchown(out.get(), st.st_uid, st.st_gid) != 0) {
            // Not ours to give away: the moved file belongs to whoever moved it.
        }
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ok = ::fchmod(out.get(), st.st_mode & 07777) == 0 && ::futimens(out.get(), times) == 0 &&
             ::fsync(out.get()) == 0;
        error = errno;
    }
    if (ok) {
        ok = ::close(out.release()) == 0;
        error = errno;
    }
    if (!ok) {
        out.reset();
        ::unlinkat(dstDir, tempName.constData(), 0);
        why = QStringLiteral("copy failed: ") + ErrorText(error);
        return false;
    }
    return true;
}

// --- Shell ------------------------------------------------------------------------------

// What the desktop's tools take for a path: the path itself, or a file URI when its bytes are
// not UTF-8 and would not survive the trip through a QString argument.
QString ShellArgument(const QString& path) {
    const QByteArray bytes = PathCodec::Encode(path);
    if (bytes == path.toUtf8())
        return path;
    return QString::fromLatin1("file://" + TrashRules::EncodePath(AbsolutePath(bytes)));
}

QString FileUri(const QString& path) {
    return QString::fromLatin1("file://" +
                               TrashRules::EncodePath(AbsolutePath(PathCodec::Encode(path))));
}

QString MimeNameOf(Platform& platform, const QString& path) {
    if (platform.IsFolder(path))
        return QStringLiteral("inode/directory");
    QByteArray head;
    platform.ReadBytes(path, 0, 4096, head);
    QByteArray leaf = StripSlashes(PathCodec::Encode(path));
    leaf = leaf.mid(leaf.lastIndexOf('/') + 1);
    return QMimeDatabase()
        .mimeTypeForFileNameAndData(PathCodec::DisplayText(PathCodec::Decode(leaf)), head)
        .name();
}

QString DefaultApplicationFor(const QString& mime) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!query.waitForStarted(3000))
        return {};
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

bool PathExists(const QString& path) {
    QByteArray leaf;
    if (StripSlashes(PathCodec::Encode(path)) == "/")
        return true;
    Fd parent = OpenParent(path, leaf);
    struct stat st;
    return parent.valid() && ::fstatat(parent.get(), leaf.constData(), &st, 0) == 0;
}

} // namespace

namespace TrashRules {

QByteArray EncodePath(const QByteArray& path) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(path.size() * 3 / 2);
    for (const char ch : path) {
        const unsigned char c = uchar(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || std::strchr("/-_.!~*'()", c) != nullptr;
        if (keep && c != 0) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

QString TrashFolderFor(const QString& path) {
    FindData fd;
    if (!DescribePath(path, fd))
        return {};
    QString why;
    LinuxPlatform platform;
    const QByteArray absolute = AbsolutePath(StripSlashes(PathCodec::Encode(path)));
    std::optional<TrashCan> can = FindTrashCan(absolute, dev_t(fd.device), platform, why);
    return can ? PathCodec::Decode(can->path) : QString();
}

} // namespace TrashRules

// --- Folders and entries ----------------------------------------------------------------------

std::unique_ptr<Folder> LinuxPlatform::OpenFolder(const QString& path) {
    const QByteArray bytes = StripSlashes(PathCodec::Encode(path));
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray ownName = bytes == "/" ? QByteArray() : bytes.mid(slash + 1);
    // A folder the user named by a link is the folder it leads to, as a shell's cd takes it;
    // below it the walk never follows a link (OpenChild).
    return LinuxFolder::Read(OpenFolderPath(bytes, O_RDONLY), ownName);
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

// --- Drives ----------------------------------------------------------------------------------

namespace {
QByteArray ReadMounts() {
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    return mounts.readAll();
}
} // namespace

std::vector<DriveInfo> LinuxPlatform::Drives() {
    return DriveList(ReadMounts(), SystemMountProbe());
}

bool LinuxPlatform::DriveReady(const QString& root) {
    Fd fd = OpenFolderPath(PathCodec::Encode(root), O_RDONLY);
    if (!fd.valid())
        return false;
    char buffer[4096];
    long n;
    do {
        n = ::syscall(SYS_getdents64, fd.get(), buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    return n >= 0;
}

QString LinuxPlatform::MountRootOf(const QString& path) {
    const QByteArray bytes = AbsolutePath(StripSlashes(PathCodec::Encode(path)));
    const QString absolute = PathCodec::Decode(bytes);
    const std::optional<dev_t> device = DeviceOfNearest(bytes);

    std::vector<QString> candidates;
    for (const MountLine& line : ParseMountLines(ReadMounts())) {
        const QString& point = line.mountPoint;
        if (point == QLatin1String("/") || absolute == point ||
            (absolute.startsWith(point) && absolute.at(point.size()) == QLatin1Char('/')))
            candidates.push_back(point);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // A mount hidden under a later one, or a path reached through a link, shows in the device.
    for (const QString& point : candidates) {
        struct stat st;
        if (!device ||
            (::stat(PathCodec::Encode(point).constData(), &st) == 0 && st.st_dev == *device))
            return point.endsWith(QLatin1Char('/')) ? point : point + QLatin1Char('/');
    }
    if (!candidates.empty()) {
        const QString& point = candidates.front();
        return point.endsWith(QLatin1Char('/')) ? point : point + QLatin1Char('/');
    }
    return QStringLiteral("/");
}

std::optional<FreeSpaceBasic> LinuxPlatform::FreeSpace(const QString& root) {
    struct statvfs vfs;
    if (::statvfs(PathCodec::Encode(root).constData(), &vfs) != 0)
        return std::nullopt;
    FreeSpaceBasic out;
    out.sectorsPerCluster = 1;
    out.bytesPerSector = quint64(vfs.f_frsize);
    out.freeClusters = quint64(vfs.f_bavail);
    out.totalClusters = quint64(vfs.f_blocks);
    return out;
}

std::optional<FreeSpaceEx> LinuxPlatform::FreeSpaceExtended(const QString& root) {
    struct statvfs vfs;
    if (::statvfs(PathCodec::Encode(root).constData(), &vfs) != 0)
        return std::nullopt;
    const quint64 unit = quint64(vfs.f_frsize);
    FreeSpaceEx out;
    out.freeBytesAvailable = quint64(vfs.f_bavail) * unit;
    out.totalBytes = quint64(vfs.f_blocks) * unit;
    out.totalFreeBytes = quint64(vfs.f_bfree) * unit;
    return out;
}

int LinuxPlatform::OsBuildNumber() {
    return 0;
}

// --- Changes to files -------------------------------------------------------------------------

FileOpResult LinuxPlatform::MoveToTrash(const QString& path) {
    QByteArray leaf;
    Fd parent = OpenParent(path, leaf, O_RDONLY);
    if (!parent.valid())
        return Fail(QStringLiteral("cannot open the file's folder"), errno);
    struct stat st;
    if (::fstatat(parent.get(), leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Fail(QStringLiteral("cannot find the file"), errno);

    const QByteArray given = AbsolutePath(StripSlashes(PathCodec::Encode(path)));
    const QByteArray givenFolder = given.left(given.lastIndexOf('/'));
    QByteArray realFolder = RealFolderPath(parent.get(), givenFolder);
    const QByteArray real = StripSlashes(realFolder) + "/" + leaf;

    QString why;
    std::optional<TrashCan> can = FindTrashCan(real, st.st_dev, *this, why);
    if (!can)
        return Fail(why);

    QByteArray original = real;
    if (!can->topdir.isEmpty()) {
        if (!real.startsWith(can->topdir))
            return Fail(QStringLiteral("the file is not below its trash's top folder"));
        original = real.mid(can->topdir.size());
    }
    const QByteArray info = "[Trash Info]\nPath=" + TrashRules::EncodePath(original) +
                            "\nDeletionDate=" + LocalDateTimeText() + "\n";

    // Leave room for a counter and ".trashinfo" within a name's 255 bytes.
    QByteArray base = leaf;
    if (base.size() > NAME_MAX - 20)
        base.truncate(NAME_MAX - 20);

    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QByteArray name = attempt == 1 ? base : base + "." + QByteArray::number(attempt);
        const QByteArray infoName = name + ".trashinfo";
        Fd out(::openat(can->info.get(), infoName.constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid()) {
            if (errno == EEXIST)
                continue;
            return Fail(QStringLiteral("cannot write the trash information"), errno);
        }
        bool written =
            WriteAll(out.get(), info.constData(), size_t(info.size())) && ::fsync(out.get()) == 0;
        int error = errno;
        if (written) {
            written = ::close(out.release()) == 0;
            error = errno;
        }
        if (!written) {
            out.reset();
            ::unlinkat(can->info.get(), infoName.constData(), 0);
            return Fail(QStringLiteral("cannot write the trash information"), error);
        }
        if (RenameNoReplace(parent.get(), leaf.constData(), can->files.get(), name.constData()) ==
            0)
            return {FileOpResult::Done, {}};
        error = errno;
        ::unlinkat(can->info.get(), infoName.constData(), 0);
        if (error != EEXIST)
            return Fail(QStringLiteral("cannot move the file into the trash"), error);
    }
    return Fail(QStringLiteral("no free name in the trash"));
}

FileOpResult LinuxPlatform::DeleteFile(const QString& path) {
    QByteArray leaf;
    Fd parent = OpenParent(path, leaf);
    if (!parent.valid())
        return Fail(QStringLiteral("cannot open the file's folder"), errno);
    if (::unlinkat(parent.get(), leaf.constData(), 0) != 0)
        return Fail(QStringLiteral("cannot delete"), errno);
    return {FileOpResult::Done, {}};
}

FileOpResult LinuxPlatform::MoveFile(const QString& path, const QString& destinationFolder,
                                     const ReplaceQuestion& askReplace,
                                     const CopyProgress& progress) {
    QByteArray leaf;
    Fd srcDir = OpenParent(path, leaf, O_RDONLY);
    if (!srcDir.valid())
        return Fail(QStringLiteral("cannot open the file's folder"), errno);
    struct stat src;
    if (::fstatat(srcDir.get(), leaf.constData(), &src, AT_SYMLINK_NOFOLLOW) != 0)
        return Fail(QStringLiteral("cannot find the file"), errno);
    Fd dstDir = OpenFolderPath(StripSlashes(PathCodec::Encode(destinationFolder)), O_RDONLY);
    if (!dstDir.valid())
        return Fail(QStringLiteral("cannot open the target folder"), errno);

    QString target = destinationFolder;
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    target += PathCodec::Decode(leaf);

    bool replace = false;
    struct stat existing;
    if (::fstatat(dstDir.get(), leaf.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (existing.st_dev == src.st_dev && existing.st_ino == src.st_ino)
            return Fail(QStringLiteral("source and target are the same file"));
        if (!askReplace || !askReplace(target, path))
            return {FileOpResult::Declined, {}};
        replace = true;
    }

    const int sameFs =
        replace ? ::renameat(srcDir.get(), leaf.constData(), dstDir.get(), leaf.constData())
                : RenameNoReplace(srcDir.get(), leaf.constData(), dstDir.get(), leaf.constData());
    if (sameFs == 0)
        return {FileOpResult::Done, {}};
    if (errno != EXDEV)
        return Fail(QStringLiteral("cannot move"), errno);

    // Another file system: the source goes only once a complete, flushed copy has its name.
    // Finding out late that the source cannot be removed would leave the file twice.
    if (::faccessat(srcDir.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return Fail(QStringLiteral("the source cannot be removed"), errno);
    QByteArray tempName;
    QString why;
    bool cancelled = false;
    if (!CopyToTemporary(srcDir.get(), leaf, src, dstDir.get(), tempName, why, progress, cancelled))
        return cancelled ? FileOpResult{FileOpResult::Declined, {}} : Fail(why);
    const int placed =
        replace
            ? ::renameat(dstDir.get(), tempName.constData(), dstDir.get(), leaf.constData())
            : RenameNoReplace(dstDir.get(), tempName.constData(), dstDir.get(), leaf.constData());
    if (placed != 0) {
        const int error = errno;
        ::unlinkat(dstDir.get(), tempName.constData(), 0);
        return Fail(QStringLiteral("cannot name the copy"), error);
    }
    ::fsync(dstDir.get());
    if (::unlinkat(srcDir.get(), leaf.constData(), 0) != 0) {
        const int error = errno;
        // Undo rather than leave the file in two places; a replaced target is gone either way.
        if (!replace)
            ::unlinkat(dstDir.get(), leaf.constData(), 0);
        return Fail(QStringLiteral("the source cannot be removed"), error);
    }
    return {FileOpResult::Done, {}};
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

// --- Shell services -----------------------------------------------------------------------------

int LinuxPlatform::OpenAssociated(const QString& path) {
    if (!PathExists(path))
        return 2;
    if (!DefaultApplicationFor(MimeNameOf(*this, path)).isEmpty())
        return QProcess::startDetached(QStringLiteral("xdg-open"), {ShellArgument(path)}) ? 42 : 31;
    // No default in the MIME lists, but the opener has fallbacks of its own (the desktop's own
    // tool, mailcap). Its exit status tells whether one of them took the file; when it is still
    // running after a moment it has started a program in the foreground, which is success.
    auto* opener = new QProcess;
    opener->start(QStringLiteral("xdg-open"), {ShellArgument(path)});
    if (!opener->waitForStarted(3000)) {
        delete opener;
        return 31;
    }
    if (opener->waitForFinished(3000)) {
        const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        delete opener;
        return opened ? 42 : 31;
    }
    // Left to finish by itself: deleting it would kill the program the user has just opened.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return 42;
}

QString LinuxPlatform::AssociatedApplication(const QString& path) {
    if (!PathExists(path))
        return {};
    return DefaultApplicationFor(MimeNameOf(*this, path));
}

bool LinuxPlatform::StartProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

bool LinuxPlatform::ShowProperties(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    const QString dbus = QStringLiteral("org.freedesktop.DBus");

    // Ask the bus first with a short timeout: a call to a name nobody owns or can start would
    // otherwise wait for the default 25 seconds.
    QDBusMessage owned = QDBusMessage::createMethodCall(
        dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("NameHasOwner"));
    owned << service;
    QDBusMessage reply = bus.call(owned, QDBus::Block, 1000);
    bool available = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                     reply.arguments().first().toBool();
    if (!available) {
        QDBusMessage activatable =
            QDBusMessage::createMethodCall(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus,
                                           QStringLiteral("ListActivatableNames"));
        reply = bus.call(activatable, QDBus::Block, 1000);
        available = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                    reply.arguments().first().toStringList().contains(service);
    }
    if (!available)
        return false;

    QDBusMessage show =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QStringLiteral("ShowItemProperties"));
    show << QStringList{FileUri(path)} << QString();
    reply = bus.call(show, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}
