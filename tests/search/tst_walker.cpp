// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFixture.h"
#include "TestTree.h"
#include "platform/FakePlatform.h"
#include "results/WalkProgress.h"
#include "search/SearchHost.h"
#include "search/Walker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RecordingHost : public SearchHost {
public:
    int yields = 0;
    int cancelAfterYields = -1;
    RunRecord* run = nullptr; // the run the yields cancel
    QList<int> blocks;
    int clears = 0;
    int sleeps = 0;
    QStringList walkLines;

    void Yield() override {
        ++yields;
        if (cancelAfterYields >= 0 && yields >= cancelAfterYields)
            run->CancelRequested = true;
    }
    void Sleep(int) override { ++sleeps; }
    void ShowWalkLine(const QString& text) override { walkLines << text.trimmed(); }
    void DrawProgressBlock(int x) override { blocks << x; }
    void ClearProgressStrip() override { ++clears; }
};

} // namespace

class WalkerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    FakePlatform m_platform;
    RecordingHost m_host;
    QStringList m_handed;
    QString m_lastFolder; // of the last file handed over
    WalkResult m_result;
    QStringList m_mounts; // made by the test, undone innermost first

    // A tmpfs (source empty) or a bind mount of source at point; the reason when it cannot be.
    QString Mount(const QString& source, const QString& point) {
        if (::geteuid() != 0)
            return "mounting needs root; CI runs the tests as root";
        QDir().mkpath(point);
        const QByteArray target = QFile::encodeName(point);
        const int rc = source.isEmpty()
                           ? ::mount("tmpfs", target.constData(), "tmpfs", 0, "size=4m")
                           : ::mount(QFile::encodeName(source).constData(), target.constData(),
                                     nullptr, MS_BIND, nullptr);
        if (rc != 0)
            return "mount refused here (no CAP_SYS_ADMIN?)";
        m_mounts << point;
        return {};
    }

    QStringList Walk(const QString& start, const QString& patterns, int folderFilter = 55,
                     int fileFilter = 39) {
        m_fresh.Run().Idle = false;
        m_handed.clear();
        CallbackSink sink([this](const FoundFile& file) {
            m_handed << file.path;
            m_lastFolder = file.folder;
            QCOMPARE(file.path, file.folder + file.name);
            QCOMPARE(file.name, file.facts.name);
        });
        HostWalkObserver progress(m_fresh.Run());
        m_result =
            RunWalk({start, patterns, FolderFilterCode(folderFilter), FileFilterCode(fileFilter)},
                    sink, progress);
        return m_handed;
    }
    QStringList Relative(const QStringList& paths) const {
        QStringList out;
        for (const QString& p : paths)
            out << p.mid(m_root.size());
        return out;
    }

    std::optional<TestTree> m_tree;
    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        m_tree.emplace(m_root);
        m_fresh.UsePlatform(m_platform);
        m_host = RecordingHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
    }
    void cleanup() {
        for (auto it = m_mounts.crbegin(); it != m_mounts.crend(); ++it)
            ::umount2(QFile::encodeName(*it).constData(), MNT_DETACH);
        m_mounts.clear();
        m_fresh.EndTest();
        m_platform.Reset();
        // rm copes with paths longer than PATH_MAX, QDir does not.
        QProcess::execute("rm", {"-rf", "--", m_dir.path()});
        QDir().mkpath(m_dir.path());
    }

    // Files of a folder come before those of its subfolders, pattern by pattern, and a name
    // that two patterns match is handed over once, at the first of them.
    void orderAndDoubleMatches() {
        m_tree->File("a.tmp");
        m_tree->File("b.bak");
        m_tree->File("c.txt");
        m_tree->File("sub/d.tmp");
        m_tree->File("sub/deeper/e.bak");

        const QStringList got = Relative(Walk(m_root, "*.bak;*.tmp;*.t*;"));
        QCOMPARE(got, QStringList({"b.bak", "a.tmp", "c.txt", "sub/d.tmp", "sub/deeper/e.bak"}));
        QCOMPARE(m_result.foldersWithMatches, 3);
        QCOMPARE(m_lastFolder, m_root + "sub/deeper/");
        QVERIFY(m_fresh.Run().Idle);
        QVERIFY(m_host.walkLines.contains("Checking  " + (m_root + "sub/").toLower()));
    }

    void patternListRules_data() {
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no final semicolon") << "*.tmp" << QStringList();
        QTest::newRow("text after last semicolon ignored") << "*.bak;*.tmp" << QStringList{"b.bak"};
        QTest::newRow("empty pattern matches nothing") << ";;" << QStringList();
        QTest::newRow("case of letters ignored") << "*.TMP;" << QStringList{"a.tmp"};
        QTest::newRow("question mark is one character") << "?.bak;" << QStringList{"b.bak"};
    }
    void patternListRules() {
        QFETCH(QString, patterns);
        QFETCH(QStringList, expected);
        m_tree->File("a.tmp");
        m_tree->File("b.bak");
        QCOMPARE(Relative(Walk(m_root, patterns)), expected);
    }

    // A dot folder is a hidden folder (18): FolderFilter 16 passes over it wherever it stands,
    // with everything below it, and 55 walks it like any other. A read-only one (19) is not
    // "hidden only" and is walked either way.
    void dotFolders_data() {
        QTest::addColumn<int>("folderFilter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("55 visits every dot folder")
            << 55 << QStringList{".top/a.tmp",       ".top/.inner/b.tmp", ".top/plain/c.tmp",
                                 "mid/.cache/d.tmp", "mid/e.tmp",         "ro/.locked/f.tmp"};
        QTest::newRow("16 passes over them at any depth")
            << 16 << QStringList{"mid/e.tmp", "ro/.locked/f.tmp"};
    }
    void dotFolders() {
        QFETCH(int, folderFilter);
        QFETCH(QStringList, expected);
        m_tree->File(".top/a.tmp");
        m_tree->File(".top/.inner/b.tmp");
        m_tree->File(".top/plain/c.tmp");
        m_tree->File("mid/.cache/d.tmp");
        m_tree->File("mid/e.tmp");
        m_tree->File("ro/.locked/f.tmp");
        QFile::setPermissions(m_root + "ro/.locked", QFile::ReadOwner | QFile::ExeOwner);
        QStringList got = Relative(Walk(m_root, "*.tmp;", folderFilter));
        QFile::setPermissions(m_root + "ro/.locked",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
    }

    void hiddenFiles() {
        m_tree->File(".h.tmp");
        m_tree->File("ro.tmp");
        QFile::setPermissions(m_root + "ro.tmp", QFile::ReadOwner);

        // A dot-file is hidden (2) and FileFilter 33 skips it.
        QCOMPARE(Relative(Walk(m_root, "*.tmp;", 55, 39)).size(), 2);
        QCOMPARE(Relative(Walk(m_root, "*.tmp;", 55, 33)), QStringList{"ro.tmp"});

        // Hidden and read-only (3) is not "hidden only": it is taken.
        QFile::setPermissions(m_root + ".h.tmp", QFile::ReadOwner);
        QCOMPARE(Relative(Walk(m_root, "*.tmp;", 55, 33)).size(), 2);
    }

    // A start folder that is hidden (value 18) is skipped whole with FolderFilter 16; one that is
    // also read-only (19) is visited.
    void hiddenStartFolder() {
        const QString hidden = m_root + ".cache/";
        m_tree->File(hidden + "a.tmp");
        m_tree->File(hidden + "sub/b.tmp");
        QCOMPARE(Walk(hidden, "*.tmp;", 16).size(), 0);
        QCOMPARE(m_result.foldersWithMatches, 0);
        QCOMPARE(Walk(hidden, "*.tmp;", 55).size(), 2);

        QFile::setPermissions(hidden, QFile::ReadOwner | QFile::ExeOwner);
        QCOMPARE(Walk(hidden, "*.tmp;", 16).size(), 2);
        QFile::setPermissions(hidden, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The home trash is never entered, however the data home is spelt: the trash is known by
    // device and inode. A relative XDG_DATA_HOME means the default under HOME, so a Trash
    // beside the working folder is an ordinary folder.
    void homeTrashNeverWalked_data() {
        QTest::addColumn<QString>("dataHome"); // relative to the tree; "=" prefix: as given
        QTest::addColumn<QString>("trash");    // where the home trash then is
        QTest::newRow("absolute") << "data"
                                  << "data/Trash/";
        QTest::newRow("through a link") << "link"
                                        << "data/Trash/";
        QTest::newRow("relative value") << "=data"
                                        << "home/.local/share/Trash/";
    }
    void homeTrashNeverWalked() {
        QFETCH(QString, dataHome);
        QFETCH(QString, trash);
        m_tree->File(trash + "files/a.tmp");
        m_tree->File(trash + "files/inner/b.tmp");
        m_tree->File(trash + "info/a.tmp.trashinfo.tmp");
        m_tree->File(trash + "c.tmp");
        m_tree->File("data/keep.tmp");
        m_tree->File("home/keep.tmp");
        m_tree->File("data/Trash/decoy.tmp");
        QVERIFY(QFile::link(m_root + "data", m_root + "link"));

        const QByteArray oldHome = qgetenv("HOME");
        const QString oldCwd = QDir::currentPath();
        qputenv("HOME", (m_root + "home").toUtf8());
        qputenv("XDG_DATA_HOME",
                dataHome.startsWith('=') ? dataHome.mid(1).toUtf8() : (m_root + dataHome).toUtf8());
        QDir::setCurrent(m_root);
        QStringList got = Relative(Walk(m_root, "*.tmp;"));
        const QStringList inside = Walk(m_root + trash + "files/", "*.tmp;");
        QDir::setCurrent(oldCwd);
        qputenv("HOME", oldHome);
        qunsetenv("XDG_DATA_HOME");

        for (const QString& path : got)
            QVERIFY2(!path.startsWith(trash), qPrintable(path));
        QVERIFY(got.contains("data/keep.tmp"));
        QVERIFY(got.contains("home/keep.tmp"));
        QCOMPARE(got.contains("data/Trash/decoy.tmp"), trash.startsWith("home/"));
        // Started inside the trash, the walk finds nothing either.
        QCOMPARE(inside, QStringList());
    }

    // Every mount inside the tree is another drive: a tmpfs, a bind mount of a folder of the same
    // file system (same device, another mount), and a bind mount of the tree inside itself.
    void mountsInsideTheTreePassedOver() {
        m_tree->File("a.tmp");
        m_tree->File("src/b.tmp");
        if (const QString why = Mount(m_root + "src", m_root + "bind"); !why.isEmpty())
            QSKIP(qPrintable(why));
        QCOMPARE(Mount(QString(), m_root + "ram"), QString());
        m_tree->File("ram/c.tmp");
        QCOMPARE(Mount(m_root, m_root + "deep/loop"), QString());

        QStringList got = Relative(Walk(m_root, "*.tmp;"));
        got.sort();
        QCOMPARE(got, QStringList({"a.tmp", "src/b.tmp"}));
    }

    // The cans at the top of a mount, every user's, are never entered, also when the walk
    // reaches them through another mount of the same file system; a folder of that name
    // further down is an ordinary folder.
    void topDirectoryTrashNeverWalked() {
        const QString drive = m_root + "drive/";
        if (const QString why = Mount(QString(), drive); !why.isEmpty())
            QSKIP(qPrintable(why));
        m_tree->File(drive + ".Trash-0/files/a.tmp");
        m_tree->File(drive + ".Trash-1000/files/b.tmp");
        m_tree->File(drive + ".Trash/0/files/c.tmp");
        m_tree->File(drive + ".Trash/1000/d.tmp");
        m_tree->File(drive + ".Trash/e.tmp");
        m_tree->File(drive + "keep.tmp");
        m_tree->File(drive + "sub/.Trash-0/f.tmp");
        QCOMPARE(Mount(drive, m_root + "again"), QString());

        for (const QString& start : {drive, m_root + "again/"}) {
            QStringList got = Walk(start, "*.tmp;");
            for (QString& path : got)
                path = path.mid(start.size());
            got.sort();
            QCOMPARE(got, QStringList({".Trash/e.tmp", "keep.tmp", "sub/.Trash-0/f.tmp"}));
        }
    }

    void mountBoundaryUnreadableFolderAndLinks() {
        m_tree->File("a.tmp");
        m_tree->File("other/b.tmp");
        m_tree->File("locked/c.tmp");
        m_tree->File("ok/d.tmp");
        QVERIFY(QFile::link(m_root, m_root + "ok/loop"));         // a link back to the top
        QVERIFY(QFile::link(m_root + "a.tmp", m_root + "l.tmp")); // a link is a file entry
        m_platform.SetFolderDevice(m_root + "other/", 4242);
        m_platform.SetUnreadableFolder(m_root + "locked/");

        QStringList got = Relative(Walk(m_root, "*.tmp;"));
        got.sort();
        QCOMPARE(got, QStringList({"a.tmp", "l.tmp", "ok/d.tmp"}));
    }

    // A start folder named by a link is walked as the folder it leads to, under the name the
    // user gave; links inside it are still never followed.
    void startFolderGivenByALink() {
        m_tree->File("real/a.tmp");
        m_tree->File("real/sub/b.tmp");
        QVERIFY(QFile::link(m_root + "real", m_root + "shortcut"));
        QVERIFY(QFile::link(m_root + "real", m_root + "real/sub/back"));
        QStringList got = Relative(Walk(m_root + "shortcut/", "*.tmp;"));
        got.sort();
        QCOMPARE(got, QStringList({"shortcut/a.tmp", "shortcut/sub/b.tmp"}));
    }

    void cancelFromYield() {
        for (int i = 0; i < 20; ++i)
            m_tree->File(QString("f%1/x.tmp").arg(i));
        m_host.cancelAfterYields = 8;
        m_host.run = &m_fresh.Run();
        const QStringList got = Walk(m_root, "*.tmp;");
        QVERIFY(!got.isEmpty());
        QVERIFY(got.size() < 8);
        // Nothing ran after the yield that cancelled, except the walk's own closing yield.
        QCOMPARE(m_host.yields, 9);
        // The strip is still filled and cleared as after a normal end.
        QVERIFY(m_host.blocks.size() >= 10);
        QCOMPARE(m_host.clears, 1);
        QCOMPARE(m_host.sleeps, 1);
        QCOMPARE(TheProgress().ProgressPosition(), 0);
        QVERIFY(m_fresh.Run().Idle);
        // Nothing of the cancelled walk is left to the next: it finds everything and draws
        // its strip from the start.
        m_host = RecordingHost();
        m_fresh.Run().CancelRequested = false;
        QCOMPARE(Walk(m_root, "*.tmp;").size(), 20);
        QCOMPARE(m_host.blocks.size(), 1 + 20 / 2 + 10);
        QCOMPARE(m_host.blocks.first(), 0);
    }

    // Ten blocks at the end; during the walk one for the start folder and one for every
    // FoldersPerBlock direct subfolders, rounded half to even.
    void progressBlocks_data() {
        QTest::addColumn<int>("subfolders");
        QTest::addColumn<int>("perBlock");
        QTest::addColumn<int>("blocksDuringWalk");
        QTest::newRow("5 gives 0") << 5 << 0 << 1;
        QTest::newRow("14 gives 1") << 14 << 1 << 15;
        QTest::newRow("15 gives 2") << 15 << 2 << 8;
        QTest::newRow("25 gives 2") << 25 << 2 << 13;
        QTest::newRow("36 gives 4") << 36 << 4 << 10;
    }
    void progressBlocks() {
        QFETCH(int, subfolders);
        QFETCH(int, perBlock);
        QFETCH(int, blocksDuringWalk);
        for (int i = 0; i < subfolders; ++i)
            QVERIFY(QDir().mkpath(m_root + QString("d%1/inner").arg(i)));
        Walk(m_root, "*.tmp;");
        QCOMPARE(m_result.foldersPerBlock, perBlock);
        QCOMPARE(m_host.blocks.size(), blocksDuringWalk + 10);
        for (int i = 0; i < m_host.blocks.size(); ++i)
            QCOMPARE(m_host.blocks[i], i * 150);
    }

    // Workers read folders ahead, but what the walk hands over, shows and counts comes in
    // exactly the single-threaded order: on a tree that is deep, wide, partly unreadable and
    // partly hidden, and with a budget far smaller than the tree.
    void readAheadKeepsTheOrder() {
        QString deep = m_root + "deep/";
        for (int level = 0; level < 40; ++level) {
            m_tree->File(deep + QString("f%1.tmp").arg(level));
            deep += QString("d%1/").arg(level);
        }
        for (int i = 0; i < 400; ++i) {
            const QString folder = m_root + QString("wide/w%1/").arg(i * 7919 % 400);
            m_tree->File(folder + "a.tmp");
            m_tree->File(folder + "b.bak");
            if (i % 9 == 0)
                m_tree->File(folder + "inner/c.tmp");
            if (i % 13 == 0)
                m_tree->File(folder + ".hidden/d.tmp");
            if (i % 17 == 0)
                m_platform.SetUnreadableFolder(folder);
        }
        m_platform.SetUnreadableFolder(m_root + "deep/d0/d1/d2/");

        struct Seen {
            QStringList handed, lines;
            QList<int> blocks;
            qint64 folders = 0;
        };
        const auto walkWith = [&](const char* threads, int folderFilter) {
            qputenv("TIDYMOOR_THREADS", threads);
            m_host = RecordingHost();
            Seen seen;
            seen.handed = Walk(m_root, "*.tmp;*.bak;*.t*;", folderFilter);
            seen.lines = m_host.walkLines;
            seen.blocks = m_host.blocks;
            seen.folders = m_result.foldersWithMatches;
            m_fresh.Renew();
            return seen;
        };
        for (const int folderFilter : {55, 16}) {
            const Seen single = walkWith("1", folderFilter);
            QVERIFY(single.handed.size() > 700);
            for (const char* threads : {"2", "4", "16", "16", "16"}) {
                const Seen threaded = walkWith(threads, folderFilter);
                QCOMPARE(threaded.handed, single.handed);
                QCOMPARE(threaded.lines, single.lines);
                QCOMPARE(threaded.blocks, single.blocks);
                QCOMPARE(threaded.folders, single.folders);
            }
        }
        qunsetenv("TIDYMOOR_THREADS");
    }

    // 30 levels of 200-character names: far beyond PATH_MAX, walked completely.
    void veryLongPath() {
        QString path = m_root;
        QVERIFY(::chdir(QFile::encodeName(m_root).constData()) == 0);
        for (int level = 0; level < 30; ++level) {
            const QByteArray name =
                QByteArray(199, char('a' + level % 26)) + QByteArray::number(level % 10);
            QVERIFY(::mkdir(name.constData(), 0755) == 0);
            QVERIFY(::chdir(name.constData()) == 0);
            path += QString::fromLatin1(name) + "/";
        }
        const int fd = ::open("bottom.tmp", O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        QVERIFY(::chdir("/") == 0);
        const QStringList got = Walk(m_root, "*.tmp;");
        QCOMPARE(got, QStringList{path + "bottom.tmp"});
        QVERIFY(got.first().size() > 6000);
    }
};

QTEST_GUILESS_MAIN(WalkerTest)
#include "tst_walker.moc"
