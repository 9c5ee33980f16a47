// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/StartFolder.h"

#include "platform/FoundEntry.h"
#include "platform/PathCodec.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QList>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Resolves a start folder one path component at a time, holding a descriptor on the folder reached
// so far, and refuses links that another user could control. The result is a link-free path with
// the device, inode and mount it was found on. A run hands that to the guard, a process-wide pair
// of folder and state, and then asks before each folder's removals whether the path still leads to
// the same place. Once a replacement is noted, the answer stays no until another folder is
// guarded.
constexpr int MaxLinks = 40; // as the kernel allows

QString OwnerText(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    const QString id = QStringLiteral("uid %1").arg(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) + QStringLiteral(" (") + id + QLatin1Char(')')
              : id;
}

// A group that holds nobody but the caller: the user's own group on most systems.
bool OnlyCallersGroup(gid_t gid, uid_t caller) {
    const passwd* pw = ::getpwuid(caller);
    const group* gr = ::getgrgid(gid);
    if (!pw || !gr)
        return false;
    for (char** member = gr->gr_mem; *member; ++member)
        if (QByteArrayView(*member) != QByteArrayView(pw->pw_name))
            return false;
    // Others whose own group it is would be its members too.
    return pw->pw_gid == gid;
}

// Who besides the caller and root can change what a name in this folder refers to: its owner,
// its group or everyone when they may write it; in a sticky folder only the owner of the name
// itself and of the folder can, so there the folder's owner alone counts.
std::optional<uid_t> OtherWriter(const struct stat& folder, uid_t caller) {
    // The owner is tested before the sticky bit, because a folder's owner can rename entries even
    // in a sticky folder. A root-owned /tmp with mode 1777 passes both tests and yields nobody, so
    // the caller's own link in it is followed.
    if (folder.st_uid != caller && folder.st_uid != 0)
        return folder.st_uid;
    if (folder.st_mode & S_ISVTX)
        return std::nullopt;
    // uid_t(-1) stands for "other users", where no single owner can be named; the refusal text
    // tests for it.
    if (folder.st_mode & S_IWOTH)
        return uid_t(-1);
    if ((folder.st_mode & S_IWGRP) && !OnlyCallersGroup(folder.st_gid, caller))
        return uid_t(-1);
    return std::nullopt;
}

QString Shown(const QByteArray& path) {
    return PathCodec::DisplayText(PathCodec::Decode(path));
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

QByteArray ParentOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    // A slash at index 0 or none at all gives the root, so ".." at "/" stays at "/".
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

std::optional<ResolvedStart>& Guard() {
    static std::optional<ResolvedStart> guarded;
    return guarded;
}

struct GuardState {
    bool replaced = false;
    QString checkedFolder; // the walk's folder that was last found below an unchanged start
};

GuardState& State() {
    static GuardState state;
    return state;
}

} // namespace

