// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

class SpaceTree;

// One of the Space Map's side lists: the largest folders or files below the folder the map
// shows, largest first, as a Size and a Path column. The rows are taken from the tree when the
// list is filled, so a tree that is measured anew or loses an entry never leaves a row reading
// freed memory; the window fills the list again whenever the map changes.
class LargestEntriesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SizeColumn = 0, PathColumn, ColumnCount };
    // The entry's node in the tree.
    static constexpr int NodeRole = Qt::UserRole;

    explicit LargestEntriesModel(QObject* parent = nullptr);

    // The `count` largest folders (or files) below `shown`, paths relative to it; a null tree
    // empties the list.
    void Fill(const SpaceTree* tree, quint32 shown, bool folders, bool apparent, size_t count);
    quint32 NodeAt(int row) const;
    // The row showing `node`, or -1.
    int RowOf(quint32 node) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Entry {
        quint32 node;
        QString size;
        QString path;
    };
    std::vector<Entry> m_entries;
};
