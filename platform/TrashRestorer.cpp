// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TrashRestorer.h"

#include "platform/FoundEntry.h"
#include "platform/PathCodec.h"

#include <cerrno>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

using FoundEntry::UniqueFd;

namespace {

// A trash folder as the writer left it: a real folder of ours, not a link put in its place.
UniqueFd OpenOwnFolder(int at, const char* name) {
    UniqueFd fd(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (fd.valid() && (::fstat(fd.get(), &st) != 0 || st.st_uid != ::getuid())) {
        errno = EPERM;
        return UniqueFd();
    }
    return fd;
}

// The folder a file was in, reached from "/" one name at a time without following any link:
// the writer recorded it with every link resolved, so a link on the way now is not the place
// the file came from. error: why it could not be reached.
UniqueFd OpenOriginalFolder(const QByteArray& folder, int& error) {
    UniqueFd fd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QByteArray& part : folder.split('/')) {
        if (!fd.valid())
            break;
        if (part.isEmpty() || part == ".")
            continue;
        fd = UniqueFd(
            ::openat(fd.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    error = fd.valid() ? 0 : errno;
    return fd;
}

bool SameTime(const struct timespec& t, const RawTime& r) {
    return r.known && t.tv_sec == r.sec && quint32(t.tv_nsec) == r.nsec;
}

// The very file that went in: content, identity and the change time it had in the trash.
// anyDevice: the drive is mounted under another device number than when it was recorded.
bool IsRecordedFile(const struct stat& st, const TrashedEntry& e, bool anyDevice) {
    return (anyDevice || quint64(st.st_dev) == e.device) && quint64(st.st_ino) == e.inode &&
           quint32(st.st_mode & S_IFMT) == e.fileType && quint64(st.st_size) == e.size &&
           SameTime(st.st_mtim, e.lastWriteTime) && SameTime(st.st_ctim, e.changeTime);
}

// The same file after a rename out of the trash, which changes only its change time.
bool IsRestoredFile(const struct stat& st, const TrashedEntry& e) {
    return quint64(st.st_dev) == e.device && quint64(st.st_ino) == e.inode &&
           quint32(st.st_mode & S_IFMT) == e.fileType && quint64(st.st_size) == e.size &&
           SameTime(st.st_mtim, e.lastWriteTime);
}

// The Path= value of a .trashinfo, nullopt with error set when it cannot be read, an empty
// value when the file is not trash information.
std::optional<QByteArray> PathValueOf(int info, const QByteArray& infoName, int& error) {
    UniqueFd fd(::openat(info, infoName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        error = errno;
        return std::nullopt;
    }
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, n);
        if (text.size() > (1 << 20))
            return QByteArray();
    }
    const QByteArrayList lines = text.split('\n');
    if (lines.isEmpty() || lines[0] != "[Trash Info]")
        return QByteArray();
    for (const QByteArray& line : lines)
        if (line.startsWith("Path="))
            return line.mid(5);
    return QByteArray();
}

struct FolderKey {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderKey&) const = default;
};

// Cans and written folders kept open at once; beyond these they are synced and closed, so a
// low descriptor limit is never reached however many files go back.
constexpr size_t CanLimit = 4;
constexpr size_t FolderLimit = 16;

} // namespace

struct TrashRestorer::Folders {
    struct Can {
        QByteArray path;
        dev_t device = 0;
        UniqueFd files;
        UniqueFd info;
        bool dirty = false;
    };
    std::vector<Can> cans;
    std::vector<UniqueFd> written;
    std::set<FolderKey> writtenKeys;
};

TrashRestorer::TrashRestorer() : m_folders(std::make_unique<Folders>()) {}

TrashRestorer::~TrashRestorer() {
    Finish();
}

QByteArray TrashRestorer::TargetOf(const QByteArray& canPath, const QByteArray& pathValue) {
    const QByteArray decoded = QByteArray::fromPercentEncoding(pathValue);
    if (decoded.isEmpty() || decoded.contains('\0'))
        return {};
    QByteArray target;
    if (decoded.startsWith('/')) {
        target = decoded;
    } else {
        // A relative path belongs to a top-directory trash: $topdir/.Trash-$uid or
        // $topdir/.Trash/$uid, the place it is relative to.
        QByteArray can = canPath;
        while (can.endsWith('/'))
            can.chop(1);
        const qsizetype slash = can.lastIndexOf('/');
        const QByteArray last = can.mid(slash + 1);
        const QByteArray above = can.left(slash);
        bool isUid = false;
        QByteArray topdir;
        if (last.startsWith(".Trash-")) {
            last.mid(7).toUInt(&isUid);
            topdir = above;
        } else if (above.endsWith("/.Trash")) {
            last.toUInt(&isUid);
            topdir = above.chopped(7);
        }
        if (!isUid || slash < 0)
            return {};
        target = topdir + "/" + decoded;
    }
    const QByteArrayList parts = target.split('/');
    for (const QByteArray& part : parts)
        if (part == "..")
            return {};
    if (parts.last().isEmpty() || parts.last() == ".")
        return {};
    return target;
}

TrashRestorer::Outcome TrashRestorer::Restore(const TrashedEntry& e, QString* why,
                                              QByteArray* target, bool resuming) {
    const auto fail = [why](const QString& text, int error = 0) {
        if (why)
            *why = error ? text + QStringLiteral(": ") + FoundEntry::ErrorText(error) : text;
        return Outcome::Failed;
    };
    if (e.name.isEmpty() || e.name.contains('/') || e.name == "." || e.name == "..")
        return fail(QStringLiteral("the record of this file is damaged"));

    // The can, kept open for the entries after this one.
    Folders& f = *m_folders;
    Folders::Can* can = nullptr;
    for (Folders::Can& kept : f.cans)
        if (kept.path == e.can)
            can = &kept;
    if (!can) {
        UniqueFd canFd(::open(e.can.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (!canFd.valid()) {
            const int error = errno;
            if (error != ENOENT && error != ENOTDIR)
                return fail(QStringLiteral("its trash cannot be opened"), error);
            // Gone from a drive that is there: the trash was emptied with its folders. Gone
            // with the drive itself: it may come back.
            const std::optional<dev_t> nearest = FoundEntry::DeviceOfNearest(e.can);
            return nearest && quint64(*nearest) == e.device ? Outcome::NotInTrash
                                                            : Outcome::Unreachable;
        }
        if (::fstat(canFd.get(), &st) != 0)
            return fail(QStringLiteral("its trash cannot be opened"), errno);
        Folders::Can opened;
        opened.path = e.can;
        opened.device = st.st_dev;
        opened.files = OpenOwnFolder(canFd.get(), "files");
        int error = errno;
        if (opened.files.valid()) {
            opened.info = OpenOwnFolder(canFd.get(), "info");
            error = errno;
        }
        if (!opened.files.valid() || !opened.info.valid()) {
            if (error == ENOENT)
                return quint64(st.st_dev) == e.device ? Outcome::NotInTrash : Outcome::Unreachable;
            return fail(QStringLiteral("its trash cannot be opened"), error);
        }
        if (f.cans.size() >= CanLimit)
            Finish(), f.cans.clear();
        f.cans.push_back(std::move(opened));
        can = &f.cans.back();
    }

    // A can at the recorded place on another drive: the drive is not mounted and something
    // else is there, or it came back under another device number. Only the very file found
    // in it is put back; nothing there counts as gone.
    const bool otherDrive = quint64(can->device) != e.device;
    const QByteArray infoName = e.name + ".trashinfo";
    struct stat st;
    if (::fstatat(can->files.get(), e.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        if (error != ENOENT)
            return fail(QStringLiteral("cannot look at it in the trash"), error);
        if (otherDrive)
            return Outcome::Unreachable;
        // An undo stopped between the rename and its bookkeeping: the file is back already,
        // perhaps with its information left over.
        struct stat back;
        int ignored = 0;
        const bool infoLeft = PathValueOf(can->info.get(), infoName, ignored) == e.pathValue;
        if ((resuming || infoLeft) && ::lstat(e.original.constData(), &back) == 0 &&
            IsRestoredFile(back, e)) {
            if (infoLeft)
                ::unlinkat(can->info.get(), infoName.constData(), 0);
            if (target)
                *target = e.original;
            return Outcome::AlreadyBack;
        }
        return Outcome::NotInTrash;
    }
    // Only the very file that went in, still described by the information written for it:
    // anything else under that name was put there by someone else.
    if (!IsRecordedFile(st, e, otherDrive))
        return otherDrive ? Outcome::Unreachable : Outcome::NotInTrash;
    int error = 0;
    const std::optional<QByteArray> pathValue = PathValueOf(can->info.get(), infoName, error);
    if (!pathValue) {
        if (error == ENOENT)
            return fail(QStringLiteral("its trash information is missing"));
        return fail(QStringLiteral("its trash information cannot be read"), error);
    }
    if (*pathValue != e.pathValue)
        return Outcome::NotInTrash;

    const QByteArray place = TargetOf(e.can, *pathValue);
    if (place.isEmpty())
        return fail(QStringLiteral("its trash information names no place to go back to"));
    if (target)
        *target = place;
    const qsizetype slash = place.lastIndexOf('/');
    const QByteArray leaf = place.mid(slash + 1);
    UniqueFd folder = OpenOriginalFolder(place.left(slash), error);
    if (!folder.valid()) {
        if (error == ENOENT || error == ENOTDIR || error == ELOOP)
            return Outcome::FolderGone;
        return fail(QStringLiteral("cannot open its folder"), error);
    }

    if (m_beforeMove)
        m_beforeMove();
    if (FoundEntry::RenameNoReplace(can->files.get(), e.name.constData(), folder.get(),
                                    leaf.constData()) != 0) {
        error = errno;
        if (error == EEXIST || error == ENOTEMPTY)
            return Outcome::PlaceTaken;
        if (error == ENOENT)
            return Outcome::NotInTrash;
        // Another mount now sits where the folder was: putting the file there would be a copy.
        if (error == EXDEV)
            return fail(QStringLiteral("its folder is on another drive now"));
        return fail(QStringLiteral("cannot move it out of the trash"), error);
    }
    // The file first, then its information: a crash in between leaves an orphaned .trashinfo,
    // which the next undo recognises and removes, never a file nobody can find.
    ::unlinkat(can->info.get(), infoName.constData(), 0);
    can->dirty = true;
    struct stat folderStat;
    if (::fstat(folder.get(), &folderStat) == 0 &&
        f.writtenKeys.insert({folderStat.st_dev, folderStat.st_ino}).second)
        f.written.push_back(std::move(folder));
    if (f.written.size() >= FolderLimit)
        Finish();
    return Outcome::Restored;
}

void TrashRestorer::Finish() {
    Folders& f = *m_folders;
    for (const UniqueFd& fd : f.written)
        ::fsync(fd.get());
    f.written.clear();
    f.writtenKeys.clear();
    for (Folders::Can& can : f.cans) {
        if (!can.dirty)
            continue;
        ::fsync(can.files.get());
        ::fsync(can.info.get());
        can.dirty = false;
    }
}
