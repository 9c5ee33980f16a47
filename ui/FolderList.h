#pragma once

#include <QTreeWidget>

// A folder list: the chain of folders from the drive's root down to the open folder, then the
// open folder's subfolders. One click opens an entry. Paths are "/"-ended.
class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent);

    const QString& Path() const { return m_path; }
    // Opens folder inside the drive whose root is root; false (and nothing changed) when it
    // cannot be read.
    bool SetPath(const QString& root, const QString& folder);
    // The entry that stands for path, or nullptr.
    QTreeWidgetItem* ItemFor(const QString& path) const;

Q_SIGNALS:
    // The user opened an entry by clicking it.
    void FolderClicked(const QString& path);

private:
    void Fill();
    void OnItemClicked(QTreeWidgetItem* item);

    QString m_root;
    QString m_path;
};
