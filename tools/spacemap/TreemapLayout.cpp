// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/TreemapLayout.h"

#include "tools/spacemap/SpaceTree.h"

#include <algorithm>
#include <numeric>

namespace {

// The worst aspect ratio of a row of areas laid along a side of length side.
double Worst(double sum, double smallest, double largest, double side) {
    const double s2 = sum * sum;
    const double w2 = side * side;
    // The row is sum / side thick and an area a is a * side / sum long, so the largest area gives
    // the worst ratio one way and the smallest the other. Areas 6 and 6 along side 4 are 3 by 2
    // each: max(0.67, 1.5) = 1.5. No area may be 0.
    return std::max(w2 * largest / s2, s2 / (w2 * smallest));
}

} // namespace

// Rectangles come back at the index of their size, not in sorted order. A size of 0 gets an empty
// rectangle, and so does every size when rect has no area.
std::vector<QRectF> SquarifiedLayout(std::span<const quint64> sizes, const QRectF& rect) {
    std::vector<QRectF> out(sizes.size());
    std::vector<size_t> order;
    order.reserve(sizes.size());
    long double total = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] > 0) {
            order.push_back(i);
            total += sizes[i];
        }
    }
    if (order.empty() || rect.width() <= 0 || rect.height() <= 0)
        return out;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });

    const double scale = double((rect.width() * rect.height()) / total);
    QRectF free = rect;
    size_t start = 0;
    while (start < order.size()) {
        const bool wide = free.width() >= free.height();
        const double side = wide ? free.height() : free.width();
        // Grow the row while that makes its worst rectangle squarer.
        double sum = double(sizes[order[start]]) * scale;
        double largest = sum;
        double smallest = sum;
        size_t end = start + 1;
        double worst = Worst(sum, smallest, largest, side);
        // Sizes 4, 2, 2 in a 4 by 2 area: the 4 alone is a square (worst 1), and adding a 2 would
        // make it 4.5, so the row closes at 2 by 2. In the 2 by 2 left over, both 2s share a row,
        // as a tie at 2 does not stop it.
        while (end < order.size()) {
            const double a = double(sizes[order[end]]) * scale;
            // largest stays the row's first area, since the sizes come in descending order.
            const double next = Worst(sum + a, std::min(smallest, a), largest, side);
            if (next > worst)
                break;
            sum += a;
            smallest = std::min(smallest, a);
            worst = next;
            ++end;
        }
        // The last row takes whatever is left, so rounding never leaves a sliver uncovered.
        const double thickness =
            end == order.size() ? (wide ? free.width() : free.height()) : sum / side;
        double along = wide ? free.top() : free.left();
        for (size_t k = start; k < end; ++k) {
            const double a = double(sizes[order[k]]) * scale;
            double length = a / thickness;
            // The last rectangle runs to the edge of the free area, taking up the rounding of
            // those before it.
            if (k + 1 == end)
                length = (wide ? free.bottom() : free.right()) - along;
            out[order[k]] = wide ? QRectF(free.left(), along, thickness, length)
                                 : QRectF(along, free.top(), length, thickness);
            along += length;
        }
        if (wide)
            free.setLeft(free.left() + thickness);
        else
            free.setTop(free.top() + thickness);
        start = end;
    }
    return out;
}

// Build notices only another tree address or another kind of size. After a removal or a change of
// bytes in the same tree, the kept orders are stale until this is called.
void TreemapLayout::Invalidate() {
    m_sorted.clear();
    m_sortedTree = nullptr;
}

void TreemapLayout::Build(const SpaceTree& tree, quint32 shown, QSize size, bool apparent) {
    m_rects.clear();
    if (&tree != m_sortedTree || apparent != m_sortedApparent) {
        m_sorted.clear();
        m_sortedTree = &tree;
        m_sortedApparent = apparent;
    }
    if (size.isEmpty() || shown >= tree.Count())
        return;
    LayOut(tree, shown, QRectF(0, 0, size.width(), size.height()), 0, apparent);
}

const std::vector<quint32>& TreemapLayout::SortedChildren(const SpaceTree& tree, quint32 folder,
                                                          bool apparent) {
    auto [it, added] = m_sorted.try_emplace(folder);
    std::vector<quint32>& order = it->second;
    // Sorted by an earlier layout: a new window size or shown folder reuses the order and only
    // computes rectangles again.
    if (!added)
        return order;
    for (const quint32 c : tree.Children(folder)) {
        const SpaceNode& n = tree.Node(c);
        if (!(n.flags & SpaceNode::Removed) && n.bytes(apparent) > 0)
            order.push_back(c);
    }
    // Largest first, ties by name, so a remeasured tree with the same sizes looks the same
    // whatever order the file system lists it in.
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        const quint64 sa = tree.Node(a).bytes(apparent);
        const quint64 sb = tree.Node(b).bytes(apparent);
        if (sa != sb)
            return sa > sb;
        return tree.NameBytes(a) < tree.NameBytes(b);
    });
    return order;
}

void TreemapLayout::LayOut(const SpaceTree& tree, quint32 folder, const QRectF& area, quint16 depth,
                           bool apparent) {
    const std::vector<quint32>& order = SortedChildren(tree, folder, apparent);
    if (order.empty())
        return;
    // All levels of the recursion share m_sizes, so it must be used up before the first nested
    // LayOut refills it.
    m_sizes.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        m_sizes[i] = tree.Node(order[i]).bytes(apparent);
    const std::vector<QRectF> rects = SquarifiedLayout(m_sizes, area);
    const size_t firstOwn = m_rects.size();
    for (size_t i = 0; i < order.size(); ++i) {
        const QRectF& r = rects[i];
        // A folder too thin to show is not entered either, as the loop below sees only the
        // rectangles kept here.
        if (r.width() < 1.0 || r.height() < 1.0)
            continue;
        m_rects.push_back({r, order[i], depth});
    }
    const size_t lastOwn = m_rects.size();
    // Nested calls append to m_rects while this runs, so the end is fixed beforehand. Placing all
    // of this folder's rectangles before going deeper gives the parent-first order NodeAt needs.
    for (size_t k = firstOwn; k < lastOwn; ++k) {
        const quint32 node = m_rects[k].node;
        if (!tree.Node(node).folder())
            continue;
        const QRectF inner = Inner(m_rects[k].rect);
        if (inner.width() >= 1.0 && inner.height() >= 1.0)
            LayOut(tree, node, inner, quint16(depth + 1), apparent);
    }
}

bool TreemapLayout::HasCaption(const QRectF& rect) {
    return rect.width() >= 60.0 && rect.height() >= 48.0;
}

// A rectangle smaller than its frame comes out with a negative width or height, which LayOut's
// size check turns away.
QRectF TreemapLayout::Inner(const QRectF& rect) {
    return rect.adjusted(Frame, HasCaption(rect) ? Caption : Frame, -Frame, -Frame);
}

quint32 TreemapLayout::NodeAt(QPointF point) const {
    // Children follow their parents, so the last hit is the deepest.
    for (auto it = m_rects.rbegin(); it != m_rects.rend(); ++it) {
        if (it->rect.contains(point))
            return it->node;
    }
    return SpaceNode::NoNode;
}

// Empty for a node that was not laid out, for instance one too thin or outside the shown folder.
QRectF TreemapLayout::RectOf(quint32 node) const {
    for (const MapRect& r : m_rects) {
        if (r.node == node)
            return r.rect;
    }
    return {};
}
