#include "EngineFixtures.h"
#include "TestFixture.h"
#include "TestTree.h"

#include "search/ProgramFolder.h"
#include "platform/LinuxTrash.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/RemoveFile.h"
#include "search/SearchState.h"
#include "search/UndoLastRecycle.h"
#include "search/UndoRecord.h"

#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Undo on real trash cans: the home trash under a temporary XDG_DATA_HOME and, as root, the
// trash at the top of a tmpfs of its own. What is left in the trash is asked of a trash client.

namespace {

// Bytes, mode and times of every file below root, by relative path: what "given back exactly"
// means here.
struct Shot {
    QByteArray bytes;
    mode_t mode = 0;
    struct timespec atime {};
    struct timespec mtime {};
    bool operator==(const Shot& o) const {
        return bytes == o.bytes && mode == o.mode && atime.tv_sec == o.atime.tv_sec &&
               atime.tv_nsec == o.atime.tv_nsec && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// Read without touching the last-access time, which is part of what is compared.
QByteArray ReadQuietly(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOATIME);
    if (fd < 0)
        return "<unreadable>";
    QByteArray out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fd);
    return out;
}

std::map<QString, Shot> Snapshot(const QString& root) {
    std::map<QString, Shot> shots;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        shots[path.mid(root.size())] = {ReadQuietly(path), st.st_mode, st.st_atim, st.st_mtim};
    }
    return shots;
}

// A file with its own mode and nanosecond times, so a restore by copy would show.
void MakeFile(const QString& path, const QByteArray& content, mode_t mode, qint64 seconds) {
    const TestTree tree(QFileInfo(path).path());
    QVERIFY(tree.File(path, content, mode));
    QVERIFY(tree.Times(path, FileTime{seconds, 123456789}, FileTime{seconds - 86400, 987654321}));
}

void Recycle(const QStringList& paths) {
    for (const QString& path : paths)
        QCOMPARE(RemoveFile(path, QString(), nullptr, RemoveOperation::Recycle),
                 RemoveStatus::Done);
    FinishRemovals();
}

