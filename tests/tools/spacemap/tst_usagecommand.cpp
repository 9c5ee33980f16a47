// SPDX-License-Identifier: GPL-3.0-or-later
// tidymoor --usage: its arguments, exit codes and the order of its lines.

#include "SpaceFixture.h"
#include "ProgramRun.h"

#include "tools/spacemap/UsageCommand.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

// Checks the usage command in two ways against one tree of files that initTestCase writes and
// nothing changes afterwards. The table-driven test starts the real program as a child process and
// compares its exit code, the number of lines on standard output and the wording of its errors.
// The other test calls RunUsage in this process, reads the paths and their order from strings, and
// takes the expected total from du.
class TestUsageCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_program.isValid());
        m_root = m_dir.path();
        // Counting file bytes, large holds 120000 with its inner folder, middle 40000 and small
        // 10000, so largest first has no ties. top.bin outweighs them all but must never get a
        // line, since only folders are listed.
        WriteBytes(m_root + "/small/a.bin", 10000);
        WriteBytes(m_root + "/large/b.bin", 90000);
        WriteBytes(m_root + "/large/inner/c.bin", 30000);
        WriteBytes(m_root + "/middle/d.bin", 40000);
        WriteBytes(m_root + "/top.bin", 200000);
    }

    // Through the program itself, so these are the arguments a user's line is read with.
    void exitCodes_data() {
        QTest::addColumn<QStringList>("arguments"); // "@" stands for the fixture folder
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("lines");
        // Each line is one folder: the root and its three subfolders make 4, depth 0 leaves the
        // root alone, and depth 2 adds large/inner for 5.
        QTest::newRow("default depth") << QStringList{"--usage", "@"} << 0 << 4;
        QTest::newRow("depth 0") << QStringList{"--usage", "@", "--depth", "0"} << 0 << 1;
        QTest::newRow("depth 2, apparent")
            << QStringList{"--usage", "@", "--depth=2", "--apparent"} << 0 << 5;
        QTest::newRow("options first") << QStringList{"--depth", "2", "--usage", "@"} << 0 << 5;
        // Status 2 is for arguments that are refused, status 1 for a folder that cannot be read.
        // Both leave standard output empty.
        QTest::newRow("no folder") << QStringList{"--usage"} << 2 << 0;
        // An option right after --usage is not taken as the folder's name.
        QTest::newRow("option as folder") << QStringList{"--usage", "--depth", "1"} << 2 << 0;
        QTest::newRow("depth not a number")
            << QStringList{"--usage", "@", "--depth", "x"} << 2 << 0;
        QTest::newRow("negative depth") << QStringList{"--usage", "@", "--depth", "-1"} << 2 << 0;
        QTest::newRow("depth missing") << QStringList{"--usage", "@", "--depth"} << 2 << 0;
        QTest::newRow("unknown option") << QStringList{"--usage", "@", "--fast"} << 2 << 0;
        // Naming the same folder twice is refused just like naming two different ones.
        QTest::newRow("two folders") << QStringList{"--usage", "@", "--usage", "@"} << 2 << 0;
        QTest::newRow("two different folders")
            << QStringList{"--usage", "@/small", "--usage", "@/large"} << 2 << 0;
        QTest::newRow("a second folder as operand")
            << QStringList{"--usage", "@/small", "@/large"} << 2 << 0;
        QTest::newRow("depth twice")
            << QStringList{"--usage", "@", "--depth", "0", "--depth=2"} << 2 << 0;
        QTest::newRow("missing folder") << QStringList{"--usage", "@/nothing-here"} << 1 << 0;
        QTest::newRow("a file, not a folder") << QStringList{"--usage", "@/top.bin"} << 1 << 0;
    }
    void exitCodes() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(int, lines);
        // Replaces inside each string, so "@/small" becomes a path below the fixture folder.
        arguments.replaceInStrings(QStringLiteral("@"), m_root);
        QProcess p;
        // A program folder of its own: the build folder the program would otherwise use may
        // hold the fixture, and the program folder is never measured.
        p.setProcessEnvironment(HeadlessEnvironment(m_program.path()));
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(TidymoorProgram(), arguments);
        QVERIFY(p.waitForFinished(60000));
        // Comes before the exit code, which means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), status);
        // Without SkipEmptyParts the newline at the end would count as one more line, and empty
        // output as one line instead of none.
        QCOMPARE(int(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()), lines);
        if (status == 2) {
            QVERIFY2(err.startsWith(QLatin1String("tidymoor: ")), qPrintable(err));
            QVERIFY2(err.contains(QLatin1String("tidymoor --usage FOLDER")), qPrintable(err));
        }
        // The pattern covers the text from start to end, so a second message would fail it. The
        // missing folder gives the first reason, top.bin the second.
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
        // The slash at the end must stay on the folder's own line without being doubled in the
        // paths below it.
        QCOMPARE(RunUsage(m_root + QLatin1Char('/'), 1, true, o, e), 0);
        o.flush();
        QStringList paths;
        // A line is size, tab, path. Taking everything after the first tab keeps a path whole even
        // if it holds a tab itself.
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            paths << line.section(QLatin1Char('\t'), 1);
        QCOMPARE(paths, (QStringList{m_root + "/", m_root + "/large", m_root + "/middle",
                                     m_root + "/small"}));
        // The tab after the number keeps a longer number with the same first digits from passing.
        QVERIFY(out.startsWith(
            QString::number(
                ReadUsageLines(RunDu({"-B1", "--apparent-size", "-s", m_root})).at(m_root)) +
            QLatin1Char('\t')));
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_program;
    QString m_root;
};

QTEST_GUILESS_MAIN(TestUsageCommand)
#include "tst_usagecommand.moc"
