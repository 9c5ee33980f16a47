// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ResultTable.h"

#include "search/FileInfo.h"

#include <climits>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {
// The leading space counts: only this exact text becomes UnknownDay, and DayToText gives it back
// unchanged.
const QString UnknownText = QStringLiteral(" Unknown");

constexpr qint64 NsPerSec = 1000000000;

// A time as nanoseconds since 1970 (exact from 1678 to 2262), or false when it is outside.
bool PackTime(const RawTime& t, qint64& out) {
    // A fraction of a whole second or more would come back from UnpackTime carried into the
    // seconds, 5 s and 1000000000 ns as 6 s and 0 ns, so it is refused and SetIdentity spills the
    // time instead.
    if (t.nsec >= NsPerSec)
        return false;
    if (!t.known && (t.sec != 0 || t.nsec != 0))
        return false;
    qint64 ns = 0;
    if (__builtin_mul_overflow(t.sec, NsPerSec, &ns) || __builtin_add_overflow(ns, t.nsec, &ns))
        return false;
    out = ns;
    return true;
}

RawTime UnpackTime(qint64 ns, bool known) {
    qint64 sec = ns / NsPerSec;
    qint64 nsec = ns % NsPerSec;
    // Division rounds toward zero, so a time before 1970 can leave a negative remainder: -1 ns
    // gives 0 s and -1 ns, which becomes -1 s and 999999999 ns.
    if (nsec < 0) {
        nsec += NsPerSec;
        --sec;
    }
    return RawTime{sec, quint32(nsec), known};
}

// Up to U+00FF a character's code equals its Latin-1 byte, so Add can cut it to a char and Text
// can read it with fromLatin1.
bool FitsOneByte(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}
} // namespace

// An empty text takes no room and returns 0, which is also the reference of the first text stored.
// The length kept beside the reference tells them apart, so readers test it first.
quint32 ResultTable::TextArena::Add(QStringView text, bool wide) {
    const quint32 bytes = quint32(text.size()) * (wide ? 2 : 1);
    if (bytes == 0)
        return 0;
    // A text never runs across two blocks; the rest of the old block stays unused. The longest
    // piece, 65535 wide characters, takes 131070 bytes and fits a block of 1048576.
    if (m_blocks.empty() || BlockSize - m_used < bytes) {
        // A reference has 32 - 20 = 12 bits for the block number, enough for 4096 blocks.
        if (m_blocks.size() >= (size_t(1) << (32 - BlockBits)))
            throw std::length_error("ResultTable texts");
        m_blocks.emplace_back(new char[BlockSize]);
        m_used = 0;
    }
    char* to = m_blocks.back().get() + m_used;
    if (wide) {
        // One-byte texts can leave m_used odd, so UTF-16 is copied bytewise here and in the
        // readers, not accessed in place as 16-bit units.
        std::memcpy(to, text.utf16(), bytes);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i)
            to[i] = char(text[i].unicode());
    }
    // Offset 10 in the third block gives (2 << 20) | 10 = 2097162.
    const quint32 ref = (quint32(m_blocks.size() - 1) << BlockBits) | m_used;
    m_used += bytes;
    return ref;
}

void ResultTable::TextArena::CopyTo(quint32 ref, int length, bool wide, QChar* to) const {
    if (length == 0)
        return;
    const char* from = m_blocks[ref >> BlockBits].get() + (ref & (BlockSize - 1));
    if (wide) {
        std::memcpy(to, from, size_t(length) * 2);
        return;
    }
    // Where char is signed, 0xE9 would widen to U+FFE9 without the step through uchar.
    for (int i = 0; i < length; ++i)
        to[i] = QChar(uchar(from[i]));
}

QString ResultTable::TextArena::Text(quint32 ref, int length, bool wide) const {
    if (length == 0)
        return {};
    const char* from = m_blocks[ref >> BlockBits].get() + (ref & (BlockSize - 1));
    if (!wide)
        return QString::fromLatin1(from, length);
    QString out(length, Qt::Uninitialized);
    std::memcpy(out.data(), from, size_t(length) * 2);
    return out;
}

