// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ResultTable.h"

#include "search/FileInfo.h"

#include <stdexcept>

namespace {
const QString UnknownText = QStringLiteral(" Unknown");
} // namespace

void ResultTable::Clear() {
    // Swapped out rather than cleared, so that a finished search gives its memory back.
    std::deque<Entry>().swap(m_rows);
    m_names = QString();
    m_folders.assign(1, QString());
    m_written.clear();
    m_contexts.clear();
}

int ResultTable::Checked(int row) const {
    if (row < 0 || row >= int(m_rows.size()))
        throw std::out_of_range("ResultTable row");
    return row;
}

bool ResultTable::IsChecked(int row) const {
    return m_rows.at(size_t(Checked(row))).check == CheckOn;
}

void ResultTable::SetChecked(int row, bool checked) {
    Entry& e = m_rows.at(size_t(Checked(row)));
    if (e.check == CheckWritten)
        m_written.remove(Key(row, 5));
    e.check = checked ? CheckOn : CheckOff;
}

quint32 ResultTable::FolderIndex(const QString& folder) {
    if (folder.isEmpty())
        return 0;
    // Rows come folder by folder, so the last folder is nearly always the one.
    if (m_folders.back() == folder)
        return quint32(m_folders.size() - 1);
    m_folders.push_back(folder);
    return quint32(m_folders.size() - 1);
}

void ResultTable::SetName(Entry& e, int row, const QString& name) {
    if (name.size() > 0xFFFF) {
        e.nameWritten = true;
        m_written.insert(Key(row, 0), name);
        return;
    }
    e.nameWritten = false;
    e.nameStart = quint32(m_names.size());
    e.nameLength = quint16(name.size());
    m_names += name;
}

qint32 ResultTable::DayFromValue(const QVariant& day) const {
    if (day.typeId() == QMetaType::QDate) {
        const qint64 julian = day.toDate().toJulianDay();
        if (day.toDate().isValid() && julian > WrittenText && julian <= INT32_MAX)
            return qint32(julian);
        return NoText;
    }
    return DayFromText(day.toString());
}

qint32 ResultTable::DayFromText(const QString& text) const {
    if (text.isEmpty())
        return NoText;
    if (text == UnknownText)
        return UnknownDay;
    const QDate d = ::DayFromText(text);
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
    Entry e;
    const int row = int(m_rows.size());
    SetName(e, row, name);
    e.folder = FolderIndex(folder);
    e.day = DayFromValue(day);
    if (e.day == WrittenText) {
        m_written.insert(Key(row, 2), day.toString());
        m_written.insert(Key(row, 6), day.toString());
    }
    e.restoreDay = e.day;
    e.size = size;
    if (size == NoSize || size == WrittenSize) {
        e.size = WrittenSize;
        m_written.insert(Key(row, 3), QString::number(size));
    }
    e.check = CheckOff;
    m_rows.push_back(e);
    if (identity.known)
        SetIdentity(row, identity);
}

ResultTable::RowRef ResultTable::AppendRow() {
    m_rows.emplace_back();
    return RowRef(this, int(m_rows.size()) - 1);
}

void ResultTable::RemoveRow(int row) {
    Checked(row);
    m_rows.erase(m_rows.begin() + row);
    if (m_written.isEmpty())
        return;
    QHash<quint64, QString> moved;
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it) {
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
    const Entry& e = m_rows.at(size_t(row));
    switch (column) {
    case 0:
        return e.nameWritten ? m_written.value(Key(row, 0))
                             : m_names.mid(e.nameStart, e.nameLength);
    case 1:
        return m_folders[e.folder];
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
        return m_written.value(Key(row, 4));
    default:
        throw std::out_of_range("ResultTable column");
    }
}

qint64 ResultTable::SizeValue(int row) const {
    const qint64 size = m_rows.at(size_t(row)).size;
    return size == NoSize || size == WrittenSize ? -1 : size;
}

QDate ResultTable::DayValue(int row) const {
    const qint32 day = m_rows.at(size_t(row)).day;
    return day == NoText || day == UnknownDay || day == WrittenText ? QDate()
                                                                    : QDate::fromJulianDay(day);
}

void ResultTable::SetCell(int row, int column, const QString& text) {
    Entry& e = m_rows.at(size_t(row));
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
}

ResultTable::Row ResultTable::RowTexts(int row) const {
    Checked(row);
    Row out;
    for (int c = 0; c < 7; ++c)
        out[size_t(c)] = CellText(row, c);
    return out;
}

quint16 ResultTable::ContextIndex(const FileIdentity& identity) {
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
    const StoredIdentity& in = m_rows[size_t(Checked(row))].identity;
    FileIdentity out;
    if (!(in.known & 1))
        return out;
    out.known = true;
    out.inode = in.inode;
    out.fileType = quint32(in.fileType) << 12;
    out.size = in.size;
    out.lastWriteTime = RawTime{in.writeSec, in.writeNsec, bool(in.known & 2)};
    out.changeTime = RawTime{in.changeSec, in.changeNsec, bool(in.known & 4)};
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
    StoredIdentity& out = m_rows[size_t(Checked(row))].identity;
    out = StoredIdentity();
    if (!identity.known)
        return;
    out.known =
        quint8(1 | (identity.lastWriteTime.known ? 2 : 0) | (identity.changeTime.known ? 4 : 0));
    out.inode = identity.inode;
    out.fileType = quint8(identity.fileType >> 12);
    out.size = identity.size;
    out.writeSec = identity.lastWriteTime.sec;
    out.writeNsec = identity.lastWriteTime.nsec;
    out.changeSec = identity.changeTime.sec;
    out.changeNsec = identity.changeTime.nsec;
    out.context = ContextIndex(identity);
}
