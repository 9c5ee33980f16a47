// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiskInfoTestSupport.h"
#include "TestFixture.h"
#include "TestTree.h"
#include "tools/diskinfo/DiskInfoFields.h"
#include "tools/diskinfo/DriveStatistics.h"
#include "tools/diskinfo/StatsFrame.h"

#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The panel's own drawing in one row band, ignoring its child widgets: true when any pixel
// there is not white.
bool InkInBand(StatsFrame& w, int twipsTop, int twipsLeft, int twipsWidth) {
    QImage image(w.size(), QImage::Format_RGB32);
    // A new QImage starts with uninitialised pixels, so without the fill leftover memory could
    // count as ink.
    image.fill(Qt::white);
    // Leaving DrawChildren out of the flags is what keeps the labels and buttons out of the
    // picture.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // Positions come in twips, 15 to a pixel: 3300, 1200 and 1500 give a band at y 220 and x 80,
    // 100 pixels wide. The height is a fixed 12 pixels. The band must lie inside the widget,
    // because pixel() is only valid within the image.
    const QRect band(twipsLeft / 15, twipsTop / 15, twipsWidth / 15, 12);
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

// Works a real StatsFrame through its list and buttons on a scripted platform and host, then
// compares the widgets with the shared panel fields and with what the host recorded.
class StatsFrameTest : public QObject {
    Q_OBJECT

    DriveFake m_platform;
    ScriptedHost m_host;
    QTemporaryDir m_dir;
    QString m_root;
    const QString m_gone = QStringLiteral("/fake/gone/");

    DiskInfoFields& Fields() { return DiskInfoPanel(); }

    std::optional<TestTree> m_tree;
    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        // The expected sentences group digits with commas, so the test must not depend on the
        // machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        m_tree.emplace(m_root);
    }
    void init() {
        m_platform.ClearDrives();
        // 1,000,000,000 bytes with 4096-byte clusters, a third of it used.
        m_platform.AddDrive(m_root, 4096, 244140, 162760);
        // Added second, so it stands at index 1, behind the drive the panel opens on.
        m_platform.AddDrive(m_gone, 4096, 100, 10);
        m_platform.SetDriveReady(m_gone, false);
        m_fresh.UsePlatform(m_platform);
        // A new host drops the last test's records and its onYield, which holds references to
        // locals that are gone by now.
        m_host = ScriptedHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
    }
    void cleanup() { m_fresh.EndTest(); }

    // Opening the tool lists the drives and measures the first one.
    void opensOnTheFirstDrive() {
        StatsFrame w(m_fresh.Run(), nullptr);
        QCOMPARE(w.size(), QSize(480, 287));
        w.show();
        w.Shown();

        QCOMPARE(w.CODIR->count(), 2);
        QCOMPARE(w.CODIR->currentData().toString(), m_root);
        // 244140 - 162760 = 81380 clusters are used, or 333,332,480 bytes. That is 33.3% of the
        // total, and the panel rounds it up to 34.
        QCOMPARE(w.Percentage->text(), QString("34% used space"));
        QCOMPARE(w.COUsed->text(),
                 QString("The total amount of space being used is 333,332,480 bytes. You have "
                         "666,664,960 out of 999,997,440 bytes available."));
        QVERIFY(w.Flood->isVisible());
        QCOMPARE(w.Flood->width(), FloodWidth(Fields().UsedBytes, Fields().AvailableBytes) / 15);
        QVERIFY(!w.Percentage2->isVisible());
        QCOMPARE(w.COButtons[0]->text(), QString("&Begin"));
        QCOMPARE(w.COButtons[1]->text(), QString("&Close"));
        QVERIFY(InkInBand(w, 3300, 1200, 1500)); // the cluster size after its caption
    }

    // Choosing a drive that is not ready shows the message and puts the list back.
    void unreadyDriveGoesBack() {
        StatsFrame w(m_fresh.Run(), nullptr);
        w.show();
        w.Shown();
        w.CODIR->setCurrentIndex(1);

        QCOMPARE(m_host.BoxTexts(), QStringList{"The drive is unavailable."});
        QCOMPARE(w.CODIR->currentData().toString(), m_root);
        QCOMPARE(Fields().CODIR, m_root);
    }

    // Begin runs the analysis on the panel; Close then resets it and hides it.
    void beginThenClose() {
        m_tree->FileOfSize("a.dat", 10000);
        m_tree->FileOfSize("sub/b.dat", 100000);
        StatsFrame w(m_fresh.Run(), nullptr);
        w.show();
        w.Shown();
        bool sawRunning = false;
        // The hook is called while the click below is still being handled, so it sees the panel in
        // the middle of a run. A failed check in it leaves only the lambda, not the test.
        m_host.onYield = [&] {
            if (m_fresh.Run().Idle)
                return;
            sawRunning = true;
            QVERIFY(!w.CODIR->isEnabled());
            QVERIFY(!w.COButtons[0]->isEnabled());
            QCOMPARE(w.COButtons[1]->text(), QString("&Cancel"));
            QCOMPARE(w.ShowPercent->text(), QString("Working..."));
            // The pointer over the buttons is the arrow again, so Cancel looks usable.
            if (m_host.busyCursor == QList<bool>{true}) {
                // Sent only once: the event adds a false to busyCursor, so the condition above no
                // longer holds at later yields.
                QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                QCoreApplication::sendEvent(w.COButtons[1], &enter);
                QCOMPARE(m_host.busyCursor, (QList<bool>{true, false}));
            }
        };

        QTest::mouseClick(w.COButtons[0], Qt::LeftButton);

        // Without this the test would also pass if the hook never met a running walk.
        QVERIFY(sawRunning);
        // True at the start, false from the pointer entering Cancel, false again at the end of the
        // run.
        QCOMPARE(m_host.busyCursor, (QList<bool>{true, false, false}));
        QCOMPARE(w.ShowPercent->text(), QString(" 5% Wasted"));
        QVERIFY(w.Percentage2->isVisible());
        // The field is in twips and the widget in pixels, so 233 becomes 15.
        QCOMPARE(w.Percentage2->width(), 233 / 15);
        QCOMPARE(w.ResultsDummy[1]->text(),
                 QString("The average amount of wasted space on this drive is 2,344 bytes. You "
                         "do not need to repartition it."));
        QVERIFY(!w.COButtons[0]->isEnabled());
        QCOMPARE(w.COButtons[1]->text(), QString("&Close"));
        QVERIFY(InkInBand(w, 3800, 1400, 1500));

        // The same button that read "&Cancel" during the run now closes, since the walk is over.
        QTest::mouseClick(w.COButtons[1], Qt::LeftButton);

        QCOMPARE(m_host.hiddenPanels, QList<PanelId>{PanelId::StatsFrame});
        QCOMPARE(m_host.toolbarModes, QList<int>{1});
        QVERIFY(w.COButtons[0]->isEnabled());
        QVERIFY(w.CODIR->isEnabled());
        QVERIFY(w.ShowPercent->text().isEmpty());
        QVERIFY(!w.Percentage2->isVisible());
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(StatsFrameTest)
#include "tst_statsframe.moc"
