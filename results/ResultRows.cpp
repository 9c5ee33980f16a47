// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultRows.h"

#include "search/MatchFacts.h"
#include "search/ProgressHost.h"
#include "search/ResultTable.h"

#include <QDate>

// Appends the match, then tells the progress host its row index, with a null date when the day is
// only text.
void AppendResultRow(ResultTable& table, const FoundFile& file, const QVariant& day, qint64 size) {
    table.Append(file.name, file.folder, day, size, file.Identity());
    TheProgress().ResultRowAdded(table.RowCount() - 1, IsDate(day) ? day.toDate() : QDate());
}
