// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/DataFile.h"

#include "platform/UniqueFd.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reads small data files whole, splits them into lines and takes text fields from those lines.
// ReadDataFileLines builds on ReadDataFileBytes and passes its nullopt on, while DataField works
// on a single line.
std::optional<QByteArray> ReadDataFileBytes(const QString& path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const UniqueFd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const int fd = file.get();
    if (fd < 0)
        return std::nullopt;
    // Checks the open descriptor rather than the path, so the file tested is the one read.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > DataFileLimit)
        return std::nullopt;
    // The size can grow under us; never read more than the limit and one byte to notice.
    QByteArray bytes(qsizetype(DataFileLimit) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        // A signal interrupted the read before any data came; try again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        done += n;
    }
    // Holding limit plus one byte means the file outgrew the limit after the size check.
    if (!ok || done > DataFileLimit)
        return std::nullopt;
    bytes.truncate(done);
    return bytes;
}

std::optional<QStringList> ReadDataFileLines(const QString& path) {
    const std::optional<QByteArray> bytes = ReadDataFileBytes(path);
    if (!bytes)
        return std::nullopt;
    QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // An empty file splits into one empty line, so it ends as an empty list, not nullopt.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString DataField(const QString& line) {
    qsizetype start = 0;
    while (start < line.size() &&
           (line.at(start) == QLatin1Char(' ') || line.at(start) == QLatin1Char('\t')))
        ++start;
    const qsizetype comma = line.indexOf(QLatin1Char(','), start);
    // For "  Music, 3" start is 2 and comma 7, giving "Music"; without a comma, -1 takes the rest.
    return line.mid(start, comma < 0 ? -1 : comma - start);
}
