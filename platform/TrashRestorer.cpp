#include "platform/TrashRestorer.h"

#include "platform/FoundEntry.h"
#include "platform/PathCodec.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>
#include <vector>

using FoundEntry::UniqueFd;

namespace {

// A trash folder as the writer left it: a real folder of ours, not a link put in its place.
UniqueFd OpenOwnFolder(int at, const char* name) {
    UniqueFd fd(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (fd.valid() && (::fstat(fd.get(), &st) != 0 || st.st_uid != ::getuid()))
        return UniqueFd();
    return fd;
}

// The folder a file was in, reached from "/" one name at a time without following any link:
// the writer recorded it with every link resolved, so a link on the way now is not the place
// the file came from.
UniqueFd OpenOriginalFolder(const QByteArray& folder) {
    UniqueFd fd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QByteArray& part : folder.split('/')) {
        if (!fd.valid())
            break;
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
            return UniqueFd();
        fd = UniqueFd(
            ::openat(fd.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return fd;
}

bool SameTime(const struct timespec& t, const RawTime& r) {
    return r.known && t.tv_sec == r.sec && quint32(t.tv_nsec) == r.nsec;
}

bool IsRecordedFile(const struct stat& st, const TrashedEntry& e) {
    return quint64(st.st_dev) == e.device && quint64(st.st_ino) == e.inode &&
           quint32(st.st_mode & S_IFMT) == e.fileType && quint64(st.st_size) == e.size &&
           SameTime(st.st_mtim, e.lastWriteTime) && SameTime(st.st_ctim, e.changeTime);
}

// The Path= line of the entry's .trashinfo, or nothing when it cannot be read.
std::optional<QByteArray> PathValueOf(int info, const QByteArray& infoName) {
    UniqueFd fd(::openat(info, infoName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, n);
        if (text.size() > (1 << 20))
            return std::nullopt;
    }
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("Path="))
            return line.mid(5);
    }
    return std::nullopt;
}

} // namespace

struct TrashRestorer::Folders {
    std::vector<UniqueFd> written;
};

TrashRestorer::TrashRestorer() : m_folders(std::make_unique<Folders>()) {}

TrashRestorer::~TrashRestorer() {
    Finish();
}

TrashRestorer::Outcome TrashRestorer::Restore(const TrashedEntry& e, QString* why) {
    const auto fail = [why](const QString& text, int error = 0) {
        if (why)
            *why = error ? text + QStringLiteral(": ") + FoundEntry::ErrorText(error) : text;
        return Outcome::Failed;
    };
    if (e.name.isEmpty() || e.name.contains('/') || e.name == "." || e.name == ".." ||
        !e.original.startsWith('/'))
        return fail(QStringLiteral("the record of this file is damaged"));

    // A can that is gone was emptied with everything in it.
    UniqueFd can(::open(e.can.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!can.valid())
        return Outcome::NotInTrash;
    UniqueFd files = OpenOwnFolder(can.get(), "files");
    UniqueFd info = OpenOwnFolder(can.get(), "info");
    if (!files.valid() || !info.valid())
        return Outcome::NotInTrash;

    // Only the very file that went in, still described by the information written for it:
    // anything else under that name was put there by someone else.
    struct stat st;
    if (::fstatat(files.get(), e.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !IsRecordedFile(st, e))
        return Outcome::NotInTrash;
    const QByteArray infoName = e.name + ".trashinfo";
    const std::optional<QByteArray> pathValue = PathValueOf(info.get(), infoName);
    if (!pathValue || *pathValue != e.pathValue)
        return Outcome::NotInTrash;

    const qsizetype slash = e.original.lastIndexOf('/');
    const QByteArray leaf = e.original.mid(slash + 1);
    if (leaf.isEmpty() || leaf == "." || leaf == "..")
        return fail(QStringLiteral("the record of this file is damaged"));
    UniqueFd folder = OpenOriginalFolder(e.original.left(slash));
    if (!folder.valid())
        return Outcome::FolderGone;

    if (FoundEntry::RenameNoReplace(files.get(), e.name.constData(), folder.get(),
                                    leaf.constData()) != 0) {
        const int error = errno;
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
    // which trash clients pass over, never a file nobody can find.
    ::unlinkat(info.get(), infoName.constData(), 0);
    m_folders->written.push_back(std::move(folder));
    m_folders->written.push_back(std::move(files));
    m_folders->written.push_back(std::move(info));
    if (m_folders->written.size() > 300)
        Finish();
    return Outcome::Restored;
}

void TrashRestorer::Finish() {
    for (const UniqueFd& fd : m_folders->written)
        ::fsync(fd.get());
    m_folders->written.clear();
}
