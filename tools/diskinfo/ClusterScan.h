// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/Walker.h"

#include <set>
#include <utility>

// The waste analysis's view of each file: its length, and the slack its last cluster leaves
// unused, added to the run's counters. A file with several names holds its clusters once:
// only the first of its names met counts.
class ClusterScanSink : public FileSink {
public:
    // clusterSize 0: unknown, so no slack is counted.
    explicit ClusterScanSink(qint64 clusterSize) : m_clusterSize(clusterSize) {}
    void Take(const FoundFile& file) override;

private:
    const qint64 m_clusterSize;
    std::set<std::pair<quint64, quint64>> m_countedLinks; // (device, inode)
};
