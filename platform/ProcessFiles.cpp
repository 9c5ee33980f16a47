// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessFiles.h"

#include "platform/PathCodec.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool AllDigits(const char* name) {
    if (!*name)
        return false;
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

bool NotDotted(const char* name) {
    return name[0] != '.';
}

// The regular files behind the entries of one of a process's /proc folders that take: each is
// followed by fstatat on its /proc entry, which the kernel resolves to the open file itself even
// when its name is gone or unreachable from here.
void AddFilesBehind(int procFd, const char* pid, const char* folder, bool (*take)(const char*),
                    OpenFiles& files) {
    const QByteArray path = QByteArray(pid) + "/" + folder;
    const int dirFd = ::openat(procFd, path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (!take(e->d_name))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            files.Add(quint64(st.st_dev), quint64(st.st_ino));
    }
    ::closedir(dir);
}

} // namespace

OpenFiles OpenFilesOfUser() {
    OpenFiles files;
    const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0)
        return files;
    const int listFd = ::dup(procFd);
    DIR* proc = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!proc) {
        if (listFd >= 0)
            ::close(listFd);
        ::close(procFd);
        return files;
    }
    const uid_t me = ::getuid();
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    while (const dirent* e = ::readdir(proc)) {
        if (!AllDigits(e->d_name) || self == e->d_name)
            continue;
        struct stat st {};
        // Another user's descriptors are not readable anyway; root would see everyone's, and a
        // clean of root's own files should still go by root's own programs.
        if (::fstatat(procFd, e->d_name, &st, 0) != 0 || st.st_uid != me)
            continue;
        AddFilesBehind(procFd, e->d_name, "fd", AllDigits, files);
        // Mapped files (a program's own libraries, a database kept in memory) count as held too.
        AddFilesBehind(procFd, e->d_name, "map_files", NotDotted, files);
    }
    ::closedir(proc);
    ::close(procFd);
    return files;
}

bool ProcessRunning(qint64 pid) {
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

qint64 LockHolder(const QString& lockPath) {
    const QByteArray native = PathCodec::Encode(lockPath);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(native.constData(), target, sizeof target);
    if (n <= 0)
        return 0;
    ssize_t start = n;
    while (start > 0 && target[start - 1] >= '0' && target[start - 1] <= '9')
        --start;
    if (start == n || n - start > 18)
        return 0;
    return QByteArray(target + start, n - start).toLongLong();
}
