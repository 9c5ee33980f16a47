// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScriptOutput.h"

#include "platform/PathCodec.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Turns text and paths into output that scripts can parse, either JSON or NUL-ended bytes, and
// writes bytes to a descriptor while remembering the first error. The path functions append to the
// caller's buffer, and StandardOutput carries bytes out through QIODevice until Finish gives the
// final verdict. ReserveStandardDescriptors has to run before other files are opened, because it
// fills gaps among descriptors 0 to 2.
bool HoldsKeptBytes(const QString& text) {
    return PathCodec::DisplayText(text) != text;
}

} // namespace

namespace ScriptOutput {

QByteArray JsonString(const QString& text) {
    const QByteArray utf8 = PathCodec::DisplayText(text).toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    static const char Hex[] = "0123456789abcdef";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += "\\u00";
                out += Hex[u >> 4];
                out += Hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// The key goes out unescaped, so it must need no JSON escaping. A path that its display text would
// alter also gets its exact bytes as numbers, 0xFF as 255.
void AppendJsonPath(QByteArray& out, QLatin1StringView key, const QString& path) {
    out += '"';
    out += QByteArrayView(key.data(), key.size());
    out += "\":";
    out += JsonString(path);
    if (!HoldsKeptBytes(path))
        return;
    out += ",\"";
    out += QByteArrayView(key.data(), key.size());
    out += "_bytes\":[";
    const QByteArray bytes = PathCodec::Encode(path);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out += ',';
        out += QByteArray::number(static_cast<unsigned char>(bytes[i]));
    }
    out += ']';
}

void AppendNulPath(QByteArray& out, const QString& path) {
    out += PathCodec::Encode(path);
    out += '\0';
}

} // namespace ScriptOutput

StandardOutput::StandardOutput(int fd, bool closed) : m_fd(fd), m_closed(closed) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 StandardOutput::writeData(const char* data, qint64 size) {
    // After one failure every later write fails too, so no output follows a gap.
    if (m_errno != 0)
        return -1;
    m_wrote = m_wrote || size > 0;
    if (m_closed && size > 0) {
        m_errno = EBADF;
        return -1;
    }
    qint64 done = 0;
    while (done < size) {
        // write() may take only part of the data, hence the loop.
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_errno = n < 0 ? errno : EIO;
            return -1;
        }
        done += n;
    }
    return done;
}

bool StandardOutput::Finish() {
    if (isOpen())
        close();
    if (m_closed)
        return m_errno == 0;
    const int closed = ::close(m_fd);
    // EBADF from close() counts only if something was to be written; a run without output may end
    // with the descriptor closed.
    if (closed != 0 && m_errno == 0 && (errno != EBADF || m_wrote))
        m_errno = errno;
    return m_errno == 0;
}

// Returns a bit mask: descriptors 0 and 2 closed give 1 + 4 = 5.
int ReserveStandardDescriptors() {
    int closed = 0;
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            closed |= 1 << fd;
    // open() takes the lowest free number: the closed ones, in order.
    for (int fd = 0; fd <= 2; ++fd)
        if (closed & (1 << fd)) {
            const int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (got >= 0 && got != fd)
                ::close(got);
        }
    return closed;
}

QString WriteErrorText(int error) {
    return QStringLiteral("tidymoor: write error: ") + QString::fromLocal8Bit(std::strerror(error));
}
