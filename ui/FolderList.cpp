// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FolderList.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QImage>
#include <QtMath>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <algorithm>

namespace {

// Holds each entry's full "/"-ended path, since the entry's text is only for display.
constexpr int PathRole = Qt::UserRole;

// The subfolders in the order the list shows them: the plain ones first, then the hidden
// ones, each group in the collator's order. Hidden folders are there to be chosen as a start
// folder too, but the folders a user made stay where the eye looks first.
QStringList Subfolders(const QString& folder) {
    QStringList plain;
    QStringList hidden;
    std::unique_ptr<Folder> handle = ThePlatform().OpenFolder(folder);
    // A folder that cannot be opened simply has no subfolders to show.
    if (!handle)
        return plain;
    const auto& entries = handle->Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const FolderEntry& e = entries[i];
        // The kind alone does not settle a link or an unknown entry, so only these cost a further
        // call by path.
        const bool isFolder = e.kind == EntryKind::Folder ||
                              ((e.kind == EntryKind::Unknown || e.kind == EntryKind::Link) &&
                               ThePlatform().IsFolder(folder + e.name + QLatin1Char('/')));
        if (isFolder)
            (e.name.startsWith(QLatin1Char('.')) ? hidden : plain) << e.name;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "disk2" before "disk10".
    collator.setNumericMode(true);
    std::sort(plain.begin(), plain.end(), collator);
    std::sort(hidden.begin(), hidden.end(), collator);
    return plain + hidden;
}

} // namespace

// The list's frame, drawn again over its viewport and scroll bar on whole device pixels. At a
// fractional scale the list sits at half a device pixel, each child's place is rounded on its
// own, and the style's one-pixel lines land between pixels: at 1.5x the right and bottom lines
// were covered by the scroll bar and viewport, or fell outside the list.
class FolderListFrame : public QWidget {
public:
    explicit FolderListFrame(FolderList* list) : QWidget(list), m_list(list) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const int w = width();
        const int h = height();
        if (w < 3 || h < 3)
            return;
        // The colours are the style's: its frame drawn at 1x, read off the middle of each side.
        QImage flat(size(), QImage::Format_ARGB32_Premultiplied);
        flat.fill(Qt::transparent);
        {
            QPainter p(&flat);
            m_list->drawFrame(&p);
        }
        QPainter painter(this);
        const QTransform toDevice = painter.deviceTransform();
        const qreal ratio = toDevice.m11();
        // The device pixels wholly inside the list, in the window's device coordinates.
        const int left = qCeil(toDevice.dx());
        const int top = qCeil(toDevice.dy());
        const int right = qFloor(toDevice.dx() + w * ratio);
        const int bottom = qFloor(toDevice.dy() + h * ratio);
        const int line = qMax(1, qFloor(m_list->frameWidth() * ratio));
        painter.setWorldTransform(toDevice.inverted());
        painter.fillRect(QRect(left, top, right - left, line), flat.pixelColor(w / 2, 0));
        painter.fillRect(QRect(left, bottom - line, right - left, line),
                         flat.pixelColor(w / 2, h - 1));
        painter.fillRect(QRect(left, top, line, bottom - top), flat.pixelColor(0, h / 2));
        painter.fillRect(QRect(right - line, top, line, bottom - top), flat.pixelColor(w - 1, h / 2));
    }

private:
    FolderList* m_list;
};

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(10);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    // The panels that own a list give it their caption; this is for those that have none.
    setAccessibleName(QStringLiteral("Folders"));
    connect(this, &QTreeWidget::itemClicked, this, &FolderList::OnItemClicked);
    connect(this, &QTreeWidget::currentItemChanged, this, &FolderList::OnCurrentChanged);
    m_frame = new FolderListFrame(this);
    m_frame->setGeometry(rect());
}

void FolderList::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    m_frame->setGeometry(rect());
    m_frame->raise();
}

void FolderList::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    // The scroll bars' holders are placed and raised by the list's own layout.
    m_frame->raise();
}

// The comparison is exact, so path needs its closing slash to be found.
QTreeWidgetItem* FolderList::ItemFor(const QString& path) const {
    for (QTreeWidgetItemIterator it(const_cast<FolderList*>(this)); *it; ++it) {
        if ((*it)->data(0, PathRole).toString() == path)
            return *it;
    }
    return nullptr;
}

bool FolderList::SetPath(const QString& root, const QString& folder) {
    QString path = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // A folder outside the drive is replaced by the drive's root: "/home/" with the root "/mnt/a/"
    // opens "/mnt/a/". Fill relies on m_open beginning with m_root.
    if (!path.startsWith(root))
        path = root;
    // Tested before a member changes, so that a failure leaves the list and its paths as they
    // were.
    if (!ThePlatform().OpenFolder(path))
        return false;
    m_root = root;
    m_open = path;
    m_path = path;
    Fill();
    return true;
}

