// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LinuxMove.h"

#include "platform/FoundEntry.h"
#include "platform/PathCodec.h"
#include "platform/ReplaceFile.h"

#include <QStringList>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using FoundEntry::UniqueFd;

namespace {

QByteArray TemporaryName(int attempt) {
    return ".tidymoor-" + QByteArray::number(qint64(::getpid())) + "-" +
           QByteArray::number(qint64(::time(nullptr)), 16) + "-" + QByteArray::number(attempt) +
           ".part";
}

// Exactly the names TemporaryName makes, so that no file of the user's own is taken for one:
// ".tidymoor-", the process, "-", the time in hexadecimal, "-", the attempt, ".part".
bool IsTemporaryName(QByteArrayView name) {
    constexpr QByteArrayView prefix(".tidymoor-"), suffix(".part");
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QList<QByteArray> parts =
        name.sliced(prefix.size(), name.size() - prefix.size() - suffix.size())
            .toByteArray()
            .split('-');
    bool pid = false, time = false, attempt = false;
    if (parts.size() == 3) {
        parts[0].toLongLong(&pid);
        parts[1].toLongLong(&time, 16);
        parts[2].toInt(&attempt);
    }
    return pid && time && attempt;
}

// A move killed midway leaves its copy under the temporary name; the next move into that
// folder recognises it and removes it. Each folder is looked through once per run: a thousand
// moves into one folder list it once.
void SweepStaleParts(int folder) {
    struct stat st;
    if (::fstat(folder, &st) != 0)
        return;
    static std::mutex mutex;
    static std::set<std::pair<dev_t, ino_t>> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert({st.st_dev, st.st_ino}).second)
            return;
    }
    ReplaceFile::SweepStale(folder, [](QByteArrayView name, const struct stat&) {
        return IsTemporaryName(name);
    });
}

// False on a failed read or write, or when progress asked to stop (cancelled then set).
bool CopyContent(int from, int to, quint64 total, const CopyProgress& progress, bool& cancelled) {
    std::vector<char> buffer(256 * 1024);
    quint64 copied = 0;
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!FoundEntry::WriteAll(to, buffer.data(), size_t(n)))
            return false;
        copied += quint64(n);
        if (progress && !progress(copied, qMax(total, copied))) {
            cancelled = true;
            return false;
        }
    }
}

// Every extended attribute of from onto to; ACLs are the system.posix_acl_* attributes, so
// they come along. An attribute the target cannot hold is named in lost; any other failure
// is one too, since the content is what matters and it is complete.
void CopyAttributes(int from, int to, QStringList& lost) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(size_t(size) + 1);
    size = ::flistxattr(from, names.data(), names.size());
    if (size <= 0)
        return;
    std::vector<char> value;
    for (ssize_t at = 0; at < size;) {
        const char* name = names.data() + at;
        at += ssize_t(std::strlen(name)) + 1;
        ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(size_t(length) + 1);
        length = ::fgetxattr(from, name, value.data(), value.size());
        if (length < 0)
            continue;
        if (::fsetxattr(to, name, value.data(), size_t(length), 0) != 0)
            lost << QString::fromLocal8Bit(name) + QStringLiteral(" (") +
                        FoundEntry::ErrorText(errno) + QLatin1Char(')');
    }
}

