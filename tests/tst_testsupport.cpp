// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformSwap.h"
#include "ProgramRun.h"
#include "Screenshot.h"
#include "TestFixture.h"
#include "TestTree.h"
#include "platform/FakePlatform.h"
#include "platform/PathCodec.h"
#include "search/ProgramFolder.h"
#include "search/ToolEvents.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// The fixture every other test stands on: if it left a host, a platform or a variable behind,
// or made a file other than asked, tests would pass or fail for the wrong reason.
class TestSupportTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Uses lstat so that a link shows its own mode and times, which treeLinksAndFifos depends on.
    // The struct starts zeroed and a failed call is not reported, so a missing file reads as mode
    // 0 and size 0 and fails the comparison that follows.
    static struct stat Stat(const QString& path) {
        struct stat st {};
        ::lstat(PathCodec::Encode(path).constData(), &st);
        return st;
    }

private Q_SLOTS:
    // Notes the addresses of the hosts and the platform in force, replaces them inside an inner
    // block, and compares the addresses again once FreshProgram has ended.
    void freshProgramPutsEverythingBack() {
        // One variable starts with a value and the other unset, so both ways of putting a variable
        // back are checked.
        qputenv("TIDYMOOR_HOME", "/before");
        qunsetenv("TIDYMOOR_TEST_EXTRA");
        ProgressHost* const silentProgress = &TheProgress();
        MessageHost* const silentMessages = &TheMessages();
        ReviewHost* const silentReviews = &TheReviews();
        ToolEvents* const silentEvents = &TheToolEvents();
        Platform* const linux = &ThePlatform();
        // Declared outside the block so that they outlive the FreshProgram that has them
        // installed.
        SearchHost host;
        FakePlatform platform;
        QString home;
        {
            FreshProgram fresh;
            QCOMPARE(fresh.Run().Counters.TypeMatchCount, qint64(0));
            // A count other than zero, so that Renew has something to clear.
            fresh.Run().Counters.TypeMatchCount = 7;
            fresh.Renew();
            QCOMPARE(fresh.Run().Counters.TypeMatchCount, qint64(0));
            fresh.UseHost(host);
            fresh.UsePlatform(platform);
            QVERIFY(fresh.UseTempHome());
            // Set twice on purpose: the end must go back to the state before the first call, which
            // is unset, and not to "first".
            fresh.SetEnv("TIDYMOOR_TEST_EXTRA", "first");
            fresh.SetEnv("TIDYMOOR_TEST_EXTRA", "second");
            // Copied now, because the path is still needed after the block to see that the folder
            // is gone.
            home = fresh.Home();
            QVERIFY(home.endsWith(QLatin1Char('/')));
            // One host serves all three interfaces. The casts matter because each base of an
            // object can have an address of its own.
            QCOMPARE(&TheProgress(), static_cast<ProgressHost*>(&host));
            QCOMPARE(&TheMessages(), static_cast<MessageHost*>(&host));
            QCOMPARE(&TheReviews(), static_cast<ReviewHost*>(&host));
            // Only a change is checked here; the return to the same object is checked after the
            // block.
            QVERIFY(&TheToolEvents() != silentEvents);
            QCOMPARE(&ThePlatform(), static_cast<Platform*>(&platform));
            QCOMPARE(qgetenv("TIDYMOOR_TEST_EXTRA"), QByteArray("second"));
            QVERIFY(fresh.PrepareHome());
            QCOMPARE(ProgramFolder(), home);
            QVERIFY(QFileInfo(home).isDir());
        }
        QCOMPARE(&TheProgress(), silentProgress);
        QCOMPARE(&TheMessages(), silentMessages);
        QCOMPARE(&TheReviews(), silentReviews);
        QCOMPARE(&TheToolEvents(), silentEvents);
        QCOMPARE(&ThePlatform(), linux);
        QCOMPARE(qgetenv("TIDYMOOR_HOME"), QByteArray("/before"));
        QVERIFY(!qEnvironmentVariableIsSet("TIDYMOOR_TEST_EXTRA"));
        QVERIFY(!QFileInfo::exists(home));
        // The test set this one itself before FreshProgram existed, so it must also clear it, or
        // the next tests would inherit "/before".
        qunsetenv("TIDYMOOR_HOME");
    }

    // Held for a whole test case: a test's end gives back what it installed, keeps the folder.
    void endTestKeepsTheFolder() {
        // Declared before the host and the platform, so it is destroyed after them. EndTest must
        // therefore have let go of both before this function returns.
        FreshProgram fresh;
        SearchHost host;
        FakePlatform platform;
        fresh.UseHome(m_dir.path());
        fresh.UseHost(host);
        fresh.UsePlatform(platform);
        fresh.Run().Counters.TypeMatchCount = 3;
        fresh.EndTest();
        QVERIFY(&TheProgress() != static_cast<ProgressHost*>(&host));
        QVERIFY(&TheMessages() != static_cast<MessageHost*>(&host));
        QVERIFY(&TheReviews() != static_cast<ReviewHost*>(&host));
        QVERIFY(&ThePlatform() != static_cast<Platform*>(&platform));
        QCOMPARE(qgetenv("TIDYMOOR_HOME"), QFile::encodeName(m_dir.path()));
        // EndTest leaves the run's counters alone: the 3 stays until Renew clears it.
        QCOMPARE(fresh.Run().Counters.TypeMatchCount, qint64(3));
        fresh.Renew();
        QCOMPARE(fresh.Run().Counters.TypeMatchCount, qint64(0));
    }

    // Swaps nest like scopes: when the second ends, the outer platform must be back, not the one
    // in force before the first.
    void platformSwapGivesTheOldOneBack() {
        FakePlatform outer;
        FakePlatform inner;
        const PlatformSwap first(outer);
        {
            const PlatformSwap second(inner);
            QCOMPARE(&ThePlatform(), static_cast<Platform*>(&inner));
        }
        QCOMPARE(&ThePlatform(), static_cast<Platform*>(&outer));
    }

    void treeFilesAndTimes() {
        const TestTree tree(m_dir.path() + "/tree");
        QVERIFY(tree.Root().endsWith(QStringLiteral("/tree/")));
        // The folders a and a/b do not exist yet, so File has to make them on the way.
        QVERIFY(tree.File("a/b/notes.txt", "hello", 0600));
        // st_mode also holds the file type; the mask keeps just the permission, set-id and sticky
        // bits.
        QCOMPARE(Stat(tree.Path("a/b/notes.txt")).st_mode & 07777, mode_t(0600));
        QFile notes(tree.Path("a/b/notes.txt"));
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("hello"));
        QVERIFY(tree.FileOfSize("big.bin", 70000, 'z'));
        QCOMPARE(Stat(tree.Path("big.bin")).st_size, off_t(70000));

        // Both times to the nanosecond; a time left out stays as it was.
        QVERIFY(tree.Times("big.bin", FileTime{1000000000, 123456789},
                           FileTime{1200000000, 987654321}));
        struct stat st = Stat(tree.Path("big.bin"));
        QCOMPARE(st.st_atim.tv_sec, time_t(1000000000));
        QCOMPARE(st.st_atim.tv_nsec, 123456789L);
        QCOMPARE(st.st_mtim.tv_sec, time_t(1200000000));
        QCOMPARE(st.st_mtim.tv_nsec, 987654321L);
        // This call gives a full path where the one above gave a name relative to the tree; both
        // must work. Leaving out the access time must keep its 123456789 nanoseconds.
        QVERIFY(tree.Times(tree.Path("big.bin"), std::nullopt, FileTime{1300000000, 5}));
        st = Stat(tree.Path("big.bin"));
        QCOMPARE(st.st_atim.tv_nsec, 123456789L);
        QCOMPARE(st.st_mtim.tv_sec, time_t(1300000000));
        QCOMPARE(st.st_mtim.tv_nsec, 5L);

        // A name that is not UTF-8 reaches the disk as its own bytes.
        const QString odd = PathCodec::Decode("caf\xe9.txt");
        QVERIFY(tree.File(odd, "latin-1"));
        // Built from raw bytes and not through PathCodec, so a mistake in the codec cannot hide by
        // being made in both directions.
        const QByteArray bytes = QFile::encodeName(tree.Root()) + "caf\xe9.txt";
        QVERIFY(::access(bytes.constData(), F_OK) == 0);
        // QTemporaryDir cannot remove a name it cannot decode.
        QVERIFY(::unlink(bytes.constData()) == 0);
    }

    void treeLinksAndFifos() {
        const TestTree tree(m_dir.path() + "/special");
        QVERIFY(tree.File("target.txt", "t"));
        // A known time on the target, so that a change made through the link would show.
        QVERIFY(tree.Times("target.txt", FileTime{1000000000, 0}, FileTime{1000000000, 0}));
        // The target is relative to the link's own folder: from sub, "../target.txt" leads back to
        // the tree's root. The folder sub is made on the way.
        QVERIFY(tree.Link("sub/link", "../target.txt"));
        QVERIFY(S_ISLNK(Stat(tree.Path("sub/link")).st_mode));
        QCOMPARE(QFileInfo(tree.Path("sub/link")).symLinkTarget(), tree.Path("target.txt"));
        // A link's own times, never its target's.
        QVERIFY(tree.Times("sub/link", FileTime{1100000000, 0}, FileTime{1100000000, 0}));
        QCOMPARE(Stat(tree.Path("sub/link")).st_mtim.tv_sec, time_t(1100000000));
        QCOMPARE(Stat(tree.Path("target.txt")).st_mtim.tv_sec, time_t(1000000000));
        QVERIFY(tree.Fifo("pipe", 0640));
        QVERIFY(S_ISFIFO(Stat(tree.Path("pipe")).st_mode));
        QCOMPARE(Stat(tree.Path("pipe")).st_mode & 07777, mode_t(0640));
    }

    // A fixture that could not be made fails the test, naming the path.
    void treeStepThatCannotBeDoneFails() {
        const TestTree tree(m_dir.path() + "/fails");
        QVERIFY(tree.File("plain", "p"));
        // The expected failure has to be recorded by a check inside File. If File merely returned
        // false, the QVERIFY below would be the first check to run, and its unexpected pass would
        // fail the test.
        QEXPECT_FAIL("", "a file stands where the folder should be", Abort);
        QVERIFY(!tree.File("plain/inside", "x"));
    }

    // The program runs see no display whatever the caller has, and a run that hangs or is
    // killed is told apart from one that ended, never left running behind the test.
    void programRunEndsAndTells_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("ends") << "echo \"$DISPLAY|$QT_QPA_PLATFORM|$TIDYMOOR_HOME\"; exit 3" << 3;
        // The shell kills itself, as $$ is its own process id. The codes -2 for a signal and -1
        // for a timeout cannot be mistaken for an exit status, which runs from 0 to 255.
        QTest::newRow("killed by a signal") << "kill -9 $$" << -2;
        // With exec, sleep takes over the shell's process, so ending that process leaves no child
        // behind.
        QTest::newRow("hangs") << "exec sleep 60" << -1;
    }
    void programRunEndsAndTells() {
        QFETCH(QString, script);
        QFETCH(int, exitCode);
        const QByteArray display = qgetenv("DISPLAY");
        // Set for as long as the environment is being built, so the test proves that DISPLAY is
        // dropped even on a machine that has none.
        qputenv("DISPLAY", ":0");
        const QProcessEnvironment headless = HeadlessEnvironment("/nowhere/program");
        // A null value means the variable was unset, which is not the same as set but empty.
        if (display.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
        QProcess p;
        PrepareProgram(p, "/bin/sh", {"-c", script}, headless);
        p.start();
        // Two seconds is ample for the scripts that end and far less than the 60 the hanging one
        // sleeps.
        const ProgramRun run = FinishProgram(p, 2000);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(p.state(), QProcess::NotRunning);
        // The two empty fields before the folder show that neither DISPLAY nor QT_QPA_PLATFORM had
        // a value in the child.
        if (exitCode == 3)
            QCOMPARE(run.out, QByteArray("||/nowhere/program\n"));
    }

    void screenshotOnlyWhenAFolderIsNamed() {
        FreshProgram fresh;
        QLabel label(QStringLiteral("Tidymoor"));
        label.resize(120, 40);
        const QString folder = m_dir.path() + "/shots";
        QVERIFY(QDir().mkpath(folder));
        // Set but empty counts as no folder named.
        fresh.SetEnv("TIDYMOOR_SCREENSHOTS", "");
        SaveScreenshot(&label, "unnamed");
        QVERIFY(QDir(folder).isEmpty());
        fresh.SetEnv("TIDYMOOR_SCREENSHOTS", QFile::encodeName(folder));
        SaveScreenshot(&label, "label");
        const QImage saved(folder + "/label.png");
        // Compared with a new grab and not with 120 by 40, because a grab has more pixels on a
        // scaled display.
        QCOMPARE(saved.size(), label.grab().size());
    }
};

QTEST_MAIN(TestSupportTest)
#include "tst_testsupport.moc"
