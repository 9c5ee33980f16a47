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

// The drives a user can browse: pseudo file systems dropped, a file system mounted again
// (bind mounts) listed once, "/" first and then by path; roots end with "/".
std::vector<DriveInfo> DriveList(const QByteArray& mountsText, MountProbe& probe);

DriveKind KindOfMount(const MountLine& line, MountProbe& probe);
