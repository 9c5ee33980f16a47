// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/LinkReplace.h"

#include "platform/FoundEntry.h"
#include "platform/PathCodec.h"
#include "tools/duplicates/ContentCompare.h"

#include <QRandomGenerator>

#include <errno.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces a duplicate by a copy-on-write clone of the kept file, or by a hard link where no clone
// can be made. ReplaceByLink first opens and compares both files, and up to then nothing has been
// created. It next builds the replacement under the name from TemporaryName in the duplicate's
// folder, trying the clone before the link. Then it looks at the duplicate once more and renames
// the replacement over it, so this order must stay. Failure wraps the reason for the outcomes that
// give up.
LinkOutcome Failure(const QString& why) {
    return {LinkOutcome::Failed, why};
}

QByteArray TemporaryName() {
    // A 64-bit random number in base 36 takes at most 13 characters. A clash with an existing name
    // makes the creation fail rather than overwrite that file.
    return ".tidymoor-link-" +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

LinkOutcome ReplaceByLink(const QString& duplicate, const FileIdentity& seen, const QString& keep) {
    FoundEntry::Entry entry;
    const FileOpResult opened = FoundEntry::Open(duplicate, seen, entry);
    // A file that is gone counts as changed too; other failures to open it are reported as Failed
    // with their reason.
    if (opened.code == FileOpResult::Changed || opened.code == FileOpResult::Gone)
        return {LinkOutcome::Changed, opened.message};
    if (!opened.ok())
        return Failure(opened.message);
    if (!S_ISREG(entry.st.st_mode))
        return Failure(QStringLiteral("not a regular file"));

    const QByteArray keepPath = PathCodec::Encode(keep);
    FoundEntry::UniqueFd source(
        ::open(keepPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOATIME));
    // O_NOATIME is for the owner only; a clone or a link reads no data anyway.
    if (!source.valid())
        source = FoundEntry::UniqueFd(::open(keepPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const int keepFd = source.get();
    struct stat kept {};
    // The negative descriptor is tested first, so fstat only runs on an open file.
    if (keepFd < 0 || ::fstat(keepFd, &kept) != 0 || !S_ISREG(kept.st_mode))
        return Failure(QStringLiteral("the file that stays cannot be opened"));
    // A hard link cannot cross file systems, so this is refused before anything is created.
    if (kept.st_dev != entry.st.st_dev)
        return Failure(QStringLiteral("the two files are on different file systems"));
    // Renaming one hard link over another of the same inode succeeds without doing anything, which
    // would leave the temporary name behind.
    if (kept.st_ino == entry.st.st_ino)
        return Failure(QStringLiteral("the two names are already one file"));
    // Only the bytes of now decide that nothing is lost.
    if (!SameBytes(duplicate, keep))
        return {LinkOutcome::Changed, QStringLiteral("the files no longer hold the same bytes")};

    const int folder = entry.folder.get();
    const QByteArray temporary = TemporaryName();
    LinkOutcome::Code made = LinkOutcome::Failed;
    {
        // O_EXCL makes the open fail if the name exists. The umask can take bits from the mode
        // given here, so fchmod sets it again after the clone.
        FoundEntry::UniqueFd clone(::openat(folder, temporary.constData(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                            entry.st.st_mode & 07777));
        // If the clone is refused, the empty temporary file is removed, because linkat needs the
        // name to be free.
        if (clone.get() >= 0 && ::ioctl(clone.get(), FICLONE, keepFd) == 0) {
            // The clone is the duplicate's file again: its mode, and its times as they were.
            ::fchmod(clone.get(), entry.st.st_mode & 07777);
            const struct timespec times[2] = {entry.st.st_atim, entry.st.st_mtim};
            ::futimens(clone.get(), times);
            // EPERM is accepted: an ordinary user may not give a file away, and the clone then
            // keeps the owner it was created with.
            if (::fchown(clone.get(), entry.st.st_uid, entry.st.st_gid) != 0 && errno != EPERM) {
                ::unlinkat(folder, temporary.constData(), 0);
                return Failure(FoundEntry::ErrorText(errno));
            }
            made = LinkOutcome::Reflinked;
        } else if (clone.get() >= 0) {
            ::unlinkat(folder, temporary.constData(), 0);
        }
    }
    if (made == LinkOutcome::Failed) {
        // Linking straight from the descriptor can need a privilege; without it the link is made
        // from the kept file's path.
        if (::linkat(keepFd, "", folder, temporary.constData(), AT_EMPTY_PATH) != 0 &&
            ::linkat(AT_FDCWD, keepPath.constData(), folder, temporary.constData(), 0) != 0)
            return Failure(FoundEntry::ErrorText(errno));
        made = LinkOutcome::HardLinked;
    }

    // The last look before the name changes hands: still the file the user chose, unchanged.
    struct stat now {};
    // The name is looked up again without following a symbolic link, and must still lead to the
    // inode opened at the start.
    if (::fstatat(folder, entry.leaf.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !FoundEntry::SameFile(now, 0, seen) ||
        now.st_ino != entry.st.st_ino) {
        ::unlinkat(folder, temporary.constData(), 0);
        return {LinkOutcome::Changed, QStringLiteral("the file has changed")};
    }
    if (::renameat(folder, temporary.constData(), folder, entry.leaf.constData()) != 0) {
        // Kept at once, since unlinkat may overwrite errno.
        const int error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        return Failure(FoundEntry::ErrorText(error));
    }
    return {made, QString()};
}
