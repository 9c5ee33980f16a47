// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diskinfo/ClusterScan.h"

#include "search/FileInfo.h"
#include "search/MatchFacts.h"
#include "search/SearchState.h"

void ClusterScanSink::Take(const FoundFile& file) {
    SearchState& s = TheSearch();
    ++s.TypeMatchCount;
    const FindData& found = file.facts;
    if (found.linkCount > 1 && !m_countedLinks.insert({found.device, found.inode}).second)
        return;
    try {
        const qint64 size = NumberFact(file.path, InfoSize, FactsOf(found));
        ++s.CriteriaMatchCount;
        // Nothing for an exact multiple, an empty file or a file stored without blocks.
        if (m_clusterSize > 0)
            s.BytesReclaimed += StoredSlack(size, found.allocatedBlocks, m_clusterSize);
        s.ScannedBytes += size;
    } catch (const FactFailed&) {
        ReportFactFailure(file.path);
    }
}
