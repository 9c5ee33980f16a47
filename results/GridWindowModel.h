// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/ResultTableModel.h"

#include <QAbstractTableModel>
#include <functional>

class ResultsGrid;

// The eight rows the results grid shows, as a window onto the found files: row i is the files'
// row at the grid's scroll position plus i, so everything a file says (its check mark, texts,
// typed sort values, hints, what a screen reader hears) comes from ResultTableModel, and only
// what is the grid's own is added here: the captions shortened to their columns, the colours
// of the selected and striped rows, and the empty rows below the last file. The view over it
// never holds anything per file, which keeps a million found files as cheap as eight. Whoever
// changes the grid calls Changed().
class GridWindowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using enum ResultTableModel::Column;
    // Told after a check mark set through this model (a screen reader's toggle) has been
    // written to the table, so that the grid's own rows can read it again.
    using CheckWritten = std::function<void(int visibleRow)>;
    GridWindowModel(const ResultsGrid& grid, ResultTableModel& files, CheckWritten written,
                    QObject* parent = nullptr);

    void Changed();

    // The files' row behind a cell of the window; invalid on an empty row.
    QModelIndex MapToFiles(const QModelIndex& index) const;
    ResultTableModel& Files() const { return m_files; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void FilesChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                      const QList<int>& roles);
    void WindowChanged();

    const ResultsGrid& m_grid;
    ResultTableModel& m_files;
    CheckWritten m_written;
};
