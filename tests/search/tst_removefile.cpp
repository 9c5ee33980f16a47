// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFixture.h"
#include "TestTree.h"
#include "platform/FakePlatform.h"
#include "search/RemoveFile.h"
#include "search/SearchHost.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Plays the user without showing a window: every request is kept, then answered at once, message
// boxes with their default button and replace questions with replaceAnswer.
class RecordingHost : public SearchHost {
public:
    QList<MessageRequest> messages;
    QList<QStringList> replaceQuestions;
    int forms = 0;
    bool replaceAnswer = false;

    MsgResult MessageBox(const MessageRequest& request) override {
        messages << request;
        return request.defaultButton;
    }
    int AskMessageForm(const QString& text, const QString& tag) override {
        ++forms;
        // The base class still works out the answer; this override only counts the call, so the
        // texts of forms are not kept.
        return SearchHost::AskMessageForm(text, tag);
    }
    bool AskReplace(const QString& existing, const QString& source) override {
        // The existing file comes first and the source second, the order moveOntoSameName compares
        // against.
        replaceQuestions << QStringList{existing, source};
        return replaceAnswer;
    }
    // Adds up all three kinds of contact with the user. The tests compare it with zero, meaning
    // that the operation went through silently.
    int Questions() const { return int(messages.size() + replaceQuestions.size()) + forms; }
};

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// An unreadable or missing file gives the same empty array as an empty file. The tests therefore
// expect content that is not empty, so a lost file cannot pass as a kept one.
QByteArray Content(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Uses lstat, so a symbolic link would be described itself and not followed. The struct starts
// zeroed because the result of the call is not looked at.
struct stat StatOf(const QString& path) {
    struct stat st {};
    ::lstat(Native(path).constData(), &st);
    return st;
}

// Switches the immutable mark of a file and returns false if the file cannot be opened, its file
// system has no such flags, or the process lacks the privilege.
bool SetImmutable(const QString& path, bool on) {
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Only one bit changes and the other flags are written back as read. If reading them failed,
    // the && on the next step keeps this made-up value from being written.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// Runs RemoveFile on real files in a temporary folder, with the platform and host replaced through
// m_fresh. Qt Test calls initTestCase once, then init and cleanup around each data row. Files stay
// in the shared folder between rows, so a test sets up what it needs under its own names.
class RemoveFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built from m_dir.path(), so m_dir has to stay declared above it: members are initialised in
    // order of declaration.
    const TestTree m_files{m_dir.path()};
    FakePlatform m_platform;
    RecordingHost m_host;
    QProcessEnvironment m_trashEnv;
    QStringList m_cleanups; // files made undeletable, to be made deletable again

    // Runs a command-line tool on the test's trash and blocks for up to 60 seconds. The process
    // object belongs to the test object, so callers read its output and exit code but do not
    // delete it.
    QProcess* RunTrashTool(const QString& tool, const QStringList& args, const QByteArray& input) {
        auto* p = new QProcess(this);
        p->setProcessEnvironment(m_trashEnv);
        p->start(tool, args);
        p->write(input);
        // Ends the tool's standard input, so a tool that reads on after the given text sees the
        // end of it instead of waiting.
        p->closeWriteChannel();
        p->waitForFinished(60000);
        return p;
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The home trash of this run lives in the test's own folder, for the tool and for us.
        const QString home = m_dir.filePath("home");
        const QString data = m_dir.filePath("data");
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(data));
        qputenv("HOME", Native(home));
        m_fresh.SetEnv("XDG_DATA_HOME", Native(data));
        // The tool gets the same HOME and XDG_DATA_HOME as this process. If they differed, it
        // would look into another trash and not find the recycled file.
        m_trashEnv = QProcessEnvironment::systemEnvironment();
        m_trashEnv.insert("HOME", home);
        m_trashEnv.insert("XDG_DATA_HOME", data);
        // The output is decoded as UTF-8 later, so the tool must write UTF-8 whatever the locale
        // of the machine, or the row that is not ASCII would not match.
        m_trashEnv.insert("LC_ALL", "C.UTF-8");
        m_fresh.UsePlatform(m_platform);
        m_fresh.UseHost(m_host);
    }
    void init() {
        m_platform.Reset();
        // Assigned over instead of made anew, because UseHost was given this object once for the
        // whole run. It also sets replaceAnswer back to false.
        m_host = RecordingHost();
    }
    void cleanup() {
        // Undoes both ways of locking, whichever was used; the needless one does no harm. It runs
        // after failed and skipped tests too, since otherwise the temporary folder could not be
        // removed at the end.
        for (const QString& path : std::as_const(m_cleanups)) {
            SetImmutable(path, false);
            ::chmod(Native(QFileInfo(path).path()).constData(), 0755);
        }
        m_cleanups.clear();
    }
    void cleanupTestCase() { m_fresh.EndTest(); }

    // Trash info files store paths percent-encoded, so each name has characters that must survive
    // encoding and decoding: blanks, a literal percent sign, letters outside ASCII.
    void trashListedAndRestored_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "old report.txt";
        QTest::newRow("percent and blanks") << "50% done  (copy).txt";
        QTest::newRow("not ASCII") << QString::fromUtf8("Übersicht–été.odt");
    }
    void trashListedAndRestored() {
        QFETCH(QString, name);
        const QString list = QStandardPaths::findExecutable("trash-list");
        const QString restore = QStandardPaths::findExecutable("trash-restore");
        if (list.isEmpty() || restore.isEmpty())
            QSKIP("trash-cli is not installed (scripts/install-deps.sh installs it)");
        // A folder of its own, so that restoring from it has exactly one choice: 0.
        const QString folder =
            m_dir.filePath(QStringLiteral("docs%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/" + name;
        QVERIFY(m_files.File(path, "keep me\r\n"));

        QCOMPARE(RemoveFile(path, QString(), RemoveOperation::Recycle, m_fresh.Run().Counters),
                 RemoveStatus::Done);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(m_host.Questions(), 0);

        QProcess* p = RunTrashTool(list, {}, {});
        QCOMPARE(p->exitCode(), 0);
        QStringList originals;
        // A line reads "DATE TIME /path", so everything from field 2 on is the path. Blanks inside
        // it are kept, even doubled ones: "DATE TIME /x/50% done  (copy).txt" gives "/x/50% done
        // (copy).txt".
        for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split('\n'))
            originals << line.section(' ', 2);
        QVERIFY2(originals.contains(path), qPrintable(originals.join('|')));

        p = RunTrashTool(restore, {folder}, "0\n");
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(Content(path), QByteArray("keep me\r\n"));
    }

    // Recycling never asks, but a file that is not there is told: otherwise it just stays.
    void recycleOfMissingFileIsToldNotAsked() {
        const QString path = m_dir.filePath("never there.txt");
        QCOMPARE(RemoveFile(path, QString(), RemoveOperation::Recycle, m_fresh.Run().Counters),
                 RemoveStatus::Gone);
        QVERIFY(m_host.replaceQuestions.isEmpty());
        QCOMPARE(m_host.messages.size(), 1);
        QCOMPARE(m_host.messages[0].text, "'" + path + "' is already gone.");
    }

    // On POSIX systems, unlinking needs write permission on the folder, not on the file, so mode
    // 0444 must neither stop the deletion nor raise a message.
    void deleteReadOnly() {
        const QString path = m_dir.filePath("read-only.txt");
        QVERIFY(m_files.File(path, "x", 0444));
        QCOMPARE(RemoveFile(path, QString(), RemoveOperation::Delete, m_fresh.Run().Counters),
                 RemoveStatus::Done);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(m_host.messages.isEmpty());
    }

    void deleteFailureShowsMessage() {
        const QString folder = m_dir.filePath("locked");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/held.txt";
        QVERIFY(m_files.File(path, "held", 0640));
        // Noted before the locking, so that cleanup() unlocks the file even if a later check ends
        // the test early.
        m_cleanups << path;
        // Root may unlink anything in any folder, but not an immutable file.
        const bool locked = ::geteuid() == 0 ? SetImmutable(path, true)
                                             : ::chmod(Native(folder).constData(), 0555) == 0;
        if (!locked)
            QSKIP("cannot make a file undeletable here");

        QCOMPARE(RemoveFile(path, QString(), RemoveOperation::Delete, m_fresh.Run().Counters),
                 RemoveStatus::Failed);
        QCOMPARE(m_host.messages.size(), 1);
        // The reason, as the other operations give it: root met the immutable mark.
        const QString reason =
            QString::fromLocal8Bit(std::strerror(::geteuid() == 0 ? EPERM : EACCES));
        QCOMPARE(m_host.messages[0].text,
                 "Could not remove '" + path + "'.\n\ncannot delete: " + reason);
        QCOMPARE(m_host.messages[0].title, QStringLiteral("Access Denied"));
        QVERIFY(m_host.messages[0].icon == MsgIcon::Critical);
        QCOMPARE(Content(path), QByteArray("held"));
        // Mode 0640 must still be there: a failed deletion may not leave the file with changed
        // permissions.
        QCOMPARE(StatOf(path).st_mode & 07777, mode_t(0640));
    }

    void moveAcrossFileSystems() {
        QTemporaryDir shm("/dev/shm/tst_removefile-XXXXXX");
        QVERIFY(shm.isValid());
        // The rename call cannot cross file systems, so only with two different devices does the
        // move have to copy the content and then delete the source.
        if (StatOf(shm.path()).st_dev == StatOf(m_dir.path()).st_dev)
            QSKIP("/dev/shm and the temporary folder are on one file system");
        const QString source = shm.filePath("photo.raw");
        QByteArray content(300000, '\0');
        // The count is in 32-bit numbers: 300000 / 4 = 75000 fills the array exactly. The fixed
        // seed gives the same bytes in every run.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(content.data()),
                                      content.size() / 4);
        QVERIFY(m_files.File(source, content, 0604));
        // Access time comes first, modification time second. They differ, so swapping them in the
        // copy would show.
        const struct timespec times[2] = {{1500000000, 123456789}, {1400000000, 987654321}};
        QVERIFY(::utimensat(AT_FDCWD, Native(source).constData(), times, 0) == 0);
        const QString target = m_dir.filePath("moved");
        QVERIFY(QDir().mkpath(target));

        QCOMPARE(RemoveFile(source, target + "/", RemoveOperation::Move, m_fresh.Run().Counters),
                 RemoveStatus::Done);
        QVERIFY(!QFileInfo::exists(source));
        const QString moved = target + "/photo.raw";
        const struct stat st = StatOf(moved); // before reading, which may move the access time
        QCOMPARE(Content(moved), content);
        QCOMPARE(st.st_mode & 07777, mode_t(0604));
        // Copying reads the source, which can itself move the access time, so the copy has to
        // carry the time from before that.
        QCOMPARE(qint64(st.st_atim.tv_sec), qint64(1500000000));
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1400000000));
        QCOMPARE(qint64(st.st_mtim.tv_nsec), qint64(987654321));
        // Hidden files are listed too, so a temporary file left beside the result would fail the
        // test.
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.raw"});
        QCOMPARE(m_host.Questions(), 0);
    }

    // The copy runs out of room halfway (a file-size limit stands in for a full disk): the
    // source stays whole and the target folder keeps no piece of it.
    void moveKeepsSourceWhenCopyFails() {
        QTemporaryDir shm("/dev/shm/tst_removefile-XXXXXX");
        QVERIFY(shm.isValid());
        if (StatOf(shm.path()).st_dev == StatOf(m_dir.path()).st_dev)
            QSKIP("/dev/shm and the temporary folder are on one file system");
        const QString source = shm.filePath("big.iso");
        const QByteArray content(256 * 1024, 'z');
        // Written before the limit is lowered, since the limit would hit this file as well.
        QVERIFY(m_files.File(source, content));
        const QString target = m_dir.filePath("full");
        QVERIFY(QDir().mkpath(target));

        struct rlimit before {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit small = before;
        // Only the soft limit drops, so it can be raised again without privileges. At 64 KiB, the
        // 256 KiB copy fails after a quarter.
        small.rlim_cur = 64 * 1024;
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the move can handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked only after limit and handler are restored: a failing
        // QCOMPARE returns at once and would leave the small limit to the tests that follow.
        const RemoveStatus result =
            RemoveFile(source, target + "/", RemoveOperation::Move, m_fresh.Run().Counters);
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(result != RemoveStatus::Done);
        QCOMPARE(Content(source), content);
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Both ways of moving are tried with both answers, since a plain rename would silently replace
    // the existing file.
    void moveOntoSameName_data() {
        QTest::addColumn<bool>("acrossFileSystems");
        QTest::addColumn<bool>("answer");
        QTest::newRow("same file system, no") << false << false;
        QTest::newRow("same file system, yes") << false << true;
        QTest::newRow("across file systems, no") << true << false;
        QTest::newRow("across file systems, yes") << true << true;
    }
    void moveOntoSameName() {
        QFETCH(bool, acrossFileSystems);
        QFETCH(bool, answer);
        QTemporaryDir shm("/dev/shm/tst_removefile-XXXXXX");
        QVERIFY(shm.isValid());
        const QString from = acrossFileSystems ? shm.path() : m_dir.filePath("from");
        const QString to = m_dir.filePath("to");
        QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
        const QString source = from + "/same.txt";
        const QString existing = to + "/same.txt";
        QVERIFY(m_files.File(source, "new"));
        QVERIFY(m_files.File(existing, "old"));
        m_host.replaceAnswer = answer;

        const RemoveStatus result =
            RemoveFile(source, to + "/", RemoveOperation::Move, m_fresh.Run().Counters);
        // Comparing the whole list also proves that the question came exactly once.
        QCOMPARE(m_host.replaceQuestions, QList<QStringList>({{existing, source}}));
        QVERIFY(m_host.messages.isEmpty());
        if (answer) {
            QCOMPARE(result, RemoveStatus::Done);
            QVERIFY(!QFileInfo::exists(source));
            QCOMPARE(Content(existing), QByteArray("new"));
        } else {
            QVERIFY(result != RemoveStatus::Done);
            QCOMPARE(Content(source), QByteArray("new"));
            QCOMPARE(Content(existing), QByteArray("old"));
        }
    }

    // A code that names no operation touches nothing and is not reported as done: a caller
    // would otherwise count the file as removed.
    void unknownOperation_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("0") << 0;
        QTest::newRow("4") << 4;
        QTest::newRow("255") << 255;
    }
    void unknownOperation() {
        QFETCH(int, operation);
        const QString path = m_dir.filePath("untouched.txt");
        QVERIFY(m_files.File(path, "still here"));
        // Read beforehand, so the check is on the increase of one and does not depend on what
        // earlier tests counted.
        const qint64 notRemoved = m_fresh.Run().Counters.NotRemovedCount;
        QCOMPARE(RemoveFile(path, m_dir.filePath("to/"), RemoveOperation(operation),
                            m_fresh.Run().Counters),
                 RemoveStatus::Failed);
        // Deleting, recycling or moving the file would each leave nothing to read here, so this
        // one check covers all three.
        QCOMPARE(Content(path), QByteArray("still here"));
        QCOMPARE(m_host.Questions(), 0);
        QCOMPARE(m_fresh.Run().Counters.NotRemovedCount, notRemoved + 1);
    }
};

QTEST_GUILESS_MAIN(RemoveFileTest)
#include "tst_removefile.moc"
