// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FileInfo.h"
#include "search/ResultTable.h"

#include <QtTest>

// The table keeps its rows as numbers and shared texts; every text written must still read
// back exactly as written, whatever its form, and stay with its row.
class ResultTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void writtenTextsReadBack_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        const QString day = DayText(QDate(2024, 3, 4));
        QTest::newRow("name") << 0 << "Report \u00e9t\u00e9.TXT";
        QTest::newRow("folder") << 1 << "/home/u/Docs/";
        QTest::newRow("day") << 2 << day;
        QTest::newRow("unknown day") << 2 << " Unknown";
        QTest::newRow("day of another form") << 2 << "2024-03-04";
        QTest::newRow("size") << 3 << "1234";
        QTest::newRow("size with a leading zero") << 3 << "01234";
        QTest::newRow("size that is no number") << 3 << "n/a";
        QTest::newRow("unused column") << 4 << "note";
        QTest::newRow("checked") << 5 << "1";
        QTest::newRow("check of another form") << 5 << "True";
        QTest::newRow("restore day") << 6 << day;
        QTest::newRow("restore day text") << 6 << "yesterday";
        QTest::newRow("emptied") << 3 << "";
    }
    void writtenTextsReadBack() {
        QFETCH(int, column);
        QFETCH(QString, text);
        ResultTable t;
        t.Append("a.tmp", "/x/", QDate(2020, 1, 2), 5);
        t.Append("b.tmp", "/x/", QStringLiteral(" Unknown"), 7);
        t.Cell(1, column) = text;
        QCOMPARE(t.Cell(1, column), text);
        // The row beside it keeps its own texts.
        QCOMPARE(t[0], ResultTable::Row({"a.tmp", "/x/", DayText(QDate(2020, 1, 2)), "5", "", "0",
                                         DayText(QDate(2020, 1, 2))}));
    }

    // The grid's bool and the column's text are one mark: only "1" is checked, and setting the
    // mark replaces any text of another form with "1" or "0".
    void checkMark_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        QTest::newRow("as appended") << QString() << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("another form") << "True" << false;
        QTest::newRow("emptied") << "" << false;
    }
    void checkMark() {
        QFETCH(QString, text);
        QFETCH(bool, checked);
        ResultTable t;
        t.Append("a.tmp", "/x/", QDate(2020, 1, 2), 5);
        if (!text.isNull())
            t.Cell(0, 5) = text;
        QCOMPARE(t.IsChecked(0), checked);
        t.SetChecked(0, !checked);
        QCOMPARE(t.IsChecked(0), !checked);
        QCOMPARE(t.Cell(0, 5), QString(checked ? "0" : "1"));
        t.SetChecked(0, checked);
        QCOMPARE(t.Cell(0, 5), QString(checked ? "1" : "0"));
    }

    void removedRowTakesItsTexts() {
        ResultTable t;
        for (int i = 0; i < 4; ++i)
            t.Append(QString("f%1").arg(i), QString("/d%1/").arg(i % 2), QDate(2021, 5, 1 + i), i);
        t.Cell(1, 4) = QStringLiteral("one");
        t.Cell(3, 4) = QStringLiteral("three");
        t.Cell(3, 2) = QStringLiteral("odd day");
        t.RemoveRow(1);
        QCOMPARE(t.RowCount(), 3);
        QCOMPARE(t.Cell(0, 4), QString());
        QCOMPARE(t.Cell(1, 0), QStringLiteral("f2"));
        QCOMPARE(t.Cell(1, 4), QString());
        QCOMPARE(t.Cell(2, 4), QStringLiteral("three"));
        QCOMPARE(t.Cell(2, 2), QStringLiteral("odd day"));
        QCOMPARE(t.Cell(2, 1), QStringLiteral("/d1/"));
    }
};

QTEST_GUILESS_MAIN(ResultTableTest)
#include "tst_resulttable.moc"
