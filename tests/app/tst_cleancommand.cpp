// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "ProgramRun.h"
#include "TestTree.h"
#include "app/CommandLine.h"
#include "app/CommandRequests.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The words of a unit's command line as systemd hands them over, by its own quoting rules,
// written here apart from the program's quoting so that the two check each other.
QStringList SystemdWords(const QString& line) {
    QStringList words;
    QString text = line;
    // An escaped percent sign travels through the splitting as the control character 1 and becomes
    // a single "%" in the finished word, so "100%%" ends as "100%". The line itself must not
    // contain that character.
    text.replace("%%", "\x01");
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        // Blanks at the end of the line are skipped above and must not add an empty word.
        if (i >= text.size())
            break;
        QString word;
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                word += text[i];
            }
            // Steps over the closing quote; at the end of an unclosed word i passes text.size(),
            // which ends the outer loop.
            ++i;
        } else {
            for (; i < text.size() && text[i] != ' '; ++i)
                word += text[i];
        }
        // "$$" is a dollar sign; any other "$" before a name is a variable systemd expands.
        QString expanded;
        for (qsizetype j = 0; j < word.size(); ++j) {
            if (word[j] == '$' && j + 1 < word.size() && word[j + 1] == '$') {
                expanded += '$';
                ++j;
            } else if (word[j] == '$' && j + 1 < word.size() &&
                       (word[j + 1] == '{' || word[j + 1].isLetter() || word[j + 1] == '_')) {
                // The marker makes a forgotten escape visible: "$$HOME" comes out as "$HOME", but
                // "$HOME" as "<expanded>HOME", which no longer equals the folder the test asked
                // for. A dollar sign before anything else, or at the end, is kept.
                expanded += "<expanded>";
            } else {
                expanded += word[j];
            }
        }
        expanded.replace("\x01", "%");
        words << expanded;
    }
    return words;
}

} // namespace

