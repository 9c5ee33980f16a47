// SPDX-License-Identifier: GPL-3.0-or-later
#include "RealDrive.h"
#include "Screenshot.h"
#include "TestFixture.h"
#include "WindowFixture.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "tools/diskinfo/DiskInfoFields.h"
#include "tools/diskinfo/StatsFrame.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The real program on the real platform: the toolbar opens Disk Information, the panel
// measures this machine's first drive and a tmpfs of the test's own, agreeing with df, and a
// waste analysis of that tmpfs runs to its end. TIDYMOOR_SCREENSHOTS names a folder for the
// panel's pictures before and after the analysis; docs/screenshots has them from a run on a
// real display:
//   TIDYMOOR_SCREENSHOTS=docs/screenshots QT_QPA_PLATFORM=xcb xvfb-run -a
//       -s "-screen 0 1024x768x24" build/tests/tools/diskinfo/tst_diskinfoendtoend
class DiskInfoEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    RealDrive::Mounts m_mounts;
    QString m_drive;

    static QString Sentence(const std::array<qint64, 3>& df) {
        const QLocale l;
        return QString("The total amount of space being used is %1 bytes. You have %2 out of %3 "
                       "bytes available.")
            .arg(l.toString(df[1]), l.toString(df[2]), l.toString(df[0]));
    }

    FreshProgram m_fresh; // last: it ends before what it installed
    WindowFixture m_window{m_fresh};

private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_window.SetUp());
        QVERIFY(m_data.isValid());
        m_drive = m_data.path() + "/drive/";
        const QString refused = m_mounts.Mount(m_drive, "8m");
        if (!refused.isEmpty())
            QSKIP(qPrintable(refused));
    }
    void cleanupTestCase() { m_mounts.UnmountAll(); }

    void openMeasureAnalyseClose() {
        const qint64 sizes[] = {10000, 100000, 1, 4096, 0, 123456, 777};
        QStringList files;
        for (int i = 0; i < int(std::size(sizes)); ++i) {
            files << m_drive + QString("folder%1/file%2.dat").arg(i % 3).arg(i);
            QVERIFY(RealDrive::MakeFile(files.last(), sizes[i]));
        }
        m_fresh.Renew();

        MainWindow window(m_fresh.Run());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.MyIcons(2), Qt::LeftButton, {}, QPoint(15, 15));
        auto* w = qobject_cast<StatsFrame*>(window.Panel(PanelId::StatsFrame));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(window.ToolbarMode(), ToolbarModeCode::Busy);

        // The first drive, measured at once: "/" comes first, and its size does not change.
        QCOMPARE(w->CODIR->currentData().toString(), QString("/"));
        QCOMPARE(DiskInfoPanel().DriveTotal, RealDrive::Df("/")[0]);

        const int index = w->CODIR->findData(m_drive);
        QVERIFY2(index >= 0, qPrintable(m_drive + " is not in the drive list"));
        w->CODIR->setCurrentIndex(index);
        QCOMPARE(w->COUsed->text(), Sentence(RealDrive::Df(m_drive)));
        QTest::qWait(50);
        SaveScreenshot(&window, "diskinfo-before");

        QTest::mouseClick(w->COButtons[0], Qt::LeftButton);

        const qint64 apparent = RealDrive::Du(files, true);
        const qint64 wasted = RealDrive::Du(files, false) - apparent;
        const qint64 percent = 100 - (apparent - wasted) / (apparent / 100);
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, qint64(files.size()));
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, wasted);
        QCOMPARE(w->ShowPercent->text(), " " + QString::number(percent) + "% Wasted");
        QVERIFY(w->ResultsDummy[1]->text().contains(QLocale().toString(wasted / files.size()) +
                                                    " bytes."));
        QCOMPARE(w->COButtons[1]->text(), QString("&Close"));
        QVERIFY(!w->COButtons[0]->isEnabled());
        QVERIFY(!w->CODIR->isEnabled());
        QTest::qWait(50);
        SaveScreenshot(&window, "diskinfo-after");

        QTest::mouseClick(w->COButtons[1], Qt::LeftButton);

        QVERIFY(!w->isVisible());
        QCOMPARE(window.ToolbarMode(), ToolbarModeCode::Idle);
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, qint64(0));
    }
};

QTEST_MAIN(DiskInfoEndToEndTest)
#include "tst_diskinfoendtoend.moc"
