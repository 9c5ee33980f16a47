// SPDX-License-Identifier: GPL-3.0-or-later
// The results grid's window over every file of a folder, for the memory benchmark:
//
//   tm_grid FOLDER      fills the results table as a File Search review does, shows the grid
//                       panel over it, scrolls to the end and prints the peak resident size
//
// Run it offscreen (QT_QPA_PLATFORM=offscreen) or on a display; the program folder is
// $TIDYMOOR_HOME (the search log).
#include "BenchTable.h"
#include "results/Results2Frame.h"
#include "search/SearchHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

class BenchHost : public SearchHost {
public:
    void Sleep(int) override {}
};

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
    RunRecord run;
    Results2Frame frame(run, nullptr);
    frame.resize(900, 500);
    frame.show();
    app.processEvents();
    const double before = PeakMb();

    FillTableWithEveryFile(run, folder);
    frame.FillResultsGrid(GridFill::First);
    app.processEvents();
    // The last page too, so that what scrolling needs is held as well.
    frame.Grid().SetScrollValue(run.Table.RowCount());
    frame.Refresh();
    app.processEvents();
    std::fprintf(stderr, "grid: %d rows, peak %.1f MB (%.1f MB before the search), %.3f s\n",
                 run.Table.RowCount(), PeakMb(), before, clock.nsecsElapsed() / 1e9);
    SetHost(nullptr);
    return 0;
}
