// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/spacemap/SpaceMeasure.h"
#include "tools/spacemap/TypeClassifier.h"

#include <QWidget>
#include <atomic>
#include <memory>

class FolderList;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QThread;
class QTimer;
class LargestEntriesModel;
class QTreeView;
class TreemapWidget;

// Tools, Space Map...: a window of its own that measures a chosen folder on a worker thread
// and shows where its space went, as a map and as the largest folders and files below the
// folder the map shows.
class SpaceMapWindow : public QWidget {
    Q_OBJECT
public:
    explicit SpaceMapWindow(QWidget* parent = nullptr);
    ~SpaceMapWindow() override;

    // Opens folder in the folder list (tests and the screenshot start from their fixture).
    void ChooseFolder(const QString& folder);
    void Begin();
    void Cancel();
    // Files may have come back below the measured folder (an undo): the map measures again.
    void FilesRestored();
    // Makes the window fit the available area of its owner's screen, centred on it.
    void FitToScreen();
    bool Measuring() const { return m_worker != nullptr; }
    const SpaceTree* Tree() const { return m_tree.get(); }
    // The entry the buttons act on, SpaceNode::NoNode for none.
    quint32 SelectedNode() const { return m_selected; }
    void SelectNode(quint32 node);
    void Recycle();

    QComboBox* Drives = nullptr;
    FolderList* Folders = nullptr;
    QPushButton* BeginButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QRadioButton* AllocatedOption = nullptr;
    QRadioButton* ApparentOption = nullptr;
    QLabel* ShownLabel = nullptr;
    TreemapWidget* Map = nullptr;
    QLabel* Legend = nullptr; // the type groups' colours
    // Views over LargestEntriesModel: the entry's node under LargestEntriesModel::NodeRole.
    QTreeView* LargestFolders = nullptr;
    QTreeView* LargestFiles = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* OpenFolderButton = nullptr;
    QPushButton* PropertiesButton = nullptr;
    QPushButton* RecycleButton = nullptr;
    QLabel* StatusLine = nullptr;

Q_SIGNALS:
    // A measurement ended: done, cancelled or failed.
    void MeasureEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DriveChanged(int index);
    void StartMeasure(const QString& folder);
    void OpenSelected();
    void Finished();
    void ShowProgress();
    void ShowShown();
    void FillLists();
    void FillList(QTreeView* list, bool folders);
    void ListClicked(const QModelIndex& index);
    void ShowHover(quint32 node);
    void FollowSelection();
    bool Apparent() const;
    QString SelectedPath() const;

    std::unique_ptr<SpaceTree> m_tree;
    TypeClassifier m_classifier;
    MeasureProgress m_progress;
    MeasureResult m_result; // written by the worker, read once it has finished
    std::atomic<bool> m_cancel{false};
    QThread* m_worker = nullptr;
    QTimer* m_progressTimer = nullptr;
    QString m_measuring;
    quint32 m_selected;
    // Set while the window itself fills or highlights the lists, so that it does not take its
    // own changes for the user's choice.
    bool m_syncingLists = false;
};

// Tools, Space Map...: the one Space Map window of owner, made at the first call, brought to
// the front at every later one.
SpaceMapWindow* ShowSpaceMap(QWidget* owner);
