// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultTableModel.h"
#include "search/ResultTable.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

// The model the results view shows: typed columns over the table, check marks written back.
class tst_ResultTableModel : public QObject {
    Q_OBJECT

    static void Fill(ResultTable& table) {
        // The row order matters, because the tests address rows 0 to 3 by number. Rows 0 and 1 are
        // picked so that text and value order disagree: size 10 against 9, and 2024-01-02 against
        // 2023-12-31. The capitals in row 0 let the tests tell lower-cased display text from the
        // stored path.
        table.Append(QStringLiteral("Ten.TXT"), QStringLiteral("/data/B/"), QDate(2024, 1, 2), 10);
        table.Append(QStringLiteral("nine.txt"), QStringLiteral("/data/a/"), QDate(2023, 12, 31), 9);
        // This row passes its date as text instead of a QDate, which gives the tests a row without
        // a known day.
        table.Append(QStringLiteral("big.iso"), QStringLiteral("/data/c/"),
                     QStringLiteral(" Unknown"), 200);
        table.Append(QStringLiteral("old.log"), QStringLiteral("/data/c/"), QDate(2009, 6, 15),
                     1234567);
    }

    // Sorts through a temporary proxy, so the model and its table keep their own order, and
    // returns the displayed names, which are in lower case.
    static QStringList NamesSortedBy(ResultTableModel& model, int column, Qt::SortOrder order) {
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        // A proxy compares Qt::DisplayRole unless told otherwise, which would order the sizes as
        // text: 10, 1234567, 200, 9.
        proxy.setSortRole(ResultTableModel::SortRole);
        proxy.sort(column, order);
        QStringList names;
        for (int r = 0; r < proxy.rowCount(); ++r)
            names << proxy.index(r, ResultTableModel::NameColumn).data().toString();
        return names;
    }

private Q_SLOTS:
    void keepsTheModelContract() {
        ResultTable table;
        Fill(table);
        ResultTableModel model(table);
        // The tester listens to the model's signals from here on and reports a breach as a test
        // failure, so it has to exist before the changes below.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The row goes straight into the table, so Reset() follows before the model is asked for
        // the new row 4.
        table.Append(QStringLiteral("late.txt"), QStringLiteral("/x/"), QDate(2020, 1, 1), 1);
        model.Reset();
        model.setData(model.index(4, ResultTableModel::CheckColumn), Qt::Checked, Qt::CheckStateRole);
        model.SetDateHeader(QStringLiteral("Modified"));
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.headerData(ResultTableModel::DateColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Modified"));
    }

    // Text order would put "10" before "9" and a December day of one year after a January day
    // of the next; the view must sort by value.
    void sortsByValue_data() {
        // The enums travel as int and are cast back in sortsByValue(). These column names must
        // match the QFETCH names there.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("size up") << int(ResultTableModel::SizeColumn) << int(Qt::AscendingOrder)
                                 << QStringList{"nine.txt", "ten.txt", "big.iso", "old.log"};
        QTest::newRow("size down") << int(ResultTableModel::SizeColumn) << int(Qt::DescendingOrder)
                                   << QStringList{"old.log", "big.iso", "ten.txt", "nine.txt"};
        // The row with no known day is expected ahead of every dated one, so big.iso comes before
        // 2009.
        QTest::newRow("day up, unknown first")
            << int(ResultTableModel::DateColumn) << int(Qt::AscendingOrder)
            << QStringList{"big.iso", "old.log", "nine.txt", "ten.txt"};
        // Folders compare without regard to case: a capital B would otherwise sort before a. The
        // last two rows share /data/c/ and are expected to stay in table order.
        QTest::newRow("location") << int(ResultTableModel::LocationColumn) << int(Qt::AscendingOrder)
                                  << QStringList{"nine.txt", "ten.txt", "big.iso", "old.log"};
    }
    void sortsByValue() {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        ResultTable table;
        Fill(table);
        ResultTableModel model(table);
        QCOMPARE(NamesSortedBy(model, column, Qt::SortOrder(order)), names);
    }

    void showsTheTableInLowerCaseButKeepsThePath() {
        ResultTable table;
        Fill(table);
        ResultTableModel model(table);
        QCOMPARE(model.index(0, ResultTableModel::NameColumn).data().toString(), QStringLiteral("ten.txt"));
        QCOMPARE(model.index(0, ResultTableModel::LocationColumn).data().toString(),
                 QStringLiteral("/data/b/"));
        QCOMPARE(model.index(0, ResultTableModel::SizeColumn).data().toString(), table.Cell(0, 3));
        QCOMPARE(model.index(2, ResultTableModel::DateColumn).data().toString(), table.Cell(2, 2));
        QCOMPARE(model.index(0, ResultTableModel::DateColumn).data().toString(), table.Cell(0, 2));
        // The path is asked for on the size column to show that it is not tied to the name cell.
        // It joins folder and name in their stored case.
        QCOMPARE(model.index(0, ResultTableModel::SizeColumn).data(ResultTableModel::PathRole).toString(),
                 QStringLiteral("/data/B/Ten.TXT"));
        QCOMPARE(model.index(3, ResultTableModel::CheckColumn).data(Qt::StatusTipRole).toString(),
                 QStringLiteral("Place a check next to all the files you would like removed."));
        QCOMPARE(model.index(3, ResultTableModel::DateColumn).data(Qt::StatusTipRole).toString(),
                 QStringLiteral("Click here for more information on this file."));
        // A size written by hand is shown as written and sorts with the unknown ones.
        table.SetCell(1, 3, QStringLiteral("n/a"));
        QCOMPARE(model.index(1, ResultTableModel::SizeColumn).data().toString(), QStringLiteral("n/a"));
        // Minus one is below any real size, so such rows come first in ascending order.
        QCOMPARE(model.index(1, ResultTableModel::SizeColumn).data(ResultTableModel::SortRole).toLongLong(), -1);
    }

    void checkMarkIsTheTables() {
        ResultTable table;
        Fill(table);
        ResultTableModel model(table);
        const QModelIndex box = model.index(1, ResultTableModel::CheckColumn);
        QVERIFY(model.flags(box) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(1, ResultTableModel::NameColumn)) & Qt::ItemIsUserCheckable));
        // The spy is attached before the first change, so the count below covers exactly one
        // setData() call.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        QVERIFY(model.setData(box, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(table.IsChecked(1));
        // The mark is stored as text in table column 5, "1" for checked and "0" for unchecked.
        QCOMPARE(table.Cell(1, 5), QStringLiteral("1"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), box);

        // This mark is set on the table without going through the model, which must still report
        // it.
        table.SetChecked(2, true);
        QCOMPARE(model.index(2, ResultTableModel::CheckColumn).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                 Qt::Checked);

        QVERIFY(model.setData(box, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(table.Cell(1, 5), QStringLiteral("0"));
        // Only the box takes a check; the texts are not edited through the view.
        QVERIFY(!model.setData(model.index(1, ResultTableModel::NameColumn), Qt::Checked,
                               Qt::CheckStateRole));
        // With no role given, setData() uses Qt::EditRole, so this tries an ordinary text edit.
        QVERIFY(!model.setData(model.index(1, ResultTableModel::NameColumn), QStringLiteral("x")));
        QCOMPARE(table.Cell(1, 0), QStringLiteral("nine.txt"));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_ResultTableModel)
#include "tst_resulttablemodel.moc"
