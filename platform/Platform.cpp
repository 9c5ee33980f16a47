#include "platform/Platform.h"

#include "platform/LinuxPlatform.h"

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

Platform& ThePlatform() {
    if (g_platform)
        return *g_platform;
    static LinuxPlatform native;
    return native;
}

void SetPlatform(Platform* platform) {
    g_platform = platform;
}
