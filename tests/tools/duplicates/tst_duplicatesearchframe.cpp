// SPDX-License-Identifier: GPL-3.0-or-later
#include "DuplicateFixture.h"
#include "DuplicateTestHost.h"
#include "Screenshot.h"
#include "TestFixture.h"

#include "groups/Groups.h"
#include "platform/FakePlatform.h"
#include "results/ResultsFrame.h"
#include "results/SummaryFields.h"
#include "search/FolderChoice.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "tools/duplicates/DuplicateSearch.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/duplicates/DuplicateSearchFrame.h"
#include "ui/FolderList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace DuplicateFixture;

// Lets DriveKind travel through the QVariant that the test table's columns and QFETCH use.
Q_DECLARE_METATYPE(DriveKind)

// The Duplicate Search panel driven with real clicks on the offscreen platform.
class DuplicateSearchFrameTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    FakePlatform m_platform;
    DuplicateTestHost m_host;
    // Made by the first call of Frame and dropped in cleanup, so every test gets a panel of its
    // own.
    std::unique_ptr<DuplicateSearchFrame> m_frame;

    // Call it before Frame, which fills the drive rows when it makes the panel. The folders really
    // exist, so the folder list can open them.
    void SetDrives(int count, DriveKind kind = DriveKind::Fixed) {
        std::vector<DriveInfo> drives;
        for (int i = 0; i < count; ++i) {
            const QString root = m_root + QStringLiteral("drive%1/").arg(i);
            QDir().mkpath(root);
            drives.push_back({root, "/dev/fake", "ext4", kind});
        }
        m_platform.SetDrives(drives);
    }
    // The panel is made late on purpose: drives, Groups.dat, the current folder and sub-folders
    // must be in place before the first call, because the panel reads them as it is built and
    // filled.
    DuplicateSearchFrame& Frame() {
        if (!m_frame) {
            m_frame = std::make_unique<DuplicateSearchFrame>(m_fresh.Run(), nullptr);
            // What the main window's load does for the panel.
            m_frame->FillFileTypes(AddFileTypes().value_or(QStringList()));
            m_frame->FillDriveRows();
            m_frame->show();
            if (!QTest::qWaitForWindowExposed(m_frame.get()))
                qWarning("the panel was not exposed");
        }
        return *m_frame;
    }
    void TypeTypes(const QString& text) {
        QLineEdit* edit = Frame().DSTypes->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
        // A typed text becomes the patterns only when the field is left, as typeField shows.
        // Setting the tag here lets a test start a search without moving the focus.
        DuplicateSearchPanel().DSTypesTag = text;
    }
    // The captions are part of the panel's artwork; a click on one works its control.
    void ClickCaptionOf(QWidget* box) {
        // Boxes inside another widget, such as the drive rows, are clicked directly, since their
        // geometry is not in the panel's coordinates.
        if (box->parentWidget() != m_frame.get()) {
            QTest::mouseClick(box, Qt::LeftButton);
            return;
        }
        // Aims 12 pixels right of the box and 8 below its top. A box at (20, 50) that is 13 wide
        // has its top right at x = 32, so the click lands at (44, 58), on the caption.
        QTest::mouseClick(m_frame.get(), Qt::LeftButton, {},
                          box->geometry().topRight() + QPoint(12, 8));
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fresh.UseTempHome()); }
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        // The folder list starts from the current folder, so this has to be set before the panel
        // is made.
        QDir::setCurrent(m_root);
        m_fresh.UsePlatform(m_platform);
        m_host = DuplicateTestHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
    }
    void cleanup() {
        // The panel goes first, while the run it was given and the fake platform are still in
        // place.
        m_frame.reset();
        // Leaves the folder that is removed below, so that the process does not stay in one that
        // no longer exists.
        QDir::setCurrent(QDir::tempPath());
        m_fresh.EndTest();
        m_platform.Reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void driveRows_data() {
        QTest::addColumn<int>("drives");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<int>("maximum");
        // Five rows fit, so the bar is disabled and keeps a maximum of 1500. From six on the
        // maximum is 240 for each row after the first: 5 * 240 = 1200 for six and 8 * 240 = 1920
        // for nine.
        QTest::newRow("five drives") << 5 << false << 1500;
        QTest::newRow("six drives") << 6 << true << 1200;
        QTest::newRow("nine drives") << 9 << true << 1920;
    }
    void driveRows() {
        QFETCH(int, drives);
        QFETCH(bool, scrolls);
        QFETCH(int, maximum);
        SetDrives(drives);
        DuplicateSearchFrame& f = Frame();
        QTest::mouseClick(f.SingleOption[1], Qt::LeftButton);
        QVERIFY(f.SpanFrame->isVisible());
        QCOMPARE(f.DriveRowCount(), drives);
        QCOMPARE(int(f.DriveLabel.size()), drives);
        for (int i = 0; i < drives; ++i) {
            QVERIFY(f.DriveLabel[size_t(i)]->isVisible());
            // Rows lie 16 pixels apart, so the fifth label is 64 below the first.
            QCOMPARE(f.DriveLabel[size_t(i)]->y() - f.DriveLabel[0]->y(), 16 * i);
        }
        QCOMPARE(f.VScroll1->isEnabled(), scrolls);
        QCOMPARE(f.VScroll1->maximum(), maximum);
        if (scrolls) {
            // Measured in SpanFrame's coordinates, because the position within the direct parent
            // need not change when the rows scroll.
            const int before = f.DriveLabel[1]->mapTo(f.SpanFrame, QPoint()).y();
            f.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            // One step is 240 units and moves the rows up by one row of 16 pixels, which makes 15
            // units a pixel.
            QCOMPARE(f.VScroll1->value(), 240);
            QCOMPARE(f.DriveLabel[1]->mapTo(f.SpanFrame, QPoint()).y(), before - 16);
        }
    }

    void kindTexts_data() {
        QTest::addColumn<DriveKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("fixed") << DriveKind::Fixed << "Hard drive.";
        QTest::newRow("removable") << DriveKind::Removable << "Removable drive.";
        QTest::newRow("floppy") << DriveKind::Floppy << "Floppy drive.";
        QTest::newRow("remote") << DriveKind::Remote << "Remote (network) drive.";
        QTest::newRow("cd-rom") << DriveKind::CdRom << "CD-ROM drive.";
        QTest::newRow("ram disk") << DriveKind::RamDisk << "RAM disk.";
        QTest::newRow("no root") << DriveKind::NoRoot << "(No Root Directory)";
        QTest::newRow("unknown") << DriveKind::Unknown << "(Cannot Determine Drive)";
    }
    void kindTexts() {
        QFETCH(DriveKind, kind);
        QFETCH(QString, text);
        SetDrives(2, kind);
        DuplicateSearchFrame& f = Frame();
        // The text is the root, two blanks and the kind. The label and the panel's field must
        // agree, so both are compared.
        QCOMPARE(f.DriveLabel[1]->text(), m_root + "drive1/  " + text);
        QCOMPARE(DuplicateSearchPanel().DriveLabel.at(1), m_root + "drive1/  " + text);
    }

    // A click highlights a label only; a double click toggles its box, a second one back.
    void highlightAndToggle() {
        SetDrives(3);
        DuplicateSearchFrame& f = Frame();
        QTest::mouseClick(f.SingleOption[1], Qt::LeftButton);
        // Before any label is clicked the value is 44, which is not the index of one of the three
        // rows.
        QCOMPARE(f.HighlightedDrive(), 44);
        QTest::mouseClick(f.DriveLabel[2], Qt::LeftButton);
        QCOMPARE(f.HighlightedDrive(), 2);
        QCOMPARE(f.DriveLabel[2]->palette().color(QPalette::Window), QColor(0, 0, 128));
        QCOMPARE(f.DriveLabel[2]->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(!f.DriveCheck[2]->isChecked());

        QTest::mouseClick(f.DriveLabel[0], Qt::LeftButton);
        QTest::mouseDClick(f.DriveLabel[0], Qt::LeftButton);
        QCOMPARE(f.HighlightedDrive(), 0);
        // Moving the highlight to row 0 must give row 2 its plain colours back, so that no two
        // rows look chosen.
        QCOMPARE(f.DriveLabel[2]->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(f.DriveLabel[2]->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(f.DriveCheck[0]->isChecked());
        QCOMPARE(DuplicateSearchPanel().DriveCheck, std::vector<bool>({true, false, false}));
        // The box is toggled and not set, so the same gesture on a checked drive clears it.
        QTest::mouseDClick(f.DriveLabel[0], Qt::LeftButton);
        QVERIFY(!f.DriveCheck[0]->isChecked());

        // Cancel unchecks the rows and goes back to Single Path; the highlight stays.
        QTest::mouseClick(f.DriveCheck[1], Qt::LeftButton);
        QTest::mouseClick(f.DSButton[2], Qt::LeftButton);
        QVERIFY(!f.DriveCheck[1]->isChecked());
        QVERIFY(f.SingleOption[0]->isChecked());
        QVERIFY(!f.SpanFrame->isVisible());
        QCOMPARE(f.HighlightedDrive(), 0);
        QCOMPARE(m_host.toolbarModes, QList<int>{1});
    }

    // Span Drives with no drive checked refuses, and clears the chosen path for Single Path.
    void spanDrivesWithoutCheckedDrive() {
        SetDrives(2);
        // Made before the panel, so that the folder list has an item for it.
        QDir().mkpath(m_root + "sub");
        DuplicateSearchFrame& f = Frame();
        TypeTypes("*.txt");
        // One click in the folder list chooses the folder.
        QTreeWidgetItem* sub = f.DSDir->ItemFor(m_root + "sub/");
        QVERIFY(sub);
        QTest::mouseClick(f.DSDir->viewport(), Qt::LeftButton, {},
                          f.DSDir->visualItemRect(sub).center());
        // Establishes that a path was chosen, so that the later check proves the refusal cleared
        // it.
        QVERIFY(PathChosen());
        QCOMPARE(DuplicateSearchPanel().DSDir, m_root + "sub/");

        QTest::mouseClick(f.SingleOption[1], Qt::LeftButton);
        QTest::mouseClick(f.DSButton[1], Qt::LeftButton);
        QCOMPARE(m_host.MessageTexts(),
                 QStringList{"You must select at least one drive when using the Span Drives "
                             "option. If you do not wish to have the Duplicate Search span "
                             "multiple drives, use the Single Path option."});
        QCOMPARE(int(m_host.messages[0].icon), int(MsgIcon::Exclamation));
        QVERIFY(!PathChosen());
        QVERIFY(m_host.panels.isEmpty());

        QTest::mouseClick(f.SingleOption[0], Qt::LeftButton);
        // With the chosen path gone, Single Path asks about the default again. The answer No ends
        // the attempt, and no results panel comes up.
        m_host.answers = {MsgResult::No};
        QTest::mouseClick(f.DSButton[1], Qt::LeftButton);
        // Messages pile up over the test: index 0 is still the refusal of Span Drives, and the
        // question is index 1.
        QCOMPARE(m_host.messages.size(), 2);
        QCOMPARE(m_host.messages[1].text,
                 "The search path was not specified. Would you like to use the default?");
        QVERIFY(m_host.panels.isEmpty());
    }

    // The clicks are toggles. Both ignore options start checked, so clicking one removes its line,
    // while DSSize and DSVersion start unchecked and add theirs. %1, <0> and <2> are filled in by
    // the test, as the temporary path is not fixed.
    void criteriaTexts_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("text");
        const QString start = "DUPLICATE *.txt\n\rsearch in %1\n\r";
        QTest::newRow("as the panel starts")
            << QStringList{}
            << start + " Ignore hidden directories\n\r Ignore hidden and system files\n\r";
        QTest::newRow("nothing ignored") << QStringList{"DSIgnoreFile", "DSIgnoreDIR"} << start;
        QTest::newRow("sizes") << QStringList{"DSIgnoreFile", "DSSize"}
                               << start + " Ignore hidden directories\n\r Matching file sizes\n\r";
        QTest::newRow("versions, no line end after them")
            << QStringList{"DSIgnoreDIR", "DSVersion"}
            << start + " Ignore hidden and system files\n\r Matching versions";
        QTest::newRow("everything")
            << QStringList{"DSSize", "DSVersion"}
            << start + " Ignore hidden directories\n\r Ignore hidden and system files\n\r Matching "
                       "file sizes\n\r Matching versions";
        // Drive 2 is clicked before drive 0, yet the text lists 0 first: the order comes from the
        // rows and not from the clicks.
        QTest::newRow("span drives in row order")
            << QStringList{"span", "drive2", "drive0", "DSIgnoreFile", "DSIgnoreDIR"}
            << "DUPLICATE *.txt\n\rsearch the following drive(s) <0>  <2>  \n\r";
    }
    void criteriaTexts() {
        QFETCH(QStringList, clicks);
        QFETCH(QString, text);
        SetDrives(3);
        DuplicateSearchFrame& f = Frame();
        TypeTypes("*.txt");
        // Marks the path as chosen, so that the default path question does not come between the
        // click and the results.
        SetPathChosen(true);
        for (const QString& c : clicks) {
            // The cast gives the chain its common type, QWidget*. Names not matched before the end
            // are drives: "drive2" gives index 2 from its last character, so this works for rows 0
            // to 9.
            QWidget* target = c == "span"           ? static_cast<QWidget*>(f.SingleOption[1])
                              : c == "DSIgnoreFile" ? f.DSIgnoreFile
                              : c == "DSIgnoreDIR"  ? f.DSIgnoreDIR
                              : c == "DSSize"       ? f.DSSize
                              : c == "DSVersion"    ? f.DSVersion
                                                    : f.DriveCheck[size_t(c.right(1).toInt())];
            ClickCaptionOf(target);
        }
        QTest::mouseClick(f.DSButton[1], Qt::LeftButton);
        QCOMPARE(m_host.panels, QList<PanelId>{PanelId::ResultsFrame});
        // replace changes the string it is called on, hence the copy of the fetched text.
        QCOMPARE(SummaryPanel().CriteriaLabel, QString(text)
                                                   .replace("%1", m_dir.path())
                                                   .replace("<0>", m_root + "drive0/")
                                                   .replace("<2>", m_root + "drive2/"));
    }

    // A drive that is not ready is refused and the drive list goes back to the folder's drive.
    void unavailableDrive() {
        SetDrives(2);
        m_platform.SetDriveReady(m_root + "drive1/", false);
        DuplicateSearchFrame& f = Frame();
        // Noted before the change, as the refusal must bring back exactly this entry and folder.
        const int before = f.DSDrive->currentIndex();
        const QString folder = f.DSDir->Path();
        f.DSDrive->setCurrentIndex(f.DSDrive->findData(m_root + "drive1/"));
        QCOMPARE(m_host.MessageTexts(), QStringList{"This drive is unavailable."});
        QCOMPARE(m_host.messages[0].title, QStringLiteral("Error."));
        QCOMPARE(f.DSDrive->currentIndex(), before);
        QCOMPARE(f.DSDir->Path(), folder);

        // A drive that is ready moves the folder list to its root without a message. That alone
        // does not count as choosing a path, so PathChosen stays false.
        f.DSDrive->setCurrentIndex(f.DSDrive->findData(m_root + "drive0/"));
        QCOMPARE(f.DSDir->Path(), m_root + "drive0/");
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY(!PathChosen());
    }

    // The type field: a group name resolves to its patterns when the field is left, a blank
    // cannot begin a pattern, and other text becomes the patterns after the question.
    void typeField() {
        // After the warning line the file holds pairs of lines, a group's name and then its
        // patterns. It has to be written and closed before Frame reads the groups.
        QFile groups(m_fresh.Home() + "Groups.dat");
        QVERIFY(groups.open(QIODevice::WriteOnly));
        groups.write("WARNING-Do not remove this file. Tidymoor requires this file at run-time.\r\n"
                     "Text Files\r\n*.txt;*.text\r\nImages\r\n*.png;*.jpg\r\n");
        groups.close();
        SetDrives(1);
        DuplicateSearchFrame& f = Frame();
        f.activateWindow();
        // The field acts when it loses the focus, and focus changes are delivered only in an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.DSTypes->count(), 2);
        // Comes first in the box although the file lists it second.
        QCOMPARE(f.DSTypes->itemText(0), QStringLiteral("Images"));

        f.DSTypes->setFocus();
        QTest::keyClicks(f.DSTypes->lineEdit(), " text files");
        QCOMPARE(f.DSTypes->currentText(), QStringLiteral("text files"));
        QCOMPARE(m_host.status.last(), QString()); // emptied by the key after the refusal
        QVERIFY(m_host.status.contains("File patterns cannot begin with a space."));
        f.DSIgnoreFile->setFocus();
        // "text files" finds the group "Text Files", so case does not matter. The patterns go into
        // the tag, while DSTypes keeps the text as typed.
        QCOMPARE(DuplicateSearchPanel().DSTypesTag, QStringLiteral("*.txt;*.text"));
        QCOMPARE(DuplicateSearchPanel().DSTypes, QStringLiteral("text files"));

        ThePreferences().ShowGroupNotFound = true;
        // The answer given to the question about the unknown group. With it the text is not taken:
        // the focus returns with "*.doc" selected for retyping, and the tag keeps the earlier
        // group's patterns.
        m_host.formAnswers = {2};
        f.DSTypes->setFocus();
        f.DSTypes->lineEdit()->selectAll();
        QTest::keyClicks(f.DSTypes->lineEdit(), "*.doc");
        f.DSIgnoreFile->setFocus();
        QCOMPARE(m_host.formTexts.size(), 1);
        // The focus comes back through the event loop after it has left, so the check has to wait
        // for it.
        QTRY_VERIFY(f.DSTypes->hasFocus());
        QCOMPARE(f.DSTypes->lineEdit()->selectedText(), QStringLiteral("*.doc"));
        QCOMPARE(DuplicateSearchPanel().DSTypesTag, QStringLiteral("*.txt;*.text"));
    }

    // Keys typed into the field itself, as the user's keys arrive (the box holds the focus and
    // hands them to its line edit), meet the same filter as those above.
    void typeFieldTypedKeys() {
        SetDrives(1);
        DuplicateSearchFrame& f = Frame();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.DSTypes->setFocus();
        // The blank at the start and the one after the semicolon both stand at the beginning of a
        // pattern, so both are refused. That makes the message appear twice and leaves
        // "*.txt;*.doc".
        QTest::keyClicks(f.DSTypes, " *.txt; *.doc");
        QCOMPARE(f.DSTypes->currentText(), QStringLiteral("*.txt;*.doc"));
        QCOMPARE(m_host.status.count("File patterns cannot begin with a space."), 2);
        QCOMPARE(DuplicateSearchPanel().DSTypes, QStringLiteral("*.txt;*.doc"));
    }

    void hints() {
        SetDrives(1);
        DuplicateSearchFrame& f = Frame();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.DSTypes->lineEdit()->setFocus();
        QTRY_VERIFY(m_host.status.contains("Use a semi-colon to seperate multiple file patterns."));
        // Moving the pointer onto the panel's own surface empties the hint. The move is handled as
        // an event, hence the waiting compare.
        QTest::mouseMove(&f, QPoint(470, 20));
        QTRY_COMPARE(m_host.status.last(), QString());
    }

    // Both modes as a user meets them (saved when TIDYMOOR_SCREENSHOTS names a folder).
    void bothModes() {
        // Given directly and not through SetDrives, because the mode pictures need varied kinds
        // and mount points, among them one with a blank in its path.
        m_platform.SetDrives({{"/", "/dev/sda2", "ext4", DriveKind::Fixed},
                              {"/boot/efi/", "/dev/sda1", "vfat", DriveKind::Fixed},
                              {"/home/", "/dev/sda3", "ext4", DriveKind::Fixed},
                              {"/media/alex/USB STICK/", "/dev/sdb1", "vfat", DriveKind::Removable},
                              {"/media/cdrom/", "/dev/sr0", "iso9660", DriveKind::CdRom},
                              {"/mnt/archive/", "nas:/archive", "nfs4", DriveKind::Remote},
                              {"/run/user/1000/", "tmpfs", "tmpfs", DriveKind::RamDisk}});
        for (const char* name : {"Documents", "Music", "Pictures", "Projects", "Videos"})
            QDir().mkpath(m_root + "alex/" + name);
        // Moves the starting folder one level down before the panel is made, so that the folder
        // list shows the five folders created above.
        QDir::setCurrent(m_root + "alex");
        DuplicateSearchFrame& f = Frame();
        TypeTypes("*.jpg;*.png");
        QVERIFY(f.DSDir->ItemFor(m_root + "alex/Pictures/"));
        QVERIFY(f.DSDir->isVisible());
        QVERIFY(!f.SpanFrame->isVisible());
        SaveScreenshot(&f, QStringLiteral("duplicate-search-single-path"));

        QTest::mouseClick(f.SingleOption[1], Qt::LeftButton);
        QVERIFY(f.SpanFrame->isVisible());
        QCOMPARE(f.DriveLabel[3]->text(),
                 QStringLiteral("/media/alex/USB STICK/  Removable drive."));
        // One drive is checked by its box and the next by a double click on its label; both ways
        // must end in the same list of checks.
        QTest::mouseClick(f.DriveCheck[2], Qt::LeftButton);
        QTest::mouseDClick(f.DriveLabel[3], Qt::LeftButton);
        QCOMPARE(DuplicateSearchPanel().DriveCheck,
                 std::vector<bool>({false, false, true, true, false, false, false}));
        QVERIFY(f.VScroll1->isEnabled());
        // Seven rows give (7 - 1) * 240 = 1440, by the same rule as in driveRows.
        QCOMPARE(f.VScroll1->maximum(), 6 * 240);
        SaveScreenshot(&f, QStringLiteral("duplicate-search-span-drives"));
    }

    // The summary panel shows the criteria of every tool with its lines at one margin: the
    // LF CR ends and the option lines' leading blank of Duplicate Search (kept in the text and
    // the log) do not push lines inward.
    void criteriaShownAligned_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("duplicates")
            << "DUPLICATE *.jpg\n\rsearch in /home\n\r Ignore hidden directories\n\r"
               " Ignore hidden and system files\n\r Matching file sizes\n\r Matching versions"
            << "DUPLICATE *.jpg\nsearch in /home\nIgnore hidden directories\n"
               "Ignore hidden and system files\nMatching file sizes\nMatching versions";
        QTest::newRow("file search")
            << "*.tmp\r\nthat were modified on 3/4/2024\r\nSearch in /tmp\r\n"
               "Ignore hidden directories"
            << "*.tmp\nthat were modified on 3/4/2024\nSearch in /tmp\nIgnore hidden directories";
    }
    // Both kinds of line end, LF CR and CR LF, become a single LF, and the one blank before an
    // option goes: "\n\r Matching versions" becomes "\nMatching versions". Blanks within a line
    // stay.
    void criteriaShownAligned() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(CriteriaShown(text), shown);
    }
};

// The panel is a real widget, so this needs the full application object and not the one without a
// GUI.
QTEST_MAIN(DuplicateSearchFrameTest)
#include "tst_duplicatesearchframe.moc"
