// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiFixture.h"

#include "search/Walker.h"
#include "shell/MainWindow.h"
#include "ui/StatusStrip.h"
#include "ui/ToolbarDrawing.h"

using namespace UiFixture;

namespace {

bool Blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != Colour::LightGrey)
                return false;
    return true;
}

// Blocks are told apart by the gaps between them along the strip's middle row.
int VisibleBlocks(const QImage& strip) {
    const int y = strip.height() / 2;
    int blocks = 0;
    bool inBlock = false;
    for (int x = 0; x < strip.width(); ++x) {
        const bool blue = strip.pixel(x, y) == Colour::DarkBlue;
        // Counts only the step from another colour into blue, so grey, blue, blue, grey, blue
        // gives 2. A block starting at x = 0 counts too, as inBlock begins false.
        blocks += blue && !inBlock;
        inBlock = blue;
    }
    return blocks;
}

} // namespace

class StatusStripTest : public QObject {
    Q_OBJECT

    Environment m_env;
    std::unique_ptr<MainWindow> m_window;

private Q_SLOTS:
    void init() {
        m_env.SetUp();
        m_window = std::make_unique<MainWindow>(m_env.Run());
        m_window->Timer1().stop();
    }
    void cleanup() {
        m_window.reset();
        m_env.TearDown();
    }

    void aRepeatedTextIsPrintedOnce() {
        StatusLine* line = m_window->Picture1();
        TheMessages().ShowMessage("Thinking...");
        QCOMPARE(line->Shown(), QString("Thinking..."));
        QVERIFY(!Blank(line->Picture()));
        // The walk writes over it directly; the same text again is not printed.
        TheProgress().ShowWalkLine("Checking  /tmp/" + QString(200, QLatin1Char(' ')));
        const QImage walking = line->Picture().copy();
        TheMessages().ShowMessage("Thinking...");
        QVERIFY(line->Shown().startsWith("Checking  /tmp/"));
        QCOMPARE(line->Picture(), walking);
        QCOMPARE(line->LastMessage(), QString("Thinking..."));
        // Any other text is printed, and an empty one empties the line.
        TheMessages().ShowMessage("Done.");
        QCOMPARE(line->Shown(), QString("Done."));
        TheMessages().ShowMessage(QString());
        QCOMPARE(line->Shown(), QString());
        QVERIFY(Blank(line->Picture()));
    }

    void comparisonIsExactAndCaseSensitive() {
        StatusLine* line = m_window->Picture1();
        TheMessages().ShowMessage("Done.");
        TheProgress().ShowWalkLine("Checking  /");
        TheMessages().ShowMessage("done.");
        QCOMPARE(line->Shown(), QString("done."));
        TheProgress().ShowWalkLine("Checking  /");
        TheMessages().ShowMessage("done. ");
        QCOMPARE(line->Shown(), QString("done. "));
    }

    void openingAToolClearsTheLineButNotItsMemory() {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTest::mouseMove(m_window->MyIcons(0), QPoint(10, 10));
        const QString hint = MainWindow::IconHint(0);
        QCOMPARE(m_window->Picture1()->Shown(), hint);
        QTest::mouseClick(m_window->MyIcons(0), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(m_window->Picture1()->Shown(), QString());
        QVERIFY(Blank(m_window->Picture1()->Picture()));
        TheMessages().ShowMessage(hint);
        QCOMPARE(m_window->Picture1()->Shown(), QString());
        TheMessages().ShowMessage("Other");
        TheMessages().ShowMessage(hint);
        QCOMPARE(m_window->Picture1()->Shown(), hint);
    }

    // The line's text is drawn at the screen's density: on a scaled screen (the CTest run with
    // QT_SCALE_FACTOR=2) an enlarged 1x picture would blur it.
    void lineDrawnAtThePixelRatio() {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        StatusLine* line = m_window->Picture1();
        const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
        if (!factor.isEmpty())
            QCOMPARE(line->devicePixelRatioF(), factor.toDouble());
        TheMessages().ShowMessage("Thinking...");
        QCOMPARE(line->Picture().devicePixelRatio(), line->devicePixelRatioF());
        QCOMPARE(line->Picture().size(), line->size() * line->devicePixelRatioF());
        QVERIFY(!Blank(line->Picture()));
        // What the widget shows is the picture at its own size: the grab matches it pixel for
        // pixel, which a picture enlarged from 1x would not.
        const QImage shown = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), line->Picture().size());
        QCOMPARE(shown, line->Picture().convertToFormat(QImage::Format_RGB32));
    }

    void elevenBlocksShowTen() {
        ProgressHost& host = TheProgress();
        host.ResetProgressStrip();
        for (int i = 1; i <= 11; ++i) {
            host.AddProgressBlock();
            QCOMPARE(VisibleBlocks(m_window->FloodFrame()->Picture()), std::min(i, 10));
        }
        QCOMPARE(host.ProgressPosition(), 11 * 150);
        TheProgress().ClearProgressStrip();
        QVERIFY(Blank(m_window->FloodFrame()->Picture()));
    }
};

QTEST_MAIN(StatusStripTest)
#include "tst_statusstrip.moc"
