// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <functional>

class ResultsGrid;

// The eight rows the results grid shows, as a table a view can draw and a screen reader can
// walk: row i is ResultsGrid's visible row i, so the scroll position, the selection and the
// shortened captions stay the grid's own. The view over it never holds anything per file, which
// keeps a million found files as cheap as eight. Whoever changes the grid calls Changed().
class GridWindowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        CheckColumn = 0,
        NameColumn,
        LocationColumn,
        DateColumn,
        SizeColumn,
        ColumnCount
    };
    // `check` carries a check mark set through the model (a screen reader's toggle) to
    // whoever owns the grid, which applies it as a click on the box would.
    using CheckRequest = std::function<void(int visibleRow, bool checked)>;
    GridWindowModel(const ResultsGrid& grid, CheckRequest check, QObject* parent = nullptr);

    void Changed();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const ResultsGrid& m_grid;
    CheckRequest m_check;
    QString m_shownHeader;
};
