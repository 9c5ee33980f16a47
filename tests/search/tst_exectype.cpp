// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFixture.h"
#include "TestTree.h"
#include "platform/FakePlatform.h"
#include "search/ExecutableType.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <sys/stat.h>

namespace {

// A DOS stub of size bytes with "MZ" and the new-header offset e at 60.
QByteArray Stub(quint32 e, int size = 512) {
    // The offset takes the four bytes 60 to 63, lowest first, so size must be at least 64. The
    // default 0x80 is stored as 80 00 00 00.
    QByteArray b(size, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    qToLittleEndian<quint32>(e, b.data() + 60);
    return b;
}

// A stub with bytes put at offset (grown when the offset is past its end).
QByteArray With(QByteArray b, qsizetype offset, const QByteArray& bytes) {
    // Ne(2, 500) puts its OS byte at 554, so the 512-byte stub grows to 555 bytes, with zeros
    // filling the gap.
    if (b.size() < offset + bytes.size())
        b.resize(offset + bytes.size(), '\0');
    // As many bytes are taken out as put in, so this overwrites in place and later offsets do not
    // shift.
    b.replace(offset, bytes.size(), bytes);
    return b;
}

// The machine word follows the four signature bytes, at e + 4. With e = 0x80 and machine 0x14C, 4C
// 01 lands at 0x84.
QByteArray Pe(quint16 machine, quint32 e = 0x80) {
    // The explicit length keeps the two zero bytes; without it the text would end after "PE" and
    // the machine word would land at e + 2.
    QByteArray sig("PE\0\0", 4);
    QByteArray m(2, '\0');
    qToLittleEndian<quint16>(machine, m.data());
    return With(Stub(e), e, sig + m);
}

QByteArray Ne(char os, quint32 e = 0x80) {
    return With(With(Stub(e), e, "NE"), e + 0x36, QByteArray(1, os));
}

} // namespace

class ExecTypeTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakePlatform m_platform;
    // Gives each row a file name of its own, so no row can read back what an earlier one wrote.
    int m_files = 0;

    QString Write(const QString& name, const QByteArray& content) {
        const TestTree tree(m_dir.path());
        return tree.File(name, content) ? tree.Path(name) : QString();
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_fresh.UsePlatform(m_platform);
    }
    void cleanupTestCase() { m_fresh.EndTest(); }

    void headers_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        const QString notExe = "Not an executable";
        const QString dos = "16-bit Extended DOS";

        QTest::newRow("text") << QByteArray("Dear diary,\r\nnothing happened.\r\n") << notExe;
        QTest::newRow("empty") << QByteArray() << notExe;
        QTest::newRow("one byte M") << QByteArray("M") << notExe;
        QTest::newRow("ZM") << With(Stub(0x80), 0, "ZM") << notExe;
        QTest::newRow("MZ only") << QByteArray("MZ") << dos;
        QTest::newRow("MZ, e = 0 points at MZ") << Stub(0) << dos;
        QTest::newRow("MZ, unknown signature") << With(Stub(0x80), 0x80, "XY") << dos;
        QTest::newRow("LE") << With(Stub(0x80), 0x80, "LE") << "OS/2 LE";
        QTest::newRow("LX") << With(Stub(0x80), 0x80, "LX") << "OS/2 2.x LX";
        QTest::newRow("NE OS/2") << Ne(1) << "16-bit OS/2";
        QTest::newRow("NE Windows") << Ne(2) << "16-bit Windows";
        QTest::newRow("NE unknown OS 0") << Ne(0) << "Unknown 16-bit";
        QTest::newRow("NE DOS 4") << Ne(3) << "Unknown 16-bit";
        // The signature at 500 lies within the first 512 bytes but the OS byte at 554 does not. It
        // is in the content and says 2, yet must not count.
        QTest::newRow("NE OS byte past 512") << Ne(2, 500) << "Unknown 16-bit";
        QTest::newRow("PE 0x14C") << Pe(0x14C) << "32-bit Intel Windows";
        for (quint16 mips : {0x160, 0x162, 0x166, 0x168})
            QTest::addRow("PE 0x%x", mips) << Pe(mips) << "32-bit NT MIPS Windows";
        QTest::newRow("PE 0x184") << Pe(0x184) << "32-bit NT Alpha Windows";
        QTest::newRow("PE 0x1F0") << Pe(0x1F0) << "32-bit NT IBM Power PC Windows";
        QTest::newRow("PE 0x8664") << Pe(0x8664) << "32-bit Windows";
        // The signature becomes "PE\0\1", and then even the known machine 0x14C must not be
        // reported.
        QTest::newRow("PE, bytes at e + 2 not zero")
            << With(Pe(0x14C), 0x82, QByteArray("\0\1", 2)) << "Unknown 32-bit Windows";
        QTest::newRow("PE header at 512") << Pe(0x14C, 512) << dos;
        // The signature fills bytes 508 to 511 and the machine word starts at 512, so the answer
        // names no machine.
        QTest::newRow("PE, machine past 512") << Pe(0x14C, 508) << "32-bit Windows";
        QTest::newRow("PE, e + 2 past 512") << Pe(0x14C, 510) << "Unknown 32-bit Windows";
        QTest::newRow("signature half past 512") << Pe(0x14C, 511) << dos;
        // As a signed 32-bit number this offset is -16, and adding 0x36 to it in 32 bits wraps
        // round to 0x26. Neither may lead to a read outside the content.
        QTest::newRow("e far past the end") << Stub(0xFFFFFFF0u) << dos;
        QTest::newRow("short MZ file, e cut off") << QByteArray("MZ\x90\0\3\0", 6) << dos;
    }
    void headers() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        // The same bytes are judged twice, in memory and then through a real file, so both entry
        // points must agree on every row.
        QCOMPARE(ExecutableTypeOfHeader(content), expected);
        const QString path = Write(QStringLiteral("header%1.bin").arg(++m_files), content);
        QVERIFY(!path.isEmpty());
        QCOMPARE(ExecutableType(path), expected);
    }

    // The file itself is looked at, never what a link points to, and a pipe without a
    // writer must not hang the program.
    void neverFollowsOrBlocks() {
        const QString exe = Write("real.exe", Pe(0x14C));
        const QString link = m_dir.filePath("link.exe");
        QVERIFY(QFile::link(exe, link));
        QCOMPARE(ExecutableType(exe), QStringLiteral("32-bit Intel Windows"));
        QCOMPARE(ExecutableType(link), QStringLiteral("Not an executable"));

        const QString fifo = m_dir.filePath("pipe");
        // Opening a pipe for reading normally waits for a writer. If that happened here, the test
        // would hang rather than fail a comparison.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(ExecutableType(fifo), QStringLiteral("Not an executable"));
        QCOMPARE(ExecutableType(m_dir.filePath("missing.exe")),
                 QStringLiteral("Not an executable"));
    }
};

QTEST_GUILESS_MAIN(ExecTypeTest)
#include "tst_exectype.moc"
