// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "TestFixture.h"
#include "TestTree.h"

#include "platform/LinuxTrash.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/ProgramFolder.h"
#include "search/RemoveFile.h"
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
#include <sys/wait.h>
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
    RunCounters counters;
    for (const QString& path : paths)
        QCOMPARE(RemoveFile(path, QString(), RemoveOperation::Recycle, counters),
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
        UninstallUndoRecord();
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
        QVERIFY(TheProgress().ProgressPosition() > 0);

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
        QVERIFY(MoveToTrashRecorded(m_tree + "big", FileIdentity()).ok());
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
        QCOMPARE(RemoveFile(m_tree + "deleted.tmp", QString(), RemoveOperation::Delete,
                            m_fresh.Run().Counters),
                 RemoveStatus::Done);

        QCOMPARE(UndoLastRecycle().Text(), QStringLiteral("1 file(s) restored."));
        QVERIFY(QFile::exists(m_tree + "second.tmp"));
        QVERIFY(!QFile::exists(m_tree + "first.tmp"));
        QVERIFY(!QFile::exists(m_tree + "deleted.tmp"));
        QCOMPARE(Listed(m_tree), QStringList{m_tree + "first.tmp"});
    }

    // A record cut off by a crash, or with a line that does not add up, gives back the lines
    // that are whole and says which were not; the record stays for what it could not use.
    void damagedRecordLinesAreReported() {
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
        WriteFixture(path, lines[0] + '\n' + lines[1] + '\n' + bent + '\n' + lines[1].left(20));

        const std::vector<TrashedEntry> entries = TheUndoRecord().Entries();
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].original, QFile::encodeName(m_tree + "a.tmp"));
        const QStringList problems{
            "Line 3 of the undo record is damaged.",
            "The undo record ends in an incomplete line: the file being trashed when the "
            "program stopped may still be in the trash.",
            "2 line(s) of the undo record could not be read; what they name may still be in "
            "the trash."};
        const UndoSummary summary = UndoLastRecycle();
        QCOMPARE(summary.restored, 1);
        QCOMPARE(summary.ProblemLines(), problems);
        QVERIFY(!summary.Complete());
        QVERIFY(QFile::exists(m_tree + "a.tmp"));
        QVERIFY(!QFile::exists(m_tree + "b.tmp"));
        // Asked again, the same lines are reported and a is not put back twice.
        QVERIFY(CanUndoLastRecycle());
        const UndoSummary again = UndoLastRecycle();
        QCOMPARE(again.restored, 0);
        QCOMPARE(again.ProblemLines(), problems);
    }

    // Something in the record's place that is not a record of ours is reported and left as it
    // is, and nothing of the run is touched.
    void damagedRecordIsKept_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("why");
        QTest::newRow("CR LF line ends") << "crlf"
                                         << "its lines end in CR LF";
        QTest::newRow("wrong header") << "header"
                                      << "it does not begin with the record's header";
        QTest::newRow("a folder") << "folder"
                                  << "it is a folder";
        QTest::newRow("a link to a record") << "link"
                                            << "it is a link";
        QTest::newRow("larger than a run writes") << "large"
                                                  << "it is larger than any record a run writes";
    }
    void damagedRecordIsKept() {
        QFETCH(QString, spoil);
        QFETCH(QString, why);
        MakeFile(m_tree + "a.tmp", "a", 0644, 1500000000);
        BeginRemovalRun();
        Recycle({m_tree + "a.tmp"});
        const QString path = TheUndoRecord().Path();
        const QByteArray record = ReadAll(path);
        QByteArray spoiled = record;
        if (spoil == "crlf") {
            spoiled.replace("\n", "\r\n");
        } else if (spoil == "header") {
            spoiled.replace(0, 8, "Tidyman ");
        } else if (spoil == "folder") {
            QVERIFY(QFile::remove(path) && QDir().mkpath(path + "/inside"));
        } else if (spoil == "link") {
            QVERIFY(QFile::rename(path, m_dir.path() + "/elsewhere.dat"));
            QVERIFY(QFile::link(m_dir.path() + "/elsewhere.dat", path));
        } else if (spoil == "large") {
            // A hole makes it large without writing it: the undo must not read it to say no.
            QVERIFY(::truncate(QFile::encodeName(path).constData(), UndoRecord::SizeLimit + 1) ==
                    0);
        }
        if (spoiled != record)
            WriteFixture(path, spoiled);
        struct stat before;
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &before) == 0);

        QVERIFY(CanUndoLastRecycle());
        const UndoSummary summary = UndoLastRecycle();
        QVERIFY(summary.hadRecord);
        QCOMPARE(summary.restored, 0);
        QCOMPARE(summary.problems, QStringList{"The undo record '" + path + "' is damaged (" + why +
                                               "); it was left as it is."});
        QVERIFY(!summary.Complete());
        struct stat after;
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &after) == 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        if (S_ISREG(after.st_mode) && spoil != "large")
            QCOMPARE(ReadAll(path), spoiled);
        QVERIFY(!QFile::exists(m_tree + "a.tmp"));
        QCOMPARE(Listed(m_tree), QStringList{m_tree + "a.tmp"});
        if (spoil == "folder")
            QVERIFY(QDir(path).removeRecursively());
    }

    // A record line naming another place, with its check made to fit: the file goes back
    // where its trash information says, and nothing appears at the forged place.
    void forgedTargetIsIgnored() {
        MakeFile(m_tree + "home/x.tmp", "mine", 0644, 1500000000);
        QVERIFY(QDir().mkpath(m_tree + "forged"));
        BeginRemovalRun();
        Recycle({m_tree + "home/x.tmp"});
        const QString path = TheUndoRecord().Path();
        const QByteArrayList lines = ReadAll(path).split('\n');
        std::optional<TrashedEntry> e = UndoRecord::EntryOf(lines[1]);
        QVERIFY(e);
        e->original = QFile::encodeName(m_tree + "forged/x.tmp");
        WriteFixture(path, lines[0] + '\n' + UndoRecord::LineOf(*e));

        QCOMPARE(UndoLastRecycle().Text(), QStringLiteral("1 file(s) restored."));
        QCOMPARE(ReadAll(m_tree + "home/x.tmp"), QByteArray("mine"));
        QCOMPARE(Names(m_tree + "forged"), QStringList());
    }

    // The drive holding the trash mounted again under another device number (a disk that
    // came back as another device): the very file found there goes back; a file missing there
    // is not taken for gone, since the can may not be the one it went into.
    void trashUnderAnotherDeviceNumber_data() {
        QTest::addColumn<bool>("emptied");
        QTest::newRow("file still there") << false;
        QTest::newRow("file not there") << true;
    }
    void trashUnderAnotherDeviceNumber() {
        QFETCH(bool, emptied);
        MakeFile(m_tree + "x.tmp", "mine", 0644, 1500000000);
        BeginRemovalRun();
        Recycle({m_tree + "x.tmp"});
        const QString path = TheUndoRecord().Path();
        const QByteArrayList lines = ReadAll(path).split('\n');
        std::optional<TrashedEntry> e = UndoRecord::EntryOf(lines[1]);
        QVERIFY(e);
        e->device += 1;
        WriteFixture(path, lines[0] + '\n' + UndoRecord::LineOf(*e));
        if (emptied)
            QVERIFY(QFile::remove(Trash() + "files/x.tmp"));

        const UndoSummary summary = UndoLastRecycle();
        if (!emptied) {
            QCOMPARE(summary.Text(), QStringLiteral("1 file(s) restored."));
            QCOMPARE(ReadAll(m_tree + "x.tmp"), QByteArray("mine"));
            QVERIFY(!CanUndoLastRecycle());
            return;
        }
        QCOMPARE(summary.restored, 0);
        QCOMPARE(summary.problems, QStringList{"'" + m_tree +
                                               "x.tmp' was left in the trash: the drive holding "
                                               "its trash is not mounted."});
        QCOMPARE(summary.kept, 1);
        QVERIFY(CanUndoLastRecycle());
    }

    // The record is replaced, never written through: a link in its place, to a file or to
    // nothing, is replaced by the record and what it pointed at keeps its content.
    void linkedRecordIsReplaced_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file") << false;
        QTest::newRow("dangling link") << true;
    }
    void linkedRecordIsReplaced() {
        QFETCH(bool, dangling);
        const QString path = TheUndoRecord().Path();
        const QString target = m_dir.path() + "/target.dat";
        QFile::remove(target);
        if (!dangling)
            WriteFixture(target, "precious");
        QVERIFY(QFile::link(target, path));
        MakeFile(m_tree + "a.tmp", "a", 0644, 1500000000);
        BeginRemovalRun();
        Recycle({m_tree + "a.tmp"});
        QCOMPARE(QFileInfo(path).isSymLink(), false);
        if (dangling)
            QVERIFY(!QFile::exists(target));
        else
            QCOMPARE(ReadAll(target), QByteArray("precious"));
        QCOMPARE(UndoLastRecycle().Text(), QStringLiteral("1 file(s) restored."));
    }

    // What a killed program left: a half-made record next to the record, a half-written
    // trash information in the can. The next start (or the next run in that can) removes
    // them; a running program's are its own.
    void leftoversOfAKillAreRemoved() {
        const pid_t dead = ::fork();
        if (dead == 0)
            ::_exit(0);
        QVERIFY(dead > 0);
        QVERIFY(::waitpid(dead, nullptr, 0) == dead);
        const QString alive = QString::number(::getppid());
        const QString folder = QFileInfo(TheUndoRecord().Path()).path() + "/";
        WriteFixture(folder + "LastRecycle.dat.part-" + QString::number(dead), "Tidymoor trash");
        WriteFixture(folder + "LastRecycle.dat.part-" + alive, "Tidymoor trash");
        InstallUndoRecord();
        QVERIFY(!QFile::exists(folder + "LastRecycle.dat.part-" + QString::number(dead)));
        QVERIFY(QFile::exists(folder + "LastRecycle.dat.part-" + alive));
        QVERIFY(QFile::remove(folder + "LastRecycle.dat.part-" + alive));

        MakeFile(m_tree + "first.tmp", "1", 0644, 1500000000);
        BeginRemovalRun();
        Recycle({m_tree + "first.tmp"});
        const QString draft = Trash() + ".tidymoor-" + QString::number(dead) + ".trashinfo.part";
        const QString running = Trash() + ".tidymoor-" + alive + ".trashinfo.part";
        WriteFixture(draft, "[Trash Info]\nPath=");
        WriteFixture(running, "[Trash Info]\nPath=");
        LinuxTrash::ForgetTrashCans();
        MakeFile(m_tree + "second.tmp", "2", 0644, 1500000000);
        Recycle({m_tree + "second.tmp"});
        QVERIFY(!QFile::exists(draft));
        QVERIFY(QFile::exists(running));
        // Every entry's information is whole: none empty, none but the two files'.
        const QStringList infos = Names(Trash() + "info");
        QCOMPARE(infos, (QStringList{"first.tmp.trashinfo", "second.tmp.trashinfo"}));
        for (const QString& info : infos)
            QVERIFY(ReadAll(Trash() + "info/" + info).startsWith("[Trash Info]\nPath=/"));
        QCOMPARE(Names(Trash()),
                 (QStringList{".tidymoor-" + alive + ".trashinfo.part", "files", "info"}));
        QVERIFY(QFile::remove(running));
    }

    // Thousands of files of one name (a Thumbs.db in every folder) all go to the trash, each
    // under its own name, and all come back.
    void manyFilesOfOneName() {
        constexpr int count = 1500;
        QVERIFY(QDir().mkpath(m_tree));
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = m_tree + QString::number(i) + "/Thumbs.db";
            WriteFixture(path, QByteArray::number(i));
            paths << path;
        }
        BeginRemovalRun();
        Recycle(paths);
        QCOMPARE(Names(Trash() + "files").size(), count);
        QCOMPARE(Names(Trash() + "info").size(), count);
        QCOMPARE(Listed(m_tree).size(), count);
        QCOMPARE(UndoLastRecycle().Text(), QString::number(count) + " file(s) restored.");
        for (int i = 0; i < count; i += 499)
            QCOMPARE(ReadAll(paths[i]), QByteArray::number(i));
        QCOMPARE(Names(Trash() + "files"), QStringList());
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

    // The drive holding the trash is away during an undo: its files are reported as such and
    // kept in the record; once the drive is back, the next undo puts them back.
    void undoWaitsForTheTrashsDrive() {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        // One tmpfs, seen through a bind mount that comes and goes: the same drive each time.
        const QString store = m_dir.path() + "/store";
        const QString mount = m_dir.path() + "/drive";
        QVERIFY(QDir().mkpath(store) && QDir().mkpath(mount));
        if (::mount("tidymoor-undo", QFile::encodeName(store).constData(), "tmpfs", 0, "size=8m") !=
            0)
            QSKIP("cannot mount a tmpfs here");
        const auto bind = [&] {
            return ::mount(QFile::encodeName(store).constData(),
                           QFile::encodeName(mount).constData(), nullptr, MS_BIND, nullptr) == 0;
        };
        const auto unbind = [&] {
            LinuxTrash::ForgetTrashCans();
            return ::umount2(QFile::encodeName(mount).constData(), MNT_DETACH) == 0;
        };
        const auto unmount = qScopeGuard([&] {
            unbind();
            ::umount2(QFile::encodeName(store).constData(), MNT_DETACH);
        });
        QVERIFY(bind());
        const QString file = mount + "/docs/report.tmp";
        MakeFile(file, "on the other drive", 0604, 1500000000);
        MakeFile(m_tree + "home.tmp", "at home", 0644, 1500000000);
        BeginRemovalRun();
        Recycle({file, m_tree + "home.tmp"});
        QVERIFY(QFile::exists(mount + "/.Trash-0/files/report.tmp"));

        QVERIFY(unbind());
        const UndoSummary away = UndoLastRecycle();
        QCOMPARE(away.restored, 1);
        QCOMPARE(away.problems,
                 QStringList{"'" + file +
                             "' was left in the trash: the drive holding its trash is not "
                             "mounted."});
        QCOMPARE(away.kept, 1);
        QVERIFY(!away.Complete());
        QVERIFY(QFile::exists(m_tree + "home.tmp"));

        QVERIFY(bind());
        QVERIFY(CanUndoLastRecycle());
        const UndoSummary back = UndoLastRecycle();
        QCOMPARE(back.Text(), QStringLiteral("1 file(s) restored."));
        QVERIFY(back.Complete());
        QCOMPARE(ReadAll(file), QByteArray("on the other drive"));
        QCOMPARE(Listed(mount), QStringList());
        QVERIFY(!CanUndoLastRecycle());
    }
};

QTEST_GUILESS_MAIN(UndoTest)
#include "tst_undo.moc"
