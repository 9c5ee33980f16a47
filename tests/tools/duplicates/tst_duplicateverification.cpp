// SPDX-License-Identifier: GPL-3.0-or-later
#include "DuplicateFixture.h"
#include "DuplicateTestHost.h"
#include "TestFixture.h"

#include "platform/FakePlatform.h"
#include "search/RemoveFile.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "tools/duplicates/FindDuplicates.h"
#include "tools/duplicates/ContentCompare.h"
#include "tools/duplicates/LinkReplace.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace DuplicateFixture;

// The Duplicate Verification dialog's buttons, pressed on a fixture tree.
class DuplicateVerificationTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in a slash, so tests append relative names directly and Names() can cut the prefix off
    // by its length. init() sets it again before each test.
    QString m_root;
    FakePlatform m_platform;
    DuplicateTestHost m_host;

    // The cluster size init() reports for the fixture's mount. Space reclaimed is counted in
    // clusters, not file bytes: removing two one-byte files must give 2 * 4096 = 8192.
    static constexpr qint64 Cluster = 4096;

    // Builds a set without running a search: makes each file, adds it as a row, puts all rows in
    // content group 0 and shows the dialog. The path is split after its last slash, so "a/f.txt"
    // gives the name "f.txt" and the folder "a/", slash kept. No identity is passed, so tests that
    // need one call AddInformation themselves.
    void Fill(DuplicateVerificationLogic& review, const QStringList& rels) {
        for (const QString& rel : rels) {
            MakeFile(m_root + rel);
            const qsizetype slash = rel.lastIndexOf('/');
            review.AddInformation(rel.mid(slash + 1), m_root + rel.left(slash + 1), "N/A", 1,
                                  QVariant(QDate::currentDate()));
        }
        // MakeFile writes the same bytes for the same size: the members are copies.
        review.SetContentGroups(std::vector<int>(size_t(rels.size()), 0));
        review.ShadeAll();
        review.SetVisible(true);
    }
    // The rows in display order, relative to the fixture root. The prefix is cut by length alone,
    // so each row must lie below m_root.
    QStringList Names(const DuplicateVerificationLogic& review) const {
        QStringList out;
        for (const DuplicateRow& r : review.Rows())
            out << r.FullPath().mid(m_root.size());
        return out;
    }
    // A file that cannot be described gives a null date, which equals no real day, so the
    // comparison in the test fails instead of passing by chance.
    QDate AccessDay(const QString& path) {
        FindData fd;
        if (!ThePlatform().Describe(path, fd))
            return {};
        return FileTimeDay(fd.lastAccessTime);
    }
    // Nine in the morning local time keeps the stamp well away from midnight, so reading it back
    // as a day gives the same day.
    void SetAccessDay(const QString& path, const QDate& day) {
        const QDateTime t(day, QTime(9, 0));
        QVERIFY(ThePlatform().SetLastAccessTime(path, RawTime{t.toSecsSinceEpoch(), 0, true}));
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fresh.UseTempHome()); }
    // Runs before each test. The root comes first because the trash folder and the mount lookup
    // are built from it, and the platform is installed before ThePlatform() is asked for the
    // mount. The host is replaced by a new one, so answers, messages, beeps and callbacks of the
    // previous test do not carry over.
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        // The home trash on the fixture's own device, so recycling really moves files there.
        m_fresh.SetEnv("XDG_DATA_HOME", (m_root + "xdg").toUtf8());
        m_fresh.UsePlatform(m_platform);
        // A fixed cluster size makes BytesReclaimed the same on whatever disk the tests run.
        m_platform.SetFreeSpace(ThePlatform().MountRootOf(m_root),
                                FreeSpaceBasic{1, quint64(Cluster), 1000, 100000});
        m_host = DuplicateTestHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
        Candidates().Clear();
        // Set after Renew(), so that the mode belongs to the run the test is about to use.
        m_fresh.Run().Mode = SearchModeCode::Duplicates;
    }
    // Runs after each test, failed ones included. The temporary folder itself is deleted and made
    // again under the same path: m_dir.isValid() only tells that the folder was created once, so
    // without mkpath the next test would start with no folder.
    void cleanup() {
        m_fresh.EndTest();
        m_platform.Reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Every button once over a run of five sets: files, counters and the whole log.
    void buttonsOnFixtureTree() {
        // The destination lies below the fixture root, but its files are never collected, so the
        // moved notes.txt does not join a set.
        const QString dest = m_root + "kept/";
        QDir().mkpath(dest);
        // Eleven files in five sets, collected out of name order: report.txt comes before
        // notes.txt here, yet notes.txt must be shown as set 1. The zz.txt pair sorts last and is
        // there to show that nothing follows Cancel.
        for (const char* rel :
             {"a/report.txt", "b/report.txt", "c/report.txt", "a/notes.txt", "b/notes.txt",
              "a/todo.txt", "b/todo.txt", "a/zeta.txt", "b/zeta.txt", "a/zz.txt", "b/zz.txt"}) {
            MakeFile(m_root + rel);
            Collect(m_fresh.Run(), m_root + rel);
        }
        // The row is relocated and the move logged only when RemoveFile reports Done; otherwise
        // the review goes on naming the file at its old place.
        m_host.moveDuplicate = [&](DuplicateVerificationLogic& review, int row,
                                   const QString& path) {
            // What the Move To dialog does for this caller after a successful move.
            if (RemoveFile(path, dest, RemoveOperation::Move, m_fresh.Run().Counters) ==
                RemoveStatus::Done) {
                LogMoveRecord(path, dest);
                review.RelocateRow(row, dest);
            }
        };
        // With the warning on, Delete asks through a form, and answer 1 lets it go on. One answer
        // is enough because the test deletes one file, and recycling asks nothing. The Yes in
        // answers is for the question Cancel puts.
        ThePreferences().ShowRemoveWarning = true;
        m_host.formAnswers = {1};
        m_host.answers = {MsgResult::Yes};
        QStringList fileLabels;
        // Plays the user, once for each set shown. The host has already recorded the current set
        // when this runs, so the size is 1 during the first set and can serve as the set's number.
        m_host.review = [&](DuplicateVerificationLogic& review) {
            switch (m_host.sets.size()) {
            case 1: // notes.txt: move the first, then go on
                review.SelectRow(0);
                review.Move();
                fileLabels << review.FileNameLabel();
                review.Next();
                break;
            case 2: // report.txt: recycle the second; a second press reaches no other copy;
                    // then delete the one moved up, once chosen, and leave the last alone
                review.SelectRow(1);
                // Takes b/report.txt away, which moves c/report.txt from row 2 up to row 1 and
                // clears the selection. The next Recycle therefore finds nothing chosen and gives
                // the one beep checked below.
                review.Recycle();
                fileLabels << review.FileNameLabel();
                review.Recycle();
                // Row 1 is c/report.txt by now, so this is the file that Delete removes.
                review.SelectRow(1);
                review.Delete();
                fileLabels << review.FileNameLabel();
                // Only a/report.txt is left. It is selected but no removal is pressed, and the
                // dialog must still be open with a single row, waiting for Next.
                review.SelectRow(0);
                QVERIFY(review.Visible());
                review.Next();
                break;
            case 3: // todo.txt: the close box
                // Closing the box ends this set only: the search goes on to zeta.txt, and the log
                // shows no action under set 3.
                review.Unload();
                break;
            case 4: // zeta.txt: Cancel, answered Yes
                // The Yes queued in m_host.answers confirms it. That sets CancelRequested and ends
                // the search before the zz.txt set is shown.
                review.Cancel();
                break;
            default:
                QFAIL("a set was shown after Cancel");
            }
        };

        // The log has to be open before the search, since sets and actions are written as they
        // happen. The summary follows the last set, and the log is closed before the test reads it
        // back.
        QVERIFY(OpenSearchLog({QStringLiteral("DUPLICATE *.txt")}));
        FindDuplicateSets(m_fresh.Run(), Candidates());
        QVERIFY(WriteLogSummary(m_fresh.Run().Counters));
        CloseSearchLog();

        QCOMPARE(m_host.sets.size(), 4);
        // Nothing stays selected after an action, so no press acts on a file not chosen.
        QCOMPARE(fileLabels, QStringList({QString(), QString(), QString()}));
        QCOMPARE(m_host.beeps, 1);
        QVERIFY(QFile::exists(dest + "notes.txt"));
        QVERIFY(!QFile::exists(m_root + "a/notes.txt"));
        QVERIFY(QFile::exists(m_root + "a/report.txt"));
        QVERIFY(!QFile::exists(m_root + "b/report.txt"));
        // The whole listing is compared, not just one name: it shows that the recycled
        // b/report.txt arrived and also that the deleted c/report.txt did not pass through the
        // trash.
        QCOMPARE(
            QDir(m_root + "xdg/Trash/files").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{"report.txt"});
        QVERIFY(!QFile::exists(m_root + "c/report.txt"));
        for (const char* rel : {"a/todo.txt", "b/todo.txt", "a/zeta.txt", "b/zeta.txt"})
            QVERIFY2(QFile::exists(m_root + rel), rel);
        // The recycled and the deleted report.txt. The moved notes.txt is not counted as removed
        // and reclaims no space.
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 2);
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, 2 * Cluster);
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, 2 + 3 + 2 + 2);
        QVERIFY(m_fresh.Run().CancelRequested);
        QCOMPARE(m_host.formTexts,
                 QStringList{"2:This will permanently remove the file. Do you wish to continue?"});
        QCOMPARE(m_host.MessageTexts(), QStringList{"Are you sure you want to cancel the search?"});

        // Lines end in CR LF. The first one carries the time of the run, so only its start is
        // checked; everything after it must match exactly, which is why the comparison starts at
        // index 1.
        QFile f(SearchLogPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList log = QString::fromUtf8(f.readAll()).split("\r\n");
        QVERIFY(log[0].startsWith("This Tidymoor search was made on "));
        const QString day = Today();
        QStringList expected{"",   "Search Criteria:", "DUPLICATE *.txt", "", "Search Results:", "",
                             "# 1"};
        // Each set is listed in full before the actions taken on it. A move takes three lines and
        // writes its paths in lower case, while recycling and deleting take one line each and keep
        // the case of the path.
        expected << MemberLines(m_root + "a/notes.txt", "N/A", 1, day)
                 << MemberLines(m_root + "b/notes.txt", "N/A", 1, day) << "    ACTION: Moved"
                 << "        FILE: " + (m_root + "a/notes.txt").toLower()
                 << "        MOVED TO: " + dest.toLower() << ""
                 << ""
                 << "# 2" << MemberLines(m_root + "a/report.txt", "N/A", 1, day)
                 << MemberLines(m_root + "b/report.txt", "N/A", 1, day)
                 << MemberLines(m_root + "c/report.txt", "N/A", 1, day)
                 << "    ACTION: Recycle Bin-" + m_root + "b/report.txt"
                 << "    ACTION: Deleted-" + m_root + "c/report.txt"
                 << ""
                 << ""
                 << "# 3" << MemberLines(m_root + "a/todo.txt", "N/A", 1, day)
                 << MemberLines(m_root + "b/todo.txt", "N/A", 1, day) << ""
                 << ""
                 << "# 4" << MemberLines(m_root + "a/zeta.txt", "N/A", 1, day)
                 << MemberLines(m_root + "b/zeta.txt", "N/A", 1, day) << " ACTION: Cancel Search"
                 << ""
                 << ""
                 << ""
                 << ""
                 << ""
                 << "Files matching the file type(s) specified:  11"
                 << "Matching the search criteria:  9"
                 << "Total space reclaimed:  " + QString::number(2 * Cluster) << "Files removed:  2"
                 << "Files ignored:  0"
                 << "";
        QCOMPARE(log.mid(1), expected);
    }

    // Removal moves the rows below up and leaves nothing selected; shading stays; the last
    // copy of the contents is never removed.
    void removingRows() {
        DuplicateVerificationLogic review(m_fresh.Run());
        Fill(review, {"a/f.txt", "b/f.txt", "c/f.txt"});
        QVERIFY(OpenSearchLog({"DUPLICATE f.txt"}));
        // Shading goes with the position, not with the file: c/f.txt starts in the unshaded row 2,
        // and once b/f.txt is gone it stands in row 1, which must be shaded.
        QVERIFY(review.RowShaded(1));
        QVERIFY(!review.RowShaded(2));
        review.SelectRow(1);
        review.Recycle();
        QCOMPARE(Names(review), QStringList({"a/f.txt", "c/f.txt"}));
        // The cast gives both sides of QCOMPARE the same type, which the macro requires.
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        QVERIFY(review.FileNameLabel().isEmpty());
        QVERIFY(review.FileNameLabelVisible());
        QVERIFY(review.RowShaded(1));

        // A second press without a new choice does nothing, and says why.
        review.Recycle();
        QCOMPARE(m_host.beeps, 1);
        QCOMPARE(m_host.status.last(), QStringLiteral("Select a file in the list first."));
        QCOMPARE(Names(review), QStringList({"a/f.txt", "c/f.txt"}));

        // Row 1 now holds c/f.txt. It may go because a/f.txt still has the same bytes.
        review.SelectRow(1);
        review.Delete();
        QCOMPARE(Names(review), QStringList({"a/f.txt"}));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 2);

        // The only file left is the last copy: refused with the reason, and logged.
        review.SelectRow(0);
        review.Delete();
        QVERIFY(review.Visible());
        QCOMPARE(Names(review), QStringList({"a/f.txt"}));
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        QVERIFY(QFile::exists(m_root + "a/f.txt"));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 2);
        // The one message of the whole test: the two removals and the press without a selection
        // open no message box.
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY(m_host.messages[0].text.contains("is the last copy of its contents"));
        QCOMPARE(m_host.messages[0].icon, MsgIcon::Critical);
        CloseSearchLog();
        // A refusal is logged in the same form as an action, with the full path of the file that
        // stayed.
        QCOMPARE(ResultLines(), QStringList({"    ACTION: Recycle Bin-" + m_root + "b/f.txt",
                                             "    ACTION: Deleted-" + m_root + "c/f.txt",
                                             "    ACTION: Refused-" + m_root + "a/f.txt"}));
    }

    // The hash made the set; a copy rewritten since then (same size, other bytes) is caught
    // by the byte compare before anything is removed.
    void changedSinceHashing() {
        DuplicateVerificationLogic review(m_fresh.Run());
        Fill(review, {"a/f.txt", "b/f.txt"});
        QVERIFY(OpenSearchLog({"DUPLICATE f.txt"}));
        // The file rewritten is not the one being recycled. Removing a/f.txt is allowed only while
        // another member holds its bytes, and b/f.txt, the one that would have stayed, no longer
        // does. So both files must survive.
        QVERIFY(TestTree(m_root).File("b/f.txt", "y"));
        review.SelectRow(0);
        review.Recycle();
        CloseSearchLog();
        QVERIFY(QFile::exists(m_root + "a/f.txt"));
        QVERIFY(QFile::exists(m_root + "b/f.txt"));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 0);
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY(m_host.messages[0].text.contains("no longer holds the same bytes"));
        QCOMPARE(ResultLines(), QStringList{"    ACTION: Refused-" + m_root + "a/f.txt"});
    }

    // Link replaces a copy by a link to the member that stays, under its own name, and logs
    // it; no temporary name is left behind. A hard link on any file system, a reflink where
    // the file system clones.
    void replaceByLink() {
        // The two files hold the same 14 bytes but differ in mode. The 0600 of b/f.txt is what
        // later shows whether a reflink kept the replaced file's own mode. The identities are
        // recorded when the rows are added, before the link is made.
        TestTree tree(m_root);
        QVERIFY(tree.File("a/f.txt", "the same bytes"));
        QVERIFY(tree.File("b/f.txt", "the same bytes", 0600));
        DuplicateVerificationLogic review(m_fresh.Run());
        for (const char* folder : {"a/", "b/"})
            review.AddInformation("f.txt", m_root + folder, "N/A", 14,
                                  QVariant(QDate::currentDate()),
                                  IdentityOfPath(m_root + folder + "f.txt"));
        review.SetContentGroups({0, 0});
        review.SetVisible(true);
        QVERIFY(OpenSearchLog({"DUPLICATE f.txt"}));
        review.SelectRow(1);
        review.ReplaceByLink();
        CloseSearchLog();
        // Comparing the texts rather than their number makes a failure print the message that came
        // up.
        QCOMPARE(m_host.MessageTexts(), QStringList());
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        // Linking is no removal: the name b/f.txt is still there, so its row stays.
        QCOMPARE(review.RowCount(), 2);

        const QStringList log = ResultLines();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[1], "        LINKED TO: " + m_root + "a/f.txt");
        struct stat kept, replaced;
        QVERIFY(::stat(QFile::encodeName(m_root + "a/f.txt").constData(), &kept) == 0);
        QVERIFY(::stat(QFile::encodeName(m_root + "b/f.txt").constData(), &replaced) == 0);
        // The file system decides which kind of link is made, so the log line chooses the checks.
        // A hard link means both names share one inode, and the row's text says so; a reflink is a
        // separate file that only shares blocks.
        if (log[0] == "    ACTION: Hard linked-" + m_root + "b/f.txt") {
            QCOMPARE(replaced.st_ino, kept.st_ino);
            QCOMPARE(review.Rows()[1].contentText, QStringLiteral("A, linked"));
        } else {
            QCOMPARE(log[0], "    ACTION: Reflinked-" + m_root + "b/f.txt");
            QVERIFY(replaced.st_ino != kept.st_ino);
            QCOMPARE(replaced.st_mode & 0777, mode_t(0600)); // its own file still
        }
        QVERIFY(SameBytes(m_root + "a/f.txt", m_root + "b/f.txt"));
        // Hidden entries are listed too, so a temporary file whose name starts with a dot would
        // also be found.
        QCOMPARE(QDir(m_root + "b").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"f.txt"});
    }

    // Whether files in folder can be cloned (FICLONE).
    static bool Clones(const QString& folder) {
        // Tries the real call instead of looking at the file system's name. FICLONE is issued on
        // the file to be written and takes the source's descriptor, hence read-only for probe1 and
        // write-only for probe2. If the probes cannot be created the answer is no.
        TestTree tree(folder);
        if (!tree.File("probe1", "x") || !tree.File("probe2", ""))
            return false;
        const int from = ::open(QFile::encodeName(folder + "probe1").constData(), O_RDONLY);
        const int to = ::open(QFile::encodeName(folder + "probe2").constData(), O_WRONLY);
        const bool clones = from >= 0 && to >= 0 && ::ioctl(to, FICLONE, from) == 0;
        ::close(from);
        ::close(to);
        // The probes are removed because the caller goes on to use the same folder.
        QFile::remove(folder + "probe1");
        QFile::remove(folder + "probe2");
        return clones;
    }

    // The copy becomes a reflink where the file system clones: its own inode and mode, sharing
    // the blocks, under its own name, logged. The test's folder, or else (as root, with
    // mkfs.btrfs) a btrfs in a loop file; otherwise there is nothing to show.
    void reflinkWhereCloned() {
        // This folder is the place probed and, if need be, the mount point, so the rest of the
        // test uses the same paths in both cases.
        QString folder = m_root + "fs/";
        QVERIFY(QDir().mkpath(folder));
        QString mounted;
        if (!Clones(folder)) {
            // The folders are given by hand because sbin is often missing from an ordinary user's
            // PATH.
            const QString mkfs = QStandardPaths::findExecutable(
                "mkfs.btrfs", {"/usr/sbin", "/sbin", "/usr/bin"});
            if (::geteuid() != 0 || mkfs.isEmpty())
                QSKIP("no file system here clones files (FICLONE), and no btrfs can be made");
            const QString image = m_root + "btrfs.img";
            {
                // The file is only given a length, 160 MiB, and not filled. The inner block closes
                // it before mkfs.btrfs opens it.
                QFile f(image);
                QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(160) << 20));
            }
            // QProcess::execute gives the exit code, or a negative number if the program could not
            // start or crashed, so any value but 0 skips the test.
            if (QProcess::execute(mkfs, {"-q", image}) != 0 ||
                QProcess::execute("mount", {"-o", "loop", image, folder}) != 0)
                QSKIP("a btrfs loop could not be made or mounted here");
            mounted = folder;
            QVERIFY(Clones(folder));
        }
        // Runs when the function is left from here on, also by a failed check. The folder has to
        // be unmounted before cleanup() deletes the tree. When the test's own folder could clone,
        // mounted is empty and nothing is unmounted.
        const auto unmount = qScopeGuard([&] {
            if (!mounted.isEmpty())
                QProcess::execute("umount", {mounted});
        });
        TestTree tree(folder);
        QVERIFY(tree.File("a/f.bin", QByteArray(100000, 'q')));
        QVERIFY(tree.File("b/f.bin", QByteArray(100000, 'q'), 0640));
        DuplicateVerificationLogic review(m_fresh.Run());
        for (const char* sub : {"a/", "b/"})
            review.AddInformation("f.bin", folder + sub, "N/A", 100000,
                                  QVariant(QDate::currentDate()),
                                  IdentityOfPath(folder + sub + "f.bin"));
        review.SetContentGroups({0, 0});
        review.SetVisible(true);
        // Taken before the replacement, because afterwards the old inode can no longer be read
        // from the path. The new one must differ from this and from the inode of a/f.bin: neither
        // the old file rewritten in place nor a hard link.
        const quint64 before = IdentityOfPath(folder + "b/f.bin").inode;
        QVERIFY(OpenSearchLog({"DUPLICATE f.bin"}));
        review.SelectRow(1);
        review.ReplaceByLink();
        CloseSearchLog();
        QCOMPARE(m_host.MessageTexts(), QStringList());
        QCOMPARE(ResultLines(), QStringList({"    ACTION: Reflinked-" + folder + "b/f.bin",
                                             "        LINKED TO: " + folder + "a/f.bin"}));
        const FileIdentity now = IdentityOfPath(folder + "b/f.bin");
        QVERIFY(now.inode != IdentityOfPath(folder + "a/f.bin").inode);
        QVERIFY(now.inode != before); // a new file took the name, whole
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(folder + "b/f.bin").constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0640));
        QVERIFY(SameBytes(folder + "a/f.bin", folder + "b/f.bin"));
        // Only the group letter: a reflinked copy is its own file, so it is not marked as linked
        // the way a hard link is.
        QCOMPARE(review.Rows()[1].contentText, QStringLiteral("A"));
    }

    // A copy that changed since the search, or contents that exist nowhere else, are never
    // replaced: the file stays as it is and no temporary name is left.
    void linkRefused_data() {
        // The first column says what is done to b/f.txt, the second gives a part of the message
        // that must come up. Each case must be refused for its own reason.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("rewritten since the search") << "rewrite" << "has changed since the search";
        QTest::newRow("last copy of its contents") << "different" << "is the last copy";
    }
    void linkRefused() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        TestTree tree(m_root);
        QVERIFY(tree.File("a/f.txt", "same"));
        // "same" and "diff" are both 4 bytes long, so the sizes agree and only the contents tell
        // the files apart.
        QVERIFY(tree.File("b/f.txt", change == "different" ? "diff" : "same"));
        DuplicateVerificationLogic review(m_fresh.Run());
        for (const char* folder : {"a/", "b/"})
            review.AddInformation("f.txt", m_root + folder, "N/A", 4,
                                  QVariant(QDate::currentDate()),
                                  IdentityOfPath(m_root + folder + "f.txt"));
        // With groups 0 and 1 each file is alone in its group, so b/f.txt has no partner to link
        // to. With 0 and 0 it has one, and only the changed time stands in the way.
        review.SetContentGroups(change == "different" ? std::vector<int>{0, 1}
                                                      : std::vector<int>{0, 0});
        if (change == "rewrite") {
            // Same bytes again, but written anew: not the file the user saw.
            QVERIFY(tree.Times("b/f.txt", std::nullopt, FileTime{1262304000, 0}));
        }
        // Read after the change and before the button is pressed, so the comparison below covers
        // just what ReplaceByLink does.
        const QByteArray before = [&] {
            QFile f(m_root + "b/f.txt");
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const quint64 inode = IdentityOfPath(m_root + "b/f.txt").inode;
        QVERIFY(OpenSearchLog({"DUPLICATE f.txt"}));
        review.SelectRow(1);
        review.ReplaceByLink();
        CloseSearchLog();
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY2(m_host.messages[0].text.contains(message), qPrintable(m_host.messages[0].text));
        // Equal bytes alone would not prove the refusal, as a link to a/f.txt could hold the same
        // ones. The unchanged inode shows that the file itself was left in place.
        QCOMPARE(IdentityOfPath(m_root + "b/f.txt").inode, inode);
        QFile f(m_root + "b/f.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QDir(m_root + "b").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"f.txt"});
        QCOMPARE(ResultLines().size(), 1);
    }

    // Button 3 recycles and button 4 deletes. The %1 in a message stands for the file's path,
    // filled in by the test. A failed attempt clears the selection, but a No at the question keeps
    // it, because nothing was tried.
    void failedRemovalsChangeNothing_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("formAnswer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("stillSelected");
        QTest::newRow("recycling fails")
            << 3 << true << 1 << QStringList{"Could not send '%1' to the Recycle Bin.\n\nno trash"}
            << false;
        QTest::newRow("deleting fails")
            << 4 << true << 1 << QStringList{"Could not remove '%1'.\n\nbusy"} << false;
        // No failure is forced here, so the answer 2 is all that keeps the file from being
        // deleted.
        QTest::newRow("delete refused at the question") << 4 << false << 2 << QStringList() << true;
    }
    void failedRemovalsChangeNothing() {
        QFETCH(int, button);
        QFETCH(bool, force);
        QFETCH(int, formAnswer);
        QFETCH(QStringList, messages);
        QFETCH(bool, stillSelected);
        ThePreferences().ShowRemoveWarning = true;
        m_host.formAnswers = {formAnswer};
        // Both operations are made to fail, whichever button the row presses; the different
        // reasons, "no trash" and "busy", show which one was called.
        if (force) {
            m_platform.ForceMoveToTrash(FileOpResult{FileOpResult::Failed, "no trash"});
            m_platform.ForceDeleteFile(FileOpResult{FileOpResult::Failed, "busy"});
        }
        DuplicateVerificationLogic review(m_fresh.Run());
        Fill(review, {"a/f.txt", "b/f.txt"});
        QVERIFY(OpenSearchLog({"DUPLICATE f.txt"}));
        review.SelectRow(0);
        review.PressButton(button);
        CloseSearchLog();
        QCOMPARE(review.RowCount(), 2);
        QCOMPARE(review.SelectedRow(), stillSelected ? 0 : int(DuplicateVerificationLogic::NoRow));
        QVERIFY(QFile::exists(m_root + "a/f.txt"));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 0);
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, 0);
        // Unlike a refusal, a removal that fails leaves no line in the log.
        QCOMPARE(ResultLines(), QStringList());
        for (QString& m : messages)
            m = m.arg(m_root + "a/f.txt");
        QCOMPARE(m_host.MessageTexts(), messages);
    }

    // With nothing selected Down takes the first row and Up the last, so the keys alone
    // reach every member; at the ends they stop.
    void arrowKeys() {
        DuplicateVerificationLogic review(m_fresh.Run());
        Fill(review, {"a/f.txt", "b/f.txt", "c/f.txt"});
        // Fill() selects nothing, so this is the case of Down without a selection. The KeyUp after
        // it starts from row 0 and must not wrap round to row 2.
        review.KeyDown();
        QCOMPARE(review.SelectedRow(), 0);
        QCOMPARE(review.FileNameLabel(), m_root + "a/f.txt");
        review.KeyUp();
        QCOMPARE(review.SelectedRow(), 0);
        review.ClearSelection();
        review.KeyUp();
        QCOMPARE(review.SelectedRow(), 2);
        review.KeyDown();
        QCOMPARE(review.SelectedRow(), 2);
        QCOMPARE(review.FileNameLabel(), m_root + "c/f.txt");
        QVERIFY(review.FoldersIconVisible());
    }

    // Explore arms the restore of the last-access day; the close box carries it out, Next
    // carries it over to the next set, and the end of the review carries it out at the latest.
    void exploreRestoresAccessDay() {
        // Ten days back, so the old day cannot be mistaken for today, the day a reading program
        // would leave behind.
        const QDate old = QDate::currentDate().addDays(-10);
        for (const char* rel : {"a/x.txt", "b/x.txt", "a/y.txt", "b/y.txt"}) {
            MakeFile(m_root + rel);
            SetAccessDay(m_root + rel, old);
            Collect(m_fresh.Run(), m_root + rel);
        }
        m_platform.SetOpenResult(m_root + "a/x.txt", 31);
        bool carried = false;
        // Set 1 is x.txt: the close box must put the old day back at once, which is checked while
        // the review is still running. Set 2 is y.txt: after Next the restore is still pending,
        // and only the end of FindDuplicateSets carries it out.
        m_host.review = [&](DuplicateVerificationLogic& review) {
            review.SelectRow(0);
            const QString path = review.FileNameLabel();
            if (m_host.sets.size() == 1) {
                review.Explore();
                QVERIFY(m_fresh.Run().RestoreAccessDate);
                SetAccessDay(path, QDate::currentDate()); // the program it was handed to read it
                review.Unload();
                QCOMPARE(AccessDay(path), old);
            } else {
                review.Explore();
                SetAccessDay(path, QDate::currentDate());
                review.Next();
            }
            // Written once for each set, so the value left at the end is that of the second set,
            // read just after Next.
            carried = m_fresh.Run().RestoreAccessDate;
        };
        QVERIFY(OpenSearchLog({"DUPLICATE *.txt"}));
        FindDuplicateSets(m_fresh.Run(), Candidates());
        CloseSearchLog();
        QCOMPARE(m_host.sets.size(), 2);
        QCOMPARE(m_host.openWith, QStringList{m_root + "a/x.txt"});
        QVERIFY(carried);
        QVERIFY(!m_fresh.Run().RestoreAccessDate);
        QCOMPARE(AccessDay(m_root + "a/y.txt"), old);
    }

    // Explore and Move without a selection only beep; a file without a date arms nothing.
    void nothingSelected() {
        DuplicateVerificationLogic review(m_fresh.Run());
        Fill(review, {"a/f.txt", "b/f.txt"});
        // Five buttons are pressed but four beeps expected: OpenFolder without a selection stays
        // silent. None of them may reach the shell.
        review.Explore();
        review.Move();
        review.Recycle();
        review.Delete();
        review.OpenFolder();
        QCOMPARE(m_host.beeps, 4);
        QCOMPARE(m_platform.ShellCalls().size(), 0);

        DuplicateVerificationLogic undated(m_fresh.Run());
        MakeFile(m_root + "c/g.txt");
        // The date column holds a text instead of a date, so there is no day to go back to.
        // Explore still opens the file, hence the one shell call, but must leave RestoreAccessDate
        // off.
        undated.AddInformation("g.txt", m_root + "c/", "N/A", 1, QVariant(QString(" Unknown")));
        undated.SelectRow(0);
        undated.Explore();
        QVERIFY(!m_fresh.Run().RestoreAccessDate);
        QCOMPARE(m_platform.ShellCalls().size(), 1);
    }

    // The shell is given the folder of the selected row, not the file. Opening keeps the
    // selection, so the second call needs no new SelectRow; it gets a failing result and must
    // beep, show the reason and wait 1000 ms.
    void openFolder() {
        DuplicateVerificationLogic review(m_fresh.Run());
        Fill(review, {"a/f.txt", "b/f.txt"});
        review.SelectRow(1);
        review.OpenFolder();
        QCOMPARE(m_platform.ShellCalls().size(), 1);
        QCOMPARE(m_platform.ShellCalls()[0].path, m_root + "b/");
        QCOMPARE(m_host.beeps, 0);
        m_platform.SetOpenResult(m_root + "b/", 2);
        review.OpenFolder();
        QCOMPARE(m_host.beeps, 1);
        QCOMPARE(m_host.status.last(), QStringLiteral("Tidymoor was unable to open this folder."));
        QCOMPARE(m_host.sleptMs, 1000);
    }

    // Move hands the file to the Move To dialog; the row then names the file where it is now,
    // and nothing is selected.
    void moveDisarmsTheRestore() {
        DuplicateVerificationLogic review(m_fresh.Run());
        Fill(review, {"a/f.txt", "b/f.txt"});
        // init() made a new host, so no moveDuplicate callback is set yet.
        QVERIFY(!m_host.HasMoveTo());
        review.SelectRow(1);
        review.Explore();
        QVERIFY(m_fresh.Run().RestoreAccessDate);
        int calls = 0;
        // Nothing is moved on disk here; the callback only reports a new folder. The row must take
        // the location it is told, and Move itself must drop the pending restore and the
        // selection.
        m_host.moveDuplicate = [&](DuplicateVerificationLogic& r, int row, const QString& path) {
            ++calls;
            QCOMPARE(row, 1);
            QCOMPARE(path, m_root + "b/f.txt");
            r.RelocateRow(row, m_root + "elsewhere/");
        };
        review.Move();
        QCOMPARE(calls, 1);
        QVERIFY(!m_fresh.Run().RestoreAccessDate);
        QVERIFY(review.FileNameLabel().isEmpty());
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        QCOMPARE(review.Rows()[1].location, m_root + "elsewhere/");
    }

    // A move out of the searched tree takes a copy away as a removal does: refused while no
    // member in the tree keeps the same bytes. One into the tree is always a move.
    void moveOutOfTheTree_data() {
        QTest::addColumn<QByteArray>("other"); // b/f.txt: its bytes, or "link" for a hard link
        QTest::addColumn<QString>("target");   // below the fixture root
        QTest::addColumn<bool>("changeOther"); // b/f.txt rewritten after the search
        QTest::addColumn<QString>("refusal");  // a word of the message; empty: moved
        QTest::newRow("out, a copy stays") << QByteArray("one") << "out/" << false << "";
        QTest::newRow("out, the last of its contents")
            << QByteArray("two") << "out/" << false << "last copy of its contents in the folders";
        QTest::newRow("out, the copy changed since the search")
            << QByteArray("one") << "out/" << true << "no longer holds the same bytes";
        QTest::newRow("out, another name of the same file stays")
            << QByteArray("link") << "out/" << false << "";
        QTest::newRow("within the tree, the last of its contents")
            << QByteArray("two") << "tree/c/" << false << "";
        QTest::newRow("through a link that leads into the tree")
            << QByteArray("two") << "into/" << false << "";
        QTest::newRow("into a folder of the tree that links out")
            << QByteArray("two") << "tree/away/" << false << "last copy of its contents";
    }
    void moveOutOfTheTree() {
        QFETCH(QByteArray, other);
        QFETCH(QString, target);
        QFETCH(bool, changeOther);
        QFETCH(QString, refusal);
        TestTree tree(m_root);
        QVERIFY(tree.File("tree/a/f.txt", "one"));
        // Two names for one inode. The folder is made first because link() does not create missing
        // parents.
        if (other == "link")
            QVERIFY(tree.Folder("tree/b") &&
                    ::link(QFile::encodeName(m_root + "tree/a/f.txt").constData(),
                           QFile::encodeName(m_root + "tree/b/f.txt").constData()) == 0);
        else
            QVERIFY(tree.File("tree/b/f.txt", other));
        QVERIFY(tree.Folder("tree/c") && tree.Folder("out"));
        // The two links make spelling and place disagree. "into/" looks outside the tree but leads
        // to tree/c, so the move is allowed; "tree/away/" looks inside but leads to out, so it is
        // refused. A check on the path's text alone would get both wrong.
        QVERIFY(tree.Link("into", m_root + "tree/c"));
        QVERIFY(tree.Link("tree/away", m_root + "out"));

        DuplicateVerificationLogic review(m_fresh.Run());
        for (const char* folder : {"tree/a/", "tree/b/"})
            review.AddInformation("f.txt", m_root + folder, "N/A", 3,
                                  QVariant(QDate::currentDate()),
                                  IdentityOfPath(m_root + folder + "f.txt"));
        // Only "two" differs from the "one" in a/f.txt, so only then does each file get a group of
        // its own. The hard link and the equal copy share group 0.
        review.SetContentGroups({0, other == "two" ? 1 : 0});
        review.SetSearchedTrees({m_root + "tree/"});
        review.SetVisible(true);
        // Done after identities and groups are recorded, and with 3 bytes as before, so the size
        // gives no hint that the copy has changed.
        if (changeOther)
            QVERIFY(tree.File("tree/b/f.txt", "won"));
        // What the Move To dialog does: asks first, then moves and relocates the row.
        const QString dest = m_root + target;
        // MayMoveTo shows the message and logs the refusal itself, so on a no the callback only
        // has to return, leaving file and row as they were.
        m_host.moveDuplicate = [&](DuplicateVerificationLogic& r, int row, const QString& path) {
            if (!r.MayMoveTo(row, dest))
                return;
            QCOMPARE(RemoveFile(path, dest, RemoveOperation::Move, m_fresh.Run().Counters),
                     RemoveStatus::Done);
            r.RelocateRow(row, dest);
        };
        QVERIFY(OpenSearchLog({"DUPLICATE f.txt"}));
        review.SelectRow(0);
        review.Move();
        CloseSearchLog();

        // The two checks mirror each other: the file is either still in tree/a or in the
        // destination, never in both or in neither.
        QCOMPARE(QFile::exists(m_root + "tree/a/f.txt"), !refusal.isEmpty());
        QCOMPARE(QFile::exists(dest + "f.txt"), refusal.isEmpty());
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        if (refusal.isEmpty()) {
            QCOMPARE(m_host.MessageTexts(), QStringList());
            QCOMPARE(review.Rows()[0].location, dest);
            // The callback in this test does not call LogMoveRecord, so an allowed move leaves the
            // log empty.
            QCOMPARE(ResultLines(), QStringList());
        } else {
            QCOMPARE(m_host.messages.size(), 1);
            QVERIFY2(m_host.messages[0].text.contains(refusal),
                     qPrintable(m_host.messages[0].text));
            QCOMPARE(m_host.messages[0].icon, MsgIcon::Critical);
            QCOMPARE(review.Rows()[0].location, m_root + "tree/a/");
            QCOMPARE(ResultLines(), QStringList{"    ACTION: Refused-" + m_root + "tree/a/f.txt"});
        }
    }

    // A copy moved out of the tree keeps its contents, but not where the user searched: it no
    // longer lets the last copy in the tree go after it. Across drives every searched root is
    // the tree.
    void aCopyMovedOutNoLongerCounts() {
        TestTree tree(m_root);
        QVERIFY(tree.File("d1/a/f.txt", "one") && tree.File("d2/b/f.txt", "one"));
        QVERIFY(tree.Folder("out"));
        DuplicateVerificationLogic review(m_fresh.Run());
        for (const char* folder : {"d1/a/", "d2/b/"})
            review.AddInformation("f.txt", m_root + folder, "N/A", 3,
                                  QVariant(QDate::currentDate()),
                                  IdentityOfPath(m_root + folder + "f.txt"));
        review.SetContentGroups({0, 0});
        // One root is given without a closing slash and one with it; both must be understood as
        // folders.
        review.SetSearchedTrees({m_root + "d1", m_root + "d2/"});
        review.SetVisible(true);
        QVERIFY(OpenSearchLog({"DUPLICATE f.txt"}));
        // Asking moves nothing, so the same row can be asked about twice. The first target lies in
        // the other searched root; the second is outside, but d2/b/f.txt still keeps the contents
        // in the tree.
        QVERIFY(review.MayMoveTo(0, m_root + "d2/"));
        QVERIFY(review.MayMoveTo(0, m_root + "out/"));
        QVERIFY(RemoveFile(m_root + "d1/a/f.txt", m_root + "out/", RemoveOperation::Move,
                           m_fresh.Run().Counters) == RemoveStatus::Done);
        // The file was moved directly, so the review has to be told. From here on row 0 counts as
        // outside the searched folders.
        review.RelocateRow(0, m_root + "out/");
        // d2/b/f.txt is now the last copy in the tree. It may still go to d1, which was searched
        // as well, but not to out, even though the same bytes already lie there. Only this refusal
        // is logged.
        QVERIFY(review.MayMoveTo(1, m_root + "d1/a/"));
        QVERIFY(!review.MayMoveTo(1, m_root + "out/"));
        CloseSearchLog();
        QCOMPARE(ResultLines(), QStringList{"    ACTION: Refused-" + m_root + "d2/b/f.txt"});
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY(m_host.messages[0].text.contains("last copy of its contents in the folders"));
        // The removals keep their rule: the moved copy still holds the bytes.
        QCOMPARE(review.WhyKeep(1), QString());
    }
};

// Starts a QCoreApplication only, so the tests need no display; the dialog's logic is driven
// without widgets.
QTEST_GUILESS_MAIN(DuplicateVerificationTest)
#include "tst_duplicateverification.moc"
