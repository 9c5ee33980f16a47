// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UiFixture.h"

#include "search/FileInfo.h"
#include "ui/Artwork.h"
#include "shell/MainWindow.h"
#include "ui/PictureBox.h"
#include "ui/StatusStrip.h"
#include "ui/ToolbarDrawing.h"

using namespace UiFixture;

namespace {

// The logo's place in the main picture, in pixels. It covers 338 * 86 = 29068 pixels, and neither
// side is a multiple of 8, so the 8 by 8 pattern is cut off at its edges.
const QRect LogoRect(76, 54, 338, 86);
const QString Detected = QStringLiteral("Windows 95 OEM Release 2 was detected.");

} // namespace

// Each test calls SetUp itself, because the arguments differ, and builds its window afterwards:
// the constructor reads the settings and colour depth, and the checks right after it rely on that.
class RevealTest : public QObject {
    Q_OBJECT

    Environment m_env;

private Q_SLOTS:
    void cleanup() { m_env.TearDown(); }

    void timeline() {
        m_env.SetUp();
        MainWindow window(m_env.Run());
        QVERIFY(window.Timer1().isActive());
        QCOMPARE(window.Timer1().interval(), 25);
        window.Timer1().stop(); // the ticks are driven by hand below
        QVERIFY(window.Logo()->isHidden());
        QCOMPARE(window.RevealOrder(), ScrambledOrder());

        // Taken before the first tick, as the reference for every pixel the reveal must leave
        // alone.
        const QImage texture = window.MainFrame()->Picture().copy();
        // In RGB32 pixel() gives opaque values, so whole QRgb values can be compared with the
        // frame.
        const QImage logo = Artwork::Logo().convertToFormat(QImage::Format_RGB32);
        // Ticks 1 to 4 must leave the picture untouched. Ticks 5 to 12 are then reveal steps 1 to
        // 8, and tick 13 ends the reveal.
        for (int tick = 1; tick <= 4; ++tick) {
            window.Timer1_Timer();
            QCOMPARE(window.MainFrame()->Picture(), texture);
        }
        for (int step = 1; step <= 8; ++step) {
            window.Timer1_Timer();
            QCOMPARE(window.RevealStep(), step);
            const RevealPattern pattern = PatternOf(MakeRevealBrush(ScrambledOrder(), step));
            const QImage& frame = window.MainFrame()->Picture();
            int shown = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const bool inLogo = LogoRect.contains(x, y);
                    // The pattern is aligned to the picture's origin and not to the logo's. The
                    // logo's top left pixel (76, 54) therefore uses row 54 % 8 = 6 and column 76 %
                    // 8 = 4.
                    const bool black = pattern[size_t(y % 8)][size_t(x % 8)];
                    const QRgb expected = inLogo && black
                                              ? logo.pixel(x - LogoRect.x(), y - LogoRect.y())
                                              : texture.pixel(x, y);
                    if (frame.pixel(x, y) != expected)
                        QFAIL(qPrintable(QString("step %1 pixel %2,%3").arg(step).arg(x).arg(y)));
                    // Counts what the pattern should uncover. At step 1 the target is 29068 / 8 =
                    // 3633 pixels, with less than 676 either way allowed for the cut-off edges.
                    shown += inLogo && black;
                }
            // Eight of the 64 pattern pixels more at every step.
            QVERIFY(qAbs(shown - LogoRect.width() * LogoRect.height() * step / 8) <
                    LogoRect.width() * 2);
            QVERIFY(window.Logo()->isHidden());
        }
        // Started again only so that the last tick can be seen to stop it. No events are processed
        // before the call below, so the timer cannot add a tick of its own.
        window.Timer1().start();
        window.Timer1_Timer(); // tick 13
        QVERIFY(!window.Logo()->isHidden());
        QVERIFY(!window.Timer1().isActive());
        QCOMPARE(window.RevealTicks(), 13);
    }

    void settingsWithoutTheNumbersShowTheLogoAtOnce() {
        m_env.SetUp(/*withNumbers=*/false);
        MainWindow window(m_env.Run());
        QVERIFY(!window.Logo()->isHidden());
        // The load goes on: the timer runs the steps all the same.
        QVERIFY(window.Timer1().isActive());
    }

    void aDeepDisplayShowsTheLogoAtOnce_data() {
        QTest::addColumn<double>("colours");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("24 bits") << 16777216.0 << false;
        // 2 to the power 32 does not fit a 32-bit int, hence the double column.
        QTest::newRow("32 bits") << 4294967296.0 << true;
    }
    void aDeepDisplayShowsTheLogoAtOnce() {
        QFETCH(double, colours);
        QFETCH(bool, atOnce);
        m_env.SetUp();
        // Must come before the window is built, since the logo's state is checked straight after
        // construction.
        SetColourDepthSource([colours] { return colours; });
        MainWindow window(m_env.Run());
        QCOMPARE(!window.Logo()->isHidden(), atOnce);
        QVERIFY(window.Timer1().isActive());
    }

    void aMissingGroupsFileStopsTheLoad() {
        m_env.SetUp(true, /*withGroups=*/false);
        MainWindow window(m_env.Run());
        QVERIFY(!window.Timer1().isActive());
        QVERIFY(window.Logo()->isHidden());
        QCOMPARE(window.RevealOrder(), RevealOrderTable{}); // step 11 never ran
        // Steps before the groups still ran.
        QVERIFY(m_env.Run().Idle);
        QCOMPARE(window.ToolbarMode(), ToolbarModeCode::Idle);
        // The window opens all the same.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.MyIcons(0)->isEnabled());
    }

    void aNewerSystemIsAnnouncedOnEveryTick() {
        m_env.SetUp();
        // 1081 is the lowest build number these tests count as newer; anOlderSystemIsNot covers
        // 1080, just below it.
        m_env.platform.SetOsBuildNumber(1081);
        MainWindow window(m_env.Run());
        window.Timer1().stop();
        QVERIFY(TheDriveFacts().HasFreeSpaceEx);
        window.Timer1_Timer();
        QCOMPARE(window.Picture1()->Shown(), Detected);
        // Overwrites the announcement, so that the next check passes only if the second tick
        // writes it again.
        TheMessages().ShowMessage("Other");
        window.Timer1_Timer();
        QCOMPARE(window.Picture1()->Shown(), Detected);
    }

    void anOlderSystemIsNot() {
        m_env.SetUp();
        m_env.platform.SetOsBuildNumber(1080);
        MainWindow window(m_env.Run());
        window.Timer1().stop();
        QVERIFY(!TheDriveFacts().HasFreeSpaceEx);
        window.Timer1_Timer();
        QCOMPARE(window.Picture1()->Shown(), QString());
    }
};

QTEST_MAIN(RevealTest)
#include "tst_reveal.moc"
