// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "TestFixture.h"
#include "search/ProgramFolder.h"
#include "search/SearchLog.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/filesearch/FileSearchFields.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Drives the search log through its public calls and compares the finished file, as a whole, with
// the lines it should hold. The tests share one log and one set of run counters for the whole
// process, so each logging test opens the log, writes its entries, closes it and then reads it
// back. A fixed launch time and a fixed locale keep the expected text the same on each machine.
// The last two tests turn to what happens between searches: the old log is replaced, and a lock
// file keeps a second run out while a log is open.
class SearchLogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Passed to each open of the log, so the header in the expected files is known in advance:
    // 14:07 has to appear there as "2:07 PM".
    const QDateTime m_launch{QDate(2024, 3, 5), QTime(14, 7)};

    // The path and the access label are the parameters because the two files logged by
    // fileSearchLog differ in them; the rest is fixed, so one list of expected lines serves both.
    // Each label brings a leading blank of its own, which is one of the two blanks after the colon
    // in the log.
    static VerifiedFileLabels Verified(const QString& path, const QString& access) {
        VerifiedFileLabels v;
        v.FileNameLabel = path;
        v.AccessLabel = access;
        v.ModifiedLabel = " Monday    December 25, 2023";
        v.CreatedLabel = " Unknown";
        v.SizeLabel = " 1,234 bytes";
        v.ActualLabel = " 4,096 bytes";
        v.AttributesLabel = " Read-only";
        v.FileTypeLabel = " plain text document";
        v.EXETypeLabel = " Not an executable";
        v.VersionLabel = " N/A";
        return v;
    }

    // Members are destroyed in reverse order, so this one goes while m_dir, the folder used as its
    // home, still exists.
    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    // Runs once, ahead of the first init(). If a check fails here, Qt Test runs none of the test
    // functions.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The expected texts use English day and month names and the US date form, whatever the
        // locale of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_fresh.UseHome(m_dir.path());
        QVERIFY(m_fresh.PrepareHome());
    }
    // Qt Test calls this before each test function and each data row, and cleanup() after it, even
    // when a check failed. duplicateSearchLog depends on the pair: it expects zeros in its summary
    // although fileSearchLog, run before it, leaves 7 and 2 in the counters.
    void init() { m_fresh.Renew(); }
    void cleanup() { m_fresh.EndTest(); }

    // The rows cover both ends of the 12-hour clock: 14:07 becomes 2:07 PM, and 0:30 becomes 12:30
    // AM, not 0:30. They also fix the spacing, with two blanks after the weekday, none after the
    // comma and a day of two digits.
    void headerTime_data() {
        QTest::addColumn<QDateTime>("launch");
        QTest::addColumn<QString>("line");
        QTest::newRow("afternoon")
            << QDateTime(QDate(2024, 3, 5), QTime(14, 7))
            << "This Tidymoor search was made on Tuesday  March 05,2024 2:07 PM";
        QTest::newRow("just after midnight")
            << QDateTime(QDate(2025, 1, 1), QTime(0, 30))
            << "This Tidymoor search was made on Wednesday  January 01,2025 12:30 AM";
    }
    // Calls the header function directly, so no log has to be open.
    void headerTime() {
        QFETCH(QDateTime, launch);
        QFETCH(QString, line);
        QCOMPARE(LogHeaderLine(launch), line);
    }

    // A one-at-a-time File Search: the criteria with the size line and both hidden lines, one
    // entry per reviewed file, the action codes, the forms that write less or nothing.
    void fileSearchLog() {
        // The hidden-file fields are not set, so the two "Ignore hidden" lines in the expected
        // text come from their defaults. The three dots that end the criterion give way to the
        // date: "since..." and "1/31/2024" are logged as "since 1/31/2024".
        FileSearchFields f;
        f.FSFileTypes = "Office Documents";
        f.FSCriterion = "that haven't been used since...";
        f.FSDate = "1/31/2024";
        f.FSFileSize = "500";
        QVERIFY(OpenSearchLog(FileSearchCriteriaLines(f, "/home/u/Docs"), ResultsHeading::WithColon,
                              m_launch));
        // The number in an entry's heading is the match count plus one: the fresh counters give "#
        // 1" here, and the count of 1 set next gives "# 2".
        QVERIFY(LogVerifiedFile(VerifiedEntry::Whole, ActionRecycled, m_fresh.Run().Counters,
                                Verified("/home/u/Docs/Plan.ODT", " Tuesday    March 05, 2024")));
        m_fresh.Run().Counters.CriteriaMatchCount = 1;
        QVERIFY(LogVerifiedFile(VerifiedEntry::Whole, ActionIgnored, m_fresh.Run().Counters,
                                Verified("/home/u/Docs/old.doc", " Unknown")));
        // No action line, the two empty lines all the same.
        QVERIFY(
            LogVerifiedFile(VerifiedEntry::ActionOnly, VerifiedAction(9), m_fresh.Run().Counters));
        // An unlisted entry form still counts as success, but unlike the call above it leaves out
        // even the two empty lines.
        QVERIFY(LogVerifiedFile(VerifiedEntry(5), ActionDeleted,
                                m_fresh.Run().Counters)); // nothing at all
        // The summary prints the counters as they stand and works nothing out from the entries
        // logged above, so these values are set by hand. Type matches come first in the file,
        // before the criteria matches.
        m_fresh.Run().Counters.CriteriaMatchCount = 2;
        m_fresh.Run().Counters.TypeMatchCount = 7;
        m_fresh.Run().Counters.BytesReclaimed = 4096;
        m_fresh.Run().Counters.RemovedCount = 1;
        m_fresh.Run().Counters.IgnoredCount = 1;
        QVERIFY(WriteLogSummary(m_fresh.Run().Counters));
        // Closed before the file is read, so that no line can still be waiting to be written.
        CloseSearchLog();

        // The lines both files have in common. The last access line is missing here because it
        // differs between the two.
        const QStringList entry = {" Last modified on:  Monday    December 25, 2023",
                                   " Created on:  Unknown",
                                   " File size:  1,234 bytes",
                                   " Actual space used:  4,096 bytes",
                                   " Attributes:  Read-only",
                                   " File type:  plain text document",
                                   " Executable type:  Not an executable",
                                   " Version:  N/A"};
        // The reviewed path is logged in lower case, "Plan.ODT" as "plan.odt", while the folder in
        // the criteria keeps the case it was given.
        QStringList expected = {"This Tidymoor search was made on Tuesday  March 05,2024 2:07 PM",
                                "",
                                "Search Criteria:",
                                " Office Documents",
                                " that haven't been used since 1/31/2024",
                                " larger than 500 bytes",
                                " search in /home/u/Docs",
                                " Ignore hidden and system files",
                                " Ignore hidden directories",
                                "",
                                "Search Results:",
                                "",
                                "# 1",
                                " /home/u/docs/plan.odt",
                                " Last accessed on:  Tuesday    March 05, 2024"};
        // An entry ends with its action line and two empty lines, which separate it from the next
        // number.
        expected << entry << " ACTION: Recycle Bin"
                 << ""
                 << ""
                 << "# 2"
                 << " /home/u/docs/old.doc"
                 << " Last accessed on:  Unknown";
        // Four empty lines: two end the ignored entry and two come from the entry with the unknown
        // action 9. The entry form 5 adds none.
        expected << entry << " ACTION: Ignored"
                 << ""
                 << ""
                 << ""
                 << "";
        // This first empty line is written by the summary itself, not by the entry before it.
        expected << ""
                 << "Files matching the file type(s) specified:  7"
                 << "Matching the search criteria:  2"
                 << "Total space reclaimed:  4096"
                 << "Files removed:  1"
                 << "Files ignored:  1";
        QCOMPARE(ReadAll(SearchLogPath()), CrLfLines(expected));
    }

    // A Duplicate Search in one folder with one set, a recycled member and a move record; the
    // span-drives search names its drives and has no colon in its heading.
    void duplicateSearchLog() {
        // Only the size match is switched on. Both "Ignore hidden" lines appear by default, here
        // with directories before files, the reverse of the File Search order.
        DuplicateSearchFields d;
        d.DSTypes = "*.txt";
        d.DSSize = true;
        QVERIFY(
            OpenSearchLog(DuplicateCriteriaLines(d, "/data"), ResultsHeading::WithColon, m_launch));
        // The caller passes the set's number; it is not taken from the run counters as in a File
        // Search entry.
        QVERIFY(LogDuplicateGroup(1));
        // The last argument may be a date or a text. The date is written as "2/29/2024" right
        // after the colon, whereas the text of the next call has to bring its own blank.
        QVERIFY(LogDuplicateMember("/data/A/ReadMe.txt", "N/A", 120, QDate(2024, 2, 29)));
        QVERIFY(LogDuplicateMember("/data/B/ReadMe.txt", "1.2.3.4", 120, QString(" Unknown")));
        // True is logged as the Recycle Bin and false as Deleted. These lines keep the case of the
        // path, while member lines and the move record are in lower case.
        QVERIFY(LogDuplicateAction(true, "/data/B/ReadMe.txt"));
        QVERIFY(LogDuplicateAction(false, "/data/A/ReadMe.txt"));
        QVERIFY(LogMoveRecord("/data/C/Notes.TXT", "/Backup/Old/"));
        // These two empty lines and the one that starts the summary make the three in the expected
        // text.
        QVERIFY(WriteLogLine("") && WriteLogLine(""));
        QVERIFY(WriteLogSummary(m_fresh.Run().Counters));
        CloseSearchLog();
        const QStringList expected = {
            "This Tidymoor search was made on Tuesday  March 05,2024 2:07 PM",
            "",
            "Search Criteria:",
            "DUPLICATE *.txt",
            " search in /data",
            " Ignore hidden directories",
            " Ignore hidden and system files",
            " Matching file sizes",
            "",
            "Search Results:",
            "",
            "# 1",
            "  \u20AC/data/a/readme.txt",
            "              Version: N/A",
            "              File Size: 120",
            "              Last Accessed:2/29/2024",
            "  \u20AC/data/b/readme.txt",
            "              Version: 1.2.3.4",
            "              File Size: 120",
            "              Last Accessed: Unknown",
            "    ACTION: Recycle Bin-/data/B/ReadMe.txt",
            "    ACTION: Deleted-/data/A/ReadMe.txt",
            "    ACTION: Moved",
            "        FILE: /data/c/notes.txt",
            "        MOVED TO: /backup/old/",
            "",
            "",
            "",
            "Files matching the file type(s) specified:  0",
            "Matching the search criteria:  0",
            "Total space reclaimed:  0",
            "Files removed:  0",
            "Files ignored:  0"};
        QCOMPARE(ReadAll(SearchLogPath()), CrLfLines(expected));

        // With both ignore flags off their lines vanish from the criteria, and the version match
        // takes the place of the size match.
        d.DSIgnoreDIR = false;
        d.DSIgnoreFile = false;
        d.DSSize = false;
        d.DSVersion = true;
        // Each drive is followed by two blanks, the last one too, so the expected line ends in
        // blanks. The heading choice affects "Search Results" alone; "Search Criteria:" keeps its
        // colon.
        QVERIFY(OpenSearchLog(DuplicateSpanCriteriaLines(d, {"/", "/media/usb/"}),
                              ResultsHeading::WithoutColon, m_launch));
        // A cancelled search ends with this line, and no summary is needed before the close.
        QVERIFY(LogCancelSearch());
        CloseSearchLog();
        QCOMPARE(
            ReadAll(SearchLogPath()),
            CrLfLines({"This Tidymoor search was made on Tuesday  March 05,2024 2:07 PM", "",
                       "Search Criteria:", "DUPLICATE *.txt", " search in /  /media/usb/  ",
                       " Matching versions", "", "Search Results", "", " ACTION: Cancel Search"}));
    }

    // Each search starts a new log; nothing of the last one stays, and a closed log takes no
    // more lines.
    void freshLogEachSearch() {
        QVERIFY(OpenSearchLog({" first"}, ResultsHeading::WithColon, m_launch));
        // Makes the first log longer than the second. If the second open wrote over the old bytes
        // without cutting the file, the rest of this line would show up in the comparison.
        QVERIFY(WriteLogLine("a line of the first search that is rather long"));
        CloseSearchLog();
        // Without an open log a write reports false.
        QVERIFY(!WriteLogLine("after closing"));
        QVERIFY(OpenSearchLog({" second"}, ResultsHeading::WithColon, m_launch));
        CloseSearchLog();
        // The least a log holds: header, criteria, results heading and the empty line after it.
        QCOMPARE(ReadAll(SearchLogPath()),
                 CrLfLines({"This Tidymoor search was made on Tuesday  March 05,2024 2:07 PM", "",
                            "Search Criteria:", " second", "", "Search Results:", ""}));
        QVERIFY(DeleteSearchLog());
        QVERIFY(!QFile::exists(SearchLogPath()));
    }

    // The lock beside the log is held from the open to the close and no longer, so the next
    // run (here or in another process) can start as soon as this one has ended.
    void lockHeldWhileOpen() {
        const QByteArray lockName = QFile::encodeName(ProgramFolder() + "temp.lck");
        // Tries the lock through a descriptor of its own. flock() ties a lock to the opened file,
        // not to the process, so this attempt conflicts with the log's lock even though both are
        // in one process. LOCK_NB makes it return at once instead of waiting, and closing the
        // descriptor gives back a lock it did get.
        const auto lockIsFree = [&] {
            const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                return false;
            const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
            return free;
        };
        QVERIFY(lockIsFree());
        QVERIFY(OpenSearchLog({" first"}, ResultsHeading::WithColon, m_launch));
        QVERIFY(!lockIsFree());
        QVERIFY(WriteLogLine("a line"));
        // Flushing must not release the lock: the search is still running and will write more.
        QVERIFY(FlushSearchLog());
        QVERIFY(!lockIsFree());
        CloseSearchLog();
        QVERIFY(lockIsFree());
        // Tells whether the last open was refused because of the lock, not whether this run held
        // it; after a successful open and close it is false.
        QVERIFY(!SearchLogLocked());

        // Held elsewhere: the open is refused, says so, and takes nothing with it.
        const int other = ::open(lockName.constData(), O_RDWR | O_CLOEXEC);
        // O_CREAT is not needed, as the probe above has created the file if it was missing. The
        // call may block, but the lock was just found free.
        QVERIFY(other >= 0 && ::flock(other, LOCK_EX) == 0);
        QVERIFY(!OpenSearchLog({" second"}, ResultsHeading::WithColon, m_launch));
        QVERIFY(SearchLogLocked());
        QVERIFY(!SearchLogIsOpen());
        // Reports success although nothing is deleted. The log of the " first" search, still on
        // disk, plays the part of the other run's log.
        QVERIFY(DeleteSearchLog()); // the other run's log is kept
        QVERIFY(QFile::exists(SearchLogPath()));
        ::close(other);
        // Closing the other descriptor was enough, so the refused open has kept no hold on the
        // lock.
        QVERIFY(lockIsFree());
    }
};

// Supplies a main() with a QCoreApplication, so the test runs without a display. The .moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SearchLogTest)
#include "tst_searchlog.moc"
