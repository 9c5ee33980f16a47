// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestTree.h"
#include "platform/FileIdentity.h"
#include "platform/LinuxPlatform.h"
#include "platform/PathCodec.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// First argument with which copyFailingMidway starts this same program again; main() looks for it
// before it sets up any test.
const char* const ChildArgument = "--move-with-file-size-limit";

// Needed for the raw calls below, since a name such as "caf\xe9 %25.txt" can be reached only by
// its own bytes.
QByteArray Bytes(const QString& path) {
    return PathCodec::Encode(path);
}

// Reads through a raw descriptor. A file that cannot be opened gives the text "<missing>", which
// tells it apart from an empty one when a comparison fails.
QByteArray ReadFile(const QString& path) {
    const int fd = ::open(Bytes(path).constData(), O_RDONLY);
    if (fd < 0)
        return QByteArray("<missing>");
    QByteArray out;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    ::close(fd);
    return out;
}

// Uses lstat, so a link counts by itself, even one whose target does not exist, as in
// moveLinkAcross.
bool Exists(const QString& path) {
    struct stat st;
    return ::lstat(Bytes(path).constData(), &st) == 0;
}

// QDir leaves out names that are not UTF-8, which is just what a leftover might be.
QStringList NamesIn(const QString& folder) {
    QStringList names;
    // The temporary LinuxPlatform is gone before the loop starts, so the Folder has to work
    // without it.
    if (std::unique_ptr<Folder> f = LinuxPlatform().OpenFolder(folder)) {
        for (const FolderEntry& e : f->Entries())
            names << e.name;
    }
    names.sort();
    return names;
}

// A folder on a file system other than the temporary folder's, or empty.
QString OtherFileSystemBase() {
    // Two paths lie on different file systems when their device numbers differ. Only then can a
    // plain rename not do the move, which forces a copy.
    struct stat shm, tmp;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(Bytes(QDir::tempPath()).constData(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev || ::access("/dev/shm", W_OK) != 0)
        return {};
    // QTemporaryDir replaces the six X with characters that make the name unique.
    return QStringLiteral("/dev/shm/tst_move-XXXXXX");
}

} // namespace

// Checks moving, deleting, reading and dating single files on a real disk. Each test gets fresh
// "src" and "dst" folders from init() and verifies both the result code and what is left on disk,
// above all that a refused or failed move keeps the source. Moves that need a second file system
// are skipped where none is to be had.
class MoveTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in a slash, like the folder paths built from it, so names can be appended directly.
    QString m_root;
    LinuxPlatform m_platform;
    std::optional<TestTree> m_tree;

