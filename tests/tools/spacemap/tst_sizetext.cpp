// SPDX-License-Identifier: GPL-3.0-or-later
// The sizes the Space Map shows.

#include "tools/spacemap/SizeText.h"

#include <QLocale>
#include <QtTest>

// Checks the short and full size texts against fixed byte counts, with rows at the edges where the
// unit changes and at the largest 64-bit value.
class TestSizeText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fixes the default locale, so the expected commas and decimal points do not depend on the
    // machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void shortForm_data() {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << quint64(0) << "0 bytes";
        QTest::newRow("under a KB") << quint64(1023) << "1023 bytes";
        QTest::newRow("one KB") << quint64(1024) << "1.0 KB";
        // Rounded up to the next unit, never "1024.0 KB".
        QTest::newRow("just under a MB") << quint64(1048575) << "1.0 MB";
        QTest::newRow("one and a half GB") << quint64(1610612736) << "1.5 GB";
        // One byte short of 2^64, which rounds to 16.0 EB; adding to this value while rounding
        // would wrap to zero.
        QTest::newRow("largest") << quint64(18446744073709551615ull) << "16.0 EB";
    }
    void shortForm() {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ShortSizeText(bytes), text);
    }

    void fullForm() {
        QCOMPARE(FullSizeText(1610612736), QStringLiteral("1,610,612,736 bytes (1.5 GB)"));
    }
};

QTEST_GUILESS_MAIN(TestSizeText)
#include "tst_sizetext.moc"