void ResultTable::Clear() {
    // Swapped out rather than cleared, so that a finished search gives its memory back.
    std::vector<std::unique_ptr<Entry[]>>().swap(m_blocks);
    m_count = 0;
    m_texts.Clear();
    // Node 0 must remain: index 0 means the empty folder, and the first real folder has to get
    // index 1. The stack below goes too, since its indices point into the old nodes.
    std::vector<Folder>(1).swap(m_folders);
    std::vector<std::pair<quint32, QString>>().swap(m_folderStack);
    m_written = {};
    m_spilled = {};
    std::vector<IdentityContext>().swap(m_contexts);
}

// At does no bounds check, so a row number from a caller passes through here first; it is returned
// to allow use inside an expression.
int ResultTable::Checked(int row) const {
    if (row < 0 || row >= m_count)
        throw std::out_of_range("ResultTable row");
    return row;
}

bool ResultTable::IsChecked(int row) const {
    return At(Checked(row)).check == CheckOn;
}

void ResultTable::SetChecked(int row, bool checked) {
    Entry& e = At(Checked(row));
    // A written check text lives in m_written and would stay there unread once the mark changes.
    if (e.check == CheckWritten)
        m_written.remove(Key(row, 5));
    e.check = checked ? CheckOn : CheckOff;
}

// Pops the stack until its top is the folder itself or a prefix of it, then stores only the
// remainder. After "/home/a/", the folder "/home/b/" pops back to "/home/" and adds "b/". A popped
// folder that turns up again gets a new node, so different indices can stand for the same text.
quint32 ResultTable::FolderIndex(const QString& folder) {
    if (folder.isEmpty())
        return 0;
    // Rows come folder by folder, so the last folder is nearly always the one, and a new one
    // nearly always lies below one of those just seen.
    while (!m_folderStack.empty()) {
        const QString& top = m_folderStack.back().second;
        if (top == folder)
            return m_folderStack.back().first;
        if (folder.startsWith(top))
            break;
        m_folderStack.pop_back();
    }
    quint32 parent = m_folderStack.empty() ? 0 : m_folderStack.back().first;
    qsizetype from = m_folderStack.empty() ? 0 : m_folderStack.back().second.size();
    // A piece longer than a folder node holds goes in as a chain of nodes.
    while (from < folder.size()) {
        // Cutting at any UTF-16 unit is harmless, because FolderText joins the pieces again
        // without looking at them.
        const QStringView piece = QStringView(folder).mid(from, PieceMax);
        if (m_folders.size() >= 0xFFFFFFFFu)
            throw std::length_error("ResultTable folders");
        Folder f;
        f.parent = parent;
        f.length = quint16(piece.size());
        f.wide = !FitsOneByte(piece);
        f.piece = m_texts.Add(piece, f.wide);
        m_folders.push_back(f);
        parent = quint32(m_folders.size() - 1);
        from += piece.size();
    }
    // Only the last node of a chain goes on the stack, paired with the full text it stands for.
    m_folderStack.emplace_back(parent, folder);
    return parent;
}

QString ResultTable::FolderText(quint32 index) const {
    if (index == 0)
        return {};
    // The chain runs from the last piece to the first, so the total length is summed before the
    // pieces are filled in from the end: for "/home/" and "b/", 8 characters, with "b/" at 6 and
    // "/home/" at 0.
    qsizetype length = 0;
    for (quint32 i = index; i != 0; i = m_folders[i].parent)
        length += m_folders[i].length;
    QString out(length, Qt::Uninitialized);
    QChar* end = out.data() + length;
    for (quint32 i = index; i != 0; i = m_folders[i].parent) {
        const Folder& f = m_folders[i];
        end -= f.length;
        m_texts.CopyTo(f.piece, f.length, f.wide, end);
    }
    return out;
}

