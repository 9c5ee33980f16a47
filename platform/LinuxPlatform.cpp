#include "platform/LinuxPlatform.h"

#include "platform/DataHome.h"
#include "platform/FileIdentity.h"
#include "platform/FoundEntry.h"
#include "platform/LinuxFolder.h"
#include "platform/LinuxMove.h"
#include "platform/LinuxTrash.h"
#include "platform/MountTable.h"
#include "platform/PathCodec.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QMimeDatabase>
#include <QMutex>
#include <QProcess>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

using Fd = FoundEntry::UniqueFd;
using FoundEntry::AbsolutePath;
using FoundEntry::DeviceOfNearest;
using FoundEntry::OpenFolderPath;
using FoundEntry::StripSlashes;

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

bool DescribePath(const QString& path, FindData& out) {
    QByteArray leaf;
    const QByteArray bytes = StripSlashes(PathCodec::Encode(path));
    if (bytes == "/")
        return StatEntry(AT_FDCWD, "/", out) && (out.name = QStringLiteral("/"), true);
    Fd parent = OpenParent(path, leaf);
    return parent.valid() && StatEntry(parent.get(), leaf.constData(), out);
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

// --- Drives ----------------------------------------------------------------------------------

namespace {

QByteArray ReadMounts() {
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    return mounts.readAll();
}

// The mount table as last read. The kernel marks an open /proc/self/mounts with a priority
// event whenever something is mounted or unmounted, so one poll tells whether the table read
// before still holds: a walk that asks for every file's drive reads it once, not per file.
class MountTableCache {
public:
    ~MountTableCache() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // The lines and their generation, read again when the table has changed since.
    std::pair<std::shared_ptr<const std::vector<MountLine>>, quint64> Current() {
        const QMutexLocker lock(&m_mutex);
        if (Stale()) {
            m_lines = std::make_shared<const std::vector<MountLine>>(ParseMountLines(Read()));
            ++m_generation;
        }
        return {m_lines, m_generation};
    }

private:
    bool Stale() {
        if (m_fd < 0) {
            m_fd = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
            return true;
        }
        if (!m_lines)
            return true;
        struct pollfd p = {m_fd, POLLPRI, 0};
        int n;
        do {
            n = ::poll(&p, 1, 0);
        } while (n < 0 && errno == EINTR);
        // A poll that cannot answer is no proof that nothing changed.
        return n != 0 || (p.revents & (POLLPRI | POLLERR));
    }

    QByteArray Read() {
        if (m_fd < 0)
            return ReadMounts();
        QByteArray text;
        char buffer[16384];
        if (::lseek(m_fd, 0, SEEK_SET) != 0)
            return ReadMounts();
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(buffer, qsizetype(n));
        }
        return text;
    }

    QMutex m_mutex;
    int m_fd = -1;
    quint64 m_generation = 0;
    std::shared_ptr<const std::vector<MountLine>> m_lines;
};

MountTableCache& TheMountTable() {
    static MountTableCache cache;
    return cache;
}

// The mount that holds path: the deepest mount point above it whose device is the path's, the
// later of two mounts on one point (it hides the earlier). Nothing when the table lists no
// mount above it (a chroot's "/").
std::optional<MountLine> MountHolding(const QString& path) {
    const QByteArray bytes = AbsolutePath(StripSlashes(PathCodec::Encode(path)));
    const QString absolute = PathCodec::Decode(bytes);
    const std::optional<dev_t> device = DeviceOfNearest(bytes);
    const auto lines = TheMountTable().Current().first;

    std::vector<size_t> candidates;
    for (size_t i = 0; i < lines->size(); ++i) {
        const QString& point = (*lines)[i].mountPoint;
        if (point == QLatin1String("/") || absolute == point ||
            (absolute.startsWith(point) && absolute.at(point.size()) == QLatin1Char('/')))
            candidates.push_back(i);
    }
    std::sort(candidates.begin(), candidates.end(), [&](size_t a, size_t b) {
        const qsizetype la = (*lines)[a].mountPoint.size(), lb = (*lines)[b].mountPoint.size();
        return la != lb ? la > lb : a > b;
    });
    // A mount hidden under a later one, or a path reached through a link, shows in the device.
    for (const size_t i : candidates) {
        const QString& point = (*lines)[i].mountPoint;
        if (!device)
            return (*lines)[i];
        struct stat st;
        if (::stat(PathCodec::Encode(point).constData(), &st) == 0 && st.st_dev == *device)
            return (*lines)[i];
    }
    if (!candidates.empty())
        return (*lines)[candidates.front()];
    return std::nullopt;
}

QString WithTrailingSlash(const QString& point) {
    return point.endsWith(QLatin1Char('/')) ? point : point + QLatin1Char('/');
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
    const std::optional<MountLine> line = MountHolding(path);
    return line ? WithTrailingSlash(line->mountPoint) : QStringLiteral("/");
}

AccessTimes LinuxPlatform::AccessTimesOf(const QString& path) {
    const std::optional<MountLine> line = MountHolding(path);
    // Without its mount line the drive's options are unknown; the kernel's default is the
    // likeliest answer.
    return line ? AccessTimesFromOptions(line->options) : AccessTimes::RelAtime;
}

quint64 LinuxPlatform::MountGeneration() {
    return TheMountTable().Current().second;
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

FileOpResult LinuxPlatform::MoveToTrash(const QString& path, const FileIdentity& expected) {
    return LinuxTrash::MoveToTrash(*this, path, expected);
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
