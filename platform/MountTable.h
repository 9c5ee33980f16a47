// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// One line of /proc/self/mounts with its octal escapes (\040 and friends) undone.
struct MountLine {
    QString source;
    QString mountPoint; // without a trailing "/" except for "/" itself
    QString fsType;
    QString options; // the fourth field: "rw,relatime,size=1024k"
};

// Every line, pseudo file systems included: finding the mount that holds a path needs them all.
std::vector<MountLine> ParseMountLines(const QByteArray& text);

// What the drive list needs to know about the machine, apart from the mount table, so that
// the rules can be exercised without real devices.
class MountProbe {
public:
    virtual ~MountProbe() = default;
    virtual bool IsFolder(const QString& mountPoint) = 0;
    virtual std::optional<quint64> DeviceOf(const QString& mountPoint) = 0;
    // The block device behind source is removable or sits on USB.
    virtual bool IsRemovable(const QString& source) = 0;
};

// The probe that asks the running system (stat, /sys/class/block).
MountProbe& SystemMountProbe();

bool IsPseudoFileSystem(const MountLine& line);

// A mount that can hold a user's files: no pseudo file system, and nothing mounted at or below
// /proc, /sys or /dev, where even a tmpfs holds only what the system keeps there.
bool OffersUserFiles(const MountLine& line);

// How a mount keeps access times, read from its options as the kernel writes them in the
// mount table. The kernel always writes "noatime" or "relatime" when either is in force, so
// a mount naming neither updates on every access; "lazytime" then keeps those updates in
// memory for a while.
AccessTimes AccessTimesFromOptions(const QString& options);

// The drives a user can browse: only mounts that offer user files, a file system mounted
// again (bind mounts) listed once, "/" first and then by path; roots end with "/". "/" is
// there also when the table does not list it (a chroot), of a kind that cannot be told.
std::vector<DriveInfo> DriveList(const QByteArray& mountsText, MountProbe& probe);

DriveKind KindOfMount(const MountLine& line, MountProbe& probe);
