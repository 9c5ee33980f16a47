#include "EngineFixtures.h"
#include "app/CommandLine.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

const QString FailureText = QString::fromLatin1(CommandLineFailureText);

} // namespace

// The command line runs the real program, without a window, on fixture trees; what it trashed
// is asked of a real trash client.
class CommandLineTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    QString m_tree;
    QString m_home;
    QString m_program;

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TIDYMOOR_HOME", m_program);
        env.insert("HOME", m_home);
        env.insert("XDG_DATA_HOME", m_home + ".local/share");
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        return env;
    }
    Run Tidymoor(const QStringList& arguments) {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.setWorkingDirectory(m_root);
        p.start(QStringLiteral(TIDYMOOR_EXE), arguments);
        Run run;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return run;
        }
        run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        run.out = p.readAllStandardOutput();
        run.err = p.readAllStandardError();
        return run;
    }
    // Only what this test trashed: the client lists every mount's trash, where tests running
    // beside this one trash too.
    QStringList Trashed() {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start("trash-list", {});
        if (!p.waitForFinished(30000))
            return {"trash-list did not finish"};
        QStringList paths;
        // "2024-03-05 14:07:00 /the/path"
        for (const QString& line :
             QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            if (const QString path = line.section(' ', 2); path.startsWith(m_tree + "/"))
                paths << path;
        paths.sort();
        return paths;
    }
    // The log, its first line checked for the header's form and replaced, so the rest
    // compares whole.
    QByteArray Log() const {
        const QByteArray log = ReadAll(m_program + "temp.doc");
        const qsizetype end = log.indexOf("\r\n");
        static const QRegularExpression header("^This Tidymoor search was made on [A-Z][a-z]+day  "
                                               "[A-Z][a-z]+ \\d\\d,\\d{4} \\d{1,2}:\\d\\d [AP]M$");
        if (end < 0 || !header.match(QString::fromUtf8(log.left(end))).hasMatch())
            return "bad header: " + log.left(end);
        return "HEADER" + log.mid(end);
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        static int n = 0;
        m_root = m_dir.path() + QString("/case%1/").arg(++n);
        m_tree = m_root + "Tree";
        m_home = m_root + "home/";
        m_program = m_root + "program/";
        QDir().mkpath(m_home);
        WriteFixture(m_tree + "/a.tmp", "12345");
        WriteFixture(m_tree + "/Keep.txt", "keep");
        WriteFixture(m_tree + "/sub/B.BAK", "bb");
        WriteFixture(m_tree + "/sub/deeper/c.TMP", "");
    }

    // "?QR": every match goes to the trash, where a trash client finds it; the log is that of
    // a removal run and stays; the settings are not rewritten.
    void recycleRun() {
        const Run run = Tidymoor({"?QR " + m_tree + ",*.tmp;*.bak"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Trashed(), (QStringList{m_tree + "/a.tmp", m_tree + "/sub/B.BAK",
                                         m_tree + "/sub/deeper/c.TMP"}));
        QVERIFY(QFile::exists(m_tree + "/Keep.txt"));
        QCOMPARE(ReadAll(m_program + "TM.ini"),
                 ReadAll(QStringLiteral(TIDYMOOR_BUILD_DIR "/TM.ini")));

        const QByteArray log = Log();
        const QRegularExpression actual("  Actual Space Used: (\\d+)\r\n");
        qint64 reclaimed = 0;
        QList<qint64> spaces;
        for (auto it = actual.globalMatch(QString::fromUtf8(log)); it.hasNext();)
            spaces << it.next().captured(1).toLongLong();
        QCOMPARE(spaces.size(), 3);
        for (qint64 space : spaces)
            reclaimed += space;
        QCOMPARE(spaces[2], 0); // the empty file occupies no cluster
        const QStringList summary{"Files matching the file type(s) specified:  3",
                                  "Matching the search criteria:  3",
                                  QString("Total space reclaimed:  %1").arg(reclaimed),
                                  "Files removed:  3", "Files ignored:  0"};
        QStringList expected{"HEADER",
                             "",
                             "Search Criteria:",
                             " Remove files matching the following pattern(s):",
                             " *.tmp;*.bak",
                             " Search in: " + m_tree,
                             "Files will be sent to the Recycle Bin.",
                             "",
                             "Search Results:",
                             ""};
        const QStringList files{m_tree + "/a.tmp", m_tree + "/sub/B.BAK",
                                m_tree + "/sub/deeper/c.TMP"};
        const QList<int> sizes{5, 2, 0};
        for (int i = 0; i < 3; ++i)
            expected << QString("# %1").arg(i + 1) << "  " + files[i]
                     << QString("  File Size: %1").arg(sizes[i])
                     << QString("  Actual Space Used: %1").arg(spaces[i]) << "  ACTION: Removed"
                     << "";
        expected << "" << summary;
        QCOMPARE(log, CrLfLines(expected));

        QCOMPARE(QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts),
                 summary + QStringList{"Log: " + m_program + "temp.doc"});
    }

    // "?qk" in lower case is a request too, and deletes; the arguments are joined by blanks.
    void lowerCaseDeletes() {
        const Run run = Tidymoor({"?qk", m_tree + ",*.tmp"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!QFile::exists(m_tree + "/a.tmp"));
        QVERIFY(!QFile::exists(m_tree + "/sub/deeper/c.TMP"));
        QVERIFY(QFile::exists(m_tree + "/sub/B.BAK"));
        QCOMPARE(Trashed(), QStringList());
        const QByteArray log = ReadAll(m_program + "temp.doc");
        QVERIFY(log.contains(" Search in: " + m_tree.toUtf8() + "\r\n\r\nSearch Results:"));
        QVERIFY(log.contains("Files removed:  2\r\n"));
    }

    // A request that cannot be carried out changes nothing and says so on standard error.
    void failures_data() {
        QTest::addColumn<QString>("request");
        QTest::newRow("nothing after ?QR") << "?QR";
        QTest::newRow("no comma") << "?QR %1";
        QTest::newRow("missing folder") << "?QR %1/missing,*.tmp";
        QTest::newRow("a file, not a folder") << "?QR %1/a.tmp,*.tmp";
        QTest::newRow("blank before the comma") << "?QR %1 ,*.tmp";
        QTest::newRow("dry run without a request") << "--list";
    }
    void failures() {
        QFETCH(QString, request);
        const QStringList arguments =
            request == "--list"
                ? QStringList{"--list"}
                : QStringList{request.contains("%1") ? request.arg(m_tree) : request};
        const Run run = Tidymoor(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, FailureText.toUtf8() + "\n");
        QCOMPARE(run.out, QByteArray());
        QVERIFY(QFile::exists(m_tree + "/a.tmp"));
        QVERIFY(!QFile::exists(m_program + "temp.doc"));
    }

    // Nothing is trimmed: a blank before the comma belongs to the folder, one after it to the
    // first pattern; a final ";" adds an empty pattern that matches nothing.
    void blanksAndSemicolons() {
        WriteFixture(m_tree + " /x.tmp", "x");    // a folder whose name ends in a blank
        WriteFixture(m_tree + "/ lead.tmp", "x"); // a name that begins with a blank
        Run run = Tidymoor({"?QK " + m_tree + " ,*.tmp;"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!QFile::exists(m_tree + " /x.tmp"));
        QVERIFY(QFile::exists(m_tree + "/a.tmp"));
        QVERIFY(ReadAll(m_program + "temp.doc")
                    .contains("\r\n *.tmp;\r\n Search in: " + m_tree.toUtf8() + " \r\n"));

        run = Tidymoor({"?QK " + m_tree + ", *.tmp"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!QFile::exists(m_tree + "/ lead.tmp"));
        QVERIFY(QFile::exists(m_tree + "/a.tmp"));
    }

    // The dry run lists every match in walk order, removes nothing, and leaves the log of a
    // review before any action.
    void dryRun() {
        WriteFixture(m_tree + "/sub/odd\nname\\x.tmp", "odd");
        QVERIFY(SetFileTimes(m_tree + "/a.tmp", AtLocalNoon(QDate(2024, 3, 5)),
                             QDateTime::currentDateTime()));
        const Run run = Tidymoor({"--list", "?QK " + m_tree + ",*.tmp;*.bak"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], "5\t2024-03-05\t" + m_tree + "/a.tmp");
        QVERIFY(lines[1].endsWith("\t" + m_tree + "/sub/odd\\012name\\\\x.tmp"));
        QVERIFY(lines[2].startsWith("2\t") && lines[2].endsWith("\t" + m_tree + "/sub/B.BAK"));
        QVERIFY(QRegularExpression("^0\t\\d{4}-\\d\\d-\\d\\d\t").match(lines[3]).hasMatch());
        QVERIFY(QFile::exists(m_tree + "/a.tmp"));
        QVERIFY(QFile::exists(m_tree + "/sub/deeper/c.TMP"));
        QCOMPARE(Log(),
                 CrLfLines({"HEADER", "", "Search Criteria:",
                            " Remove files matching the following pattern(s):", " *.tmp;*.bak",
                            " Search in: " + m_tree, "", "Search Results:", ""}));
    }

    // A relative folder is taken from where the command was given; a link to a folder stands
    // for that folder.
    void relativeFolderAndLink() {
        QVERIFY(QFile::link(m_tree, m_root + "link"));
        Run run = Tidymoor({"--list", "?QR link,*.bak"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.endsWith("\t" + m_tree.toUtf8() + "/sub/B.BAK\n"));
        run = Tidymoor({"?QK Tree/sub,*.bak"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!QFile::exists(m_tree + "/sub/B.BAK"));
        QVERIFY(ReadAll(m_program + "temp.doc")
                    .contains(" Search in: " + m_tree.toUtf8() + "/sub\r\n"));
    }

    void help() {
        const Run run = Tidymoor({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("Usage:\n"));
        QVERIFY(run.out.contains("--list"));
    }

    void readArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("no arguments") << QStringList() << int(StartKind::Window) << "";
        QTest::newRow("request further on")
            << QStringList{"x", "?QR /t,*.a"} << int(StartKind::Window) << "x ?QR /t,*.a";
        QTest::newRow("lower case, split")
            << QStringList{"?qk", "/t,*.a"} << int(StartKind::QuickClean) << "?qk /t,*.a";
        QTest::newRow("anything after ?QR")
            << QStringList{"?QRS"} << int(StartKind::QuickClean) << "?QRS";
        QTest::newRow("dry run") << QStringList{"--list", "?QR", "/t,*"} << int(StartKind::DryRun)
                                 << "?QR /t,*";
        QTest::newRow("help") << QStringList{"--help"} << int(StartKind::Help) << "";
    }
    void readArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, line);
        const StartRequest request = ReadArguments(arguments);
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.commandLine, line);
    }

    void parseRequest_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("recycle");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("patterns");
        QTest::newRow("two patterns") << "?QR c:/temp,*.tmp;*.bak" << true << true << "c:/temp"
                                      << "*.tmp;*.bak";
        QTest::newRow("first comma only") << "?QK /a,b,c" << true << false << "/a"
                                          << "b,c";
        QTest::newRow("character 4 skipped") << "?qr/x,*.t" << true << true << "x"
                                             << "*.t";
        QTest::newRow("blanks kept") << "?QR  /x , *.t " << true << true << " /x "
                                     << " *.t ";
        QTest::newRow("nothing after") << "?QR" << false << true << ""
                                       << "";
        QTest::newRow("no comma") << "?QK /x" << false << true << ""
                                  << "";
        QTest::newRow("not a request") << "?QX /x,*" << false << true << ""
                                       << "";
    }
    void parseRequest() {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        QFETCH(bool, recycle);
        QFETCH(QString, folder);
        QFETCH(QString, patterns);
        const auto request = ParseQuickCleanRequest(line);
        QCOMPARE(bool(request), valid);
        if (!request)
            return;
        QCOMPARE(request->recycle, recycle);
        QCOMPARE(request->folder, folder);
        QCOMPARE(request->patterns, patterns);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
