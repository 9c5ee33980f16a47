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

    void SetDrives(std::vector<DriveInfo> drives) { m_drives = std::move(drives); }
    void SetDriveReady(const QString& root, bool ready) { m_ready[root] = ready; }
    void SetFreeSpace(const QString& root, std::optional<FreeSpaceBasic> answer) {
        m_freeSpace[root] = answer;
    }
    void SetFreeSpaceExtended(const QString& root, std::optional<FreeSpaceEx> answer) {
        m_freeSpaceEx[root] = answer;
    }
    void SetOsBuildNumber(int build) { m_osBuild = build; }

    // Shell services are recorded, not done. OpenAssociated answers 2 for a missing path and
    // 42 otherwise unless scripted.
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

    FileOpResult MoveToTrash(const QString& path) override;
    FileOpResult DeleteFile(const QString& path) override;
    FileOpResult MoveFile(const QString& path, const QString& destinationFolder,
                          const ReplaceQuestion& askReplace,
                          const CopyProgress& progress = {}) override;

    int OpenAssociated(const QString& path) override;
    QString AssociatedApplication(const QString& path) override;
    bool StartProgram(const QString& program, const QStringList& arguments) override;
    bool ShowProperties(const QString& path) override;

    std::unique_ptr<Folder> Wrap(std::unique_ptr<Folder> folder, const QString& path);

private:
    QHash<QString, quint64> m_devices;
    QSet<QString> m_unreadable;
    std::optional<std::vector<DriveInfo>> m_drives;
    QHash<QString, bool> m_ready;
    QHash<QString, std::optional<FreeSpaceBasic>> m_freeSpace;
    QHash<QString, std::optional<FreeSpaceEx>> m_freeSpaceEx;
    std::optional<int> m_osBuild;
    QHash<QString, int> m_openResults;
    QHash<QString, QString> m_applications;
    bool m_startResult = true;
    bool m_propertiesResult = true;
    QList<ShellCall> m_shellCalls;
    std::optional<FileOpResult> m_trashResult;
    std::optional<FileOpResult> m_deleteResult;
    std::optional<FileOpResult> m_moveResult;
};
