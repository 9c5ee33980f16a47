// SPDX-License-Identifier: GPL-3.0-or-later
// The squarified layout on its own, and nested over a tree.

#include "tools/spacemap/SpaceTree.h"
#include "tools/spacemap/TreemapLayout.h"

#include <QtTest>
#include <map>

using Sizes = std::vector<quint64>;
// Lets a Sizes value travel through QVariant, which the addColumn and QFETCH calls below depend
// on.
Q_DECLARE_METATYPE(Sizes)

namespace {

// Absolute slack for rounding in coordinates and side ratios.
constexpr double Eps = 1e-6;

// Shared edges count as inside, and each side may stick out by Eps.
bool Inside(const QRectF& inner, const QRectF& outer) {
    return inner.left() >= outer.left() - Eps && inner.top() >= outer.top() - Eps &&
           inner.right() <= outer.right() + Eps && inner.bottom() <= outer.bottom() + Eps;
}

// Rectangles that merely touch intersect with zero width or height, which isValid() rejects, so
// neighbours give 0.
double Overlap(const QRectF& a, const QRectF& b) {
    const QRectF i = a.intersected(b);
    return i.isValid() ? i.width() * i.height() : 0.0;
}

// A tree with one folder "sub" holding files of subSizes and the top holding files of
// topSizes, named f0, f1, ... in the order given.
SpaceTree MakeTree(const Sizes& topSizes, const Sizes& subSizes, bool reversed = false) {
    SpaceTree tree(QStringLiteral("/t/"));
    // The root becomes node 0, the parent passed for the top entries below.
    tree.AddRoot(SpaceNode());
    std::vector<std::pair<QByteArray, quint64>> top;
    for (size_t i = 0; i < topSizes.size(); ++i)
        top.push_back({"f" + QByteArray::number(qulonglong(i)), topSizes[i]});
    // Names were paired with sizes beforehand, so only the listing order flips: {50, 20} still
    // gives f0 = 50 and f1 = 20, but f1 is added first.
    if (reversed)
        std::reverse(top.begin(), top.end());
    quint64 subTotal = 0;
    for (quint64 s : subSizes)
        subTotal += s;
    SpaceNode sub;
    sub.flags = SpaceNode::IsFolder;
    // The folder goes in ahead of the files and so gets index 1, which tests below use directly.
    const quint32 subIndex = tree.AddChild(0, sub, "sub");
    for (const auto& [name, size] : top) {
        SpaceNode f;
        f.allocated = f.apparent = size;
        tree.AddChild(0, f, name);
    }
    for (size_t i = 0; i < subSizes.size(); ++i) {
        SpaceNode f;
        f.allocated = f.apparent = subSizes[i];
        tree.AddChild(subIndex, f, "g" + QByteArray::number(qulonglong(i)));
    }
    // Folders were added without a size and get their totals here, so this has to follow the last
    // AddChild.
    tree.AddUp();
    return tree;
}

} // namespace

