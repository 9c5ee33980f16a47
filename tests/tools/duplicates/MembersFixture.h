// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Duplicate Verification dialog's members as a user meets them: row `row` of the set and
// a DuplicateVerification::Column.

#include "tools/duplicates/DuplicateVerification.h"

#include <QImage>
#include <QTableView>
#include <QTest>

namespace MembersFixture {

inline QModelIndex Cell(const DuplicateVerification& d, int row, int column) {
    return d.Members->model()->index(row, column);
}
inline int Rows(const DuplicateVerification& d) {
    return d.Members->model()->rowCount();
}
inline QString Text(const DuplicateVerification& d, int row, int column) {
    return Cell(d, row, column).data(Qt::DisplayRole).toString();
}
inline QString ToolTip(const DuplicateVerification& d, int row, int column) {
    return Cell(d, row, column).data(Qt::ToolTipRole).toString();
}
inline QPoint Centre(const DuplicateVerification& d, int row, int column) {
    return d.Members->visualRect(Cell(d, row, column)).center();
}
inline void Press(const DuplicateVerification& d, int row, int column) {
    QTest::mouseClick(d.Members->viewport(), Qt::LeftButton, {}, Centre(d, row, column));
}
// The ground of a cell as drawn: its top right corner, which no text reaches.
inline QColor Back(const DuplicateVerification& d, int row, int column) {
    const QRect place = d.Members->visualRect(Cell(d, row, column));
    const QImage drawn = d.Members->viewport()->grab(place).toImage();
    return drawn.pixelColor(drawn.width() - 1, 0);
}
inline QColor Fore(const DuplicateVerification& d, int row, int column) {
    return Cell(d, row, column).data(Qt::ForegroundRole).value<QColor>();
}

} // namespace MembersFixture
