// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/GridWindowModel.h"

#include "results/ResultsGrid.h"
#include "ui/Look.h"

#include <QColor>

GridWindowModel::GridWindowModel(const ResultsGrid& grid, ResultTableModel& files,
                                 CheckWritten written, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid), m_files(files), m_written(std::move(written)) {
    connect(&m_files, &QAbstractItemModel::dataChanged, this, &GridWindowModel::FilesChanged);
    connect(&m_files, &QAbstractItemModel::modelReset, this, &GridWindowModel::WindowChanged);
    connect(&m_files, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
}

void GridWindowModel::Changed() {
    m_files.SetDateHeader(m_grid.DateHeader());
    WindowChanged();
}

void GridWindowModel::WindowChanged() {
    Q_EMIT dataChanged(index(0, 0), index(ResultsGrid::VisibleRows - 1, ColumnCount - 1));
}

void GridWindowModel::FilesChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
    const int first = std::max(topLeft.row() - m_grid.ScrollValue(), 0);
    const int last =
        std::min(bottomRight.row() - m_grid.ScrollValue(), ResultsGrid::VisibleRows - 1);
    if (first <= last)
        Q_EMIT dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()),
                           roles);
}

QModelIndex GridWindowModel::MapToFiles(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || !m_grid.Row(index.row()).checkEnabled)
        return {};
    // A row the grid shows filled may still outlive the table's rows for a moment (the table
    // cleared before the grid is told): it is then empty, never another file's.
    return m_files.index(m_grid.ScrollValue() + index.row(), index.column());
}

int GridWindowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ResultsGrid::VisibleRows;
}

int GridWindowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_files.columnCount();
}

QVariant GridWindowModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int i = index.row();
    const int column = index.column();
    // The stripes go by visible row; the box keeps its stripe on the selected row.
    const bool selected = m_grid.HighlightedRow() == i && column != CheckColumn;
    if (role == Qt::BackgroundRole)
        return QColor(selected ? Colour::Blue : (i % 2 == 0 ? Colour::White : Colour::RowGrey));
    if (role == Qt::ForegroundRole)
        return QColor(selected ? Colour::White : Colour::Black);

    const QModelIndex file = MapToFiles(index);
    if (!file.isValid()) {
        // An empty row's box is drawn greyed and unchecked, as it always was.
        if (column == CheckColumn && role == Qt::CheckStateRole)
            return Qt::Unchecked;
        if (column == CheckColumn && role == Qt::AccessibleTextRole)
            return QStringLiteral("Empty row");
        return ResultTableModel::ColumnData(column, role);
    }
    // Only what is shown is shortened: a screen reader still hears the whole name and folder.
    if (role == Qt::DisplayRole && (column == NameColumn || column == LocationColumn)) {
        const ResultsGrid::VisibleRow& row = m_grid.Row(i);
        return column == NameColumn ? row.fileName : row.location;
    }
    return file.data(role);
}

bool GridWindowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        index.column() != CheckColumn)
        return false;
    const QModelIndex file = MapToFiles(index);
    if (!file.isValid() || !m_files.setData(file, value, role))
        return false;
    if (m_written)
        m_written(index.row());
    return true;
}

Qt::ItemFlags GridWindowModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The selected row is the grid's own highlight, not the view's selection.
    const QModelIndex file = MapToFiles(index);
    if (file.isValid())
        return m_files.flags(file) & ~Qt::ItemIsSelectable;
    // An empty row's box is drawn, greyed, but nothing can check it.
    return index.column() == CheckColumn ? Qt::ItemNeverHasChildren
                                         : Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QVariant GridWindowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return m_files.headerData(section, orientation, role);
}
