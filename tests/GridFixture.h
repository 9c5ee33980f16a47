#pragma once

// Fixture files and results tables for the results grid and Move To tests.

#include "EngineFixtures.h"
#include "search/FileInfo.h"
#include "search/SearchState.h"

#include <QDate>
#include <QString>

namespace GridFixture {

// Writes a file of `size` bytes whose last-access day is `accessDay` (today when invalid) and
// appends its ResultTable row as a grid search does: the day in columns 2 and 6.
inline void AddFile(const QString& path, qint64 size, const QDate& accessDay = {}) {
    WriteFixture(path, QByteArray(size, 'x'));
    const QDate day = accessDay.isValid() ? accessDay : QDate::currentDate();
    SetFileTimes(path, AtLocalNoon(day), QDateTime::currentDateTime().addDays(-1));
    SearchState& s = TheSearch();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    auto row = s.ResultTable.AppendRow();
    row[0] = path.mid(slash + 1);
    row[1] = path.left(slash + 1);
    row[2] = DayText(day);
    row[3] = QString::number(size);
    row[5] = QStringLiteral("0");
    row[6] = DayText(day);
    ++s.TypeMatchCount;
    ++s.CriteriaMatchCount;
}

// n files FILE00.TXT, FILE01.TXT, ... in folder, sizes 100, 101, ...
inline void AddFiles(const QString& folder, int n) {
    for (int i = 0; i < n; ++i)
        AddFile(folder + QStringLiteral("FILE%1.TXT").arg(i, 2, 10, QLatin1Char('0')), 100 + i);
}

} // namespace GridFixture
