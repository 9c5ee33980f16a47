// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/Walker.h"

#include <QVariant>

class ResultTable;

// A match that the user is to see in the results grid or review later: a row of the result
// table with the day its date column shows (a QDate, or the text FileInfo gave when the day is
// unknown) and its size.
void AppendResultRow(ResultTable& table, const FoundFile& file, const QVariant& day, qint64 size);
