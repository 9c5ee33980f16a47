// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSearchBench.h"
#include "FileSearchFixture.h"
#include "Screenshot.h"
#include "TestFixture.h"
#include "groups/FileTypeField.h"
#include "platform/FakePlatform.h"
#include "results/SummaryFields.h"
#include "search/FileInfo.h"
#include "search/FolderChoice.h"
#include "search/ProgramFolder.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/filesearch/FileVerificationFields.h"
#include "ui/FolderList.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <sys/statvfs.h>

// The File Search panel on a window of its own, driven by real keys and clicks: its field
// checks, Begin's refusals and questions, the criteria it shows, a one-at-a-time run through
// the File Verification dialog with the log compared whole, and Cancel from the summary panel.
class FileSearchFrameTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in a slash, so folder and file names are appended to it directly.
    QString m_root;
    FakePlatform m_platform;
    FileSearchBench m_bench;

    // Valid from Build() in init() until cleanup() drops the window, which owns the panel.
    FileSearchFrame& Panel() { return *m_bench.panel; }

    // Tab takes the focus away, and that is what starts a field's check. When the check refuses
    // the text, the focus is back in the field by the time this returns.
    void Leave(QWidget* field) {
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void TypeInto(QWidget* field, const QString& text) {
        // Arriving by Tab selects the content of a line edit, so the typed text replaces what was
        // there instead of being added to it.
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(field, text);
    }
    // Every field a search needs, as a user fills them in; the folder chosen by a click.
    void FillIn(const QString& folder, const QString& types, const QString& date) {
        TypeInto(Panel().FSFileTypes, types);
        TypeInto(Panel().FSCriterion, QStringLiteral("that haven't been used since..."));
        TypeInto(Panel().FSDate, date);
        // The date has to be left explicitly because no other field is typed into after it; the
        // types and the criterion are left when the next TypeInto moves the focus.
        Leave(Panel().FSDate);
        ChooseFolder(folder);
    }
    void ChooseFolder(const QString& folder) {
        FolderList* list = Panel().FSDir;
        // A QVERIFY that fails in here marks the test as failed but returns only from this helper,
        // so the calling test still runs on.
        QVERIFY(list->SetPath(ThePlatform().MountRootOf(folder), folder));
        QTreeWidgetItem* item = list->ItemFor(folder);
        QVERIFY(item);
        // SetPath merely shows the folder. The click on its row makes it the chosen one, without
        // which Begin asks about the default path.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    // The offset may be negative for the past. Today(1) is tomorrow, so with "haven't been used
    // since" even a file written a moment ago matches. The same text is typed into the field and
    // expected in the criteria.
    static QString Today(int days) { return DayText(QDate::currentDate().addDays(days)); }
    static QStringList LogLines() { return SearchLogLines(); }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_fresh.UseHome(m_root + "program");
        // Removed files go to the Trash folder under this path, so the tests fill a trash inside
        // the temporary folder and not the user's own.
        m_fresh.SetEnv("XDG_DATA_HOME", (m_root + "data").toUtf8());
        QVERIFY(m_fresh.PrepareHome());
    }
    void init() {
        m_fresh.Renew();
        // The tests type plain patterns such as *.txt where a group name could stand, and they
        // compare the messages whole, so this notice is kept off.
        ThePreferences().ShowGroupNotFound = false;
        // Besides the recorded calls, this drops onFileShown and onYield, whose lambdas refer to
        // local variables of the test before.
        m_bench = FileSearchBench();
        m_fresh.UseHost(m_bench);
        m_platform.Reset();
        m_fresh.UsePlatform(m_platform);
        // Built last, so that the panels come up with this test's run, host and platform already
        // in place.
        m_bench.Build(m_fresh.Run());
        // Keyboard focus, and with it the checks made on leaving a field, works only in an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(m_bench.window.get()));
    }
    void cleanup() {
        m_fresh.EndTest();
        m_bench.window.reset();
    }

    // A criterion is a list text in any case and nothing else; "never used" greys and empties
    // the date, another criterion gives it back.
    void criterionCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("dateEnabled");
        QTest::newRow("other case") << "That Were CREATED on..." << 4 << true << true;
        QTest::newRow("extra blank") << "that were created on... " << 4 << true << true;
        QTest::newRow("never used, typed as shown")
            << "that have never been used." << 5 << true << false;
        // Two dots in place of three are enough to be refused. The mode is then 0, and the date
        // stays enabled with its text.
        QTest::newRow("dot missing") << "that were created on.." << 0 << false << true;
        QTest::newRow("never used") << "that have never been used.  " << 5 << true << false;
    }
    void criterionCheck() {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        QFETCH(bool, dateEnabled);
        // The date is filled in first, so that "never used" has something to empty and a refused
        // criterion something to leave alone.
        TypeInto(Panel().FSDate, QStringLiteral("3/4/2024"));
        TypeInto(Panel().FSCriterion, text);
        Leave(Panel().FSCriterion);
        QCOMPARE(int(m_fresh.Run().Mode), mode);
        QCOMPARE(m_bench.messages,
                 accepted ? QStringList{} : QStringList{"The criterion specified is invalid."});
        // A refused text is not thrown away: the focus returns to the list with the whole text
        // selected, ready to be typed over.
        QCOMPARE(Panel().FSCriterion->hasFocus(), !accepted);
        if (!accepted)
            QCOMPARE(Panel().FSCriterion->lineEdit()->selectedText(), text);
        QCOMPARE(Panel().FSDate->isEnabled(), dateEnabled);
        QCOMPARE(Panel().FSDate->text().isEmpty(), !dateEnabled);
        QCOMPARE(Panel().FSDate->palette().color(QPalette::Base),
                 dateEnabled ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));

        // Only the "never used" rows go on from here, to show that another criterion brings the
        // date box back.
        if (dateEnabled)
            return;
        Panel().FSCriterion->setFocus(Qt::TabFocusReason);
        // Selected explicitly so that the new criterion replaces the old text as it is typed.
        Panel().FSCriterion->lineEdit()->selectAll();
        QTest::keyClicks(Panel().FSCriterion, QStringLiteral("that were modified on..."));
        Leave(Panel().FSCriterion);
        QVERIFY(Panel().FSDate->isEnabled());
        QCOMPARE(Panel().FSDate->palette().color(QPalette::Base), QColor(Qt::white));
    }

    // A date that is not one sends the user back into the field with it selected.
    void dateCheck() {
        TypeInto(Panel().FSDate, QStringLiteral("2/30/2024"));
        Leave(Panel().FSDate);
        QCOMPARE(m_bench.messages, QStringList{"The date specified is not valid."});
        QCOMPARE(m_bench.requests.first().icon, MsgIcon::Information);
        QVERIFY(Panel().FSDate->hasFocus());
        QCOMPARE(Panel().FSDate->selectedText(), QStringLiteral("2/30/2024"));
        // The refused text is still selected, so these keys replace it. 2024 is a leap year, which
        // makes February 29 a real day, and no second message may appear.
        QTest::keyClicks(Panel().FSDate, QStringLiteral("2/29/2024"));
        Leave(Panel().FSDate);
        QCOMPARE(m_bench.messages.size(), 1);
        QVERIFY(!Panel().FSDate->hasFocus());
    }

    // The size takes digits and Backspace; nothing else gets in, pasted text neither.
    void sizeKeys() {
        // The keys arrive one by one and only the digits 1, 2 and 5 get through; sign, blank,
        // point and letters are dropped.
        TypeInto(Panel().FSFileSize, QStringLiteral("-1 2.5a+e"));
        QCOMPARE(Panel().FSFileSize->text(), QStringLiteral("125"));
        QTest::keyClick(Panel().FSFileSize, Qt::Key_Backspace);
        QCOMPARE(Panel().FSFileSize->text(), QStringLiteral("12"));
        // Pasted text is taken whole or not at all. The blank in "3 000" rejects the paste instead
        // of being filtered out to give 3000, and the field keeps 12.
        QGuiApplication::clipboard()->setText(QStringLiteral("3 000"));
        QTest::keyClick(Panel().FSFileSize, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Panel().FSFileSize->text(), QStringLiteral("12"));
        QGuiApplication::clipboard()->setText(QStringLiteral("34"));
        QTest::keyClick(Panel().FSFileSize, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Panel().FSFileSize->text(), QStringLiteral("1234"));
        // The fields structure follows the text as it changes; the field has not been left yet.
        QCOMPARE(FileSearchPanel().FSFileSize, QStringLiteral("1234"));
    }

    // A drive that cannot be read is refused and the list goes back to the folder's drive; a
    // click in the folder list opens the folder and counts as choosing it.
    void driveAndFolder() {
        const QString usb = m_root + QStringLiteral("usb/");
        QDir().mkpath(usb);
        // The drive that really holds the temporary folder, so that the paths used below exist on
        // a listed drive.
        const QString home = ThePlatform().MountRootOf(m_root);
        m_platform.SetDrives({DriveInfo{home, "/dev/sda1", "ext4", DriveKind::Fixed},
                              DriveInfo{usb, "/dev/sdb1", "vfat", DriveKind::Removable}});
        m_platform.SetDriveReady(usb, false);
        QDir::setCurrent(m_root);
        // The panel was built before the fake drives were set, so its drive list has to be filled
        // again to show these two.
        Panel().ShowFirstFolder();
        QComboBox* drives = Panel().FSDrive;
        QCOMPARE(drives->count(), 2);
        const QString before = Panel().FSDir->Path();
        drives->setFocus();
        // Moves from the home drive to the one that is not ready. The list has to jump back by
        // itself, with the folder unchanged and still no folder chosen.
        QTest::keyClick(drives, Qt::Key_Down);
        QCOMPARE(m_bench.messages, QStringList{"This drive is unavailable."});
        QCOMPARE(m_bench.requests.first().title, QStringLiteral("Error."));
        QCOMPARE(m_bench.requests.first().icon, MsgIcon::Critical);
        QCOMPARE(drives->currentData().toString(), home);
        QCOMPARE(Panel().FSDir->Path(), before);
        QVERIFY(!PathChosen());

        WriteFixture(m_root + "chosen/inner/a.txt", "x");
        ChooseFolder(m_root + "chosen/");
        // The inner folder has a row to click because the click on its parent opened that one. The
        // second click then moves both the list and the fields structure to it.
        QTreeWidgetItem* inner = Panel().FSDir->ItemFor(m_root + "chosen/inner/");
        QVERIFY(inner);
        QTest::mouseClick(Panel().FSDir->viewport(), Qt::LeftButton, {},
                          Panel().FSDir->visualItemRect(inner).center());
        QCOMPARE(Panel().FSDir->Path(), m_root + "chosen/inner/");
        QCOMPARE(FileSearchPanel().FSDir, m_root + "chosen/inner/");
        QVERIFY(PathChosen());
    }

    // Begin with a field missing says so and does nothing else.
    void beginWithInformationMissing() {
        // The criterion and the date are still empty at this point, so Begin has to stop at its
        // first check, before it asks about the folder.
        TypeInto(Panel().FSFileTypes, QStringLiteral("*.txt"));
        QTest::mouseClick(Panel().FSButton[1], Qt::LeftButton);
        QCOMPARE(m_bench.messages, QStringList{"There is information missing."});
        QVERIFY(Panel().isVisible());
        QVERIFY(!m_bench.summary->isVisible());
        QVERIFY(!QFile::exists(SearchLogPath()));
    }

    // Without a chosen folder Begin asks first: No stays on the panel, Yes searches the folder
    // the list shows.
    void beginAsksForTheDefaultPath() {
        const QString tree = m_root + QStringLiteral("quiet/");
        WriteFixture(tree + "a.txt", "x");
        TypeInto(Panel().FSFileTypes, QStringLiteral("*.txt"));
        // This criterion takes no date, so the panel is complete although the date is empty and
        // Begin gets as far as the question.
        TypeInto(Panel().FSCriterion, QStringLiteral("that have never been used.  "));
        Leave(Panel().FSCriterion);
        // Shown in the list but never clicked, which is exactly the state in which Begin has to
        // ask.
        QVERIFY(Panel().FSDir->SetPath(ThePlatform().MountRootOf(tree), tree));
        const QString question =
            "The search path was not specified. Would you like to use the default?";

        m_bench.answers = {MsgResult::No};
        QTest::mouseClick(Panel().FSButton[1], Qt::LeftButton);
        QCOMPARE(m_bench.messages, QStringList{question});
        QVERIFY(Panel().isVisible());
        QVERIFY(!m_bench.summary->isVisible());

        m_bench.answers = {MsgResult::Yes};
        QTest::mouseClick(Panel().FSButton[1], Qt::LeftButton);
        // A declined question is not remembered: the second Begin asks again, and only then does
        // the search start.
        QCOMPARE(m_bench.messages, (QStringList{question, question}));
        QVERIFY(!Panel().isVisible());
        QVERIFY(m_bench.summary->isVisible());
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, qint64(1));
        QVERIFY(SummaryPanel().CriteriaLabel.contains("Search in " + m_root + "quiet\r\n"));
    }

    // The criteria the summary panel shows: the size line only with a size, each hidden-item
    // line only with its box checked, CR LF after every line but the last hidden-folder line.
    void criteriaShown_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("hidden"); // both hidden-item boxes left checked
        // What follows the folder in the text. With both boxes off the folder line is the last one
        // and keeps its CR LF.
        QTest::addColumn<QString>("tail");
        QTest::newRow("no size, both boxes")
            << "" << true << "\r\nIgnore hidden and system files\r\nIgnore hidden directories";
        QTest::newRow("size, no boxes") << "500" << false << "\r\n";
    }
    void criteriaShown() {
        QFETCH(QString, size);
        QFETCH(bool, hidden);
        QFETCH(QString, tail);
        const QString tree = m_root + QStringLiteral("criteria/");
        WriteFixture(tree + "a.txt", "x");
        // The file is written during the test, so it has been used since yesterday and does not
        // match. The search ends on the summary by itself, with no file to review.
        const QString date = Today(-1);
        FillIn(tree, QStringLiteral("*.txt"), date);
        if (!size.isEmpty())
            TypeInto(Panel().FSFileSize, size);
        if (!hidden) {
            QTest::mouseClick(Panel().FSHiddenFiles, Qt::LeftButton);
            QTest::mouseClick(Panel().FSHiddenDir, Qt::LeftButton);
        }
        QTest::mouseClick(Panel().FSGrid, Qt::LeftButton);
        QTest::mouseClick(Panel().FSButton[1], Qt::LeftButton);
        QVERIFY(m_bench.messages.isEmpty());
        // The size comes between the criterion and the folder. It carries its line break in front,
        // so that leaving it out leaves no empty line.
        const QString sizeLine = size.isEmpty() ? QString() : "\r\nlarger than " + size + " bytes";
        QCOMPARE(SummaryPanel().CriteriaLabel, "*.txt\r\nthat haven't been used since " + date +
                                                   sizeLine + "\r\nSearch in " + m_root +
                                                   "criteria" + tail);
        QCOMPARE(m_bench.summary->SRButton[1]->text(), QStringLiteral("&Done"));
        QVERIFY(m_bench.summary->SRButton[0]->isEnabled());
    }

    // One file at a time, each button of File Verification pressed once with the mouse, the
    // close box, and Cancel: the counters and the log, whole.
    void oneAtATimeRun() {
        const QString tree = m_root + QStringLiteral("Review Tree/");
        // The access day differs from the modification day, 40 against 50 days back, so that
        // labels filled from the wrong time would be noticed.
        const RawTime shown = DaysFromToday(-40);
        // Eight files for seven steps: the seventh cancels the search, and the eighth must never
        // be shown.
        for (int i = 1; i <= 8; ++i) {
            const QString path = tree + QStringLiteral("Note %1.TXT").arg(i);
            WriteFixture(path, QByteArray(5000, 'x'));
            SetFileTimes(path, shown, QDateTime::currentDateTime().addDays(-50));
        }
        struct statvfs fs {};
        QCOMPARE(::statvfs(QFile::encodeName(tree).constData(), &fs), 0);
        const qint64 cluster = qint64(fs.f_frsize);
        // The space on disk is the size rounded up to whole clusters. With clusters of 4096 bytes,
        // 5000 % 4096 is 904 and 4096 + 5000 - 904 gives 8192. A file smaller than one cluster
        // takes a full one.
        const qint64 actual = 5000 < cluster ? cluster : cluster + 5000 - 5000 % cluster;

        ThePreferences().ShowRemoveWarning = true;
        QStringList order;       // the files in the order they were shown
        QList<QStringList> seen; // what each dialog showed, label by label
        QString explored;
        // Called once for every dialog. The number of files seen so far picks the button to press,
        // so each case below handles one file.
        m_bench.onFileShown = [&](FileVerification& dialog) {
            const int n = int(order.size());
            order << FileVerificationPanel().Path;
            seen << QStringList{dialog.AccessLabel->text(),   dialog.ModifiedLabel->text(),
                                dialog.CreatedLabel->text(),  dialog.SizeLabel->text(),
                                dialog.ActualLabel->text(),   dialog.AttributesLabel->text(),
                                dialog.FileTypeLabel->text(), dialog.EXETypeLabel->text(),
                                dialog.VersionLabel->text()};
            QVERIFY(!dialog.VWButtons[2]->isEnabled());
            switch (n) {
            case 0:
                QTest::mouseClick(dialog.VWButtons[0], Qt::LeftButton);
                break;
            case 1: {
                QTest::mouseClick(dialog.VWButtons[1], Qt::LeftButton);
                explored = FileVerificationPanel().Path;
                // The program that opened it touched it.
                SetFileTimes(explored, DaysFromToday(0), QDateTime::currentDateTime());
                // The file has just been given today's access time, as an outside program would
                // do. After Ignore the access day has to be 40 days back again, which is checked
                // on "explored" after the run.
                QTest::mouseClick(dialog.VWButtons[0], Qt::LeftButton);
                break;
            }
            case 2:
                QTest::mouseClick(dialog.VWButtons[3], Qt::LeftButton);
                break;
            case 3:
                QTest::mouseClick(dialog.VWButtons[4], Qt::LeftButton);
                break;
            case 4:
                // Switched off between two deletions, so the third file is removed with a question
                // and the fourth without; just one question is recorded in the whole run.
                ThePreferences().ShowRemoveWarning = false;
                QTest::mouseClick(dialog.VWButtons[4], Qt::LeftButton);
                break;
            case 5:
                // The close box counts the file as ignored but, unlike the Ignore button, writes
                // nothing about it to the log.
                dialog.close();
                break;
            default:
                // Given before the press, because the question comes up inside the click; without
                // it the bench would answer with the default button.
                m_bench.answers = {MsgResult::Yes};
                QTest::mouseClick(dialog.VWButtons[5], Qt::LeftButton);
                break;
            }
        };
        const QDateTime before = QDateTime::currentDateTime();
        // The pattern is in lower case and the files end in .TXT, so the match has to disregard
        // case.
        FillIn(tree, QStringLiteral("*.txt"), Today(-30));
        // The whole run takes place within this click; the dialogs are worked by onFileShown
        // meanwhile.
        QTest::mouseClick(Panel().FSButton[1], Qt::LeftButton);
        const QDateTime after = QDateTime::currentDateTime();

        QCOMPARE(order.size(), 7);
        QCOMPARE(m_bench.questions,
                 QStringList{"2: This will permanently remove the file. Do you wish to continue?"});
        QCOMPARE(m_bench.messages, QStringList{"Are you sure you want to cancel the search?"});
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, qint64(7));
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, qint64(7));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, qint64(3));
        // Two files ignored by button, one by the close box, and the one on which the search was
        // cancelled. Together with the three removed they make up the seven that were counted.
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, qint64(4));
        // Space on disk is counted, not file size, and the recycled file counts like the two
        // deleted ones. With clusters of 4096 bytes that is 3 * 8192 = 24576.
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, 3 * actual);
        QVERIFY(QFile::exists(order[0]) && QFile::exists(order[1]) && QFile::exists(order[5]));
        QVERIFY(!QFile::exists(order[2]) && !QFile::exists(order[3]) && !QFile::exists(order[4]));
        QVERIFY(QFile::exists(m_root + "data/Trash/files/" + QFileInfo(order[2]).fileName()));
        QCOMPARE(AccessDay(explored), QDate::currentDate().addDays(-40));
        QCOMPARE(m_bench.summary->SRButton[1]->text(), QStringLiteral("&Done"));
        QVERIFY(m_bench.summary->SRButton[0]->isEnabled());
        QVERIFY(!SearchLogIsOpen());

        // What the dialog showed, checked once on its own.
        const QString longDay = QStringLiteral(" dddd    MMMM dd, yyyy");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        // The creation label is compared with itself, since the test sets only the access and
        // modification times and has no creation day of its own to expect.
        QCOMPARE(seen[0],
                 (QStringList{english.toString(QDate::currentDate().addDays(-40), longDay),
                              english.toString(QDate::currentDate().addDays(-50), longDay),
                              seen[0][2], " 5,000 bytes", " " + english.toString(actual) + " bytes",
                              " Normal", " plain text document", " Not an executable", " N/A"}));

        QStringList expected{"",
                             "Search Criteria:",
                             " *.txt",
                             " that haven't been used since " + Today(-30),
                             " search in " + m_root + "Review Tree",
                             " Ignore hidden and system files",
                             " Ignore hidden directories",
                             "",
                             "Search Results:",
                             ""};
        // One entry for each file in the order shown. The empty one stands for the file dismissed
        // with the close box, which has no entry in the log.
        const QStringList actions{
            " ACTION: Ignored", " ACTION: Ignored", " ACTION: Recycle Bin",  " ACTION: Deleted",
            " ACTION: Deleted", QString(),          " ACTION: Cancel Search"};
        const QStringList captions{" Last accessed on: ", " Last modified on: ",  " Created on: ",
                                   " File size: ",        " Actual space used: ", " Attributes: ",
                                   " File type: ",        " Executable type: ",   " Version: "};
        for (int n = 0; n < 7; ++n) {
            if (actions[n].isEmpty())
                continue;
            // The number is the file's place in the run and not in the log, so the entries go from
            // # 5 to # 7. The path is logged in lower case.
            expected << QStringLiteral("# %1").arg(n + 1) << " " + order[n].toLower();
            // The log repeats the dialog's label texts behind its captions. Since each label
            // begins with a blank, the caption's colon is followed by two.
            for (int k = 0; k < 9; ++k)
                expected << captions[k] + seen[n][k];
            expected << actions[n] << ""
                     << "";
        }
        // Added to the two empty lines that close each entry, this puts three before the totals.
        expected << ""
                 << "Files matching the file type(s) specified:  7"
                 << "Matching the search criteria:  7"
                 << "Total space reclaimed:  " + QString::number(3 * actual) << "Files removed:  3"
                 << "Files ignored:  4"
                 << "";
        QStringList lines = LogLines();
        const QString header = lines.takeFirst();
        QVERIFY(header == LogHeaderLine(before) || header == LogHeaderLine(after));
        QCOMPARE(lines, expected);
    }

    // Cancel on the summary panel while the walk runs: No lets it go on; Yes stops it at once
    // and logs the cancel a single time, however often the button is pressed.
    void cancelFromTheSummary_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes, pressed twice") << true;
    }
    void cancelFromTheSummary() {
        QFETCH(bool, yes);
        const QString tree = m_root + QStringLiteral("cancel/");
        for (const char* name : {"one/a.txt", "two/b.txt", "three/c.txt", "four/d.txt"})
            WriteFixture(tree + QLatin1String(name), "x");
        int presses = 0;
        m_bench.onYield = [&] {
            // Acts only once, while the search is running and the summary is on the screen.
            // "presses" becomes 1 before the first click, so a Yield that comes from within that
            // click returns here at once instead of pressing again.
            if (presses > 0 || m_fresh.Run().Idle || !m_bench.summary->isVisible())
                return;
            const MsgResult answer = yes ? MsgResult::Yes : MsgResult::No;
            // One answer for each possible press; the second is left unused when the button is
            // pressed only once.
            m_bench.answers = {answer, answer};
            for (presses = 1; presses <= (yes ? 2 : 1); ++presses)
                QTest::mouseClick(m_bench.summary->SRButton[1], Qt::LeftButton);
        };
        FillIn(tree, QStringLiteral("*.txt"), Today(1));
        // Grid mode keeps File Verification from opening, so the walk is interrupted by nothing
        // but the Cancel button.
        QTest::mouseClick(Panel().FSGrid, Qt::LeftButton);
        QTest::mouseClick(Panel().FSButton[1], Qt::LeftButton);

        // The second press asks its question again, but the log below still has only one cancel
        // entry.
        QCOMPARE(m_bench.messages.size(), yes ? 2 : 1);
        QCOMPARE(m_bench.requests.first().defaultButton, MsgResult::No);
        // Yes takes effect before the first file is counted, whereas after No all four files in
        // the four folders are still found.
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, yes ? qint64(0) : qint64(4));
        const QStringList lines = LogLines();
        QCOMPARE(lines.count(QStringLiteral(" ACTION: Cancel Search")), yes ? 1 : 0);
        const qsizetype heading = lines.indexOf(QStringLiteral("Search Results:"));
        if (yes)
            QCOMPARE(lines.mid(heading + 1, 4),
                     (QStringList{"", " ACTION: Cancel Search", "",
                                  "Files matching the file type(s) specified:  0"}));
        // The log ends with a line break, which yields one empty last line; the totals stand
        // directly before it, after a cancel as well.
        QCOMPARE(lines.last(1), QStringList{""});
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Files ignored:  0"));
        QCOMPARE(m_bench.summary->SRButton[1]->text(), QStringLiteral("&Done"));

        // Done now closes the summary and resets the tool.
        QTest::mouseClick(m_bench.summary->SRButton[1], Qt::LeftButton);
        QVERIFY(!m_bench.summary->isVisible());
        QVERIFY(FileSearchPanel().FSFileTypes.isEmpty());
        // The reset has to reach the widget too, and not only the fields structure behind it.
        QCOMPARE(Panel().FSFileTypes->currentText(), QString());
        QCOMPARE(m_bench.toolbarModes.last(), 1);
    }

    // Under the criteria, for the chosen folder's drive, while a criterion by last access is
    // chosen: what that drive does with access dates. Nothing where the dates are kept.
    void accessHint_data() {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("hint");
        const QString none = "Access dates are not kept on this drive: files may look unused "
                             "when they are not.";
        const QString day = "Access dates on this drive are kept to within a day.";
        const int no = int(AccessTimes::NoAtime), rel = int(AccessTimes::RelAtime);
        QTest::newRow("noatime, not used since") << no << "that haven't been used since..." << none;
        QTest::newRow("noatime, never used") << no << "that have never been used.  " << none;
        QTest::newRow("noatime, used since, typed in capitals")
            << no << "THAT HAVE BEEN USED SINCE..." << none;
        // Searches by modification or creation date do not look at the access date, so even a
        // drive that keeps none gives no hint.
        QTest::newRow("noatime, modified on") << no << "that were modified on..."
                                              << "";
        QTest::newRow("noatime, created on") << no << "that were created on..."
                                             << "";
        QTest::newRow("relatime") << rel << "that haven't been used since..." << day;
        QTest::newRow("strictatime")
            << int(AccessTimes::StrictAtime) << "that have never been used.  "
            << "";
        QTest::newRow("lazytime") << int(AccessTimes::LazyTime) << "that haven't been used since..."
                                  << "";
    }
    void accessHint() {
        QFETCH(int, policy);
        QFETCH(QString, criterion);
        QFETCH(QString, hint);
        const QString folder = m_root + "hint/";
        const QString other = m_root + "hint/kept/";
        QVERIFY(QDir().mkpath(other));
        m_platform.SetAccessTimes(folder, AccessTimes(policy));
        // This folder lies inside the other one but has its own policy, so the hint has to go by
        // the folder chosen and not by the one above it.
        m_platform.SetAccessTimes(other, AccessTimes::StrictAtime);
        ChooseFolder(folder);
        // No criterion has been entered yet, so nothing is shown, whatever the drive does with
        // access dates.
        QVERIFY(!Panel().FSAccessHint->isVisible());
        // The field is not left afterwards: the hint has to appear while the text is being typed.
        TypeInto(Panel().FSCriterion, criterion);

        QCOMPARE(Panel().FSAccessHint->text(), hint);
        QCOMPARE(Panel().FSAccessHint->isVisible(), !hint.isEmpty());
        // Every line the hint wraps to fits its label, and the label the panel.
        QLabel* shown = Panel().FSAccessHint;
        // Lays the text out at the label's real width with far more height than it needs, and so
        // measures how tall the wrapped hint is. A longer text or a larger font would fail here
        // instead of being cut off unnoticed.
        const QRect needed = shown->fontMetrics().boundingRect(
            QRect(0, 0, shown->width(), 1000), Qt::TextWordWrap | Qt::AlignLeft, hint);
        QVERIFY2(needed.height() <= shown->height(),
                 qPrintable(QString("%1 > %2").arg(needed.height()).arg(shown->height())));
        QVERIFY(Panel().rect().contains(shown->geometry()));
        // The noatime rows give the same text, so a picture of one of them is enough.
        if (QTest::currentDataTag() == QLatin1String("noatime, not used since"))
            SaveScreenshot(m_bench.window.get(), "file-search-access-hint");
        // The hint follows the folder to another drive, and back.
        ChooseFolder(other);
        QVERIFY(!Panel().FSAccessHint->isVisible());
        ChooseFolder(folder);
        QCOMPARE(Panel().FSAccessHint->isVisible(), !hint.isEmpty());
    }

    // The summary panel repeats the noatime warning while the search runs, and only then; the
    // criteria and the log are as on any drive.
    void summaryWarnsWhileRunning_data() {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("warned");
        QTest::newRow("noatime") << int(AccessTimes::NoAtime) << true;
        // The panel does give a hint for relatime, but the summary warns only where no access
        // dates are kept.
        QTest::newRow("relatime") << int(AccessTimes::RelAtime) << false;
    }
    void summaryWarnsWhileRunning() {
        QFETCH(int, policy);
        QFETCH(bool, warned);
        const QString tree = m_root + "warn/";
        WriteFixture(tree + "old.txt", "x");
        m_platform.SetAccessTimes(tree, AccessTimes(policy));
        // Filled while the dialog is up, because the warning is gone again by the time the click
        // on Begin returns.
        QString shown;
        bool visible = false;
        m_bench.onFileShown = [&](FileVerification& dialog) {
            shown = m_bench.summary->SRAccessWarning->text();
            visible = m_bench.summary->SRAccessWarning->isVisible();
            if (warned)
                SaveScreenshot(m_bench.window.get(), "summary-access-warning");
            // Hiding a modal dialog ends its event loop, so the review is over and the search can
            // finish.
            dialog.hide();
        };
        // With tomorrow as the date, the file just written counts as unused and is sure to be
        // shown. Without a dialog the callback would never run and the state during the search
        // would go unseen.
        FillIn(tree, QStringLiteral("*.txt"), Today(1));
        QTest::mouseClick(Panel().FSButton[1], Qt::LeftButton);

        QCOMPARE(visible, warned);
        QCOMPARE(shown, warned ? QString("Access dates are not kept on this drive: files may look "
                                         "unused when they are not.")
                               : QString());
        QVERIFY(!m_bench.summary->SRAccessWarning->isVisible());
        // The warning has a label of its own, so neither the criteria text nor the log may contain
        // it.
        QVERIFY(!m_bench.summary->CriteriaLabel->text().contains("Access"));
        QVERIFY(!LogLines().join('\n').contains("Access dates"));
    }
};

// Real widgets, focus and clipboard are used here, so this test needs a full QApplication and a
// display to run on.
QTEST_MAIN(FileSearchFrameTest)
#include "tst_filesearchframe.moc"
