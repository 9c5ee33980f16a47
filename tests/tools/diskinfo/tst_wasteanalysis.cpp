// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiskInfoTestSupport.h"
#include "TestFixture.h"
#include "TestTree.h"
#include "tools/diskinfo/ClusterScan.h"
#include "tools/diskinfo/DiskInfoFields.h"
#include "tools/diskinfo/DriveStatistics.h"
#include "tools/diskinfo/WasteAnalysis.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// Checks the waste analysis without any widgets, through the shared panel fields, the run's
// counters and the calls a scripted host records. One group of tests sets the totals by hand and
// calls ShowWasteResults alone; the others put files of known size in a temporary folder, present
// it as a drive and let BeginWasteAnalysis walk it. The walk calls the host's onYield as it goes,
// which is where tests look at live counts or press Cancel. The panel fields and the run are
// shared state, so init renews them before each test and cleanup empties the folder afterwards.
class WasteAnalysisTest : public QObject {
    Q_OBJECT

    DriveFake m_platform;
    ScriptedHost m_host;
    QTemporaryDir m_dir;
    QString m_root; // the fixture folder, scripted as a drive of its own

    DiskInfoFields& Fields() { return DiskInfoPanel(); }

    // The panel as it opens on the fixture drive: 4096-byte clusters, 1,000,000,000 bytes.
    void OpenOnFixtureDrive() {
        // 122070 of 244140 clusters are free, so half the drive is used. The drive has to be known
        // and chosen in CODIR before DriveStatistics can find its cluster size.
        m_platform.AddDrive(m_root, 4096, 244140, 122070);
        Fields().CODIR = m_root;
        DriveStatistics();
        // A failure here returns from this helper only; the calling test is marked as failed but
        // runs on.
        QCOMPARE(DiskInfoPanel().ClusterSize, qint64(4096));
    }

    // Stands in for a finished walk. ScannedBytes goes in as the sum of the file sizes, and
    // ShowWasteResults later replaces it with the percentage.
    void SetTotals(qint64 driveTotal, qint64 files, qint64 scanned, qint64 wasted) {
        Fields().DriveTotal = driveTotal;
        m_fresh.Run().Counters.CriteriaMatchCount = files;
        m_fresh.Run().Counters.ScannedBytes = scanned;
        m_fresh.Run().Counters.BytesReclaimed = wasted;
        // An arbitrary count that must come back in the "Done. 7 folder(s) were checked." message.
        m_fresh.Run().Counters.FolderMatchCount = 7;
        // As Begin leaves them.
        Fields().WasteRun = WasteRunState::Begun;
        Fields().ShowPercent = "Working...";
    }

