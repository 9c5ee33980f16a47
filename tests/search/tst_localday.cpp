// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FileInfo.h"

#include <QDateTime>
#include <QtTest>
#include <ctime>

// File times become local days through a cache of day edges; around every kind of zone
// change the day must still be the one QDateTime gives for that very time.
class LocalDayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() {
        qunsetenv("TZ");
        ::tzset();
    }

    void sameDayAsQDateTime_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("around"); // UTC
        QTest::newRow("summer time starts")
            << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC);
        QTest::newRow("summer time ends")
            << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC);
        QTest::newRow("midnight skipped") << QByteArray("America/Sao_Paulo")
                                          << QDateTime(QDate(2018, 11, 4), QTime(3, 0), Qt::UTC);
        QTest::newRow("half-hour offset")
            << QByteArray("Asia/Kolkata") << QDateTime(QDate(2024, 6, 1), QTime(18, 30), Qt::UTC);
        QTest::newRow("a whole day skipped")
            << QByteArray("Pacific/Apia") << QDateTime(QDate(2011, 12, 30), QTime(10, 0), Qt::UTC);
    }
    void sameDayAsQDateTime() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, around);
        qputenv("TZ", zone);
        ::tzset();
        NoticeTimeZone();
        const qint64 middle = around.toSecsSinceEpoch();
        // Back and forth, so that cached edges are met from both sides.
        for (int pass = 0; pass < 2; ++pass) {
            for (qint64 t = middle - 3 * 86400; t <= middle + 3 * 86400; t += 7 * 60 + 13) {
                const qint64 at = pass == 0 ? t : 2 * middle - t;
                const QDate expected = QDateTime::fromSecsSinceEpoch(at, Qt::LocalTime).date();
                QCOMPARE(FileTimeDay(RawTime{at, 0, true}), expected);
            }
        }
    }

    // The cache does not outlive a change of zone.
    void zoneChange() {
        const qint64 t = QDateTime(QDate(2024, 6, 1), QTime(23, 30), Qt::UTC).toSecsSinceEpoch();
        qputenv("TZ", "UTC");
        ::tzset();
        NoticeTimeZone();
        QCOMPARE(FileTimeDay(RawTime{t, 0, true}), QDate(2024, 6, 1));
        qputenv("TZ", "Asia/Tokyo");
        ::tzset();
        NoticeTimeZone();
        QCOMPARE(FileTimeDay(RawTime{t, 0, true}), QDate(2024, 6, 2));
    }
};

QTEST_GUILESS_MAIN(LocalDayTest)
#include "tst_localday.moc"
