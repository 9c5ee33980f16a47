// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LinuxPlatform.h"

#include <QHash>
#include <QList>
#include <QSet>

// The real Linux platform with a few answers scripted, for tests of the rest of the program:
// fixtures are real files in a temporary folder, and only what a test cannot arrange on
// a test machine (another device, an unreadable folder for root, drives, the desktop) is faked.
class FakePlatform : public LinuxPlatform {
public:
    struct ShellCall {
        QString function; // "OpenAssociated", "StartProgram", "ShowProperties"
        QString path;     // the path, or the program
        QStringList arguments;
    };

    void Reset();

    // Folders at or below folder (a "/"-ended path) report device, as a mount would.
    void SetFolderDevice(const QString& folder, quint64 device);
    // The folder cannot be opened, whoever runs the test.
    void SetUnreadableFolder(const QString& folder);

    // Every scripted change to the drives counts as a mount change, so that what the program
    // keeps about drives between calls is asked again.
    void SetDrives(std::vector<DriveInfo> drives) {
        m_drives = std::move(drives);
        ++s_changes;
    }
    void SetDriveReady(const QString& root, bool ready) {
        m_ready[root] = ready;
        ++s_changes;
    }
    void SetFreeSpace(const QString& root, std::optional<FreeSpaceBasic> answer) {
        m_freeSpace[root] = answer;
        ++s_changes;
    }
    void SetFreeSpaceExtended(const QString& root, std::optional<FreeSpaceEx> answer) {
        m_freeSpaceEx[root] = answer;
        ++s_changes;
    }
    // Paths at or below root (a "/"-ended path) are on a drive with this access-time policy.
    void SetAccessTimes(const QString& root, AccessTimes policy) {
        m_accessTimes[root] = policy;
        ++s_changes;
    }
    void SetOsBuildNumber(int build) { m_osBuild = build; }

    // Shell services are recorded, not done. OpenAssociated answers OpenResult::NotFound for a
    // missing path and OpenResult::Opened otherwise unless scripted.
    void SetOpenResult(const QString& path, int result) { m_openResults[path] = result; }
    void SetAssociatedApplication(const QString& path, const QString& desktopId) {
        m_applications[path] = desktopId;
    }
    void SetStartProgramResult(bool ok) { m_startResult = ok; }
    void SetShowPropertiesResult(bool ok) { m_propertiesResult = ok; }
    const QList<ShellCall>& ShellCalls() const { return m_shellCalls; }

    // A forced result replaces the real change; without one the change is really made.
    void ForceMoveToTrash(std::optional<FileOpResult> result) { m_trashResult = result; }
    void ForceDeleteFile(std::optional<FileOpResult> result) { m_deleteResult = result; }
    void ForceMoveFile(std::optional<FileOpResult> result) { m_moveResult = result; }

    std::optional<quint64> DeviceFor(const QString& path) const;
    bool IsUnreadable(const QString& folder) const;

    std::unique_ptr<Folder> OpenFolder(const QString& path) override;
    bool Describe(const QString& path, FindData& out) override;

    std::vector<DriveInfo> Drives() override;
    bool DriveReady(const QString& root) override;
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

    int OpenAssociated(const QString& path) override;
    QString AssociatedApplication(const QString& path) override;
    bool StartProgram(const QString& program, const QStringList& arguments) override;
    bool ShowProperties(const QString& path) override;

    std::unique_ptr<Folder> Wrap(std::unique_ptr<Folder> folder, const QString& path);

private:
    // A scripted device is not the one the kernel reports for the file: the record gets the
    // real one back before a change compares with it.
    FileIdentity RealRecord(const QString& path, const FileIdentity& expected);

    QHash<QString, quint64> m_devices;
    QSet<QString> m_unreadable;
    std::optional<std::vector<DriveInfo>> m_drives;
    QHash<QString, bool> m_ready;
    QHash<QString, std::optional<FreeSpaceBasic>> m_freeSpace;
    QHash<QString, std::optional<FreeSpaceEx>> m_freeSpaceEx;
    std::optional<int> m_osBuild;
    QHash<QString, AccessTimes> m_accessTimes;
    // Shared by every fake and never going back, since a reset fake must not look unchanged.
    inline static quint64 s_changes = 0;
    QHash<QString, int> m_openResults;
    QHash<QString, QString> m_applications;
    bool m_startResult = true;
    bool m_propertiesResult = true;
    QList<ShellCall> m_shellCalls;
    std::optional<FileOpResult> m_trashResult;
    std::optional<FileOpResult> m_deleteResult;
    std::optional<FileOpResult> m_moveResult;
};
