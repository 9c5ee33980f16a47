// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LinuxTrash.h"

#include "platform/DataHome.h"
#include "platform/FoundEntry.h"
#include "platform/PathCodec.h"

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <map>
#include <unistd.h>

using FoundEntry::UniqueFd;

namespace {

QByteArray HomeTrashPath() {
    return PathCodec::Encode(DataHome()) + "/Trash";
}

bool MakeFolders(const QByteArray& path, mode_t mode) {
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const QByteArray prefix = path.left(i);
        if (::mkdir(prefix.constData(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A trash folder the user owns, made when missing; a link or someone else's folder is refused.
UniqueFd OpenOwnFolder(int at, const char* name) {
    if (::mkdirat(at, name, 0700) != 0 && errno != EEXIST)
        return UniqueFd();
    UniqueFd fd(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return fd;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 022)) {
        errno = EPERM;
        return UniqueFd();
    }
    return fd;
}

struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

FolderId IdOf(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

struct TrashCan {
    QByteArray path;   // holds info/ and files/
    QByteArray topdir; // "/"-ended for a top-directory trash, empty for the home trash
    UniqueFd can;
    UniqueFd info;
    UniqueFd files;
    FolderId canId, infoId, filesId;
    bool dirty = false; // written since the last sync
};

void RemoveStaleDrafts(int canFd);

bool OpenCanFolders(TrashCan& can, UniqueFd canFd) {
    can.info = OpenOwnFolder(canFd.get(), "info");
    if (!can.info.valid())
        return false;
    can.files = OpenOwnFolder(canFd.get(), "files");
    if (!can.files.valid())
        return false;
    can.canId = IdOf(canFd.get());
    can.infoId = IdOf(can.info.get());
    can.filesId = IdOf(can.files.get());
    can.can = std::move(canFd);
    RemoveStaleDrafts(can.can.get());
    return true;
}

std::optional<TrashCan> HomeTrashCan(QString& why) {
    const QByteArray home = HomeTrashPath();
    TrashCan can;
    can.path = home;
    if (!MakeFolders(home, 0700)) {
        why = QStringLiteral("cannot make the home trash: ") + FoundEntry::ErrorText(errno);
        return std::nullopt;
    }
    UniqueFd canFd(::open(home.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!canFd.valid() || !OpenCanFolders(can, std::move(canFd))) {
        why = QStringLiteral("home trash unusable: ") + FoundEntry::ErrorText(errno);
        return std::nullopt;
    }
    return can;
}

// A trash at the top of the mount that holds realPath, on the file's own device.
std::optional<TrashCan> TopDirTrashCan(const QByteArray& realPath, dev_t fileDevice,
                                       Platform& platform, QString& why) {
    const QByteArray topdir = PathCodec::Encode(platform.MountRootOf(PathCodec::Decode(realPath)));
    UniqueFd top = FoundEntry::OpenFolderPath(topdir, O_RDONLY);
    struct stat topStat;
    if (!top.valid() || ::fstat(top.get(), &topStat) != 0 || topStat.st_dev != fileDevice) {
        why = QStringLiteral("no trash on the file's own device");
        return std::nullopt;
    }
    const QByteArray uid = QByteArray::number(uint(::getuid()));

    // $topdir/.Trash/$uid, only when .Trash is a real sticky folder that nobody can swap.
    struct stat shared;
    if (::fstatat(top.get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)) {
        UniqueFd sharedFd(
            ::openat(top.get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sharedFd.valid()) {
            UniqueFd canFd = OpenOwnFolder(sharedFd.get(), uid.constData());
            TrashCan can;
            can.path = topdir + ".Trash/" + uid;
            can.topdir = topdir;
            if (canFd.valid() && OpenCanFolders(can, std::move(canFd)))
                return can;
        }
    }

    const QByteArray ownName = ".Trash-" + uid;
    UniqueFd canFd = OpenOwnFolder(top.get(), ownName.constData());
    TrashCan can;
    can.path = topdir + ownName;
    can.topdir = topdir;
    if (canFd.valid() && OpenCanFolders(can, std::move(canFd)))
        return can;
    why = QStringLiteral("no usable trash on ") + PathCodec::Decode(topdir) + QStringLiteral(": ") +
          FoundEntry::ErrorText(errno);
    return std::nullopt;
}

QByteArray LocalDateTimeText() {
    const time_t now = ::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    char text[32];
    const size_t n = ::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return QByteArray(text, qsizetype(n));
}

// The real location of an open folder, links resolved, so the trash's Path= names the place
// a restore puts the file back.
QByteArray RealFolderPath(int fd, const QByteArray& fallback) {
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || n >= qsizetype(sizeof buffer) || buffer[0] != '/')
        return fallback;
    return QByteArray(buffer, n);
}

// What the trash writer keeps between files: the cans by device (the home trash under its own
// key), and the last source folder: the cans are synced when the next file is in another.
struct TrashState {
    std::map<dev_t, TrashCan> topCans;
    std::optional<TrashCan> home;
    bool homeLooked = false;
    std::optional<dev_t> homeDevice;
    QByteArray homePath;
    QByteArray lastFolderPath;
    FolderId lastFolderId;
    qint64 lastSync = 0; // CLOCK_MONOTONIC, ms
};

TrashState& State() {
    static TrashState state;
    return state;
}

qint64 NowMs() {
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Folders of a few files each would pay one journal commit per folder, which costs more than
// the files themselves; between folders the cans are synced at most this often, and always
// at the end of a batch.
constexpr qint64 SyncInterval = 200;

// The entry as it lies in the trash now: a later restore puts back only this very file.
void Record(const TrashCan& can, TrashedEntry& made, TrashRecord* record) {
    struct stat st;
    if (!record || ::fstatat(can.files.get(), made.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    made.device = st.st_dev;
    made.inode = st.st_ino;
    made.fileType = st.st_mode & S_IFMT;
    made.size = quint64(st.st_size);
    made.lastWriteTime = {st.st_mtim.tv_sec, quint32(st.st_mtim.tv_nsec), true};
    made.changeTime = {st.st_ctim.tv_sec, quint32(st.st_ctim.tv_nsec), true};
    record->made = made;
}

void SyncDirty() {
    TrashState& s = State();
    s.lastSync = NowMs();
    const auto sync = [](TrashCan& can) {
        if (!can.dirty)
            return;
        ::fsync(can.info.get());
        ::fsync(can.files.get());
        can.dirty = false;
    };
    if (s.home)
        sync(*s.home);
    for (auto& [device, can] : s.topCans)
        sync(can);
    // The source folder needs no sync of its own: a rename is one change of the file system,
    // made durable with the trash folder it went into.
    s.lastFolderPath.clear();
}

// A can kept from earlier must still be the one at its path: a trash emptied by deleting its
// folders would otherwise swallow files into folders nobody can see.
bool StillInPlace(const TrashCan& can) {
    struct stat st;
    return ::stat((can.path + "/files").constData(), &st) == 0 &&
           FolderId{st.st_dev, st.st_ino} == can.filesId &&
           ::stat((can.path + "/info").constData(), &st) == 0 &&
           FolderId{st.st_dev, st.st_ino} == can.infoId;
}

// The can for a file on fileDevice whose folder is realFolder. checkPlace: the file is in
// another folder than the last one, the moment to make sure a kept can is still in place.
TrashCan* CanFor(const QByteArray& realFolder, dev_t fileDevice, bool useHome, bool checkPlace,
                 Platform& platform, QString& why) {
    TrashState& s = State();
    const QByteArray homePath = HomeTrashPath();
    if (!s.homeLooked || s.homePath != homePath) {
        s.home.reset();
        s.homePath = homePath;
        s.homeDevice = FoundEntry::DeviceOfNearest(homePath);
        s.homeLooked = true;
    }
    if (useHome && s.homeDevice && *s.homeDevice == fileDevice) {
        if (s.home && checkPlace && !StillInPlace(*s.home))
            s.home.reset();
        if (!s.home)
            s.home = HomeTrashCan(why);
        return s.home ? &*s.home : nullptr;
    }
    auto it = s.topCans.find(fileDevice);
    if (it != s.topCans.end() && checkPlace && !StillInPlace(it->second))
        it = s.topCans.erase(it), s.topCans.end();
    if (it == s.topCans.end()) {
        std::optional<TrashCan> can = TopDirTrashCan(realFolder + "/", fileDevice, platform, why);
        if (!can)
            return nullptr;
        it = s.topCans.emplace(fileDevice, std::move(*can)).first;
    }
    return &it->second;
}

// The .trashinfo is written under this name in the can itself, then renamed into info/: a
// program killed while writing leaves no empty or half-written entry for trash clients to
// choke on, only this file, which the next run in that can removes.
QByteArray InfoDraftName(pid_t pid) {
    return ".tidymoor-" + QByteArray::number(qint64(pid)) + ".trashinfo.part";
}

// Drafts of programs that are gone; a draft of a running one (another window) is its own.
void RemoveStaleDrafts(int canFd) {
    const int fd = ::openat(canFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    static const QByteArray prefix = ".tidymoor-";
    static const QByteArray suffix = ".trashinfo.part";
    while (const struct dirent* d = ::readdir(dir)) {
        const QByteArray name(d->d_name);
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        bool ok = false;
        const qint64 pid =
            name.mid(prefix.size(), name.size() - prefix.size() - suffix.size()).toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        if (pid == ::getpid() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
            ::unlinkat(canFd, d->d_name, 0);
    }
    ::closedir(dir);
}

// Entry names after the plain one: a random suffix costs the same however many files of that
// name the trash already holds, where counting up would probe every earlier name.
QByteArray EntryName(const QByteArray& base, int attempt) {
    if (attempt == 0)
        return base;
    return base + "." + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

constexpr int NameAttempts = 32;

bool IsCanFolder(const TrashCan& can, const FolderId& folder) {
    return folder == can.infoId || folder == can.filesId || folder == can.canId;
}

FileOpResult IntoCan(TrashCan& can, FoundEntry::Entry& entry, const FolderId& folder,
                     const QByteArray& real, bool& crossDevice, TrashedEntry& made) {
    crossDevice = false;
    // The trash's own bookkeeping is never trashed: a .trashinfo moved into files/ would leave
    // its entry unrestorable and the trash listing wrong.
    if (IsCanFolder(can, folder))
        return FoundEntry::Fail(QStringLiteral("the file is part of the trash itself"));

    QByteArray original = real;
    if (!can.topdir.isEmpty()) {
        if (!real.startsWith(can.topdir))
            return FoundEntry::Fail(QStringLiteral("the file is not below its trash's top folder"));
        original = real.mid(can.topdir.size());
    }
    const QByteArray pathValue = TrashRules::EncodePath(original);
    const QByteArray info =
        "[Trash Info]\nPath=" + pathValue + "\nDeletionDate=" + LocalDateTimeText() + "\n";

    // Leave room for the suffix and ".trashinfo" within a name's 255 bytes.
    QByteArray base = entry.leaf;
    if (base.size() > NAME_MAX - 28)
        base.truncate(NAME_MAX - 28);

    const QByteArray draft = InfoDraftName(::getpid());
    const auto writeDraft = [&]() -> int {
        UniqueFd out(::openat(can.can.get(), draft.constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid())
            return errno;
        // No fsync here: the can's folders are synced once per folder of files (Finish).
        if (!FoundEntry::WriteAll(out.get(), info.constData(), size_t(info.size())))
            return errno;
        return ::close(out.release()) == 0 ? 0 : errno;
    };
    if (const int error = writeDraft()) {
        ::unlinkat(can.can.get(), draft.constData(), 0);
        return FoundEntry::Fail(QStringLiteral("cannot write the trash information"), error);
    }

    // The draft takes the name only when no entry has it, and the name appears with its whole
    // content. A file system without RENAME_NOREPLACE gets O_EXCL on the name itself.
    bool noReplaceKnown = true;
    const auto claimInfo = [&](const QByteArray& infoName) -> int {
        if (noReplaceKnown) {
            if (::renameat2(can.can.get(), draft.constData(), can.info.get(), infoName.constData(),
                            RENAME_NOREPLACE) == 0)
                return 0;
            if (errno != EINVAL && errno != ENOSYS)
                return errno;
            noReplaceKnown = false;
            ::unlinkat(can.can.get(), draft.constData(), 0);
        }
        UniqueFd out(::openat(can.info.get(), infoName.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid())
            return errno;
        if (!FoundEntry::WriteAll(out.get(), info.constData(), size_t(info.size())) ||
            ::close(out.release()) != 0) {
            const int error = errno;
            ::unlinkat(can.info.get(), infoName.constData(), 0);
            return error ? error : EIO;
        }
        return 0;
    };

    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QByteArray name = EntryName(base, attempt);
        const QByteArray infoName = name + ".trashinfo";
        if (const int error = claimInfo(infoName)) {
            if (error == EEXIST)
                continue;
            ::unlinkat(can.can.get(), draft.constData(), 0);
            return FoundEntry::Fail(QStringLiteral("cannot write the trash information"), error);
        }
        can.dirty = true;
        if (FoundEntry::RenameNoReplace(entry.folder.get(), entry.Name(), can.files.get(),
                                        name.constData()) == 0) {
            made.can = can.path;
            made.name = name;
            made.original = real;
            made.pathValue = pathValue;
            return {FileOpResult::Done, {}};
        }
        const int error = errno;
        // The information goes back to being a draft for the next name, or away.
        if (error == EEXIST) {
            if (!noReplaceKnown) {
                ::unlinkat(can.info.get(), infoName.constData(), 0);
                continue;
            }
            if (::renameat(can.info.get(), infoName.constData(), can.can.get(),
                           draft.constData()) == 0)
                continue;
        }
        ::unlinkat(can.info.get(), infoName.constData(), 0);
        if (error == EXDEV) {
            crossDevice = true;
            return FoundEntry::Fail(QStringLiteral("the trash is on another mount"), error);
        }
        if (error == ENOENT)
            return {FileOpResult::Gone, {}};
        if (error == EEXIST && writeDraft() == 0)
            continue;
        return FoundEntry::Fail(QStringLiteral("cannot move the file into the trash"), error);
    }
    ::unlinkat(can.can.get(), draft.constData(), 0);
    return FoundEntry::Fail(QStringLiteral("no free name in the trash"));
}

} // namespace

namespace LinuxTrash {

FileOpResult MoveToTrash(Platform& platform, const QString& path, const FileIdentity& expected,
                         TrashRecord* record) {
    FoundEntry::Entry entry;
    const FileOpResult opened = FoundEntry::Open(path, expected, entry);
    if (!opened.ok())
        return opened;
    // A file trashed beyond what the undo record can hold could not be put back by an undo.
    if (record && !record->noRoom.isEmpty())
        return FoundEntry::Fail(record->noRoom);

    TrashState& s = State();
    const bool newFolder = entry.folderPath != s.lastFolderPath;
    if (newFolder) {
        if (NowMs() - s.lastSync >= SyncInterval) {
            SyncDirty();
            if (record)
                record->synced = true;
        }
        s.lastFolderId = IdOf(entry.folder.get());
    }

    // With a record the folder path is already free of links; otherwise ask the kernel where
    // the folder really is.
    QByteArray realFolder = FoundEntry::StripSlashes(entry.folderPath);
    if (!expected.known || !realFolder.startsWith('/'))
        realFolder = RealFolderPath(entry.folder.get(), FoundEntry::AbsolutePath(realFolder));
    const QByteArray real = FoundEntry::StripSlashes(realFolder) + "/" + entry.leaf;

    QString why;
    TrashCan* can = CanFor(realFolder, entry.st.st_dev, true, newFolder, platform, why);
    if (!can)
        return FoundEntry::Fail(why);
    // The file is compared under a private name, so what goes into the trash is what was
    // compared (the trash's own files are refused below without being moved at all).
    if (!IsCanFolder(*can, s.lastFolderId)) {
        const FileOpResult held = FoundEntry::Hold(
            entry, expected, QStringLiteral("cannot move the file into the trash"));
        if (!held.ok())
            return held;
    }
    bool crossDevice = false;
    TrashedEntry made;
    FileOpResult result = IntoCan(*can, entry, s.lastFolderId, real, crossDevice, made);
    // A bind mount of the home trash's file system: the same device, but rename(2) does not
    // cross mounts. The trash at the top of the file's own mount takes it instead.
    if (crossDevice) {
        can = CanFor(realFolder, entry.st.st_dev, false, newFolder, platform, why);
        if (!can)
            return FoundEntry::PutBackAfter(entry, FoundEntry::Fail(why));
        result = IntoCan(*can, entry, s.lastFolderId, real, crossDevice, made);
    }
    if (result.ok())
        Record(*can, made, record);
    else if (result.code != FileOpResult::Gone)
        result = FoundEntry::PutBackAfter(entry, result);
    s.lastFolderPath = entry.folderPath;
    return result;
}

void Finish() {
    SyncDirty();
}

void ForgetTrashCans() {
    SyncDirty();
    TrashState& s = State();
    s.topCans.clear();
    s.home.reset();
    s.homeLooked = false;
}

} // namespace LinuxTrash

namespace TrashRules {

QByteArray EncodePath(const QByteArray& path) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(path.size() * 3 / 2);
    for (const char ch : path) {
        const unsigned char c = uchar(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || std::strchr("/-_.!~*'()", c) != nullptr;
        if (keep && c != 0) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace TrashRules
