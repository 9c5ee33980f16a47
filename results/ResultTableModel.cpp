// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultTableModel.h"

#include "platform/PathCodec.h"
#include "search/ResultTable.h"

#include <QDate>
#include <limits>

// Presents the result table to views without keeping a copy: each request reads m_table afresh,
// and only the date column's header is stored here. The table sends no signals to the model, so
// code that changes it directly has to call RowChanged for one row or Reset when rows come or go.
// A check mark set through setData goes the other way, into the table, and is announced here.
ResultTableModel::ResultTableModel(ResultTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {}

void ResultTableModel::SetDateHeader(const QString& header) {
    // An unchanged header is not announced, so callers may set it at every refresh.
    if (header == m_dateHeader)
        return;
    m_dateHeader = header;
    Q_EMIT headerDataChanged(Qt::Horizontal, DateColumn, DateColumn);
}

void ResultTableModel::Reset() {
    // There are no rows cached here to rebuild; the pair only makes views drop what they know and
    // ask again.
    beginResetModel();
    endResetModel();
}

void ResultTableModel::RowChanged(int row) {
    if (row < 0 || row >= rowCount())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : m_table.RowCount();
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Answers what depends on the column alone, so GridWindowModel can use it for empty rows, which
// have no file behind them.
QVariant ResultTableModel::ColumnData(int column, int role) {
    if (role == Qt::StatusTipRole)
        return column == CheckColumn
                   ? QStringLiteral("Place a check next to all the files you would like removed.")
                   : QStringLiteral("Click here for more information on this file.");
    if (role == Qt::TextAlignmentRole && column == SizeColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    // The path is the same from any column and keeps its case. The folder cell has to end in "/"
    // for the join: "/a/" and "B.txt" give "/a/B.txt".
    if (role == PathRole)
        return m_table.Cell(row, 1) + m_table.Cell(row, 0);
    if (role == Qt::StatusTipRole || role == Qt::TextAlignmentRole)
        return ColumnData(index.column(), role);
    switch (index.column()) {
    case CheckColumn:
        if (role == Qt::CheckStateRole)
            return m_table.IsChecked(row) ? Qt::Checked : Qt::Unchecked;
        if (role == SortRole)
            return m_table.IsChecked(row);
        // The box has no caption of its own: a screen reader names it by the file it checks,
        // as shown, and tells the folder as its description.
        if (role == Qt::AccessibleTextRole)
            return PathCodec::DisplayText(m_table.Cell(row, 0)).toLower();
        if (role == Qt::AccessibleDescriptionRole)
            return PathCodec::DisplayText(m_table.Cell(row, 1)).toLower();
        return {};
    case NameColumn:
    case LocationColumn: {
        // Sorting uses the same lowered text as the display, so upper and lower case names are not
        // kept apart.
        if (role != Qt::DisplayRole && role != SortRole && role != Qt::AccessibleTextRole)
            return {};
        // Shown in lower case as the grid always has; the path on disk keeps its case.
        const int cell = index.column() == NameColumn ? 0 : 1;
        return PathCodec::DisplayText(m_table.Cell(row, cell)).toLower();
    }
    case DateColumn:
        if (role == SortRole) {
            const QDate day = m_table.DayValue(row);
            // Days sort as day numbers, not as their text. An unknown day takes the smallest
            // number and so comes before every known one in ascending order.
            return day.isValid() ? day.toJulianDay() : std::numeric_limits<qint64>::min();
        }
        if (role == Qt::DisplayRole)
            return m_table.Cell(row, 2);
        // The day text stands in from its column's edge with blanks a reader need not hear.
        if (role == Qt::AccessibleTextRole)
            return m_table.Cell(row, 2).trimmed();
        return {};
    case SizeColumn:
        // The number is given, not the text, so 900 sorts before 1000.
        if (role == SortRole)
            return m_table.SizeValue(row);
        if (role == Qt::DisplayRole)
            return m_table.Cell(row, 3);
        // A bare number is not heard as a size.
        if (role == Qt::AccessibleTextRole)
            return m_table.Cell(row, 3).trimmed() + QStringLiteral(" bytes");
        return {};
    default:
        return {};
    }
}

bool ResultTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        index.column() != CheckColumn || role != Qt::CheckStateRole)
        return false;
    // A partial check counts as unchecked, as the table knows only two states.
    const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
    // Setting the state a row already has succeeds without a signal. Otherwise the table is
    // written first, since listeners read it again on the signal; SortRole is named too because
    // the mark is also this column's sort value.
    if (checked != m_table.IsChecked(index.row())) {
        m_table.SetChecked(index.row(), checked);
        Q_EMIT dataChanged(index, index, {Qt::CheckStateRole, SortRole});
    }
    return true;
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only the box's column can be checked by the user, matching the one column setData accepts.
    if (index.column() == CheckColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and other roles get the base class's answer, which for a row's caption is its
    // number counted from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case CheckColumn:
        return QString();
    case NameColumn:
        return QStringLiteral("File Name");
    case LocationColumn:
        return QStringLiteral("Location");
    case DateColumn:
        return m_dateHeader;
    case SizeColumn:
        return QStringLiteral("Size");
    default:
        return {};
    }
}