// The first tests check SquarifiedLayout as plain geometry: area, containment and overlap. The
// later ones build small trees with MakeTree and check what TreemapLayout places for them. Nothing
// is painted.
class TestTreemapLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void squarified_data() {
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("one") << Sizes{7} << QRectF(0, 0, 100, 50);
        QTest::newRow("two equal") << Sizes{5, 5} << QRectF(0, 0, 100, 50);
        // The sizes add up to 24, the area of the 6 by 4 rectangle, so each item's area equals its
        // size.
        QTest::newRow("classic") << Sizes{6, 6, 4, 3, 2, 2, 1} << QRectF(0, 0, 6, 4);
        QTest::newRow("ascending input")
            << Sizes{1, 2, 3, 4, 5, 6, 7, 8} << QRectF(10, 20, 300, 200);
        QTest::newRow("tall area") << Sizes{9, 1, 1, 4, 4} << QRectF(0, 0, 20, 400);
        QTest::newRow("zeros among them") << Sizes{0, 10, 0, 30, 5} << QRectF(0, 0, 64, 64);
        // 37 is prime, so no grid of several rows and columns fits exactly. Each item should get
        // 333 * 111 / 37 = 999 square pixels.
        QTest::newRow("many equal") << Sizes(37, 4096) << QRectF(0, 0, 333, 111);
        // A size of 1 is entitled to about 5e-7 of a square pixel here, which tests the arithmetic
        // at extreme ratios.
        QTest::newRow("huge and tiny")
            << Sizes{4'000'000'000'000ull, 1, 1, 70'000'000ull} << QRectF(0, 0, 1920, 1080);
    }
    void squarified() {
        QFETCH(Sizes, sizes);
        QFETCH(QRectF, rect);
        const std::vector<QRectF> rects = SquarifiedLayout(sizes, rect);
        // Results are matched by index: rects[i] belongs to sizes[i], whatever order the layout
        // works in.
        QCOMPARE(rects.size(), sizes.size());
        long double total = 0;
        for (quint64 s : sizes)
            total += s;
        const double area = rect.width() * rect.height();
        for (size_t i = 0; i < rects.size(); ++i) {
            // A zero size still takes up a slot in the result, as an empty rectangle, so later
            // indexes do not shift.
            if (sizes[i] == 0) {
                QVERIFY(rects[i].isEmpty());
                continue;
            }
            QVERIFY2(Inside(rects[i], rect), qPrintable(QString::number(i)));
            // For two sizes of 5 in 100 by 50 this is 5 / 10 * 5000 = 2500. Right areas, no
            // overlap and nothing outside together mean that the rectangle is filled without gaps,
            // within the tolerances.
            const double want = double(sizes[i] / total) * area;
            QVERIFY2(qAbs(rects[i].width() * rects[i].height() - want) <= 1e-6 * area,
                     qPrintable(QStringLiteral("item %1").arg(i)));
            // Starting at i + 1 compares each pair once.
            for (size_t j = i + 1; j < rects.size(); ++j)
                QVERIFY2(Overlap(rects[i], rects[j]) <= 1e-9 * area,
                         qPrintable(QStringLiteral("items %1 and %2").arg(i).arg(j)));
        }
    }

    // Squarified means no long slivers where squares fit: equal sizes in a square area give
    // rectangles no worse than 2:1.
    void equalSizesComeOutNearlySquare() {
        // Each item gets 10000 square pixels, so a grid of 100 by 100 squares would be ideal; the
        // limit of 2:1 leaves the layout some freedom.
        const std::vector<QRectF> rects = SquarifiedLayout(Sizes(16, 1), QRectF(0, 0, 400, 400));
        for (const QRectF& r : rects)
            QVERIFY(std::max(r.width() / r.height(), r.height() / r.width()) <= 2.0 + Eps);
    }

    // Equal sizes keep their order: the same input gives the same picture, and in a tree the
    // order a folder happens to be listed in does not move anything.
    void equalSizesAreStable() {
        const Sizes sizes{8, 8, 8, 8, 3, 3};
        QCOMPARE(SquarifiedLayout(sizes, QRectF(0, 0, 90, 70)),
                 SquarifiedLayout(sizes, QRectF(0, 0, 90, 70)));

        // The four files of 50 tie with one another, and f4 with 20 ties with the folder, whose
        // files add up to 10 + 10.
        const SpaceTree listed = MakeTree({50, 50, 50, 50, 20}, {10, 10});
        const SpaceTree reversed = MakeTree({50, 50, 50, 50, 20}, {10, 10}, true);
        // Keyed by path because the same file has a different node index in the two trees.
        auto byName = [](const SpaceTree& tree) {
            TreemapLayout layout;
            layout.Build(tree, 0, QSize(240, 160), false);
            std::map<QString, QRectF> rects;
            for (const MapRect& r : layout.Rects())
                rects[tree.Path(r.node)] = r.rect;
            return rects;
        };
        QCOMPARE(byName(listed), byName(reversed));
    }

    void nestedRectanglesStayInsideTheirFolder_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("roomy") << QSize(640, 480);
        QTest::newRow("small") << QSize(60, 40);
        QTest::newRow("one row of pixels") << QSize(300, 1);
    }
    void nestedRectanglesStayInsideTheirFolder() {
        QFETCH(QSize, size);
        Sizes top;
        Sizes sub;
        // The largest top file is 40 * 40 * 97 = 155200, while the folder adds up to 820280, so it
        // outweighs each single file. The smallest entries are tiny by comparison, which brings
        // the one-pixel limit into play.
        for (quint64 i = 1; i <= 40; ++i) {
            top.push_back(i * i * 97);
            sub.push_back(i * 1000 + 7);
        }
        const SpaceTree tree = MakeTree(top, sub);
        TreemapLayout layout;
        layout.Build(tree, 0, size, false);
        const QRectF all(QPointF(0, 0), QSizeF(size));
        // Holds the rectangles seen so far. Looking up a parent with at() throws if it is absent,
        // so the test also requires a folder to be listed before its contents.
        std::map<quint32, QRectF> placed;
        for (const MapRect& r : layout.Rects()) {
            // Rectangles under a pixel are left out, and so is what they would hold.
            QVERIFY(r.rect.width() >= 1.0 && r.rect.height() >= 1.0);
            // Entries directly under node 0 may use the whole area, as the root has no frame.
            // Deeper ones must fit their folder's rectangle shrunk by Frame on each of the four
            // sides.
            const quint32 parent = tree.Parent(r.node);
            const QRectF outer =
                parent == 0
                    ? all
                    : placed.at(parent).adjusted(TreemapLayout::Frame, TreemapLayout::Frame,
                                                 -TreemapLayout::Frame, -TreemapLayout::Frame);
            QVERIFY(Inside(r.rect, outer));
            for (const auto& [other, rect] : placed) {
                // Only siblings must keep apart; an entry naturally overlaps the folder that
                // contains it.
                if (tree.Parent(other) == parent)
                    QVERIFY(Overlap(rect, r.rect) <= 1e-9);
            }
            placed[r.node] = r.rect;
        }
        if (size.height() > 1) {
            QVERIFY(placed.count(1)); // "sub", the largest, is drawn
            // The centre may fall on a file in the folder or on a spot where none was drawn, in
            // which case the folder itself is the answer.
            const quint32 hit = layout.NodeAt(placed.at(1).center());
            QVERIFY(hit == 1 || tree.Parent(hit) == 1);
        } else {
            // A folder one pixel high has no room inside its frame.
            for (const MapRect& r : layout.Rects())
                QCOMPARE(tree.Parent(r.node), quint32(0));
        }
    }

    void removedEntryLeavesTheMap() {
        SpaceTree tree = MakeTree({100, 300}, {50, 50});
        quint32 big = 0;
        for (quint32 i = 0; i < tree.Count(); ++i) {
            // f1 is the second top size, 300. Searching by name avoids relying on the order in
            // which MakeTree adds entries.
            if (tree.Name(i) == QLatin1String("f1"))
                big = i;
        }
        tree.Remove(big);
        // 100 + 300 + 50 + 50 is 500, less the removed 300. The total has to be right before
        // Build, as the layout shares out space by size.
        QCOMPARE(tree.Node(0).allocated, quint64(200));
        TreemapLayout layout;
        layout.Build(tree, 0, QSize(200, 100), false);
        // A node that was not placed is reported as an empty rectangle, while the folder at index
        // 1 keeps its place.
        QVERIFY(layout.RectOf(big).isEmpty());
        QVERIFY(!layout.RectOf(1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTreemapLayout)
#include "tst_treemaplayout.moc"
