// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QString>

class ResultTable;

// The found files as a table a view can show: one row per ResultTable row, in the table's own
// order. The check mark is a check state the user may change, and the size and the day are
// numbers under SortRole, so a sort by them is by value and not by text. The model reads the
// table on every request and holds nothing per row, so a million rows cost no more than the
// table itself. Whoever changes the table's rows calls Reset(); a changed check mark of one
// row is told with RowChanged().
class ResultTableModel : public QAbstractTableModel {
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
    // Numbers for size and day, the texts for name and folder; a row without a known size or
    // day sorts first.
    static constexpr int SortRole = Qt::UserRole + 1;
    // The row's path as it is on disk. Qt::StatusTipRole holds the status-line hint of the
    // box and of the texts.
    static constexpr int PathRole = Qt::UserRole + 2;

    explicit ResultTableModel(ResultTable& table, QObject* parent = nullptr);

    // What a column says whatever its row: the status-line hints and the alignment. A view
    // that shows rows past the table's end asks here for them.
    static QVariant ColumnData(int column, int role);

    // "Access", "Modified" or "Created": the day the search looked at.
    void SetDateHeader(const QString& header);

    void Reset();
    void RowChanged(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    ResultTable& m_table;
    QString m_dateHeader = QStringLiteral("Access");
};
