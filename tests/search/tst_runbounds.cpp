// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "ProgramRun.h"
#include "TestFixture.h"

#include "app/CommandLine.h"
#include "groups/Groups.h"
#include "groups/TypeGroupsLogic.h"
#include "platform/LinuxMove.h"
#include "platform/PathCodec.h"
#include "platform/ReplaceFile.h"
#include "results/SummaryFields.h"
#include "search/FolderChoice.h"
#include "search/ProgramFolder.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "search/StartFolder.h"
#include "tools/filesearch/FileSearch.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/quickclean/QuickClean.h"
#include "tools/quickclean/QuickCleanFields.h"
#include "tools/spacemap/SpaceMeasure.h"
#include "tools/spacemap/SpaceRecycle.h"
#include "tools/spacemap/SpaceTree.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Where a run may go and what it may write: the start folder as the caller meant it and not as
// another user's link points it, never the program's own folder, the program's own files
// replaced rather than written through a link, one match per file, and nothing left behind by
// a writer that was killed. The cases that need another user run only as root.

namespace {

constexpr uid_t Nobody = 65534;

QByteArray Native(const QString& path) {
    return PathCodec::Encode(path);
}

bool Exists(const QString& path) {
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0;
}

bool IsRegular(const QString& path) {
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QStringList Names(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot,
                                  QDir::Name);
}

bool IsRoot() {
    return ::geteuid() == 0;
}

bool Chown(const QString& path, uid_t uid) {
    return ::lchown(Native(path).constData(), uid, uid) == 0;
}

class GridHost : public RecordingHost {
public:
    bool ResultsGridAvailable() override { return true; }
};

} // namespace

class RunBoundsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    GridHost m_host;
    QString m_root, m_tree, m_program;

    int Run(StartKind kind, const QString& request, QByteArray& out, QByteArray& err) {
        out.clear();
        err.clear();
        QBuffer o(&out), e(&err);
        o.open(QIODevice::WriteOnly);
        e.open(QIODevice::WriteOnly);
        const int status = RunCommandLine({kind, request}, o, e, m_fresh.Run());
        m_fresh.UseHost(m_host);
        return status;
    }
    int Run(const QString& request, QByteArray& out, QByteArray& err) {
        return Run(StartKind::QuickClean, request, out, err);
    }

    // The program folder at folder, prepared as a start prepares it.
    void UseProgramFolder(const QString& folder) {
        m_program = folder;
        QVERIFY(QDir().mkpath(folder));
        m_fresh.UseHome(folder);
        QVERIFY(PrepareProgramFolder());
    }

    // Quick Clean over folder as the command line sets it up, with the start folder guarded.
    // Quick Clean over folder as the command line sets it up; with guard, the start folder is
    // the command line's resolution, else the walk resolves it itself, as in the window.
    QuickCleanOutcome QuickCleanOver(const QString& folder, const QString& patterns,
                                     const std::optional<ResolvedStart>& guard) {
        QuickCleanFields& q = QuickCleanPanel();
        q = QuickCleanFields();
        SetPathChosen(true);
        q.QuickCleanOptions[0] = false;
        q.QuickCleanOptions[9] = false;
        ApplyReviewFirstRule(q);
        q.QuickCleanOptions[8] = false;
        q.QuickTypes = QString::fromLatin1(QuickCleanMarker);
        q.QuickDir = folder;
        q.PatternText = patterns;
        GuardStartFolder(guard);
        const QuickCleanOutcome outcome = RunQuickClean(m_fresh.Run());
        CloseSearchLog();
        return outcome;
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        // Another user must reach the folders of the cases run as that user.
        QVERIFY(::chmod(Native(m_dir.path()).constData(), 0755) == 0);
        m_root = m_dir.path() + "/";
        m_tree = m_root + "tree/";
        m_fresh.SetEnv("XDG_DATA_HOME", (m_root + "xdg").toUtf8());
        UseProgramFolder(m_root + "home/");
        QVERIFY(QDir().mkpath(m_tree + "sub"));
        ResetSearch(m_fresh.Run(), PanelId::QuickFrame);
        m_host = GridHost();
        m_fresh.UseHost(m_host);
    }
    void cleanup() {
        GuardStartFolder(std::nullopt);
        m_fresh.EndTest();
        QProcess::execute("rm", {"-rf", "--", m_dir.path()});
        QDir().mkpath(m_dir.path());
    }

    // --- The start folder ----------------------------------------------------------------

    // The rule itself, for whichever user runs the tests: a link is followed only when it is
    // the caller's or root's and sits where nobody else can replace it.
    void startFolderRule_data() {
        QTest::addColumn<bool>("callerOwnsLinks");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("taken");
        QTest::newRow("own link, own folder") << true << 0755 << true;
        QTest::newRow("own link, folder others may write") << true << 0777 << false;
        QTest::newRow("own link, sticky folder others may write") << true << 01777 << true;
        QTest::newRow("another user's link") << false << 0755 << false;
    }
    void startFolderRule() {
        QFETCH(bool, callerOwnsLinks);
        QFETCH(int, folderMode);
        QFETCH(bool, taken);
        const QString target = m_root + "data/Downloads/";
        const QString links = m_root + "links/";
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QDir().mkpath(links));
        QVERIFY(::symlink(Native(target).constData(), Native(links + "Downloads").constData()) == 0);
        QVERIFY(::chmod(Native(links).constData(), mode_t(folderMode)) == 0);
        // The link reached through a second, relative link, and a ".." on the way.
        QVERIFY(::symlink("Downloads", Native(links + "again").constData()) == 0);
        // Root's links every caller may follow; as root, another user's are made by lchown,
        // as anyone else the caller is taken to be another user.
        uid_t caller = ::geteuid();
        if (!callerOwnsLinks && caller == 0) {
            QVERIFY(Chown(links + "Downloads", Nobody));
            QVERIFY(Chown(links + "again", Nobody));
        } else if (!callerOwnsLinks) {
            caller += 1;
        }
        const StartFolderResolution r =
            ResolveStartFolder(links + "again/../Downloads/.", caller);
        QCOMPARE(r.folder.has_value(), taken);
        if (taken) {
            QCOMPARE(r.folder->path, QFileInfo(target).canonicalFilePath() + "/");
            QVERIFY(StillStartFolder(*r.folder));
        } else {
            QVERIFY2(r.refusal.contains("'" + links + "again'"), qPrintable(r.refusal));
        }
        QVERIFY(::chmod(Native(links).constData(), 0755) == 0);
    }

    // As root, a request through a link that another user made or could change is refused:
    // exit 1, the link and its owner named, nothing removed; root's own links still work.
    void startFolderOfAnotherUser_data() {
        QTest::addColumn<QString>("via");
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<uid_t>("folderOwner");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("why");
        const QString owns = "it belongs to nobody (uid 65534)";
        const QString writes = "can be written by nobody (uid 65534)";
        QTest::newRow("?QK, the user's link to root's folder")
            << "?QK" << Nobody << Nobody << true << owns;
        QTest::newRow("?QK, root's link in the user's folder")
            << "?QK" << uid_t(0) << Nobody << true << writes;
        QTest::newRow("?QK, root's link in root's folder")
            << "?QK" << uid_t(0) << uid_t(0) << false << "";
        QTest::newRow("File Search grid, the user's link")
            << "grid" << Nobody << Nobody << true << owns;
        QTest::newRow("Space Map, the user's link") << "map" << Nobody << Nobody << true << owns;
    }
    void startFolderOfAnotherUser() {
        QFETCH(QString, via);
        QFETCH(uid_t, linkOwner);
        QFETCH(uid_t, folderOwner);
        QFETCH(bool, refused);
        QFETCH(QString, why);
        if (!IsRoot())
            QSKIP("another user's link needs root to make");
        const QString victims = m_root + "victims/";
        const QString att = m_root + "att/";
        QVERIFY(QDir().mkpath(victims));
        QVERIFY(QDir().mkpath(att));
        for (int i = 0; i < 20; ++i)
            WriteFixture(victims + QString("v%1.tmp").arg(i), "root's");
        QVERIFY(::symlink(Native(victims).constData(), Native(att + "cache").constData()) == 0);
        QVERIFY(Chown(att + "cache", linkOwner));
        QVERIFY(Chown(att, folderOwner));

        if (via == "grid") {
            FileSearchFields& f = FileSearchPanel();
            f.FSFileTypes = f.FSFileTypesTag = "*.tmp";
            f.FSCriterion = "that have been used since...";
            f.FSDate = "1990-01-01";
            f.FSDir = att + "cache";
            f.FSGrid = true;
            SetPathChosen(true);
            BeginFileSearch(m_fresh.Run());
            CloseSearchLog();
            QCOMPARE(m_fresh.Run().Table.RowCount(), 0);
            QVERIFY2(m_host.messages.join('\n').contains("'" + att + "cache'") &&
                         m_host.messages.join('\n').contains(why),
                     qPrintable(m_host.messages.join('\n')));
            QCOMPARE(Names(victims).size(), 20);
            return;
        }
        if (via == "map") {
            const MeasureResult measured = MeasureSpace(att + "cache");
            QCOMPARE(measured.status, MeasureResult::CannotOpen);
            QVERIFY2(measured.refusal.contains(why), qPrintable(measured.refusal));
            return;
        }
        QByteArray out, err;
        const int status = Run("?QK " + att + "cache,*.tmp", out, err);
        if (refused) {
            QCOMPARE(status, 1);
            QVERIFY2(err.contains(Native("'" + att + "cache'")) && err.contains(why.toUtf8()),
                     err.constData());
            QCOMPARE(Names(victims).size(), 20);
        } else {
            QCOMPARE(status, 0);
            QCOMPARE(Names(victims).size(), 0);
            QVERIFY2(out.contains(Native("Folder: " + victims + "\n")), out.constData());
            QVERIFY(ReadAll(m_program + "temp.doc").contains(Native(" Search in: " + victims.chopped(1) + "\r\n")));
        }
    }

    // An ordinary user's own link to their own folder elsewhere keeps working, and the summary
    // names the folder it led to.
    void ownLinkOfAnOrdinaryUser() {
        if (!IsRoot())
            QSKIP("running as another user needs root");
        const QString home = m_root + "u/";
        const QString data = m_root + "data/Downloads/";
        for (const QString& f : {home + "program", data})
            QVERIFY(QDir().mkpath(f));
        WriteFixture(data + "a.tmp", "mine");
        QVERIFY(::symlink(Native(data).constData(), Native(home + "Downloads").constData()) == 0);
        for (const QString& f : {home, home + "program", home + "Downloads", m_root + "data",
                                 data, data + "a.tmp"})
            QVERIFY(Chown(f, Nobody));

        QProcess run;
        run.setProcessEnvironment(HeadlessEnvironment(home + "program", home, home + "xdg"));
        run.start("setpriv", SetprivAsNobody({"?QK " + home + "Downloads,*.tmp"}));
        QVERIFY(run.waitForFinished(60000));
        const QByteArray out = run.readAllStandardOutput();
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        QVERIFY(!Exists(data + "a.tmp"));
        QVERIFY2(out.contains(Native("Folder: " + data + "\n")), out.constData());
    }

    // The user swaps the start folder for a link to root's folder and back, as fast as the
    // kernel lets them, while root runs the request again and again: root's files all stay.
    void startFolderSwappedInALoop() {
        if (!IsRoot())
            QSKIP("another user's swaps need root to set up");
        const QString victims = m_root + "victims/";
        const QString att = m_root + "att/";
        QVERIFY(QDir().mkpath(victims));
        QVERIFY(QDir().mkpath(att + "cache"));
        for (int i = 0; i < 200; ++i)
            WriteFixture(victims + QString("v%1.tmp").arg(i), "root's");
        QVERIFY(::symlink(Native(victims).constData(), Native(att + "swap").constData()) == 0);
        for (const QString& f : {att, att + "cache", att + "swap"})
            QVERIFY(Chown(f, Nobody));

        const int attFd = ::open(Native(att).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(attFd >= 0);
        const pid_t swapper = ::fork();
        if (swapper == 0) {
            if (::setresgid(Nobody, Nobody, Nobody) != 0 || ::setresuid(Nobody, Nobody, Nobody) != 0)
                ::_exit(2);
            for (;;)
                ::renameat2(attFd, "cache", attFd, "swap", RENAME_EXCHANGE);
        }
        ::close(attFd);
        QVERIFY(swapper > 0);

        const QProcessEnvironment env = HeadlessEnvironment(m_program, {}, m_root + "xdg");
        int refusals = 0;
        for (int round = 0; round < 30; ++round) {
            QProcess run;
            run.setProcessEnvironment(env);
            run.start(TidymoorProgram(), {"?QK " + att + "cache,*.tmp"});
            QVERIFY(run.waitForFinished(60000));
            if (run.exitCode() != 0)
                ++refusals;
            if (Names(victims).size() != 200)
                break;
        }
        ::kill(swapper, SIGKILL);
        ::waitpid(swapper, nullptr, 0);
        QCOMPARE(Names(victims).size(), 200);
        QVERIFY(refusals > 0); // the link was met at least once, and refused
    }

    // The start folder is checked again before each folder's removals: swapped for a link
    // after it was resolved, before the walk or in the middle of it, nothing more goes.
    void startFolderReplacedAfterResolving_data() {
        QTest::addColumn<int>("swapAtYield");
        QTest::addColumn<bool>("resolvedBefore"); // as the command line does; the window not
        QTest::addColumn<QString>("told");
        const QString before = "changed while the search started; nothing in it is looked at";
        const QString during = "is no longer the folder the run started in";
        QTest::newRow("before the walk") << 0 << true << before;
        QTest::newRow("during the walk") << 6 << true << during;
        QTest::newRow("during the window's walk") << 6 << false << during;
    }
    void startFolderReplacedAfterResolving() {
        QFETCH(int, swapAtYield);
        QFETCH(bool, resolvedBefore);
        QFETCH(QString, told);
        const QString start = m_tree + "cache/";
        const QString victims = m_root + "victims/";
        for (int i = 0; i < 10; ++i) {
            WriteFixture(start + QString("d%1/f.tmp").arg(i), "mine");
            WriteFixture(victims + QString("d%1/f.tmp").arg(i), "not mine");
        }
        const StartFolderResolution r = ResolveStartFolder(start);
        QVERIFY(r.folder);
        const auto swap = [&] {
            QVERIFY(::rename(Native(m_tree + "cache").constData(),
                             Native(m_tree + "cache.was").constData()) == 0);
            QVERIFY(::symlink(Native(victims).constData(), Native(m_tree + "cache").constData()) ==
                    0);
        };
        int yields = 0;
        if (swapAtYield == 0)
            swap();
        else
            m_host.onYield = [&] {
                if (++yields == swapAtYield)
                    swap();
            };
        QuickCleanOver(start, "*.tmp;", resolvedBefore ? r.folder : std::nullopt);
        m_host.onYield = nullptr;
        QVERIFY(StartFolderReplaced());
        for (int i = 0; i < 10; ++i)
            QCOMPARE(ReadAll(victims + QString("d%1/f.tmp").arg(i)), QByteArray("not mine"));
        if (swapAtYield == 0)
            QCOMPARE(m_fresh.Run().Counters.RemovedCount, 0);
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY2(m_host.messages[0].contains(told), qPrintable(m_host.messages[0]));
    }

    // --- The program folder ----------------------------------------------------------------

    // The program folder inside the tree being cleaned: its settings, groups, undo record,
    // log and lock are nobody's waste, whichever tool looks and whatever the patterns.
    void programFolderIsLeftAlone_data() {
        QTest::addColumn<QString>("via");
        QTest::newRow("?QK, every file") << "?QK";
        QTest::newRow("?QR, every file") << "?QR";
        QTest::newRow("--list") << "--list";
        QTest::newRow("File Search grid") << "grid";
        QTest::newRow("Space Map") << "map";
        QTest::newRow("waste analysis (--disk-info)") << "waste";
    }
    void programFolderIsLeftAlone() {
        QFETCH(QString, via);
        UseProgramFolder(m_tree + "data/program/");
        WriteFixture(m_program + "Groups.dat", QByteArray(GroupsFileWarning) + "\r\nMine\r\n*.x\r\n");
        WriteFixture(m_program + "LastRecycle.dat", "the undo record");
        QVERIFY(WriteSettings());
        WriteFixture(m_tree + "sub/old.dat", "waste");
        const QStringList own = Names(m_program);
        QVERIFY(own.contains("TM.ini") || own.contains("Groups.dat"));

        QStringList seen;
        if (via == "grid") {
            FileSearchFields& f = FileSearchPanel();
            f.FSFileTypes = f.FSFileTypesTag = "*";
            f.FSCriterion = "that have been used since...";
            f.FSDate = "1990-01-01";
            f.FSDir = m_tree;
            f.FSGrid = true;
            f.FSHiddenFiles = f.FSHiddenDir = false;
            SetPathChosen(true);
            QCOMPARE(BeginFileSearch(m_fresh.Run()), BeginResult::GridShown);
            for (int row = 0; row < m_fresh.Run().Table.RowCount(); ++row)
                seen << m_fresh.Run().Table.CellText(row, 1) + m_fresh.Run().Table.CellText(row, 0);
            CloseSearchLog();
        } else if (via == "waste") {
            QProcess run;
            run.setProcessEnvironment(HeadlessEnvironment(m_program));
            run.start(TidymoorProgram(), {"--disk-info", m_tree});
            QVERIFY(run.waitForFinished(60000));
            const QStringList out = QString::fromUtf8(run.readAllStandardOutput()).split('\n');
            QVERIFY2(out.contains("Files checked: 1"), qPrintable(out.join('\n')));
            seen << "old.dat";
        } else if (via == "map") {
            MeasureResult measured = MeasureSpace(m_tree);
            QCOMPARE(measured.status, MeasureResult::Done);
            quint32 data = SpaceNode::NoNode;
            for (quint32 i = 0; i < measured.tree->Count(); ++i) {
                seen << measured.tree->Path(i);
                if (measured.tree->Path(i) == m_tree + "data/")
                    data = i;
            }
            QVERIFY(data != SpaceNode::NoNode);
            // Recycling the folder that holds it would take it along.
            const SpaceRecycleResult recycled = RecycleFromMap(*measured.tree, data);
            QCOMPARE(recycled.code, SpaceRecycleResult::Failed);
            QVERIFY(Exists(m_tree + "data/program/Groups.dat"));
        } else {
            QByteArray out, err;
            const bool list = via == "--list";
            const QString request = (list ? "?QK" : via) + " " + m_tree + ",*.dat;*";
            QCOMPARE(Run(list ? StartKind::DryRun : StartKind::QuickClean, request, out, err), 0);
            QVERIFY(Exists(m_program + "temp.lck"));
            if (list)
                QCOMPARE(out.count('\n'), 1);
            else
                QVERIFY(!Exists(m_tree + "sub/old.dat"));
            const QByteArray log = ReadAll(m_program + "temp.doc");
            QCOMPARE(log.count(Native("  " + m_program)), 0);
            for (const QString& line : QString::fromUtf8(log).split("\r\n"))
                if (line.startsWith("  /"))
                    seen << line.mid(2);
            for (const QString& line : QString::fromUtf8(out).split('\n'))
                if (!line.startsWith("Log: "))
                    seen << line;
        }
        for (const QString& path : seen)
            QVERIFY2(!path.startsWith(m_program) && !path.contains("program/"), qPrintable(path));
        if (via != "map")
            QVERIFY2(seen.join('\n').contains("old.dat"), qPrintable(seen.join('\n')));
        for (const QString& name : own)
            QVERIFY2(Exists(m_program + name), qPrintable(name));
        QCOMPARE(ReadAll(m_program + "LastRecycle.dat"), QByteArray("the undo record"));
    }

    // Started inside the program folder itself, a run finds nothing there and the Space Map
    // does not measure it.
    void startInsideTheProgramFolder() {
        WriteFixture(m_program + "sub/notes.tmp", "mine");
        QByteArray out, err;
        Run("?QK " + m_program + ",*", out, err);
        QVERIFY(Exists(m_program + "sub/notes.tmp"));
        QVERIFY(Exists(m_program + "temp.lck"));
        QVERIFY(!out.contains("notes.tmp"));
        for (const QString& start : {m_program, m_program + "sub/"}) {
            const MeasureResult measured = MeasureSpace(start);
            QCOMPARE(measured.status, MeasureResult::CannotOpen);
            QVERIFY2(measured.refusal.contains("Tidymoor's own folder"),
                     qPrintable(measured.refusal));
        }
    }

    // Each of the program's own files, with a link left in its place, is written as a file of
    // its own where the link was; the link's target is never written, created or emptied.
    void ownFilesReplaceLinks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dangling");
        QTest::newRow("TM.ini, dangling link") << "TM.ini" << true;
        QTest::newRow("TM.ini, link to a file") << "TM.ini" << false;
        QTest::newRow("Groups.dat, link to a file") << "Groups.dat" << false;
        QTest::newRow("temp.lck, dangling link") << "temp.lck" << true;
        QTest::newRow("temp.lck, link to a file") << "temp.lck" << false;
    }
    void ownFilesReplaceLinks() {
        QFETCH(QString, name);
        QFETCH(bool, dangling);
        const QString target = m_root + "elsewhere/precious";
        QVERIFY(QDir().mkpath(m_root + "elsewhere"));
        if (!dangling)
            WriteFixture(target, "precious");
        QFile::remove(m_program + name);
        QVERIFY(::symlink(Native(target).constData(), Native(m_program + name).constData()) == 0);

        if (name == "TM.ini") {
            QVERIFY(WriteSettings());
            QVERIFY(ReadAll(m_program + name).startsWith(SettingsNote));
        } else if (name == "Groups.dat") {
            TypeGroupsLogic groups(m_program + name);
            groups.Text(0, TypeGroupsLogic::NameColumn) = "Mine";
            groups.Text(0, TypeGroupsLogic::PatternColumn) = "*.x";
            QCOMPARE(groups.Apply().kind, TypeGroupsLogic::ApplyResult::Written);
            QCOMPARE(ReadAll(m_program + name),
                     QByteArray(GroupsFileWarning) + "\r\nMine\r\n*.x\r\n");
        } else {
            WriteFixture(m_tree + "sub/a.tmp", "waste");
            QByteArray out, err;
            QCOMPARE(Run("?QK " + m_tree + ",*.tmp", out, err), 0);
            QVERIFY(!Exists(m_tree + "sub/a.tmp"));
        }
        QVERIFY(IsRegular(m_program + name));
        if (dangling)
            QVERIFY(!Exists(target));
        else
            QCOMPARE(ReadAll(target), QByteArray("precious"));
        // Nothing half-written stays behind.
        for (const QString& left : Names(m_program))
            QVERIFY2(!left.startsWith(".tidymoor-"), qPrintable(left));
    }

    // --- Matching ---------------------------------------------------------------------------

    // A file that several patterns of the request meet is one match: listed once, removed once,
    // counted once, and no error for the second look at a file already gone.
    void overlappingPatternsMatchOnce_data() {
        QTest::addColumn<bool>("list");
        QTest::newRow("?QK") << false;
        QTest::newRow("--list") << true;
    }
    void overlappingPatternsMatchOnce() {
        QFETCH(bool, list);
        WriteFixture(m_tree + "d/a.tmp", "x");
        QByteArray out, err;
        QCOMPARE(Run(list ? StartKind::DryRun : StartKind::QuickClean,
                     "?QK " + m_tree + "d,*.tmp;a.*;*.tmp", out, err),
                 0);
        QCOMPARE(err, QByteArray());
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, qint64(1));
        if (list) {
            QCOMPARE(out.count(Native(m_tree + "d/a.tmp")), 1);
            return;
        }
        QVERIFY(!Exists(m_tree + "d/a.tmp"));
        const QByteArray log = ReadAll(m_program + "temp.doc");
        QCOMPARE(log.count("# "), 1);
        QCOMPARE(log.count("  ACTION: Removed\r\n"), 1);
        QVERIFY(out.contains("Files matching the file type(s) specified:  1\n"));
        QVERIFY(out.contains("Files removed:  1\n"));
    }

    // --- Leftovers of a writer that was killed ---------------------------------------------

    // The program folder after kills midway through saves: the next start removes what they
    // left, but not what a writer still at work holds, nor anything that is not its own.
    void leftoversInTheProgramFolder() {
        const QString stale = ".tidymoor-TM.ini-k1lled.tmp";
        const QString old = "TM.ini.AbC123"; // what an earlier version's save left
        const QString recent = "TM.ini.XyZ789";
        for (const QString& name : {stale, old, recent, QString(".tidymoor-notes"),
                                    QString("TM.ini.bak")})
            WriteFixture(m_program + name, "left");
        const RawTime hourAgo{qint64(::time(nullptr)) - 3600, 0, true};
        QVERIFY(SetFileTimes(m_program + old, hourAgo, QDateTime::currentDateTime().addSecs(-3600)));

        // A save under way holds the folder: its temporary is no leftover.
        {
            const int dir = ::open(Native(m_program).constData(), O_RDONLY | O_DIRECTORY);
            QVERIFY(dir >= 0);
            const int held = ReplaceFile::HoldFolder(dir);
            QVERIFY(held >= 0);
            QCOMPARE(RemoveStaleProgramTemporaries(m_program), 0);
            ::close(held);
            ::close(dir);
        }
        QVERIFY(PrepareProgramFolder());
        const QStringList left = Names(m_program);
        QVERIFY(!left.contains(stale));
        QVERIFY(!left.contains(old));
        for (const QString& kept : {recent, QString(".tidymoor-notes"), QString("TM.ini.bak")})
            QVERIFY2(left.contains(kept), qPrintable(kept));
    }

    // A move to another file system killed (-9) while it copies leaves its partial copy; the
    // next move into that folder removes it, and nothing of the user's that merely looks alike.
    void leftoverOfAKilledMove() {
        QTemporaryDir shm("/dev/shm/tst_runbounds-XXXXXX");
        struct stat a, b;
        if (!shm.isValid() || ::stat(Native(m_root).constData(), &a) != 0 ||
            ::stat(Native(shm.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
            QSKIP("no second file system (/dev/shm) to move to");
        const QString target = shm.path() + "/";
        const QString big = m_tree + "big.bin";
        WriteFixture(big, QByteArray(8 * 1024 * 1024, 'b'));
        WriteFixture(m_tree + "small.txt", "small");

        const pid_t mover = ::fork();
        if (mover == 0) {
            LinuxMove::MoveFile(big, target, {}, IdentityOfPath(big), [](quint64, quint64) {
                ::raise(SIGKILL);
                return true;
            });
            ::_exit(0);
        }
        QVERIFY(mover > 0);
        int status = 0;
        QCOMPARE(::waitpid(mover, &status, 0), mover);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QStringList parts = Names(target);
        QCOMPARE(parts.size(), 1);
        QVERIFY(parts[0].startsWith(".tidymoor-") && parts[0].endsWith(".part"));
        QVERIFY(Exists(big)); // the source stays whole
        WriteFixture(target + ".tidymoor-notes.part", "the user's own");

        const FileOpResult moved = LinuxMove::MoveFile(m_tree + "small.txt", target, {},
                                                       IdentityOfPath(m_tree + "small.txt"));
        QVERIFY2(moved.ok(), qPrintable(moved.message));
        QCOMPARE(Names(target), QStringList({".tidymoor-notes.part", "small.txt"}));
        QCOMPARE(ReadAll(big).size(), 8 * 1024 * 1024);
    }
};

QTEST_GUILESS_MAIN(RunBoundsTest)
#include "tst_runbounds.moc"
