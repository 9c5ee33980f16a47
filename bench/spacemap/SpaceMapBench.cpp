// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the Space Map is on a large tree: the measurement against du -x -s on the same
// tree, the memory per entry, the first picture, and redrawing while the window is resized.
//
//   SpaceMapBench TREE [runs]
//
// Runs offscreen; every time is a median over the runs, with the tree warm in the page cache.

#include "tools/spacemap/SpaceMeasure.h"
#include "tools/spacemap/TreemapWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double Seconds(QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: SpaceMapBench TREE [runs]\n");
        return 2;
    }
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

    std::vector<double> walks;
    std::vector<double> dus;
    MeasureResult kept;
    for (int i = 0; i < runs + 1; ++i) { // the first of each only warms the cache
        QElapsedTimer t;
        t.start();
        MeasureResult result = MeasureSpace(tree);
        const double walk = Seconds(t);
        if (result.status != MeasureResult::Done) {
            std::fprintf(stderr, "cannot measure %s\n", argv[1]);
            return 1;
        }
        t.restart();
        QProcess du;
        du.start(QStringLiteral("du"),
                 {QStringLiteral("-x"), QStringLiteral("-B1"), QStringLiteral("-s"), tree});
        du.waitForFinished(-1);
        const double duTime = Seconds(t);
        if (i > 0) {
            walks.push_back(walk);
            dus.push_back(duTime);
        }
        const quint64 duBytes =
            QString::fromUtf8(du.readAllStandardOutput()).section('\t', 0, 0).toULongLong();
        if (duBytes != result.tree->Node(0).allocated)
            std::fprintf(stderr, "du counts %llu bytes, the measurement %llu\n",
                         (unsigned long long)duBytes,
                         (unsigned long long)result.tree->Node(0).allocated);
        kept = std::move(result);
    }
    const SpaceTree& measured = *kept.tree;
    std::printf("entries            %zu\n", measured.Count());
    std::printf("bytes per entry    %.1f (nodes %zu + names)\n",
                double(measured.MemoryBytes()) / double(measured.Count()), sizeof(SpaceNode));
    std::printf("measure, median    %.3f s\n", Median(walks));
    std::printf("du -x -s, median   %.3f s\n", Median(dus));

    // Cancel in the middle of a measurement: how long until the worker has returned.
    std::vector<double> cancels;
    for (int i = 0; i < runs; ++i) {
        std::atomic<bool> cancel{false};
        MeasureOptions options;
        options.cancel = &cancel;
        QElapsedTimer t;
        std::thread worker([&] { MeasureSpace(tree, options); });
        std::this_thread::sleep_for(std::chrono::duration<double>(Median(walks) / 2));
        t.start();
        cancel = true;
        worker.join();
        cancels.push_back(Seconds(t) * 1000);
    }
    std::printf("cancel             median %.2f ms, slowest %.2f ms\n", Median(cancels),
                *std::max_element(cancels.begin(), cancels.end()));

    TreemapWidget map;
    map.resize(1000, 700);
    std::vector<double> first;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        map.SetTree(&measured);
        map.grab(); // lays out, draws the picture and paints it once
        first.push_back(Seconds(t) * 1000);
    }
    std::printf("first picture      %.1f ms at 1000x700 (%zu rectangles)\n", Median(first),
                map.Layout().Rects().size());

    // A drag of the window's corner: a new size for every frame, in both size kinds.
    for (bool apparent : {false, true}) {
        map.SetApparent(apparent);
        std::vector<double> frames;
        for (int run = 0; run < runs; ++run) {
            for (int step = 0; step < 40; ++step) {
                map.resize(800 + step * 20, 500 + step * 12);
                QElapsedTimer t;
                t.start();
                map.grab();
                frames.push_back(Seconds(t) * 1000);
            }
        }
        std::printf("resize frame, %-9s median %.1f ms, slowest %.1f ms (%zu rectangles)\n",
                    apparent ? "apparent" : "allocated", Median(frames),
                    *std::max_element(frames.begin(), frames.end()), map.Layout().Rects().size());
    }
    map.SetApparent(false);
    // The same sizes, layout alone (its sorted folders are kept from the frames above).
    std::vector<double> layouts;
    TreemapLayout layout;
    for (int run = 0; run < runs; ++run) {
        for (int step = 0; step < 40; ++step) {
            QElapsedTimer t;
            t.start();
            layout.Build(measured, 0, QSize(800 + step * 20, 500 + step * 12), false);
            layouts.push_back(Seconds(t) * 1000);
        }
    }
    std::printf("  of it, layout    median %.1f ms, slowest %.1f ms\n", Median(layouts),
                *std::max_element(layouts.begin(), layouts.end()));
    // Hovering and repainting at one size only copy the picture.
    std::vector<double> repaint;
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer t;
        t.start();
        map.grab();
        repaint.push_back(Seconds(t) * 1000);
    }
    std::printf("repaint, same size %.2f ms\n", Median(repaint));
    return 0;
}
