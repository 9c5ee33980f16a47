// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diskinfo/ClusterScan.h"

#include "search/FileInfo.h"
#include "search/MatchFacts.h"

void ClusterScanSink::Take(const FoundFile& file) {
    ++m_counts.filesMet;
    const FindData& found = file.facts;
    if (found.linkCount > 1 && !m_countedLinks.insert({found.device, found.inode}).second)
        return;
    try {
        const qint64 size = NumberFact(file.path, InfoSize, FactsOf(found));
        ++m_counts.filesChecked;
        // Nothing for an exact multiple, an empty file or a file stored without blocks.
        if (m_clusterSize > 0)
            m_counts.wastedBytes += StoredSlack(size, found.allocatedBlocks, m_clusterSize);
        m_counts.scannedBytes += size;
    } catch (const FactFailed&) {
        ReportFactFailure(file.path);
    }
}

WalkRequest ClusterScanWalk(const ClusterScanRequest& request) {
    // Nothing is passed over for its attributes: hidden files hold space like any other.
    return {request.folder, QStringLiteral("*.*;"), FolderFilterCode::VisitAll,
            FileFilterCode::TakeAll};
}

ClusterScanCounts ClusterScan::Run(WalkObserver& observer) {
    ClusterScanSink sink(m_request.clusterSize, m_counts);
    const WalkResult walked = RunWalk(ClusterScanWalk(m_request), sink, observer);
    m_counts.foldersWithFiles += walked.foldersWithMatches;
    return m_counts;
}
