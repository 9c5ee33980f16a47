// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LinuxPlatform.h"

#include "platform/FoundEntry.h"
#include "platform/MountTable.h"
#include "platform/PathCodec.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {
using Fd = FoundEntry::UniqueFd;
using FoundEntry::AbsolutePath;
using FoundEntry::DeviceOfNearest;
using FoundEntry::OpenFolderPath;
using FoundEntry::StripSlashes;
} // namespace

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
        if (!m_fd.valid()) {
            m_fd.reset(::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC));
            return true;
        }
        if (!m_lines)
            return true;
        struct pollfd p = {m_fd.get(), POLLPRI, 0};
        int n;
        do {
            n = ::poll(&p, 1, 0);
        } while (n < 0 && errno == EINTR);
        // A poll that cannot answer is no proof that nothing changed.
        return n != 0 || (p.revents & (POLLPRI | POLLERR));
    }

    QByteArray Read() {
        if (!m_fd.valid())
            return ReadMounts();
        QByteArray text;
        char buffer[16384];
        if (::lseek(m_fd.get(), 0, SEEK_SET) != 0)
            return ReadMounts();
        for (;;) {
            const ssize_t n = ::read(m_fd.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(buffer, qsizetype(n));
        }
        return text;
    }

    QMutex m_mutex;
    UniqueFd m_fd;
    quint64 m_generation = 0;
    std::shared_ptr<const std::vector<MountLine>> m_lines;
};

MountTableCache& TheMountTable() {
    static MountTableCache cache;
    return cache;
}

// The device under each mount point, as long as the table has not changed: every file a
// removal logs asks for its drive, and stat of the same mount point per file was a third of
// that question's cost.
class MountPointDevices {
public:
    std::optional<dev_t> Of(const QString& point, quint64 generation) {
        {
            const QMutexLocker lock(&m_mutex);
            if (generation != m_generation) {
                m_devices.clear();
                m_generation = generation;
            }
            const auto it = m_devices.constFind(point);
            if (it != m_devices.cend())
                return *it;
        }
        struct stat st;
        if (::stat(PathCodec::Encode(point).constData(), &st) != 0)
            return std::nullopt; // not kept: the point may answer on the next file
        const QMutexLocker lock(&m_mutex);
        if (generation == m_generation)
            m_devices.insert(point, st.st_dev);
        return st.st_dev;
    }

private:
    QMutex m_mutex;
    quint64 m_generation = 0;
    QHash<QString, dev_t> m_devices;
};

// The mount that holds path: the deepest mount point above it whose device is the path's, the
// later of two mounts on one point (it hides the earlier). Nothing when the table lists no
// mount above it (a chroot's "/").
std::optional<MountLine> MountHolding(const QString& path) {
    const QByteArray bytes = AbsolutePath(StripSlashes(PathCodec::Encode(path)));
    const QString absolute = PathCodec::Decode(bytes);
    const auto [lines, generation] = TheMountTable().Current();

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
    // Only one mount above it: that one, whatever the device says. Asking it costs a stat of
    // the whole path, for every file a removal logs.
    if (candidates.size() == 1)
        return (*lines)[candidates.front()];
    // A mount hidden under a later one, or a path reached through a link, shows in the device.
    const std::optional<dev_t> device = candidates.empty() ? std::nullopt : DeviceOfNearest(bytes);
    for (const size_t i : candidates) {
        const QString& point = (*lines)[i].mountPoint;
        if (!device)
            return (*lines)[i];
        static MountPointDevices devices;
        if (devices.Of(point, generation) == *device)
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
