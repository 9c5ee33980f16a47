#include "search/SearchLogWriter.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// Room taken on the disk ahead of the lines, and the buffer written out when it is this full.
constexpr qint64 ReserveStep = 256 * 1024;
constexpr qsizetype BufferLimit = 64 * 1024;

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
    m_canReserve = true;
    m_buffer.clear();
    return true;
}

bool SearchLogWriter::Append(const QByteArray& bytes) {
    if (!m_fd.valid() || m_failed)
        return false;
    const bool roomReserved = Reserve(bytes.size());
    m_buffer += bytes;
    // Without reserved room the line goes straight to the file, so a failure still shows at
    // the line that fails.
    return (roomReserved && m_buffer.size() < BufferLimit) || WriteOut();
}

bool SearchLogWriter::Flush() {
    if (!m_fd.valid())
        return true;
    return !m_failed && WriteOut();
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
    UniqueFd fd(::open(QFile::encodeName(lockPath).constData(),
                       O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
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

// Whether the next `more` bytes have their room on the disk before they are taken, so a
// full disk shows at the line that does not fit, not at a later flush after removals it would
// have recorded.
bool SearchLogWriter::Reserve(qint64 more) {
    const qint64 end = m_written + m_buffer.size() + more;
    if (end <= m_reserved)
        return true;
    if (!m_canReserve)
        return false;
    const qint64 target = end + ReserveStep;
    if (::fallocate(m_fd.get(), FALLOC_FL_KEEP_SIZE, off_t(m_reserved),
                    off_t(target - m_reserved)) == 0) {
        m_reserved = target;
        return true;
    }
    if (errno == EOPNOTSUPP || errno == ENOSYS)
        m_canReserve = false;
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
