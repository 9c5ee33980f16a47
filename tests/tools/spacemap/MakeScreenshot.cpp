// SPDX-License-Identifier: GPL-3.0-or-later
// Draws docs/screenshots/space-map.png: the Space Map of a made-up home folder, measured for
// real, with the pointer over one file. Run under Xvfb (xvfb-run) with the program folder in
// TIDYMOOR_HOME, so that the files take their type groups' colours:
// tidymoor_spacemap_screenshot <output folder> [folder to measure instead of the made-up one].

#include "tools/spacemap/SpaceMapWindow.h"
#include "tools/spacemap/TreemapWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// Creates the parent folders first, so path must contain a slash. A file that cannot be opened is
// skipped without a message, and the picture then lacks it.
void Write(const QString& path, qint64 size) {
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    const QByteArray chunk(64 * 1024, 'm');
    // Real bytes are written because a file merely resized could take up no disk blocks. For 900
    // KB the loop writes 14 full chunks and a last one of 4096 bytes; left then drops below zero
    // and ends it.
    for (qint64 left = size; left > 0; left -= chunk.size())
        f.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
}

// The fixed seed gives the same file sizes on each run. The root must end in a slash, since folder
// names are appended to it directly.
void MakeHome(const QString& root) {
    QRandomGenerator rng(1998);
    struct Kind {
        const char* folder;
        const char* extension;
        int count;
        int kilobytes;
    };
    const Kind kinds[] = {
        {"Pictures/2025", "jpg", 60, 900},     {"Pictures/2026", "png", 40, 700},
        {"Music/Albums", "flac", 24, 3000},    {"Videos", "mkv", 3, 12000},
        {"Documents", "pdf", 30, 400},         {"Documents/Letters", "odt", 25, 60},
        {"Downloads", "iso", 1, 20000},        {"Downloads", "zip", 6, 2500},
        {"Projects/site", "html", 40, 20},     {"Projects/site/src", "c", 80, 30},
        {".cache/thumbnails", "png", 120, 25}, {".cache/app", "tmp", 30, 150},
        {"Projects/old", "bak", 12, 300},      {".local/state", "log", 10, 200},
    };
    for (const Kind& k : kinds) {
        for (int i = 0; i < k.count; ++i) {
            // The factor runs from 50 to 149 percent, so a nominal 400 KB becomes 200 to 596 KB.
            // The 64-bit type matters: 20000 * 1024 * 149 exceeds a 32-bit int.
            const qint64 size = qint64(k.kilobytes) * 1024 * (50 + rng.bounded(100)) / 100;
            Write(root + QStringLiteral("%1/file%2.%3")
                             .arg(QLatin1String(k.folder))
                             .arg(i)
                             .arg(QLatin1String(k.extension)),
                  size);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir dir;
    QString home = dir.path() + QStringLiteral("/home/");
    if (argc > 2)
        home = QString::fromLocal8Bit(argv[2]);
    else
        MakeHome(home);

    SpaceMapWindow window;
    window.resize(1180, 660);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.ChooseFolder(home);
    // Connected before Begin(), so the end of the measurement cannot slip by unrecorded.
    QSignalSpy ended(&window, &SpaceMapWindow::MeasureEnded);
    QElapsedTimer clock;
    clock.start();
    window.Begin();
    // Waits up to ten minutes, and also gives up when the measurement ended without a tree.
    if (!ended.wait(600000) || !window.Tree())
        return 1;
    // grab() paints the map right away, so the time printed next covers drawing as well as
    // measuring.
    window.Map->grab();
    std::fprintf(stderr, "measured and drawn in %.2f s\n", double(clock.elapsed()) / 1000.0);
    QTest::qWait(100);
    window.Map->grab();
    // Point at the largest file, as a user looking for what to remove would.
    const QAbstractItemModel* files = window.LargestFiles->model();
    if (files->rowCount() > 0) {
        // The row carries its node number as user data, and the layout turns that number into the
        // rectangle to point at.
        const quint32 node = files->index(0, 0).data(Qt::UserRole).toUInt();
        const QRectF r = window.Map->Layout().RectOf(node);
        QTest::mouseMove(window.Map, r.center().toPoint());
    }
    // Lets the event loop handle the pointer move before the window is captured.
    QTest::qWait(100);
    const QString path = out + QStringLiteral("/space-map.png");
    const bool ok = window.grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok ? 0 : 1;
}
