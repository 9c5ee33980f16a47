/*
 * Shows one folder as an indented list: the chain from the root down to the open folder, followed
 * by that folder's subfolders. SetPath accepts a folder only if it can be opened, then Fill
 * rebuilds the whole list from m_root and m_path. A click reads the path stored in the item, goes
 * through SetPath again and announces the result with FolderClicked.
 */
#include "tools/duplicates/FolderList.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCollator>
#include <QStyle>
#include <algorithm>

namespace {

// Holds the item's full path. The visible text is indented and converted for display, so it cannot
// serve as one.
constexpr int PathRole = Qt::UserRole;

QStringList Subfolders(const QString& folder) {
    QStringList names;
    std::unique_ptr<Folder> handle = ThePlatform().OpenFolder(folder);
    if (!handle)
        return names;
    const auto& entries = handle->Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const FolderEntry& e = entries[i];
        // Dot folders are never walked into, so offering them would only clutter the list.
        if (e.name.startsWith(QLatin1Char('.')))
            continue;
        if (e.kind == EntryKind::Folder) {
            names << e.name;
        } else if (e.kind == EntryKind::Unknown || e.kind == EntryKind::Link) {
            // The kind alone does not tell whether such an entry leads to a folder, so the
            // platform is asked about its path. The folder passed in must end in "/" for the
            // joined path to be right.
            if (ThePlatform().IsFolder(folder + e.name + QLatin1Char('/')))
                names << e.name;
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers, so "part2" comes before "part10".
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

} // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemClicked, this, &FolderList::OnItemClicked);
}

bool FolderList::SetPath(const QString& root, const QString& folder) {
    QString path = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Fill cuts the root's length off the path, so the path must begin with the root; a folder
    // elsewhere is replaced by the root itself.
    if (!path.startsWith(root))
        path = root;
    // Opened only as a test. On failure the old root, path and list remain.
    if (!ThePlatform().OpenFolder(path))
        return false;
    m_root = root;
    m_path = path;
    Fill();
    return true;
}

void FolderList::Fill() {
    clear();
    QStyle* style = QApplication::style();
    const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style->standardIcon(QStyle::SP_DirClosedIcon);

    // The chain from the root down to the open folder, each one step further in.
    QStringList chain{m_root};
    const QStringList below = m_path.mid(m_root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString walked = m_root;
    for (const QString& name : below) {
        walked += name + QLatin1Char('/');
        chain << walked;
    }
    int depth = 0;
    for (const QString& path : chain) {
        // For "/home/user/" under the root "/" the chain is "/", "/home/", "/home/user/". The
        // final "/" makes the last section empty, so the name "user" is section -2; the root is
        // shown whole.
        QString text = depth == 0 ? path : path.section(QLatin1Char('/'), -2, -2);
        auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) +
                                                   PathCodec::DisplayText(text));
        item->setData(PathRole, path);
        addItem(item);
        ++depth;
    }
    const int openRow = count() - 1;
    // The depth is now one more than the open folder's, which indents its subfolders one step
    // further.
    for (const QString& name : Subfolders(m_path)) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) +
                                                     PathCodec::DisplayText(name));
        item->setData(PathRole, m_path + name + QLatin1Char('/'));
        addItem(item);
    }
    setCurrentRow(openRow);
}

void FolderList::OnItemClicked(QListWidgetItem* item) {
    // The path is copied first, because SetPath refills the list and clear() deletes the item. A
    // click on the open folder skips the refill but is still announced.
    const QString path = item->data(PathRole).toString();
    if (path != m_path && !SetPath(m_root, path))
        return;
    Q_EMIT FolderClicked(m_path);
}