StartFolderResolution ResolveStartFolder(const QString& given, uid_t caller) {
    StartFolderResolution result;
    const QByteArray absolute = PathCodec::Encode(QDir::current().absoluteFilePath(given));

    // The components still to walk, first at the back.
    QList<QByteArray> todo;
    for (const QByteArray& part : absolute.split('/'))
        if (!part.isEmpty())
            todo.prepend(part);

    // path and dir must name the same folder at the top of each round: dir is what the system
    // calls use, path is what the messages and the result show.
    QByteArray path = "/";
    UniqueFd dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    int links = 0;
    while (dir.valid() && !todo.isEmpty()) {
        const QByteArray part = todo.takeLast();
        if (part == ".")
            continue;
        if (part == "..") {
            // Cutting the text is enough to find the parent because path holds no links at this
            // point; the descriptor is then opened anew for the shorter path.
            path = ParentOf(path);
            dir = FoundEntry::OpenLinkFree(path, O_PATH);
            continue;
        }
        struct stat st;
        // AT_SYMLINK_NOFOLLOW makes this describe the link itself, so that its owner can be judged
        // before it is followed.
        if (::fstatat(dir.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            result.missing = true;
            return result;
        }
        const QByteArray here = Joined(path, part);
        if (S_ISLNK(st.st_mode)) {
            // Counted over the whole walk, not for each component, so two links that point at each
            // other end here instead of looping forever.
            if (++links > MaxLinks) {
                result.missing = true;
                return result;
            }
            if (st.st_uid != caller && st.st_uid != 0) {
                result.refusal = QStringLiteral("Tidymoor does not follow the link '") +
                                 Shown(here) + QStringLiteral("': it belongs to ") +
                                 OwnerText(st.st_uid) +
                                 QStringLiteral(", who could point it at any folder.");
                return result;
            }
            struct stat folder;
            // The link's owner alone is not enough: whoever can write the folder could swap the
            // link, so the folder is looked at through the descriptor already held.
            if (::fstat(dir.get(), &folder) != 0) {
                result.missing = true;
                return result;
            }
            if (const std::optional<uid_t> writer = OtherWriter(folder, caller)) {
                result.refusal =
                    QStringLiteral("Tidymoor does not follow the link '") + Shown(here) +
                    QStringLiteral("', owned by ") + OwnerText(st.st_uid) +
                    QStringLiteral(": the folder '") + Shown(path) +
                    QStringLiteral("' that holds it can be written by ") +
                    (*writer == uid_t(-1) ? QStringLiteral("other users") : OwnerText(*writer)) +
                    QStringLiteral(", who could put another link in its place.");
                return result;
            }
            // Some links, such as those in /proc, report size 0 and get a PATH_MAX buffer. The
            // extra byte shows a cut-off text: a size of 5 gives 6 bytes, and a read that fills
            // all 6 may have left something out, so it is rejected below.
            QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
            const ssize_t n =
                ::readlinkat(dir.get(), part.constData(), target.data(), size_t(target.size()));
            if (n < 0 || n >= target.size()) {
                result.missing = true;
                return result;
            }
            target.truncate(n);
            // The link may have changed since it was looked at: it is read again and must
            // still be the one that was checked.
            struct stat again;
            if (::fstatat(dir.get(), part.constData(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
                again.st_ino != st.st_ino || again.st_dev != st.st_dev ||
                again.st_uid != st.st_uid) {
                result.missing = true;
                return result;
            }
            // Pushed in reverse, so that the target's first part is taken next. With "c" still to
            // walk, a link to "a/b" makes the list c, b, a, and takeLast returns a. The parts go
            // through the same checks as the typed path, links among them included.
            const QList<QByteArray> parts = target.split('/');
            for (auto it = parts.crbegin(); it != parts.crend(); ++it)
                if (!it->isEmpty())
                    todo.append(*it);
            // An absolute target starts over at the root. A relative one goes on from path and
            // dir, which still stand at the folder that holds the link.
            if (target.startsWith('/')) {
                path = "/";
                dir = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            result.missing = true;
            return result;
        }
        // O_NOFOLLOW matters although the entry was just seen to be a folder: if a link has taken
        // its place since, the open fails, the loop ends on the invalid descriptor and the result
        // is missing.
        dir = UniqueFd(::openat(dir.get(), part.constData(),
                                O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        path = here;
    }
    if (!dir.valid()) {
        result.missing = true;
        return result;
    }
    struct statx stx;
    // The empty name with AT_EMPTY_PATH asks about the open descriptor itself, so the identity
    // belongs to the folder the walk reached and not to whatever the path names by now.
    if (::statx(dir.get(), "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &stx) != 0) {
        result.missing = true;
        return result;
    }
    ResolvedStart folder;
    folder.path = PathCodec::Decode(path);
    if (!folder.path.endsWith(QLatin1Char('/')))
        folder.path += QLatin1Char('/');
    folder.device = quint64(makedev(stx.stx_dev_major, stx.stx_dev_minor));
    folder.inode = stx.stx_ino;
    folder.mountId = (stx.stx_mask & STATX_MNT_ID) ? quint64(stx.stx_mnt_id) : 0;
    result.folder = folder;
    return result;
}

StartFolderResolution ResolveStartFolder(const QString& given) {
    // The effective user counts, as its rights are the ones the run acts with.
    return ResolveStartFolder(given, ::geteuid());
}

bool StillStartFolder(const ResolvedStart& folder) {
    const UniqueFd fd = FoundEntry::OpenLinkFree(PathCodec::Encode(folder.path), O_PATH);
    struct statx stx;
    if (!fd.valid() || ::statx(fd.get(), "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &stx) != 0)
        return false;
    const quint64 mountId = (stx.stx_mask & STATX_MNT_ID) ? quint64(stx.stx_mnt_id) : 0;
    // A mount id of 0 on either side means it was not reported; device and inode then decide
    // alone.
    return quint64(makedev(stx.stx_dev_major, stx.stx_dev_minor)) == folder.device &&
           stx.stx_ino == folder.inode &&
           (mountId == 0 || folder.mountId == 0 || mountId == folder.mountId);
}

void GuardStartFolder(const std::optional<ResolvedStart>& folder) {
    Guard() = folder;
    // Cleared at the end of a run, the guard still tells whether it found its folder replaced.
    if (folder)
        State() = GuardState();
}

const std::optional<ResolvedStart>& GuardedStartFolder() {
    return Guard();
}

bool StartFolderReplaced() {
    return State().replaced;
}

void NoteStartFolderReplaced() {
    State().replaced = true;
}

bool StartFolderHolds(const QString& currentFolder) {
    const std::optional<ResolvedStart>& guarded = Guard();
    if (!guarded)
        return true;
    GuardState& state = State();
    // This comes before the remembered folder, so a replacement noted from outside through
    // NoteStartFolderReplaced also stops the folder that had already passed.
    if (state.replaced)
        return false;
    // Only the last folder is remembered: for A, A, B, A the start folder is looked at three
    // times, and a file-by-file caller pays for one look per folder.
    if (state.checkedFolder == currentFolder)
        return true;
    if (!StillStartFolder(*guarded)) {
        state.replaced = true;
        return false;
    }
    state.checkedFolder = currentFolder;
    return true;
}
