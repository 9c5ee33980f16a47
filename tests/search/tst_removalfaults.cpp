// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "ProgramRun.h"
#include "TestFixture.h"

#include "app/CommandLine.h"
#include "platform/FileIdentity.h"
#include "platform/FoundEntry.h"
#include "platform/FoundEntryHooks.h"
#include "platform/LinuxTrash.h"
#include "platform/PathCodec.h"
#include "results/MoveToLogic.h"
#include "results/ResultsGrid.h"
#include "results/SummaryFields.h"
#include "results/WalkProgress.h"
#include "search/FolderChoice.h"
#include "search/ProgramFolder.h"
#include "search/RemoveFile.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "search/Walker.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "tools/filesearch/FileVerificationFields.h"
#include "tools/filesearch/FileVerificationLogic.h"
#include "tools/quickclean/QuickClean.h"
#include "tools/quickclean/QuickCleanFields.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

// What happens when the files a search found are not the files that are there any more: a
// folder on the way swapped for a link or covered by a mount, the entry swapped for something
// else, rewritten, or gone. Each case checks that nothing outside what was found is touched
// and what the user is told. The mount cases need root and are skipped without it.

namespace {

QByteArray Native(const QString& path) {
    return PathCodec::Encode(path);
}

// Uses lstat, so a link counts as existing even when its target is gone, and a check that an entry
// has vanished is about the entry itself and not about what it leads to.
bool Exists(const QString& path) {
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0;
}

// Hidden and system entries are listed so that FIFOs, dangling links and dot files show up, and a
// leftover temporary file makes an emptiness check fail. A folder that does not exist gives an
// empty list, which lets the trash be checked before it has ever been made.
QStringList Names(const QString& folder) {
    QDir dir(folder);
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDir::Name);
}

bool IsRoot() {
    return ::geteuid() == 0;
}

// Returns false instead of failing the test, so that a caller can skip where mounting is refused
// even to root, as in many containers. After a success the caller has to add the target to
// m_mounts, or the clean-up will not detach it.
bool Mount(const QString& source, const QString& target, const char* type, unsigned long flags,
           const char* options = nullptr) {
    return ::mount(Native(source).constData(), Native(target).constData(), type, flags, options) ==
           0;
}

// The record of every file a real walk of root hands over, by path.
QHash<QString, FileIdentity> Walked(const QString& root, const QString& patterns = "*.*;") {
    QHash<QString, FileIdentity> found;
    CallbackSink sink([&](const FoundFile& file) { found.insert(file.path, file.Identity()); });
    RunRecord run;
    run.Idle = false;
    HostWalkObserver progress(run);
    RunWalk({root, patterns, FolderFilterCode::VisitAll, FileFilterCode::TakeAll}, sink, progress);
    return found;
}

// Entries in folder, counted without building names: it is polled while a run removes them.
int CountEntries(const QString& folder) {
    DIR* dir = ::opendir(Native(folder).constData());
    if (!dir)
        return -1;
    int n = 0;
    while (const dirent* e = ::readdir(dir))
        n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
    ::closedir(dir);
    return n;
}

