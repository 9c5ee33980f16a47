// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchLogWriter.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace {

// Room taken on the disk ahead of the lines, and the buffer written out when it is this full.
constexpr qint64 ReserveStep = 256 * 1024;
constexpr qsizetype BufferLimit = 64 * 1024;

// The largest file this process may write (ulimit -f). Past it write() fails, after raising
// SIGXFSZ, so the log keeps below it rather than find out.
qint64 FileSizeLimit() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > rlim_t(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(limit.rlim_cur);
}

} // namespace

SearchLogWriter::SearchLogWriter(FailureNotice onFailure) : m_onFailure(std::move(onFailure)) {}

bool SearchLogWriter::Open(const QString& logPath, const QString& lockPath) {
    Close();
    m_locked = false;
    m_failed = false;
    if (!TakeLock(lockPath))
        return false;
    const QByteArray name = QFile::encodeName(logPath);
    // A fresh file, not the old one emptied: a viewer that still holds the last log open
    // keeps reading that one whole.
    ::unlink(name.constData());
    m_fd.reset(
        ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!m_fd.valid()) {
        m_lockFd.reset();
        return false;
    }
    m_written = m_reserved = 0;
    // Read once: asking the kernel for it before every line cost a removal more than its log
    // write. A limit lowered from outside during the run is met by the write that crosses it,
    // which is still before the removal it records.
    m_sizeLimit = FileSizeLimit();
    m_canReserve = true;
    m_buffer.clear();
    return true;
}

bool SearchLogWriter::Append(const QByteArray& bytes) {
    if (!m_fd.valid() || m_failed)
        return false;
    if (RoomFor(bytes.size()) == 0) {
        m_buffer += bytes;
        return m_buffer.size() < BufferLimit || WriteOut();
    }
    // Without room proven the line goes straight to the file, so a failure shows at the line
    // that fails; the lines before it had their room and go out first, whatever this one meets.
    if (!WriteOut())
        return false;
    m_buffer = bytes;
    return WriteOut();
}

bool SearchLogWriter::Flush() {
    if (!m_fd.valid())
        return true;
    return !m_failed && WriteOut();
}

bool SearchLogWriter::ReadyFor(qint64 more) {
    if (!m_fd.valid())
        return true;
    if (m_failed || !WriteOut())
        return false;
    if (const int error = RoomFor(more)) {
        Fail(error);
        return false;
    }
    return true;
}

void SearchLogWriter::Close() {
    if (m_fd.valid()) {
        if (!m_failed)
            WriteOut();
        GiveBackRoom();
        m_fd.reset();
    }
    m_buffer.clear();
    m_lockFd.reset();
}

bool SearchLogWriter::Remove(const QString& logPath, const QString& lockPath) {
    m_locked = false;
    if (!TakeLock(lockPath) && m_locked)
        return true;
    const bool removed = !QFile::exists(logPath) || QFile::remove(logPath);
    m_lockFd.reset();
    return removed;
}

// An advisory lock on a file of its own beside the log: the log itself is replaced by every
// run, and a lock on a removed file would guard nothing.
bool SearchLogWriter::TakeLock(const QString& lockPath) {
    if (m_lockFd.valid())
        return true;
    const QByteArray name = QFile::encodeName(lockPath);
    constexpr int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    UniqueFd fd(::open(name.constData(), flags, 0600));
    // A link in the lock's place is replaced, as the log's is: following it would create or
    // lock whatever file it names.
    if (!fd.valid() && errno == ELOOP && ::unlink(name.constData()) == 0)
        fd.reset(::open(name.constData(), flags, 0600));
    if (!fd.valid())
        return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        m_locked = errno == EWOULDBLOCK;
        return false;
    }
    m_lockFd = std::move(fd);
    return true;
}

void SearchLogWriter::Fail(int error) {
    if (m_failed)
        return;
    m_failed = true;
    m_buffer.clear();
    if (m_onFailure)
        m_onFailure(error);
}

bool SearchLogWriter::WriteOut() {
    const char* data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    // Whole lines or nothing: a line cut at the limit would leave the log's last entry torn.
    if (left > 0 && left > m_sizeLimit - m_written) {
        Fail(EFBIG);
        return false;
    }
    while (left > 0) {
        const ssize_t n = ::write(m_fd.get(), data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        left -= n;
        m_written += n;
    }
    m_buffer.clear();
    return true;
}

// 0 when the next `more` bytes are sure to reach the file, else the error they would meet.
// Room reserved on the disk beyond the size limit is no room at all: fallocate does not ask
// the limit when it keeps the file's size.
int SearchLogWriter::RoomFor(qint64 more) {
    const qint64 end = m_written + m_buffer.size() + more;
    if (end > m_sizeLimit)
        return EFBIG;
    if (Reserve(more))
        return 0;
    if (m_canReserve)
        return errno ? errno : ENOSPC;
    // A file system without fallocate: its free space is the best word there is.
    struct statvfs fs;
    if (::fstatvfs(m_fd.get(), &fs) != 0)
        return 0;
    const qint64 block = qint64(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
    const qint64 inLastBlock = block > 0 && m_written % block ? block - m_written % block : 0;
    const qint64 needed = end - m_written - inLastBlock;
    return needed <= 0 || qint64(fs.f_bavail) * block >= needed ? 0 : ENOSPC;
}

// Whether the next `more` bytes have their room on the disk before they are taken, so a
// full disk shows at the line that does not fit, not at a later flush after removals it would
// have recorded. A disk too full for the usual step still gives what is needed now.
bool SearchLogWriter::Reserve(qint64 more) {
    const qint64 end = m_written + m_buffer.size() + more;
    if (end <= m_reserved)
        return true;
    if (!m_canReserve)
        return false;
    // Never past the size limit: some file systems refuse the whole step for it.
    const qint64 step = std::min(end + ReserveStep, std::max(end, m_sizeLimit));
    for (const qint64 target : {step, end}) {
        if (::fallocate(m_fd.get(), FALLOC_FL_KEEP_SIZE, off_t(m_reserved),
                        off_t(target - m_reserved)) == 0) {
            m_reserved = target;
            return true;
        }
        if (errno == EOPNOTSUPP || errno == ENOSYS) {
            m_canReserve = false;
            return false;
        }
        if (errno != ENOSPC && errno != EDQUOT && errno != EFBIG)
            return false;
    }
    return false;
}

// Reserved room past the end is given back.
void SearchLogWriter::GiveBackRoom() {
    if (m_reserved > m_written && ::ftruncate(m_fd.get(), off_t(m_written + 1)) == 0)
        if (::ftruncate(m_fd.get(), off_t(m_written)) != 0) {
            // The file keeps a byte more room than it needs; nothing is lost.
        }
    m_reserved = 0;
}
