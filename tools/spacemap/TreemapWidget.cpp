// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/TreemapWidget.h"

#include "tools/spacemap/SizeText.h"
#include "tools/spacemap/SpaceTree.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <array>

namespace {

// Draws the nested map into an image once and copies that image on each paint, with the outlines
// of the marked and hovered entries laid over it. Changes to the tree, the shown folder or the
// size kind only set m_stale; the next paint, pointer move, left click or entry listing then calls
// Render, which renews m_layout and m_picture together. Hit tests and arrow keys therefore work on
// the same rectangles as the picture. The accessible classes offer the shown folder's entries to a
// screen reader through handles cached per node.
const QColor FolderGround(232, 232, 226);
const QColor FolderFrame(70, 78, 110);
const QColor OtherFiles(168, 168, 168);
const QColor UnreadableMark(200, 40, 40);

// One rectangle of the map to a screen reader: an item of the map's list of entries.
class TreemapEntry : public QAccessibleInterface {
public:
    TreemapEntry(TreemapWidget* map, quint32 node) : m_map(map), m_node(node) {}
    // A handle may be asked after its map or tree has gone, so the order matters: the QPointer is
    // null once the widget is destroyed, then a tree must be set, then the number must lie in it.
    // text, rect and state rely on this before they use the map.
    bool isValid() const override {
        return m_map && m_map->Tree() && m_node < m_map->Tree()->Count();
    }
    // No QObject stands behind an entry, so Qt cannot drop the interface along with one;
    // ForgetEntryInterfaces has to delete it by its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_map ? m_map->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_map.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? m_map->EntryText(m_node) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        // The layout is in widget coordinates and a screen reader wants screen ones, so the corner
        // is mapped and the size kept. Rounding goes outward: an extent of 10.4 to 20.6 becomes 10
        // to 21 and still covers the whole rectangle.
        const QRect r = m_map->Layout().RectOf(m_node).toAlignedRect();
        return QRect(m_map->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.selected = isValid() && m_map->Marked() == m_node;
        return s;
    }
    quint32 Node() const { return m_node; }

private:
    QPointer<TreemapWidget> m_map;
    quint32 m_node;
};

// The map to a screen reader: a list of the shown folder's entries, largest first.
class TreemapAccessible : public QAccessibleWidget {
public:
    explicit TreemapAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::List) {}
    // TopEntries lays a stale map out first, so the count is right even before the first paint.
    int childCount() const override { return int(Map()->TopEntries().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<quint32> entries = Map()->TopEntries();
        if (index < 0 || size_t(index) >= entries.size())
            return nullptr;
        return Map()->EntryInterface(entries[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The cast gives null for a null child and for interfaces of other widgets, which both
        // answer -1. Entries are compared by node number, not by address.
        const auto* entry = dynamic_cast<const TreemapEntry*>(child);
        if (!entry)
            return -1;
        const std::vector<quint32> entries = Map()->TopEntries();
        const auto at = std::find(entries.begin(), entries.end(), entry->Node());
        return at == entries.end() ? -1 : int(at - entries.begin());
    }

private:
    // The cast holds because TreemapFactory creates this class only for objects reported as
    // TreemapWidget.
    TreemapWidget* Map() const { return static_cast<TreemapWidget*>(widget()); }
};

QAccessibleInterface* TreemapFactory(const QString& className, QObject* object) {
    // Qt passes the class name as text, so the literal has to follow a rename of the widget;
    // otherwise the map would get Qt's plain widget interface. Returning null leaves the object to
    // other factories.
    if (className == QLatin1String("TreemapWidget") && object && object->isWidgetType())
        return new TreemapAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

TreemapWidget::~TreemapWidget() {
    ForgetEntryInterfaces();
}

void TreemapWidget::ForgetEntryInterfaces() {
    // Handles hold a node number and ask for the rectangle each time, so they survive a zoom or
    // resize and are dropped only with the tree or the widget. The ids are dead after this loop;
    // without the clear below, EntryInterface would look them up again.
    for (const auto& [node, id] : m_entryInterfaces)
        QAccessible::deleteAccessibleInterface(QAccessible::Id(id));
    m_entryInterfaces.clear();
}

QAccessibleInterface* TreemapWidget::EntryInterface(quint32 node) {
    if (const auto known = m_entryInterfaces.find(node); known != m_entryInterfaces.end())
        return QAccessible::accessibleInterface(QAccessible::Id(known->second));
    auto* entry = new TreemapEntry(this, node);
    // Registering hands the entry to Qt's accessibility cache, which owns it from here on; the id
    // is kept to find and delete it later.
    m_entryInterfaces[node] = unsigned(QAccessible::registerAccessibleInterface(entry));
    return entry;
}

QString TreemapWidget::EntryText(quint32 node) const {
    // A number outside the tree gives an empty text, which lets SetMarked pass on its node
    // unchecked.
    if (!m_tree || node >= m_tree->Count())
        return {};
    const SpaceNode& n = m_tree->Node(node);
    return m_tree->Name(node) +
           (n.folder() ? QStringLiteral(" (folder), ") : QStringLiteral(", ")) +
           FullSizeText(n.bytes(m_apparent));
}

TreemapWidget::TreemapWidget(QWidget* parent)
    : QWidget(parent), m_hovered(SpaceNode::NoNode), m_marked(SpaceNode::NoNode) {
    // The static runs the lambda once, with the first map built, before anything can ask for that
    // map's interface.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(TreemapFactory);
        return true;
    }();
    (void)factoryInstalled;
    // Without tracking, move events come only while a button is held and hovering would not work.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole widget with an opaque image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

QColor TreemapWidget::GroupColour(quint8 group) {
    static const std::array<QColor, 12> palette = {
        QColor(230, 159, 0),   QColor(86, 180, 233), QColor(0, 158, 115),   QColor(240, 228, 66),
        QColor(0, 114, 178),   QColor(213, 94, 0),   QColor(204, 121, 167), QColor(120, 190, 60),
        QColor(150, 110, 200), QColor(90, 200, 190), QColor(190, 140, 90),  QColor(250, 130, 130)};
    // Tested before the remainder: NoGroup is 255, and 255 % 12 is 3, which would paint ungrouped
    // files yellow. Groups past the palette start over, so group 14 shares the colour of group 2.
    if (group == SpaceNode::NoGroup)
        return OtherFiles;
    return palette[group % palette.size()];
}

void TreemapWidget::SetTree(const SpaceTree* tree) {
    // Node numbers of the old tree mean nothing in the new one, so handles, hover, mark and sorted
    // children all go. The hover is reset without HoverChanged, while ShownChanged is sent even if
    // the number was already 0, since 0 is now another folder.
    ForgetEntryInterfaces();
    m_tree = tree;
    m_shown = 0;
    m_hovered = SpaceNode::NoNode;
    m_marked = SpaceNode::NoNode;
    m_layout.Invalidate();
    m_stale = true;
    update();
    Q_EMIT ShownChanged(m_shown);
}

void TreemapWidget::SetApparent(bool apparent) {
    if (apparent == m_apparent)
        return;
    m_apparent = apparent;
    m_stale = true;
    update();
}

void TreemapWidget::SetShown(quint32 node) {
    // Files, numbers outside the tree and the folder already shown are ignored without a signal.
    if (!m_tree || node >= m_tree->Count() || !m_tree->Node(node).folder() || node == m_shown)
        return;
    // Set before the signals below, so that a slot calling Shown() gets the new folder.
    m_shown = node;
    m_stale = true;
    SetHovered(SpaceNode::NoNode);
    update();
    Q_EMIT ShownChanged(m_shown);
}

bool TreemapWidget::GoUp() {
    // Node 0 is the root of the tree and has nothing above it.
    if (!m_tree || m_shown == 0)
        return false;
    SetShown(m_tree->Parent(m_shown));
    return true;
}

void TreemapWidget::TreeChanged() {
    // Unlike SetTree this keeps m_shown and m_marked, so the shown folder must still be a valid
    // node after the change.
    m_layout.Invalidate();
    m_stale = true;
    SetHovered(SpaceNode::NoNode);
    update();
}

void TreemapWidget::SetMarked(quint32 node) {
    // The mark is an outline painted over the finished picture, so a repaint is enough and m_stale
    // stays as it is.
    if (node == m_marked)
        return;
    m_marked = node;
    // The map is a picture: a screen reader learns which entry is chosen, and how large it
    // is, from the description, which Qt announces when it changes.
    setAccessibleDescription(EntryText(node));
    update();
}

void TreemapWidget::Render() {
    m_drawnSize = size();
    m_stale = false;
    const qreal ratio = devicePixelRatioF();
    // The image has device pixels, but its ratio lets the painter go on in widget coordinates: a
    // 400 by 300 map at ratio 2 gets 800 by 600 pixels. The ratio must be set before a painter
    // opens on the image.
    m_picture = QImage(m_drawnSize * ratio, QImage::Format_RGB32);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(palette().color(QPalette::Window));
    if (!m_tree) {
        // Empties the rectangles too, so no outline or entry of an earlier tree remains.
        m_layout = TreemapLayout();
        QPainter p(&m_picture);
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(QRect(QPoint(0, 0), m_drawnSize), Qt::AlignCenter,
                   QStringLiteral("Choose a folder and click Begin."));
        return;
    }
    m_layout.Build(*m_tree, m_shown, m_drawnSize, m_apparent);

    QPainter p(&m_picture);
    p.fillRect(QRect(QPoint(0, 0), m_drawnSize), FolderGround);
    QFont captionFont = font();
    captionFont.setPixelSize(int(TreemapLayout::Caption) - 3);
    p.setFont(captionFont);
    p.setPen(Qt::white);
    const QFontMetrics metrics(captionFont);
    const QBrush unreadable(UnreadableMark, Qt::BDiagPattern);
    const QColor unreadableTint(UnreadableMark.red(), UnreadableMark.green(), UnreadableMark.blue(),
                                40);
    // Whole pixels: solid fills of integer rectangles take the painter's fast path, which keeps
    // a resize of a map of many thousand rectangles smooth.
    auto snap = [](const QRectF& r) {
        // A QRect built from two points includes its last pixel, hence the -1: 10.3 to 19.8
        // becomes pixels 10 to 19, and a neighbour starting at 19.8 begins at 20, without gap or
        // overlap. An extent of 10.2 to 10.4 becomes 10 to 9, which is empty and skipped below.
        return QRect(QPoint(qRound(r.left()), qRound(r.top())),
                     QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
    };
    // One slot for each value a quint8 can take, so n.group indexes both tables unchecked, and the
    // colours are worked out once instead of per rectangle.
    std::array<QColor, 256> fill;
    std::array<QColor, 256> edge;
    for (int g = 0; g < 256; ++g) {
        fill[size_t(g)] = GroupColour(quint8(g));
        edge[size_t(g)] = fill[size_t(g)].darker(135);
    }
    // Relies on parents coming before their children: each folder's ground is painted first and
    // its contents over it.
    for (const MapRect& r : m_layout.Rects()) {
        const SpaceNode& n = m_tree->Node(r.node);
        const QRect box = snap(r.rect);
        if (box.isEmpty())
            continue;
        if (n.folder()) {
            p.fillRect(box, FolderFrame);
            const QRect inner = box.adjusted(1, 1, -1, -1);
            // A box 2 pixels wide or high has no inside left and stays solid frame colour.
            if (inner.isValid()) {
                p.fillRect(inner, FolderGround);
                if (n.flags & SpaceNode::Unreadable) {
                    p.fillRect(inner, unreadableTint);
                    p.fillRect(inner, unreadable);
                }
            }
            // Asks with the unrounded rectangle, the one the layout worked with; the snapped box
            // could fall on the other side of the size limit.
            if (TreemapLayout::HasCaption(r.rect)) {
                p.fillRect(QRect(box.left(), box.top(), box.width(), int(TreemapLayout::Caption)),
                           FolderFrame);
                const QRect caption(box.left() + 3, box.top(), box.width() - 6,
                                    int(TreemapLayout::Caption) - 1);
                p.drawText(
                    caption, Qt::AlignLeft | Qt::AlignVCenter,
                    metrics.elidedText(m_tree->Name(r.node), Qt::ElideRight, caption.width()));
            }
        } else if (box.width() >= 4 && box.height() >= 4) {
            // A thin darker edge keeps neighbouring files of one type apart.
            p.fillRect(box, edge[n.group]);
            p.fillRect(box.adjusted(1, 1, -1, -1), fill[n.group]);
        } else {
            // With an edge, a file 3 pixels wide would keep a single pixel of its own colour, so
            // small ones are filled whole.
            p.fillRect(box, fill[n.group]);
        }
    }
}

void TreemapWidget::paintEvent(QPaintEvent*) {
    // The size test catches a resize, for which no handler sets m_stale.
    if (m_stale || m_drawnSize != size())
        Render();
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
    auto outline = [&](quint32 node, const QColor& colour) {
        // Empty for a node that is not drawn, such as a mark outside the shown folder; it then
        // gets no outline.
        const QRectF r = m_layout.RectOf(node);
        if (r.isEmpty())
            return;
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 pixel to each side of its path, so moving the path in by 1 keeps
        // the outline inside the rectangle.
        p.drawRect(r.adjusted(1, 1, -1, -1));
    };
    if (m_marked != SpaceNode::NoNode)
        outline(m_marked, Qt::black);
    if (m_hovered != SpaceNode::NoNode)
        outline(m_hovered, Qt::white);
}

void TreemapWidget::SetHovered(quint32 node) {
    // Moves within one rectangle end here, without a repaint or a signal.
    if (node == m_hovered)
        return;
    m_hovered = node;
    update();
    Q_EMIT HoverChanged(node);
}

void TreemapWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_tree)
        return;
    // A move can arrive before the paint that update() queued; the old layout would then name a
    // node of the previous folder.
    if (m_stale || m_drawnSize != size())
        Render();
    SetHovered(m_layout.NodeAt(event->position()));
}

void TreemapWidget::mousePressEvent(QMouseEvent* event) {
    if (!m_tree)
        return;
    if (event->button() == Qt::RightButton) {
        GoUp();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_stale || m_drawnSize != size())
        Render();
    quint32 node = m_layout.NodeAt(event->position());
    if (node == SpaceNode::NoNode)
        return;
    // One level at a time: into the shown folder's child under the pointer.
    const quint32 clicked = node;
    // Climbs until the parent is the shown folder. With 0 shown and file 9 in folder 5 in folder
    // 2, a click on 9 goes to 5, then 2, and zooms into 2. FileClicked is left for files lying
    // directly in the shown folder, where the loop does not run.
    for (quint32 up = m_tree->Parent(node); up != m_shown && up != SpaceNode::NoNode;
         up = m_tree->Parent(node))
        node = up;
    if (m_tree->Node(node).folder())
        SetShown(node);
    else
        Q_EMIT FileClicked(clicked);
}

std::vector<quint32> TreemapWidget::TopEntries() {
    std::vector<quint32> entries;
    if (!m_tree)
        return entries;
    if (m_stale || m_drawnSize != size())
        Render();
    // The order is the layout's own, which places larger sizes first; entries too small to be
    // drawn are missing.
    for (const MapRect& r : m_layout.Rects())
        if (r.depth == 0 && !r.rect.isEmpty())
            entries.push_back(r.node);
    return entries;
}

void TreemapWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Backspace:
        GoUp();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Into the chosen folder; a marked entry deeper down (from the lists) is reached by the
        // way a click on it would take, one level below the shown folder.
        if (m_tree && m_marked != SpaceNode::NoNode && m_marked < m_tree->Count()) {
            quint32 node = m_marked;
            // Ends at NoNode when the mark is not below the shown folder, as right after zooming
            // into the marked folder itself; Enter then does nothing.
            while (node != SpaceNode::NoNode && m_tree->Parent(node) != m_shown)
                node = m_tree->Parent(node);
            if (node != SpaceNode::NoNode && m_tree->Node(node).folder())
                SetShown(node);
        }
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_End: {
        const std::vector<quint32> entries = TopEntries();
        if (entries.empty())
            return;
        const auto at = std::find(entries.begin(), entries.end(), m_marked);
        const bool forward = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
        const bool back = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up;
        // Stays 0 for Home and for an arrow key when the mark is not among the entries. Otherwise
        // a step stops at the ends: with 5 entries, forward from 4 gives min(5, 4) = 4.
        size_t i = 0;
        if (event->key() == Qt::Key_End)
            i = entries.size() - 1;
        else if (at != entries.end() && forward)
            i = std::min(size_t(at - entries.begin()) + 1, entries.size() - 1);
        else if (at != entries.end() && back)
            i = size_t(at - entries.begin()) - (at == entries.begin() ? 0 : 1);
        // Marked before the signal, so a slot already sees the new mark.
        SetMarked(entries[i]);
        Q_EMIT EntryChosen(entries[i]);
        return;
    }
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void TreemapWidget::leaveEvent(QEvent*) {
    // No move event reports that the pointer has left the map, so the hover is cleared here.
    SetHovered(SpaceNode::NoNode);
}
