/*
 * Keeps a list on disk of what the last removal run put in the trash, so that it can be undone
 * even after a restart. BeginRun only marks that a new run starts; the first Trashed call replaces
 * the old file with a bare header, and that call and later ones append one line each. A run that
 * trashes nothing therefore leaves the earlier record usable. Entries reads the lines back in the
 * order written, and Discard deletes the file.
 */
#include "search/UndoRecord.h"

#include "search/ProgramFolder.h"
#include "platform/LinuxTrash.h"

#include <QFile>
#include <QSaveFile>
#include <unistd.h>

namespace {

// Entries compares the first line with this text and HasEntries measures the file against its
// length, so a record with another header yields no entries.
const QByteArray Header = "Tidymoor trash record 1\n";
constexpr int FieldCount = 14; // "T", 12 values, the check

QByteArray Number(quint64 n) {
    return QByteArray::number(n);
}

// A 16-bit checksum in hexadecimal, which shows up a line that was damaged or cut.
QByteArray Check(QByteArrayView body) {
    return QByteArray::number(qChecksum(body), 16);
}

} // namespace

UndoRecord::UndoRecord(QString path) : m_path(std::move(path)) {}

UndoRecord::~UndoRecord() = default;

// The default place is looked up at each call and not stored, so creating the object does not need
// the program folder yet.
QString UndoRecord::Path() const {
    return m_path.isEmpty() ? ProgramFolder() + QStringLiteral("LastRecycle.dat") : m_path;
}

// The names and paths are written in hexadecimal because a Linux file name may contain tabs and
// line ends, which would otherwise split a field or a line. EntryOf reads the fields back by
// position, so both must change together, along with FieldCount.
QByteArray UndoRecord::LineOf(const TrashedEntry& e) {
    const QByteArray body = QByteArrayList{"T",
                                           e.can.toHex(),
                                           e.name.toHex(),
                                           e.original.toHex(),
                                           e.pathValue.toHex(),
                                           Number(e.device),
                                           Number(e.inode),
                                           Number(e.fileType),
                                           Number(e.size),
                                           QByteArray::number(e.lastWriteTime.sec),
                                           Number(e.lastWriteTime.nsec),
                                           QByteArray::number(e.changeTime.sec),
                                           Number(e.changeTime.nsec)}
                                .join('\t');
    return body + '\t' + Check(body) + '\n';
}

std::optional<TrashedEntry> UndoRecord::EntryOf(const QByteArray& line) {
    // The check is the part after the last tab and covers all that stands before it.
    const qsizetype lastTab = line.lastIndexOf('\t');
    if (lastTab < 0)
        return std::nullopt;
    const QByteArray body = line.left(lastTab);
    if (line.mid(lastTab + 1) != Check(body))
        return std::nullopt;
    const QByteArrayList f = line.split('\t');
    if (f.size() != FieldCount || f[0] != "T")
        return std::nullopt;
    bool ok = true;
    // Both readers record a failure in ok and carry on, so one test after the last field covers
    // all the numbers.
    const auto u64 = [&](const QByteArray& text) {
        bool good = false;
        const quint64 n = text.toULongLong(&good);
        ok = ok && good;
        return n;
    };
    const auto s64 = [&](const QByteArray& text) {
        bool good = false;
        const qint64 n = text.toLongLong(&good);
        ok = ok && good;
        return n;
    };
    TrashedEntry e;
    e.can = QByteArray::fromHex(f[1]);
    e.name = QByteArray::fromHex(f[2]);
    e.original = QByteArray::fromHex(f[3]);
    e.pathValue = QByteArray::fromHex(f[4]);
    e.device = u64(f[5]);
    e.inode = u64(f[6]);
    e.fileType = quint32(u64(f[7]));
    e.size = u64(f[8]);
    e.lastWriteTime = {s64(f[9]), quint32(u64(f[10])), true};
    e.changeTime = {s64(f[11]), quint32(u64(f[12])), true};
    // An entry cannot be put back without its can, its name and its original path, so an empty one
    // of these rejects the line. An empty pathValue is accepted.
    if (!ok || e.can.isEmpty() || e.name.isEmpty() || e.original.isEmpty())
        return std::nullopt;
    return e;
}

// Nothing on disk changes here: the last run can still be undone until this one trashes its first
// file.
void UndoRecord::BeginRun() {
    m_newRun = true;
    m_file.reset();
}

void UndoRecord::Trashed(const TrashedEntry& entry) {
    // The mark is cleared before the file is created, so if that fails, the later calls of this
    // run do not try again and go unrecorded.
    if (m_newRun) {
        m_newRun = false;
        m_file.reset();
        // The new record takes the old one's place whole: a crash before this point leaves the
        // last run's record, after it a record of this run only, never a mix of the two.
        QSaveFile fresh(Path());
        if (!fresh.open(QIODevice::WriteOnly) || fresh.write(Header) != Header.size() ||
            !fresh.commit())
            return;
        auto file = std::make_unique<QFile>(Path());
        // Opened for appending, so the lines go after the header just committed.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        m_file = std::move(file);
    }
    if (!m_file)
        return;
    // Flushed line by line, so that a crash loses at most the entry being written.
    const QByteArray line = LineOf(entry);
    // After a failed write the file is closed and the rest of the run is not recorded; another
    // line would be joined to the half-written one.
    if (m_file->write(line) != line.size() || !m_file->flush())
        m_file.reset();
}

void UndoRecord::Synced() {
    // flush hands the lines to the kernel, and fdatasync then has them written to the disk.
    if (m_file && m_file->flush())
        ::fdatasync(m_file->handle());
}

// Pending lines are flushed first so that the size includes them. A missing file has size 0 and so
// counts as empty, as does one with just the header.
bool UndoRecord::HasEntries() const {
    if (m_file)
        m_file->flush();
    return QFile(Path()).size() > Header.size();
}

std::vector<TrashedEntry> UndoRecord::Entries() const {
    if (m_file)
        m_file->flush();
    std::vector<TrashedEntry> entries;
    QFile file(Path());
    if (!file.open(QIODevice::ReadOnly) || file.readLine() != Header)
        return entries;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // A line without its end was being written when the program stopped.
        if (!line.endsWith('\n'))
            break;
        line.chop(1);
        // A complete line that fails its check is skipped, and those after it are still read.
        if (const std::optional<TrashedEntry> e = EntryOf(line))
            entries.push_back(*e);
    }
    return entries;
}

// The new-run mark makes the next Trashed call create a fresh file. Without it that call would
// find no open file and drop its entry.
void UndoRecord::Discard() {
    m_file.reset();
    m_newRun = true;
    QFile::remove(Path());
}

UndoRecord& TheUndoRecord() {
    static UndoRecord record;
    return record;
}

void InstallUndoRecord() {
    // The record is a static object, so the pointer handed over stays valid while the program
    // runs.
    LinuxTrash::SetRecorder(&TheUndoRecord());
}

void BeginRemovalRun() {
    TheUndoRecord().BeginRun();
}
