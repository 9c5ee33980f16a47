// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

// The files a grid search found: seven text columns to its readers (0 name, 1 folder, 2 date
// text, 3 size, 4 unused, 5 check mark, 6 date to restore), kept compactly, because a search
// can find a million files. A folder's text is kept once for all its rows, days and sizes as
// numbers, and the texts are formed when a reader asks for them. A text that is none of the
// usual forms is kept as it was written.
class ResultTable {
public:
    using Row = std::array<QString, 7>;

    // A cell of a table one may write to: reads as the cell's text, and an assignment writes
    // the table.
    class CellRef : public QString {
    public:
        CellRef(const CellRef&) = default;
        CellRef& operator=(const QString& text) {
            m_table->SetCell(m_row, m_column, text);
            QString::operator=(text);
            return *this;
        }
        CellRef& operator=(const CellRef& other) {
            return *this = static_cast<const QString&>(other);
        }
        CellRef& operator=(const char* text) { return *this = QString::fromUtf8(text); }

    private:
        friend class ResultTable;
        CellRef(ResultTable* table, int row, int column)
            : QString(table->CellText(row, column)), m_table(table), m_row(row), m_column(column) {}
        ResultTable* m_table;
        int m_row;
        int m_column;
    };

    class RowRef {
    public:
        CellRef operator[](int column) const { return CellRef(m_table, m_row, column); }
        operator Row() const { return m_table->RowTexts(m_row); }

    private:
        friend class ResultTable;
        RowRef(ResultTable* table, int row) : m_table(table), m_row(row) {}
        ResultTable* m_table;
        int m_row;
    };

    int RowCount() const { return int(m_rows.size()); }
    bool Empty() const { return m_rows.empty(); }
    void Clear();

    // A match as the matcher adds it: unchecked, the day (a QDate, or the text " Unknown") in
    // the date column and as the date to restore.
    void Append(const QString& name, const QString& folder, const QVariant& day, qint64 size,
                const FileIdentity& identity = {});
    // An empty row, to be filled cell by cell.
    RowRef AppendRow();
    void RemoveRow(int row);

    QString CellText(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    QString Cell(int row, int column) const { return CellText(row, column); }
    CellRef Cell(int row, int column) { return CellRef(this, Checked(row), column); }
    Row operator[](int row) const { return RowTexts(row); }
    Row RowTexts(int row) const;

    // The check mark of column 5 as the grid uses it: only the text "1" is checked, and setting
    // it writes "1" or "0", so the column reads as it always has.
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);

    // The size and the day as numbers, for a view to sort by: -1 and an invalid QDate when
    // the cell is empty, " Unknown" or a text written by hand.
    qint64 SizeValue(int row) const;
    QDate DayValue(int row) const;

    // What the walk saw of the row's file, for the removal to compare with (not shown).
    FileIdentity Identity(int row) const;
    void SetIdentity(int row, const FileIdentity& identity);

private:
    // A day column: a Julian day, or one of these.
    static constexpr qint32 NoText = INT32_MIN;
    static constexpr qint32 UnknownDay = INT32_MIN + 1;
    static constexpr qint32 WrittenText = INT32_MIN + 2; // kept in m_written
    static constexpr qint64 NoSize = INT64_MIN;
    static constexpr qint64 WrittenSize = INT64_MIN + 1;
    enum CheckMark : quint8 { CheckNone, CheckOff, CheckOn, CheckWritten };

    // A FileIdentity without what a whole walk shares: a walk never leaves its mount, so the
    // device, the mount and the start folder are kept once in m_contexts.
    struct StoredIdentity {
        quint64 inode = 0;
        quint64 size = 0;
        qint64 writeSec = 0;
        qint64 changeSec = 0;
        quint32 writeNsec = 0;
        quint32 changeNsec = 0;
        quint16 context = 0; // index in m_contexts
        quint8 fileType = 0; // the S_IFMT bits, shifted down by 12
        quint8 known = 0;    // bit 0: a record; bit 1: write time known; bit 2: change time known
    };
    struct IdentityContext {
        quint64 device = 0;
        quint64 mountId = 0;
        QString root;
        QString realRoot;
    };

    struct Entry {
        quint32 nameStart = 0;
        quint16 nameLength = 0;
        quint8 check = CheckNone;
        bool nameWritten = false; // the name is in m_written (too long for the arena)
        quint32 folder = 0;       // index in m_folders; 0 is the empty text
        qint32 day = NoText;
        qint32 restoreDay = NoText;
        qint64 size = NoSize;
        StoredIdentity identity;
    };

    int Checked(int row) const;
    quint32 FolderIndex(const QString& folder);
    void SetName(Entry& e, int row, const QString& name);
    qint32 DayFromText(const QString& text) const;
    qint32 DayFromValue(const QVariant& day) const;
    QString DayToText(qint32 day, int row, int column) const;
    static quint64 Key(int row, int column) {
        return (quint64(quint32(row)) << 3) | quint64(column);
    }

    // A deque, not a vector: a million rows must not be copied (and held twice) to grow.
    std::deque<Entry> m_rows;
    QString m_names; // every name, one after the other
    std::vector<QString> m_folders{QString()};
    QHash<quint64, QString> m_written; // texts of no usual form, by row and column
    std::vector<IdentityContext> m_contexts;
    quint16 ContextIndex(const FileIdentity& identity);
};
