// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/spacemap/TreemapLayout.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <unordered_map>
#include <vector>

class QAccessibleInterface;
class SpaceTree;

// The space map itself: one rectangle per file and folder of the shown folder, nested, area
// by size, files coloured by type group and folders framed. A click on a folder zooms into
// it; Backspace or a right-click goes back up. From the keyboard the arrow keys walk the shown
// folder's entries, largest first, and Enter zooms into the chosen folder. The picture is drawn
// once per size, folder and size kind and then only copied, so hovering and repainting cost
// nothing.
class TreemapWidget : public QWidget {
    Q_OBJECT
public:
    explicit TreemapWidget(QWidget* parent = nullptr);
    ~TreemapWidget() override;

    // tree stays owned by the caller; nullptr empties the map.
    void SetTree(const SpaceTree* tree);
    void SetApparent(bool apparent);
    void SetShown(quint32 node);
    quint32 Shown() const { return m_shown; }
    // Up to the folder above the shown one; false at the top.
    bool GoUp();
    // The tree changed under the map (a removal): lay it out anew.
    void TreeChanged();
    void SetMarked(quint32 node);

    const TreemapLayout& Layout() const { return m_layout; }
    const SpaceTree* Tree() const { return m_tree; }
    quint32 Marked() const { return m_marked; }
    // The shown folder's own entries as laid out, largest first.
    std::vector<quint32> TopEntries();
    // What a screen reader says of node: its name, whether it is a folder, its size.
    QString EntryText(quint32 node) const;
    // The screen reader's handle on node, made once and kept until the map changes.
    QAccessibleInterface* EntryInterface(quint32 node);
    quint32 HoveredNode() const { return m_hovered; }

    // Files of group i, in the groups file's order; other files are grey.
    static QColor GroupColour(quint8 group);

Q_SIGNALS:
    void ShownChanged(quint32 node);
    void HoverChanged(quint32 node); // SpaceNode::NoNode when the pointer is over nothing
    void FileClicked(quint32 node);
    // The arrow keys moved to node, an entry of the shown folder.
    void EntryChosen(quint32 node);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Render();
    void SetHovered(quint32 node);
    // The entries' handles stand for rectangles of one layout: a new one drops them.
    void ForgetEntryInterfaces();

    const SpaceTree* m_tree = nullptr;
    bool m_apparent = false;
    quint32 m_shown = 0;
    quint32 m_hovered;
    quint32 m_marked;
    TreemapLayout m_layout;
    QImage m_picture;
    // What m_picture was drawn for; any difference redraws it at the next paint.
    QSize m_drawnSize;
    bool m_stale = true;
    std::unordered_map<quint32, unsigned> m_entryInterfaces; // node -> QAccessible::Id
};
