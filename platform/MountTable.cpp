// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MountTable.h"

#include "platform/PathCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>

namespace {

QByteArray Unescape(const QByteArray& field) {
    if (!field.contains('\\'))
        return field;
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out += char(((a - '0') << 6) | ((b - '0') << 3) | (d - '0'));
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString WithSlash(const QString& mountPoint) {
    return mountPoint.endsWith(QLatin1Char('/')) ? mountPoint : mountPoint + QLatin1Char('/');
}

class SystemProbe : public MountProbe {
public:
    bool IsFolder(const QString& mountPoint) override {
        struct stat st;
        return ::stat(PathCodec::Encode(mountPoint).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    std::optional<quint64> DeviceOf(const QString& mountPoint) override {
        struct stat st;
        if (::stat(PathCodec::Encode(mountPoint).constData(), &st) != 0)
            return std::nullopt;
        return quint64(st.st_dev);
    }
    bool IsRemovable(const QString& source) override {
        // /dev/disk/by-uuid/... and /dev/mapper names lead to the kernel's own name.
        const QString device = QFileInfo(source).canonicalFilePath();
        if (device.isEmpty())
            return false;
        const QString sysPath =
            QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(device).fileName())
                .canonicalFilePath();
        if (sysPath.isEmpty())
            return false;
        if (sysPath.contains(QLatin1String("/usb")))
            return true;
        // A partition keeps the flag in its disk's folder, one level up.
        for (const QString& dir : {sysPath, QFileInfo(sysPath).path()}) {
            QFile flag(dir + QStringLiteral("/removable"));
            if (flag.open(QIODevice::ReadOnly))
                return flag.readAll().trimmed() == "1";
        }
        return false;
    }
};

} // namespace

std::vector<MountLine> ParseMountLines(const QByteArray& text) {
    std::vector<MountLine> out;
    for (const QByteArray& raw : text.split('\n')) {
        const QList<QByteArray> fields = raw.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        MountLine line;
        line.source = PathCodec::Decode(Unescape(fields[0]));
        line.mountPoint = PathCodec::Decode(Unescape(fields[1]));
        line.fsType = PathCodec::Decode(Unescape(fields[2]));
        if (fields.size() > 3)
            line.options = PathCodec::Decode(Unescape(fields[3]));
        if (line.mountPoint.size() > 1 && line.mountPoint.endsWith(QLatin1Char('/')))
            line.mountPoint.chop(1);
        out.push_back(std::move(line));
    }
    return out;
}

MountProbe& SystemMountProbe() {
    static SystemProbe probe;
    return probe;
}

bool IsPseudoFileSystem(const MountLine& line) {
    static const QSet<QString> pseudo = {
        "proc",     "sysfs",      "cgroup",    "cgroup2",         "devpts",      "devtmpfs",
        "mqueue",   "debugfs",    "tracefs",   "securityfs",      "pstore",      "bpf",
        "autofs",   "configfs",   "fusectl",   "hugetlbfs",       "binfmt_misc", "nsfs",
        "efivarfs", "rpc_pipefs", "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
    if (pseudo.contains(line.fsType))
        return true;
    // Snap packages are read-only images of programs, not places to reclaim space from.
    return line.fsType == QLatin1String("squashfs") &&
           (line.mountPoint.startsWith(QLatin1String("/snap/")) ||
            line.source.endsWith(QLatin1String(".snap")));
}

bool OffersUserFiles(const MountLine& line) {
    if (IsPseudoFileSystem(line))
        return false;
    for (const QLatin1String place :
         {QLatin1String("/proc"), QLatin1String("/sys"), QLatin1String("/dev")}) {
        if (line.mountPoint == place || (line.mountPoint.startsWith(place) &&
                                         line.mountPoint.at(place.size()) == QLatin1Char('/')))
            return false;
    }
    return true;
}

AccessTimes AccessTimesFromOptions(const QString& options) {
    bool noatime = false, relatime = false, strictatime = false, lazytime = false;
    for (const QStringView option : QStringView(options).split(QLatin1Char(','))) {
        if (option == QLatin1String("noatime"))
            noatime = true;
        else if (option == QLatin1String("relatime"))
            relatime = true;
        else if (option == QLatin1String("strictatime"))
            strictatime = true;
        else if (option == QLatin1String("lazytime"))
            lazytime = true;
    }
    // What a reader of the times sees decides: a drive that never updates them first, then
    // the once-a-day limit. Lazytime is named only where it is the whole story, since a
    // running system shows its in-memory times to every reader.
    if (noatime)
        return AccessTimes::NoAtime;
    if (relatime && !strictatime)
        return AccessTimes::RelAtime;
    return lazytime ? AccessTimes::LazyTime : AccessTimes::StrictAtime;
}

DriveKind KindOfMount(const MountLine& line, MountProbe& probe) {
    static const QSet<QString> remote = {
        "nfs",  "nfs4",      "cifs",  "smb3",           "smbfs",      "fuse.sshfs", "9p",
        "ceph", "glusterfs", "davfs", "fuse.glusterfs", "fuse.davfs", "fuse.ceph"};
    static const QSet<QString> localDisk = {"ext2",  "ext3",    "ext4", "xfs",      "btrfs",
                                            "zfs",   "f2fs",    "vfat", "exfat",    "ntfs",
                                            "ntfs3", "fuseblk", "jfs",  "reiserfs", "overlay"};
    if (!probe.IsFolder(line.mountPoint))
        return DriveKind::NoRoot;
    if (remote.contains(line.fsType))
        return DriveKind::Remote;
    if (line.fsType == QLatin1String("iso9660") || line.fsType == QLatin1String("udf") ||
        line.source.startsWith(QLatin1String("/dev/sr")))
        return DriveKind::CdRom;
    if (line.fsType == QLatin1String("tmpfs") || line.fsType == QLatin1String("ramfs"))
        return DriveKind::RamDisk;
    if (line.source.startsWith(QLatin1String("/dev/fd")))
        return DriveKind::Floppy;
    if (line.source.startsWith(QLatin1String("/dev/")))
        return probe.IsRemovable(line.source) ? DriveKind::Removable : DriveKind::Fixed;
    if (localDisk.contains(line.fsType))
        return DriveKind::Fixed;
    return DriveKind::Unknown;
}

std::vector<DriveInfo> DriveList(const QByteArray& mountsText, MountProbe& probe) {
    std::vector<MountLine> lines = ParseMountLines(mountsText);
    std::erase_if(lines, [](const MountLine& line) { return !OffersUserFiles(line); });
    // In a chroot the table lists only the mounts inside it, and "/" is none of them; the
    // user's files are still there.
    if (std::none_of(lines.begin(), lines.end(),
                     [](const MountLine& line) { return line.mountPoint == QLatin1String("/"); }))
        lines.insert(lines.begin(),
                     MountLine{QString(), QStringLiteral("/"), QString(), QString()});

    // A later mount over the same point hides the earlier one: keep the last of each point.
    std::vector<MountLine> visible;
    QSet<QString> seenPoints;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (seenPoints.contains(it->mountPoint))
            continue;
        seenPoints.insert(it->mountPoint);
        visible.push_back(*it);
    }
    std::reverse(visible.begin(), visible.end());

    // The same file system mounted again (a bind mount) is listed once. A device number tells
    // that best; without one only a device path is trusted as a key, since every tmpfs has
    // the same source name. The shortest mount point of a file system wins, which keeps "/"
    // over its binds and skips single files bound into a container.
    std::sort(visible.begin(), visible.end(), [](const MountLine& a, const MountLine& b) {
        if (a.mountPoint.size() != b.mountPoint.size())
            return a.mountPoint.size() < b.mountPoint.size();
        return a.mountPoint < b.mountPoint;
    });
    std::vector<DriveInfo> out;
    QSet<quint64> seenDevices;
    QSet<QString> seenSources;
    for (const MountLine& line : visible) {
        const std::optional<quint64> dev = probe.DeviceOf(line.mountPoint);
        if (dev) {
            if (seenDevices.contains(*dev))
                continue;
            seenDevices.insert(*dev);
        } else if (line.source.startsWith(QLatin1Char('/'))) {
            const QString key = line.source + QLatin1Char(' ') + line.fsType;
            if (seenSources.contains(key))
                continue;
            seenSources.insert(key);
        }
        out.push_back(
            {WithSlash(line.mountPoint), line.source, line.fsType, KindOfMount(line, probe)});
    }
    std::sort(out.begin(), out.end(), [](const DriveInfo& a, const DriveInfo& b) {
        if ((a.root == QLatin1String("/")) != (b.root == QLatin1String("/")))
            return a.root == QLatin1String("/");
        return a.root < b.root;
    });
    return out;
}
