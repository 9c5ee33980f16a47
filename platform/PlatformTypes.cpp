// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlatformTypes.h"

// Maps drive kinds and access-time policies to string literals, which callers must not free.
// Neither switch has a default, so a compiler can warn when an enumerator is added without a case.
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
    // RelAtime shares the final return, so a value outside the enumeration also reads as
    // "relatime".
    case AccessTimes::RelAtime:
        break;
    }
    return "relatime";
}
