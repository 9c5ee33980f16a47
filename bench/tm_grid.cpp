// The results grid's window over every file of a folder, for the memory benchmark:
//
//   tm_grid FOLDER      fills the results table as a File Search review does, shows the grid
//                       panel over it, scrolls to the end and prints the peak resident size
//
// Run it offscreen (QT_QPA_PLATFORM=offscreen) or on a display; the program folder is
// $TIDYMOOR_HOME (the search log).
#include "results/Results2Frame.h"
#include "search/SearchHost.h"
#include "search/SearchState.h"
#include "search/Walker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

class BenchHost : public SearchHost {
public:
    void Sleep(int) override {}
};

double PeakMb() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tm_grid FOLDER\n");
        return 2;
    }
    QString folder = args[0];
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QElapsedTimer clock;
    clock.start();
    BenchHost host;
    SetHost(&host);
    Results2Frame frame(nullptr);
    frame.resize(900, 500);
    frame.show();
    app.processEvents();
    const double before = PeakMb();

    SearchState& s = TheSearch();
    s.SearchMode = SearchModeCode::QuickCleanPatterns;
    s.Panels.quickClean.QuickCleanOptions[9] = true;
    s.PatternText = QStringLiteral("*;");
    s.FolderFilter = FolderFilterCode::VisitAll;
    s.FileFilter = FileFilterCode::TakeAll;
    s.FoldersPerBlock = 0;
    s.SearchIdle = false;
    RunWalk(folder);
    frame.FillResultsGrid(GridFill::First);
    app.processEvents();
    // The last page too, so that what scrolling needs is held as well.
    frame.Grid().SetScrollValue(s.ResultTable.RowCount());
    frame.Refresh();
    app.processEvents();
    std::fprintf(stderr, "grid: %d rows, peak %.1f MB (%.1f MB before the search), %.3f s\n",
                 s.ResultTable.RowCount(), PeakMb(), before, clock.nsecsElapsed() / 1e9);
    SetHost(nullptr);
    return 0;
}
