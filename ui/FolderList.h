// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTreeWidget>

class QComboBox;

// A folder list: the chain of folders from the drive's root down to the open folder, then the
// open folder's subfolders. One click opens an entry. Paths are "/"-ended.
class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent);

    // The chosen folder: the open folder, or the entry the user has since highlighted with the
    // keyboard (arrowing through the list picks a folder without opening each one on the way).
    const QString& Path() const { return m_path; }
    // Opens folder inside the drive whose root is root; false (and nothing changed) when it
    // cannot be read.
    bool SetPath(const QString& root, const QString& folder);
    // Reads the open folder again, for folders made or removed since it was listed; the
    // highlighted entry stays highlighted while it is still there. A folder that has gone
    // gives way to the nearest one above it that can still be read.
    void Reread();
    // The entry that stands for path, or nullptr.
    QTreeWidgetItem* ItemFor(const QString& path) const;

Q_SIGNALS:
    // The user chose an entry: clicked it, highlighted it with the keyboard or opened it with
    // Enter or Space.
    void FolderClicked(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class FolderListFrame;
    void Fill();
    void OnItemClicked(QTreeWidgetItem* item);
    void OnCurrentChanged(QTreeWidgetItem* item);

    QString m_root;
    // The folder whose chain and subfolders are listed.
    QString m_open;
    QString m_path;
    bool m_filling = false;
    bool m_pressing = false;
    QWidget* m_frame = nullptr; // the frame drawn again over the viewport and scroll bar
};

// The folder the program was started in, "/"-ended.
QString StartFolder();

// Fills a panel's drive box with the drives and opens start in its folder list, or the home
// folder, or "/" when neither can be read; the drive box then shows the opened folder's drive,
// added to the box when it is not among the drives. Returns that drive's root. Sends no
// signal of the drive box.
QString ShowDrivesAndFolder(QComboBox* drives, FolderList* folders, const QString& start);