// The natural command-line form of Quick Clean, run as the real program, and its schedule.
class CleanCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root; // "/"-ended
    // Without a final "/", unlike m_root; paths built from it add their own.
    QString m_home;

    QProcessEnvironment Environment() const {
        // With these three variables removed, the data, cache and state folders fall back to their
        // standard places below HOME. That is why Trash() can look in .local/share and the browser
        // cache can be laid out in .cache.
        QProcessEnvironment env = HeadlessEnvironment(m_root + "program/", m_home);
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            env.remove(name);
        env.insert("XDG_CONFIG_HOME", m_home + "/.config");
        // No user manager to reach: a schedule made here must not reach the real one.
        env.insert("XDG_RUNTIME_DIR", m_root + "runtime");
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_root + "runtime/no-bus");
        return env;
    }
    // For a program named by the caller, as the service's command line names one; the overload
    // below runs the tests' own binary. Both work from m_root, so a relative folder such as "d"
    // means the one in this case's tree.
    ProgramRun Tidymoor(const QString& program, const QStringList& arguments) {
        QProcess p;
        PrepareProgram(p, program, arguments, Environment(), m_root);
        p.start();
        return FinishProgram(p);
    }
    ProgramRun Tidymoor(const QStringList& arguments) {
        return RunProgram(arguments, Environment(), m_root);
    }
    QString Trash() const { return m_home + "/.local/share/Trash/files/"; }
    QStringList Trashed() const {
        QStringList names = QDir(Trash()).entryList(QDir::Files | QDir::Hidden);
        // Sorted again by plain character order, since entryList ignores case by default; the
        // expected lists are written in that order.
        names.sort();
        return names;
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        // init() runs before each test function and before each row of a data table, so the
        // counter gives every one of them a new tree and an empty trash. The folders stay until
        // m_dir goes at the end.
        static int n = 0;
        m_root = m_dir.path() + QString("/case%1/").arg(++n);
        m_home = m_root + "home";
        QVERIFY(QDir().mkpath(m_home));
        QVERIFY(QDir().mkpath(m_root + "runtime"));
    }

    void arguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("request"); // empty: a usage error
        QTest::addColumn<QStringList>("operands");
        // The options apart from the request itself, as name=value joined by commas in
        // alphabetical order, whatever order the arguments had. An option without a value leaves
        // nothing after its "=".
        QTest::addColumn<QString>("options");
        const QStringList none;
        QTest::newRow("folder with a comma, patterns apart")
            << QStringList{"--clean", "cm/a,b", "*.tmp", "*.bak"} << "clean"
            << QStringList{"cm/a,b", "*.tmp", "*.bak"} << "";
        QTest::newRow("leading blanks kept")
            << QStringList{"--clean", "  x"} << "clean" << QStringList{"  x"} << "";
        QTest::newRow("the choices")
            << QStringList{"--clean", "--browser-cache", "/t", "--empty-files", "--older-than",
                           "7",       "--delete"}
            << "clean" << QStringList{"/t"} << "browser-cache=,delete=,empty-files=,older-than=7";
        // --list is a request of its own when it stands alone, but beside --clean it becomes an
        // option of the clean.
        QTest::newRow("--list is the clean's dry run")
            << QStringList{"--list", "--clean", "/t"} << "clean" << QStringList{"/t"} << "list=";
        QTest::newRow("--list alone is still the request listing")
            << QStringList{"--list", "?QR /t,*"} << "list" << QStringList{"?QR /t,*"} << "";
        // Everything after "--" is an operand, so "-t" and "-x" are not read as options.
        QTest::newRow("a folder beginning with -")
            << QStringList{"--clean", "--", "-t", "-x"} << "clean" << QStringList{"-t", "-x"} << "";
        QTest::newRow("no folder") << QStringList{"--clean"} << "" << none << "";
        QTest::newRow("delete and list")
            << QStringList{"--clean", "--delete", "--list", "/t"} << "" << none << "";
        // Zero is a number but not an accepted age, so it ends as a usage error just like the word
        // in the next row.
        QTest::newRow("no age") << QStringList{"--clean", "/t", "--older-than", "0"} << "" << none
                                << "";
        QTest::newRow("age not a number")
            << QStringList{"--clean", "/t", "--older-than", "week"} << "" << none << "";
        QTest::newRow("delete without clean")
            << QStringList{"--delete", "?QR /t,*"} << "" << none << "";
        QTest::newRow("schedule") << QStringList{"--schedule", "/t",    "*.bak",
                                                 "--every",    "month", "--empty-files"}
                                  << "schedule" << QStringList{"/t", "*.bak"}
                                  << "empty-files=,every=month";
        QTest::newRow("schedule without --every")
            << QStringList{"--schedule", "/t"} << "" << none << "";
        QTest::newRow("schedule every year")
            << QStringList{"--schedule", "/t", "--every", "year"} << "" << none << "";
        QTest::newRow("a schedule never deletes")
            << QStringList{"--schedule", "/t", "--every", "day", "--delete"} << "" << none << "";
        QTest::newRow("unschedule") << QStringList{"--unschedule"} << "unschedule" << none << "";
        QTest::newRow("unschedule takes no folder")
            << QStringList{"--unschedule", "/t"} << "" << none << "";
    }
    void arguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, request);
        QFETCH(QStringList, operands);
        QFETCH(QString, options);
        // Only the parser runs here, in the test's own process; nothing is cleaned or scheduled by
        // these rows.
        const Invocation invocation = ReadArguments(arguments, CommandRequests());
        // A usage error comes back as text to print with its exit code. The return keeps the
        // checks below, which read invocation.request, to invocations that are to be run.
        if (request.isEmpty()) {
            QCOMPARE(int(invocation.kind), int(Invocation::Kind::Print));
            QCOMPARE(invocation.exitCode, ExitUsage);
            QVERIFY(invocation.text.startsWith("tidymoor: "));
            return;
        }
        QCOMPARE(int(invocation.kind), int(Invocation::Kind::Run));
        QCOMPARE(invocation.request->option.name, request);
        QCOMPARE(invocation.arguments.operands, operands);
        QStringList given;
        for (auto it = invocation.arguments.options.cbegin();
             it != invocation.arguments.options.cend(); ++it)
            if (it.key() != request)
                given << it.key() + "=" + it.value();
        QCOMPARE(given.join(","), options);
    }

    // The folder is taken exactly as given, a comma and leading blanks included, and each
    // pattern is its own argument; what matches goes to the trash, the rest stays.
    void cleanToTheTrash() {
        TestTree t(m_root);
        const QString folder = "  cm/a,b";
        // two.BAK shows that patterns ignore case and that subfolders are searched; the other two
        // match neither pattern.
        for (const char* name : {"one.tmp", "sub/two.BAK", "keep.txt", "three.old"})
            QVERIFY(t.File(folder + "/" + name, "x"));
        // This is the file that would go if the folder were cut at its comma to "cm/a" or lost its
        // leading blanks.
        QVERIFY(t.File("cm/a/b.tmp", "not in the folder asked for"));
        const ProgramRun run = Tidymoor({"--clean", folder, "*.tmp", "*.bak"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Files removed:  2"), run.out.constData());
        // The trash is flat: sub/two.BAK lies there under its bare name.
        QCOMPARE(Trashed(), (QStringList{"one.tmp", "two.BAK"}));
        QVERIFY(QFile::exists(t.Path(folder + "/keep.txt")));
        QVERIFY(QFile::exists(t.Path(folder + "/three.old")));
        QVERIFY(QFile::exists(t.Path("cm/a/b.tmp")));
    }

    // Without patterns the panel's default holds; --delete removes for good; --list only lists.
    void defaultsDeleteAndList() {
        TestTree t(m_root);
        QVERIFY(t.File("d/a.tmp", "x"));
        QVERIFY(t.File("d/b.bak", "x"));
        // The folder is given relative to the working folder, yet the listed line ends in the full
        // path after a tab. Exactly one line means that the default patterns take a.tmp and leave
        // b.bak.
        const ProgramRun listed = Tidymoor({"--clean", "--list", "d"});
        QCOMPARE(listed.exitCode, 0);
        QVERIFY(listed.out.endsWith("\t" + t.Path("d/a.tmp").toUtf8() + "\n"));
        QCOMPARE(listed.out.count('\n'), 1);
        QVERIFY(QFile::exists(t.Path("d/a.tmp")));

        // An empty pattern asks for no pattern pass: only the empty file is listed.
        QVERIFY(t.File("d/empty.dat", ""));
        // a.tmp is still there and would add a second line if the default patterns were used; the
        // empty last argument is what keeps them out.
        const ProgramRun emptyOnly = Tidymoor({"--clean", "--list", "--empty-files", "d", ""});
        QCOMPARE(emptyOnly.exitCode, 0);
        QCOMPARE(emptyOnly.out.count('\n'), 1);
        QVERIFY(emptyOnly.out.endsWith("\t" + t.Path("d/empty.dat").toUtf8() + "\n"));

        const ProgramRun deleted = Tidymoor({"--clean", "--delete", "d"});
        QCOMPARE(deleted.exitCode, 0);
        QVERIFY(!QFile::exists(t.Path("d/a.tmp")));
        QVERIFY(QFile::exists(t.Path("d/b.bak")));
        // a.tmp is gone and the trash is still empty, so the file was not moved there.
        QCOMPARE(Trashed(), QStringList());

        // A folder that cannot be opened is found out only by the run: it ends with exit code 1
        // and names the folder as it was typed.
        const ProgramRun missing = Tidymoor({"--clean", "no such folder"});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(missing.err.startsWith("tidymoor: cannot open folder 'no such folder': "));
    }

    // The panel's choices on the command line: a browser's cache and empty files, with the
    // running browser and the file in use told on standard error.
    void choicesHeadless() {
        if (!QFileInfo::exists("/proc/self/fd"))
            QSKIP("no /proc here to tell which files are held open");
        // The tree is rooted at the home folder because the browser's profile and cache are looked
        // up there, and the same folder is the one cleaned.
        TestTree t(m_home + "/");
        const QString cache = ".cache/mozilla/firefox/p.default/cache2/entries/";
        QVERIFY(t.File(cache + "ENTRY", "cache"));
        QVERIFY(t.File("work/empty.dat", ""));
        // An empty file too, but one that gives a Python package its meaning; the clean must leave
        // it although --empty-files is on.
        QVERIFY(t.File("work/pkg/__init__.py", ""));
        QVERIFY(t.File("work/busy.tmp", "busy"));
        QProcess holder;
        // The sleeping process has busy.tmp open as its standard input for as long as it lives.
        // The file matches the default patterns, so only its being in use can save it.
        holder.setStandardInputFile(t.Path("work/busy.tmp"));
        holder.start("sleep", {"60"});
        QVERIFY(holder.waitForStarted());
        // Firefox marks a profile in use by a link named lock whose target holds an address and a
        // process id. The id must be that of a live process, so the sleeping one serves here as
        // well, and it must not be ended before the clean has run.
        QVERIFY(t.Link(".mozilla/firefox/p.default/lock",
                       QString("127.0.0.1:+%1").arg(holder.processId())));

        const ProgramRun run = Tidymoor({"--clean", "--browser-cache", "--empty-files", m_home});
        // Ended before the checks, since a failed check returns at once.
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("Firefox is running: its cache was left alone.\n"),
                 run.err.constData());
        QVERIFY(run.err.contains("'" + t.Path("work/busy.tmp").toUtf8() +
                                 "' is in use and was left alone.\n"));
        // The whole content of the trash is compared, so the cache entry, the package file and the
        // busy file are all shown not to have been moved there.
        QCOMPARE(Trashed(), QStringList{"empty.dat"});
        QVERIFY(QFile::exists(t.Path(cache + "ENTRY")));
        QVERIFY(QFile::exists(t.Path("work/pkg/__init__.py")));
        QVERIFY(QFile::exists(t.Path("work/busy.tmp")));
    }

    // --schedule writes a timer and a service that systemd accepts, enabled by the link that
    // systemctl --user enable makes; the service's command line, unquoted as systemd
    // unquotes it, is the same clean, and run headless it cleans the folder to the trash.
    void scheduleRunsTheSameClean() {
        TestTree t(m_root);
        // Every character that systemd's command line would otherwise act on.
        const QString folder = t.Path("100% $HOME \\ \"quoted\" 'single' a;b");
        QVERIFY(t.File(folder + "/old.tmp", "x"));
        QVERIFY(t.File(folder + "/keep.txt", "x"));
        const ProgramRun run = Tidymoor({"--schedule", folder, "--every", "week", "--older-than", "1"});
        QCOMPARE(run.exitCode, 0);
        // Environment() offers no user manager to start the timer, so the program says when it
        // will take effect and the link checked below has to be there already.
        QVERIFY2(run.out.contains("starts at the next login"), run.out.constData());
        const QString units = m_home + "/.config/systemd/user/";
        const QString service = units + "tidymoor-quick-clean.service";
        const QString timer = units + "tidymoor-quick-clean.timer";
        QCOMPARE(
            QFileInfo(units + "timers.target.wants/tidymoor-quick-clean.timer").symLinkTarget(),
            timer);
        const QString timerText = QString::fromUtf8(ReadAll(timer));
        // The newlines on both sides make each check match a whole line; "week" on the command
        // line becomes "weekly" here.
        QVERIFY(timerText.contains("\nOnCalendar=weekly\n"));
        QVERIFY(timerText.contains("\nPersistent=true\n"));
        QVERIFY(timerText.contains("\nWantedBy=timers.target\n"));

        const QString serviceText = QString::fromUtf8(ReadAll(service));
        QString execStart;
        for (const QString& line : serviceText.split('\n'))
            if (line.startsWith("ExecStart="))
                execStart = line.mid(10);
        const QStringList words = SystemdWords(execStart);
        // Without an ExecStart line there are no words, and the uses of words[0] below would be
        // out of range.
        QVERIFY2(!words.isEmpty(), qPrintable(serviceText));
        // Canonical paths are compared, so a symbolic link on the way to the binary makes no
        // difference.
        QCOMPARE(QFileInfo(words[0]).canonicalFilePath(),
                 QFileInfo(TidymoorProgram()).canonicalFilePath());
        QVERIFY(!words.contains("--delete"));
        // The folder must come back as one word, character for character, after the program's
        // quoting and the unquoting above.
        QVERIFY(words.contains(folder));

        // A skip or a failed check in Verify returns from Verify alone; the steps below still run.
        Verify(service, timer);

        // The file is old enough for the limit of one day.
        QVERIFY(t.Times(folder + "/old.tmp", std::nullopt,
                        FileTime::At(QDateTime::currentDateTime().addDays(-3))));
        // The words from the service file are run directly, without a shell or systemd in between,
        // so they alone decide what is cleaned.
        const ProgramRun scheduled = Tidymoor(words[0], words.mid(1));
        QCOMPARE(scheduled.exitCode, 0);
        QCOMPARE(Trashed(), QStringList{"old.tmp"});
        QVERIFY(QFile::exists(folder + "/keep.txt"));

        const ProgramRun off = Tidymoor({"--unschedule"});
        QCOMPARE(off.exitCode, 0);
        QCOMPARE(off.out, QByteArray("Quick Clean is no longer scheduled.\n"));
        // isSymLink looks at the link itself. exists() would follow it and also report false for a
        // link left behind with its timer gone.
        QVERIFY(!QFileInfo(units + "timers.target.wants/tidymoor-quick-clean.timer").isSymLink());
        QVERIFY(!QFile::exists(service));
        QVERIFY(!QFile::exists(timer));
        // Removing a schedule that is not there is no error in the text: a second call just says
        // so.
        QCOMPARE(Tidymoor({"--unschedule"}).out, QByteArray("Quick Clean was not scheduled.\n"));
    }

private:
    // systemd's own check of the units, where it can run here: a pair of plain units that
    // must pass shows whether it can.
    void Verify(const QString& service, const QString& timer) {
        const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
        if (analyze.isEmpty())
            QSKIP("systemd-analyze is not installed");
        // True only for a normal end with exit code 0. On a timeout the process is killed and
        // output stays as it was. The channels are merged so that the complaints, which go to
        // standard error, are caught as well.
        const auto verify = [&](const QStringList& units, QByteArray* output) {
            QProcess p;
            p.setProcessEnvironment(Environment());
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(analyze, QStringList{"--user", "verify"} + units);
            if (!p.waitForFinished(60000)) {
                p.kill();
                p.waitForFinished();
                return false;
            }
            *output = p.readAll();
            return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        TestTree control(m_root + "control/");
        QVERIFY(control.File("check.service", "[Service]\nType=oneshot\nExecStart=/bin/true\n"));
        QVERIFY(control.File("check.timer", "[Timer]\nOnCalendar=daily\n\n[Install]\n"
                                            "WantedBy=timers.target\n"));
        QByteArray output;
        // When even the plain units fail, the tool cannot work in this environment, which says
        // nothing of the program's units: the check is skipped with the tool's own words as the
        // reason.
        if (!verify({control.Path("check.service"), control.Path("check.timer")}, &output))
            QSKIP(qPrintable("systemd-analyze cannot verify units here: " + output));
        // The same call that has just passed the plain units, so a failure here comes from the two
        // written by the program. Its output replaces the earlier one and is searched line by line
        // below.
        QVERIFY2(verify({service, timer}, &output), output.constData());
        // A unit it passes over without a word would be no check at all. Only what it says of
        // ours counts: the units the system ships may be faulted for the test's own paths.
        for (const QByteArray& line : output.split('\n'))
            if (line.contains(QFileInfo(service).fileName().toUtf8()) ||
                line.contains(QFileInfo(timer).fileName().toUtf8()))
                QVERIFY2(!line.contains("Unknown") && !line.contains("gnoring"), line.constData());
    }
};

// The main function makes a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(CleanCommandTest)
#include "tst_cleancommand.moc"
