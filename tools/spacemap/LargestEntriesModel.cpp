// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/LargestEntriesModel.h"

#include "platform/PathCodec.h"
#include "tools/spacemap/SizeText.h"
#include "tools/spacemap/SpaceTree.h"

// Copies the largest entries of a measured tree into rows of ready-made text, so that a view never
// goes back to the tree to paint. Fill replaces all rows at once; the lookups between row and
// node, and the view's queries, then read only what it stored.
LargestEntriesModel::LargestEntriesModel(QObject* parent) : QAbstractTableModel(parent) {}

void LargestEntriesModel::Fill(const SpaceTree* tree, quint32 shown, bool folders, bool apparent,
                               size_t count) {
    beginResetModel();
    m_entries.clear();
    if (tree) {
        // A folder's path ends in "/", so with "/home/a/" shown the entry "/home/a/b/c" loses its
        // first 8 characters and reads "b/c".
        const qsizetype base = tree->Path(shown).size();
        for (quint32 node : tree->Largest(shown, folders, apparent, count))
            m_entries.push_back({node, ShortSizeText(tree->Node(node).bytes(apparent)),
                                 PathCodec::DisplayText(tree->Path(node).mid(base))});
    }
    endResetModel();
}

quint32 LargestEntriesModel::NodeAt(int row) const {
    // The row must exist: at() throws on one past the end, and on -1, which turns into a huge
    // size_t.
    return m_entries.at(size_t(row)).node;
}

int LargestEntriesModel::RowOf(quint32 node) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].node == node)
            return int(i);
    return -1;
}

int LargestEntriesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

int LargestEntriesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LargestEntriesModel::data(const QModelIndex& index, int role) const {
    // Turns away indexes of another model, below a row or out of range, so the row can index the
    // vector unchecked.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry& entry = m_entries[size_t(index.row())];
    switch (role) {
    case NodeRole:
        return entry.node;
    case Qt::DisplayRole:
        return index.column() == SizeColumn ? entry.size : entry.path;
    case Qt::TextAlignmentRole:
        if (index.column() == SizeColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant LargestEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == SizeColumn ? QStringLiteral("Size") : QStringLiteral("Path");
}
