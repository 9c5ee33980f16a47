// tidymoor --usage: its arguments, exit codes and the order of its lines.

#include "SpaceFixture.h"

#include "tools/spacemap/UsageCommand.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

class TestUsageCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path();
        WriteBytes(m_root + "/small/a.bin", 10000);
        WriteBytes(m_root + "/large/b.bin", 90000);
        WriteBytes(m_root + "/large/inner/c.bin", 30000);
        WriteBytes(m_root + "/middle/d.bin", 40000);
        WriteBytes(m_root + "/top.bin", 200000);
    }

    void exitCodes_data() {
        QTest::addColumn<QStringList>("arguments"); // "@" stands for the fixture folder
        QTest::addColumn<int>("status");            // -1: not a --usage request
        QTest::addColumn<int>("lines");
        QTest::newRow("default depth") << QStringList{"--usage", "@"} << 0 << 4;
        QTest::newRow("depth 0") << QStringList{"--usage", "@", "--depth", "0"} << 0 << 1;
        QTest::newRow("depth 2, apparent")
            << QStringList{"--usage", "@", "--depth=2", "--apparent"} << 0 << 5;
        QTest::newRow("options first") << QStringList{"--depth", "2", "--usage", "@"} << 0 << 5;
        QTest::newRow("no folder") << QStringList{"--usage"} << 2 << 0;
        QTest::newRow("option as folder") << QStringList{"--usage", "--depth", "1"} << 2 << 0;
        QTest::newRow("depth not a number")
            << QStringList{"--usage", "@", "--depth", "x"} << 2 << 0;
        QTest::newRow("negative depth") << QStringList{"--usage", "@", "--depth", "-1"} << 2 << 0;
        QTest::newRow("depth missing") << QStringList{"--usage", "@", "--depth"} << 2 << 0;
        QTest::newRow("unknown option") << QStringList{"--usage", "@", "--fast"} << 2 << 0;
        QTest::newRow("two folders") << QStringList{"--usage", "@", "--usage", "@"} << 2 << 0;
        QTest::newRow("missing folder") << QStringList{"--usage", "@/nothing-here"} << 1 << 0;
        QTest::newRow("a file, not a folder") << QStringList{"--usage", "@/top.bin"} << 1 << 0;
        QTest::newRow("no request") << QStringList{"?QR /tmp,*.tmp"} << -1 << 0;
    }
    void exitCodes() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(int, lines);
        arguments.replaceInStrings(QStringLiteral("@"), m_root);
        QString out;
        QString err;
        QTextStream o(&out);
        QTextStream e(&err);
        const std::optional<int> got = RunUsageArguments(arguments, o, e);
        o.flush();
        e.flush();
        QCOMPARE(got.value_or(-1), status);
        QCOMPARE(int(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()), lines);
        if (status == 2)
            QCOMPARE(err, QString::fromLatin1(UsageSyntax) + QLatin1Char('\n'));
        if (status == 1)
            QVERIFY2(QRegularExpression("^tidymoor: cannot read '[^']+': (No such file or "
                                        "directory|Not a directory)\n$")
                         .match(err)
                         .hasMatch(),
                     qPrintable(err));
    }

    // The folder first, then the largest first, each path as du would print it.
    void folderFirstThenLargest() {
        QString out;
        QString err;
        QTextStream o(&out);
        QTextStream e(&err);
        QCOMPARE(RunUsage(m_root + QLatin1Char('/'), 1, true, o, e), 0);
        o.flush();
        QStringList paths;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            paths << line.section(QLatin1Char('\t'), 1);
        QCOMPARE(paths, (QStringList{m_root + "/", m_root + "/large", m_root + "/middle",
                                     m_root + "/small"}));
        QVERIFY(out.startsWith(
            QString::number(
                ReadUsageLines(RunDu({"-B1", "--apparent-size", "-s", m_root})).at(m_root)) +
            QLatin1Char('\t')));
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
};

QTEST_GUILESS_MAIN(TestUsageCommand)
#include "tst_usagecommand.moc"
