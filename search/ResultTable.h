// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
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

    int RowCount() const { return m_count; }
    bool Empty() const { return m_count == 0; }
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
    enum EntryFlag : quint8 {
        NameWritten = 1,    // the name is in m_written (too long for the arena)
        NameWide = 2,       // the name is kept as UTF-16, not one byte a character
        IdentitySpilled = 4 // the identity's size and times are in m_spilled
    };

    // Texts one after the other in blocks that never move, so that growing never copies (or
    // holds twice) what is already kept. A reference is the block in the upper bits and the
    // offset in the lower.
    class TextArena {
    public:
        static constexpr int BlockBits = 20;
        static constexpr quint32 BlockSize = 1u << BlockBits;
        // A piece of at most PieceMax characters; wide: kept as UTF-16.
        quint32 Add(QStringView text, bool wide);
        QString Text(quint32 ref, int length, bool wide) const;
        void CopyTo(quint32 ref, int length, bool wide, QChar* to) const;
        void Clear() { std::vector<std::unique_ptr<char[]>>().swap(m_blocks), m_used = BlockSize; }

    private:
        std::vector<std::unique_ptr<char[]>> m_blocks;
        quint32 m_used = BlockSize; // in the last block
    };
    static constexpr int PieceMax = 0xFFFF;

    // One folder text: its parent's text (another folder, or nothing), then its own piece.
    // Rows arrive folder by folder in the walk's order, so a folder's parent is nearly always
    // on the stack of folders just seen, and each folder keeps only its own name.
    struct Folder {
        quint32 parent = 0; // index in m_folders; 0 is the empty text
        quint32 piece = 0;
        quint16 length = 0;
        bool wide = false;
    };

    // A row. Of what the walk saw of the file, the device, the mount and the start folder are
    // kept once for the whole walk in m_contexts (a walk never leaves its mount), the size is
    // the row's own, and the times are nanoseconds; an identity none of this holds exactly
    // keeps its size and times in m_spilled.
    struct Entry {
        quint32 name = 0; // arena reference
        quint16 nameLength = 0;
        quint8 check = CheckNone;
        quint8 flags = 0;
        quint32 folder = 0; // index in m_folders
        qint32 day = NoText;
        qint32 restoreDay = NoText;
        quint16 context = 0; // index in m_contexts
        quint8 fileType = 0; // the S_IFMT bits, shifted down by 12
        quint8 known = 0;    // bit 0: a record; bit 1: write time known; bit 2: change time known
        qint64 size = NoSize;
        quint64 inode = 0;
        qint64 writeTime = 0;
        qint64 changeTime = 0;
    };
    static_assert(sizeof(Entry) == 56);
    struct SpilledIdentity {
        quint64 size = 0;
        RawTime write;
        RawTime change;
    };
    struct IdentityContext {
        quint64 device = 0;
        quint64 mountId = 0;
        QString root;
        QString realRoot;
    };

    // Rows in blocks of fixed size: a million rows are never copied to grow.
    static constexpr int RowBlockBits = 12;
    static constexpr int RowBlockSize = 1 << RowBlockBits;
    Entry& At(int row) {
        return m_blocks[size_t(row) >> RowBlockBits][size_t(row) & (RowBlockSize - 1)];
    }
    const Entry& At(int row) const {
        return m_blocks[size_t(row) >> RowBlockBits][size_t(row) & (RowBlockSize - 1)];
    }
    Entry& PushRow();

    int Checked(int row) const;
    quint32 FolderIndex(const QString& folder);
    QString FolderText(quint32 index) const;
    void SetName(Entry& e, int row, const QString& name);
    qint32 DayFromText(const QString& text) const;
    qint32 DayFromValue(const QVariant& day) const;
    QString DayToText(qint32 day, int row, int column) const;
    static quint64 Key(int row, int column) {
        return (quint64(quint32(row)) << 3) | quint64(column);
    }
    quint16 ContextIndex(const FileIdentity& identity);

    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    int m_count = 0;
    TextArena m_texts;
    std::vector<Folder> m_folders{Folder()};
    // The folders of the last rows, each below the one before it: (index, text).
    std::vector<std::pair<quint32, QString>> m_folderStack;
    QHash<quint64, QString> m_written; // texts of no usual form, by row and column
    QHash<int, SpilledIdentity> m_spilled;
    std::vector<IdentityContext> m_contexts;
};
