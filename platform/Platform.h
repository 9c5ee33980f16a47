// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "platform/PlatformTypes.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// Every operating-system call Tidymoor makes. Paths are QString with invalid UTF-8 bytes
// kept as escapes (see PathCodec), folders end with "/".
// What Platform::OpenAssociated answers. The numbers are kept as they always were: scripted
// fakes and the callers' choice of message compare with them.
namespace OpenResult {
enum : int {
    NotFound = 2,   // the path does not exist
    NoProgram = 31, // no program is associated with it
    Opened = 42     // handed over to the program that opens it
};
} // namespace OpenResult

struct TrashRecord;

class Platform {
public:
    virtual ~Platform() = default;

    // Folders and entries
    virtual std::unique_ptr<Folder> OpenFolder(const QString& path) = 0;
    virtual bool Describe(const QString& path, FindData& out) = 0; // lstat of any path
    virtual std::optional<quint32> AttributesOf(const QString& path) = 0;
    virtual bool IsFolder(const QString& path) = 0; // follows links, as a folder list does

    // Drives
    virtual std::vector<DriveInfo> Drives() = 0;
    virtual bool DriveReady(const QString& root) = 0;
    virtual QString MountRootOf(const QString& path) = 0; // the mount that holds path, "/"-ended
    virtual std::optional<FreeSpaceBasic> FreeSpace(const QString& root) = 0;
    virtual std::optional<FreeSpaceEx> FreeSpaceExtended(const QString& root) = 0;
    virtual int OsBuildNumber() = 0;
    // How the drive holding path keeps access times.
    virtual AccessTimes AccessTimesOf(const QString& path) = 0;
    // A number that changes whenever a drive is mounted or unmounted, so that facts about
    // drives can be kept between calls and asked again only when it changes.
    virtual quint64 MountGeneration() = 0;

    // Changes to files
    // expected is what the search saw of the file: an entry that no longer matches it is left
    // alone (Changed, Gone). Without a record (known false) the path alone decides.
    // record, when given, is filled in with what the move made (see TrashRecord).
    virtual FileOpResult MoveToTrash(const QString& path, const FileIdentity& expected,
                                     TrashRecord* record) = 0;
    virtual FileOpResult DeleteFile(const QString& path, const FileIdentity& expected) = 0;
    // Across file systems the copy reports its progress; a cancelled copy leaves nothing in the
    // target folder, keeps the source and gives Declined.
    virtual FileOpResult MoveFile(const QString& path, const QString& destinationFolder,
                                  const ReplaceQuestion& askReplace,
                                  const FileIdentity& expected,
                                  const CopyProgress& progress = {}) = 0;
    // The same without a record of the file, or of what the move made.
    FileOpResult MoveToTrash(const QString& path, const FileIdentity& expected);
    FileOpResult MoveToTrash(const QString& path);
    FileOpResult DeleteFile(const QString& path);
    FileOpResult MoveFile(const QString& path, const QString& destinationFolder,
                          const ReplaceQuestion& askReplace);
    // Makes what the removals since the last call did durable (the trash can's folders are
    // synced once per batch, not once per file). Called at the end of every batch.
    virtual void FinishRemovals() {}
    virtual bool SetLastAccessTime(const QString& path, const RawTime& time) = 0;
    // Reads up to count bytes at offset without changing the last-access time, without
    // blocking on special files and without following a link.
    virtual bool ReadBytes(const QString& path, qint64 offset, qint64 count, QByteArray& out) = 0;

    // Shell services
    // One of OpenResult's values: any value but NotFound and NoProgram means handed over.
    virtual int OpenAssociated(const QString& path) = 0;
    virtual QString AssociatedApplication(const QString& path) = 0; // desktop id, or empty
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
    // Asks the desktop's file manager; false when none answered.
    virtual bool ShowProperties(const QString& path) = 0;
    // lstat of path: nothing when it cannot be asked.
    virtual std::optional<FileOwnership> Ownership(const QString& path);
};

// The platform the program runs on; tests install their own.
Platform& ThePlatform();
void SetPlatform(Platform* platform); // nullptr restores the Linux platform

// The record of the file at path as it is now, anchored at its own folder: for a file that
// did not come from a walk (just moved by the program, for one).
FileIdentity IdentityOfPath(const QString& path);
