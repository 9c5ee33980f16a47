// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UiFixture.h"

#include "results/SummaryFields.h"
#include "shell/MainWindow.h"
#include "ui/PictureBox.h"
#include "ui/StatusStrip.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

using namespace UiFixture;

namespace {

// The index is the icon number in both tables: ToolOptions[2] is the menu entry and ToolPanels[2]
// the panel of icon 2. The two must stay in the same order.
const char* const ToolOptions[4] = {"FileSearchOption", "DuplicateSearchOption",
                                    "DiskInformationOption", "QuickCleanOption"};
const PanelId ToolPanels[4] = {PanelId::FileSearchFrame, PanelId::DuplicateSearchFrame,
                               PanelId::StatsFrame, PanelId::QuickFrame};
// In pixels from an icon's own top left corner. The mouse calls on the icons use it.
const QPoint Inside(15, 15);

QImage Area(const QImage& image, const QRect& r) {
    return image.copy(r);
}

// The pixels of icon place i with its one-pixel frame round it.
QRect FramedPlace(int i) {
    // Places are given in twips, 15 to the pixel. One pixel is taken off the left and top for the
    // frame, so a place at 150 twips and 480 wide gives left 10 - 1 = 9 and width 32 + 3 = 35.
    // Pixel (x, y) of an icon's picture then lies at (x + 1, y + 1) of the cut-out.
    const QRect t = MainWindow::IconPlaceTwips(i);
    return QRect(t.left() / 15 - 1, t.top() / 15 - 1, t.width() / 15 + 3, t.height() / 15 + 3);
}

} // namespace

// Drives the toolbar by mouse, key and menu, and checks the mode, the enabled icons and the pixels
// of the form's picture. Every test gets a new window with its timer stopped, so the load's ticks
// cannot change the mode or the status strip in between. Icons 0 to 3 open the tools, 4 prints and
// 5 opens the help.
class ToolbarTest : public QObject {
    Q_OBJECT

    Environment m_env;
    // A pointer, so that init can build the window after the environment is set up and cleanup can
    // destroy it before the environment goes.
    std::unique_ptr<MainWindow> m_window;

    MainWindow& Window() { return *m_window; }

    // The icons take clicks only after the first paint, so tests that click need the wait for
    // exposure. Key presses such as F1 and Ctrl+P need the active window.
    void Show() {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Puts the window in a toolbar mode the way the program gets there.
    void EnterMode(int mode) {
        // Mode 1 needs no action, as the window starts idle. Mode 3 goes through mode 2 first, so
        // the File Search panel has been opened in both.
        if (mode >= 2)
            Window().Option("FileSearchOption")->trigger();
        if (mode == 3) // what the summary panel's View Log does
            Window().SetToolbarMode(ToolbarModeCode::LogView);
        QCOMPARE(int(Window().ToolbarMode()), mode);
    }

    // Counts every opening of the help page since the environment was set up, so a caller looks at
    // the difference or knows that it starts from zero.
    int HelpOpens() const {
        int n = 0;
        for (const auto& call : m_env.platform.ShellCalls())
            n += call.function == "OpenAssociated" && call.path == m_env.Home() + "tm.html";
        return n;
    }

private Q_SLOTS:
    void init() {
        m_env.SetUp();
        m_window = std::make_unique<MainWindow>(m_env.Run());
        m_window->Timer1().stop();
    }
    void cleanup() {
        // The window was built on the environment's run, so it has to go before TearDown.
        m_window.reset();
        // The variable belongs to the whole process and would otherwise reach the tests that
        // follow.
        qunsetenv("TIDYMOOR_PRINT_PDF");
        m_env.TearDown();
    }

    void noIconTakesAClickBeforeTheFirstPaint() {
        for (int i = 0; i < 6; ++i)
            QVERIFY(!Window().MyIcons(i)->isEnabled());
        Show();
        // Print is the exception: with no log in view there is nothing for it to print.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Window().MyIcons(i)->isEnabled(), i != 4);
        QCOMPARE(Window().ToolbarMode(), ToolbarModeCode::Idle);
    }

    // Crosses the three modes with the six icons, 18 rows in all. The table's row is the mode less
    // one, so mode 3 with icon 4 reads table[2][4], which is true.
    void clicksByMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("takesClick");
        const bool table[3][6] = {
            {true, true, true, true, false, true},     // idle
            {false, false, false, false, false, true}, // busy
            {false, false, false, false, true, true},  // log view
        };
        for (int mode = 1; mode <= 3; ++mode)
            for (int icon = 0; icon < 6; ++icon)
                QTest::addRow("mode %d icon %d", mode, icon)
                    << mode << icon << table[mode - 1][icon];
    }
    void clicksByMode() {
        QFETCH(int, mode);
        QFETCH(int, icon);
        QFETCH(bool, takesClick);
        const QString pdf = m_env.Home() + "printed.pdf";
        // With this set, printing leaves a PDF at the given path, and the file's existence shows
        // that the Print icon ran.
        qputenv("TIDYMOOR_PRINT_PDF", pdf.toLocal8Bit());
        Show();
        EnterMode(mode);
        // Out of sight without a change of mode, so that a click that runs shows its panel.
        for (PanelId id : ToolPanels)
            Window().HidePanel(id);
        // Read just before the click, so that only an opening caused by the click counts.
        const int helpBefore = HelpOpens();
        QTest::mouseClick(Window().MyIcons(icon), Qt::LeftButton, {}, Inside);

        bool ran = false;
        // Each kind of icon leaves its own trace: a tool shows its panel again, Print writes the
        // file and Help adds one opening. A click that is not taken must leave none.
        if (icon <= 3)
            ran = Window().Panel(ToolPanels[icon])->isVisible();
        else if (icon == 4)
            ran = QFileInfo::exists(pdf);
        else
            ran = HelpOpens() == helpBefore + 1;
        QCOMPARE(ran, takesClick);
    }