// A chain of `depth` folders named "d" below root (made), with a file f<level>.tmp at each of
// levels; their paths. Built relative to the folder above, as no path reaches that deep.
QStringList DeepChain(const QString& root, int depth, const QList<int>& levels) {
    QStringList files;
    if (!QDir().mkpath(root))
        return files;
    int fd = ::open(Native(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QString path = root;
    for (int level = 1; level <= depth && fd >= 0; ++level) {
        const int below = ::mkdirat(fd, "d", 0755) == 0
                              ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : -1;
        ::close(fd);
        fd = below;
        path += "d/";
        if (fd >= 0 && levels.contains(level)) {
            const QByteArray name = "f" + QByteArray::number(level) + ".tmp";
            const int file = ::openat(fd, name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (file >= 0 && ::write(file, "x", 1) == 1)
                files << path + QString::fromLatin1(name);
            if (file >= 0)
                ::close(file);
        }
    }
    if (fd >= 0)
        ::close(fd);
    return files;
}

// The changes made between the search and the removal. Unchanged is the control and must be
// removed, EntryGone must be reported as gone, and the others must be left alone. The values
// travel through the test table as int and are cast back for the switch.
enum Mutation {
    Unchanged,
    FolderToLink,     // the file's folder renamed away, a link to another folder in its place
    FolderMovedOut,   // the folder moved outside the tree, a link to it in its place
    FolderUnderMount, // another folder bind-mounted over the file's folder
    EntryToLink,
    EntryToFifo,
    EntryToFolder,
    EntryReplaced, // another file renamed over it
    NewContent,    // same file, rewritten
    EntryGone
};

} // namespace

class RemovalFaultsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingHost m_host;
    QString m_tree, m_elsewhere, m_target;
    // Mount points in the order they were made. Unmount takes them from the end, so a mount inside
    // another one goes before the one that holds it.
    QStringList m_mounts;
    // HOME as it was when the test object was made. One test points it elsewhere, and cleanup sets
    // it back after every test.
    QByteArray m_home = qgetenv("HOME");

    QString TrashFiles() const { return m_dir.path() + "/xdg/Trash/files"; }

    // MNT_DETACH takes a mount out of the tree at once even if something still has it open. This
    // has to run before the recursive delete in cleanup, which would otherwise walk into a bind
    // mount and delete the files of the folder mounted there.
    void Unmount() {
        while (!m_mounts.isEmpty())
            ::umount2(Native(m_mounts.takeLast()).constData(), MNT_DETACH);
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_fresh.SetEnv("XDG_DATA_HOME", (m_dir.path() + "/xdg").toUtf8());
        m_fresh.UseHome(m_dir.path() + "/home");
        QVERIFY(QDir().mkpath(m_dir.path() + "/home"));
        PrepareProgramFolder();
        LinuxTrash::ForgetTrashCans();
        m_tree = m_dir.path() + "/tree/";
        m_elsewhere = m_dir.path() + "/elsewhere/";
        m_target = m_dir.path() + "/target/";
        for (const QString& f : {m_tree + "sub", m_elsewhere + "sub", m_target})
            QVERIFY(QDir().mkpath(f));
        WriteFixture(m_tree + "sub/a.tmp", "found");
        WriteFixture(m_elsewhere + "sub/a.tmp", "outside");
        WriteFixture(m_elsewhere + "victim", "victim");
        ResetSearch(m_fresh.Run(), PanelId::QuickFrame);
        m_fresh.UseHost(m_host);
        m_host = RecordingHost();
    }

    void cleanup() {
        qputenv("HOME", m_home);
        Unmount();
        FoundEntry::SetBeforeHoldHook({});
        // A tree past PATH_MAX is beyond QDir; rm walks it by descriptors.
        QProcess::execute("rm", {"-rf", "--", m_dir.path() + "/deep"});
        m_fresh.EndTest();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void changedFileIsLeftAlone_data() {
        QTest::addColumn<int>("mutation");
        QTest::addColumn<int>("operation");
        const QList<QPair<const char*, Mutation>> mutations = {
            {"unchanged", Unchanged},
            {"folder swapped for a link", FolderToLink},
            {"folder moved out, a link in its place", FolderMovedOut},
            {"folder covered by a bind mount", FolderUnderMount},
            {"entry swapped for a link", EntryToLink},
            {"entry swapped for a FIFO", EntryToFifo},
            {"entry swapped for a folder of documents", EntryToFolder},
            {"entry replaced by another file", EntryReplaced},
            {"entry given new content", NewContent},
            {"entry gone", EntryGone}};
        const QList<QPair<const char*, int>> operations = {
            {"recycle", int(RemoveOperation::Recycle)},
            {"delete", int(RemoveOperation::Delete)},
            {"move", int(RemoveOperation::Move)}};
        for (const auto& [mName, m] : mutations)
            for (const auto& [oName, o] : operations)
                QTest::addRow("%s, %s", mName, oName) << int(m) << o;
    }
    void changedFileIsLeftAlone() {
        QFETCH(int, mutation);
        QFETCH(int, operation);
        const QString file = m_tree + "sub/a.tmp";
        const FileIdentity id = Walked(m_tree).value(file);
        QVERIFY(id.known);

        const QByteArray f = Native(file);
        switch (Mutation(mutation)) {
        case Unchanged:
            break;
        case FolderToLink:
            QVERIFY(::rename(Native(m_tree + "sub").constData(),
                             Native(m_tree + "sub.was").constData()) == 0);
            QVERIFY(::symlink(Native(m_elsewhere + "sub").constData(),
                              Native(m_tree + "sub").constData()) == 0);
            break;
        case FolderMovedOut:
            QVERIFY(::rename(Native(m_tree + "sub").constData(),
                             Native(m_elsewhere + "moved").constData()) == 0);
            QVERIFY(::symlink(Native(m_elsewhere + "moved").constData(),
                              Native(m_tree + "sub").constData()) == 0);
            break;
        case FolderUnderMount:
            if (!IsRoot())
                QSKIP("bind mounts need root");
            WriteFixture(m_elsewhere + "sub/a.tmp", "found"); // even the same content
            if (!Mount(m_elsewhere + "sub", m_tree + "sub", nullptr, MS_BIND))
                QSKIP("bind mounts are not allowed here");
            m_mounts << m_tree + "sub";
            break;
        case EntryToLink:
            QVERIFY(::unlink(f.constData()) == 0);
            QVERIFY(::symlink(Native(m_elsewhere + "victim").constData(), f.constData()) == 0);
            break;
        case EntryToFifo:
            QVERIFY(::unlink(f.constData()) == 0);
            QVERIFY(::mkfifo(f.constData(), 0644) == 0);
            break;
        case EntryToFolder:
            QVERIFY(::unlink(f.constData()) == 0);
            QVERIFY(QDir().mkpath(file));
            WriteFixture(file + "/letter.doc", "dear");
            break;
        case EntryReplaced:
            WriteFixture(file + ".new", "found");
            QVERIFY(::rename(Native(file + ".new").constData(), f.constData()) == 0);
            break;
        case NewContent: {
            // Same inode and size: only the last-write time tells.
            WriteFixture(file, "FOUND");
            const struct timespec times[2] = {{0, UTIME_OMIT}, {id.lastWriteTime.sec + 7, 0}};
            QVERIFY(::utimensat(AT_FDCWD, f.constData(), times, 0) == 0);
            break;
        }
        case EntryGone:
            QVERIFY(::unlink(f.constData()) == 0);
            break;
        }

        const RemoveStatus status = RemoveFile(
            file, RemoveOperation(operation) == RemoveOperation::Move ? m_target : QString(),
            RemoveOperation(operation), id, m_fresh.Run().Counters);

        // Outside the tree nothing is ever touched.
        QCOMPARE(ReadAll(m_elsewhere + "victim"), QByteArray("victim"));
        if (mutation != FolderUnderMount)
            QCOMPARE(ReadAll(m_elsewhere + "sub/a.tmp"), QByteArray("outside"));
        if (mutation == Unchanged) {
            QCOMPARE(status, RemoveStatus::Done);
            QVERIFY(!Exists(file));
            QCOMPARE(m_host.messages, QStringList());
            if (operation == int(RemoveOperation::Move))
                QCOMPARE(ReadAll(m_target + "a.tmp"), QByteArray("found"));
            if (operation == int(RemoveOperation::Recycle))
                QCOMPARE(ReadAll(TrashFiles() + "/a.tmp"), QByteArray("found"));
            return;
        }
        // Nothing went anywhere.
        QCOMPARE(Names(m_target), QStringList());
        QCOMPARE(Names(TrashFiles()), QStringList());
        QCOMPARE(m_host.messages.size(), 1);
        if (mutation == EntryGone) {
            QCOMPARE(status, RemoveStatus::Gone);
            QCOMPARE(m_host.messages[0], "'" + file + "' is already gone.");
            return;
        }
        QCOMPARE(status, RemoveStatus::LeftAlone);
        QVERIFY2(m_host.messages[0].startsWith(
                     "'" + file + "' has changed since the search and was left alone."),
                 qPrintable(m_host.messages[0]));
        QCOMPARE(m_fresh.Run().Counters.NotRemovedCount, 1);
        switch (Mutation(mutation)) {
        case FolderToLink:
            QCOMPARE(ReadAll(m_tree + "sub.was/a.tmp"), QByteArray("found"));
            break;
        case FolderMovedOut:
            QCOMPARE(ReadAll(m_elsewhere + "moved/a.tmp"), QByteArray("found"));
            break;
        case FolderUnderMount:
            QCOMPARE(ReadAll(m_elsewhere + "sub/a.tmp"), QByteArray("found"));
            break;
        case EntryToLink: {
            struct stat st;
            QVERIFY(::lstat(f.constData(), &st) == 0 && S_ISLNK(st.st_mode));
            break;
        }
        case EntryToFifo: {
            struct stat st;
            QVERIFY(::lstat(f.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
            break;
        }
        case EntryToFolder:
            QCOMPARE(ReadAll(file + "/letter.doc"), QByteArray("dear"));
            break;
        case EntryReplaced:
        case NewContent:
            QVERIFY(Exists(file));
            break;
        default:
            break;
        }
    }

    // Every review place acts on the record it kept, not on whatever has the name now.
    void reviewPlacesKeepTheirRecord_data() {
        QTest::addColumn<QString>("place");
        QTest::newRow("grid Recycle All") << "grid";
        QTest::newRow("File Verification Recycle") << "verification recycle";
        QTest::newRow("File Verification Delete") << "verification delete";
        QTest::newRow("Duplicate Verification Recycle") << "duplicates";
        QTest::newRow("Move To from the grid") << "move";
    }
    void reviewPlacesKeepTheirRecord() {
        QFETCH(QString, place);
        const QString folder = m_tree + "sub/";
        const QString file = folder + "a.tmp";
        const FileIdentity id = Walked(m_tree).value(file);
        QVERIFY(id.known);
        // Held open, the replaced file keeps its inode number: a file made later (the twin
        // below) could otherwise be given it and pass for the same file.
        const int replaced = ::open(Native(file).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(replaced >= 0);
        const auto closeReplaced = qScopeGuard([replaced] { ::close(replaced); });
        WriteFixture(file + ".new", "other");
        QVERIFY(::rename(Native(file + ".new").constData(), Native(file).constData()) == 0);
        QVERIFY(OpenSearchLog({}));

        auto row = m_fresh.Run().Table.AppendRow();
        row[0] = "a.tmp";
        row[1] = folder;
        row[3] = "5";
        row[5] = "1";
        m_fresh.Run().Table.SetIdentity(m_fresh.Run().Table.RowCount() - 1, id);
        if (place == "grid") {
            ResultsGrid grid(m_fresh.Run());
            grid.RecycleAll();
        } else if (place.startsWith("verification")) {
            FileVerificationPanel().Path = file;
            FileVerificationPanel().Folder = folder;
            FileVerificationPanel().Identity = id;
            FileVerificationLogic review(m_fresh.Run());
            const auto outcome = place.endsWith("recycle") ? review.Recycle() : review.Delete();
            QCOMPARE(outcome, FileVerificationLogic::Outcome::Hide);
        } else if (place == "duplicates") {
            // A twin with the new bytes, so the byte compare lets the removal go on to the
            // record's check.
            WriteFixture(m_tree + "a.tmp", "other");
            DuplicateVerificationLogic review(m_fresh.Run());
            review.AddInformation("a.tmp", folder, "N/A", 5, QVariant(QString(" Unknown")), id);
            review.AddInformation("a.tmp", m_tree, "N/A", 5, QVariant(QString(" Unknown")),
                                  IdentityOfPath(m_tree + "a.tmp"));
            review.SetContentGroups({0, 0});
            review.SelectRow(0);
            review.Recycle();
            QCOMPARE(review.RowCount(), 1);
        } else {
            MoveToLogic move(m_fresh.Run(), MoveCaller::ResultsGrid, file, 0);
            move.Apply(m_target);
            QVERIFY(!move.Moved());
            QCOMPARE(Names(m_target), QStringList());
        }
        FlushSearchLog();
        const QByteArray log = ReadAll(SearchLogPath());
        CloseSearchLog();

        QCOMPARE(ReadAll(file), QByteArray("other"));
        QCOMPARE(Names(TrashFiles()), QStringList());
        QVERIFY(m_host.messages.contains("'" + file +
                                         "' has changed since the search and was left alone."));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 0);
        QVERIFY2(!log.contains("Recycle Bin") && !log.contains("Deleted") && !log.contains("Moved"),
                 log.constData());
        if (place != "move")
            QCOMPARE(m_fresh.Run().Counters.IgnoredCount, 1);
    }

    // A link found by the walk is removed as a link: what it leads to stays.
    void linkIsRemovedNotFollowed_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("recycle") << int(RemoveOperation::Recycle);
        QTest::newRow("delete") << int(RemoveOperation::Delete);
    }
    void linkIsRemovedNotFollowed() {
        QFETCH(int, operation);
        const QString link = m_tree + "sub/link.tmp";
        QVERIFY(::symlink(Native(m_elsewhere + "victim").constData(), Native(link).constData()) ==
                0);
        const FileIdentity id = Walked(m_tree).value(link);
        QVERIFY(id.known);
        QCOMPARE(
            RemoveFile(link, QString(), RemoveOperation(operation), id, m_fresh.Run().Counters),
            RemoveStatus::Done);
        QVERIFY(!Exists(link));
        QCOMPARE(ReadAll(m_elsewhere + "victim"), QByteArray("victim"));
    }

    // The folder of a 20,000-file Quick Clean swapped for a link while the run works through
    // it: not one file outside the chosen folder goes.
    void swapDuringQuickClean_data() {
        QTest::addColumn<bool>("recycle");
        QTest::addColumn<bool>("movedOut");
        QTest::newRow("delete, link to another folder") << false << false;
        QTest::newRow("delete, folder moved out and linked") << false << true;
        QTest::newRow("recycle, link to another folder") << true << false;
        QTest::newRow("recycle, folder moved out and linked") << true << true;
    }
    void swapDuringQuickClean() {
        QFETCH(bool, recycle);
        QFETCH(bool, movedOut);
        constexpr int Files = 20000;
        QVERIFY(QFile::remove(m_tree + "sub/a.tmp"));
        const QString big = m_tree + "big/";
        const QString victims = m_elsewhere + "victims/";
        QVERIFY(QDir().mkpath(big));
        QVERIFY(QDir().mkpath(victims));
        for (int i = 0; i < Files; ++i) {
            const QByteArray name = "f" + QByteArray::number(i) + ".tmp";
            WriteFixture(big + name, "x");
            if (!movedOut)
                WriteFixture(victims + name, "victim");
        }

        int yields = 0;
        m_host.onYield = [&] {
            if (++yields != Files / 4)
                return;
            if (movedOut) {
                QVERIFY(::rename(Native(big).constData(), Native(victims + "big").constData()) ==
                        0);
                QVERIFY(::symlink(Native(victims + "big").constData(),
                                  Native(m_tree + "big").constData()) == 0);
            } else {
                QVERIFY(::rename(Native(m_tree + "big").constData(),
                                 Native(m_tree + "big.was").constData()) == 0);
                QVERIFY(::symlink(Native(victims).constData(),
                                  Native(m_tree + "big").constData()) == 0);
            }
        };
        QuickCleanFields& q = QuickCleanPanel();
        q = QuickCleanFields();
        SetPathChosen(true);
        q.QuickCleanOptions[0] = false;
        q.QuickCleanOptions[9] = false;
        ApplyReviewFirstRule(q);
        q.QuickCleanOptions[8] = recycle;
        q.QuickTypes = QString::fromLatin1(QuickCleanMarker);
        q.QuickDir = m_tree;
        q.PatternText = "*.tmp;";
        QCOMPARE(RunQuickClean(m_fresh.Run()), QuickCleanOutcome::Finished);

        const QString outside = movedOut ? victims + "big/" : victims;
        const qsizetype left = Names(outside).size();
        QVERIFY2(m_fresh.Run().Counters.RemovedCount > 0 &&
                     m_fresh.Run().Counters.RemovedCount < Files / 4 + 2,
                 qPrintable(QString::number(m_fresh.Run().Counters.RemovedCount)));
        if (movedOut) {
            QCOMPARE(left + m_fresh.Run().Counters.RemovedCount,
                     Files + 0); // only what was removed before the swap
        } else {
            QCOMPARE(left, Files + 0); // the other folder whole
            QCOMPARE(Names(m_tree + "big.was").size() + m_fresh.Run().Counters.RemovedCount,
                     Files + 0);
        }
        QCOMPARE(m_fresh.Run().Counters.NotRemovedCount,
                 Files - m_fresh.Run().Counters.RemovedCount);
        if (recycle)
            QCOMPARE(Names(TrashFiles()).size(), m_fresh.Run().Counters.RemovedCount);
    }

    // A Quick Clean of the data home never moves the trash's own files into the trash, also
    // with a data home named through a link or given as a relative path (which means the
    // default one).
    void dataHomeTrashIsNotTrashed_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("absolute") << "absolute";
        QTest::newRow("through a link") << "link";
        QTest::newRow("relative (the default)") << "relative";
    }
    void dataHomeTrashIsNotTrashed() {
        QFETCH(QString, kind);
        QString dataHome = m_dir.path() + "/xdg";
        if (kind == "link") {
            QVERIFY(QDir().mkpath(m_dir.path() + "/real-xdg"));
            QVERIFY(::symlink(Native(m_dir.path() + "/real-xdg").constData(),
                              Native(dataHome).constData()) == 0);
        } else if (kind == "relative") {
            qputenv("XDG_DATA_HOME", "xdg");
            qputenv("HOME", (m_dir.path() + "/user").toUtf8());
            dataHome = m_dir.path() + "/user/.local/share";
        }
        QVERIFY(QDir().mkpath(dataHome));
        LinuxTrash::ForgetTrashCans();
        const QString doomed = m_tree + "sub/a.tmp";
        QCOMPARE(RemoveFile(doomed, QString(), RemoveOperation::Recycle,
                            Walked(m_tree).value(doomed), m_fresh.Run().Counters),
                 RemoveStatus::Done);
        const QString info = dataHome + "/Trash/info/a.tmp.trashinfo";
        const QByteArray infoText = ReadAll(info);
        QVERIFY2(infoText.startsWith("[Trash Info]\nPath="), infoText.constData());

        const QHash<QString, FileIdentity> found = Walked(dataHome + "/", "*;");
        QVERIFY(found.contains(info) || found.isEmpty()); // the walk may pass over the trash
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            QVERIFY(RemoveFile(it.key(), QString(), RemoveOperation::Recycle, it.value(),
                               m_fresh.Run().Counters) != RemoveStatus::Done);
        QCOMPARE(ReadAll(info), infoText);
        QCOMPARE(ReadAll(dataHome + "/Trash/files/a.tmp"), QByteArray("found"));
    }

    // Moved to another file system while something writes to it: the copy goes, the source
    // stays whole, and nothing is left behind in the target. Without a writer the move keeps
    // the extended attributes.
    void crossDeviceMove_data() {
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("targetType");
        QTest::newRow("source left alone") << false << "tmpfs";
        QTest::newRow("source written during the copy") << true << "tmpfs";
        QTest::newRow("target without extended attributes") << false << "ramfs";
    }
    void crossDeviceMove() {
        QFETCH(bool, written);
        QFETCH(QString, targetType);
        if (!IsRoot())
            QSKIP("mounting a file system of its own needs root");
        const QString other = m_dir.path() + "/other/";
        QVERIFY(QDir().mkpath(other));
        if (!Mount("tidymoor-test", other, targetType.toLatin1().constData(), 0,
                   targetType == "tmpfs" ? "size=256m" : nullptr))
            QSKIP("the target file system cannot be mounted here");
        m_mounts << other;

        const QString source = m_tree + "sub/big.bin";
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'b');
            for (int i = 0; i < 96; ++i)
                QCOMPARE(f.write(block), block.size());
        }
        const bool haveXattr =
            ::setxattr(Native(source).constData(), "user.tidymoor", "kept", 4, 0) == 0;
        const FileIdentity id = Walked(m_tree).value(source);
        QVERIFY(id.known);

        std::atomic<bool> stop = false;
        std::thread writer;
        if (written) {
            writer = std::thread([&] {
                const int fd = ::open(Native(source).constData(), O_WRONLY | O_APPEND);
                while (!stop && fd >= 0) {
                    if (::write(fd, "w", 1) != 1)
                        break;
                    ::usleep(200);
                }
                if (fd >= 0)
                    ::close(fd);
            });
            ::usleep(2000);
        }
        // Written to from before the move began, the record is left out: what is checked is the
        // copy, not the comparison with the search.
        const RemoveStatus status =
            RemoveFile(source, other, RemoveOperation::Move, written ? FileIdentity() : id,
                       m_fresh.Run().Counters);
        stop = true;
        if (writer.joinable())
            writer.join();

        if (written) {
            QCOMPARE(status, RemoveStatus::LeftAlone);
            QVERIFY(QFileInfo(source).size() > 96 << 20);
            QCOMPARE(Names(other), QStringList());
            QVERIFY(m_host.messages.value(0).startsWith(
                "'" + source + "' has changed since the search and was left alone."));
            return;
        }
        if (targetType == "ramfs") {
            QCOMPARE(status, RemoveStatus::Done);
            QCOMPARE(QFileInfo(other + "big.bin").size(), qint64(96) << 20);
            if (haveXattr) {
                // Moved all the same, and the user told which attribute did not come along.
                QCOMPARE(m_host.messages.size(), 1);
                QVERIFY2(m_host.messages[0].contains("user.tidymoor"),
                         qPrintable(m_host.messages[0]));
            }
            return;
        }
        QCOMPARE(status, RemoveStatus::Done);
        QVERIFY(!Exists(source));
        QCOMPARE(Names(other), QStringList{"big.bin"});
        QCOMPARE(QFileInfo(other + "big.bin").size(), qint64(96) << 20);
        if (haveXattr) {
            char value[16] = {};
            QCOMPARE(::getxattr(Native(other + "big.bin").constData(), "user.tidymoor", value,
                                sizeof value),
                     ssize_t(4));
            QCOMPARE(QByteArray(value), QByteArray("kept"));
        }
    }

    // Without openat2 the folders are opened one by one, with the same outcome.
    void folderByFolderWithoutOpenat2() {
        FoundEntry::SetOpenat2Disabled(true);
        const QString file = m_tree + "sub/a.tmp";
        const FileIdentity id = Walked(m_tree).value(file);
        QVERIFY(::rename(Native(m_tree + "sub").constData(),
                         Native(m_tree + "sub.was").constData()) == 0);
        QVERIFY(::symlink(Native(m_elsewhere + "sub").constData(),
                          Native(m_tree + "sub").constData()) == 0);
        const RemoveStatus swapped =
            RemoveFile(file, QString(), RemoveOperation::Delete, id, m_fresh.Run().Counters);
        QVERIFY(::unlink(Native(m_tree + "sub").constData()) == 0);
        QVERIFY(::rename(Native(m_tree + "sub.was").constData(),
                         Native(m_tree + "sub").constData()) == 0);
        const RemoveStatus inPlace =
            RemoveFile(file, QString(), RemoveOperation::Delete, id, m_fresh.Run().Counters);
        FoundEntry::SetOpenat2Disabled(false);
        QCOMPARE(swapped, RemoveStatus::LeftAlone);
        QCOMPARE(ReadAll(m_elsewhere + "sub/a.tmp"), QByteArray("outside"));
        QCOMPARE(inPlace, RemoveStatus::Done);
        QVERIFY(!Exists(file));
    }

    // --- The log and the command line --------------------------------------------------

    // Runs "?QK"/"?QR" over folder as the command line does; out and err as the user sees them.
    int RunRequest(const QString& request, QByteArray& out, QByteArray& err) {
        QBuffer o(&out), e(&err);
        o.open(QIODevice::WriteOnly);
        e.open(QIODevice::WriteOnly);
        StartRequest r;
        r.kind = StartKind::QuickClean;
        r.commandLine = request;
        const int status = RunCommandLine(r, o, e, m_fresh.Run());
        m_fresh.UseHost(m_host);
        return status;
    }

    // A log that fills its disk midway: one message naming the cause, the run stops, every
    // file that went is in the log, the summary counts what was done, and the exit status is 1.
    void logOnFullDisk_data() {
        QTest::addColumn<QString>("request");
        QTest::newRow("delete") << "QK";
        QTest::newRow("trash") << "QR";
    }
    void logOnFullDisk() {
        QFETCH(QString, request);
        if (!IsRoot())
            QSKIP("mounting a file system of its own needs root");
        const QString home = m_dir.path() + "/small/";
        QVERIFY(QDir().mkpath(home));
        if (!Mount("tidymoor-test", home, "tmpfs", 0, "size=64k"))
            QSKIP("tmpfs cannot be mounted here");
        m_mounts << home;
        m_fresh.UseHome(home);
        PrepareProgramFolder();
        for (int i = 0; i < 600; ++i)
            WriteFixture(m_tree + "sub/" + QString("a-rather-long-name-for-the-log-%1.tmp").arg(i),
                         "x");

        QByteArray out, err;
        QCOMPARE(RunRequest("?" + request + " " + m_tree + ",*.tmp", out, err), 1);
        const QString errText = QString::fromUtf8(err);
        QCOMPARE(errText.count("could not write the search log"), 1);
        QVERIFY2(errText.contains("No space left on device"), err.constData());
        // The failed write stopped the run itself, not only the removals.
        QVERIFY(m_fresh.Run().CancelRequested);
        QVERIFY(!errText.contains("error occurred while extraction"));

        const QByteArray log = ReadAll(home + "temp.doc");
        const QStringList left = Names(m_tree + "sub");
        QVERIFY(!left.isEmpty());
        const qint64 removed = 601 - left.size();
        QVERIFY(removed > 0);
        QCOMPARE(qint64(log.count("  ACTION: Removed\r\n")), removed);
        for (int i = 0; i < 600; ++i) {
            const QString name = QString("a-rather-long-name-for-the-log-%1.tmp").arg(i);
            if (!left.contains(name))
                QVERIFY2(log.contains(("  " + m_tree + "sub/" + name + "\r\n").toUtf8()),
                         qPrintable(name));
        }
        QVERIFY2(out.contains("Files removed:  " + QByteArray::number(removed) + "\n"),
                 out.constData());
    }

    // While one run writes the log, a second is refused and leaves that log alone.
    void secondRunIsRefused() {
        const QString home = m_dir.path() + "/home/";
        WriteFixture(home + "temp.doc", "the first run's log\r\n");
        // flock ties a lock to the open file description and not to the process. The lock held
        // here therefore also stops a second open of temp.lck in this same process, which lets the
        // test play the other running program.
        const int lock = ::open(Native(home + "temp.lck").constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
        QByteArray out, err;
        const int status = RunRequest("?QK " + m_tree + ",*.tmp", out, err);
        // The result is stored and the lock given up before anything is checked, so a failing
        // check cannot leave it held for later tests. DeleteSearchLog has to return true and still
        // leave the other run's log in place.
        const bool keptAtExit = DeleteSearchLog() && Exists(home + "temp.doc");
        ::close(lock);
        QVERIFY(keptAtExit); // an exit meanwhile leaves the other run's log too
        QCOMPARE(status, 1);
        QVERIFY2(err.contains("Another Tidymoor search is writing its log in " +
                              Native(m_dir.path() + "/home") + ".\n"),
                 err.constData());
        QCOMPARE(ReadAll(home + "temp.doc"), QByteArray("the first run's log\r\n"));
        // The refusal comes before any removal: the file that matches the request is still there.
        QVERIFY(Exists(m_tree + "sub/a.tmp"));
        // Once it is free, the next run works and may replace it.
        QCOMPARE(RunRequest("?QK " + m_tree + ",*.tmp", out, err), 0);
        QVERIFY(!Exists(m_tree + "sub/a.tmp"));
    }

    // A name cannot forge lines of the log: its control characters are written escaped.
    void controlCharactersInNamesAreEscaped() {
        // The name contains line feeds and text shaped like a second log entry. Written as it is,
        // it would add a line "#  2" and another line "  ACTION: Removed" for a file that never
        // existed.
        const QString evil = m_tree + "sub/x\n#  2\n  ACTION: Removed\r\t\x01.tmp";
        WriteFixture(evil, "x");
        // With a.tmp out of the way the run removes a single file, so the log must have one
        // heading and one action line.
        QVERIFY(QFile::remove(m_tree + "sub/a.tmp"));
        QByteArray out, err;
        QCOMPARE(RunRequest("?QK " + m_tree + ",*.tmp", out, err), 0);
        QVERIFY(!Exists(evil));
        // Splitting at the line feed leaves the carriage return of each line end in place, which
        // is why the expected lines end in \r. The escapes in the name are compared as visible
        // backslash sequences.
        const QList<QByteArray> lines = ReadAll(m_dir.path() + "/home/temp.doc").split('\n');
        QVERIFY(lines.contains(
            ("  " + m_tree + "sub/x\\n#  2\\n  ACTION: Removed\\r\\t\\x01.tmp\r").toUtf8()));
        QCOMPARE(lines.count("  ACTION: Removed\r"), 1);
        QCOMPARE(lines.count("# 1\r"), 1);
    }

    // Exit status 1, and how many, when a match could not be removed; a file the run was told
    // about and that is gone by the time it is removed is no failure.
    void exitStatusCountsWhatWasNotRemoved() {
        if (!IsRoot())
            QSKIP("mounting a file system of its own needs root");
        const QString ro = m_dir.path() + "/ro/";
        QVERIFY(QDir().mkpath(ro));
        if (!Mount("tidymoor-test", ro, "tmpfs", 0, "size=1m"))
            QSKIP("tmpfs cannot be mounted here");
        m_mounts << ro;
        WriteFixture(ro + "stuck.tmp", "x");
        WriteFixture(ro + "stuck2.tmp", "x");
        QVERIFY(Mount("", ro, nullptr, MS_REMOUNT | MS_RDONLY | MS_BIND));
        QByteArray out, err;
        QCOMPARE(RunRequest("?QK " + ro + ",*.tmp", out, err), 1);
        QVERIFY2(err.contains("\ntidymoor: 2 file(s) could not be removed.\n"), err.constData());
        // Each line a script's log gets names the program and says something.
        QVERIFY(err.endsWith('\n'));
        for (const QByteArray& line : err.chopped(1).split('\n'))
            QVERIFY2(line.startsWith("tidymoor: ") && line.size() > 10, err.constData());
        QVERIFY(Exists(ro + "stuck.tmp"));
        ResetSearch(m_fresh.Run(),
                    PanelId::QuickFrame); // one run per process, as the program has it
        QCOMPARE(RunRequest("?QK " + m_tree + ",*.tmp", out, err), 0);
    }

    // An ordinary user's run: a file on a mount of its own goes to that mount's trash, made by
    // the user at the mount's top, never to the home trash on another device; where the user
    // cannot make one, the file stays and the run says so.
    void unprivilegedUserTrash_data() {
        QTest::addColumn<bool>("topWritable");
        QTest::newRow("top open to all (sticky)") << true;
        QTest::newRow("top only root's") << false;
    }
    void unprivilegedUserTrash() {
        QFETCH(bool, topWritable);
        if (!IsRoot())
            QSKIP("running as another user needs root");
        constexpr uid_t Nobody = 65534;
        QVERIFY(::chmod(Native(m_dir.path()).constData(), 0755) == 0);
        const QString usb = m_dir.path() + "/usb/";
        QVERIFY(QDir().mkpath(usb));
        if (!Mount("tidymoor-test", usb, "tmpfs", 0,
                   topWritable ? "size=1m,mode=1777" : "size=1m,mode=0755"))
            QSKIP("tmpfs cannot be mounted here");
        m_mounts << usb;
        const QString home = m_dir.path() + "/nobody/";
        for (const QString& f : {usb + "u", home + "home", home + "xdg"})
            QVERIFY(QDir().mkpath(f));
        WriteFixture(usb + "u/a.tmp", "mine");
        for (const QString& f : {usb + "u", usb + "u/a.tmp", home, home + "home", home + "xdg"})
            QVERIFY(::chown(Native(f).constData(), Nobody, Nobody) == 0);

        QProcess run;
        run.setProcessEnvironment(HeadlessEnvironment(home + "home", home, home + "xdg"));
        run.start("setpriv", SetprivAsNobody({"?QR " + usb + "u/,*.tmp"}));
        QVERIFY(run.waitForFinished(60000));
        const QByteArray err = run.readAllStandardError();
        QVERIFY(!QDir(home + "xdg/Trash").exists());
        if (topWritable) {
            QCOMPARE(run.exitCode(), 0);
            QCOMPARE(ReadAll(usb + ".Trash-65534/files/a.tmp"), QByteArray("mine"));
            QVERIFY(
                ReadAll(usb + ".Trash-65534/info/a.tmp.trashinfo").contains("\nPath=u/a.tmp\n"));
            QVERIFY(!Exists(usb + "u/a.tmp"));
            // And back out of that top-directory trash.
            run.start("setpriv", SetprivAsNobody({"--undo"}));
            QVERIFY(run.waitForFinished(60000));
            QCOMPARE(run.readAllStandardOutput(), QByteArray("1 file(s) restored.\n"));
            QCOMPARE(ReadAll(usb + "u/a.tmp"), QByteArray("mine"));
            QVERIFY(!Exists(usb + ".Trash-65534/info/a.tmp.trashinfo"));
        } else {
            QCOMPARE(run.exitCode(), 1);
            QVERIFY2(err.contains("1 file(s) could not be removed."), err.constData());
            QCOMPARE(ReadAll(usb + "u/a.tmp"), QByteArray("mine"));
            QCOMPARE(Names(usb), QStringList{"u"});
        }
    }

    // The program started as a user starts it, its program folder and trash in the fixture.
    void StartChild(QProcess& run, const QStringList& arguments) {
        PrepareProgram(run, TidymoorProgram(), arguments,
                       HeadlessEnvironment(m_dir.path() + "/home", {}, m_dir.path() + "/xdg"));
        run.start();
    }

    // A run stopped from outside leaves no removed file out of the log: at its file size
    // limit it stops cleanly with every removal logged, and killed outright its log still
    // names every file that went (each entry is in the file before its file goes; only the
    // action line of the very last one may be missing).
    void logHoldsEveryRemoval_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("kill");
        QTest::newRow("ulimit -f, delete") << "QK" << false;
        QTest::newRow("ulimit -f, trash") << "QR" << false;
        QTest::newRow("kill -9, delete") << "QK" << true;
        QTest::newRow("kill -9, trash") << "QR" << true;
    }
    void logHoldsEveryRemoval() {
        QFETCH(QString, request);
        QFETCH(bool, kill);
        const int files = kill ? 10000 : 600;
        const QString folder = m_tree + "many/";
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < files; ++i)
            WriteFixture(folder + QString("file-%1.tmp").arg(i));

        QProcess run;
        if (!kill)
            run.setChildProcessModifier([] {
                const struct rlimit limit = {64 * 1024, 64 * 1024};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        StartChild(run, {"?" + request + " " + folder + ",*.tmp"});
        QVERIFY(run.waitForStarted());
        if (kill) {
            QElapsedTimer waited;
            waited.start();
            while (CountEntries(folder) > files - 100 && run.state() == QProcess::Running &&
                   waited.elapsed() < 60000)
                ::usleep(200);
            ::kill(pid_t(run.processId()), SIGKILL);
        }
        QVERIFY(run.waitForFinished(60000));
        const QByteArray err = run.readAllStandardError();
        if (kill) {
            QCOMPARE(run.exitStatus(), QProcess::CrashExit); // killed midway, not finished
        } else {
            QCOMPARE(run.exitStatus(), QProcess::NormalExit);
            QCOMPARE(run.exitCode(), 1);
            QVERIFY2(err.contains(": File too large. The search was stopped"), err.constData());
        }

        const QByteArray log = ReadAll(m_dir.path() + "/home/temp.doc");
        const QStringList left = Names(folder);
        qint64 removed = 0;
        for (int i = 0; i < files; ++i) {
            const QString name = QString("file-%1.tmp").arg(i);
            if (left.contains(name))
                continue;
            ++removed;
            QVERIFY2(log.contains(("  " + folder + name + "\r\n").toUtf8()), qPrintable(name));
        }
        QVERIFY2(removed > 0 && removed < files, qPrintable(QString::number(removed)));
        const qint64 logged = log.count("  ACTION: Removed\r\n");
        if (kill)
            QVERIFY2(removed - logged == 0 || removed - logged == 1,
                     qPrintable(QString("%1 removed, %2 logged").arg(removed).arg(logged)));
        else
            QCOMPARE(logged, removed);
        if (request == "QR") {
            const QStringList trashed = Names(TrashFiles());
            // Killed, the last file may still be under its private name beside the others.
            QVERIFY(trashed.size() == removed || (kill && trashed.size() == removed - 1));
            for (const QString& name : trashed)
                QVERIFY2(log.contains(("  " + folder + name + "\r\n").toUtf8()), qPrintable(name));
        }
    }

    // Between the look at a file and its removal or move, another program renames a new file
    // into its place (an editor saving) or removes it. The new file keeps its name and content,
    // nothing of the program's is left in the folder, and the log says what happened in its
    // own words.
    void raceBetweenCheckAndAct_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("renamedIntoPlace");
        QTest::newRow("delete, renamed into place") << "QK" << true;
        QTest::newRow("delete, gone") << "QK" << false;
        QTest::newRow("trash, renamed into place") << "QR" << true;
        QTest::newRow("trash, gone") << "QR" << false;
        QTest::newRow("move, renamed into place") << "move" << true;
        QTest::newRow("move, gone") << "move" << false;
    }
    void raceBetweenCheckAndAct() {
        QFETCH(QString, request);
        QFETCH(bool, renamedIntoPlace);
        const QString file = m_tree + "sub/a.tmp";
        const QString saved = m_tree + "sub/.a.tmp.saving";
        FoundEntry::SetBeforeHoldHook([&] {
            FoundEntry::SetBeforeHoldHook({});
            if (renamedIntoPlace) {
                WriteFixture(saved, "saved meanwhile");
                QVERIFY(::rename(Native(saved).constData(), Native(file).constData()) == 0);
            } else {
                QVERIFY(::unlink(Native(file).constData()) == 0);
            }
        });
        if (request == "move") {
            const FileIdentity id = Walked(m_tree).value(file);
            const RemoveStatus status =
                RemoveFile(file, m_target, RemoveOperation::Move, id, m_fresh.Run().Counters);
            QCOMPARE(Names(m_target), QStringList());
            if (renamedIntoPlace) {
                QCOMPARE(status, RemoveStatus::LeftAlone);
                QCOMPARE(ReadAll(file), QByteArray("saved meanwhile"));
                QCOMPARE(Names(m_tree + "sub"), QStringList{"a.tmp"});
            } else {
                QCOMPARE(status, RemoveStatus::Gone);
                QCOMPARE(Names(m_tree + "sub"), QStringList());
            }
            return;
        }
        QByteArray out, err;
        const int status = RunRequest("?" + request + " " + m_tree + ",*.tmp", out, err);
        const QByteArray log = ReadAll(m_dir.path() + "/home/temp.doc");
        QVERIFY(!Exists(TrashFiles() + "/a.tmp"));
        if (renamedIntoPlace) {
            QCOMPARE(status, 1);
            QCOMPARE(ReadAll(file), QByteArray("saved meanwhile"));
            QCOMPARE(Names(m_tree + "sub"), QStringList{"a.tmp"});
            QVERIFY2(err.contains("a.tmp' has changed since the search and was left alone."),
                     err.constData());
            QVERIFY2(log.contains("  ACTION: Changed since the search\r\n"), log.constData());
        } else {
            QCOMPARE(status, 0);
            QCOMPARE(Names(m_tree + "sub"), QStringList());
            QVERIFY2(err.contains("a.tmp' is already gone."), err.constData());
            QVERIFY2(log.contains("  ACTION: Already gone\r\n"), log.constData());
        }
        QVERIFY(!log.contains("ACTION: Access Denied"));
        QVERIFY(!log.contains("ACTION: Removed"));
    }

    // When a file goes, the log file on the disk already holds its entry and everything
    // before it, the previous file's action line included: a kill at that moment loses none.
    void entryIsOnDiskWhenItsFileGoes_data() {
        QTest::addColumn<QString>("place");
        QTest::newRow("Quick Clean delete") << "QK";
        QTest::newRow("Quick Clean trash") << "QR";
        QTest::newRow("grid Recycle All") << "recycle all";
        QTest::newRow("grid Delete All") << "delete all";
    }
    void entryIsOnDiskWhenItsFileGoes() {
        QFETCH(QString, place);
        WriteFixture(m_tree + "sub/b.tmp");
        WriteFixture(m_tree + "sub/c.tmp");
        const QString logPath = m_dir.path() + "/home/temp.doc";
        const QByteArray action = place.startsWith("Q") ? "  ACTION: Removed\r\n"
                                  : place == "recycle all" ? " ACTION: Recycle Bin\r\n"
                                                           : " ACTION: Deleted\r\n";
        int going = 0;
        QStringList wrong;
        FoundEntry::SetBeforeHoldHook([&] {
            ++going;
            const QByteArray onDisk = ReadAll(logPath);
            if (onDisk.count("\r\n#") != going || onDisk.count(action) != going - 1)
                wrong << QString("file %1: %2 entries, %3 actions on the disk")
                             .arg(going)
                             .arg(onDisk.count("\r\n#"))
                             .arg(onDisk.count(action));
        });
        if (place.startsWith("Q")) {
            QByteArray out, err;
            QCOMPARE(RunRequest("?" + place + " " + m_tree + ",*.tmp", out, err), 0);
        } else {
            const QHash<QString, FileIdentity> found = Walked(m_tree, "*.tmp;");
            QCOMPARE(found.size(), 3);
            QVERIFY(OpenSearchLog({}));
            ThePreferences().ShowRemoveWarning = false;
            for (auto it = found.cbegin(); it != found.cend(); ++it) {
                auto row = m_fresh.Run().Table.AppendRow();
                row[0] = it.key().section('/', -1);
                row[1] = m_tree + "sub/";
                row[3] = "1";
                row[5] = "1";
                m_fresh.Run().Table.SetIdentity(m_fresh.Run().Table.RowCount() - 1, it.value());
            }
            ResultsGrid grid(m_fresh.Run());
            if (place == "recycle all")
                grid.RecycleAll();
            else
                grid.DeleteAll();
        }
        QCOMPARE(going, 3);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
        QCOMPARE(Names(m_tree + "sub"), QStringList());
        QCOMPARE(ReadAll(logPath).count(action), 3);
    }

    // Far past PATH_MAX every file is still removed, into the trash too, and logged. The
    // speed at depth is bench/deep.sh's.
    void removalAtDepth_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("openat2");
        QTest::newRow("delete") << "QK" << true;
        QTest::newRow("trash") << "QR" << true;
        QTest::newRow("delete, without openat2") << "QK" << false;
    }
    void removalAtDepth() {
        QFETCH(QString, request);
        QFETCH(bool, openat2);
        const QString root = m_dir.path() + "/deep/";
        // Around the first step past PATH_MAX, and far beyond it.
        const QStringList files = DeepChain(root, 10000, {1, 1500, 2047, 2048, 2049, 6000, 10000});
        QCOMPARE(files.size(), 7);
        FoundEntry::SetOpenat2Disabled(!openat2);
        QByteArray out, err;
        const int status = RunRequest("?" + request + " " + root + ",*.tmp", out, err);
        FoundEntry::SetOpenat2Disabled(false);
        QVERIFY2(status == 0, err.constData());
        const QByteArray log = ReadAll(m_dir.path() + "/home/temp.doc");
        QCOMPARE(log.count("  ACTION: Removed\r\n"), 7);
        for (const QString& file : files) {
            struct stat st;
            QByteArray leaf;
            FoundEntry::UniqueFd parent = FoundEntry::OpenParent(file, leaf);
            QVERIFY(parent.valid());
            QVERIFY2(::fstatat(parent.get(), leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0,
                     qPrintable(QString::number(file.size())));
            QVERIFY(log.contains(("  " + file + "\r\n").toUtf8()));
            if (request == "QR")
                QVERIFY(Exists(TrashFiles() + "/" + file.section('/', -1)));
        }
    }

    // --- What a killed removal leaves held ----------------------------------------------

    // A run killed between giving a file its private name and removing it leaves the file
    // under that name. The next removing run in the folder gives it back under its own name,
    // never over another entry, never while a live holder may act on it, and only what a
    // removal can hold. Given back, it is judged like any file the walk lists: a match goes
    // (logged and checked first), anything else stays.
    void heldLeftoverIsPutBack_data() {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("kind"); // file, link, folder, fifo
        QTest::addColumn<bool>("nameTaken");
        QTest::addColumn<bool>("liveHolder");
        QTest::addColumn<QStringList>("left"); // in sub/ afterwards; a.tmp always goes
        QTest::newRow("first form") << ".tidymoor-held-notes.txt" << "file" << false << false
                                    << QStringList{"notes.txt"};
        QTest::newRow("retry form") << ".tidymoor-held.1f2e3d-notes.txt" << "file" << false
                                    << false << QStringList{"notes.txt"};
        QTest::newRow("a match, removed as one") << ".tidymoor-held-b.tmp" << "file" << false
                                                 << false << QStringList{};
        QTest::newRow("its name taken meanwhile")
            << ".tidymoor-held-notes.txt" << "file" << true << false
            << QStringList{".tidymoor-held-notes.txt", "notes.txt"};
        QTest::newRow("a live holder's") << ".tidymoor-held-notes.txt" << "file" << false << true
                                         << QStringList{".tidymoor-held-notes.txt"};
        QTest::newRow("a link, not followed") << ".tidymoor-held-link" << "link" << false
                                              << false << QStringList{"link"};
        QTest::newRow("a folder, then walked") << ".tidymoor-held-dir" << "folder" << false
                                               << false << QStringList{"dir"};
        QTest::newRow("a fifo: nothing a removal holds")
            << ".tidymoor-held-pipe" << "fifo" << false << false
            << QStringList{".tidymoor-held-pipe"};
    }
    void heldLeftoverIsPutBack() {
        QFETCH(QString, held);
        QFETCH(QString, kind);
        QFETCH(bool, nameTaken);
        QFETCH(bool, liveHolder);
        QFETCH(QStringList, left);
        const QString sub = m_tree + "sub/";
        const QString original = QString::fromUtf8(FoundEntry::NameBeforeHold(Native(held)));
        QVERIFY(!original.isEmpty());
        if (kind == "file") {
            WriteFixture(sub + held, "mine");
        } else if (kind == "link") {
            QVERIFY(::symlink(Native(m_elsewhere + "victim").constData(),
                              Native(sub + held).constData()) == 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(sub + held));
            WriteFixture(sub + held + "/c.tmp", "inside");
        } else {
            QVERIFY(::mkfifo(Native(sub + held).constData(), 0600) == 0);
        }
        if (nameTaken)
            WriteFixture(sub + original, "theirs");
        // A holder keeps its folder locked, shared, for as long as the file is held.
        FoundEntry::UniqueFd holder;
        if (liveHolder) {
            holder = FoundEntry::UniqueFd(::open(Native(sub).constData(), O_RDONLY | O_DIRECTORY));
            QVERIFY(holder.valid() && ::flock(holder.get(), LOCK_SH) == 0);
        }

        QByteArray out, err;
        QVERIFY2(RunRequest("?QK " + m_tree + ",*.tmp", out, err) == 0, err.constData());
        QStringList names = Names(sub);
        names.sort();
        QCOMPARE(names, left);
        const QByteArray log = ReadAll(m_dir.path() + "/home/temp.doc");
        QVERIFY(!log.contains("tidymoor-held"));
        QCOMPARE(log.count("  ACTION: Removed\r\n"),
                 1 + int(held.endsWith(".tmp")) + int(kind == "folder"));
        if (kind == "file" && left.contains(original))
            QCOMPARE(ReadAll(sub + original), QByteArray(nameTaken ? "theirs" : "mine"));
        if (left.contains(held) && kind == "file")
            QCOMPARE(ReadAll(sub + held), QByteArray("mine"));
        if (kind == "link") {
            QVERIFY(QFileInfo(sub + original).isSymLink());
            QCOMPARE(ReadAll(m_elsewhere + "victim"), QByteArray("victim"));
        }
        if (kind == "folder")
            QCOMPARE(Names(sub + original), QStringList());
    }

    // A folder the walk passes over is not worked in: a held name in the trash stays.
    void heldLeftoverInTrashStays() {
        const QString can = m_dir.path() + "/xdg/Trash/";
        QVERIFY(QDir().mkpath(can + "files"));
        QVERIFY(QDir().mkpath(can + "info"));
        WriteFixture(can + ".tidymoor-held-t.tmp", "trashed");
        QByteArray out, err;
        QVERIFY2(RunRequest("?QK " + m_dir.path() + "/,*.tmp", out, err) == 0, err.constData());
        QVERIFY(!Exists(m_tree + "sub/a.tmp"));
        QStringList names = Names(can);
        names.sort();
        QCOMPARE(names, (QStringList{".tidymoor-held-t.tmp", "files", "info"}));
    }

    // After a search that only looked (the grid's, the Space Map's), the first removal in a
    // folder gives back what is held there; the file given back is no row of that search and
    // stays.
    void heldLeftoverIsPutBackByLaterRemoval() {
        const QString sub = m_tree + "sub/";
        WriteFixture(sub + ".tidymoor-held-b.tmp", "mine");
        const QHash<QString, FileIdentity> found = Walked(m_tree);
        QCOMPARE(found.keys(), QStringList{sub + "a.tmp"});
        QCOMPARE(RemoveFile(sub + "a.tmp", QString(), RemoveOperation::Delete,
                            found.value(sub + "a.tmp"), m_fresh.Run().Counters),
                 RemoveStatus::Done);
        FinishRemovals();
        QCOMPARE(Names(sub), QStringList{"b.tmp"});
        QCOMPARE(ReadAll(sub + "b.tmp"), QByteArray("mine"));
    }

    // A holder claims its folder before the file takes its private name, so that no other
    // run can give the file back under it while it is acted on.
    void holderClaimsItsFolder() {
        const QString sub = m_tree + "sub/";
        bool claimed = false;
        FoundEntry::SetBeforeHoldHook([&] {
            const FoundEntry::UniqueFd other(
                ::open(Native(sub).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            claimed = other.valid() && ::flock(other.get(), LOCK_EX | LOCK_NB) != 0 &&
                      errno == EWOULDBLOCK;
        });
        QByteArray out, err;
        QVERIFY2(RunRequest("?QK " + m_tree + ",*.tmp", out, err) == 0, err.constData());
        FoundEntry::SetBeforeHoldHook({});
        QVERIFY(claimed);
        QCOMPARE(Names(sub), QStringList());
        // The claim ends with the removal: the folder is free for the next run.
        const FoundEntry::UniqueFd after(::open(Native(sub).constData(), O_RDONLY | O_DIRECTORY));
        QVERIFY(after.valid() && ::flock(after.get(), LOCK_EX | LOCK_NB) == 0);
    }

    // A held name is not the user's name for a file: no listing offers it, whatever the
    // pattern, and a run that only lists gives nothing back.
    void heldNameIsNeverListed_data() {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("its own name's pattern") << "*.tmp";
        QTest::newRow("everything") << "*";
        QTest::newRow("the held form itself") << ".tidymoor-held*";
    }
    void heldNameIsNeverListed() {
        QFETCH(QString, pattern);
        const QString sub = m_tree + "sub/";
        WriteFixture(sub + ".tidymoor-held-b.tmp", "held");
        WriteFixture(sub + ".tidymoor-held.1f2e-c.tmp", "held");
        QByteArray out, err;
        QBuffer o(&out), e(&err);
        o.open(QIODevice::WriteOnly);
        e.open(QIODevice::WriteOnly);
        StartRequest r;
        r.kind = StartKind::DryRun;
        r.commandLine = "?QK " + m_tree + "," + pattern;
        const int status = RunCommandLine(r, o, e);
        m_fresh.UseHost(m_host);
        QVERIFY2(status == 0, err.constData());
        QVERIFY2(!out.contains("tidymoor-held") && !out.contains("b.tmp") &&
                     !out.contains("c.tmp"),
                 out.constData());
        if (pattern != ".tidymoor-held*")
            QVERIFY2(out.contains("a.tmp"), out.constData());
        QStringList names = Names(sub);
        names.sort();
        QCOMPARE(names,
                 (QStringList{".tidymoor-held-b.tmp", ".tidymoor-held.1f2e-c.tmp", "a.tmp"}));
    }
};

QTEST_GUILESS_MAIN(RemovalFaultsTest)
#include "tst_removalfaults.moc"
