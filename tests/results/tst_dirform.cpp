// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixture.h"
#include "GridTestHost.h"
#include "Screenshot.h"
#include "TestFixture.h"

#include "platform/FakePlatform.h"
#include "search/SearchLog.h"
#include "search/TextFormats.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "tools/filesearch/FileVerificationFields.h"
#include "ui/FolderList.h"
#include "tools/filesearch/FileVerificationLogic.h"
#include "results/Results2Frame.h"
#include "results/DIRForm.h"
#include "shell/MoveToHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace GridFixture;

namespace {

const QDateTime LaunchTime(QDate(2024, 3, 4), QTime(9, 30));

} // namespace

// The Move To dialog from each of its callers, worked with real clicks: to a folder and to a
// drive's root, onto a file of the same name, a move that fails, Cancel, a drive that is not
// there. The files have upper-case names.
class DIRFormTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    QString m_oldCurrent;
    FakePlatform m_platform;
    GridTestHost m_host;

    // Runs `work` on the Move To dialog once it is up, inside its modal loop.
    void WhenShown(std::function<void(DIRForm&)> work) {
        QTimer::singleShot(0, this, [work] {
            auto* form = qobject_cast<DIRForm*>(QApplication::activeModalWidget());
            QVERIFY2(form, "the Move To dialog is not up");
            work(*form);
        });
    }
    static void ChooseDrive(DIRForm& form, const QString& root) {
        const int index = form.Drive1->findData(root);
        QVERIFY2(index >= 0, qPrintable(root));
        form.Drive1->setCurrentIndex(index);
        Q_EMIT form.Drive1->activated(index);
    }
    static void ClickFolder(DIRForm& form, const QString& path) {
        QTreeWidgetItem* item = form.Dir1->ItemFor(path);
        QVERIFY2(item, qPrintable(path));
        QTest::mouseClick(form.Dir1->viewport(), Qt::LeftButton, {},
                          form.Dir1->visualItemRect(item).center());
        QCOMPARE(form.Dir1->Path(), path);
    }
    // Opens the target folder on the fixture drive: the drive's root, or a folder below it.
    static void OpenTarget(DIRForm& form, const QString& root, const QString& folder) {
        ChooseDrive(form, root);
        if (folder != root)
            ClickFolder(form, folder);
    }
    static void Press(DIRForm& form, int button) {
        QTest::mouseClick(form.MoveButtons[size_t(button)], Qt::LeftButton);
    }
    static QByteArray Log() { return ClosedSearchLog(); }
    static QStringList LogHead() { return SearchLogHead(LaunchTime, {" *.JPG"}); }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(GridFixture::StartTestCase(m_fresh));
        m_oldCurrent = QDir::currentPath();
    }
    void cleanupTestCase() { QDir::setCurrent(m_oldCurrent); }
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/Drive ROOT/");
        QDir().mkpath(m_root + "SOURCE/");
        QDir().mkpath(m_root + "TARGET Folder/Inner/");
        QDir::setCurrent(m_root + "SOURCE");
        m_fresh.UsePlatform(m_platform);
        // The fixture folder stands for a drive of its own, beside the real root.
        m_platform.SetDrives({DriveInfo{"/", "/dev/sda1", "ext4", DriveKind::Fixed},
                              DriveInfo{m_root, "/dev/sdb1", "vfat", DriveKind::Removable}});
        m_platform.SetDriveReady(m_root, true);
        m_host = GridTestHost();
        // The review dialogs' Move buttons open this dialog, as in the main window.
        m_host.moveReviewed = MoveReviewedFileWithDialog;
        m_host.moveDuplicate = MoveDuplicateWithDialog;
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
        QVERIFY(OpenSearchLog({" *.JPG"}, ResultsHeading::WithColon, LaunchTime));
    }
    void cleanup() {
        m_fresh.EndTest();
        m_platform.Reset();
        QDir::setCurrent(m_oldCurrent);
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // The dialog as it first appears: caption, lists at the current folder, the two buttons.
    void look() {
        DIRForm form(m_fresh.Run(), MoveCaller::ResultsGrid, m_root + "SOURCE/PHOTO.JPG", 0,
                     nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Move To..."));
        QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(form.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(form.MoveButtons[0]->text(), QStringLiteral("&Apply"));
        QCOMPARE(form.MoveButtons[1]->text(), QStringLiteral("&Cancel"));
        QVERIFY(form.MoveButtons[0]->x() > form.MoveButtons[1]->x());
        QCOMPARE(form.Dir1->Path(), m_root + "SOURCE/");
        QCOMPARE(form.Dir1Path(), m_root + "SOURCE");
        ChooseDrive(form, m_root);
        QCOMPARE(form.Dir1Path(), m_root);
        ClickFolder(form, m_root + "TARGET Folder/");
        QCOMPARE(form.Dir1Path(), m_root + "TARGET Folder");
        SaveScreenshot(&form, "move-to-dialog");
    }

    void fromGrid_data() {
        QTest::addColumn<bool>("toRoot");
        QTest::newRow("to a folder") << false;
        QTest::newRow("to the drive's root") << true;
    }
    // From the grid: the row gets the new folder (a root keeps its one "/") and loses its
    // check, the grid shows it at once, the remembered file keeps its date, the move is logged.
    void fromGrid() {
        QFETCH(bool, toRoot);
        AddFile(m_fresh.Run(), m_root + "SOURCE/KEEP.JPG", 10);
        AddFile(m_fresh.Run(), m_root + "SOURCE/HOLIDAY PHOTO.JPG", 20);
        m_fresh.Run().Mode = SearchModeCode::NotUsedSince;
        Results2Frame frame(m_fresh.Run(), nullptr);
        frame.PrepareAtLoad();
        frame.FillResultsGrid(GridFill::First);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        GridFixture::ClickCheck(frame, 1);
        GridFixture::ClickRow(frame, 1);
        QTest::mouseClick(frame.Results2Button[1], Qt::LeftButton); // Explore arms the restore
        QVERIFY(m_fresh.Run().RestoreAccessDate);

        const QString folder = toRoot ? m_root : m_root + "TARGET Folder/";
        WhenShown([&](DIRForm& form) {
            OpenTarget(form, m_root, folder);
            Press(form, 0);
        });
        QTest::mouseClick(frame.Results2Button[3], Qt::LeftButton);

        QVERIFY(QFile::exists(folder + "HOLIDAY PHOTO.JPG"));
        QVERIFY(!QFile::exists(m_root + "SOURCE/HOLIDAY PHOTO.JPG"));
        QCOMPARE(m_fresh.Run().Table.Cell(1, 1), folder);
        QCOMPARE(m_fresh.Run().Table.Cell(1, 5), QStringLiteral("0"));
        QCOMPARE(m_fresh.Run().Table.Cell(0, 1), m_root + "SOURCE/");
        QVERIFY(!GridFixture::Checked(frame, 1));
        QCOMPARE(frame.Grid().Row(1).locationTag, folder.toLower());
        QCOMPARE(frame.Grid().GridSelection(), 1);
        QCOMPARE(frame.FullPath->text(), (folder + "holiday photo.jpg").toLower());
        QVERIFY(!m_fresh.Run().RestoreAccessDate);
        // The grid was the caller: no File Verification dialog is unloaded on its behalf.
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, 0);
        const QString shownTarget = toRoot ? m_root : m_root + "TARGET Folder";
        QCOMPARE(Log(), CrLfLines(LogHead() << "    ACTION: Moved"
                                            << "        FILE: " +
                                                   (m_root + "SOURCE/HOLIDAY PHOTO.JPG").toLower()
                                            << "        MOVED TO: " + shownTarget.toLower()));
        if (toRoot)
            QVERIFY(!m_fresh.Run().Table.Cell(1, 1).endsWith("//"));
    }

    // From File Verification's Move button: the dialog's full entry is logged with the Moved
    // action, and the dialog is unloaded, which counts the file as ignored.
    void fromFileVerification() {
        const QString source = m_root + "SOURCE/SCAN 01.JPG";
        WriteFixture(source, "jpeg");
        m_fresh.Run().Counters.CriteriaMatchCount = 2;
        FileVerificationPanel().Path = source;
        FileVerificationFields& v = FileVerificationPanel();
        v.FileNameLabel = source;
        v.AccessLabel = " Monday    March 04, 2024";
        v.ModifiedLabel = " Sunday    March 03, 2024";
        v.CreatedLabel = " Sunday    March 03, 2024";
        v.SizeLabel = " 4";
        v.ActualLabel = " 4,096";
        v.AttributesLabel = " Normal";
        v.FileTypeLabel = " JPEG image";
        v.EXETypeLabel = " Not an executable";
        v.VersionLabel = " N/A";

        WhenShown([&](DIRForm& form) {
            OpenTarget(form, m_root, m_root + "TARGET Folder/");
            ClickFolder(form, m_root + "TARGET Folder/Inner/");
            Press(form, 0);
        });
        QVERIFY(TheReviews().HasMoveTo());
        FileVerificationLogic review(m_fresh.Run());
        QCOMPARE(review.PressButton(2), FileVerificationLogic::Outcome::Unload);
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, 1);
        QVERIFY(!QFile::exists(source));
        QVERIFY(QFile::exists(m_root + "TARGET Folder/Inner/SCAN 01.JPG"));
        QCOMPARE(Log(), CrLfLines(LogHead() << "# 3"
                                            << " " + source.toLower()
                                            << " Last accessed on:  Monday    March 04, 2024"
                                            << " Last modified on:  Sunday    March 03, 2024"
                                            << " Created on:  Sunday    March 03, 2024"
                                            << " File size:  4"
                                            << " Actual space used:  4,096"
                                            << " Attributes:  Normal"
                                            << " File type:  JPEG image"
                                            << " Executable type:  Not an executable"
                                            << " Version:  N/A"
                                            << " ACTION: Moved"
                                            << ""
                                            << ""));
    }

    void failedMove_data() {
        QTest::addColumn<int>("caller");
        QTest::addColumn<int>("code"); // what the platform's move answers
        QTest::addColumn<QString>("action");
        const int grid = int(MoveCaller::ResultsGrid);
        const int review = int(MoveCaller::FileVerification);
        QTest::newRow("results grid, failed") << grid << int(FileOpResult::Failed) << "";
        QTest::newRow("results grid, changed")
            << grid << int(FileOpResult::Changed) << "    ACTION: Changed since the search";
        QTest::newRow("results grid, gone")
            << grid << int(FileOpResult::Gone) << "    ACTION: Already gone";
        QTest::newRow("File Verification, failed")
            << review << int(FileOpResult::Failed) << " ACTION: Ignored";
        QTest::newRow("File Verification, changed")
            << review << int(FileOpResult::Changed) << " ACTION: Changed since the search";
        QTest::newRow("File Verification, gone")
            << review << int(FileOpResult::Gone) << " ACTION: Already gone";
    }
    // A move that was not made changes no row and closes the dialog for these callers. The
    // reviewed file's entry is written with the reason, or as ignored after a plain failure,
    // since the review moves on; the grid's log records a move left alone for a file that was
    // not the one found, and nothing for a failure the platform has reported.
    void failedMove() {
        QFETCH(int, caller);
        QFETCH(int, code);
        QFETCH(QString, action);
        FileVerificationPanel().FileNameLabel = m_root + "SOURCE/STUCK.JPG";
        AddFile(m_fresh.Run(), m_root + "SOURCE/STUCK.JPG", 10);
        m_platform.ForceMoveFile(FileOpResult{FileOpResult::Code(code), "no room"});
        WhenShown([&](DIRForm& form) {
            OpenTarget(form, m_root, m_root + "TARGET Folder/");
            Press(form, 0);
        });
        const MoveToLogic done =
            DIRForm::Show(nullptr, m_fresh.Run(), MoveCaller(caller), m_root + "SOURCE/STUCK.JPG",
                          0, FileIdentity(), {}, FileVerificationPanel());
        QVERIFY(done.Applied());
        QVERIFY(!done.Moved());
        QCOMPARE(m_fresh.Run().Table.Cell(0, 1), m_root + "SOURCE/");
        const QString shown = m_root.toLower() + "source/stuck.jpg";
        if (MoveCaller(caller) == MoveCaller::ResultsGrid) {
            QCOMPARE(Log(),
                     CrLfLines(action.isEmpty() ? LogHead()
                                                : LogHead() << action << "        FILE: " + shown));
        } else {
            QVERIFY2(Log().startsWith(CrLfLines(LogHead() << "# 2"
                                                          << " " + shown)),
                     Log().constData());
            QVERIFY2(Log().endsWith(CrLfLines({" Version: ", action, "", ""})), Log().constData());
        }
    }

    void existingName_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("replace it") << true;
        QTest::newRow("keep it") << false;
    }
    // A file of the same name in the target folder: the move asks, and only a Yes moves.
    void existingName() {
        QFETCH(bool, replace);
        AddFile(m_fresh.Run(), m_root + "SOURCE/SAME NAME.JPG", 30);
        WriteFixture(m_root + "TARGET Folder/SAME NAME.JPG", "old");
        m_host.replaceAnswer = replace;
        WhenShown([&](DIRForm& form) {
            OpenTarget(form, m_root, m_root + "TARGET Folder/");
            Press(form, 0);
        });
        const MoveToLogic done = DIRForm::Show(nullptr, m_fresh.Run(), MoveCaller::ResultsGrid,
                                               m_root + "SOURCE/SAME NAME.JPG", 0);

        QCOMPARE(m_host.replaceQuestions, QStringList{m_root + "TARGET Folder/SAME NAME.JPG <- " +
                                                      m_root + "SOURCE/SAME NAME.JPG"});
        QCOMPARE(done.Moved(), replace);
        QCOMPARE(ReadAll(m_root + "TARGET Folder/SAME NAME.JPG"),
                 replace ? QByteArray(30, 'x') : "old");
        QCOMPARE(QFile::exists(m_root + "SOURCE/SAME NAME.JPG"), !replace);
        QCOMPARE(m_fresh.Run().Table.Cell(0, 1),
                 replace ? m_root + "TARGET Folder/" : m_root + "SOURCE/");
        QCOMPARE(Log().contains("    ACTION: Moved\r\n"), replace);
    }

    // The replace question names the file and tells both files' sizes.
    void replaceQuestionText() {
        WriteFixture(m_root + "TARGET Folder/SAME.JPG", "old");
        WriteFixture(m_root + "SOURCE/SAME.JPG", QByteArray(1234, 'x'));
        const QString text =
            ReplaceQuestionText(m_root + "TARGET Folder/SAME.JPG", m_root + "SOURCE/SAME.JPG");
        QVERIFY(text.startsWith("This folder already contains a file named 'SAME.JPG'."));
        QVERIFY(text.indexOf("    3 bytes") < text.indexOf("with this one?"));
        QVERIFY(text.indexOf("    1,234 bytes") > text.indexOf("with this one?"));
    }

    // Cancel moves nothing and writes nothing.
    void cancel() {
        AddFile(m_fresh.Run(), m_root + "SOURCE/STAY.JPG", 10);
        WhenShown([&](DIRForm& form) {
            OpenTarget(form, m_root, m_root + "TARGET Folder/");
            Press(form, 1);
        });
        const MoveToLogic done = DIRForm::Show(nullptr, m_fresh.Run(), MoveCaller::ResultsGrid,
                                               m_root + "SOURCE/STAY.JPG", 0);
        QVERIFY(!done.Applied());
        QVERIFY(QFile::exists(m_root + "SOURCE/STAY.JPG"));
        QCOMPARE(m_fresh.Run().Table.Cell(0, 1), m_root + "SOURCE/");
        QCOMPARE(Log(), CrLfLines(LogHead()));
    }

    // A drive that cannot be read: the message, and the drive list back on the folder's drive.
    void driveUnavailable() {
        m_platform.SetDrives(
            {DriveInfo{m_root, "/dev/sdb1", "vfat", DriveKind::Removable},
             DriveInfo{"/media/GONE/", "/dev/sdc1", "vfat", DriveKind::Removable}});
        m_platform.SetDriveReady("/media/GONE/", false);
        DIRForm form(m_fresh.Run(), MoveCaller::ResultsGrid, m_root + "SOURCE/X.JPG", 0, nullptr);
        form.show();
        ChooseDrive(form, m_root);
        ClickFolder(form, m_root + "TARGET Folder/");
        ChooseDrive(form, "/media/GONE/");
        QCOMPARE(m_host.requests.size(), 1);
        QCOMPARE(m_host.requests[0].text, QStringLiteral("This drive is unavailable."));
        QCOMPARE(m_host.requests[0].title, QStringLiteral("Error."));
        QCOMPARE(m_host.requests[0].icon, MsgIcon::Critical);
        QCOMPARE(form.Drive1->currentData().toString(), m_root);
        QCOMPARE(form.Dir1->Path(), m_root + "TARGET Folder/");
    }

    // From the Duplicate Verification dialog: the row takes the new folder; a failed move keeps
    // the dialog open for another try.
    void fromDuplicateVerification() {
        WriteFixture(m_root + "SOURCE/DUP.JPG", "a");
        WriteFixture(m_root + "TARGET Folder/Inner/DUP.JPG", "a");
        // The set's own lines go to a log of their own; the move's lines are looked at alone.
        CloseSearchLog();
        DuplicateVerificationLogic review(m_fresh.Run());
        review.AddInformation("DUP.JPG", m_root + "TARGET Folder/Inner/", "N/A", 1,
                              QDate::currentDate());
        review.AddInformation("DUP.JPG", m_root + "SOURCE/", "N/A", 1, QDate::currentDate());
        review.SetContentGroups({0, 0});
        review.SetVisible(true);
        review.SelectRow(1);
        QVERIFY(TheReviews().HasMoveTo());
        QVERIFY(OpenSearchLog({" *.JPG"}, ResultsHeading::WithColon, LaunchTime));

        m_platform.ForceMoveFile(FileOpResult{FileOpResult::Failed, "no room"});
        bool stayedOpen = false;
        WhenShown([&](DIRForm& form) {
            OpenTarget(form, m_root, m_root + "TARGET Folder/");
            Press(form, 0);
            stayedOpen = form.isVisible();
            m_platform.ForceMoveFile(std::nullopt);
            Press(form, 0);
        });
        review.Move();

        QVERIFY(stayedOpen);
        QCOMPARE(review.Rows()[1].location, m_root + "TARGET Folder/");
        QCOMPARE(review.Rows()[0].location, m_root + "TARGET Folder/Inner/");
        // Nothing stays selected after the move: the next press needs a new choice.
        QVERIFY(review.FileNameLabel().isEmpty());
        QVERIFY(QFile::exists(m_root + "TARGET Folder/DUP.JPG"));
        // One record for the one move that happened.
        QCOMPARE(Log(), CrLfLines(LogHead()
                                  << "    ACTION: Moved"
                                  << "        FILE: " + (m_root + "SOURCE/DUP.JPG").toLower()
                                  << "        MOVED TO: " + (m_root + "TARGET Folder").toLower()));
    }
};

QTEST_MAIN(DIRFormTest)
#include "tst_dirform.moc"
