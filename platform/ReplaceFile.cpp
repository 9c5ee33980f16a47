#include "platform/ReplaceFile.h"

#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ReplaceFile {

namespace {

constexpr char Prefix[] = ".tidymoor-";
constexpr char Suffix[] = ".tmp";
// A writer takes its lock right after making its file; an entry younger than this may be one
// that is between the two.
constexpr time_t QuietSeconds = 5;

QString Reason(const char* what, int error) {
    return QString::fromLatin1(what) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(error));
}

bool WriteAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool QuietLongEnough(const struct stat& st) {
    return st.st_ctim.tv_sec + QuietSeconds <= ::time(nullptr);
}

// The process number a move's link temporary carries after the prefix (".tidymoor-<pid>-...").
bool WriterGone(QByteArrayView name) {
    if (!name.startsWith(Prefix))
        return false;
    const QByteArrayView rest = name.sliced(sizeof Prefix - 1);
    const qsizetype dash = rest.indexOf('-');
    if (dash <= 0)
        return false;
    bool ok = false;
    const qint64 pid = rest.first(dash).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

bool IsTemporaryName(QByteArrayView name) {
    return name.startsWith(Prefix) && name.endsWith(Suffix) &&
           name.size() > qsizetype(sizeof Prefix + sizeof Suffix);
}

bool Write(const QString& path, const QByteArray& bytes, QString* error, unsigned mode) {
    const auto fail = [&](const char* what, int code) {
        if (error)
            *error = Reason(what, code);
        return false;
    };
    QByteArray full = PathCodec::Encode(path);
    while (full.size() > 1 && full.endsWith('/'))
        full.chop(1);
    const qsizetype slash = full.lastIndexOf('/');
    const QByteArray leaf = full.mid(slash + 1);
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/")
                                                                       : full.left(slash);
    if (leaf.isEmpty() || leaf == "." || leaf == "..")
        return fail("not a file's path", EINVAL);
    const UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return fail("cannot open the folder", errno);

    // The old file's permissions carry over; a link in its place tells nothing about them.
    struct stat old;
    const bool hadFile = ::fstatat(dir.get(), leaf.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(old.st_mode);

    QByteArray temp;
    UniqueFd out;
    for (int attempt = 0; attempt < 16 && !out.valid(); ++attempt) {
        temp = Prefix + leaf + '-' +
               QByteArray::number(QRandomGenerator::system()->generate64(), 36) + Suffix;
        out = UniqueFd(::openat(dir.get(), temp.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!out.valid() && errno != EEXIST)
            break;
    }
    if (!out.valid())
        return fail("cannot make a temporary file", errno);
    // Held until the file has its name: a sweep by another Tidymoor leaves it alone meanwhile.
    ::flock(out.get(), LOCK_EX);
    const auto discard = [&](const char* what) {
        const int code = errno;
        out.reset();
        ::unlinkat(dir.get(), temp.constData(), 0);
        return fail(what, code);
    };
    if (hadFile && ::fchmod(out.get(), old.st_mode & 07777) != 0) {
        // Not ours to set (another user's file in a shared folder): the new mode stands.
    }
    if (!WriteAll(out.get(), bytes.constData(), bytes.size()))
        return discard("cannot write the file");
    if (::fsync(out.get()) != 0)
        return discard("cannot write the file to the disk");
    if (::renameat(dir.get(), temp.constData(), dir.get(), leaf.constData()) != 0)
        return discard("cannot give the file its name");
    out.reset();
    ::fsync(dir.get());
    return true;
}

int SweepStale(int dirFd, const std::function<bool(QByteArrayView name)>& isStale) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return 0;
    DIR* listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return 0;
    }
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != ".." && isStale(name))
            names.emplace_back(name.toByteArray());
    }
    ::closedir(listing);

    const uid_t self = ::geteuid();
    int removed = 0;
    for (const QByteArray& name : names) {
        struct stat st;
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            st.st_uid != self || !QuietLongEnough(st))
            continue;
        if (S_ISLNK(st.st_mode)) {
            if (WriterGone(name) && ::unlinkat(dirFd, name.constData(), 0) == 0)
                ++removed;
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        const UniqueFd file(
            ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held;
        if (!file.valid() || ::fstat(file.get(), &held) != 0 || held.st_ino != st.st_ino ||
            held.st_dev != st.st_dev)
            continue;
        // A writer that is alive holds its lock; the lock of a killed one went with it.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat now;
        if (::fstatat(dirFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_ino == held.st_ino && now.st_dev == held.st_dev &&
            ::unlinkat(dirFd, name.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}

int SweepStaleTemporaries(const QString& folder) {
    const UniqueFd dir(
        ::open(PathCodec::Encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return 0;
    return SweepStale(dir.get(), [](QByteArrayView name) { return IsTemporaryName(name); });
}

} // namespace ReplaceFile
