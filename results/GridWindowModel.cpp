// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/GridWindowModel.h"

#include "results/ResultsGrid.h"
#include "ui/Look.h"

#include <QColor>

GridWindowModel::GridWindowModel(const ResultsGrid& grid, CheckRequest check, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid), m_check(std::move(check)),
      m_shownHeader(grid.DateHeader()) {}

void GridWindowModel::Changed() {
    Q_EMIT dataChanged(index(0, 0), index(ResultsGrid::VisibleRows - 1, ColumnCount - 1));
    if (m_shownHeader != m_grid.DateHeader()) {
        m_shownHeader = m_grid.DateHeader();
        Q_EMIT headerDataChanged(Qt::Horizontal, DateColumn, DateColumn);
    }
}

int GridWindowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ResultsGrid::VisibleRows;
}

int GridWindowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GridWindowModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int i = index.row();
    const int column = index.column();
    const ResultsGrid::VisibleRow& row = m_grid.Row(i);
    const bool filled = row.checkEnabled;
    switch (role) {
    case Qt::BackgroundRole: {
        // The stripes go by visible row; the box keeps its stripe on the selected row.
        const bool selected = m_grid.HighlightedRow() == i && column != CheckColumn;
        return QColor(selected ? Colour::Blue : (i % 2 == 0 ? Colour::White : Colour::RowGrey));
    }
    case Qt::ForegroundRole:
        return QColor(m_grid.HighlightedRow() == i && column != CheckColumn ? Colour::White
                                                                            : Colour::Black);
    case Qt::StatusTipRole:
        return column == CheckColumn
                   ? QStringLiteral("Place a check next to all the files you would like removed.")
                   : QStringLiteral("Click here for more information on this file.");
    default:
        break;
    }
    switch (column) {
    case CheckColumn:
        if (role == Qt::CheckStateRole)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        // The box has no caption of its own: its row's file is what it checks.
        if (role == Qt::AccessibleTextRole)
            return filled ? row.fileNameTag : QStringLiteral("Empty row");
        if (role == Qt::AccessibleDescriptionRole)
            return row.locationTag;
        return {};
    case NameColumn:
    case LocationColumn: {
        const bool name = column == NameColumn;
        if (role == Qt::DisplayRole)
            return name ? row.fileName : row.location;
        // A reader hears the whole text, not the one shortened to the column.
        if (role == Qt::AccessibleTextRole)
            return name ? row.fileNameTag : row.locationTag;
        return {};
    }
    case DateColumn:
        if (role == Qt::DisplayRole)
            return row.date;
        if (role == Qt::AccessibleTextRole)
            return row.date.trimmed();
        return {};
    case SizeColumn:
        if (role == Qt::DisplayRole)
            return row.size;
        if (role == Qt::AccessibleTextRole)
            return filled ? row.size.trimmed() + QStringLiteral(" bytes") : QString();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool GridWindowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        index.column() != CheckColumn || role != Qt::CheckStateRole ||
        !m_grid.Row(index.row()).checkEnabled)
        return false;
    const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
    if (checked != m_grid.Row(index.row()).checked && m_check)
        m_check(index.row(), checked);
    return true;
}

Qt::ItemFlags GridWindowModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() != CheckColumn)
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // An empty row's box is drawn, greyed, as it always was, but nothing can check it.
    return m_grid.Row(index.row()).checkEnabled
               ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren
               : Qt::ItemNeverHasChildren;
}

QVariant GridWindowModel::headerData(int section, Qt::Orientation orientation, int role) const {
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
        return m_grid.DateHeader();
    case SizeColumn:
        return QStringLiteral("Size");
    default:
        return {};
    }
}