void ResultTable::SetName(Entry& e, int row, const QString& name) {
    // The row may have had a name before, so its old form is cleared first. The old characters
    // stay in the arena until Clear.
    e.flags &= quint8(~(NameWritten | NameWide));
    // nameLength has 16 bits; a longer name goes to m_written, and CellText tests NameWritten
    // before it looks at the arena reference.
    if (name.size() > PieceMax) {
        e.flags |= NameWritten;
        m_written.insert(Key(row, 0), name);
        return;
    }
    if (!FitsOneByte(name))
        e.flags |= NameWide;
    e.name = m_texts.Add(name, e.flags & NameWide);
    e.nameLength = quint16(name.size());
}

qint32 ResultTable::DayFromValue(const QVariant& day) const {
    if (day.typeId() == QMetaType::QDate) {
        const qint64 julian = day.toDate().toJulianDay();
        // The three lowest qint32 values are markers, so a real day must lie above WrittenText. An
        // invalid date, or one outside that range, becomes an empty cell.
        if (day.toDate().isValid() && julian > WrittenText && julian <= INT32_MAX)
            return qint32(julian);
        return NoText;
    }
    return DayFromText(day.toString());
}

// Only classifies the text: on WrittenText the caller must put the text into m_written under its
// own column.
qint32 ResultTable::DayFromText(const QString& text) const {
    if (text.isEmpty())
        return NoText;
    if (text == UnknownText)
        return UnknownDay;
    const QDate d = ::DayFromText(text);
    // A text is reduced to a day only if DayText would form exactly the same text again, so a
    // reader gets back what was written.
    if (d.isValid() && DayText(d) == text && d.toJulianDay() > WrittenText &&
        d.toJulianDay() <= INT32_MAX)
        return qint32(d.toJulianDay());
    return WrittenText;
}

QString ResultTable::DayToText(qint32 day, int row, int column) const {
    switch (day) {
    case NoText:
        return {};
    case UnknownDay:
        return UnknownText;
    case WrittenText:
        return m_written.value(Key(row, column));
    default:
        return DayText(QDate::fromJulianDay(day));
    }
}

void ResultTable::Append(const QString& name, const QString& folder, const QVariant& day,
                         qint64 size, const FileIdentity& identity) {
    const int row = m_count;
    // The reference stays good through the calls below, because row blocks do not move.
    Entry& e = PushRow();
    SetName(e, row, name);
    e.folder = FolderIndex(folder);
    e.day = DayFromValue(day);
    if (e.day == WrittenText) {
        m_written.insert(Key(row, 2), day.toString());
        m_written.insert(Key(row, 6), day.toString());
    }
    e.restoreDay = e.day;
    e.size = size;
    // These two sizes double as markers, so a real size of that value is kept as text.
    if (size == NoSize || size == WrittenSize) {
        e.size = WrittenSize;
        m_written.insert(Key(row, 3), QString::number(size));
    }
    e.check = CheckOff;
    // Comes after the size is set, since SetIdentity compares the two to decide whether to spill.
    if (identity.known)
        SetIdentity(row, identity);
}

ResultTable::Entry& ResultTable::PushRow() {
    if (m_count == INT_MAX)
        throw std::length_error("ResultTable rows");
    // True at 0, 4096, 8192 rows and so on, unless RemoveRow left an empty block to reuse.
    if ((size_t(m_count) >> RowBlockBits) == m_blocks.size())
        m_blocks.emplace_back(new Entry[RowBlockSize]);
    Entry& e = At(m_count++);
    // A reused slot still holds the values of a removed row.
    e = Entry();
    return e;
}

ResultTable::RowRef ResultTable::AppendRow() {
    PushRow();
    return RowRef(this, m_count - 1);
}