QStringList Names(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class UndoTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_data;
    QString m_tree;
    RecordingHost m_host;

    QString Trash() const { return m_data + "Trash/"; }

    // What trash-list shows of this test's tree.
    QStringList Listed(const QString& below) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", m_data.chopped(1));
        p.setProcessEnvironment(env);
        p.start("trash-list", {});
        if (!p.waitForFinished(60000))
            return {"trash-list did not finish"};
        QStringList paths;
        for (const QString& line :
             QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            if (const QString path = line.section(' ', 2); path.startsWith(below))
                paths << path;
        return paths;
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.path() + "/data/";
        QVERIFY(QDir().mkpath(m_data));
        QVERIFY(QDir().mkpath(m_dir.path() + "/program"));
        m_fresh.SetEnv("XDG_DATA_HOME", QFile::encodeName(m_data.chopped(1)));
        m_fresh.UseHome(m_dir.path() + "/program");
        InstallUndoRecord();
        m_fresh.UseHost(m_host);
    }
    void cleanupTestCase() {
        m_fresh.EndTest();
        LinuxTrash::SetRecorder(nullptr);
    }
    void init() {
        m_tree = m_dir.path() + "/tree/";
        QDir(m_tree).removeRecursively();
        QDir(Trash()).removeRecursively();
        LinuxTrash::ForgetTrashCans();
        TheUndoRecord().Discard();
        m_fresh.Renew();
        m_host = RecordingHost();
    }

    // A whole tree goes to the trash and comes back with its bytes, modes and times, and the
    // trash keeps nothing of it.
    void restoresTreeExactly() {
        MakeFile(m_tree + "a.tmp", "alpha", 0640, 1500000000);
        MakeFile(m_tree + "sub/b.tmp", QByteArray(70000, 'b'), 0755, 1400000000);
        MakeFile(m_tree + "sub/deeper/.c.tmp", "", 0400, 1300000000);
        // The same name twice: the trash gives the second its own entry name.
        MakeFile(m_tree + "sub/deeper/a.tmp", "other alpha", 0600, 1200000000);
        const auto before = Snapshot(m_tree);

        BeginRemovalRun();
        Recycle({m_tree + "a.tmp", m_tree + "sub/b.tmp", m_tree + "sub/deeper/.c.tmp",
                 m_tree + "sub/deeper/a.tmp"});
        QVERIFY(Snapshot(m_tree).empty());
        QCOMPARE(Listed(m_tree).size(), 4);
        QVERIFY(CanUndoLastRecycle());

        const UndoSummary summary = UndoLastRecycle();
        QCOMPARE(summary.Text(), QStringLiteral("4 file(s) restored."));
        QVERIFY(Snapshot(m_tree) == before);
        QCOMPARE(Listed(m_tree), QStringList());
        QCOMPARE(Names(Trash() + "files"), QStringList());
        QCOMPARE(Names(Trash() + "info"), QStringList());
        // The strip filled as the files went back.
        QVERIFY(TheSearch().ProgressX > 0);

        // Once only.
        QVERIFY(!CanUndoLastRecycle());
        QVERIFY(!UndoLastRecycle().hadRecord);
    }

    // A file that cannot go back is left where it is and named; the others still go back, and
    // nothing is overwritten.
    void leavesWhatCannotGoBack_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("line");
        QTest::newRow("place taken") << "taken"
                                     << "' was left in the trash: its place is taken.";
        QTest::newRow("folder gone") << "folder"
                                     << "' was left in the trash: its folder is gone.";
        QTest::newRow("folder now a link") << "link"
                                           << "' was left in the trash: its folder is gone.";
        QTest::newRow("emptied") << "emptied"
                                 << "' is no longer in the trash.";
        QTest::newRow("restored by another client") << "restored"
                                                    << "' is no longer in the trash.";
        QTest::newRow("another file under its trash name") << "swapped"
                                                           << "' is no longer in the trash.";
        QTest::newRow("information rewritten") << "info"
                                               << "' is no longer in the trash.";
    }
    void leavesWhatCannotGoBack() {
        QFETCH(QString, spoil);
        QFETCH(QString, line);
        const QString victim = m_tree + "gone/x.tmp";
        MakeFile(victim, "precious", 0644, 1500000000);
        MakeFile(m_tree + "keep/y.tmp", "fine", 0644, 1500000000);
        BeginRemovalRun();
        Recycle({victim, m_tree + "keep/y.tmp"});
        const QString inTrash = Trash() + "files/x.tmp";
        const QString info = Trash() + "info/x.tmp.trashinfo";

        QByteArray expectInTrash = "precious";
        if (spoil == "taken") {
            WriteFixture(victim, "newer");
        } else if (spoil == "folder") {
            QVERIFY(QDir(m_tree + "gone").removeRecursively());
        } else if (spoil == "link") {
            QVERIFY(QDir(m_tree + "gone").removeRecursively());
            QVERIFY(QDir().mkpath(m_tree + "elsewhere"));
            QVERIFY(QFile::link(m_tree + "elsewhere", m_tree + "gone"));
        } else if (spoil == "emptied") {
            QVERIFY(QFile::remove(inTrash) && QFile::remove(info));
            expectInTrash = "<none>";
        } else if (spoil == "restored") {
            QVERIFY(QFile::rename(inTrash, victim) && QFile::remove(info));
            expectInTrash = "<none>";
        } else if (spoil == "swapped") {
            QVERIFY(QFile::remove(inTrash));
            WriteFixture(inTrash, "someone else's");
            expectInTrash = "someone else's";
        } else if (spoil == "info") {
            QFile f(info);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[Trash Info]\nPath=/etc/passwd\nDeletionDate=2020-01-01T00:00:00\n");
        }
        const auto placeBefore = Snapshot(m_tree);

        const UndoSummary summary = UndoLastRecycle();
        QCOMPARE(summary.restored, 1);
        QCOMPARE(summary.leftAlone, QStringList{"'" + victim + line});
        QCOMPARE(ReadAll(m_tree + "keep/y.tmp"), QByteArray("fine"));
        // Nothing but y.tmp changed in the tree, and the victim's trash entry is as it was.
        auto placeAfter = Snapshot(m_tree);
        placeAfter.erase("keep/y.tmp");
        QVERIFY(placeAfter == placeBefore);
        QCOMPARE(QFile::exists(inTrash) ? ReadAll(inTrash) : QByteArray("<none>"), expectInTrash);
        if (spoil == "link")
            QCOMPARE(Names(m_tree + "elsewhere"), QStringList());
    }

    // The Space Map recycles whole folders: one comes back with everything in it.
    void folderComesBackWhole() {
        MakeFile(m_tree + "big/one.bin", "1", 0644, 1500000000);
        MakeFile(m_tree + "big/inner/two.bin", "22", 0600, 1400000000);
        const auto before = Snapshot(m_tree);
        BeginRemovalRun();
        QVERIFY(ThePlatform().MoveToTrash(m_tree + "big").ok());
        FinishRemovals();
        QVERIFY(!QFile::exists(m_tree + "big"));
        QCOMPARE(UndoLastRecycle().Text(), QStringLiteral("1 file(s) restored."));
        QVERIFY(Snapshot(m_tree) == before);
        QCOMPARE(Names(Trash() + "files"), QStringList());
    }

    // A new run replaces the record; a run of deletions alone does not.
    void newRunReplacesRecord() {
        MakeFile(m_tree + "first.tmp", "1", 0644, 1500000000);
        MakeFile(m_tree + "second.tmp", "2", 0644, 1500000000);
        MakeFile(m_tree + "deleted.tmp", "3", 0644, 1500000000);
        BeginRemovalRun();
        Recycle({m_tree + "first.tmp"});
        BeginRemovalRun();
        Recycle({m_tree + "second.tmp"});
        BeginRemovalRun();
        QCOMPARE(RemoveFile(m_tree + "deleted.tmp", QString(), nullptr, RemoveOperation::Delete),
                 RemoveStatus::Done);

        QCOMPARE(UndoLastRecycle().Text(), QStringLiteral("1 file(s) restored."));
        QVERIFY(QFile::exists(m_tree + "second.tmp"));
        QVERIFY(!QFile::exists(m_tree + "first.tmp"));
        QVERIFY(!QFile::exists(m_tree + "deleted.tmp"));
        QCOMPARE(Listed(m_tree), QStringList{m_tree + "first.tmp"});
    }

    // A record cut off by a crash, or with a line that does not add up, gives back only the
    // lines that are whole.
    void damagedRecordLinesArePassedOver() {
        MakeFile(m_tree + "a.tmp", "a", 0644, 1500000000);
        MakeFile(m_tree + "b.tmp", "b", 0644, 1500000000);
        BeginRemovalRun();
        Recycle({m_tree + "a.tmp", m_tree + "b.tmp"});
        const QString path = TheUndoRecord().Path();
        QByteArrayList lines = ReadAll(path).split('\n');
        QCOMPARE(lines.size(), 4); // header, two entries, the empty rest
        // b's line with one character of its trash can changed, then half a line.
        QByteArray bent = lines[2];
        bent[3] = bent[3] == 'a' ? 'b' : 'a';
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines[0] + '\n' + lines[1] + '\n' + bent + '\n' + lines[1].left(20));
        f.close();

        const std::vector<TrashedEntry> entries = TheUndoRecord().Entries();
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].original, QFile::encodeName(m_tree + "a.tmp"));
        QCOMPARE(UndoLastRecycle().restored, 1);
        QVERIFY(QFile::exists(m_tree + "a.tmp"));
        QVERIFY(!QFile::exists(m_tree + "b.tmp"));
    }

    // A name that is not UTF-8 and one with characters the trash escapes go back by their bytes.
    void oddNamesGoBack() {
        const QString odd = PathCodec::Decode(QFile::encodeName(m_tree) + "caf\xe9 %41 #1.tmp");
        QVERIFY(QDir().mkpath(m_tree));
        const int fd = ::open(PathCodec::Encode(odd).constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0 && ::write(fd, "odd", 3) == 3 && ::close(fd) == 0);
        BeginRemovalRun();
        Recycle({odd});
        QCOMPARE(UndoLastRecycle().Text(), QStringLiteral("1 file(s) restored."));
        struct stat st;
        QVERIFY(::lstat(PathCodec::Encode(odd).constData(), &st) == 0);
        QCOMPARE(qint64(st.st_size), qint64(3));
        // QDir cannot name it, so the temporary folder could not remove it either.
        ::unlink(PathCodec::Encode(odd).constData());
    }

    // A folder that another drive now covers would take the file only as a copy: it stays in
    // the trash.
    void neverCopiesAcrossDrives() {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        const QString folder = m_tree + "covered";
        MakeFile(folder + "/x.tmp", "stay", 0644, 1500000000);
        BeginRemovalRun();
        Recycle({folder + "/x.tmp"});
        if (::mount("tidymoor-undo", QFile::encodeName(folder).constData(), "tmpfs", 0,
                    "size=1m") != 0)
            QSKIP("cannot mount a tmpfs here");
        const auto unmount =
            qScopeGuard([&] { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); });

        const UndoSummary summary = UndoLastRecycle();
        QCOMPARE(summary.restored, 0);
        QCOMPARE(summary.leftAlone,
                 QStringList{"'" + folder +
                             "/x.tmp' could not be restored: its folder is on another drive now."});
        QCOMPARE(Names(folder), QStringList());
        QCOMPARE(ReadAll(Trash() + "files/x.tmp"), QByteArray("stay"));
    }

    // The trash at the top of another drive: the file goes there, not home, and back from there.
    void topDirectoryTrash() {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        const QString mount = m_dir.path() + "/drive";
        QVERIFY(QDir().mkpath(mount));
        if (::mount("tidymoor-undo", QFile::encodeName(mount).constData(), "tmpfs", 0, "size=8m") !=
            0)
            QSKIP("cannot mount a tmpfs here");
        const auto unmount = qScopeGuard([&] {
            // The trash writer keeps the cans it used open.
            LinuxTrash::ForgetTrashCans();
            ::umount2(QFile::encodeName(mount).constData(), MNT_DETACH);
        });
        const QString file = mount + "/docs/report.tmp";
        MakeFile(file, "on the other drive", 0604, 1500000000);
        const auto before = Snapshot(mount + "/docs/");

        BeginRemovalRun();
        Recycle({file});
        QVERIFY(
            QFile::exists(mount + "/.Trash-" + QString::number(::getuid()) + "/files/report.tmp"));
        QVERIFY(!QFile::exists(Trash() + "files/report.tmp"));
        QCOMPARE(Listed(mount), QStringList{file});

        QCOMPARE(UndoLastRecycle().Text(), QStringLiteral("1 file(s) restored."));
        QVERIFY(Snapshot(mount + "/docs/") == before);
        QCOMPARE(Listed(mount), QStringList());
    }
};

QTEST_GUILESS_MAIN(UndoTest)
#include "tst_undo.moc"
