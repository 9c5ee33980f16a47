// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSize>
#include <span>
#include <unordered_map>
#include <vector>

class SpaceTree;

// Squarified treemap of one level: rectangles for sizes inside rect, areas in proportion to
// the sizes, as close to squares as the row-by-row method gets them. Larger sizes go first;
// equal sizes keep their order, so the same input always gives the same picture. Returns the
// rectangles in the order of sizes; a size of 0 gets an empty rectangle.
std::vector<QRectF> SquarifiedLayout(std::span<const quint64> sizes, const QRectF& rect);

struct MapRect {
    QRectF rect;
    quint32 node;
    quint16 depth; // 0 for the shown folder's children
};

// The nested map of one folder of a tree at one size: its children fill the area, and each
// folder's children fill its rectangle inside a frame. Rectangles under a pixel are left
// out together with everything inside them. Parents come before their children.
class TreemapLayout {
public:
    void Build(const SpaceTree& tree, quint32 shown, QSize size, bool apparent);
    // Forgets the folders' sorted children, kept from one Build to the next so that a resize
    // only lays out again; needed when sizes in the tree changed.
    void Invalidate();

    const std::vector<MapRect>& Rects() const { return m_rects; }
    // The deepest node under point, or SpaceNode::NoNode.
    quint32 NodeAt(QPointF point) const;
    // The rectangle of node, or an empty one when it is not drawn.
    QRectF RectOf(quint32 node) const;

    static constexpr double Frame = 2.0;    // a folder's border, in pixels, on each side
    static constexpr double Caption = 14.0; // its top border when there is room for its name
    // Where a folder drawn at rect lays out its children: inside its frame, below its name
    // when the folder is large enough to carry one.
    static QRectF Inner(const QRectF& rect);
    static bool HasCaption(const QRectF& rect);

private:
    void LayOut(const SpaceTree& tree, quint32 folder, const QRectF& area, quint16 depth,
                bool apparent);

    std::vector<MapRect> m_rects;
    const std::vector<quint32>& SortedChildren(const SpaceTree& tree, quint32 folder,
                                               bool apparent);

    std::vector<quint64> m_sizes; // reused from folder to folder
    // Each folder's children with a size, largest first; what they were sorted for.
    std::unordered_map<quint32, std::vector<quint32>> m_sorted;
    const SpaceTree* m_sortedTree = nullptr;
    bool m_sortedApparent = false;
};