    std::optional<TestTree> m_tree;
    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        m_tree.emplace(m_root);
    }
    void init() {
        m_platform.ClearDrives();
        m_fresh.UsePlatform(m_platform);
        // A new host also drops an onYield left by the last test, whose captured locals no longer
        // exist.
        m_host = ScriptedHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
    }
    void cleanup() {
        m_fresh.EndTest();
        // Files left behind would be counted by the next test's walk. The folder itself is made
        // again because m_root and m_tree go on using it.
        QDir(m_root).removeRecursively();
        QDir().mkpath(m_root);
    }

    // Steps after the walk, from the totals alone.
    void results_data() {
        QTest::addColumn<qint64>("driveTotal");
        QTest::addColumn<qint64>("files");
        QTest::addColumn<qint64>("scanned");
        QTest::addColumn<qint64>("wasted");
        QTest::addColumn<qint64>("percent"); // what ScannedBytes holds afterwards
        QTest::addColumn<QString>("showPercent");
        QTest::addColumn<bool>("barVisible");
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("caption");

        const QString lead = "The average amount of wasted space on this drive is ";
        const QString advice =
            " bytes. Tidymoor recommeds that you repartion this drive to a smaller cluster size.";
        const QString noNeed = " bytes. You do not need to repartition it.";

        // The share is 100 - (scanned - wasted) / (scanned / 100) in whole numbers: 105312 / 1100
        // gives 95, so 5 percent. The average is 4688 / 2 = 2,344.
        QTest::newRow("the two-file example")
            << qint64(2097152000) << qint64(2) << qint64(110000) << qint64(4688) << qint64(5)
            << " 5% Wasted" << true << 233 << lead + "2,344" + noNeed << "&Close";
        // This total is one byte above 2097152000, and the wording changes there: larger drives
        // get the bare average, with "only" at 11 percent and without it at 12. Here 8900 / 100 =
        // 89 leaves 11.
        QTest::newRow("P 11, large drive")
            << qint64(2097152001) << qint64(10) << qint64(10000) << qint64(1100) << qint64(11)
            << " 11% Wasted" << true << 513 << lead + "only 110 bytes."
            << "&Close";
        QTest::newRow("P 12, large drive")
            << qint64(2097152001) << qint64(10) << qint64(10000) << qint64(1200) << qint64(12)
            << " 12% Wasted" << true << 560 << lead + "120 bytes."
            << "&Close";
        // At exactly 2097152000 bytes the sentence gives advice instead: 11 percent needs no
        // repartitioning, 12 percent does.
        QTest::newRow("P 11, at the limit")
            << qint64(2097152000) << qint64(10) << qint64(10000) << qint64(1100) << qint64(11)
            << " 11% Wasted" << true << 513 << lead + "110" + noNeed << "&Close";
        QTest::newRow("P 12, at the limit")
            << qint64(2097152000) << qint64(10) << qint64(10000) << qint64(1200) << qint64(12)
            << " 12% Wasted" << true << 560 << lead + "120" + advice << "&Close";
        // 16384 / 163 is 100 after the fraction is dropped, which leaves a share of 0. The bar
        // counts as visible even with no width.
        QTest::newRow("P 0") << qint64(1000000) << qint64(4) << qint64(16384) << qint64(0)
                             << qint64(0) << " 0% Wasted" << true << 0 << lead + "0" + noNeed
                             << "&Close";
        // Tiny files waste many times what they hold: the bar is cut, the figures stay.
        QTest::newRow("waste beyond the files' size")
            << qint64(1000000) << qint64(10) << qint64(1000) << qint64(40000) << qint64(4000)
            << "Unavailable" << true << 4620 << lead + "4,000" + advice << "&Close";
        // These totals do not fit in 32 bits, so they show that the sums are done in 64.
        // 2989760000000 / 30000000000 gives 99, which leaves 1 percent.
        QTest::newRow("millions of files on terabytes")
            << qint64(4000000000000) << qint64(5000000) << qint64(3000000000000)
            << qint64(10240000000) << qint64(1) << " 1% Wasted" << true << 47
            << lead + "only 2,048 bytes."
            << "&Close";
        // No hundredth to measure by: nothing but "Unavailable", and the run's caption stays.
        QTest::newRow("under 100 bytes")
            << qint64(1000000) << qint64(3) << qint64(99) << qint64(12189) << qint64(99)
            << "Unavailable" << false << 0 << QString() << "&Cancel";
        // With no files there is neither a hundredth nor an average to divide by, so both
        // divisions must be avoided.
        QTest::newRow("no files") << qint64(1000000) << qint64(0) << qint64(0) << qint64(0)
                                  << qint64(0) << "Unavailable" << false << 0 << QString()
                                  << "&Cancel";
        // 199 / 100 is cut to 1, so 198 / 1 gives a kept share of 198 and a result of -98. That
        // value stays in ScannedBytes, but the panel shows no bar and no sentence.
        QTest::newRow("share kept above 100")
            << qint64(1000000) << qint64(1) << qint64(199) << qint64(1) << qint64(-98)
            << "Unavailable" << false << 0 << QString() << "&Cancel";
    }
    void results() {
        QFETCH(qint64, driveTotal);
        QFETCH(qint64, files);
        QFETCH(qint64, scanned);
        QFETCH(qint64, wasted);
        SetTotals(driveTotal, files, scanned, wasted);

        ShowWasteResults(m_fresh.Run());

        QFETCH(qint64, percent);
        QFETCH(QString, showPercent);
        QFETCH(bool, barVisible);
        QFETCH(int, barWidth);
        QFETCH(QString, sentence);
        QFETCH(QString, caption);
        QCOMPARE(m_fresh.Run().Counters.ScannedBytes, percent);
        QCOMPARE(Fields().ShowPercent, showPercent);
        QCOMPARE(Fields().Percentage2Visible, barVisible);
        QCOMPARE(Fields().Percentage2Width, barWidth);
        QCOMPARE(Fields().ResultsDummy1, sentence);
        QCOMPARE(CloseButtonCaption(Fields().WasteRun), caption);
        // Only the release is recorded, because the busy cursor is set when a run begins and this
        // test skips that step.
        QCOMPARE(m_host.busyCursor, QList<bool>{false});
        // The caption tells whether the results were completed; a run that ends as "Unavailable"
        // with "&Cancel" also posts no "Done." message.
        const bool finished = caption == "&Close";
        QCOMPARE(m_host.messages,
                 finished ? QStringList{"Done. 7 folder(s) were checked."} : QStringList());
        const DrawnLineValues lines = DrawnLines(m_fresh.Run());
        if (barVisible) {
            QCOMPARE(lines.filesChecked, QLocale().toString(files) + "  ");
            QCOMPARE(lines.wastedSpace, QLocale().toString(wasted) + " Bytes");
        }
    }

    // The two files of the example, walked for real: 2,288 + 2,400 bytes of waste.
    void twoFileExample() {
        m_tree->FileOfSize("a.dat", 10000);
        m_tree->FileOfSize("sub/b.dat", 100000);
        OpenOnFixtureDrive();

        // Returns only when the walk is over and the results are shown, so the checks below need
        // no waiting.
        BeginWasteAnalysis(m_fresh.Run());

        QCOMPARE(m_fresh.Run().Mode, SearchModeCode::ClusterScan);
        // Builds the walk request again from the same root and cluster size to check that it takes
        // in every file and folder.
        const WalkRequest walked = ClusterScanWalk({m_root, DiskInfoPanel().ClusterSize});
        QCOMPARE(walked.patterns, QString("*.*;"));
        QCOMPARE(walked.folderFilter, FolderFilterCode::VisitAll);
        QCOMPARE(walked.fileFilter, FileFilterCode::TakeAll);
        QVERIFY(m_fresh.Run().Idle);
        // 10000 bytes take 3 clusters (12288) and leave 2288; 100000 bytes take 25 (102400) and
        // leave 2400. Together that is 4688.
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, qint64(2));
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, qint64(4688));
        QCOMPARE(m_fresh.Run().Counters.ScannedBytes, qint64(5));
        QCOMPARE(Fields().ShowPercent, QString(" 5% Wasted"));
        QCOMPARE(Fields().Percentage2Width, 233);
        QCOMPARE(Fields().ResultsDummy1,
                 QString("The average amount of wasted space on this drive is 2,344 bytes. You "
                         "do not need to repartition it."));
        // The root counts as a folder too, beside "sub".
        QCOMPARE(m_host.messages.last(), QString("Done. 2 folder(s) were checked."));
        QCOMPARE(m_host.busyCursor, (QList<bool>{true, false}));
        QVERIFY(m_host.counterRefreshes >= 2);
        // Done, but nothing more to begin until the tool is closed.
        QVERIFY(!Fields().BeginEnabled);
        QVERIFY(!Fields().CODIREnabled);
        QCOMPARE(CloseButtonCaption(Fields().WasteRun), QString("&Close"));
        const DrawnLineValues lines = DrawnLines(m_fresh.Run());
        // The cluster size is drawn without digit grouping, unlike the wasted bytes below.
        QCOMPARE(lines.clusterSize, QString(" 4096  bytes"));
        QCOMPARE(lines.filesChecked, QString("2  "));
        QCOMPARE(lines.wastedSpace, QString("4,688 Bytes"));
        // The unit comes with the results only; a later paint draws the bare count.
        WasteLinesRepainted();
        QCOMPARE(DrawnLines(m_fresh.Run()).wastedSpace, QString("4,688"));
        QCOMPARE(DrawnLines(m_fresh.Run()).filesChecked, QString("2  "));
    }

    // Exact multiples of the cluster, an empty file among them, waste nothing; hidden files
    // hold space like any other.
    void wholeClustersWasteNothing() {
        m_tree->FileOfSize("empty", 0);
        m_tree->FileOfSize("one.cluster", 4096);
        m_tree->FileOfSize(".hidden", 8192);
        m_tree->FileOfSize("byte", 1);
        OpenOnFixtureDrive();

        BeginWasteAnalysis(m_fresh.Run());

        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, qint64(4));
        // Only the one-byte file wastes anything: 4096 - 1 = 4095. The empty file is counted but
        // holds no cluster.
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, qint64(4095));
    }

    // While the walk runs the lines carry the bare live counts.
    void liveCounts() {
        for (int i = 0; i < 3; ++i)
            m_tree->FileOfSize(QString("d%1/f").arg(i), 100);
        OpenOnFixtureDrive();
        QStringList seen;
        m_host.onYield = [&] {
            // Yields outside the walk are left out, so the list holds live values only.
            if (!m_fresh.Run().Idle)
                seen << DrawnLines(m_fresh.Run()).filesChecked;
        };

        BeginWasteAnalysis(m_fresh.Run());

        // Live counts have a leading space, while the final count has two trailing ones. " 0" is
        // seen before the first file and " 2" before the last.
        QVERIFY(seen.contains(" 0"));
        QVERIFY(seen.contains(" 2"));
        QCOMPARE(DrawnLines(m_fresh.Run()).filesChecked, QString("3  "));
    }

    // Cancel asks first; Yes stops the walk and the results come from what was counted.
    void cancelMidRun_data() {
        QTest::addColumn<MsgResult>("answer");
        QTest::newRow("yes") << MsgResult::Yes;
        QTest::newRow("no") << MsgResult::No;
    }
    void cancelMidRun() {
        QFETCH(MsgResult, answer);
        // One file to a folder, 20 in all, leaves plenty of walk to go when the question comes at
        // the fifth file.
        for (int i = 0; i < 20; ++i)
            m_tree->FileOfSize(QString("d%1/f").arg(i, 2, 10, QLatin1Char('0')), 1000);
        OpenOnFixtureDrive();
        // Set before the run, since the host answers the question by itself in the middle of the
        // walk.
        m_host.answer = answer;
        bool asked = false;
        m_host.onYield = [&] {
            if (!asked && m_fresh.Run().Counters.CriteriaMatchCount == 5) {
                // Several yields may see a count of 5, so the flag is set first to keep the
                // question to one.
                asked = true;
                // The outcome is Asked for either answer; whether the walk stops shows in
                // CancelRequested.
                QCOMPARE(CloseOrCancel(m_fresh.Run()), CloseOutcome::Asked);
            }
        };

        BeginWasteAnalysis(m_fresh.Run());

        QVERIFY(asked);
        const MessageRequest& q = m_host.boxes.last();
        QCOMPARE(q.text, QString("Are you sure you want to cancel the search?"));
        QCOMPARE(q.title, QString("Tidymoor"));
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        // No is the default, so a stray Enter does not end a long run.
        QCOMPARE(q.defaultButton, MsgResult::No);
        QCOMPARE(q.icon, MsgIcon::Question);
        const qint64 files = m_fresh.Run().Counters.CriteriaMatchCount;
        if (answer == MsgResult::Yes) {
            QVERIFY(m_fresh.Run().CancelRequested);
            // The walk may count a few more files before it stops, so only the range is certain.
            QVERIFY2(files >= 5 && files < 20, qPrintable(QString::number(files)));
        } else {
            QVERIFY(!m_fresh.Run().CancelRequested);
            QCOMPARE(files, qint64(20));
        }
        // Each 1000-byte file leaves 4096 - 1000 = 3096 bytes of its cluster, however many were
        // counted.
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, files * 3096);
        // The number of files cancels out: -2096 / 10 is cut to -209, so the share is 309 whether
        // the run was stopped or not.
        QCOMPARE(m_fresh.Run().Counters.ScannedBytes,
                 qint64(100 - (1000 - 3096) * files / (files * 10)));
        QCOMPARE(CloseButtonCaption(Fields().WasteRun), QString("&Close"));
        QVERIFY(!Fields().ResultsDummy1.isEmpty());
    }

    // Close resets the tool and returns the toolbar to idle; a new run counts from 0.
    void closeThenBeginAgain() {
        m_tree->FileOfSize("a.dat", 10000);
        OpenOnFixtureDrive();
        BeginWasteAnalysis(m_fresh.Run());

        // The walk is over, so the same call that asks during a run closes at once, without a box.
        QCOMPARE(CloseOrCancel(m_fresh.Run()), CloseOutcome::Closed);

        QVERIFY(m_host.boxes.isEmpty());
        QCOMPARE(m_host.toolbarModes, QList<int>{1});
        QCOMPARE(m_host.hiddenPanels, QList<PanelId>{PanelId::StatsFrame});
        QVERIFY(Fields().BeginEnabled);
        QVERIFY(Fields().CODIREnabled);
        QVERIFY(Fields().ShowPercent.isEmpty());
        QVERIFY(Fields().ResultsDummy1.isEmpty());
        QVERIFY(!Fields().Percentage2Visible);
        QCOMPARE(Fields().Percentage2Width, 0);
        QCOMPARE(m_fresh.Run().Counters.ScannedBytes, qint64(0));
        // After the reset the lines are drawn in the finished form, not with the leading space of
        // a live count.
        QCOMPARE(DrawnLines(m_fresh.Run()).filesChecked, QString("0  "));
        QCOMPARE(DrawnLines(m_fresh.Run()).wastedSpace, QString("0"));

        m_tree->FileOfSize("b.dat", 100000);
        BeginWasteAnalysis(m_fresh.Run());
        // a.dat is still there, so the second walk finds both files. Had the counters been kept,
        // they would read 3 files and 6976 bytes.
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, qint64(2));
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, qint64(4688));
    }

    // A drive without files ends with "Unavailable" and the "&Cancel" caption, which then
    // closes without asking; the caption outlives the reset.
    void emptyDriveThenClose() {
        OpenOnFixtureDrive();
        BeginWasteAnalysis(m_fresh.Run());
        QCOMPARE(Fields().ShowPercent, QString("Unavailable"));
        QCOMPARE(CloseButtonCaption(Fields().WasteRun), QString("&Cancel"));

        // Closing depends on whether a walk is running, not on the caption, so "&Cancel" does not
        // bring up the question here.
        QCOMPARE(CloseOrCancel(m_fresh.Run()), CloseOutcome::Closed);
        QVERIFY(m_host.boxes.isEmpty());
        QCOMPARE(CloseButtonCaption(Fields().WasteRun), QString("&Cancel"));
    }

    // A drive whose cluster size could not be found is not walked.
    void noClusterSizeNoWalk() {
        m_tree->FileOfSize("a.dat", 10000);
        Fields().CODIR = m_root;
        // DriveStatistics is not called, so the size stays 0 as set here. Rounding file sizes up
        // to whole clusters is impossible with it.
        DiskInfoPanel().ClusterSize = 0;

        BeginWasteAnalysis(m_fresh.Run());

        QCOMPARE(m_host.BoxTexts(), QStringList{"The drive is unavailable."});
        // a.dat is in the folder, so a count of 0 shows that the walk never started.
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, qint64(0));
        // Begin stays usable, so another drive can be chosen and tried.
        QVERIFY(Fields().BeginEnabled);
    }
};

// The tests read fields instead of widgets, so a QCoreApplication is enough and no display is
// needed.
QTEST_GUILESS_MAIN(WasteAnalysisTest)
#include "tst_wasteanalysis.moc"
