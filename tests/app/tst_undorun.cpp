// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "ProgramRun.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// --undo as the real program, in the ways a run can go wrong around it: killed halfway, with
// few descriptors, started by another user, given a damaged record.
class UndoRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    QString m_tree;
    QString m_home;
    QString m_program;

    QProcessEnvironment Environment() const {
        return HeadlessEnvironment(m_program, m_home, m_home + ".local/share");
    }
    void Prepare(QProcess& p, const QStringList& arguments) const {
        PrepareProgram(p, TidymoorProgram(), arguments, Environment(), m_root);
    }
    ProgramRun Tidymoor(const QStringList& arguments,
                        const std::function<void()>& inChild = std::function<void()>()) {
        QProcess p;
        Prepare(p, arguments);
        if (inChild)
            p.setChildProcessModifier(inChild);
        p.start();
        return FinishProgram(p, 120000);
    }
    QString Record() const { return m_program + "LastRecycle.dat"; }
    QString TrashFiles() const { return m_home + ".local/share/Trash/files"; }
    qsizetype InTrash() const {
        return QDir(TrashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    }
    // count files, each in a folder of its own so that every one goes back into another.
    QStringList MakeFiles(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = m_tree + QString("/f%1/n%1.tmp").arg(i);
            WriteFixture(path, QByteArray::number(i));
            paths << path;
        }
        return paths;
    }
    int Present(const QStringList& paths) const {
        int n = 0;
        for (const QString& path : paths)
            n += QFile::exists(path);
        return n;
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        static int n = 0;
        m_root = m_dir.path() + QString("/case%1/").arg(++n);
        m_tree = m_root + "Tree";
        m_home = m_root + "home/";
        m_program = m_root + "program/";
        QVERIFY(QDir().mkpath(m_home) && QDir().mkpath(m_tree));
    }

    // An undo killed halfway leaves the rest in the record; the next one puts back exactly
    // what is still in the trash and uses the record up.
    void killedUndoResumes() {
        constexpr int count = 4000;
        const QStringList paths = MakeFiles(count);
        QCOMPARE(Tidymoor({"?QR " + m_tree + ",*.tmp"}).exitCode, 0);
        QCOMPARE(Present(paths), 0);

        // Killed as soon as the first line of the record is taken in hand.
        const QByteArray header = "Tidymoor trash record 1\n";
        const int record = ::open(QFile::encodeName(Record()).constData(), O_RDONLY);
        QVERIFY(record >= 0);
        QProcess undo;
        Prepare(undo, {"--undo"});
        // At the lowest priority, so a busy machine cannot let it finish before the kill.
        undo.setChildProcessModifier([] { ::setpriority(PRIO_PROCESS, 0, 19); });
        undo.start();
        QVERIFY(undo.waitForStarted());
        for (int i = 0; i < 200000; ++i) {
            char mark = 'T';
            if (::pread(record, &mark, 1, off_t(header.size())) == 1 && mark != 'T')
                break;
            ::usleep(50);
        }
        ::kill(pid_t(undo.processId()), SIGKILL);
        undo.waitForFinished();
        ::close(record);
        const int backBefore = Present(paths);
        const qsizetype leftBefore = InTrash();
        QVERIFY2(backBefore < count, "the undo finished before it could be stopped");
        QCOMPARE(backBefore + leftBefore, qsizetype(count));

        const ProgramRun resumed = Tidymoor({"--undo"});
        QCOMPARE(resumed.err, QByteArray());
        QCOMPARE(resumed.exitCode, 0);
        // The file the killed undo had in hand may be counted again, never one more.
        const qint64 restored = resumed.out.split(' ').value(0).toLongLong();
        QVERIFY2(restored >= leftBefore && restored <= leftBefore + 1, resumed.out);
        QCOMPARE(Present(paths), count);
        QCOMPARE(InTrash(), 0);
        QVERIFY(!QFile::exists(Record()));
        QCOMPARE(Tidymoor({"--undo"}).err, QByteArray("tidymoor: there is nothing to undo\n"));
    }

    // Hundreds of files into as many folders, with a descriptor limit far below their number.
    void fewDescriptors() {
        constexpr int count = 500;
        const QStringList paths = MakeFiles(count);
        QCOMPARE(Tidymoor({"?QR " + m_tree + ",*.tmp"}).exitCode, 0);
        const ProgramRun undo = Tidymoor({"--undo"}, [] {
            const struct rlimit limit { 64, 64 };
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        QCOMPARE(undo.err, QByteArray());
        QCOMPARE(undo.out, QByteArray("500 file(s) restored.\n"));
        QCOMPARE(undo.exitCode, 0);
        QCOMPARE(Present(paths), count);
    }

    // In a program folder that users share, another user's --undo touches neither the record
    // nor the trash; the owner's undo still works afterwards.
    void anotherUsersUndo() {
        if (::geteuid() != 0)
            QSKIP("running as another user needs root");
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        // The other user must reach the test folder and the program itself: a checkout under a
        // home of mode 700 (root's, in a chroot) keeps it out.
        const auto othersReach = [](const QString& path) {
            for (QString p = path; p.size() > 1; p = QFileInfo(p).path()) {
                struct stat st;
                if (::stat(QFile::encodeName(p).constData(), &st) != 0 || !(st.st_mode & 01))
                    return false;
            }
            return true;
        };
        if (!othersReach(m_root))
            QSKIP("the test folder cannot be reached by another user");
        if (!othersReach(TidymoorProgram()))
            QSKIP("the program cannot be run by another user");
        const QStringList paths = MakeFiles(3);
        QCOMPARE(Tidymoor({"?QR " + m_tree + ",*.tmp"}).exitCode, 0);
        QVERIFY(::chmod(QFile::encodeName(m_program).constData(), 0777) == 0);
        const QByteArray record = ReadAll(Record());

        const ProgramRun other = Tidymoor({"--undo"}, [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
        QCOMPARE(other.exitCode, 1);
        QCOMPARE(other.out, QByteArray("0 file(s) restored.\n"));
        QCOMPARE(other.err, "tidymoor: The undo record '" + Record().toUtf8() +
                                "' belongs to another user; it was left as it is.\n");
        QCOMPARE(ReadAll(Record()), record);
        QCOMPARE(InTrash(), 3);

        const ProgramRun owner = Tidymoor({"--undo"});
        QCOMPARE(owner.out, QByteArray("3 file(s) restored.\n"));
        QCOMPARE(owner.exitCode, 0);
        QCOMPARE(Present(paths), 3);
    }

    // A record that is not one: said on standard error, exit status 1, the record and the
    // trash as they were.
    void damagedRecord_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QByteArray>("why");
        QTest::newRow("CR LF") << "crlf" << QByteArray("its lines end in CR LF");
        QTest::newRow("a folder") << "folder" << QByteArray("it is a folder");
    }
    void damagedRecord() {
        QFETCH(QString, spoil);
        QFETCH(QByteArray, why);
        MakeFiles(2);
        QCOMPARE(Tidymoor({"?QR " + m_tree + ",*.tmp"}).exitCode, 0);
        QByteArray record = ReadAll(Record());
        if (spoil == "crlf") {
            record.replace("\n", "\r\n");
            WriteFixture(Record(), record);
        } else {
            QVERIFY(QFile::remove(Record()) && QDir().mkpath(Record()));
        }
        const ProgramRun undo = Tidymoor({"--undo"});
        QCOMPARE(undo.exitCode, 1);
        QCOMPARE(undo.out, QByteArray("0 file(s) restored.\n"));
        QCOMPARE(undo.err, "tidymoor: The undo record '" + Record().toUtf8() + "' is damaged (" +
                               why + "); it was left as it is.\n");
        if (spoil == "crlf")
            QCOMPARE(ReadAll(Record()), record);
        else
            QVERIFY(QFileInfo(Record()).isDir());
        QCOMPARE(InTrash(), 2);
    }
};

QTEST_GUILESS_MAIN(UndoRunTest)
#include "tst_undorun.moc"
