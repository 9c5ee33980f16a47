// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "TestFixture.h"
#include "TestTree.h"
#include "platform/ProcessFiles.h"
#include "results/SummaryFields.h"
#include "search/SearchLog.h"
#include "tools/quickclean/LinuxHome.h"
#include "tools/quickclean/QuickClean.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every path derives from home alone, without a look at the XDG variables of the machine running
// the tests. The order matters because the braces fill the fields by position: home, cache,
// configuration, state. Pass home without a closing slash, or the joined paths get a double one.
QuickCleanHomes HomesBelow(const QString& home) {
    return {home, home + "/.cache", home + "/.config", home + "/.local/state"};
}

// A process of this user that stays until it is ended, holding `held` open on its standard
// input when given.
class Child {
public:
    explicit Child(const QString& held = QString()) {
        // With no path given, standard input stays the pipe QProcess makes, and the child holds
        // none of the test's files.
        if (!held.isEmpty())
            m_process.setStandardInputFile(held);
        // Sixty seconds is also the longest a test may lean on this process. After that it ends by
        // itself, and its ID no longer stands for something running.
        m_process.start("sleep", {"60"});
        // The process has no ID before it has started. The result is not looked at here, so a test
        // that needs the child checks Pid() itself.
        m_process.waitForStarted();
    }
    // Killing only sends the signal. The wait then collects the ended process, so neither its ID
    // nor its open file lingers into the next test.
    ~Child() {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Gives 0 when the process is not running, for instance when sleep could not be started.
    qint64 Pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// The ID of a process that has ended: the kernel hands IDs out in turn, so it is not taken
// again within a test.
qint64 EndedPid() {
    QProcess p;
    // The shell prints its own ID and exits. Waiting for it below also collects it, so the ID does
    // not stay behind as a zombie that still looks alive.
    p.start("sh", {"-c", "echo $$"});
    p.waitForFinished();
    // If the shell printed nothing, this gives 0, which is why the caller checks for a value above
    // 0 before using it.
    return p.readAllStandardOutput().trimmed().toLongLong();
}

} // namespace

// Quick Clean on a Linux home: which folders are browser caches, which empty files are kept,
// what a process holds open, and a whole run over a home with all of these.
class LinuxHomeTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingHost m_host;
    // Members are destroyed in reverse order, so this must stay below m_host and m_dir: it ends
    // while the host and the folder still exist.
    FreshProgram m_fresh;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_fresh.UseTempHome());
        QVERIFY(m_fresh.PrepareHome());
    }
    void init() {
        m_fresh.Renew();
        // A new host empties the recorded messages, which cleaningAHome compares as a complete
        // list.
        m_host = RecordingHost();
        m_fresh.UseHost(m_host);
    }
    void cleanup() { m_fresh.EndTest(); }

    // A row with an empty browser expects the path to be refused. The accepted rows come first,
    // then near misses that each break one part of the expected layout.
    void browserCacheFolders_data() {
        QTest::addColumn<QString>("below"); // below the home, "/"-ended
        QTest::addColumn<QString>("browser");
        QTest::newRow("firefox") << ".cache/mozilla/firefox/ab.default/cache2/entries/"
                                 << "Firefox";
        QTest::newRow("firefox flatpak")
            << ".var/app/org.mozilla.firefox/cache/mozilla/firefox/x.y/cache2/entries/"
            << "Firefox";
        QTest::newRow("firefox snap")
            << "snap/firefox/common/.cache/mozilla/firefox/p/cache2/entries/"
            << "Firefox";
        QTest::newRow("chromium") << ".cache/chromium/Default/Cache/Cache_Data/"
                                  << "Chromium";
        QTest::newRow("chrome code cache") << ".cache/google-chrome/Profile 1/Code Cache/js/"
                                           << "Google Chrome";
        QTest::newRow("brave") << ".cache/BraveSoftware/Brave-Browser/Default/Cache/Cache_Data/"
                               << "Brave";
        QTest::newRow("chromium flatpak")
            << ".var/app/org.chromium.Chromium/cache/chromium/Default/Cache/Cache_Data/"
            << "Chromium";
        // Only the cache folder itself counts. Its subfolders are refused, which is what later
        // keeps deeper/E5 in cleaningAHome.
        QTest::newRow("below the cache folder")
            << ".cache/mozilla/firefox/ab.default/cache2/entries/old/"
            << "";
        QTest::newRow("the profile itself") << ".cache/mozilla/firefox/ab.default/"
                                            << "";
        // Exactly one profile folder must stand between the browser's folder and the cache: none
        // is refused here, and two (a/b) in the next row.
        QTest::newRow("no profile") << ".cache/mozilla/firefox/cache2/entries/"
                                    << "";
        QTest::newRow("two levels of profile") << ".cache/chromium/a/b/Cache/Cache_Data/"
                                               << "";
        QTest::newRow("unknown browser") << ".cache/netsurf/Default/Cache/Cache_Data/"
                                         << "";
        QTest::newRow("outside every cache home") << "work/mozilla/firefox/p/cache2/entries/"
                                                  << "";
        // Inside a Flatpak app's folder only cache/ serves as a cache home, so the same layout
        // below data/ is refused.
        QTest::newRow("flatpak data, not cache")
            << ".var/app/org.mozilla.firefox/data/mozilla/firefox/p/cache2/entries/"
            << "";
    }
    void browserCacheFolders() {
        QFETCH(QString, below);
        QFETCH(QString, browser);
        const QString home = "/home/u";
        // The test creates nothing below /home/u, so the answer has to come from the text of the
        // path and the homes passed in.
        const std::optional<BrowserCache> cache =
            LinuxBrowserCache(home + "/" + below, HomesBelow(home));
        // No cache at all is compared as an empty name, matching the empty browser column of the
        // refused rows.
        QCOMPARE(cache ? cache->browser : QString(), browser);
    }

    // Which profile lock stands for the cache: a Flatpak's and a Snap's live in the app's own
    // home, Chromium's in its configuration folder.
    void locksOfACache_data() {
        QTest::addColumn<QString>("below");
        QTest::addColumn<QString>("lock");
        // The profile name carries over from cache to lock: ab.default below
        // .cache/mozilla/firefox leads to .mozilla/firefox/ab.default/lock.
        QTest::newRow("firefox") << ".cache/mozilla/firefox/ab.default/cache2/entries/"
                                 << ".mozilla/firefox/ab.default/lock";
        QTest::newRow("firefox flatpak")
            << ".var/app/org.mozilla.firefox/cache/mozilla/firefox/x/cache2/entries/"
            << ".var/app/org.mozilla.firefox/.mozilla/firefox/x/lock";
        QTest::newRow("firefox snap")
            << "snap/firefox/common/.cache/mozilla/firefox/p/cache2/entries/"
            << "snap/firefox/common/.mozilla/firefox/p/lock";
        // Chromium has one lock for its whole configuration folder, so the profile name Default
        // drops out of the lock's path.
        QTest::newRow("chromium") << ".cache/chromium/Default/Cache/Cache_Data/"
                                  << ".config/chromium/SingletonLock";
        QTest::newRow("chromium flatpak")
            << ".var/app/org.chromium.Chromium/cache/chromium/Default/Code Cache/js/"
            << ".var/app/org.chromium.Chromium/config/chromium/SingletonLock";
    }
    void locksOfACache() {
        QFETCH(QString, below);
        QFETCH(QString, lock);
        const QString home = "/home/u";
        const std::optional<BrowserCache> cache =
            LinuxBrowserCache(home + "/" + below, HomesBelow(home));
        // Ends the test here if the path was not recognised, since the next line reads through the
        // optional.
        QVERIFY(cache);
        // The list may hold other locks as well; the expected one only has to be among them. On
        // failure the whole list is printed.
        QVERIFY2(cache->locks.contains(home + "/" + lock), qPrintable(cache->locks.join(", ")));
    }

    // The true rows cover three kinds of rule: the file's own name or ending, a version control
    // folder somewhere above it, and the configuration and state homes. The false rows are
    // lookalikes that a loose text comparison would wrongly keep.
    void keptEmptyFiles_data() {
        QTest::addColumn<QString>("path"); // below the home
        QTest::addColumn<bool>("kept");
        QTest::newRow("package marker") << "src/pkg/__init__.py" << true;
        QTest::newRow("typed marker") << "src/pkg/py.typed" << true;
        QTest::newRow("gitkeep") << "work/logs/.gitkeep" << true;
        QTest::newRow("keep") << "work/.keep" << true;
        QTest::newRow("nomedia") << "Pictures/.nomedia" << true;
        QTest::newRow("placeholder") << "a/.placeholder" << true;
        QTest::newRow("lock file") << "work/db.lock" << true;
        QTest::newRow("lck file") << "work/doc.lck" << true;
        QTest::newRow("LOCK") << "work/leveldb/LOCK" << true;
        // The name x says nothing by itself; the .git folder further up the path is what keeps it.
        QTest::newRow("inside .git") << "repo/.git/refs/heads/x" << true;
        QTest::newRow("inside .hg") << "repo/.hg/store/undo" << true;
        QTest::newRow("inside .svn") << "repo/.svn/tmp/entry" << true;
        QTest::newRow("configuration home") << ".config/app/first-run" << true;
        QTest::newRow("state home") << ".local/state/app/flag" << true;
        QTest::newRow("plain empty file") << "work/notes.txt" << false;
        QTest::newRow("init not a marker elsewhere") << "work/__init__.txt" << false;
        QTest::newRow("a name merely ending in git") << "work/legit/empty" << false;
        QTest::newRow("locks are names, not parts") << "work/lockfiles/x" << false;
        // .configs begins with the same letters as .config, so the home has to match as a whole
        // folder name and not as a mere prefix.
        QTest::newRow("a sibling of the configuration home") << ".configs/x" << false;
    }
    void keptEmptyFiles() {
        QFETCH(QString, path);
        QFETCH(bool, kept);
        const QString full = "/home/u/" + path;
        const qsizetype slash = full.lastIndexOf('/');
        // The folder part keeps its closing slash: /home/u/src/pkg/__init__.py is passed as
        // /home/u/src/pkg/ and __init__.py.
        QCOMPARE(KeptEmptyFile(full.left(slash + 1), full.mid(slash + 1), HomesBelow("/home/u")),
                 kept);
    }

    void lockHolders() {
        const QString dir = m_dir.path() + "/locks/";
        TestTree tree(dir);
        // The link points at nothing that exists; its target is only text that ends in the process
        // ID. In the next link the ID follows the last hyphen, so my-host-12345 gives 12345 while
        // my-host has no number there and gives 0.
        QVERIFY(tree.Link("firefox", "127.0.1.1:+4711"));
        QVERIFY(tree.Link("chromium", "my-host-12345"));
        QVERIFY(tree.Link("no id", "my-host"));
        // An ordinary file with a number in it is no lock: the ID comes from a link's target,
        // never from content. As with a missing file, the answer is 0.
        QVERIFY(tree.File("a file", "4711"));
        QCOMPARE(LockHolder(dir + "firefox"), 4711);
        QCOMPARE(LockHolder(dir + "chromium"), 12345);
        QCOMPARE(LockHolder(dir + "no id"), 0);
        QCOMPARE(LockHolder(dir + "a file"), 0);
        QCOMPARE(LockHolder(dir + "missing"), 0);
    }

    // A file another process of the user holds open is known by what it is, whatever path
    // it is reached by.
    void filesHeldOpen() {
        if (!QFileInfo::exists("/proc/self/fd"))
            QSKIP("no /proc here to tell which files are held open");
        const QString dir = m_dir.path() + "/held/";
        TestTree tree(dir);
        QVERIFY(tree.File("held.tmp", "h"));
        QVERIFY(tree.File("free.tmp", "f"));
        QVERIFY(tree.Link("link to held", dir + "held.tmp"));
        Child child(dir + "held.tmp");
        QVERIFY(child.Pid() > 0);
        QVERIFY(ProcessRunning(child.Pid()));
        // This is a snapshot, so it has to be taken after the child has started with the file on
        // its standard input.
        const OpenFiles open = OpenFilesOfUser();
        struct stat held {
        }, free{};
        // stat follows the link, so held receives the device and inode of held.tmp itself. That
        // pair is what Holds compares, which makes the path used irrelevant.
        QCOMPARE(::stat(QFile::encodeName(dir + "link to held").constData(), &held), 0);
        QCOMPARE(::stat(QFile::encodeName(dir + "free.tmp").constData(), &free), 0);
        QVERIFY(open.Holds(held.st_dev, held.st_ino));
        QVERIFY(!open.Holds(free.st_dev, free.st_ino));
    }

    // A file a process has mapped and no longer has a descriptor for (a library, a database
    // kept in memory) is held all the same.
    void filesHeldMapped() {
        const QString path = m_dir.path() + "/mapped.db";
        TestTree tree(m_dir.path() + "/");
        QVERIFY(tree.File("mapped.db", "mapped"));
        // Through this pipe the child reports whether its mapping is in place; without it the
        // parent could look before the file is mapped.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            // Six bytes is the length of the content, "mapped". Closing the descriptor below
            // leaves the mapping as the child's only hold on the file.
            void* map = fd >= 0 ? ::mmap(nullptr, 6, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
            if (fd >= 0)
                ::close(fd);
            const char state = map == MAP_FAILED ? 'n' : 'y';
            (void)!::write(ready[1], &state, 1);
            ::pause();
            ::_exit(0);
        }
        QVERIFY(child > 0);
        // The child pauses until it is killed, and a failed check or a skip returns early from the
        // test. The guard ends and collects it on each of those ways out.
        const auto end = qScopeGuard([child] {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        });
        ::close(ready[1]);
        char state = 0;
        // Blocks until the child has written its byte. The parent closed its own writing end
        // first, so a child that died early gives end of file here instead of an endless wait.
        QCOMPARE(::read(ready[0], &state, 1), ssize_t(1));
        ::close(ready[0]);
        QCOMPARE(state, 'y');
        const QByteArray maps = "/proc/" + QByteArray::number(child) + "/map_files";
        // The entries may be listed and still not followed: that takes more than being their
        // owner on many kernels, and then no mapping can be known here.
        bool followed = false;
        // Entries that cannot be followed look like broken links to Qt, and QDir::System is what
        // makes it list those.
        for (const QString& entry : QDir(QString::fromLatin1(maps))
                                        .entryList(QDir::AllEntries | QDir::System |
                                                   QDir::NoDotAndDotDot)) {
            struct stat any {};
            followed = followed || ::stat(maps + "/" + QFile::encodeName(entry), &any) == 0;
        }
        // One entry that can be followed is enough to go on; with none, a negative answer would
        // say nothing about OpenFilesOfUser.
        if (!followed)
            QSKIP("another process's mapped files cannot be followed here");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(OpenFilesOfUser().Holds(st.st_dev, st.st_ino));
    }

    // The whole home at once, to its removal: exactly the waste goes, and every file left
    // alone is told about as it should be.
    void cleaningAHome() {
        if (!QFileInfo::exists("/proc/self/fd"))
            QSKIP("no /proc here to tell which files are held open");
        const QString home = m_dir.path() + "/home";
        TestTree t(home + "/");
        // Four caches in different states: run.default has a lock with a living owner,
        // gone.default and Chromium have locks whose owner has ended, and s.default has no lock at
        // all. Only the first may be spared.
        const QString ffCache = ".cache/mozilla/firefox/run.default/cache2/entries/";
        const QString ffFlatpak =
            ".var/app/org.mozilla.firefox/cache/mozilla/firefox/gone.default/cache2/entries/";
        const QString ffSnap =
            "snap/firefox/common/.cache/mozilla/firefox/s.default/cache2/entries/";
        const QString chromium = ".cache/chromium/Default/Cache/Cache_Data/";
        for (const QString& f : {ffCache + "A1", ffCache + "B2", ffFlatpak + "C3", ffSnap + "D4",
                                 chromium + "f_000001", chromium + "index"})
            QVERIFY(t.File(f, "cache"));
        QVERIFY(t.File(ffCache + "deeper/E5", "kept: not directly in the folder"));
        // Empty, so the zero-length pass finds it too; the browser still runs.
        QVERIFY(t.File(ffCache + "EMPTY", ""));
        // Any living process will do as the browser, since the lock names it only by its ID. It
        // must outlive the run below.
        Child browser;
        QVERIFY(t.Link(".mozilla/firefox/run.default/lock",
                       QString("127.0.0.1:+%1").arg(browser.Pid())));
        const qint64 dead = EndedPid();
        QVERIFY(dead > 0 && !ProcessRunning(dead));
        QVERIFY(t.Link(".var/app/org.mozilla.firefox/.mozilla/firefox/gone.default/lock",
                       QString("127.0.0.1:+%1").arg(dead)));
        QVERIFY(t.Link(".config/chromium/SingletonLock", QString("host-%1").arg(dead)));

        // All of these are empty and would go in the zero-length pass if the rules tested in
        // keptEmptyFiles did not spare them.
        for (const char* f :
             {"code/pkg/__init__.py", "code/.git/refs/stash.lock", "code/.git/FETCH_HEAD",
              "code/logs/.gitkeep", "code/app.lock", ".config/app/first-run"})
            QVERIFY(t.File(f, ""));
        QVERIFY(t.File("code/empty-waste.txt", ""));
        QVERIFY(t.File("code/junk.tmp", "junk"));
        QVERIFY(t.File("code/busy.tmp", "busy"));
        // busy.tmp matches the pattern just as junk.tmp does; being open in this process is the
        // only difference between them.
        Child holder(home + "/code/busy.tmp");

        QuickCleanRunRequest request;
        request.folder = home;
        request.patterns = "*.tmp;";
        request.browserCache = true;
        request.emptyFiles = true;
        // Without review the run goes through to the removal and returns Finished, where ageLimit
        // stops at GridShown.
        request.review = false;
        request.recycle = false;
        request.homes = HomesBelow(home);
        QStringList leftAlone;
        // Notices about single files arrive here, while the one about a whole browser goes to the
        // host as a message.
        request.leftAlone = [&](const QString& text) { leftAlone << text; };
        QCOMPARE(RunQuickClean(m_fresh.Run(), request), QuickCleanOutcome::Finished);

        const QStringList gone{ffFlatpak + "C3",   ffSnap + "D4",          chromium + "f_000001",
                               chromium + "index", "code/empty-waste.txt", "code/junk.tmp"};
        for (const QString& f : gone)
            QVERIFY2(!QFileInfo::exists(t.Path(f)), qPrintable(f));
        for (const QString& f :
             {ffCache + "A1", ffCache + "B2", ffCache + "EMPTY", ffCache + "deeper/E5",
              QString("code/pkg/__init__.py"), QString("code/.git/FETCH_HEAD"),
              QString("code/.git/refs/stash.lock"), QString("code/logs/.gitkeep"),
              QString("code/app.lock"), QString(".config/app/first-run"), QString("code/busy.tmp")})
            QVERIFY2(QFileInfo::exists(t.Path(f)), qPrintable(f));

        // Six files: four from the caches, the empty text file and junk.tmp.
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, gone.size());
        // The running Firefox's three files and the file in use.
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, 4);
        // One message for the browser, although three of its files were spared.
        QCOMPARE(m_host.messages, QStringList{"Firefox is running: its cache was left alone."});
        QCOMPARE(leftAlone,
                 QStringList{"'" + t.Path("code/busy.tmp") + "' is in use and was left alone."});
        const QByteArray log = ReadAll(SearchLogPath());
        QVERIFY(log.contains("\r\nFirefox is running: its cache was left alone.\r\n"));
        QVERIFY(log.contains("' is in use and was left alone.\r\n"));
        // Each browser is named once however many of its cache folders were found; the order of
        // the names is left open.
        QVERIFY(log.contains("\r\nBrowser caches: Firefox, Chromium\r\n") ||
                log.contains("\r\nBrowser caches: Chromium, Firefox\r\n"));
        QVERIFY(SummaryPanel().CriteriaLabel.contains("\r\nBrowser caches: "));
    }

    // The age limit holds in both passes: a pattern match and an empty file, each old and new.
    void ageLimit() {
        const QString root = m_dir.path() + "/aged/";
        TestTree t(root);
        // With the limit of 30 days set below, 40 days old falls inside it and 5 days old does
        // not.
        const FileTime old = FileTime::At(QDateTime::currentDateTime().addDays(-40));
        const FileTime recent = FileTime::At(QDateTime::currentDateTime().addDays(-5));
        for (const auto& [name, content, when] :
             {std::tuple{"old.tmp", "o", old}, std::tuple{"new.tmp", "n", recent},
              std::tuple{"old-empty.dat", "", old}, std::tuple{"new-empty.dat", "", recent}}) {
            QVERIFY(t.File(name, content));
            // The times are set after the content, because writing the file would make it new
            // again.
            QVERIFY(t.Times(name, std::nullopt, when));
        }
        QuickCleanRunRequest request;
        request.folder = root.chopped(1);
        request.patterns = "*.tmp;";
        request.emptyFiles = true;
        request.olderThanDays = 30;
        // These homes lie outside the tree being searched, so no rule about configuration or state
        // folders affects the result.
        request.homes = HomesBelow(m_dir.path() + "/elsewhere");
        QCOMPARE(RunQuickClean(m_fresh.Run(), request), QuickCleanOutcome::GridShown);
        QStringList listed;
        for (int row = 0; row < m_fresh.Run().Table.RowCount(); ++row)
            listed << m_fresh.Run().Table.Cell(row, 0);
        // The order of the grid's rows is not under test. Sorted, old-empty.dat precedes old.tmp
        // because a hyphen sorts before a full stop.
        listed.sort();
        QCOMPARE(listed, (QStringList{"old-empty.dat", "old.tmp"}));
        QVERIFY(SummaryPanel().CriteriaLabel.contains(
            "\r\nOnly files unchanged for 30 day(s)\r\nSearch in: "));
        // The grid says why the empty files it lists are not all the empty files there are.
        QVERIFY(SummaryPanel().ResultsInfo.contains(
            "Zero Length Files\r\nEmpty files that programs rely on are kept.\r\n"));
    }
};

QTEST_GUILESS_MAIN(LinuxHomeTest)
#include "tst_linuxhome.moc"