// Moves each later row up by one and renumbers both side tables, so the cost grows with the rows
// behind it, and row numbers held elsewhere past this one shift.
void ResultTable::RemoveRow(int row) {
    Checked(row);
    for (int r = row; r + 1 < m_count; ++r)
        At(r) = At(r + 1);
    --m_count;
    // Keeps one empty block at the boundary: with two blocks, 4096 rows left keeps the second and
    // 4095 frees it, so adding and removing there does not allocate each time.
    if ((size_t(m_count) >> RowBlockBits) + 1 < m_blocks.size())
        m_blocks.pop_back();
    if (!m_spilled.isEmpty()) {
        QHash<int, SpilledIdentity> moved;
        for (auto it = m_spilled.cbegin(); it != m_spilled.cend(); ++it) {
            if (it.key() != row)
                moved.insert(it.key() < row ? it.key() : it.key() - 1, it.value());
        }
        m_spilled = std::move(moved);
    }
    if (m_written.isEmpty())
        return;
    QHash<quint64, QString> moved;
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it) {
        // Undoes Key: row 5, column 3 is 43, and 43 >> 3 = 5, 43 & 7 = 3.
        const int r = int(it.key() >> 3);
        const int c = int(it.key() & 7);
        if (r < row)
            moved.insert(it.key(), it.value());
        else if (r > row)
            moved.insert(Key(r - 1, c), it.value());
    }
    m_written = std::move(moved);
}

QString ResultTable::CellText(int row, int column) const {
    const Entry& e = At(Checked(row));
    switch (column) {
    case 0:
        return (e.flags & NameWritten) ? m_written.value(Key(row, 0))
                                       : m_texts.Text(e.name, e.nameLength, e.flags & NameWide);
    case 1:
        return FolderText(e.folder);
    case 2:
        return DayToText(e.day, row, 2);
    case 3:
        if (e.size == NoSize)
            return {};
        if (e.size == WrittenSize)
            return m_written.value(Key(row, 3));
        return QString::number(e.size);
    case 5:
        switch (e.check) {
        case CheckOff:
            return QStringLiteral("0");
        case CheckOn:
            return QStringLiteral("1");
        case CheckWritten:
            return m_written.value(Key(row, 5));
        default:
            return {};
        }
    case 6:
        return DayToText(e.restoreDay, row, 6);
    case 4:
        // Reads as empty when nothing was written, as value() then returns a default QString.
        return m_written.value(Key(row, 4));
    default:
        throw std::out_of_range("ResultTable column");
    }
}

qint64 ResultTable::SizeValue(int row) const {
    const qint64 size = At(Checked(row)).size;
    return size == NoSize || size == WrittenSize ? -1 : size;
}

QDate ResultTable::DayValue(int row) const {
    const qint32 day = At(Checked(row)).day;
    return day == NoText || day == UnknownDay || day == WrittenText ? QDate()
                                                                    : QDate::fromJulianDay(day);
}

void ResultTable::SetCell(int row, int column, const QString& text) {
    Entry& e = At(Checked(row));
    // The identity shares the row's size while the two agree, so it is taken before the size
    // changes and written back after.
    std::optional<FileIdentity> identity;
    if (column == 3 && (e.known & 1))
        identity = Identity(row);
    // Drops any earlier written text first, so the cases below only insert when the new text needs
    // it.
    m_written.remove(Key(row, column));
    switch (column) {
    case 0:
        SetName(e, row, text);
        break;
    case 1:
        e.folder = FolderIndex(text);
        break;
    case 2:
    case 6: {
        const qint32 day = DayFromText(text);
        if (day == WrittenText)
            m_written.insert(Key(row, column), text);
        (column == 2 ? e.day : e.restoreDay) = day;
        break;
    }
    case 3: {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (text.isEmpty()) {
            e.size = NoSize;
        } else if (ok && n != NoSize && n != WrittenSize && QString::number(n) == text) {
            e.size = n;
        } else {
            e.size = WrittenSize;
            m_written.insert(Key(row, 3), text);
        }
        break;
    }
    case 5:
        if (text.isEmpty()) {
            e.check = CheckNone;
        } else if (text == QLatin1String("0")) {
            e.check = CheckOff;
        } else if (text == QLatin1String("1")) {
            e.check = CheckOn;
        } else {
            e.check = CheckWritten;
            m_written.insert(Key(row, 5), text);
        }
        break;
    case 4:
        if (!text.isEmpty())
            m_written.insert(Key(row, 4), text);
        break;
    default:
        throw std::out_of_range("ResultTable column");
    }
    // With a size of 10 in both, setting the cell to "12" makes them differ, and SetIdentity then
    // spills the identity with its 10.
    if (identity)
        SetIdentity(row, *identity);
}