bool SameContentState(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

enum class CopyOutcome { Copied, Failed, SourceChanged, Cancelled };

// Copies the file or link leaf of srcDir to a fresh temporary name in dstDir, with mode, owner
// (where allowed), times and extended attributes. On Copied tempName holds that name; on any
// other outcome nothing is left behind.
CopyOutcome CopyToTemporary(int srcDir, const QByteArray& leaf, const struct stat& st, int dstDir,
                            QByteArray& tempName, QString& why, QStringList& lost,
                            const CopyProgress& progress, UniqueFd& holding) {
    SweepStaleParts(dstDir);
    // Held until the copy has its name or is gone, so no sweep takes it for a leftover.
    holding = UniqueFd(ReplaceFile::HoldFolder(dstDir));
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlinkat(srcDir, leaf.constData(), target.data(), target.size());
        if (n < 0 || size_t(n) >= target.size()) {
            why = QStringLiteral("cannot read the link: ") + FoundEntry::ErrorText(errno);
            return CopyOutcome::Failed;
        }
        target[size_t(n)] = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            tempName = TemporaryName(attempt);
            if (::symlinkat(target.data(), dstDir, tempName.constData()) == 0) {
                const struct timespec times[2] = {st.st_atim, st.st_mtim};
                ::utimensat(dstDir, tempName.constData(), times, AT_SYMLINK_NOFOLLOW);
                return CopyOutcome::Copied;
            }
            if (errno != EEXIST)
                break;
        }
        why = QStringLiteral("cannot make the link: ") + FoundEntry::ErrorText(errno);
        return CopyOutcome::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        why = QStringLiteral("only files can be moved to another file system");
        return CopyOutcome::Failed;
    }

    // O_NONBLOCK: should the name have become a FIFO after all, opening it must not hang.
    UniqueFd in(::openat(srcDir, leaf.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat before;
    if (!in.valid() || ::fstat(in.get(), &before) != 0) {
        why = QStringLiteral("cannot open the source: ") + FoundEntry::ErrorText(errno);
        return CopyOutcome::Failed;
    }
    if (!SameContentState(before, st))
        return CopyOutcome::SourceChanged;
    ::fcntl(in.get(), F_SETFL, 0);

    UniqueFd out;
    for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
        tempName = TemporaryName(attempt);
        out = UniqueFd(::openat(dstDir, tempName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid() && errno != EEXIST)
            break;
    }
    if (!out.valid()) {
        why = QStringLiteral("cannot make the temporary file: ") + FoundEntry::ErrorText(errno);
        return CopyOutcome::Failed;
    }
    const auto discard = [&] {
        out.reset();
        ::unlinkat(dstDir, tempName.constData(), 0);
    };

    bool cancelled = false;
    bool ok = CopyContent(in.get(), out.get(), quint64(st.st_size), progress, cancelled);
    int error = errno;
    if (cancelled) {
        discard();
        return CopyOutcome::Cancelled;
    }
    if (ok) {
        // Owner first: changing it clears set-id bits, which the mode then puts back; the
        // attributes last, as an ACL also sets the group bits of the mode.
        if (::fchown(out.get(), st.st_uid, st.st_gid) != 0) {
            // Not ours to give away: the moved file belongs to whoever moved it.
        }
        ok = ::fchmod(out.get(), st.st_mode & 07777) == 0;
        error = errno;
        if (ok)
            CopyAttributes(in.get(), out.get(), lost);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ok = ok && ::futimens(out.get(), times) == 0 && ::fsync(out.get()) == 0;
        if (!ok)
            error = errno;
    }
    if (ok) {
        ok = ::close(out.release()) == 0;
        error = errno;
    }
    if (!ok) {
        discard();
        why = QStringLiteral("copy failed: ") + FoundEntry::ErrorText(error);
        return CopyOutcome::Failed;
    }

    // Written to while it was copied: the copy may hold half of the old and half of the new.
    struct stat after, named;
    if (::fstat(in.get(), &after) != 0 || !SameContentState(after, st) ||
        ::fstatat(srcDir, leaf.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameContentState(named, st)) {
        ::unlinkat(dstDir, tempName.constData(), 0);
        return CopyOutcome::SourceChanged;
    }
    return CopyOutcome::Copied;
}

} // namespace

namespace LinuxMove {

FileOpResult DeleteFile(const QString& path, const FileIdentity& expected) {
    FoundEntry::Entry entry;
    const FileOpResult opened = FoundEntry::Open(path, expected, entry);
    if (!opened.ok())
        return opened;
    const QString failure = QStringLiteral("cannot delete");
    const FileOpResult held = FoundEntry::Hold(entry, expected, failure);
    if (!held.ok())
        return held;
    if (::unlinkat(entry.folder.get(), entry.Name(), 0) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return {FileOpResult::Gone, {}};
        return FoundEntry::PutBackAfter(entry, FoundEntry::Fail(failure, error));
    }
    return {FileOpResult::Done, {}};
}

FileOpResult MoveFile(const QString& path, const QString& destinationFolder,
                      const ReplaceQuestion& askReplace, const FileIdentity& expected,
                      const CopyProgress& progress) {
    FoundEntry::Entry source;
    const FileOpResult opened = FoundEntry::Open(path, expected, source);
    if (!opened.ok())
        return opened;
    const int srcDir = source.folder.get();
    const QByteArray& leaf = source.leaf;
    const struct stat& src = source.st;
    UniqueFd dstDir = FoundEntry::OpenFolderPath(
        FoundEntry::StripSlashes(PathCodec::Encode(destinationFolder)), O_RDONLY);
    if (!dstDir.valid())
        return FoundEntry::Fail(QStringLiteral("cannot open the target folder"), errno);

    QString target = destinationFolder;
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    target += PathCodec::Decode(leaf);

    bool replace = false;
    struct stat existing;
    if (::fstatat(dstDir.get(), leaf.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (existing.st_dev == src.st_dev && existing.st_ino == src.st_ino)
            return FoundEntry::Fail(QStringLiteral("source and target are the same file"));
        if (!askReplace || !askReplace(target, path))
            return {FileOpResult::Declined, {}};
        replace = true;
    }

    // The question may have taken a while: what moves is the file compared under a private
    // name, not whatever was renamed into its place meanwhile.
    const FileOpResult held = FoundEntry::Hold(source, expected, QStringLiteral("cannot move"));
    if (!held.ok())
        return held;
    const int sameFs =
        replace
            ? ::renameat(srcDir, source.Name(), dstDir.get(), leaf.constData())
            : FoundEntry::RenameNoReplace(srcDir, source.Name(), dstDir.get(), leaf.constData());
    if (sameFs == 0)
        return {FileOpResult::Done, {}};
    const int renameError = errno;
    if (renameError == ENOENT)
        return {FileOpResult::Gone, {}};
    if (renameError != EXDEV)
        return FoundEntry::PutBackAfter(
            source, FoundEntry::Fail(QStringLiteral("cannot move"), renameError));
    // The copy reads the file under its own name, and checks it as it goes.
    if (!FoundEntry::PutBack(source))
        return FoundEntry::PutBackAfter(source, {});

    // Another file system: the source goes only once a complete, flushed copy has its name.
    // Finding out late that the source cannot be removed would leave the file twice.
    if (::faccessat(srcDir, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return FoundEntry::Fail(QStringLiteral("the source cannot be removed"), errno);
    QByteArray tempName;
    QString why;
    QStringList lost;
    UniqueFd holding;
    switch (CopyToTemporary(srcDir, leaf, src, dstDir.get(), tempName, why, lost, progress,
                            holding)) {
    case CopyOutcome::Copied:
        break;
    case CopyOutcome::Cancelled:
        return {FileOpResult::Declined, {}};
    case CopyOutcome::SourceChanged:
        return {FileOpResult::Changed,
                QStringLiteral("the file changed while it was being copied; the copy was "
                               "removed and the file kept")};
    case CopyOutcome::Failed:
        return FoundEntry::Fail(why);
    }
    const int placed =
        replace ? ::renameat(dstDir.get(), tempName.constData(), dstDir.get(), leaf.constData())
                : FoundEntry::RenameNoReplace(dstDir.get(), tempName.constData(), dstDir.get(),
                                              leaf.constData());
    if (placed != 0) {
        const int error = errno;
        ::unlinkat(dstDir.get(), tempName.constData(), 0);
        return FoundEntry::Fail(QStringLiteral("cannot name the copy"), error);
    }
    ::fsync(dstDir.get());
    // The source is removed under a private name once it is certainly the file copied.
    const FileOpResult last =
        FoundEntry::Hold(source, expected, QStringLiteral("the source cannot be removed"));
    // Gone meanwhile: the file lives on at the target, whole.
    if (last.code != FileOpResult::Gone) {
        FileOpResult failed = last;
        if (last.ok() && ::unlinkat(srcDir, source.Name(), 0) != 0)
            failed = FoundEntry::PutBackAfter(
                source, FoundEntry::Fail(QStringLiteral("the source cannot be removed"), errno));
        if (!failed.ok()) {
            // Undo rather than leave the file in two places; a replaced target is gone either
            // way.
            if (!replace)
                ::unlinkat(dstDir.get(), leaf.constData(), 0);
            return failed;
        }
    }
    FileOpResult done{FileOpResult::Done, {}};
    if (!lost.isEmpty())
        done.message = QStringLiteral("not kept by the target file system: ") +
                       lost.join(QStringLiteral(", "));
    return done;
}

} // namespace LinuxMove
