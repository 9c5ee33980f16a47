#include "platform/Platform.h"

#include "platform/FileIdentity.h"
#include "platform/LinuxPlatform.h"
#include "platform/PathCodec.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
Platform* g_platform = nullptr;
} // namespace

const char* DriveKindText(DriveKind kind) {
    switch (kind) {
    case DriveKind::Fixed:
        return "Hard drive.";
    case DriveKind::Removable:
        return "Removable drive.";
    case DriveKind::Floppy:
        return "Floppy drive.";
    case DriveKind::Remote:
        return "Remote (network) drive.";
    case DriveKind::CdRom:
        return "CD-ROM drive.";
    case DriveKind::RamDisk:
        return "RAM disk.";
    case DriveKind::NoRoot:
        return "(No Root Directory)";
    case DriveKind::Unknown:
        break;
    }
    return "(Cannot Determine Drive)";
}

const char* AccessTimesName(AccessTimes policy) {
    switch (policy) {
    case AccessTimes::NoAtime:
        return "noatime";
    case AccessTimes::StrictAtime:
        return "strictatime";
    case AccessTimes::LazyTime:
        return "lazytime";
    case AccessTimes::RelAtime:
        break;
    }
    return "relatime";
}

std::optional<FileOwnership> Platform::Ownership(const QString& path) {
    struct stat st;
    if (::lstat(PathCodec::Encode(path).constData(), &st) != 0)
        return std::nullopt;
    FileOwnership out;
    out.mode = quint32(st.st_mode);
    std::vector<char> buffer(16384);
    struct passwd pw;
    struct passwd* user = nullptr;
    if (::getpwuid_r(st.st_uid, &pw, buffer.data(), buffer.size(), &user) == 0 && user)
        out.owner = QString::fromLocal8Bit(user->pw_name);
    else
        out.owner = QString::number(st.st_uid);
    struct group gr;
    struct group* group = nullptr;
    if (::getgrgid_r(st.st_gid, &gr, buffer.data(), buffer.size(), &group) == 0 && group)
        out.group = QString::fromLocal8Bit(group->gr_name);
    else
        out.group = QString::number(st.st_gid);
    return out;
}

Platform& ThePlatform() {
    if (g_platform)
        return *g_platform;
    static LinuxPlatform native;
    return native;
}

void SetPlatform(Platform* platform) {
    g_platform = platform;
}

FileOpResult Platform::MoveToTrash(const QString& path) {
    return MoveToTrash(path, FileIdentity());
}

FileOpResult Platform::DeleteFile(const QString& path) {
    return DeleteFile(path, FileIdentity());
}

FileOpResult Platform::MoveFile(const QString& path, const QString& destinationFolder,
                                const ReplaceQuestion& askReplace) {
    return MoveFile(path, destinationFolder, askReplace, FileIdentity());
}
