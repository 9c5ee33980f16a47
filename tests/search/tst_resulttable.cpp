// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FileInfo.h"
#include "search/ResultTable.h"

#include <QtTest>
#include <stdexcept>

// The table keeps its rows as numbers and shared texts; every text written must still read
// back exactly as written, whatever its form, and stay with its row.
class ResultTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test function, so the day and number texts of every
    // case are made under one default locale, whatever the machine's own is.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Qt Test runs writtenTextsReadBack once for each row added here. QFETCH finds the values by
    // column name and type, so a changed addColumn needs the same change there.
    void writtenTextsReadBack_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // Append gives a dated row this same form in columns 2 and 6, so these cases write a day
        // as the table itself would show it.
        const QString day = DayText(QDate(2024, 3, 4));
        QTest::newRow("name") << 0 << "Report \u00e9t\u00e9.TXT";
        QTest::newRow("folder") << 1 << "/home/u/Docs/";
        QTest::newRow("day") << 2 << day;
        QTest::newRow("unknown day") << 2 << " Unknown";
        QTest::newRow("day of another form") << 2 << "2024-03-04";
        QTest::newRow("size") << 3 << "1234";
        // Kept only as the number 1234, this text would lose its zero when read back.
        QTest::newRow("size with a leading zero") << 3 << "01234";
        QTest::newRow("size that is no number") << 3 << "n/a";
        QTest::newRow("unused column") << 4 << "note";
        QTest::newRow("checked") << 5 << "1";
        QTest::newRow("check of another form") << 5 << "True";
        QTest::newRow("restore day") << 6 << day;
        QTest::newRow("restore day text") << 6 << "yesterday";
        // Row 1 starts with size 7; once emptied it must read as no text, not as 7 or 0.
        QTest::newRow("emptied") << 3 << "";
    }
    void writtenTextsReadBack() {
        QFETCH(int, column);
        QFETCH(QString, text);
        ResultTable t;
        t.Append("a.tmp", "/x/", QDate(2020, 1, 2), 5);
        t.Append("b.tmp", "/x/", QStringLiteral(" Unknown"), 7);
        // The write goes through what Cell returns, and the check below calls Cell afresh, so it
        // reads what the table kept. Row 1 was appended with a day text and row 0 with a date, so
        // both ways of appending are covered.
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
        // A null text means that nothing is written, so this case sees the mark as Append leaves
        // it. The "emptied" case is empty but not null, and so does get written.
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
        // Flipping the mark and setting it back shows that the old text is gone for good: "True"
        // counts as unchecked, becomes "1" here, and ends as "0" rather than "True".
        t.SetChecked(0, !checked);
        QCOMPARE(t.IsChecked(0), !checked);
        QCOMPARE(t.Cell(0, 5), QString(checked ? "0" : "1"));
        t.SetChecked(0, checked);
        QCOMPARE(t.Cell(0, 5), QString(checked ? "1" : "0"));
    }

    void removedRowTakesItsTexts() {
        ResultTable t;
        // Rows f0 to f3 alternate between /d0/ and /d1/, so the row removed below shares its
        // folder with f3, which stays.
        for (int i = 0; i < 4; ++i)
            t.Append(QString("f%1").arg(i), QString("/d%1/").arg(i % 2), QDate(2021, 5, 1 + i), i);
        t.Cell(1, 4) = QStringLiteral("one");
        t.Cell(3, 4) = QStringLiteral("three");
        t.Cell(3, 2) = QStringLiteral("odd day");
        t.RemoveRow(1);
        QCOMPARE(t.RowCount(), 3);
        QCOMPARE(t.Cell(0, 4), QString());
        QCOMPARE(t.Cell(1, 0), QStringLiteral("f2"));
        // Row 1 is now f2, which never had a note; "one" must go with f1 and not stay behind at
        // its old row number.
        QCOMPARE(t.Cell(1, 4), QString());
        QCOMPARE(t.Cell(2, 4), QStringLiteral("three"));
        QCOMPARE(t.Cell(2, 2), QStringLiteral("odd day"));
        // f3 still needs /d1/ after f1, the first row to use that folder, is gone.
        QCOMPARE(t.Cell(2, 1), QStringLiteral("/d1/"));
    }
    // Folders are kept as pieces after an earlier folder's text, and names one byte a
    // character where they can be: every text must still read back exactly, whatever order
    // the folders come in and whatever they hold.
    void foldersAndNamesReadBack_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("walk order")
            << QStringList{"/r/", "/r/a/", "/r/a/b/", "/r/a/", "/r/c/", "/r/a/b/"}
            << QStringList{"x", "y.tmp", "z", "w", "v", "u"};
        // "/r/a" begins the text of the folders before it without ending at their slashes, so a
        // match on characters alone must not add or drop a slash.
        QTest::newRow("prefix that is no folder")
            << QStringList{"/r/ab/", "/r/a/", "/r/abc/", "/r/a"} << QStringList{"1", "2", "3", "4"};
        QTest::newRow("unrelated and empty") << QStringList{"/x/", "", "relative/", "/x/", "/"}
                                             << QStringList{"a", "", "b", "", "c"};
        QTest::newRow("beyond one byte")
            << QStringList{"/r/\u00e9t\u00e9/", "/r/\u00e9t\u00e9/\u65e5\u672c/",
                           "/r/\u00e9t\u00e9/\U0001F600/"}
            << QStringList{"\u00ff", "\u0100x", "\U0001F600.txt"};
        const QString deep = QString(70000, QLatin1Char('d')) + QLatin1Char('/');
        // The second folder adds "e/" after all 70,002 characters of the first, so a length cut
        // short anywhere would show in its text.
        QTest::newRow("longer than a piece")
            << QStringList{"/" + deep, "/" + deep + "e/", "/"}
            << QStringList{"a", QString(70000, QLatin1Char('n')), "b"};
    }
    // Each case needs at least as many names as folders, since both lists are read with the same
    // index.
    void foldersAndNamesReadBack() {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, names);
        ResultTable t;
        for (int i = 0; i < folders.size(); ++i)
            t.Append(names[i], folders[i], QDate(2020, 1, 2), i);
        // A folder moved to afterwards, as a move does.
        t.Cell(0, 1) = folders.last() + QStringLiteral("moved/");
        // The expected list follows the move. Every row is then compared, because later folders
        // may have been kept as pieces after row 0's old text, which must still read as before.
        folders[0] = folders.last() + QStringLiteral("moved/");
        for (int i = 0; i < folders.size(); ++i) {
            QCOMPARE(t.Cell(i, 1), folders[i]);
            QCOMPARE(t.Cell(i, 0), names[i]);
        }
    }

    // The identity shares the row's size and keeps its times as nanoseconds; whatever that
    // cannot hold must still come back exactly, since a removal compares it with the file.
    void identityReadsBack_data() {
        QTest::addColumn<qint64>("rowSize");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<qint64>("writeSec");
        QTest::addColumn<quint32>("writeNsec");
        QTest::addColumn<bool>("writeKnown");
        QTest::newRow("ordinary") << qint64(42) << quint64(42) << qint64(1700000000)
                                  << quint32(123456789) << true;
        // The nanoseconds count forward even when the seconds are negative: this is one nanosecond
        // before -86400 seconds, and rounding toward zero when splitting it again would give
        // another pair.
        QTest::newRow("before 1970")
            << qint64(1) << quint64(1) << qint64(-86401) << quint32(999999999) << true;
        QTest::newRow("size other than the row's")
            << qint64(42) << quint64(43) << qint64(5) << quint32(0) << true;
        QTest::newRow("row without a size")
            << qint64(INT64_MIN) << quint64(7) << qint64(5) << quint32(0) << true;
        // In nanoseconds this is about 3.25e19, beyond the 9.22e18 that a signed 64-bit number
        // holds; the year 1500 case passes the lower end in the same way.
        QTest::newRow("year 3000")
            << qint64(2) << quint64(2) << qint64(32503680000) << quint32(1) << true;
        QTest::newRow("year 1500")
            << qint64(2) << quint64(2) << qint64(-14831769600) << quint32(0) << true;
        // Added up, this is 10.5 seconds, which would split again as 10 and 500000000 rather than
        // the 9 and 1500000000 given.
        QTest::newRow("nanoseconds past a second")
            << qint64(2) << quint64(2) << qint64(9) << quint32(1500000000) << true;
        QTest::newRow("unknown time with values")
            << qint64(2) << quint64(2) << qint64(9) << quint32(8) << false;
    }
    void identityReadsBack() {
        QFETCH(qint64, rowSize);
        QFETCH(quint64, size);
        QFETCH(qint64, writeSec);
        QFETCH(quint32, writeNsec);
        QFETCH(bool, writeKnown);
        FileIdentity id;
        id.known = true;
        id.device = 0x801;
        id.mountId = 29;
        // The high half is in use, so an inode cut to 32 bits would fail the comparison.
        id.inode = 0xFFFFFFFF12345678ull;
        id.fileType = 0100000;
        id.size = size;
        id.lastWriteTime = RawTime{writeSec, writeNsec, writeKnown};
        id.changeTime = RawTime{1700000001, 5, true};
        id.root = QStringLiteral("/r/");
        id.realRoot = QStringLiteral("/real/r/");
        ResultTable t;
        // Row "a" has the same identity but a row size of 1, and "c" has no identity, so a mix-up
        // with either neighbour of "b" shows.
        t.Append("a", "/r/", QDate(2020, 1, 2), 1, id);
        t.Append("b", "/r/", QDate(2020, 1, 2), rowSize, id);
        t.Append("c", "/r/", QDate(2020, 1, 2), 3);
        const auto same = [](const FileIdentity& a, const FileIdentity& b) {
            return a.known == b.known && a.device == b.device && a.mountId == b.mountId &&
                   a.inode == b.inode && a.fileType == b.fileType && a.size == b.size &&
                   a.lastWriteTime == b.lastWriteTime && a.changeTime == b.changeTime &&
                   a.root == b.root && a.realRoot == b.realRoot;
        };
        QVERIFY(same(t.Identity(1), id));
        // The size shown changes; what the walk saw does not.
        t.Cell(1, 3) = QStringLiteral("99");
        // In the ordinary case both sizes were 42; writing 99 to the cell must not change the 42
        // in the identity.
        QVERIFY(same(t.Identity(1), id));
        QCOMPARE(t.Cell(1, 3), QStringLiteral("99"));
        // It moves with its row.
        t.RemoveRow(0);
        QVERIFY(same(t.Identity(0), id));
        // This is "c", moved up from row 2 and still without an identity.
        QVERIFY(!t.Identity(1).known);
        t.SetIdentity(0, FileIdentity());
        QVERIFY(!t.Identity(0).known);
    }

    // Rows are kept in blocks: a removal near a block's end moves every later row, texts,
    // marks and identities with it.
    void removalAcrossBlocks() {
        ResultTable t;
        const int n = 9000;
        for (int i = 0; i < n; ++i) {
            FileIdentity id;
            id.known = true;
            id.inode = quint64(i);
            id.size = quint64(i);
            t.Append(QString::number(i), QString("/d%1/").arg(i / 100), QDate(2021, 1, 1), i, id);
            if (i % 3 == 0)
                t.SetChecked(i, true);
        }
        // The later row goes first, so both numbers still name the rows as appended; the other way
        // round, 4095 would remove the row numbered 4096.
        t.RemoveRow(4095);
        t.RemoveRow(0);
        QCOMPARE(t.RowCount(), n - 2);
        for (int r = 0; r < t.RowCount(); ++r) {
            // Turns a row back into the number it was appended with: row 4093 holds 4094, and row
            // 4094 holds 4096, since 0 and 4095 are gone.
            const int i = r < 4094 ? r + 1 : r + 2;
            QCOMPARE(t.Cell(r, 0), QString::number(i));
            QCOMPARE(t.Cell(r, 1), QString("/d%1/").arg(i / 100));
            QCOMPARE(t.Cell(r, 3), QString::number(i));
            QCOMPARE(t.IsChecked(r), i % 3 == 0);
            QCOMPARE(t.Identity(r).inode, quint64(i));
        }
        // Row 8998 is the first past the end. It must throw even though the table once had such a
        // row, and the append below makes the same number valid again.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, t.Cell(n - 2, 0));
        t.Append("last", "/d/", QDate(2021, 1, 1), 1);
        QCOMPARE(t.Cell(n - 2, 0), QStringLiteral("last"));
    }
};

// Supplies a main with a QCoreApplication, so the tests need no display. The moc include has to
// follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ResultTableTest)
#include "tst_resulttable.moc"