void FolderList::Reread() {
    if (m_open.isEmpty())
        return;
    const QString before = m_path;
    QString open = m_open;
    while (open != m_root && !ThePlatform().OpenFolder(open))
        open = open.left(open.lastIndexOf(QLatin1Char('/'), -2) + 1);
    if (!ThePlatform().OpenFolder(open))
        return;
    m_open = open;
    Fill();
    QTreeWidgetItem* kept = ItemFor(before);
    m_path = kept ? before : m_open;
    if (kept) {
        const QSignalBlocker blocker(this);
        setCurrentItem(kept);
    }
    if (m_path != before)
        Q_EMIT FolderClicked(m_path);
}

void FolderList::Fill() {
    const QSignalBlocker blocker(this);
    m_filling = true;
    clear();
    QStyle* style = QApplication::style();
    const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style->standardIcon(QStyle::SP_DirClosedIcon);

    // The chain from the root down to the open folder, each one step further in.
    QTreeWidgetItem* parent = new QTreeWidgetItem(this, {PathCodec::DisplayText(m_root)});
    parent->setIcon(0, open);
    parent->setData(0, PathRole, m_root);
    QString walked = m_root;
    // With the root "/mnt/a/" and "/mnt/a/x/y/" open, the rest is "x/y/", which makes entries for
    // "/mnt/a/x/" and "/mnt/a/x/y/".
    for (const QString& name :
         m_open.mid(m_root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        walked += name + QLatin1Char('/');
        auto* item = new QTreeWidgetItem(parent, {PathCodec::DisplayText(name)});
        item->setIcon(0, open);
        item->setData(0, PathRole, walked);
        parent = item;
    }
    for (const QString& name : Subfolders(m_open)) {
        auto* item = new QTreeWidgetItem(parent, {PathCodec::DisplayText(name)});
        item->setIcon(0, closed);
        item->setData(0, PathRole, m_open + name + QLatin1Char('/'));
    }
    // The user cannot expand entries here, so the chain has to be opened by code.
    expandAll();
    setCurrentItem(parent);
    scrollToItem(parent, QAbstractItemView::PositionAtTop);
    m_filling = false;
}

void FolderList::OnItemClicked(QTreeWidgetItem* item) {
    if (!item)
        return;
    // The open folder too is read again: a folder made since it was listed must show.
    const QString path = item->data(0, PathRole).toString();
    if (!SetPath(m_root, path))
        return;
    m_path = m_open;
    Q_EMIT FolderClicked(m_path);
}

void FolderList::OnCurrentChanged(QTreeWidgetItem* item) {
    // A click reaches here before itemClicked and opens the entry there; only the keyboard
    // makes a highlight that stays a highlight.
    if (m_filling || m_pressing || !item)
        return;
    m_path = item->data(0, PathRole).toString();
    Q_EMIT FolderClicked(m_path);
}

void FolderList::mousePressEvent(QMouseEvent* event) {
    m_pressing = true;
    // The base class changes the current item inside this call, so the flag needs to be up only
    // this long.
    QTreeWidget::mousePressEvent(event);
    m_pressing = false;
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
        if (event->modifiers() == Qt::NoModifier) {
            Reread();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Opens the highlighted folder, as a click does, so its subfolders can be reached.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            OnItemClicked(currentItem());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(event);
}

QString StartFolder() {
    QString start = QDir::currentPath();
    // Only the file system's root comes with a slash of its own.
    if (!start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');
    return start;
}

QString ShowDrivesAndFolder(QComboBox* drives, FolderList* folders, const QString& start) {
    const QSignalBlocker blocker(drives);
    drives->clear();
    for (const DriveInfo& drive : ThePlatform().Drives())
        drives->addItem(PathCodec::DisplayText(drive.root), drive.root);
    QString folder = start;
    QString root = ThePlatform().MountRootOf(folder);
    if (!folders->SetPath(root, folder)) {
        folder = QDir::homePath() + QLatin1Char('/');
        root = ThePlatform().MountRootOf(folder);
        if (!folders->SetPath(root, folder)) {
            root = QStringLiteral("/");
            folders->SetPath(root, root);
        }
    }
    // Looked up by the stored root, not by the text shown, which may differ from it.
    int at = drives->findData(root);
    if (at < 0) {
        drives->addItem(PathCodec::DisplayText(root), root);
        at = drives->count() - 1;
    }
    drives->setCurrentIndex(at);
    return root;
}
