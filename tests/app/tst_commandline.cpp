// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "ProgramRun.h"
#include "app/CommandLine.h"
#include "app/CommandRequests.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QLibraryInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString FailureText = QString::fromLatin1(CommandLineFailureText);
// How a failed request begins on standard error: the program's name, then the long-standing text.
const QByteArray FailureLine = "tidymoor: " + FailureText.toUtf8() + "\n";

// The terminal a test hands to the program on some of its standard streams.
class Terminal {
public:
    Terminal() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
        fcntl(m_master, F_SETFL, O_NONBLOCK);
    }
    ~Terminal() {
        if (m_slave >= 0)
            close(m_slave);
        if (m_master >= 0)
            close(m_master);
    }
    bool IsOpen() const { return m_slave >= 0; }
    int Slave() const { return m_slave; }
    // What the program wrote to the terminal, with the terminal's CR LF line ends made plain.
    QByteArray Written() const {
        QByteArray text;
        char buffer[4096];
        for (ssize_t n; (n = read(m_master, buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        return text.replace("\r\n", "\n");
    }

private:
    int m_master = -1;
    int m_slave = -1;
};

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
        return HeadlessEnvironment(m_program, m_home, m_home + ".local/share");
    }
    ProgramRun Tidymoor(const QStringList& arguments, const QProcessEnvironment& env = {}) {
        return RunProgram(arguments, env.isEmpty() ? Environment() : env, m_root);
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
        const ProgramRun run = Tidymoor({"?QR " + m_tree + ",*.tmp;*.bak"});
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

        const QStringList tail{"Folder: " + m_tree + "/", "Log: " + m_program + "temp.doc"};
        QCOMPARE(QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts), summary + tail);
    }

    // "?QR" followed by --undo gives the tree back as it was and leaves nothing of the run in
    // the trash; a second --undo finds nothing. Folders keep their modes; their own times tell
    // that entries left and came back, as with any trash client.
    void recycleThenUndo() {
        QVERIFY(::chmod(QFile::encodeName(m_tree + "/sub/B.BAK").constData(), 0751) == 0);
        const auto tree = [this] {
            QStringList shot;
            QDirIterator it(m_tree, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                struct stat st;
                ::lstat(QFile::encodeName(path).constData(), &st);
                const bool folder = S_ISDIR(st.st_mode);
                shot << QString("%1 %2 %3.%4 %5")
                            .arg(path)
                            .arg(st.st_mode, 0, 8)
                            .arg(folder ? 0 : st.st_mtim.tv_sec)
                            .arg(folder ? 0 : st.st_mtim.tv_nsec)
                            .arg(QString::fromLatin1(ReadAll(path).toHex()));
            }
            shot.sort();
            return shot;
        };
        const QStringList before = tree();
        QCOMPARE(Tidymoor({"?QR " + m_tree + ",*.tmp;*.bak"}).exitCode, 0);
        QCOMPARE(Trashed().size(), 3);
        QVERIFY(tree() != before);

        const ProgramRun undo = Tidymoor({"--undo"});
        QCOMPARE(undo.err, QByteArray());
        QCOMPARE(undo.out, QByteArray("3 file(s) restored.\n"));
        QCOMPARE(undo.exitCode, 0);
        QCOMPARE(tree(), before);
        QCOMPARE(Trashed(), QStringList());

        const ProgramRun again = Tidymoor({"--undo"});
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(again.err, QByteArray("tidymoor: there is nothing to undo\n"));
    }

    // A file whose place was taken meanwhile stays in the trash, named; the run says so.
    void undoLeavesTakenPlace() {
        QCOMPARE(Tidymoor({"?QR " + m_tree + ",*.tmp"}).exitCode, 0);
        WriteFixture(m_tree + "/a.tmp", "newer");
        const ProgramRun undo = Tidymoor({"--undo"});
        QCOMPARE(undo.exitCode, 1);
        QCOMPARE(undo.out, QByteArray("1 file(s) restored.\n"));
        QCOMPARE(undo.err, "tidymoor: '" + m_tree.toUtf8() +
                               "/a.tmp' was left in the trash: its place is taken.\n"
                               "tidymoor: 1 file(s) stay in the trash and in the undo record; "
                               "another undo tries them again.\n");
        QCOMPARE(ReadAll(m_tree + "/a.tmp"), QByteArray("newer"));
        QCOMPARE(Trashed(), QStringList{m_tree + "/a.tmp"});
    }

    // "?qk" in lower case is a request too, and deletes; the arguments are joined by blanks.
    void lowerCaseDeletes() {
        const ProgramRun run = Tidymoor({"?qk", m_tree + ",*.tmp"});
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
    // The long-standing text comes first, then what failed and why.
    void failures_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder")
            << "?QR %1/missing,*.tmp"
            << "cannot open folder '%1/missing': No such file or directory";
        QTest::newRow("a file, not a folder")
            << "?QR %1/a.tmp,*.tmp" << "cannot open folder '%1/a.tmp': Not a directory";
        QTest::newRow("blank before the comma")
            << "?QR %1 ,*.tmp" << "cannot open folder '%1 ': No such file or directory";
        QTest::newRow("dry run of a missing folder")
            << "--list ?QK %1/missing,*.tmp"
            << "cannot open folder '%1/missing': No such file or directory";
    }
    void failures() {
        QFETCH(QString, request);
        QFETCH(QString, reason);
        QStringList arguments{request.arg(m_tree)};
        if (request.startsWith("--list "))
            arguments = QStringList{"--list", request.mid(7).arg(m_tree)};
        const ProgramRun run = Tidymoor(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, FailureLine + "tidymoor: " + reason.arg(m_tree).toUtf8() + "\n");
        QCOMPARE(run.out, QByteArray());
        QVERIFY(QFile::exists(m_tree + "/a.tmp"));
        QVERIFY(!QFile::exists(m_program + "temp.doc"));
    }

    // Every answer to the command line comes without a display: the exit code, the stream the
    // text goes to, and nothing touched when the line was not understood.
    void answers_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("onStdout");
        QTest::addColumn<QString>("begins");
        const QString usage = "tidymoor: ";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << true << "Usage:\n";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << true << "Usage:\n";
        QTest::newRow("--help wins") << QStringList{"?QR", "--help"} << 0 << true << "Usage:\n";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << true
                                   << "Tidymoor " TIDYMOOR_PROJECT_VERSION "\nCopyright (C) ";
        QTest::newRow("-V") << QStringList{"-V"} << 0 << true
                            << "Tidymoor " TIDYMOOR_PROJECT_VERSION "\n";
        QTest::newRow("unknown long option")
            << QStringList{"--bogus"} << 2 << false << usage + "Unknown option 'bogus'.";
        QTest::newRow("unknown short option")
            << QStringList{"-x"} << 2 << false << usage + "Unknown option 'x'.";
        QTest::newRow("unknown option with a request")
            << QStringList{"--frobnicate", "?QK %1,*.tmp"} << 2 << false << usage;
        QTest::newRow("value for a switch") << QStringList{"--version=2"} << 2 << false << usage;
        QTest::newRow("--list alone")
            << QStringList{"--list"} << 2 << false << usage + "--list needs";
        const QString failure = QString::fromUtf8(FailureLine) + usage;
        QTest::newRow("nothing after ?QR") << QStringList{"?QR"} << 2 << false << failure;
        QTest::newRow("no comma")
            << QStringList{"?QR %1"} << 2 << false << failure + "the request needs a folder";
        QTest::newRow("no folder")
            << QStringList{"?QK ,*.tmp"} << 2 << false << failure + "the request names no folder";
        QTest::newRow("--list, no comma")
            << QStringList{"--list", "?QK %1"} << 2 << false << failure;
        QTest::newRow("--null and --json")
            << QStringList{"--list", "-0", "--json", "?QK %1,*.tmp"} << 2 << false
            << usage + "--null and --json cannot";
        QTest::newRow("--json without a request that takes it")
            << QStringList{"--undo", "--json"} << 2 << false
            << usage + "--json goes only with --list or --disk-info or --usage";
        QTest::newRow("--from-desktop does not make a request")
            << QStringList{"--from-desktop", "?QX %1,*.tmp"} << 2 << false
            << usage + "not a request";
        QTest::newRow("not a request")
            << QStringList{"?QX %1,*.tmp"} << 2 << false << usage + "not a request";
        QTest::newRow("a stray word")
            << QStringList{"Tree"} << 2 << false << usage + "not a request";
        QTest::newRow("request further on")
            << QStringList{"x ?QK %1,*.tmp"} << 2 << false << usage + "not a request";
        QTest::newRow("no arguments: the window needs a display")
            << QStringList{} << 1 << false << "tidymoor: no display";
        QTest::newRow("a run that cannot be carried out")
            << QStringList{"?QK %1/missing,*.tmp"} << 1 << false << QString::fromUtf8(FailureLine);
        QTest::newRow("--usage of a missing folder")
            << QStringList{"--usage", "%1/missing"} << 1 << false
            << "tidymoor: cannot read '%1/missing': No such file or directory\n";
        QTest::newRow("--from-desktop with a request")
            << QStringList{"--from-desktop", "--list", "?QK %1,*.tmp"} << 0 << true << "5\t";
        QTest::newRow("dry run") << QStringList{"--list", "?QK %1,*.tmp"} << 0 << true << "5\t";
        QTest::newRow("dry run, request first")
            << QStringList{"?QK %1,*.tmp", "--list"} << 0 << true << "5\t";
        QTest::newRow("-- before a request")
            << QStringList{"--", "?QK", "%1,*.tmp", "--list"} << 0 << true << "Files matching";
    }
    void answers() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(bool, onStdout);
        QFETCH(QString, begins);
        for (QString& argument : arguments)
            argument = argument.replace("%1", m_tree);
        begins.replace("%1", m_tree);
        const ProgramRun run = Tidymoor(arguments);
        QCOMPARE(run.exitCode, exitCode);
        const QByteArray& text = onStdout ? run.out : run.err;
        const QByteArray& other = onStdout ? run.err : run.out;
        QVERIFY2(text.startsWith(begins.toUtf8()), text.constData());
        QCOMPARE(other, QByteArray());
        if (exitCode == 2) {
            QVERIFY(run.err.contains("\nUsage: tidymoor\n"));
            QVERIFY(run.err.endsWith("Try 'tidymoor --help' for more information.\n"));
            QVERIFY(!QFile::exists(m_program));
        }
        if (!arguments.contains("--help") && exitCode != 0)
            QVERIFY(QFile::exists(m_tree + "/a.tmp"));
    }

    // A failed run tells its failure on standard error and ends at once, with a display named,
    // when any of its streams is a terminal: a box would wait there for a click. Without a
    // terminal it was started from a desktop, and a display that cannot be reached does not
    // bring it down.
    void failureWithDisplay_data() {
        QTest::addColumn<int>("terminalFd");
        QTest::newRow("stderr a terminal") << int(STDERR_FILENO);
        QTest::newRow("stdout a terminal") << int(STDOUT_FILENO);
        QTest::newRow("stdin a terminal") << int(STDIN_FILENO);
        QTest::newRow("no terminal, display unreachable") << -1;
    }
    void failureWithDisplay() {
        QFETCH(int, terminalFd);
        Terminal terminal;
        QVERIFY(terminal.IsOpen());
        QProcessEnvironment env = Environment();
        // A display nobody serves: reaching for it is Qt's fatal error, not a wait.
        env.insert("DISPLAY", ":64999");
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_root);
        const int slave = terminal.Slave();
        p.setChildProcessModifier([slave, terminalFd] {
            if (terminalFd >= 0)
                dup2(slave, terminalFd);
        });
        QStringList arguments{"?QR " + m_tree + "/missing,*.tmp"};
        if (terminalFd < 0)
            arguments.prepend("--from-desktop");
        p.start(TidymoorProgram(), arguments);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err =
            terminalFd == STDERR_FILENO ? terminal.Written() : p.readAllStandardError();
        QVERIFY2(err.startsWith(FailureLine), err.constData());
    }

    // With a display that answers and no terminal on any stream (a timer, a service, a script
    // with DISPLAY exported) a failure ends at once: only the desktop entry's option shows a
    // box. Usage errors and run failures alike.
    void noBoxWithoutTheDesktopEntry_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("--undo with nothing to undo") << QStringList{"--undo"} << 1;
        QTest::newRow("a usage error") << QStringList{"--bogus"} << 2;
        QTest::newRow("a missing folder") << QStringList{"?QR %1/missing,*.tmp"} << 1;
    }
    void noBoxWithoutTheDesktopEntry() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("Xvfb is not installed");
        // A display of our own, served for the length of the test.
        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        QVERIFY(server.waitForStarted());
        QByteArray number;
        for (int i = 0; i < 100 && !number.contains('\n'); ++i) {
            server.waitForReadyRead(100);
            number += server.readAllStandardOutput();
        }
        QVERIFY2(number.contains('\n'), "Xvfb named no display");
        const auto stop = qScopeGuard([&server] {
            server.terminate();
            server.waitForFinished(5000);
        });
        QProcessEnvironment env = Environment();
        env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
        for (QString& argument : arguments)
            argument.replace("%1", m_tree);

        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_root);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(TidymoorProgram(), arguments);
        const bool ended = p.waitForFinished(10000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        QVERIFY2(ended, "the program waited: a box was shown");
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY(p.readAllStandardError().startsWith("tidymoor: "));

        // The desktop entry's option does bring up the box: the program is still waiting.
        arguments.prepend("--from-desktop");
        QProcess boxed;
        boxed.setProcessEnvironment(env);
        boxed.setWorkingDirectory(m_root);
        boxed.setStandardInputFile(QProcess::nullDevice());
        boxed.start(TidymoorProgram(), arguments);
        QVERIFY(!boxed.waitForFinished(3000));
        boxed.kill();
        boxed.waitForFinished();
    }

    // Only a Wayland display named and no Wayland plugin: the program's own message, never Qt's
    // abort and its core dump.
    void waylandWithoutPlugin() {
        const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
        if (!QDir(plugins).entryList({"libqwayland*.so"}, QDir::Files).isEmpty())
            QSKIP("the Wayland plugin is installed here");
        QProcessEnvironment env = Environment();
        env.insert("WAYLAND_DISPLAY", "wayland-64999");
        const ProgramRun run = Tidymoor({}, env);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("tidymoor: no display for the main window: only "
                                    "WAYLAND_DISPLAY is set"),
                 run.err.constData());
        QCOMPARE(run.out, QByteArray());
    }

    // Output that cannot be written is a failure: the reason on standard error, exit 1.
    void writeErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output"); // "full": /dev/full, "closed": no descriptor 1
        QTest::addColumn<QString>("reason");
        QTest::newRow("--version, full") << QStringList{"--version"} << "full"
                                         << "No space left on device";
        QTest::newRow("--version, closed") << QStringList{"--version"} << "closed"
                                           << "Bad file descriptor";
        QTest::newRow("--help, full") << QStringList{"--help"} << "full"
                                      << "No space left on device";
        QTest::newRow("--list, full") << QStringList{"--list", "?QK %1,*.tmp"} << "full"
                                      << "No space left on device";
        QTest::newRow("--list --json, closed") << QStringList{"--list", "--json", "?QK %1,*.tmp"}
                                               << "closed" << "Bad file descriptor";
        QTest::newRow("--usage, full") << QStringList{"--usage", "%1"} << "full"
                                       << "No space left on device";
        QTest::newRow("--disk-info, full") << QStringList{"--disk-info", "%1"} << "full"
                                           << "No space left on device";
        QTest::newRow("a removal's summary, full")
            << QStringList{"?QK %1,*.bak"} << "full" << "No space left on device";
        QTest::newRow("a removal's summary, closed")
            << QStringList{"?QK %1,*.bak"} << "closed" << "Bad file descriptor";
    }
    void writeErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(QString, reason);
        if (output == "full" && !QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        for (QString& argument : arguments)
            argument.replace("%1", m_tree);
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.setWorkingDirectory(m_root);
        if (output == "full")
            p.setStandardOutputFile("/dev/full");
        else
            p.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
        p.start(TidymoorProgram(), arguments);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.endsWith("tidymoor: write error: " + reason.toUtf8() + "\n"), err.constData());
        // A file opened by the run never takes the closed descriptor's place and its output.
        QVERIFY(!ReadAll(m_program + "temp.doc").contains("Log: "));
    }

    // Nothing is trimmed: a blank before the comma belongs to the folder, one after it to the
    // first pattern; a final ";" adds an empty pattern that matches nothing.
    void blanksAndSemicolons() {
        WriteFixture(m_tree + " /x.tmp", "x");    // a folder whose name ends in a blank
        WriteFixture(m_tree + "/ lead.tmp", "x"); // a name that begins with a blank
        ProgramRun run = Tidymoor({"?QK " + m_tree + " ,*.tmp;"});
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
        const ProgramRun run = Tidymoor({"--list", "?QK " + m_tree + ",*.tmp;*.bak"});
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

    // The day listed for a file is its access day; the days that file systems write to mean
    // "no date" list as unknown, and the days either side of them as themselves.
    void dryRunListsTheAccessDay_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("listed");
        QTest::newRow("a plain day") << QDate(2024, 3, 5) << "2024-03-05";
        QTest::newRow("31 December 1900") << QDate(1900, 12, 31) << "Unknown";
        QTest::newRow("1 January 1901") << QDate(1901, 1, 1) << "Unknown";
        QTest::newRow("30 December 1900") << QDate(1900, 12, 30) << "1900-12-30";
        QTest::newRow("2 January 1901") << QDate(1901, 1, 2) << "1901-01-02";
    }
    void dryRunListsTheAccessDay() {
        QFETCH(QDate, day);
        QFETCH(QString, listed);
        const QString file = m_tree + "/day/f.tmp";
        WriteFixture(file, "d");
        QVERIFY(SetFileTimes(file, AtLocalNoon(day), QDateTime::currentDateTime()));
        if (QFileInfo(file).lastRead().date() != day)
            QSKIP("this file system does not keep an access time that early");
        const ProgramRun run = Tidymoor({"--list", "?QR " + m_tree + "/day,*.tmp"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out), "1\t" + listed + "\t" + file + "\n");
    }

    // For a script: --null gives each path's exact bytes, whatever they hold; --json one
    // document with numbers as numbers and, for a name that is no UTF-8, its bytes.
    void scriptOutput() {
        const QByteArray odd = QFile::encodeName(m_tree) + "/s/bad\xff\nline.tmp";
        {
            QDir().mkpath(m_tree + "/s");
            const int fd = ::open(odd.constData(), O_CREAT | O_WRONLY, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "abc", 3), ssize_t(3));
            ::close(fd);
        }
        // A name that is no UTF-8 is more than the temporary folder's own clean-up can remove.
        const auto removeOdd = qScopeGuard([&] { ::unlink(odd.constData()); });
        WriteFixture(m_tree + "/s/plain \u00e9.tmp", "12");

        const ProgramRun nul = Tidymoor({"--list", "-0", "?QK " + m_tree + "/s,*.tmp"});
        QCOMPARE(nul.exitCode, 0);
        QByteArrayList paths = nul.out.split('\0');
        QCOMPARE(paths.takeLast(), QByteArray()); // every path is ended by a NUL
        std::sort(paths.begin(), paths.end());
        QCOMPARE(paths, (QByteArrayList{odd, (m_tree + "/s/plain \u00e9.tmp").toUtf8()}));

        const ProgramRun json = Tidymoor({"--list", "--json", "?QK " + m_tree + "/s,*.tmp"});
        QCOMPARE(json.exitCode, 0);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, json.out.constData());
        QCOMPARE(doc["folder"].toString(), m_tree + "/s");
        const QJsonArray files = doc["files"].toArray();
        QCOMPARE(files.size(), 2);
        for (const QJsonValue file : files) {
            const QJsonObject o = file.toObject();
            QVERIFY(o["size"].isDouble());
            QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d$").match(o["accessed"].toString()).hasMatch());
            if (o.contains("path_bytes")) {
                QByteArray bytes;
                for (const QJsonValue b : o["path_bytes"].toArray())
                    bytes += char(b.toInt());
                QCOMPARE(bytes, odd);
                QCOMPARE(o["path"].toString(), m_tree + "/s/bad\ufffd\nline.tmp");
                QCOMPARE(o["size"].toInteger(), 3);
            } else {
                QCOMPARE(o["path"].toString(), m_tree + "/s/plain \u00e9.tmp");
                QCOMPARE(o["size"].toInteger(), 2);
            }
        }

        const ProgramRun usage = Tidymoor({"--usage", m_tree, "--json", "--apparent"});
        QCOMPARE(usage.exitCode, 0);
        const QJsonDocument sizes = QJsonDocument::fromJson(usage.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, usage.out.constData());
        QCOMPARE(sizes["depth"].toInt(), 1);
        const QJsonArray folders = sizes["folders"].toArray();
        QVERIFY(folders.size() >= 2);
        QCOMPARE(folders[0]["path"].toString(), m_tree);
        QVERIFY(folders[0]["bytes"].isDouble());

        const ProgramRun disk = Tidymoor({"--disk-info", "--json", m_tree + "/s"});
        QCOMPARE(disk.exitCode, 0);
        const QJsonDocument info = QJsonDocument::fromJson(disk.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, disk.out.constData());
        QCOMPARE(info["folder"].toString(), m_tree + "/s/");
        QCOMPARE(info["files_checked"].toInt(), 2);
        QVERIFY(info["cluster_size"].toInteger() > 0);
        QVERIFY(info["total_bytes"].toInteger() >= info["used_bytes"].toInteger());
    }

    // Small files on whole clusters can waste many times what they hold: the command line gives
    // that share as the number it is, where the panel's bar can only say "Unavailable".
    void diskInfoWasteAboveAHundred() {
        for (int i = 0; i < 100; ++i)
            WriteFixture(m_tree + QString("/small/f%1").arg(i), "0123456789");
        const ProgramRun run = Tidymoor({"--disk-info", m_tree + "/small"});
        QCOMPARE(run.exitCode, 0);
        QMap<QString, QString> got;
        for (const QString& line : QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts))
            got.insert(line.section(": ", 0, 0), line.section(": ", 1));
        QCOMPARE(got["Files checked"], QString("100"));
        const qint64 wasted = got["Wasted bytes"].toLongLong();
        if (wasted <= 1000)
            QSKIP("this file system keeps small files without clusters of their own");
        const qint64 percent = 100 - (1000 - wasted) / 10;
        QVERIFY(percent > 100);
        QCOMPARE(got["Wasted space"], QString::number(percent) + "%");
    }

    // Paths are checked for escapes several bytes at a time: a character that needs one is
    // caught wherever it falls in the path, and a plain wide character is passed as it is.
    void dryRunEscapesAnywhere_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("listed");
        for (int lead = 0; lead < 9; ++lead) {
            const QString pad(lead, QLatin1Char('p'));
            QTest::addRow("delete after %d", lead) << pad + "\x7f.tmp" << pad + "\\177.tmp";
            QTest::addRow("tab after %d", lead) << pad + "\t.tmp" << pad + "\\011.tmp";
            QTest::addRow("backslash after %d", lead) << pad + "\\.tmp" << pad + "\\\\.tmp";
        }
        QTest::newRow("wide characters")
            << QString("\u00e9\u4e2d\u00ff.tmp") << QString("\u00e9\u4e2d\u00ff.tmp");
    }
    void dryRunEscapesAnywhere() {
        QFETCH(QString, name);
        QFETCH(QString, listed);
        WriteFixture(m_tree + "/e/" + name, "e");
        const ProgramRun run = Tidymoor({"--list", "?QK " + m_tree + "/e,*.tmp"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out).section('\t', 2), m_tree + "/e/" + listed + "\n");
    }

    // The listing escapes a folder's part of the path once for all its files: every file must
    // still come out under its own folder, escaped there and in its name, whether the bytes
    // are UTF-8 or not. Sibling folders of one length and several files each catch a folder's
    // text kept past its visit.
    void dryRunListsEachFolderOwnPath() {
        QVERIFY(QDir().mkpath(m_tree));
        const QByteArray tree = QFile::encodeName(m_tree) + "/f";
        const QList<QPair<QByteArray, QByteArrayList>> layout = {
            {"/one\x01", {"a.tmp", "b\xff.tmp", "c\\d.tmp"}},
            {"/two\x01", {"a.tmp", "e\x7f.tmp"}},
            {"/bad\xfe", {"x.tmp"}},
            {"/bad\xfe/in\t", {"y\xc3\xa9.tmp", "z.tmp"}},
            {"/\xc3\xa9", {"w.tmp"}},
        };
        const auto listed = [](const QByteArray& bytes) {
            QByteArray out;
            for (const char c : bytes) {
                const auto u = static_cast<unsigned char>(c);
                if (c == '\\')
                    out += "\\\\";
                else if (u < 0x20 || u == 0x7F)
                    out += '\\' + QByteArray::number(u, 8).rightJustified(3, '0');
                else
                    out += c;
            }
            return out;
        };
        // Names that are no UTF-8 are more than the temporary folder's own clean-up can remove.
        const auto removeTree = qScopeGuard([&] {
            for (auto it = layout.crbegin(); it != layout.crend(); ++it) {
                for (const QByteArray& name : it->second)
                    ::unlink((tree + it->first + "/" + name).constData());
                ::rmdir((tree + it->first).constData());
            }
            ::rmdir(tree.constData());
        });
        QByteArrayList expected;
        QVERIFY(::mkdir(tree.constData(), 0755) == 0);
        for (const auto& [folder, names] : layout) {
            QVERIFY(::mkdir((tree + folder).constData(), 0755) == 0);
            for (const QByteArray& name : names) {
                const QByteArray path = tree + folder + "/" + name;
                const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
                QVERIFY(fd >= 0);
                ::close(fd);
                expected << listed(path);
            }
        }
        const ProgramRun run = Tidymoor({"--list", "?QR " + QFile::decodeName(tree) + ",*.tmp"});
        QCOMPARE(run.exitCode, 0);
        QByteArrayList got;
        for (const QByteArray& line : run.out.split('\n'))
            if (!line.isEmpty())
                got << line.mid(line.lastIndexOf('\t') + 1);
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(got, expected);
    }

    // A relative folder is taken from where the command was given; a link to a folder stands
    // for that folder.
    void relativeFolderAndLink() {
        QVERIFY(QFile::link(m_tree, m_root + "link"));
        ProgramRun run = Tidymoor({"--list", "?QR link,*.bak"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.endsWith("\t" + m_tree.toUtf8() + "/sub/B.BAK\n"));
        run = Tidymoor({"?QK Tree/sub,*.bak"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!QFile::exists(m_tree + "/sub/B.BAK"));
        QVERIFY(ReadAll(m_program + "temp.doc")
                    .contains(" Search in: " + m_tree.toUtf8() + "/sub\r\n"));
    }

    // The help names every request of the table and the exit codes.
    void help() {
        const ProgramRun run = Tidymoor({"--help"});
        QCOMPARE(run.exitCode, 0);
        for (const CommandRequest& request : CommandRequests())
            if (!request.option.name.isEmpty())
                QVERIFY(run.out.contains("--" + request.option.name.toUtf8()));
        QVERIFY(run.out.contains("\"?QR|?QK FOLDER,PATTERNS\""));
        QVERIFY(run.out.contains("Exit status:\n  0  done\n  1  "));
        QVERIFY(run.out.contains("\n  2  the command line was not understood\n"));
    }

    // What the parser makes of the arguments, on the real requests and two that take options
    // of their own, as the requests still to come will.
    void readArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("request"); // the chosen request's option, "?" for ?QR/?QK
        QTest::addColumn<QStringList>("operands");
        QTest::addColumn<QString>("options"); // name=value, comma-separated
        using K = Invocation::Kind;
        const QStringList none;
        QTest::newRow("no arguments") << none << int(K::Window) << "" << none << "";
        QTest::newRow("lower case, split") << QStringList{"?qk", "/t,*.a"} << int(K::Run) << "?"
                                           << QStringList{"?qk", "/t,*.a"} << "";
        QTest::newRow("anything after ?QR, with a comma")
            << QStringList{"?QRS/t,"} << int(K::Run) << "?" << QStringList{"?QRS/t,"} << "";
        QTest::newRow("dry run") << QStringList{"--list", "?QR", "/t,*"} << int(K::Run) << "list"
                                 << QStringList{"?QR", "/t,*"} << "";
        QTest::newRow("a word beginning with -") << QStringList{"--", "?QR", "-t,*"} << int(K::Run)
                                                 << "?" << QStringList{"?QR", "-t,*"} << "";
        QTest::newRow("help") << QStringList{"--help"} << int(K::Print) << "" << none << "";
        QTest::newRow("the desktop's option alone: the window")
            << QStringList{"--from-desktop"} << int(K::Window) << "" << none << "";
        QTest::newRow("a shared modifier")
            << QStringList{"--disk-info", "/x", "--json"} << int(K::Run) << "disk-info"
            << QStringList{"/x"} << "json=";
        QTest::newRow("value and switch")
            << QStringList{"--usage", "/x", "--apparent", "--depth", "3"} << int(K::Run) << "usage"
            << none << "apparent=,depth=3,usage=/x";
        QTest::newRow("value written with =")
            << QStringList{"--usage=/x", "--depth=2"} << int(K::Run) << "usage" << none
            << "depth=2,usage=/x";
        QTest::newRow("the request's check")
            << QStringList{"--usage", "/x", "--depth", "x"} << int(K::Print) << "" << none << "";
        QTest::newRow("an option without its request")
            << QStringList{"--depth", "3"} << int(K::Print) << "" << none << "";
        QTest::newRow("an option with another request")
            << QStringList{"--disk-info", "--apparent"} << int(K::Print) << "" << none << "";
        QTest::newRow("two requests")
            << QStringList{"--disk-info", "--usage", "/x"} << int(K::Print) << "" << none << "";
        QTest::newRow("a request and ?QR") << QStringList{"--disk-info", "?QR /t,*"} << int(K::Run)
                                           << "disk-info" << QStringList{"?QR /t,*"} << "";
        QTest::newRow("too many operands")
            << QStringList{"--disk-info", "/a", "/b"} << int(K::Print) << "" << none << "";
        QTest::newRow("missing value")
            << QStringList{"--usage"} << int(K::Print) << "" << none << "";
        QTest::newRow("operand where none is taken")
            << QStringList{"--usage", "/x", "/y"} << int(K::Print) << "" << none << "";
        QTest::newRow("a value given twice")
            << QStringList{"--usage", "/x", "--usage", "/y"} << int(K::Print) << "" << none << "";
        QTest::newRow("a modifier's value given twice")
            << QStringList{"--usage", "/x", "--depth", "1", "--depth=2"} << int(K::Print) << ""
            << none << "";
    }
    void readArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, request);
        QFETCH(QStringList, operands);
        QFETCH(QString, options);
        const Invocation invocation = ReadArguments(arguments, CommandRequests());
        QCOMPARE(int(invocation.kind), kind);
        QCOMPARE(invocation.fromDesktop, arguments.contains("--from-desktop"));
        if (invocation.kind == Invocation::Kind::Print && !arguments.contains("--help")) {
            QCOMPARE(invocation.exitCode, ExitUsage);
            QVERIFY(invocation.text.startsWith("tidymoor: "));
        }
        if (invocation.kind != Invocation::Kind::Run)
            return;
        QVERIFY(invocation.request);
        const QString name = invocation.request->option.name;
        QCOMPARE(name.isEmpty() ? QString("?") : name, request);
        QCOMPARE(invocation.arguments.operands, operands);
        QStringList given;
        for (auto it = invocation.arguments.options.cbegin();
             it != invocation.arguments.options.cend(); ++it)
            given << it.key() + "=" + it.value();
        QCOMPARE(given.join(","), options);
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
