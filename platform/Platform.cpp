// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Platform.h"

#include "platform/FileIdentity.h"

#include "platform/PathCodec.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Answers who owns a file from lstat and the user and group databases, and turns the short forms
// of the removing and moving calls into the full virtual ones. Those forms hold no logic: each
// fills in an empty FileIdentity, a null TrashRecord or both, and the derived platform does the
// work.
std::optional<FileOwnership> Platform::Ownership(const QString& path) {
    struct stat st;
    if (::lstat(PathCodec::Encode(path).constData(), &st) != 0)
        return std::nullopt;
    FileOwnership out;
    out.mode = quint32(st.st_mode);
    std::vector<char> buffer(16384);
    struct passwd pw;
    struct passwd* user = nullptr;
    if (::getpwuid_r(st.st_uid, &pw, buffer.data(), buffer.size(), &user) == 0 && user)
        out.owner = QString::fromLocal8Bit(user->pw_name);
    else
        out.owner = QString::number(st.st_uid);
    // The group lookup overwrites the same buffer, so the user's name has to be copied into a
    // QString before it.
    struct group gr;
    struct group* group = nullptr;
    if (::getgrgid_r(st.st_gid, &gr, buffer.data(), buffer.size(), &group) == 0 && group)
        out.group = QString::fromLocal8Bit(group->gr_name);
    else
        out.group = QString::number(st.st_gid);
    return out;
}

FileOpResult Platform::MoveToTrash(const QString& path, const FileIdentity& expected) {
    return MoveToTrash(path, expected, nullptr);
}

FileOpResult Platform::MoveToTrash(const QString& path) {
    return MoveToTrash(path, FileIdentity(), nullptr);
}

FileOpResult Platform::DeleteFile(const QString& path) {
    return DeleteFile(path, FileIdentity());
}

FileOpResult Platform::MoveFile(const QString& path, const QString& destinationFolder,
                                const ReplaceQuestion& askReplace) {
    return MoveFile(path, destinationFolder, askReplace, FileIdentity());
}

FileIdentity IdentityOfPath(const QString& path) {
    FindData found;
    if (!ThePlatform().Describe(path, found))
        return {};
    // "/home/a/b.txt" gives "/home/a/"; without a slash lastIndexOf is -1 and the folder is empty.
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    return IdentityOf(found, folder, RealFolderOf(folder));
}
