// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/Walker.h"

#include <set>
#include <utility>

// The waste analysis over one folder and everything below it on its drive.
struct ClusterScanRequest {
    QString folder;         // "/"-ended
    qint64 clusterSize = 0; // 0: unknown, so no slack is counted
};

// Every file below the folder, on its drive.
WalkRequest ClusterScanWalk(const ClusterScanRequest& request);

// What the scan has counted; the run's result once the walk is over.
struct ClusterScanCounts {
    qint64 filesMet = 0;         // every file the walk handed over
    qint64 filesChecked = 0;     // those measured: each file once, whatever its names
    qint64 wastedBytes = 0;      // the slack of their last clusters
    qint64 scannedBytes = 0;     // their lengths
    qint64 foldersWithFiles = 0; // folders that had a file to measure
};

// Each file's length and the slack its last cluster leaves unused. A file with several names
// holds its clusters once: only the first of its names met counts.
class ClusterScanSink : public FileSink {
public:
    ClusterScanSink(qint64 clusterSize, ClusterScanCounts& counts)
        : m_clusterSize(clusterSize), m_counts(counts) {}
    void Take(const FoundFile& file) override;

private:
    const qint64 m_clusterSize;
    ClusterScanCounts& m_counts;
    std::set<std::pair<quint64, quint64>> m_countedLinks; // (device, inode)
};

// One scan: Counts() shows how far it has got while Run walks.
class ClusterScan {
public:
    explicit ClusterScan(ClusterScanRequest request) : m_request(std::move(request)) {}
    const ClusterScanCounts& Counts() const { return m_counts; }
    ClusterScanCounts Run(WalkObserver& observer);

private:
    const ClusterScanRequest m_request;
    ClusterScanCounts m_counts;
};
