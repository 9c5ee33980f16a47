// SPDX-License-Identifier: GPL-3.0-or-later
// Runs Duplicate Search or the waste analysis without a window, for the benchmarks:
//
//   tm_bench duplicates FOLDER [PATTERNS]   one-folder Duplicate Search by name, Next on
//                                           every set; prints when the first set came
//   tm_bench waste FOLDER                   the cluster waste analysis over FOLDER
//   tm_bench table FOLDER                   every file of FOLDER into the results table
//
// Timings go to standard error; the program folder is $TIDYMOOR_HOME (the search log).
#include "BenchTable.h"
#include "search/FileInfo.h"
#include "search/FolderChoice.h"
#include "search/SearchHost.h"
#include "tools/diskinfo/DiskInfoFields.h"
#include "tools/diskinfo/WasteAnalysis.h"
#include "tools/duplicates/DuplicateSearch.h"
#include "tools/duplicates/DuplicateSearchFields.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

class BenchHost : public SearchHost {
public:
    explicit BenchHost(QElapsedTimer& clock) : m_clock(clock) {}
    void Sleep(int) override {}
    // Next, at once.
    void ReviewDuplicateSet(DuplicateVerificationLogic&) override {
        if (m_sets++ == 0)
            m_firstSet = m_clock.nsecsElapsed();
    }
    qint64 Sets() const { return m_sets; }
    qint64 FirstSet() const { return m_firstSet; }

private:
    QElapsedTimer& m_clock;
    qint64 m_sets = 0;
    qint64 m_firstSet = -1;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tm_bench duplicates|waste FOLDER [PATTERNS]\n");
        return 2;
    }
    QString folder = args[1];
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QElapsedTimer clock;
    BenchHost host(clock);
    SetHost(&host);
    RunRecord run;
    clock.start();
    if (args[0] == QLatin1String("duplicates")) {
        DuplicateSearchFields& d = DuplicateSearchPanel();
        d.DSTypes = d.DSTypesTag = args.value(2, QStringLiteral("*"));
        d.DSDir = folder;
        d.SingleOption = 0;
        SetPathChosen(true);
        if (!DuplicateBegin(run))
            return 1;
        std::fprintf(stderr, "duplicates: %lld files, %lld sets, first set %.3f s, all %.3f s\n",
                     qlonglong(run.Counters.TypeMatchCount), qlonglong(host.Sets()),
                     host.FirstSet() / 1e9, clock.nsecsElapsed() / 1e9);
    } else if (args[0] == QLatin1String("waste")) {
        // The folder stands for the drive; its file system's block is the cluster.
        DiskInfoPanel().CODIR = folder;
        DiskInfoPanel().ClusterSize = FileInfo(folder, InfoClusterSize, FactsByPath()).toLongLong();
        BeginWasteAnalysis(run);
        std::fprintf(stderr, "waste: %lld files, %lld wasted bytes, %lld %% wasted, %.3f s\n",
                     qlonglong(run.Counters.CriteriaMatchCount),
                     qlonglong(run.Counters.BytesReclaimed), qlonglong(run.Counters.ScannedBytes),
                     clock.nsecsElapsed() / 1e9);
    } else if (args[0] == QLatin1String("table")) {
        // A Quick Clean review of every file: each match becomes a results-table row, which is
        // what the results grid reads from.
        FillTableWithEveryFile(run, folder);
        std::fprintf(stderr, "table: %d rows, peak %.1f MB, %.3f s\n", run.Table.RowCount(),
                     PeakMb(), clock.nsecsElapsed() / 1e9);
    } else {
        return 2;
    }
    SetHost(nullptr);
    return 0;
}
