// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fixture files and results tables for the results grid and Move To tests.

#include "EngineFixtures.h"
#include "Screenshot.h"
#include "TestFixture.h"
#include "TestTree.h"
#include "results/GridWindowModel.h"
#include "results/Results2Frame.h"
#include "search/FileInfo.h"

#include <QDate>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QTableView>
#include <QTest>

namespace GridFixture {

// What a grid test case starts from: the program's icon theme, a program folder of its own
// and US English for the numbers and dates the grid shows. False when the folder cannot be
// made.
inline bool StartTestCase(FreshProgram& fresh) {
    UseProgramIconTheme();
    if (!fresh.UseTempHome())
        return false;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return true;
}

// Writes a file of `size` bytes whose last-access day is `accessDay` (today when invalid) and
// appends its row to run's table as a grid search does: the day in columns 2 and 6.
inline void AddFile(RunRecord& run, const QString& path, qint64 size, const QDate& accessDay = {}) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const TestTree tree(path.left(slash + 1));
    const QDate day = accessDay.isValid() ? accessDay : QDate::currentDate();
    tree.FileOfSize(path, size);
    tree.Times(path, FileTime{AtLocalNoon(day).sec},
               FileTime::At(QDateTime::currentDateTime().addDays(-1)));
    auto row = run.Table.AppendRow();
    row[0] = path.mid(slash + 1);
    row[1] = path.left(slash + 1);
    row[2] = DayText(day);
    row[3] = QString::number(size);
    row[5] = QStringLiteral("0");
    row[6] = DayText(day);
    ++run.Counters.TypeMatchCount;
    ++run.Counters.CriteriaMatchCount;
}

// n files FILE00.TXT, FILE01.TXT, ... in folder, sizes 100, 101, ...
inline void AddFiles(RunRecord& run, const QString& folder, int n) {
    for (int i = 0; i < n; ++i)
        AddFile(run, folder + QStringLiteral("FILE%1.TXT").arg(i, 2, 10, QLatin1Char('0')),
                100 + i);
}

// The grid's cells as a user meets them: visible row `row` (0..7) and a GridWindowModel column.
inline QModelIndex Cell(const Results2Frame& frame, int row, int column) {
    return frame.ResultsView->model()->index(row, column);
}
inline QRect CellRect(const Results2Frame& frame, int row, int column) {
    return frame.ResultsView->visualRect(Cell(frame, row, column));
}
inline QWidget* Cells(const Results2Frame& frame) {
    return frame.ResultsView->viewport();
}
inline void ClickCell(const Results2Frame& frame, int row, int column) {
    QTest::mouseClick(Cells(frame), Qt::LeftButton, {}, CellRect(frame, row, column).center());
}
// A click on the row's file name, and on its box.
inline void ClickRow(const Results2Frame& frame, int row) {
    ClickCell(frame, row, GridWindowModel::NameColumn);
}
inline void ClickCheck(const Results2Frame& frame, int row) {
    ClickCell(frame, row, GridWindowModel::CheckColumn);
}
inline QString Text(const Results2Frame& frame, int row, int column) {
    return Cell(frame, row, column).data(Qt::DisplayRole).toString();
}
inline bool Checked(const Results2Frame& frame, int row) {
    return Cell(frame, row, GridWindowModel::CheckColumn).data(Qt::CheckStateRole).toInt() ==
           Qt::Checked;
}
inline bool CheckEnabled(const Results2Frame& frame, int row) {
    return Cell(frame, row, GridWindowModel::CheckColumn).flags().testFlag(Qt::ItemIsEnabled);
}
// The ground of a cell as drawn on the screen: its top right corner, which no text or box
// reaches.
inline QColor Back(const Results2Frame& frame, int row, int column) {
    const QRect place = CellRect(frame, row, column);
    const QImage drawn = Cells(frame)->grab(place).toImage();
    return drawn.pixelColor(drawn.width() - 1, 0);
}
inline QColor Fore(const Results2Frame& frame, int row, int column) {
    return Cell(frame, row, column).data(Qt::ForegroundRole).value<QColor>();
}

} // namespace GridFixture
