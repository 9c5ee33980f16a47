// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PathCodec.h"

#include <QtTest>

class PathCodecTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("escaped");

        QTest::newRow("ASCII") << QByteArray("/tmp/a b.txt") << false;
        QTest::newRow("valid UTF-8") << QByteArray("/tmp/caf\xc3\xa9 \xf0\x9f\x98\x80") << false;
        QTest::newRow("Latin-1 byte") << QByteArray("/tmp/caf\xe9.txt") << true;
        QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << true;
        QTest::newRow("truncated sequence at end") << QByteArray("a\xe2\x82") << true;
        QTest::newRow("overlong encoding") << QByteArray("\xc0\xaf") << true;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << true;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << true;
        QTest::newRow("all high bytes") << QByteArray("\xff\xfe\xfd") << true;
        QTest::newRow("escape next to a real pair")
            << QByteArray("\xf0\x9f\x98\x80\xff\xf0\x9f\x98\x80") << true;
    }
    void roundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, escaped);
        const QString text = PathCodec::Decode(bytes);
        QCOMPARE(PathCodec::Encode(text), bytes);
        const QString shown = PathCodec::DisplayText(text);
        QCOMPARE(shown.contains(QChar(0xFFFD)), escaped);
        if (!escaped)
            QCOMPARE(text, QString::fromUtf8(bytes));

        // The walk appends names to a buffer it keeps: what was there stays, and what is added
        // is what Decode gives, again after the buffer is emptied for the next name.
        QString buffer = QStringLiteral("/kept/\u00e9/");
        PathCodec::AppendDecoded(buffer, bytes);
        QCOMPARE(buffer, QStringLiteral("/kept/\u00e9/") + text);
        buffer.resize(0);
        PathCodec::AppendDecoded(buffer, bytes);
        QCOMPARE(buffer, text);
    }

    // Two different invalid names must stay two different texts, or an action on one would
    // reach the other.
    void distinctBytesStayDistinct() {
        const QString a = PathCodec::Decode("x\xe9");
        const QString b = PathCodec::Decode("x\xe8");
        QVERIFY(a != b);
        // Both names look the same to a user, so the display text cannot serve to find the file
        // again.
        QCOMPARE(PathCodec::DisplayText(a), PathCodec::DisplayText(b));
        QCOMPARE(a.left(1), QStringLiteral("x"));
    }
};

QTEST_GUILESS_MAIN(PathCodecTest)
#include "tst_pathcodec.moc"
