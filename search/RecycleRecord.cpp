/*
 * Keeps a text record of the files the last run sent to the trash and uses it to put them back.
 * SaveTrashedEntries takes the new entries from the platform and either replaces the record or
 * appends to it, as g_newRun says; StartRecycleRun sets that flag. UndoLastRecycle saves what is
 * pending, reads the record, deletes it and restores the entries in reverse. RunUndo wraps this
 * for the command line.
 */
#include "search/RecycleRecord.h"

#include "app/DataFile.h"
#include "app/ProgramFolder.h"
#include "platform/LinuxPlatform.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/SearchHost.h"
#include "search/TextFormats.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr char Header[] = "Tidymoor trash record 1";
// A record holds one line per file of one run; far beyond any run, it is not one.
constexpr qint64 RecordLimit = 256LL * 1024 * 1024;

// True at start, so a new process replaces an older record instead of adding to it. It turns false
// only once a whole record is committed, so a failed first save leaves the next one to write the
// header again.
bool g_newRun = true;

// Parse splits on tabs and ReadRecord on newlines, so the encoded path must contain neither.
// PathField undoes the two encodings in reverse order.
QByteArray Field(const QString& path) {
    return TrashRules::EncodePath(PathCodec::Encode(path));
}

QString PathField(const QByteArray& field) {
    return PathCodec::Decode(QByteArray::fromPercentEncoding(field));
}

// Nine fields separated by tabs; their order and number must match Parse.
QByteArray Line(const TrashedEntry& e) {
    return Field(e.can) + '\t' + Field(e.name) + '\t' + Field(e.original) + '\t' +
           QByteArray::number(e.device) + '\t' + QByteArray::number(e.inode) + '\t' +
           QByteArray::number(e.size) + '\t' + QByteArray::number(e.lastWriteTime.sec) + '\t' +
           QByteArray::number(e.lastWriteTime.nsec) + '\t' +
           QByteArray(e.lastWriteTime.known ? "1" : "0") + '\n';
}

std::optional<TrashedEntry> Parse(const QByteArray& line) {
    const QList<QByteArray> f = line.split('\t');
    // A line cut short, say after its fourth tab, has five fields and is dropped here.
    if (f.size() != 9)
        return std::nullopt;
    TrashedEntry e;
    bool ok[6] = {};
    e.can = PathField(f[0]);
    e.name = PathField(f[1]);
    e.original = PathField(f[2]);
    e.device = f[3].toULongLong(&ok[0]);
    e.inode = f[4].toULongLong(&ok[1]);
    e.size = f[5].toULongLong(&ok[2]);
    e.lastWriteTime.sec = f[6].toLongLong(&ok[3]);
    e.lastWriteTime.nsec = f[7].toUInt(&ok[4]);
    e.lastWriteTime.known = f[8] == "1";
    // The trash folder and the entry name must be there, and the original path must be absolute,
    // or there is no definite place to restore to.
    ok[5] = !e.can.isEmpty() && !e.name.isEmpty() && e.original.startsWith(QLatin1Char('/'));
    for (bool b : ok)
        if (!b)
            return std::nullopt;
    return e;
}

std::optional<std::vector<TrashedEntry>> ReadRecord() {
    const QString path = RecycleRecordPath();
    struct stat st;
    // lstat does not follow a symbolic link, so a link in the record's place is refused, as is a
    // FIFO, whose opening could block.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > RecordLimit)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // An empty file splits into one empty line and fails here too.
    if (lines.isEmpty() || lines.first() != Header)
        return std::nullopt;
    std::vector<TrashedEntry> entries;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The newline that ends the last record leaves an empty piece after it.
        if (lines[i].isEmpty())
            continue;
        // A line that does not parse is skipped, and the others can still be undone.
        if (std::optional<TrashedEntry> e = Parse(lines[i]))
            entries.push_back(std::move(*e));
    }
    return entries;
}

} // namespace

QString RecycleRecordPath() {
    return ProgramFolder() + QStringLiteral("recycled.lst");
}

void StartRecycleRun() {
    g_newRun = true;
}

bool SaveTrashedEntries() {
    const std::vector<TrashedEntry> made = ThePlatform().TakeTrashedEntries();
    // Returning before the flag is looked at keeps the previous record when a run has trashed
    // nothing.
    if (made.empty())
        return true;
    QByteArray text;
    for (const TrashedEntry& e : made)
        text += Line(e);
    const QString path = RecycleRecordPath();
    if (g_newRun) {
        // A new run replaces the record whole, through a file of its own.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray whole = QByteArray(Header) + '\n' + text;
        if (file.write(whole) != whole.size()) {
            // Without a commit the previous record stays as it was.
            file.cancelWriting();
            return false;
        }
        if (!file.commit())
            return false;
        g_newRun = false;
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The flush brings a failure of the buffered write out here, where it can still be returned.
    return file.write(text) == text.size() && file.flush();
}

QString RestoredText(qint64 n) {
    return NumberText(n).trimmed() + QStringLiteral(" file(s) restored.");
}

UndoOutcome UndoLastRecycle() {
    UndoOutcome outcome;
    // Entries the platform still holds are written first, so that the undo covers them too.
    SaveTrashedEntries();
    const std::optional<std::vector<TrashedEntry>> entries = ReadRecord();
    if (!entries)
        return outcome;
    outcome.hadRecord = true;
    // Once only: the record goes before anything is put back, so a second undo finds nothing
    // even if this one is interrupted.
    QFile::remove(RecycleRecordPath());
    // The header went with the record; lines appended to a new file without it would be refused by
    // ReadRecord.
    g_newRun = true;
    Platform& platform = ThePlatform();
    // If one path was trashed twice, the later file gets the place back, and the earlier one is
    // reported as left.
    for (auto it = entries->rbegin(); it != entries->rend(); ++it) {
        const FileOpResult r = platform.RestoreFromTrash(*it);
        if (r.ok()) {
            ++outcome.restored;
            continue;
        }
        outcome.left << QLatin1Char('\'') + PathCodec::DisplayText(it->original) +
                            QStringLiteral("' was not restored: ") + r.message + QLatin1Char('.');
    }
    return outcome;
}

int RunUndo(QIODevice& out, QIODevice& err) {
    const UndoOutcome outcome = UndoLastRecycle();
    if (!outcome.hadRecord) {
        err.write("There is no removal to undo.\n");
        return 1;
    }
    for (const QString& line : outcome.left)
        err.write(line.toUtf8() + '\n');
    out.write(RestoredText(outcome.restored).toUtf8() + '\n');
    // A record without usable entries leaves nothing behind, so it prints a count of zero and
    // returns 0.
    return outcome.left.isEmpty() ? 0 : 1;
}