ResultTable::Row ResultTable::RowTexts(int row) const {
    Checked(row);
    Row out;
    for (int c = 0; c < 7; ++c)
        out[size_t(c)] = CellText(row, c);
    return out;
}

quint16 ResultTable::ContextIndex(const FileIdentity& identity) {
    // Searches from the newest, the likeliest match for rows of the same walk. Contexts are not
    // dropped with their rows, only by Clear.
    for (size_t i = m_contexts.size(); i-- > 0;) {
        const IdentityContext& c = m_contexts[i];
        if (c.device == identity.device && c.mountId == identity.mountId &&
            c.root == identity.root && c.realRoot == identity.realRoot)
            return quint16(i);
    }
    if (m_contexts.size() >= 0xFFFF)
        throw std::length_error("ResultTable contexts");
    m_contexts.push_back({identity.device, identity.mountId, identity.root, identity.realRoot});
    return quint16(m_contexts.size() - 1);
}

FileIdentity ResultTable::Identity(int row) const {
    const Entry& in = At(Checked(row));
    FileIdentity out;
    if (!(in.known & 1))
        return out;
    out.known = true;
    out.inode = in.inode;
    // Only the type bits survive the round trip: a regular file's 0x8000 is stored as 8 and
    // shifted back.
    out.fileType = quint32(in.fileType) << 12;
    if (in.flags & IdentitySpilled) {
        const SpilledIdentity spilled = m_spilled.value(row);
        out.size = spilled.size;
        out.lastWriteTime = spilled.write;
        out.changeTime = spilled.change;
    } else {
        out.size = quint64(in.size);
        out.lastWriteTime = UnpackTime(in.writeTime, in.known & 2);
        out.changeTime = UnpackTime(in.changeTime, in.known & 4);
    }
    if (in.context < m_contexts.size()) {
        const IdentityContext& c = m_contexts[in.context];
        out.device = c.device;
        out.mountId = c.mountId;
        out.root = c.root;
        out.realRoot = c.realRoot;
    }
    return out;
}

void ResultTable::SetIdentity(int row, const FileIdentity& identity) {
    Entry& out = At(Checked(row));
    out.known = 0;
    out.inode = 0;
    out.fileType = 0;
    out.context = 0;
    out.writeTime = 0;
    out.changeTime = 0;
    // The old spilled record goes before the flag is decided anew, or it would outlive its use.
    if (out.flags & IdentitySpilled) {
        m_spilled.remove(row);
        out.flags &= quint8(~IdentitySpilled);
    }
    if (!identity.known)
        return;
    out.known =
        quint8(1 | (identity.lastWriteTime.known ? 2 : 0) | (identity.changeTime.known ? 4 : 0));
    out.inode = identity.inode;
    out.fileType = quint8(identity.fileType >> 12);
    out.context = ContextIndex(identity);
    const bool sameSize =
        out.size != NoSize && out.size != WrittenSize && quint64(out.size) == identity.size;
    // Size and both times spill together, as Identity takes all three from one place. The first
    // time may already be packed when the second fails, hence the reset of both.
    if (!sameSize || !PackTime(identity.lastWriteTime, out.writeTime) ||
        !PackTime(identity.changeTime, out.changeTime)) {
        out.writeTime = 0;
        out.changeTime = 0;
        out.flags |= IdentitySpilled;
        m_spilled.insert(row, {identity.size, identity.lastWriteTime, identity.changeTime});
    }
}
