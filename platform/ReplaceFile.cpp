// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ReplaceFile.h"

#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace ReplaceFile {

namespace {

// Replaces a file's contents by writing a temporary beside it, syncing it and renaming it over the
// target, so the name leads to either the old bytes or the new ones. Writers try to hold a shared
// flock on the folder meanwhile, and SweepStale removes leftovers only under an exclusive one. A
// writer goes on without the lock when HoldFolder gives up, so isStale has the last word on each
// entry.
constexpr char Prefix[] = ".tidymoor-";
constexpr char Suffix[] = ".tmp";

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
            // A write of 0 bytes sets no errno, yet the failure is reported through errno, so it
            // gets a code here.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

bool IsTemporaryName(QByteArrayView name) {
    // Both sizeof counts include the closing NUL, so the bound is 11 + 5 = 16 and the shortest
    // match has 17 characters: 14 of prefix and suffix plus a one-letter leaf, "-" and one digit.
    return name.startsWith(Prefix) && name.endsWith(Suffix) &&
           name.size() > qsizetype(sizeof Prefix + sizeof Suffix);
}

int HoldFolder(int dirFd) {
    UniqueFd own(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!own.valid())
        return -1;
    // A sweep holds it only for a moment; anything holding it longer is no sweep of ours, and
    // the write goes on without the lock rather than wait for it.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The lock belongs to this fresh open file description and lasts until the returned
        // descriptor closes. With 50 tries 2 ms apart a writer waits about 100 ms.
        if (::flock(own.get(), LOCK_SH | LOCK_NB) == 0)
            return own.release();
        if (errno != EWOULDBLOCK)
            return -1;
        ::usleep(2000);
    }
    return -1;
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
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : full.left(slash);
    if (leaf.isEmpty() || leaf == "." || leaf == "..")
        return fail("not a file's path", EINVAL);
    const UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return fail("cannot open the folder", errno);
    const UniqueFd held(HoldFolder(dir.get()));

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
        // O_EXCL makes a taken name fail with EEXIST, the one error another random name can cure.
        if (!out.valid() && errno != EEXIST)
            break;
    }
    if (!out.valid())
        return fail("cannot make a temporary file", errno);
    const auto discard = [&](const char* what) {
        // Saved first, since closing and unlinking may overwrite errno.
        const int code = errno;
        out.reset();
        ::unlinkat(dir.get(), temp.constData(), 0);
        return fail(what, code);
    };
    // The mode given to openat is cut by the umask, fchmod's is not: an old 0664 stays 0664 under
    // umask 022.
    if (hadFile && ::fchmod(out.get(), old.st_mode & 07777) != 0) {
        // Not ours to set (another user's file in a shared folder): the new mode stands.
    }
    if (!WriteAll(out.get(), bytes.constData(), bytes.size()))
        return discard("cannot write the file");
    // Synced before the rename, or a crash could leave the name on a file whose data never reached
    // the disk.
    if (::fsync(out.get()) != 0)
        return discard("cannot write the file to the disk");
    if (::renameat(dir.get(), temp.constData(), dir.get(), leaf.constData()) != 0)
        return discard("cannot give the file its name");
    out.reset();
    ::fsync(dir.get());
    return true;
}

int SweepStale(int dirFd,
               const std::function<bool(QByteArrayView name, const struct stat& st)>& isStale) {
    const UniqueFd own(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!own.valid() || ::flock(own.get(), LOCK_EX | LOCK_NB) != 0)
        return 0; // a writer is at work here: its temporary is no leftover
    // closedir closes the descriptor it was given, so the listing gets its own and the lock on the
    // first outlives it.
    const int listFd = ::openat(own.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return 0;
    DIR* listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return 0;
    }
    const uid_t self = ::geteuid();
    // Names are collected first and unlinked after closedir, so the folder is not changed while it
    // is being read.
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::fstatat(own.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            st.st_uid != self || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            continue;
        if (isStale(name, st))
            names.emplace_back(name.toByteArray());
    }
    ::closedir(listing);
    int removed = 0;
    for (const QByteArray& name : names)
        if (::unlinkat(own.get(), name.constData(), 0) == 0)
            ++removed;
    return removed;
}

} // namespace ReplaceFile
