// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"

#include "search/SearchLog.h"

#include <fcntl.h>
#include <sys/stat.h>

// Gives the engine tests scripted answers, fixture files with chosen times, and the search log in
// forms that compare easily. The message form is answered from formAnswer with nothing shown, and
// the question is kept for the test to check. The log helpers read the file at SearchLogPath
// through ReadAll, so they see what has reached the disk; ClosedSearchLog closes the log first for
// that reason.
int RecordingHost::AskMessageForm(const QString& text, const QString& tag) {
    questions << tag + QStringLiteral(": ") + text;
    return formAnswer;
}

void WriteFixture(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed check marks the test as failed but returns only from this function; the caller runs
    // on.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(content), content.size());
}

RawTime AtLocalNoon(const QDate& day) {
    RawTime t;
    t.sec = QDateTime(day, QTime(12, 0)).toSecsSinceEpoch();
    t.known = true;
    return t;
}

RawTime DaysFromToday(int days) {
    return AtLocalNoon(QDate::currentDate().addDays(days));
}

bool SetFileTimes(const QString& path, const RawTime& access, const QDateTime& write) {
    timespec times[2];
    times[0].tv_sec = access.sec;
    times[0].tv_nsec = 0;
    times[1].tv_sec = write.toSecsSinceEpoch();
    times[1].tv_nsec = 0;
    // utimensat takes access time first, then write time; the flag makes a symbolic link's own
    // times change, not its target's.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray CrLfLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

QStringList SearchLogLines() {
    // A closing CR LF leaves an empty last entry: two ended lines give three.
    return QString::fromUtf8(ReadAll(SearchLogPath())).split(QStringLiteral("\r\n"));
}

QByteArray ClosedSearchLog() {
    CloseSearchLog();
    return ReadAll(SearchLogPath());
}

QStringList SearchLogHead(const QDateTime& launch, const QStringList& criteria) {
    return QStringList{LogHeaderLine(launch), QString(), QStringLiteral("Search Criteria:")}
           << criteria << QString() << QStringLiteral("Search Results:") << QString();
}

QByteArray SearchLogAfterHeader(const QDateTime& started) {
    const QByteArray log = ReadAll(SearchLogPath());
    const qsizetype end = log.indexOf("\r\n");
    const QString header = QString::fromUtf8(log.left(end));
    if (header != LogHeaderLine(started) && header != LogHeaderLine(QDateTime::currentDateTime()))
        return "bad header: " + header.toUtf8();
    // The cut keeps the CR LF after the header.
    return "HEADER" + log.mid(end);
}
