// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The facts the platform reports and the answers it gives, apart from the interface that
// reports them, so a record such as FileIdentity can be built from them without the interface.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Win32 attribute bits, kept because the whole program (filters, texts, the log) speaks them.
namespace Attr {
constexpr quint32 ReadOnly = 1;
constexpr quint32 Hidden = 2;
constexpr quint32 System = 4;
constexpr quint32 Directory = 16;
constexpr quint32 Archive = 32;
} // namespace Attr

// A time as the file system keeps it. Converting to a local day is left to the callers that
// need one: doing it per entry during a walk costs more than the walk itself.
struct RawTime {
    qint64 sec = 0;
    quint32 nsec = 0;
    bool known = false;

    friend bool operator==(const RawTime&, const RawTime&) = default;
};

// The directory entry being examined: the counterpart of the Win32 find-data record.
struct FindData {
    QString name;
    quint32 attributes = 0;
    RawTime creationTime;
    RawTime lastAccessTime;
    RawTime lastWriteTime;
    quint64 size = 0;
    quint64 device = 0;
    bool isLink = false;
    // Identity of the entry as statx saw it: what a later removal compares against, so that it
    // acts only on the file that was found.
    quint64 inode = 0;
    quint64 mountId = 0;         // 0 when the kernel does not report it
    quint32 fileType = 0;        // the S_IFMT bits of st_mode
    RawTime changeTime;          // st_ctime
    quint64 allocatedBlocks = 0; // st_blocks, in 512-byte units
    bool mountRoot = false;      // STATX_ATTR_MOUNT_ROOT: the root of a mount (bind mounts too)
    // For measuring space as du does: a file with more than one link is counted once, and a
    // folder's own length counts in apparent sizes although size keeps it at 0.
    quint64 linkCount = 1;       // st_nlink: the names the file has
    quint64 folderBytes = 0;     // st_size of a folder, 0 for anything else
};

enum class EntryKind { Folder, File, Link, Other, Unknown };

struct FolderEntry {
    QString name;
    EntryKind kind = EntryKind::Unknown;
};

// What one statx on an open folder's descriptor tells about the folder itself: enough to
// know a mount boundary or a trash can without asking again by path.
struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    quint64 mountId = 0;    // 0 when the kernel does not report it
    bool mountRoot = false; // STATX_ATTR_MOUNT_ROOT
    quint32 attributes = Attr::Directory;
};

// One open folder, read once. Entries are in the order the file system gives them. Names are
// kept as the file system's bytes; the walk matches on those and decodes only what it uses.
class Folder {
public:
    virtual ~Folder() = default;
    // The decoded listing, made on first use; not for use from several threads at once.
    virtual const std::vector<FolderEntry>& Entries() const = 0;
    virtual size_t Count() const = 0;
    virtual QByteArrayView RawName(size_t i) const = 0;
    virtual EntryKind Kind(size_t i) const = 0;
    // lstat-style facts of entry i, relative to this folder's descriptor.
    virtual bool Describe(size_t i, FindData& out) = 0;
    // The same with out.name left empty, for a caller that goes by RawName: decoding every
    // name is a good part of measuring a large tree.
    virtual bool DescribeUnnamed(size_t i, FindData& out) { return Describe(i, out); }
    // Opens a subfolder relative to this one, so that no path length limit applies. Never
    // follows a link. nullptr when it cannot be opened or read.
    virtual std::unique_ptr<Folder> OpenChild(const QString& name) = 0;
    virtual std::unique_ptr<Folder> OpenChildRaw(QByteArrayView name) = 0;
    virtual quint64 Device() const = 0;
    // Attribute value of the folder itself (16, plus 2 for a dot name, plus 1 when read-only).
    virtual quint32 Attributes() const = 0;
    virtual FolderIdentity Identity() const = 0;
    // Gives the descriptor back early; the listing stays, Describe and OpenChild then fail.
    virtual void Close() = 0;
    // For a folder a removing run walks: what a killed removal left under a private name
    // here goes back under its own name and joins the listing. Only ever called before the
    // listing is matched, and never for a folder the walk passes over.
    virtual void GiveBackHeld() {}
};

enum class DriveKind { Unknown, NoRoot, Removable, Fixed, Remote, CdRom, RamDisk, Floppy };

// When a drive updates a file's last-access time: never (noatime), at most once a day or when
// the file was written after its last access (relatime), on every access (strictatime), or on
// every access but written out later (lazytime).
enum class AccessTimes { NoAtime, RelAtime, StrictAtime, LazyTime };

struct DriveInfo {
    QString root;   // mount point with its trailing "/"
    QString device; // the mount's source (/dev/sda1, server:/export, tmpfs)
    QString fsType; // ext4, nfs4, tmpfs, ...
    DriveKind kind = DriveKind::Unknown;
};

// GetDiskFreeSpace: the counts in clusters.
struct FreeSpaceBasic {
    quint64 sectorsPerCluster = 1;
    quint64 bytesPerSector = 0; // cluster size in bytes when sectorsPerCluster is 1
    quint64 freeClusters = 0;
    quint64 totalClusters = 0;
};

// GetDiskFreeSpaceEx: the same in bytes, all 64-bit.
struct FreeSpaceEx {
    quint64 freeBytesAvailable = 0;
    quint64 totalBytes = 0;
    quint64 totalFreeBytes = 0;
};

// The outcome of a change to a user's file. message is for logs and diagnostics only; the
// callers show their own texts.
struct FileOpResult {
    // Changed: the entry is not the file the search found (other inode, type, size or
    // last-write time, or a folder on its way is now a link); Gone: there is no such entry.
    // Both leave everything as it was.
    enum Code { Done, Declined, Failed, Changed, Gone };
    Code code = Failed;
    QString message;
    bool ok() const { return code == Done; }
};

// Who owns a file and its permission bits (st_mode), for Tidymoor's own Properties window.
struct FileOwnership {
    quint32 mode = 0;
    QString owner; // the user's name, or the number when it has none
    QString group;
};

// Asked when a move's target folder already has a file of that name: true replaces it.
using ReplaceQuestion = std::function<bool(const QString& existingTarget, const QString& source)>;
// A long copy reports each chunk it has written; false from it cancels the copy.
using CopyProgress = std::function<bool(quint64 copied, quint64 total)>;

const char* DriveKindText(DriveKind kind);
// "noatime", "relatime", "strictatime" or "lazytime".
const char* AccessTimesName(AccessTimes policy);