    // Tool entries and Print are never enabled together, and when busy neither is. Contents has no
    // column because it must be enabled in every mode.
    void menuEntriesByMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("tools");
        QTest::addColumn<bool>("print");
        QTest::newRow("idle") << 1 << true << false;
        QTest::newRow("busy") << 2 << false << false;
        QTest::newRow("log view") << 3 << false << true;
    }
    void menuEntriesByMode() {
        QFETCH(int, mode);
        QFETCH(bool, tools);
        QFETCH(bool, print);
        Show();
        EnterMode(mode);
        for (const char* name : ToolOptions)
            QCOMPARE(Window().Option(name)->isEnabled(), tools);
        QCOMPARE(Window().Option("PrintOption")->isEnabled(), print);
        QVERIFY(Window().Option("ContentsOption")->isEnabled());
    }

    void menusHoldTheirEntries_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("entries"); // caption, "\t" and shortcut; "-" separator
        QTest::newRow("file") << "FileMenu"
                              << "&File"
                              << QStringList{"&Print\tCtrl+P", "&Undo Last Recycle", "-", "&Exit"};
        QTest::newRow("tools") << "ToolsMenu"
                               << "&Tools" << QStringList{"&File Search",
                                                          "Duplicate &Search",
                                                          "&Disk Information",
                                                          "&Quick Clean",
                                                          "Space &Map...",
                                                          "-",
                                                          "&Cache Directory...",
                                                          "Sc&hedule Quick Clean...",
                                                          "Refresh\tF5"};
        QTest::newRow("help") << "HelpMenu"
                              << "&Help" << QStringList{"&Contents\tF1",      "-", "&Readme File",
                                                        "&Technical Support", "-", "&About"};
    }
    void menusHoldTheirEntries() {
        QFETCH(QString, menu);
        QFETCH(QString, title);
        QFETCH(QStringList, entries);
        QMenu* m = Window().Menu(qPrintable(menu));
        QVERIFY(m);
        QCOMPARE(m->title(), title);
        QStringList shown;
        // Rebuilds the menu as one list in display order, so a moved entry or separator fails just
        // as a missing one does. The ampersands stay in, which checks the access keys too.
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) {
                shown << "-";
                continue;
            }
            // toString() gives the portable form by default, so Ctrl+P reads the same on every
            // platform.
            const QString keys = a->shortcut().toString();
            shown << (keys.isEmpty() ? a->text() : a->text() + "\t" + keys);
        }
        QCOMPARE(shown, entries);
    }

    // Opens each tool twice, by its icon and by its menu entry, with a return to idle between.
    // Mode, panel and enabled icons must come out the same both ways.
    void iconAndMenuOpenTheSameToolInTheSameMode_data() {
        QTest::addColumn<int>("tool");
        for (int i = 0; i < 4; ++i)
            QTest::addRow("tool %d", i) << i;
    }
    void iconAndMenuOpenTheSameToolInTheSameMode() {
        QFETCH(int, tool);
        Show();
        // The move comes first so that the icon is highlighted when it is clicked, as with a real
        // pointer.
        QTest::mouseMove(Window().MyIcons(tool), Inside);
        QTest::mouseClick(Window().MyIcons(tool), Qt::LeftButton, {}, Inside);
        const int modeByIcon = int(Window().ToolbarMode());
        QVERIFY(Window().Panel(ToolPanels[tool])->isVisible());
        // Kept to be compared icon by icon once the menu entry has opened the same tool.
        QList<bool> enabledByIcon;
        for (int i = 0; i < 6; ++i)
            enabledByIcon << Window().MyIcons(i)->isEnabled();

        // The panel's Cancel (Disk Information's Close) returns the window to idle, with only
        // MainFrame in front.
        const char* closer = tool == 2 ? "Close" : "Cancel";
        // Found by object name within this panel only, as other panels have a Cancel of their own.
        auto* cancel = Window().Panel(ToolPanels[tool])->findChild<QPushButton*>(closer);
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(Window().ToolbarMode(), ToolbarModeCode::Idle);
        QVERIFY(!Window().Panel(ToolPanels[tool])->isVisible());

        Window().Option(ToolOptions[tool])->trigger();
        QCOMPARE(int(Window().ToolbarMode()), modeByIcon);
        // Fixes the value as well: two paths that both stayed idle would agree with each other and
        // still be wrong.
        QCOMPARE(modeByIcon, 2);
        QVERIFY(Window().Panel(ToolPanels[tool])->isVisible());
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Window().MyIcons(i)->isEnabled(), enabledByIcon[i]);
        // Of the eight panels only MainFrame and the tool's own may be visible, so a panel left
        // open by the first round would show up here.
        for (int i = 0; i < 8; ++i)
            if (PanelId(i) != ToolPanels[tool] && PanelId(i) != PanelId::MainFrame)
                QVERIFY(!Window().Panel(PanelId(i))->isVisible());
    }

    // True when the place shows an engraved icon: grey outline, no black left.
    bool Engraved(int icon) {
        const QImage area = Area(Window().Form()->Picture(), FramedPlace(icon));
        bool grey = false;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                // A single black pixel settles it, since the normal look has black in it. Grey is
                // asked for as well, so that an empty place does not pass as engraved.
                if (area.pixel(x, y) == Colour::Black)
                    return false;
                grey |= area.pixel(x, y) == Colour::Grey;
            }
        return grey;
    }

    void aToolOpenedByItsIconGetsItsNormalLookBack() {
        Show();
        // Taken before the pointer touches the icon, so it holds the normal look without a
        // highlight.
        const QImage idle = Area(Window().Form()->Picture(), FramedPlace(0));
        QTest::mouseMove(Window().MyIcons(0), Inside);
        QTest::mouseClick(Window().MyIcons(0), Qt::LeftButton, {}, Inside);
        QCOMPARE(Window().HotIcon(), 0);
        QVERIFY(Engraved(0));
        // The clicked icon is still the hot one: the next move over the window puts back what
        // lay under its highlight, its normal look from before the click.
        QTest::mouseMove(Window().Form(), QPoint(240, 20));
        // HotIcon() gives 44 when no icon is highlighted.
        QCOMPARE(Window().HotIcon(), 44);
        QCOMPARE(Area(Window().Form()->Picture(), FramedPlace(0)), idle);
        // The other tool icons and Print stay engraved, so icon 0 alone looks normal while the
        // window is busy.
        for (int i = 1; i <= 4; ++i)
            QVERIFY(Engraved(i));
    }

    // The counterpart of the test above. No icon is hot when the menu entry runs, so no saved
    // picture is put back over icon 0 and it stays engraved with the rest. Help keeps its normal
    // look.
    void theMenuPathRepaintsAllToolIconsDisabled() {
        Show();
        Window().Option("FileSearchOption")->trigger();
        QTest::mouseMove(Window().Form(), QPoint(240, 20));
        for (int i = 0; i <= 4; ++i)
            QVERIFY2(Engraved(i), qPrintable(QString::number(i)));
        QVERIFY(!Engraved(5));
    }

    void hoverShowsTheIconsHint_data() {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("hint");
        // The trailing blanks are part of the hints and are compared too. Their number follows no
        // common width: the first hint comes to 38 + 19 = 57 characters and the last to 5 + 65 =
        // 70, while hint 3 has none.
        const QString b(80, QLatin1Char(' '));
        QTest::newRow("0") << 0 << "Helps you find old and obsolete files." + b.left(19);
        QTest::newRow("1") << 1 << "Helps you find duplicate files." + b.left(27);
        QTest::newRow("2") << 2 << "Displays information about a specified drive." + b.left(16);
        QTest::newRow("3") << 3 << "Quickly clean a specified location.";
        QTest::newRow("4") << 4 << "Print." + b.left(64);
        QTest::newRow("5") << 5 << "Help." + b.left(65);
    }
    void hoverShowsTheIconsHint() {
        QFETCH(int, icon);
        QFETCH(QString, hint);
        Show();
        // Print is enabled only in the log view, so its hint needs that mode. The other icons are
        // hovered while idle.
        if (icon == 4)
            EnterMode(3);
        QTest::mouseMove(Window().MyIcons(icon), Inside);
        QCOMPARE(Window().Picture1()->LastMessage(), hint);
        QCOMPARE(Window().Picture1()->Shown(), hint);
        QCOMPARE(Window().HotIcon(), icon);
        // A point on the form away from the icons. Leaving an icon must empty the strip and drop
        // the highlight.
        QTest::mouseMove(Window().Form(), QPoint(240, 360 / 2));
        QCOMPARE(Window().Picture1()->Shown(), QString());
        QCOMPARE(Window().HotIcon(), 44);
    }

    void highlightIsSavedAndPutBack() {
        Show();
        const QRect place = FramedPlace(2);
        const QImage before = Area(Window().Form()->Picture(), place);
        QTest::mouseMove(Window().MyIcons(2), Inside);
        const QImage lit = Area(Window().Form()->Picture(), place);
        // What lay under the highlight must be saved unchanged, because this copy is what gets
        // painted back when the pointer leaves.
        QCOMPARE(Window().IconClip(), before);
        // The raised frame: white along the top and left, grey along the bottom and right,
        // each line short of its end, so the bottom right corner keeps what was there.
        const int last = place.width() - 1;
        // One index serves for rows and columns, so the framed place has to be square. White is
        // checked from 0 to last - 1 and grey from 1 to last - 1, which leaves the top right and
        // bottom left corners unchecked.
        for (int k = 0; k < last; ++k) {
            QCOMPARE(lit.pixel(k, 0), Colour::White);
            QCOMPARE(lit.pixel(0, k), Colour::White);
            if (k > 0) {
                QCOMPARE(lit.pixel(k, last), Colour::Grey);
                QCOMPARE(lit.pixel(last, k), Colour::Grey);
            }
        }
        QCOMPARE(lit.pixel(last, last), before.pixel(last, last));
        // The colours of the picture are shown: every pixel that is not the toolbar grey.
        const QImage& picture = Window().IB(2);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // Forces the alpha byte to opaque, since a picture without it would never equal
                // the colour constants.
                const QRgb p = picture.pixel(x, y) | 0xFF000000;
                if (p != Colour::LightGrey)
                    QCOMPARE(lit.pixel(x + 1, y + 1), p);
            }

        // Straight onto the next icon: the first highlight goes before the second is drawn.
        QTest::mouseMove(Window().MyIcons(3), Inside);
        // The pointer did not cross the bare form on its way, so the move onto icon 3 has to
        // restore icon 2 by itself.
        QCOMPARE(Area(Window().Form()->Picture(), place), before);
        QCOMPARE(Window().HotIcon(), 3);
        QCOMPARE(Window().Picture1()->Shown(), MainWindow::IconHint(3));
    }

    // Compares the frame while the button is down and after it is up: pressing swaps the white and
    // grey edges and releasing swaps them back. Help is used because it opens no panel and leaves
    // the mode alone.
    void pressSinksAndReleaseRaisesTheFrame() {
        Show();
        QTest::mouseMove(Window().MyIcons(5), Inside);
        QTest::mousePress(Window().MyIcons(5), Qt::LeftButton, {}, Inside);
        const QRect place = FramedPlace(5);
        QImage sunk = Area(Window().Form()->Picture(), place);
        // Column 3 lies on the edge but clear of the corners, where the two colours meet.
        QCOMPARE(sunk.pixel(3, 0), Colour::Grey);
        QCOMPARE(sunk.pixel(3, place.height() - 1), Colour::White);
        QTest::mouseRelease(Window().MyIcons(5), Qt::LeftButton, {}, Inside);
        QImage raised = Area(Window().Form()->Picture(), place);
        QCOMPARE(raised.pixel(3, 0), Colour::White);
        QCOMPARE(raised.pixel(3, place.height() - 1), Colour::Grey);
        QCOMPARE(Window().HotIcon(), 5);
        // Press and release together make one click, so the help must have opened exactly once.
        QCOMPARE(HelpOpens(), 1);
    }

    void aButtonHeldOverAnIconDoesNotHighlightIt() {
        Show();
        QTest::mousePress(Window().Form(), Qt::LeftButton, {}, QPoint(240, 200));
        // Taken with the button already down, so any difference later can come only from the move.
        const QImage before = Area(Window().Form()->Picture(), FramedPlace(1));
        QTest::mouseMove(Window().MyIcons(1), Inside);
        QCOMPARE(Window().HotIcon(), 44);
        QCOMPARE(Area(Window().Form()->Picture(), FramedPlace(1)), before);
        // Ends the press begun above, so that the button does not count as held when the next test
        // starts.
        QTest::mouseRelease(Window().Form(), Qt::LeftButton, {}, QPoint(240, 200));
    }

    void helpWorksInEveryMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("searching");
        QTest::newRow("idle") << 1 << false;
        QTest::newRow("busy") << 2 << false;
        QTest::newRow("log view") << 3 << false;
        QTest::newRow("busy, a walk running") << 2 << true;
    }
    void helpWorksInEveryMode() {
        QFETCH(int, mode);
        QFETCH(bool, searching);
        Show();
        EnterMode(mode);
        // Only the flag is set and no walk runs. It is enough to put the window in its searching
        // state for the keys and cursors below.
        m_env.Run().Idle = !searching;
        QTest::keyClick(&Window(), Qt::Key_F1);
        QCOMPARE(HelpOpens(), 1);
        QTest::mouseClick(Window().MyIcons(5), Qt::LeftButton, {}, Inside);
        // The key made the first opening, so the icon must bring the count to exactly two.
        QCOMPARE(HelpOpens(), 2);
        if (searching) {
            // The hourglass over the window, the arrow over the Help icon.
            // On the toolbar band between two icons: the tool panel's controls keep their own.
            QTest::mouseMove(Window().Form(), QPoint(240, 20));
            QCOMPARE(Window().cursor().shape(), Qt::WaitCursor);
            QTest::mouseMove(Window().MyIcons(5), Inside);
            QCOMPARE(Window().cursor().shape(), Qt::ArrowCursor);
        }
        // Back to idle before cleanup destroys the window.
        m_env.Run().Idle = true;
    }

    void ctrlPPrintsTheLogOnlyInLogView_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("idle") << 1;
        QTest::newRow("busy") << 2;
        QTest::newRow("log view") << 3;
    }
    void ctrlPPrintsTheLogOnlyInLogView() {
        QFETCH(int, mode);
        const QString pdf = m_env.Home() + "log.pdf";
        qputenv("TIDYMOOR_PRINT_PDF", pdf.toLocal8Bit());
        // One line of 300 characters stands between two short ones, so the print also meets a line
        // far longer than usual.
        SummaryPanel().LogText =
            "Tidymoor Search Log\r\n" + QString(300, QLatin1Char('x')) + "\r\nlast line\r\n";
        Show();
        EnterMode(mode);
        QTest::keyClick(&Window(), Qt::Key_P, Qt::ControlModifier);
        // Outside the log view the shortcut must do nothing, and no file may appear.
        QCOMPARE(QFileInfo::exists(pdf), mode == 3);
        if (mode == 3) {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Every PDF file starts with these five bytes. The check shows that a real document
            // was written, but not what its pages hold.
            QVERIFY(file.read(5) == "%PDF-");
            QCOMPARE(Window().Picture1()->Shown(), QString("Done."));
        }
    }
};

QTEST_MAIN(ToolbarTest)
#include "tst_toolbar.moc"