private Q_SLOTS:
    // Runs before each test and each data row, so files left by a declined move or a failed check
    // do not reach the next one.
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        m_tree.emplace(m_root);
        // With -f the folders need not exist yet, as on the first call.
        QProcess::execute("rm", {"-rf", "--", m_dir.path() + "/src", m_dir.path() + "/dst"});
        QVERIFY(QDir().mkpath(m_root + "src"));
        QVERIFY(QDir().mkpath(m_root + "dst"));
    }

    // Same file system or across, an existing name asks first; "no" changes nothing.
    void move_data() {
        QTest::addColumn<bool>("acrossFileSystems");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("name");

        // The same four cases run twice, which makes eight rows; the result must not depend on
        // whether the file is renamed or copied.
        for (bool across : {false, true}) {
            const QByteArray where = across ? "across, " : "same fs, ";
            QTest::newRow(where + "free name") << across << false << false << "a b.txt";
            // Holds a byte that is not UTF-8 and a literal "%25", and both must arrive unchanged.
            QTest::newRow(where + "name not UTF-8")
                << across << false << false << PathCodec::Decode("caf\xe9 %25.txt");
            QTest::newRow(where + "existing, declined") << across << true << false << "x.txt";
            QTest::newRow(where + "existing, replaced") << across << true << true << "x.txt";
        }
    }
    void move() {
        QFETCH(bool, acrossFileSystems);
        QFETCH(bool, targetExists);
        QFETCH(bool, replace);
        QFETCH(QString, name);

        QTemporaryDir other(OtherFileSystemBase());
        if (acrossFileSystems && (OtherFileSystemBase().isEmpty() || !other.isValid()))
            QSKIP("needs /dev/shm on a file system of its own");
        const QString source = (acrossFileSystems ? other.path() + "/" : m_root + "src/") + name;
        const QString target = m_root + "dst/" + name;
        // A failed check returns from the function at once, so the removal hangs on a guard. It
        // uses rm, which also takes names that are not UTF-8.
        auto cleanup = qScopeGuard([&] { QProcess::execute("rm", {"-rf", "--", other.path()}); });

        // At more than 300000 bytes the file is larger than the 65536-byte buffer of ReadFile, and
        // its end carries the name.
        const QByteArray content = QByteArray(300000, 'c') + name.toUtf8();
        m_tree->File(source, content, 0640);
        // Times long past, so a target that merely got the time of the move would fail below.
        QVERIFY(m_tree->Times(source, FileTime{1100000000, 111}, FileTime{1300000000, 222000}));
        if (targetExists)
            m_tree->File(target, "old target");

        // Records what the question was asked with: the target first, then the source.
        QStringList asked;
        const FileOpResult r =
            m_platform.MoveFile(source, m_root + "dst/", [&](const QString& t, const QString& s) {
                asked << t << s;
                return replace;
            });

        // A free name must not lead to a question, and an existing one to exactly one.
        QCOMPARE(asked, targetExists ? (QStringList{target, source}) : QStringList());
        if (targetExists && !replace) {
            QCOMPARE(r.code, FileOpResult::Declined);
            QCOMPARE(ReadFile(source), content);
            QCOMPARE(ReadFile(target), QByteArray("old target"));
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.message));
        QVERIFY(!Exists(source));
        // Times first: reading the copy may move its access time.
        struct stat st;
        QCOMPARE(::stat(Bytes(target).constData(), &st), 0);
        // The mask drops the file type and keeps the permission, set-id and sticky bits.
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1300000000));
        // 222000 nanoseconds are 222 whole microseconds, so the value also survives a file system
        // that keeps no finer time.
        QCOMPARE(qint64(st.st_mtim.tv_nsec), qint64(222000));
        QCOMPARE(qint64(st.st_atim.tv_sec), qint64(1100000000));
        QCOMPARE(ReadFile(target), content);
        // The target must be alone in the folder, which shows that no temporary file stayed
        // behind.
        QCOMPARE(NamesIn(m_root + "dst"), QStringList{PathCodec::Decode(Bytes(name))});
    }

    void moveLinkAcross() {
        QTemporaryDir other(OtherFileSystemBase());
        if (OtherFileSystemBase().isEmpty() || !other.isValid())
            QSKIP("needs /dev/shm on a file system of its own");
        const QString link = other.path() + "/link";
        // The target does not exist, so a move that followed the link would have nothing to copy.
        QCOMPARE(::symlink("/nowhere/target", Bytes(link).constData()), 0);
        // This folder is given without a closing slash, unlike in the other tests; both forms must
        // work. The name is free, so no question function is needed.
        QVERIFY(m_platform.MoveFile(link, m_root + "dst", nullptr).ok());
        QCOMPARE(QFile::symLinkTarget(m_root + "dst/link"), QString("/nowhere/target"));
        QVERIFY(!Exists(link));
    }

    // The answer is yes to replacing, so the question cannot be what stops the move. Clearing the
    // target first would destroy the only copy.
    void moveOntoItself() {
        m_tree->File(m_root + "src/self.txt", "self");
        const FileOpResult r = m_platform.MoveFile(m_root + "src/self.txt", m_root + "src/",
                                                   [](auto&, auto&) { return true; });
        QVERIFY(!r.ok());
        QCOMPARE(ReadFile(m_root + "src/self.txt"), QByteArray("self"));
    }

    // A write failing halfway through a copy to another file system (here: the file size
    // limit, with SIGXFSZ ignored so write() reports EFBIG) keeps the source whole and leaves
    // nothing in the target folder.
    void copyFailingMidway() {
        QTemporaryDir other(OtherFileSystemBase());
        if (OtherFileSystemBase().isEmpty() || !other.isValid())
            QSKIP("needs /dev/shm on a file system of its own");
        const QString source = other.path() + "/big.bin";
        // The pattern repeats every 251 bytes, which does not divide a power of two, so a chunk
        // written at the wrong place changes the hash.
        QByteArray content(3 * 1024 * 1024, 0);
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char(i * 7 % 251);
        m_tree->File(source, content);

        // The limit applies to a whole process and also lowers the hard limit, so it is set in a
        // child and leaves the test's own writes alone.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {ChildArgument, QString::number(1024 * 1024), source, m_root + "dst/"});
        QVERIFY(child.waitForFinished(60000));
        // Death by SIGXFSZ would count as a crash, not as a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // The child returns 1 when the move reports failure, 0 when it succeeds and 2 when the
        // limit could not be set, so only 1 proves the case meant here.
        QVERIFY2(child.exitCode() == 1, child.readAllStandardError().constData());
        QCOMPARE(QCryptographicHash::hash(ReadFile(source), QCryptographicHash::Sha256),
                 QCryptographicHash::hash(content, QCryptographicHash::Sha256));
        QCOMPARE(NamesIn(m_root + "dst"), QStringList{});
    }

    // A move to a tmpfs the test mounts itself: the copy reports every chunk up to the file's
    // size, and a progress answer of false stops it, removes the partial copy and keeps the
    // source whole.
    void copyProgressAndCancel_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    // With its own mount the target is on another device than the source, whatever the machine's
    // folders look like.
    void copyProgressAndCancel() {
        QFETCH(bool, cancel);
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        const QString mountPoint = m_root + "mnt";
        QVERIFY(QDir().mkpath(mountPoint));
        if (::mount("tidymoor-test", Bytes(mountPoint).constData(), "tmpfs", 0, "size=128m") != 0)
            QSKIP("no tmpfs could be mounted here");
        // Made only after the mount has succeeded, and run on every return from here on.
        // MNT_DETACH takes the mount out of the tree even while something in it is still open.
        const auto unmount =
            qScopeGuard([&] { ::umount2(Bytes(mountPoint).constData(), MNT_DETACH); });

        const QString source = m_root + "src/large.bin";
        // 40 MiB with one mark in each 4096-byte block, its number modulo 251, so blocks that
        // change places alter the hash.
        QByteArray content(40 * 1024 * 1024, 0);
        for (qsizetype i = 0; i < content.size(); i += 4096)
            content[i] = char(i / 4096 % 251);
        m_tree->File(source, content);
        const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Sha256);

        QList<quint64> copied;
        quint64 total = 0;
        // The first function is empty as the name is free. The last one gets the bytes copied so
        // far and the full size; in the cancel row it answers false from 8388608 bytes on.
        const FileOpResult result = m_platform.MoveFile(
            source, mountPoint + "/", {}, FileIdentity(), [&](quint64 done, quint64 size) {
                copied << done;
                total = size;
                return !(cancel && done >= 8 * 1024 * 1024);
            });
        // More than one report shows that progress comes during the copy, not just at its end.
        QVERIFY(copied.size() > 1);
        QCOMPARE(total, quint64(content.size()));
        QVERIFY(std::is_sorted(copied.begin(), copied.end()));
        if (cancel) {
            // Stopping a copy gives the same code as saying no to a replacement.
            QCOMPARE(result.code, FileOpResult::Declined);
            QVERIFY(copied.last() < quint64(content.size()));
            QCOMPARE(NamesIn(mountPoint), QStringList{});
            QCOMPARE(QCryptographicHash::hash(ReadFile(source), QCryptographicHash::Sha256), hash);
        } else {
            QVERIFY(result.ok());
            QCOMPARE(copied.last(), quint64(content.size()));
            QVERIFY(!Exists(source));
            QCOMPARE(QCryptographicHash::hash(ReadFile(mountPoint + "/large.bin"),
                                              QCryptographicHash::Sha256),
                     hash);
        }
    }

    // The missing folder is neither created nor taken for a new file name, and the source stays
    // where it is.
    void moveIntoMissingFolderFails() {
        m_tree->File(m_root + "src/f.txt", "f");
        QCOMPARE(m_platform.MoveFile(m_root + "src/f.txt", m_root + "none/", nullptr).code,
                 FileOpResult::Failed);
        QVERIFY(Exists(m_root + "src/f.txt"));
    }

    // Delete removes the entry itself, whatever the file's own permissions, and a link's
    // target stays.
    void deleteFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only file") << "readonly";
        QTest::newRow("link") << "link";
        QTest::newRow("name not UTF-8") << "latin1";
    }
    void deleteFile() {
        QFETCH(QString, kind);
        // Made for each kind, though only the link points to it, so the check that it survives can
        // be shared.
        const QString target = m_root + "src/target.txt";
        m_tree->File(target, "t");
        QString path = m_root + "src/victim";
        if (kind == "readonly") {
            // Removing a name needs write permission on its folder, not on the file, so mode 0444
            // must not stand in the way.
            m_tree->File(path, "v", 0444);
        } else if (kind == "link") {
            QCOMPARE(::symlink(Bytes(target).constData(), Bytes(path).constData()), 0);
        } else {
            path = m_root + PathCodec::Decode("src/victim\xe9");
            m_tree->File(path, "v");
        }
        const FileOpResult r = m_platform.DeleteFile(path);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QVERIFY(!Exists(path));
        QCOMPARE(ReadFile(target), QByteArray("t"));
        // A second deletion finds nothing and must say Gone, which callers can tell from Failed.
        QCOMPARE(m_platform.DeleteFile(path).code, FileOpResult::Gone);
    }

    // The file holds ten digits. Offset 8 with count 10 gives only "89", and offset 20 gives
    // nothing, yet both count as success.
    void readBytes_data() {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("head") << qint64(0) << qint64(4) << QByteArray("0123");
        QTest::newRow("middle") << qint64(3) << qint64(3) << QByteArray("345");
        QTest::newRow("past the end is short") << qint64(8) << qint64(10) << QByteArray("89");
        QTest::newRow("beyond the end is empty") << qint64(20) << qint64(4) << QByteArray();
    }
    void readBytes() {
        QFETCH(qint64, offset);
        QFETCH(qint64, count);
        QFETCH(QByteArray, expected);
        const QString path = m_root + "src/digits";
        m_tree->File(path, "0123456789");
        // With relatime, Linux renews the access time on a read when it is not later than the
        // write time. Setting both equal makes an ordinary read visible to the last check.
        QVERIFY(m_tree->Times(path, FileTime{1000000000, 0}, FileTime{1000000000, 0}));
        QByteArray got;
        QVERIFY(m_platform.ReadBytes(path, offset, count, got));
        QCOMPARE(got, expected);
        struct stat st;
        QCOMPARE(::stat(Bytes(path).constData(), &st), 0);
        QCOMPARE(qint64(st.st_atim.tv_sec), qint64(1000000000));
    }

    // Neither a FIFO (which would block) nor a link (which would be followed) is read.
    void readBytesRefuses() {
        QCOMPARE(::mkfifo(Bytes(m_root + "src/pipe").constData(), 0644), 0);
        m_tree->File(m_root + "src/real", "data");
        QCOMPARE(::symlink("real", Bytes(m_root + "src/link").constData()), 0);
        // Filled beforehand, so the check below can tell a cleared buffer from an untouched one.
        QByteArray got = "stale";
        QVERIFY(!m_platform.ReadBytes(m_root + "src/pipe", 0, 4, got));
        QVERIFY(got.isEmpty());
        QVERIFY(!m_platform.ReadBytes(m_root + "src/link", 0, 4, got));
        QVERIFY(!m_platform.ReadBytes(m_root + "src", 0, 4, got));
        QVERIFY(!m_platform.ReadBytes(m_root + "src/missing", 0, 4, got));
    }

    void setLastAccessTime() {
        const QString path = m_root + "src/dated";
        m_tree->File(path, "d");
        QVERIFY(m_tree->Times(path, FileTime{1000000000, 5}, FileTime{1200000000, 6}));
        // Only the access time may move: the write time, down to its 6 nanoseconds, is checked to
        // be as set before.
        QVERIFY(m_platform.SetLastAccessTime(path, RawTime{1500000000, 7, true}));
        FindData fd;
        QVERIFY(m_platform.Describe(path, fd));
        QCOMPARE(fd.lastAccessTime, (RawTime{1500000000, 7, true}));
        QCOMPARE(fd.lastWriteTime, (RawTime{1200000000, 6, true}));
        QVERIFY(!m_platform.SetLastAccessTime(m_root + "src/missing", RawTime{1, 0, true}));
    }
};

// Written out, not made by a Qt macro, because the program has a second role: with the child
// argument it does one move under a size limit and reports through its exit code.
int main(int argc, char** argv) {
    // Five arguments: the program, ChildArgument, the limit in bytes, the source and the target
    // folder.
    if (argc == 5 && qstrcmp(argv[1], ChildArgument) == 0) {
        // By default this signal ends the process. Ignored, it lets write() fail with an error the
        // move can handle, so this has to come before the move.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = rlim_t(QByteArray(argv[2]).toLongLong());
        const struct rlimit rl = {limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0)
            return 2;
        // The raw argument bytes are decoded directly, as this branch runs without a
        // QCoreApplication.
        const FileOpResult r = LinuxPlatform().MoveFile(PathCodec::Decode(argv[3]),
                                                        PathCodec::Decode(argv[4]), nullptr);
        return r.ok() ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    MoveTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_move.moc"
