// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

#include <QByteArray>

// The Platform on Linux system calls. Everything that touches a user's file works on
// descriptors relative to the file's folder, so paths of any length and names of any bytes
// reach exactly the file meant.
class LinuxPlatform : public Platform {
public:
    std::unique_ptr<Folder> OpenFolder(const QString& path) override;
    bool Describe(const QString& path, FindData& out) override;
    std::optional<quint32> AttributesOf(const QString& path) override;
    // Follows a link in the last name, so a link to a folder counts as one; a failed lookup gives
    // false.
    bool IsFolder(const QString& path) override;

    std::vector<DriveInfo> Drives() override;
    bool DriveReady(const QString& root) override;
    QString MountRootOf(const QString& path) override;
    std::optional<FreeSpaceBasic> FreeSpace(const QString& root) override;
    std::optional<FreeSpaceEx> FreeSpaceExtended(const QString& root) override;
    int OsBuildNumber() override;
    AccessTimes AccessTimesOf(const QString& path) override;
    quint64 MountGeneration() override;

    using Platform::DeleteFile;
    using Platform::MoveFile;
    using Platform::MoveToTrash;
    FileOpResult MoveToTrash(const QString& path, const FileIdentity& expected,
                             TrashRecord* record) override;
    FileOpResult DeleteFile(const QString& path, const FileIdentity& expected) override;
    FileOpResult MoveFile(const QString& path, const QString& destinationFolder,
                          const ReplaceQuestion& askReplace, const FileIdentity& expected,
                          const CopyProgress& progress = {}) override;
    // Call after a batch's last removal: between source folders the trash is synced at most every
    // 200 ms, so the latest entries may still be unsynced.
    void FinishRemovals() override;
    // Sets a link's own time, not its target's, and leaves the modification time alone through
    // UTIME_OMIT.
    bool SetLastAccessTime(const QString& path, const RawTime& time) override;
    // Reading past the end is no error: 4096 bytes asked at offset 600 of a 1000-byte file give
    // 400 and true. Links and non-regular files give false.
    bool ReadBytes(const QString& path, qint64 offset, qint64 count, QByteArray& out) override;

    int OpenAssociated(const QString& path) override;
    QString AssociatedApplication(const QString& path) override;
    bool StartProgram(const QString& program, const QStringList& arguments) override;
    // Blocks on D-Bus for up to about 4 seconds (1 + 1 + 2).
    bool ShowProperties(const QString& path) override;
};
