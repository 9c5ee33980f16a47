// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "groups/Groups.h"

#include <QString>
#include <array>

// The File Type Groups editor without its widgets: twelve rows of a group name and its file
// patterns, the key and paste filters of the two columns, Clear and Apply. The dialog
// forwards its keys and clicks here, so tests edit rows and press buttons by calling these.
class TypeGroupsLogic {
public:
    static constexpr int RowCount = 12;
    enum Column { NameColumn, PatternColumn };

    struct Row {
        QString name;
        QString patterns;
    };

    // The texts of the editor's messages.
    static constexpr char NameBlankRefused[] = "Group Names cannot begin with a space.";
    static constexpr char PatternBlankRefused[] = "File Patterns cannot begin with a space.";
    static constexpr char CommaRefused[] =
        "Commas may create I/O Errors, Tidymoor will not include it.";

    explicit TypeGroupsLogic(QString groupsFile = GroupsFilePath());

    // The groups of the file, in file order, into rows 0 and on (at most twelve); the other
    // rows empty. False when the file could not be read: the rows are then all empty.
    bool Load();

    std::array<Row, RowCount>& Rows() { return m_rows; }
    const std::array<Row, RowCount>& Rows() const { return m_rows; }
    QString& Text(int row, Column column);

    // Key filter: whether key may go into the box of that row and column, whose whole text
    // is text. A refused key beeps and says why in the status line.
    static bool KeyPress(Column column, const QString& text, QChar key);

    // Text put into a box other than by a typed key (pasted, dropped): the same rules, key by
    // key, as if the text had been typed at position `at` of current. Returns the characters
    // that pass. A comma in the groups file would shift every later field, and a line break
    // would split one field into two, so both are dropped.
    static QString FilterInsertedText(Column column, const QString& current, int at,
                                      const QString& inserted);

    // A box took the focus: Clear works on it from now on.
    void BoxFocused(int row, Column column);
    bool HasFocusedBox() const { return m_focusedRow >= 0; }
    int FocusedRow() const { return m_focusedRow; }
    Column FocusedColumn() const { return m_focusedColumn; }
    // Empties the last focused box (one box, not its row); nothing before any box had the focus.
    void Clear();

    struct ApplyResult {
        enum Kind {
            Written,     // the file holds the rows now: the dialog closes
            NameMissing, // patterns without a name in `row`: nothing written, focus to its name
            WriteFailed  // the file could not be written; it is as it was
        };
        Kind kind = Written;
        int row = -1;
    };
    // Checks the rows, writes the groups file and refills the three type fields, as the
    // dialog's Apply button does.
    ApplyResult Apply();

private:
    bool WriteGroupsFile();

    QString m_groupsFile;
    std::array<Row, RowCount> m_rows;
    int m_focusedRow = -1;
    Column m_focusedColumn = NameColumn;
};
