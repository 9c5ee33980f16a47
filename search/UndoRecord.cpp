// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/UndoRecord.h"

#include "platform/FoundEntry.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/ProgramFolder.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These 24 bytes stand at the front of each record. Their length is also the offset of the first
// entry's line, the size a new run starts counting from and the size up to which HasEntries sees
// nothing to undo.
const QByteArray Header = "Tidymoor trash record 1\n";
constexpr int FieldCount = 14; // "T" (or "D" once undone), 12 values, the check

QByteArray Number(quint64 n) {
    return QByteArray::number(n);
}

// A CRC-16 in hex without leading zeros. It is compared as text, so writing and reading must both
// go through this function.
QByteArray Check(QByteArrayView body) {
    return QByteArray::number(qChecksum(body), 16);
}

// The record is replaced by writing this file and renaming it over the record: the rename
// replaces a link in the record's place instead of writing through it, and a program killed
// before the rename leaves the last record whole.
const QByteArray DraftInfix = ".part-";

// The process id in the name lets RemoveStaleDrafts tell whose draft it is: process 4711 writes
// "LastRecycle.dat.part-4711".
QByteArray DraftName(const QByteArray& leaf, pid_t pid) {
    return leaf + DraftInfix + QByteArray::number(qint64(pid));
}

// Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH counts as gone:
// EPERM means it runs under another user. Ids of 0 and below are ruled out first, since kill takes
// them as process groups.
bool ProcessGone(qint64 pid) {
    return pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

UndoRecord::UndoRecord(QString path) : m_path(std::move(path)) {}

UndoRecord::~UndoRecord() = default;

QString UndoRecord::Path() const {
    return m_path.isEmpty() ? ProgramFolder() + QStringLiteral("LastRecycle.dat") : m_path;
}

// Names and paths go in as hex, so a tab or line break inside one cannot split the line. The state
// letter has to stay the first byte, because the reader marks a line by overwriting just that
// byte.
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

std::optional<TrashedEntry> UndoRecord::EntryOf(const QByteArray& line, char* mark) {
    // The check is whatever follows the last tab. Requiring that tab at index 2 or later leaves a
    // body that is never empty, so body[0] below exists.
    const qsizetype lastTab = line.lastIndexOf('\t');
    if (lastTab < 2)
        return std::nullopt;
    QByteArray body = line.left(lastTab);
    // The marks an undo leaves are outside the check: the line was written with "T".
    const char state = body[0];
    if (state == 'R' || state == 'D')
        body[0] = 'T';
    if (line.mid(lastTab + 1) != Check(body))
        return std::nullopt;
    const QByteArrayList f = body.split('\t');
    // The check was cut off with the last tab, so 13 parts remain of the 14: the "T" and 12
    // values.
    if (f.size() != FieldCount - 1 || f[0] != "T")
        return std::nullopt;
    // Both helpers below only ever turn this to false, so one test after all fields are parsed
    // catches a bad number in any of them.
    bool ok = true;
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
    // Seconds are read as signed, since a time before 1970 is negative; nanoseconds are not.
    e.lastWriteTime = {s64(f[9]), quint32(u64(f[10])), true};
    e.changeTime = {s64(f[11]), quint32(u64(f[12])), true};
    // An empty pathValue is accepted; the other three byte fields must hold something.
    if (!ok || e.can.isEmpty() || e.name.isEmpty() || e.original.isEmpty())
        return std::nullopt;
    // Set only on success, so a caller's mark keeps its old value when the line is rejected.
    if (mark)
        *mark = state;
    return e;
}

// Touches nothing on disk: it closes the current file and leaves the replacing to the next
// Trashed.
void UndoRecord::BeginRun() {
    m_newRun = true;
    m_fd.reset();
}

void UndoRecord::EndRun() {
    BeginRun();
}

// The first entry of a run sets up the new file, and each entry then appends one line. m_failed is
// set before the set-up and cleared only when all of it worked, so an early return leaves the old
// record in place and this run unrecorded. It is not tried again until BeginRun.
void UndoRecord::Trashed(const TrashedEntry& entry) {
    if (m_newRun) {
        m_newRun = false;
        m_failed = true;
        m_fd.reset();
        // The new record takes the old one's place whole: a crash before the rename leaves the
        // last run's record, after it a record of this run only, never a mix of the two.
        const QByteArray path = PathCodec::Encode(Path());
        // "/a/x.dat" gives folder "/a", "/x.dat" gives "/", and a bare "x.dat" gives "." with the
        // whole text as leaf.
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folderPath =
            slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
        const QByteArray leaf = path.mid(slash + 1);
        const QByteArray draft = DraftName(leaf, ::getpid());
        // The draft is created, renamed and removed relative to this one handle, so all steps meet
        // the same folder even if its path changes meanwhile.
        UniqueFd folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.valid())
            return;
        // A draft under this name is an earlier process's that had the same id.
        ::unlinkat(folder.get(), draft.constData(), 0);
        UniqueFd fd(::openat(folder.get(), draft.constData(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.valid())
            return;
        // The header is flushed before the rename, so that after a power loss the record's name
        // does not stand for a file whose header never reached the disk.
        if (!FoundEntry::WriteAll(fd.get(), Header.constData(), size_t(Header.size())) ||
            ::fdatasync(fd.get()) != 0 ||
            ::renameat(folder.get(), draft.constData(), folder.get(), leaf.constData()) != 0) {
            ::unlinkat(folder.get(), draft.constData(), 0);
            return;
        }
        // The descriptor follows the file through the rename, so later lines go into the record
        // under its final name.
        m_fd = std::move(fd);
        m_size = Header.size();
        m_failed = false;
    }
    if (!m_fd.valid())
        return;
    // Written line by line without a buffer, so that a crash loses at most the entry being
    // written.
    const QByteArray line = LineOf(entry);
    // Once a line does not fit or fails to write, the file is closed for the rest of the run. A
    // line cut short therefore stays the last one, with nothing appended behind it.
    if (m_size + line.size() > SizeLimit ||
        !FoundEntry::WriteAll(m_fd.get(), line.constData(), size_t(line.size()))) {
        m_fd.reset();
        m_failed = true;
        return;
    }
    m_size += line.size();
}

void UndoRecord::Synced() {
    if (m_fd.valid())
        ::fdatasync(m_fd.get());
}

// Asked before the line's length is known, so it keeps room for the longest one: with a limit of
// 1073741824 bytes and 65536 for a line, files are refused once the record exceeds 1073676288.
// Before a run's first entry m_size still belongs to the previous run and is not looked at, and a
// run whose record failed is not refused.
QString UndoRecord::NoRoom() const {
    if (!m_newRun && !m_failed && m_size + LineLimit > SizeLimit)
        return QStringLiteral("the undo record is full");
    return {};
}

// Goes by type and size alone. Marks do not change the size, so a record whose lines are all done
// still counts.
bool UndoRecord::HasEntries() const {
    struct stat st;
    if (::lstat(PathCodec::Encode(Path()).constData(), &st) != 0)
        return false;
    // Anything but a plain file there is for the undo to report, not to pass over in silence.
    return !S_ISREG(st.st_mode) || st.st_size > Header.size();
}

// Only reads, marking nothing. An entry marked 'R' is included, since its restore was not
// finished; a record that cannot be opened gives an empty list.
std::vector<TrashedEntry> UndoRecord::Entries() const {
    std::vector<TrashedEntry> entries;
    UndoRecordReader reader(Path());
    if (reader.state() != UndoRecordReader::State::Open)
        return entries;
    TrashedEntry e;
    for (UndoRecordReader::Line line; (line = reader.Next(e)) != UndoRecordReader::Line::End;)
        if (line == UndoRecordReader::Line::Entry)
            entries.push_back(e);
    return entries;
}

void UndoRecord::Discard() {
    EndRun();
    ::unlink(PathCodec::Encode(Path()).constData());
}

void UndoRecord::RemoveStaleDrafts(const QString& folder) {
    const QByteArray path = PathCodec::Encode(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return;
    const QByteArray prefix = "LastRecycle.dat" + DraftInfix;
    while (const struct dirent* d = ::readdir(dir)) {
        const QByteArray name(d->d_name);
        if (!name.startsWith(prefix))
            continue;
        // The rest of the name must be a number as a whole: "LastRecycle.dat.part-12x" is left
        // alone. So is the draft of a running process, which may be about to rename it.
        bool ok = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&ok);
        if (ok && ProcessGone(pid))
            ::unlinkat(::dirfd(dir), d->d_name, 0);
    }
    ::closedir(dir);
}

UndoRecordReader::UndoRecordReader(const QString& path) : m_path(path) {
    Open();
}

// Runs from the constructor, so state() is settled before the first Next. The state stays Missing
// unless a check below sets another.
void UndoRecordReader::Open() {
    const QString& path = m_path;
    const QByteArray encoded = PathCodec::Encode(path);
    // Never through a link, never blocking on a FIFO someone put there.
    m_fd = UniqueFd(::open(encoded.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    int error = errno;
    // Read access is enough to learn whose file it is, so another user's record is reported as
    // NotOwner rather than as one that cannot be opened. The user's own read-only record is turned
    // down further below, where error still holds the reason this first attempt failed.
    if (!m_fd.valid() && (error == EACCES || error == EPERM || error == EROFS))
        m_fd =
            UniqueFd(::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // Closing the file here makes Sync and Remove do nothing afterwards, so a damaged record stays
    // as it is.
    const auto damaged = [this](const QString& why) {
        m_state = State::Damaged;
        m_problem = why;
        m_fd.reset();
    };
    if (!m_fd.valid()) {
        error = errno;
        if (error == ENOENT)
            return;
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link.
        if (error == ELOOP)
            return damaged(QStringLiteral("it is a link"));
        if (error == EISDIR)
            return damaged(QStringLiteral("it is a folder"));
        return damaged(QStringLiteral("it cannot be opened: ") + FoundEntry::ErrorText(error));
    }
    struct stat st;
    if (::fstat(m_fd.get(), &st) != 0)
        return damaged(QStringLiteral("it cannot be read: ") + FoundEntry::ErrorText(errno));
    if (!S_ISREG(st.st_mode))
        return damaged(QStringLiteral("it is not a plain file"));
    // The record is used up line by line as its files go back: only by the user whose trash
    // holds them.
    if (st.st_uid != ::geteuid()) {
        m_state = State::NotOwner;
        m_fd.reset();
        return;
    }
    if ((::fcntl(m_fd.get(), F_GETFL) & O_ACCMODE) != O_RDWR)
        return damaged(QStringLiteral("it cannot be written: ") + FoundEntry::ErrorText(error));
    if (st.st_size > UndoRecord::SizeLimit)
        return damaged(QStringLiteral("it is larger than any record a run writes"));
    m_size = st.st_size;

    // Asks for 25 bytes, one more than the header, because a header ending in CR LF is that long
    // and is told apart below.
    while (m_buffer.size() < Header.size() + 1 && Fill()) {
    }
    if (m_buffer.startsWith(Header)) {
        m_position = Header.size();
        m_lineNumber = 1;
        m_state = State::Open;
        return;
    }
    if (m_buffer.startsWith(Header.chopped(1) + "\r\n"))
        return damaged(QStringLiteral("its lines end in CR LF"));
    return damaged(QStringLiteral("it does not begin with the record's header"));
}

// Reads the next piece of the file into the buffer; false at its end. Whatever the file grows
// to meanwhile, no more than the limit is ever read.
bool UndoRecordReader::Fill() {
    const qint64 at = m_bufferStart + m_buffer.size();
    if (at > UndoRecord::SizeLimit)
        return false;
    char chunk[65536];
    // Allows one byte beyond the limit in total, and the test above then ends the reading. pread
    // takes its offset from the buffer's end, so the marks written in between do not disturb it.
    const qint64 want = std::min<qint64>(qint64(sizeof chunk), UndoRecord::SizeLimit + 1 - at);
    ssize_t n;
    do
        n = ::pread(m_fd.get(), chunk, size_t(want), off_t(at));
    while (n < 0 && errno == EINTR);
    // A read error ends the file just as its real end does.
    if (n <= 0)
        return false;
    m_buffer.append(chunk, n);
    return true;
}

// Takes one line per call. m_buffer[0] is the byte at file offset m_bufferStart, and offsets into
// the file and into the buffer are converted through that. entry is written only when Line::Entry
// is returned.
UndoRecordReader::Line UndoRecordReader::Next(TrashedEntry& entry) {
    if (m_state != State::Open)
        return Line::End;
    m_marked = true; // nothing to mark until an entry is returned
    bool overlong = false;
    for (;;) {
        // What was read before is dropped once a good part of the buffer is behind us.
        const qint64 consumed = m_position - m_bufferStart;
        // Waiting for more than 1 MiB saves moving the buffer's rest after every line.
        if (consumed > (1 << 20)) {
            m_buffer.remove(0, qsizetype(consumed));
            m_bufferStart = m_position;
        }
        const qsizetype from = qsizetype(m_position - m_bufferStart);
        const qsizetype end = m_buffer.indexOf('\n', from);
        if (end < 0) {
            if (m_buffer.size() - from > UndoRecord::LineLimit) {
                // No line of ours is this long: pass over it up to its end.
                overlong = true;
                // Counting the skipped bytes as consumed lets the step above drop them, so a huge
                // line does not pile up in memory.
                m_position = m_bufferStart + m_buffer.size();
            }
            if (Fill())
                continue;
            // The file ended inside an overlong line. It is reported once, as unreadable rather
            // than torn, and the next call returns End.
            if (overlong) {
                ++m_lineNumber;
                return Line::Unreadable;
            }
            if (from >= m_buffer.size())
                return Line::End;
            m_position = m_bufferStart + m_buffer.size();
            ++m_lineNumber;
            return Line::Torn;
        }
        const QByteArray line = m_buffer.mid(from, end - from);
        const qint64 start = m_position;
        // Steps past the line break: a first line of 200 bytes with its break starts at 24 and
        // leaves the position at 224.
        m_position = m_bufferStart + end + 1;
        ++m_lineNumber;
        if (overlong)
            return Line::Unreadable;
        char mark = 'T';
        const std::optional<TrashedEntry> e = UndoRecord::EntryOf(line, &mark);
        if (!e)
            return Line::Unreadable;
        if (mark == 'D')
            return Line::Done;
        entry = *e;
        m_lineStart = start;
        m_marked = false;
        m_resuming = mark == 'R';
        return Line::Entry;
    }
}

// Overwrites the state letter at the start of the last entry's line. One byte replaces one byte,
// so no other line moves, and EntryOf puts the "T" back before it compares the check.
bool UndoRecordReader::Mark(char mark) {
    if (m_state != State::Open || m_lineStart < 0 || m_marked)
        return false;
    ssize_t n;
    do
        n = ::pwrite(m_fd.get(), &mark, 1, off_t(m_lineStart));
    while (n < 0 && errno == EINTR);
    return n == 1;
}

// Leaves m_marked false, so that MarkDone can still follow on the same line: 'T' becomes 'R', then
// 'D'.
bool UndoRecordReader::MarkRestoring() {
    return Mark('R');
}

bool UndoRecordReader::MarkDone() {
    // A failed write leaves this false, so the mark can be tried again.
    m_marked = Mark('D');
    return m_marked;
}

void UndoRecordReader::Sync() {
    if (m_fd.valid())
        ::fdatasync(m_fd.get());
}

void UndoRecordReader::Remove() {
    if (!m_fd.valid())
        return;
    const QByteArray path = PathCodec::Encode(m_path);
    struct stat open, there;
    // Device and inode together identify the file. A new run renames a different file into this
    // path, and that one must stay.
    if (::fstat(m_fd.get(), &open) == 0 && ::lstat(path.constData(), &there) == 0 &&
        open.st_dev == there.st_dev && open.st_ino == there.st_ino)
        ::unlink(path.constData());
}

UndoRecord& TheUndoRecord() {
    static UndoRecord record;
    return record;
}

namespace {
// While false, files go to the trash without a TrashRecord, so nothing is written and none is
// refused for lack of room.
bool g_undoRecordInstalled = false;
} // namespace

void InstallUndoRecord() {
    g_undoRecordInstalled = true;
    UndoRecord::RemoveStaleDrafts(QFileInfo(TheUndoRecord().Path()).path());
}

void UninstallUndoRecord() {
    g_undoRecordInstalled = false;
}

// The platform gets the reason for refusal before the move and reports back through the same
// record. The caller sees only the platform's result; a failure to record does not change it.
FileOpResult MoveToTrashRecorded(const QString& path, const FileIdentity& expected) {
    if (!g_undoRecordInstalled)
        return ThePlatform().MoveToTrash(path, expected);
    UndoRecord& undo = TheUndoRecord();
    TrashRecord record;
    record.noRoom = undo.NoRoom();
    const FileOpResult result = ThePlatform().MoveToTrash(path, expected, &record);
    // The flush comes before the new entry is added, so it covers the lines of earlier files; this
    // file's line waits for the next one.
    if (record.synced)
        undo.Synced();
    if (record.made)
        undo.Trashed(*record.made);
    return result;
}

void SyncUndoRecord() {
    if (g_undoRecordInstalled)
        TheUndoRecord().Synced();
}

// Works without the record being installed too. The file on disk stays until an entry of the new
// run is recorded.
void BeginRemovalRun() {
    TheUndoRecord().BeginRun();
}
