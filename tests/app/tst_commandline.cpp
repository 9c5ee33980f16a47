#include "EngineFixtures.h"
#include "app/CommandLine.h"
#include "app/CommandRequests.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

const QString FailureText = QString::fromLatin1(CommandLineFailureText);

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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TIDYMOOR_HOME", m_program);
        env.insert("HOME", m_home);
        env.insert("XDG_DATA_HOME", m_home + ".local/share");
        env.insert("LC_ALL", "C.UTF-8");
        // No display, and nothing that tells Qt to draw off screen: an attempt to make a window
        // ends the program with Qt's fatal error.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        return env;
    }
    Run Tidymoor(const QStringList& arguments, const QProcessEnvironment& env = {}) {
        QProcess p;
        p.setProcessEnvironment(env.isEmpty() ? Environment() : env);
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

        const Run undo = Tidymoor({"--undo"});
        QCOMPARE(undo.err, QByteArray());
        QCOMPARE(undo.out, QByteArray("3 file(s) restored.\n"));
        QCOMPARE(undo.exitCode, 0);
        QCOMPARE(tree(), before);
        QCOMPARE(Trashed(), QStringList());

        const Run again = Tidymoor({"--undo"});
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(again.err, QByteArray("tidymoor: there is nothing to undo\n"));
    }

    // A file whose place was taken meanwhile stays in the trash, named; the run says so.
    void undoLeavesTakenPlace() {
        QCOMPARE(Tidymoor({"?QR " + m_tree + ",*.tmp"}).exitCode, 0);
        WriteFixture(m_tree + "/a.tmp", "newer");
        const Run undo = Tidymoor({"--undo"});
        QCOMPARE(undo.exitCode, 1);
        QCOMPARE(undo.out, "1 file(s) restored.\n'" + m_tree.toUtf8() +
                               "/a.tmp' was left in the trash: its place is taken.\n");
        QCOMPARE(ReadAll(m_tree + "/a.tmp"), QByteArray("newer"));
        QCOMPARE(Trashed(), QStringList{m_tree + "/a.tmp"});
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
        QTest::newRow("missing folder") << "?QR %1/missing,*.tmp";
        QTest::newRow("a file, not a folder") << "?QR %1/a.tmp,*.tmp";
        QTest::newRow("blank before the comma") << "?QR %1 ,*.tmp";
    }
    void failures() {
        QFETCH(QString, request);
        const Run run = Tidymoor({request.arg(m_tree)});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, FailureText.toUtf8() + "\n");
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
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << true << "Tidymoor " TIDYMOOR_PROJECT_VERSION "\n";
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
        QTest::newRow("nothing after ?QR") << QStringList{"?QR"} << 2 << false << usage;
        QTest::newRow("no comma") << QStringList{"?QR %1"} << 2 << false << usage;
        QTest::newRow("no folder") << QStringList{"?QK ,*.tmp"} << 2 << false << usage;
        QTest::newRow("--list, no comma") << QStringList{"--list", "?QK %1"} << 2 << false << usage;
        QTest::newRow("not a request")
            << QStringList{"?QX %1,*.tmp"} << 2 << false << usage + "not a request";
        QTest::newRow("a stray word")
            << QStringList{"Tree"} << 2 << false << usage + "not a request";
        QTest::newRow("request further on")
            << QStringList{"x ?QK %1,*.tmp"} << 2 << false << usage + "not a request";
        QTest::newRow("no arguments: the window needs a display")
            << QStringList{} << 1 << false << "tidymoor: no display";
        QTest::newRow("a run that cannot be carried out")
            << QStringList{"?QK %1/missing,*.tmp"} << 1 << false << FailureText;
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
        const Run run = Tidymoor(arguments);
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
        p.start(QStringLiteral(TIDYMOOR_EXE), {"?QR " + m_tree + "/missing,*.tmp"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err =
            terminalFd == STDERR_FILENO ? terminal.Written() : p.readAllStandardError();
        QCOMPARE(err, FailureText.toUtf8() + "\n");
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
        const Run run = Tidymoor({"--list", "?QK " + m_tree + "/e,*.tmp"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out).section('\t', 2), m_tree + "/e/" + listed + "\n");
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

    // The help names every request of the table and the exit codes.
    void help() {
        const Run run = Tidymoor({"--help"});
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
    }
    void readArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, request);
        QFETCH(QStringList, operands);
        QFETCH(QString, options);
        const Invocation invocation = ReadArguments(arguments, CommandRequests());
        QCOMPARE(int(invocation.kind), kind);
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
