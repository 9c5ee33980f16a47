// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatcherFixture.h"
#include "tools/diskinfo/ClusterScan.h"
#include "tools/diskinfo/DiskInfoFields.h"

#include <optional>

class ClusterScanTest : public QObject, public MatcherFixture {
    Q_OBJECT

    // One sink for the whole test, as one run has: a file met under another name counts once.
    ClusterScanCounts m_clusterCounts;
    std::optional<ClusterScanSink> m_clusterScan;

    void Match() {
        if (!m_clusterScan)
            m_clusterScan.emplace(DiskInfoPanel().ClusterSize, m_clusterCounts);
        m_clusterScan->Take(Found());
    }

private Q_SLOTS:
    void initTestCase() { SetUpCase(); }
    void init() { SetUp(); }
    void cleanup() {
        m_clusterScan.reset();
        m_clusterCounts = ClusterScanCounts();
        TearDown();
    }

    // The slack of the last cluster; a whole number of clusters (an empty file too) wastes
    // nothing, and neither does a file that holds no blocks beyond its length.
    void clusterWaste_data() {
        QTest::addColumn<qint64>("cluster");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<quint64>("blocks"); // st_blocks; -1 for whole clusters
        QTest::addColumn<qint64>("waste");
        const quint64 whole = quint64(-1);
        QTest::newRow("1 byte") << qint64(4096) << quint64(1) << whole << qint64(4095);
        QTest::newRow("exactly one cluster") << qint64(4096) << quint64(4096) << whole << qint64(0);
        QTest::newRow("empty") << qint64(4096) << quint64(0) << whole << qint64(0);
        QTest::newRow("one byte over") << qint64(4096) << quint64(4097) << whole << qint64(4095);
        QTest::newRow("5 GiB and a byte")
            << qint64(32768) << (quint64(5) << 30) + 1 << whole << qint64(32767);
        QTest::newRow("cluster size unknown") << qint64(0) << quint64(10) << whole << qint64(0);
        QTest::newRow("inline data, no block")
            << qint64(4096) << quint64(60) << quint64(0) << qint64(0);
        QTest::newRow("sparse: a hole at the end")
            << qint64(4096) << quint64(1 << 20) + 1 << quint64(8) << qint64(0);
        QTest::newRow("tail only partly allocated")
            << qint64(65536) << quint64(1) << quint64(8) << qint64(4095);
    }
    void clusterWaste() {
        QFETCH(qint64, cluster);
        QFETCH(quint64, size);
        QFETCH(quint64, blocks);
        QFETCH(qint64, waste);
        Run().Mode = SearchModeCode::ClusterScan;
        DiskInfoPanel().ClusterSize = cluster;
        Present(m_root, "f.bin", size);
        const quint64 c = cluster > 0 ? quint64(cluster) : 4096;
        m_facts.allocatedBlocks = blocks != quint64(-1) ? blocks : (size + c - 1) / c * c / 512;
        Match();
        QCOMPARE(m_clusterCounts.filesChecked, 1);
        QCOMPARE(m_clusterCounts.wastedBytes, waste);
        QCOMPARE(m_clusterCounts.scannedBytes, qint64(size));
    }

    // A file met again by device and inode under another name is the same clusters: it counts
    // once, in the files checked and in the waste. Another file with the same inode number on
    // another device is a file of its own.
    void hardLinkCountedOnce() {
        Run().Mode = SearchModeCode::ClusterScan;
        DiskInfoPanel().ClusterSize = 4096;
        const auto meet = [&](const QString& name, quint64 device, quint64 inode, quint64 links) {
            Present(m_root, name, 100);
            m_facts.allocatedBlocks = 8;
            m_facts.device = device;
            m_facts.inode = inode;
            m_facts.linkCount = links;
            Match();
        };
        meet("a", 1, 77, 3);
        meet("b", 1, 77, 3);
        meet("c", 2, 77, 2);
        meet("d", 1, 77, 3);
        meet("e", 1, 78, 1);
        QCOMPARE(m_clusterCounts.filesMet, 5);
        QCOMPARE(m_clusterCounts.filesChecked, 3);
        QCOMPARE(m_clusterCounts.wastedBytes, 3 * 3996);
        QCOMPARE(m_clusterCounts.scannedBytes, 300);
    }
};

QTEST_GUILESS_MAIN(ClusterScanTest)
#include "tst_clusterscan.moc"
