// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSearchFixture.h"
#include "TestFixture.h"
#include "platform/FakePlatform.h"
#include "results/SearchSummary.h"
#include "results/SummaryFields.h"
#include "search/FolderChoice.h"
#include "search/ProgramFolder.h"
#include "search/SearchLog.h"
#include "search/TextFormats.h"
#include "tools/filesearch/FileSearch.h"
#include "tools/filesearch/FileSearchFields.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using Result = BeginResult;
Q_DECLARE_METATYPE(BeginResult)

// The File Search launch without its panel: the texts it builds, its refusals, and runs over a
// fixture tree with the log compared whole.
class FileSearchTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in a slash, as does m_tree, so names are appended to it directly.
    QString m_root;
    QString m_tree;
    FakePlatform m_platform;
    FileSearchHost m_host;

    // A complete panel for a search of the given folder. The types field holds the name shown in
    // the criteria, the tag the patterns the walk uses. The date of five days back falls between
    // the fixture's access days of 30 days and 1 day ago.
    static FileSearchFields Fields(const QString& folder) {
        FileSearchFields f;
        f.FSFileTypes = QStringLiteral("Temporary Files");
        f.FSFileTypesTag = QStringLiteral("*.tmp;*.bak");
        f.FSCriterion = QStringLiteral("that haven't been used since...");
        f.FSDate = QDate::currentDate().addDays(-5).toString(QStringLiteral("M/d/yyyy"));
        f.FSDir = folder;
        return f;
    }

    static QStringList LogLines() { return SearchLogLines(); }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        // The date texts in these tests, such as 3/4/2024 and "June 30, 2022", are read in the US
        // form whatever the locale of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_fresh.UseHome(m_root + "program");
        QVERIFY(m_fresh.PrepareHome());
        // Two old matches in two folders, a recent one, and files of other types.
        m_tree = m_root + QStringLiteral("tree/");
        for (const char* name :
             {"old.tmp", "sub/Old Copy.BAK", "recent.tmp", "keep.txt", "sub/notes.doc"}) {
            const QString path = m_tree + QLatin1String(name);
            WriteFixture(path, "data");
            const bool recent = QLatin1String(name) == QLatin1String("recent.tmp");
            // Only the access time tells old from recent; every file is stamped as modified now.
            // With the date from Fields, three files match by type (old.tmp, Old Copy.BAK and
            // recent.tmp) and two of them by the criterion. The times are set after the write,
            // which would change them.
            SetFileTimes(path, DaysFromToday(recent ? -1 : -30), QDateTime::currentDateTime());
        }
    }
    void init() {
        m_fresh.Renew();
        // A new host drops the calls recorded by the test before; the tests compare those lists
        // whole.
        m_host = FileSearchHost();
        m_fresh.UseHost(m_host);
        m_platform.Reset();
        m_fresh.UsePlatform(m_platform);
        // Several tests take a missing log as proof that Begin did nothing, so a log left by an
        // earlier test has to go.
        QFile::remove(SearchLogPath());
    }
    void cleanup() { m_fresh.EndTest(); }

    // The criteria text: CR LF after every line but a final "Ignore hidden directories"; the
    // size line only with a size; a criterion shown without its last three characters.
    void criteriaText_data() {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("hiddenFiles");
        QTest::addColumn<bool>("hiddenDirs");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("text");

        const QString used = "that haven't been used since...";
        // The folder is shown without its closing slash: "/home/ann/Docs/" becomes
        // "/home/ann/Docs".
        QTest::newRow("both boxes, no size")
            << used << "3/4/2024"
            << "" << true << true << "/home/ann/Docs/"
            << "*.tmp\r\nthat haven't been used since 3/4/2024\r\nSearch in /home/ann/Docs\r\n"
               "Ignore hidden and system files\r\nIgnore hidden directories";
        QTest::newRow("with size")
            << "that were modified on..."
            << "3/4/2024"
            << "500" << true << true << "/home/ann/"
            << "*.tmp\r\nthat were modified on 3/4/2024\r\nlarger than 500 bytes\r\nSearch in "
               "/home/ann\r\nIgnore hidden and system files\r\nIgnore hidden directories";
        QTest::newRow("neither box")
            << used << "3/4/2024"
            << "" << false << false << "/data/"
            << "*.tmp\r\nthat haven't been used since 3/4/2024\r\nSearch in /data\r\n";
        // The root is the exception to the cut slash, as nothing would be left of it.
        QTest::newRow("hidden files only, at the root")
            << used << "3/4/2024"
            << "" << true << false << "/"
            << "*.tmp\r\nthat haven't been used since 3/4/2024\r\nSearch in /\r\n"
               "Ignore hidden and system files\r\n";
        // Cutting three characters takes the full stop and both blanks. The blank before the date
        // is written even though the date is empty, so this line ends in one blank.
        QTest::newRow("never used") << "that have never been used.  "
                                    << ""
                                    << "" << false << true << "/data/"
                                    << "*.tmp\r\nthat have never been used \r\nSearch in "
                                       "/data\r\nIgnore hidden directories";
    }
    void criteriaText() {
        QFETCH(QString, criterion);
        QFETCH(QString, date);
        QFETCH(QString, size);
        QFETCH(bool, hiddenFiles);
        QFETCH(bool, hiddenDirs);
        QFETCH(QString, folder);
        QFETCH(QString, text);
        FileSearchFields f;
        // The tag stays empty here, so the first line of the text has to come from the shown
        // field.
        f.FSFileTypes = "*.tmp";
        f.FSCriterion = criterion;
        f.FSDate = date;
        f.FSFileSize = size;
        f.FSHiddenFiles = hiddenFiles;
        f.FSHiddenDir = hiddenDirs;
        f.FSDir = folder;
        QCOMPARE(CriteriaText(f), text);
    }

    // A criterion is one of the list's texts in any case, with or without trailing blanks, and
    // nothing else; "never used" empties and disables the date, another criterion gives it
    // back. An accepted text gets the list text's end back, so the criteria line cuts only
    // the "..." or the full stop and its blanks.
    void criterionCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // One more than the text's index in CriterionList(), so the fifth text, "never used",
        // gives 5. A refused text gives 0.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dateEnabled");
        QTest::newRow("list text") << "that were created on..." << true << 4 << true;
        QTest::newRow("other case") << "That Have Been USED Since..." << true << 2 << true;
        QTest::newRow("extra blank") << "that were created on... " << true << 4 << true;
        QTest::newRow("never used") << "THAT HAVE NEVER BEEN USED.  " << true << 5 << false;
        QTest::newRow("never used, typed as shown")
            << "that have never been used." << true << 5 << false;
        QTest::newRow("leading blank") << " that were created on..." << false << 0 << true;
        QTest::newRow("dots missing") << "that were created on" << false << 0 << true;
        // A blank text is accepted without being looked up: mode 3 is the ModifiedOn the test sets
        // beforehand, and the disabled date is the state it starts with. Begin is what stops on a
        // blank criterion.
        QTest::newRow("blank") << "   " << true << 3 << false;
    }
    void criterionCheck() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, mode);
        QFETCH(bool, dateEnabled);
        FileSearchFields& f = FileSearchPanel();
        // A blank text leaves what the last check set.
        m_fresh.Run().Mode = SearchModeCode::ModifiedOn;
        f.FSDate = "3/4/2024";
        // The date box starts in the state the row expects, so the refused rows and the blank one
        // show that the check leaves it alone.
        f.FSDateEnabled = f.FSDateWhite = dateEnabled;
        f.FSCriterion = text;
        QCOMPARE(CheckCriterion(m_fresh.Run()), accepted);
        QCOMPARE(int(m_fresh.Run().Mode), mode);
        QCOMPARE(f.FSDateEnabled, dateEnabled);
        QCOMPARE(f.FSDateWhite, dateEnabled);
        // Only mode 5 empties the date. The blank row has the box disabled too and yet keeps
        // 3/4/2024.
        QCOMPARE(f.FSDate.isEmpty(), mode == 5);
        QCOMPARE(m_host.messages,
                 accepted ? QStringList{} : QStringList{"The criterion specified is invalid."});
        // The restored end matters to CriteriaText, which cuts three characters blindly: "that
        // have never been used." without its two blanks would come out as "that have never been
        // us". A blank text has no list text to compare with.
        if (accepted && mode > 0 && !text.trimmed().isEmpty())
            QCOMPARE(f.FSCriterion.toLower(), CriterionList().at(mode - 1));
    }

    void dateCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("short date") << "3/4/2024" << true;
        QTest::newRow("two-digit year") << "3/4/24" << true;
        // A blank date passes this check, so the field can be left empty; Begin reports it as
        // missing information instead.
        QTest::newRow("blank") << "  " << true;
        QTest::newRow("ISO") << "2022-06-30" << true;
        QTest::newRow("short, whole year") << "06/30/2022" << true;
        QTest::newRow("long") << "Thursday, June 30, 2022" << true;
        QTest::newRow("long, no weekday") << "June 30, 2022" << true;
        QTest::newRow("month shortened") << "Jun 30, 2022" << true;
        // The month comes first in this locale. There is no month 30, and the text is refused
        // instead of being read with day and month exchanged.
        QTest::newRow("day first") << "30/06/2022" << false;
        QTest::newRow("no such day") << "2/30/2024" << false;
        QTest::newRow("no such ISO day") << "2022-02-30" << false;
        QTest::newRow("words") << "last week" << false;
    }
    // The forms read give the same day the matcher compares with; a refused text keeps the
    // box's own words and shows in the status line what would have been read.
    void dateCheck() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        FileSearchPanel().FSDate = text;
        QCOMPARE(CheckDate(), accepted);
        QCOMPARE(m_host.messages,
                 accepted ? QStringList{} : QStringList{"The date specified is not valid."});
        // The accepted rows that contain 2022 all name June 30 of that year, each in another form,
        // so one expected day serves them all.
        if (text.contains("2022") && accepted)
            QCOMPARE(ReadDateText(text), QDate(2022, 6, 30));
        if (!accepted) {
            // The hint is a single line that uses today as its example, written both in ISO form
            // and in the locale's short form.
            QCOMPARE(m_host.statusLines.size(), 1);
            const QString hint = m_host.statusLines.first();
            const QDate today = QDate::currentDate();
            QVERIFY2(hint.contains(today.toString(Qt::ISODate)), qPrintable(hint));
            QVERIFY2(hint.contains(QLocale().toString(today, QLocale::ShortFormat)),
                     qPrintable(hint));
        }
    }

    // A required field left empty stops Begin before anything happens.
    void missingInformation_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("types") << "types";
        QTest::newRow("criterion") << "criterion";
        QTest::newRow("date") << "date";
    }
    void missingInformation() {
        QFETCH(QString, field);
        FileSearchFields& f = FileSearchPanel();
        // Starting from a complete panel and blanking one field makes that field the only cause of
        // the refusal. A single space counts as empty.
        f = Fields(m_tree);
        (field == "types" ? f.FSFileTypes : field == "criterion" ? f.FSCriterion : f.FSDate) = " ";
        // No folder has been chosen in this test either, yet the only message is about missing
        // information: the fields are checked before the question about the default path is asked.
        QCOMPARE(BeginFileSearch(m_fresh.Run()), BeginResult::MissingInformation);
        QCOMPARE(m_host.messages, QStringList{"There is information missing."});
        QCOMPARE(m_host.requests.first().icon, MsgIcon::Critical);
        QVERIFY(m_host.panels.isEmpty());
        QVERIFY(!QFile::exists(SearchLogPath()));
    }

    // Without a chosen folder Begin asks; No leaves the panel as it was.
    void defaultPathDeclined() {
        FileSearchPanel() = Fields(m_tree);
        m_host.answerBoxesWithDefault = false;
        m_host.boxAnswer = MsgResult::No;
        QCOMPARE(BeginFileSearch(m_fresh.Run()), BeginResult::PathDeclined);
        QCOMPARE(
            m_host.messages,
            QStringList{"The search path was not specified. Would you like to use the default?"});
        QCOMPARE(m_host.requests.first().buttons, MsgButtons::YesNo);
        QVERIFY(m_host.panels.isEmpty());
        QVERIFY(!QFile::exists(SearchLogPath()));
        // The refusal must also leave the run idle, or the program would go on as if a search were
        // under way.
        QVERIFY(m_fresh.Run().Idle);
    }

    // One answer for every tool: a folder picked in any folder list spares File Search the
    // question, and only File Search's own reset takes it back.
    void chosenFolderIsShared_data() {
        // The panel is passed as a number and turned back into a PanelId in the test, which spares
        // the enum a metatype declaration.
        QTest::addColumn<int>("reset");
        QTest::addColumn<bool>("asks");
        QTest::newRow("Duplicate Search reset") << int(PanelId::DuplicateSearchFrame) << false;
        QTest::newRow("Quick Clean reset") << int(PanelId::QuickFrame) << false;
        QTest::newRow("Disk Information reset") << int(PanelId::StatsFrame) << false;
        QTest::newRow("File Search reset") << int(PanelId::FileSearchFrame) << true;
    }
    void chosenFolderIsShared() {
        QFETCH(int, reset);
        QFETCH(bool, asks);
        SetPathChosen(true);
        ResetSearch(m_fresh.Run(), PanelId(reset));
        // Filled in after the reset, so that whatever the reset does to the fields cannot end
        // Begin with MissingInformation before it reaches the question.
        FileSearchPanel() = Fields(m_tree);
        m_host.answerBoxesWithDefault = false;
        m_host.boxAnswer = MsgResult::No;
        const BeginResult result = BeginFileSearch(m_fresh.Run());
        // Where no question is expected, any result but PathDeclined will do; how the search
        // itself ends is not the point here.
        QCOMPARE(result == BeginResult::PathDeclined, asks);
        QCOMPARE(m_host.messages.contains(
                     "The search path was not specified. Would you like to use the default?"),
                 asks);
    }

    // A grid search keeps its matches for the grid: the log holds the header, the criteria
    // and the heading and stays open for the grid's actions.
    void gridRun() {
        FileSearchFields& f = FileSearchPanel();
        f = Fields(m_tree);
        f.FSGrid = true;
        // With one box off and the other on, the two filters can be told apart: files are all
        // taken, hidden folders are skipped, and only the folder line appears in the criteria.
        f.FSHiddenFiles = false;
        SetPathChosen(true);
        m_host.gridAvailable = true;
        // The log's header carries the time it was written. Taking the time on both sides of the
        // run allows for the clock moving on meanwhile.
        const QDateTime before = QDateTime::currentDateTime();
        QCOMPARE(BeginFileSearch(m_fresh.Run()), BeginResult::GridShown);
        const QDateTime after = QDateTime::currentDateTime();

        // The table holds only files that meet the criterion, old.tmp and Old Copy.BAK, while the
        // type counter also includes recent.tmp.
        QCOMPARE(m_fresh.Run().Table.RowCount(), 2);
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, qint64(3));
        QCOMPARE(m_host.gridFills, QList<int>{1});
        QVERIFY(SearchLogIsOpen());
        // The button still says Cancel and the log button is still disabled, because the run is
        // not over while the grid waits for the user.
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), QStringLiteral("&Cancel"));
        QVERIFY(!SummaryPanel().SRButton0Enabled);
        // The request is built again from the same fields to see what the walk was given. The
        // pattern list gains a closing semicolon that the tag does not have.
        const WalkRequest walked = FileSearchWalk(FileSearchPanel());
        QCOMPARE(walked.folderFilter, FolderFilterCode::SkipHidden);
        QCOMPARE(walked.fileFilter, FileFilterCode::TakeAll);
        QCOMPARE(walked.patterns, QStringLiteral("*.tmp;*.bak;"));
        QCOMPARE(m_host.panels, QList<PanelId>{PanelId::ResultsFrame});
        QCOMPARE(m_host.hidden, QList<PanelId>{PanelId::FileSearchFrame});
        QCOMPARE(m_host.busyCursor, (QList<bool>{true, false}));
        // The two folders are the tree itself and its subfolder "sub"; each holds at least one
        // file of the right type.
        QCOMPARE(m_host.statusLines.last(),
                 QStringLiteral("Done. 2 folder(s) contained matching file types."));

        const QString folder = m_root + QStringLiteral("tree");
        // The text on the panel is the criteria, a line of 71 dashes and the two counts. The
        // criteria end with CR LF here, although CriteriaText leaves it off after a final "Ignore
        // hidden directories".
        QCOMPARE(SummaryPanel().ResultsInfo,
                 "The files below match the following criteria:\r\nTemporary Files\r\nthat haven't "
                 "been used since " +
                     f.FSDate + "\r\nSearch in " + folder + "\r\nIgnore hidden directories\r\n" +
                     QString(71, '-') +
                     "\r\nFiles matching the file type(s) specified: 3\r\nFiles matching the "
                     "criteria: 2\r\n");

        // The run left the log open, so it is closed before its lines are read back and compared.
        CloseSearchLog();
        QStringList lines = LogLines();
        const QString header = lines.takeFirst();
        QVERIFY2(header == LogHeaderLine(before) || header == LogHeaderLine(after),
                 qPrintable(header));
        // The log indents each criteria line by one blank and writes "search in" in lower case,
        // unlike the panel's "Search in". Nothing follows the heading yet, as the matches are in
        // the grid.
        QCOMPARE(lines,
                 (QStringList{"", "Search Criteria:", " Temporary Files",
                              " that haven't been used since " + f.FSDate, " search in " + folder,
                              " Ignore hidden directories", "", "Search Results:", "", ""}));
    }

    // Without matches, or while the window has no grid, a grid search ends as a one-at-a-time
    // search does: "&Done", View Log, the summary written and the log closed.
    void gridRunEndsOnTheSummary_data() {
        QTest::addColumn<bool>("gridAvailable");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("matches");
        // The oldest access lies 30 days back, so no file has been unused for 60 days. The other
        // row goes back five days and finds the two old files, but has no grid to put them in.
        QTest::newRow("no match") << true << QDate::currentDate().addDays(-60).toString("M/d/yyyy")
                                  << 0;
        QTest::newRow("no grid") << false << QDate::currentDate().addDays(-5).toString("M/d/yyyy")
                                 << 2;
    }
    void gridRunEndsOnTheSummary() {
        QFETCH(bool, gridAvailable);
        QFETCH(QString, date);
        QFETCH(int, matches);
        FileSearchFields& f = FileSearchPanel();
        f = Fields(m_tree);
        f.FSDate = date;
        f.FSGrid = true;
        SetPathChosen(true);
        m_host.gridAvailable = gridAvailable;
        QCOMPARE(BeginFileSearch(m_fresh.Run()), BeginResult::Finished);
        QVERIFY(m_host.gridFills.isEmpty());
        QVERIFY(!SearchLogIsOpen());
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), QStringLiteral("&Done"));
        QVERIFY(SummaryPanel().SRButton0Enabled);
        const QStringList lines = LogLines();
        // Nine lines from the heading to the end. The last is empty because the file ends with a
        // line break. Matches that found no grid are counted as matches only, neither removed nor
        // ignored.
        QCOMPARE(lines.mid(lines.size() - 9),
                 (QStringList{
                     "Search Results:", "", "", "Files matching the file type(s) specified:  3",
                     "Matching the search criteria:  " + QString::number(matches),
                     "Total space reclaimed:  0", "Files removed:  0", "Files ignored:  0", ""}));
    }

    // The program folder cannot take the log: the user hears why and stays on the panel.
    void logCannotBeCreated() {
        FileSearchPanel() = Fields(m_tree);
        SetPathChosen(true);
        // A folder with the log's name makes the creation fail without any change of permissions,
        // so it also fails for a user whom permissions do not stop.
        QDir().mkpath(SearchLogPath());
        QCOMPARE(BeginFileSearch(m_fresh.Run()), BeginResult::LogFailed);
        // Removed before the first comparison, because a failed QCOMPARE leaves the function at
        // once, and init() removes only a file of that name, not a folder.
        QDir().rmdir(SearchLogPath());
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY(m_host.messages.first().contains(SearchLogPath()));
        QVERIFY(m_host.panels.isEmpty());
        QVERIFY(m_fresh.Run().Idle);
    }

    // Cancel resets the tool's fields and leaves the window idle.
    void cancel() {
        FileSearchPanel() = Fields(m_tree);
        FileSearchPanel().FSGrid = true;
        SetPathChosen(true);
        CancelFileSearch(m_fresh.Run());
        const FileSearchFields& f = FileSearchPanel();
        QVERIFY(f.FSFileTypes.isEmpty() && f.FSFileTypesTag.isEmpty() && f.FSDate.isEmpty());
        // The defaults differ from box to box: the grid is off, while both hidden-item boxes are
        // checked.
        QVERIFY(!f.FSGrid && f.FSHiddenFiles && f.FSHiddenDir);
        // The chosen folder is forgotten as well, so the next Begin asks about the default path
        // again.
        QVERIFY(!PathChosen());
        QCOMPARE(m_host.toolbarModes, QList<int>{1});
        QCOMPARE(m_host.hidden, QList<PanelId>{PanelId::FileSearchFrame});
    }
};

// The tests work on the FileSearchFields structure and a recording host instead of widgets, so a
// core application is enough and no display is needed.
QTEST_GUILESS_MAIN(FileSearchTest)
#include "tst_filesearch.moc"
