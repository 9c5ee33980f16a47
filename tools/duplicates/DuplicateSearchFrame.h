// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "groups/FileTypeField.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/duplicates/FindDuplicates.h"
#include "ui/WorkPanel.h"

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

struct RunRecord;
class FolderList;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The Duplicate Search panel. It edits DuplicateSearchPanel() and hands its buttons to
// the launch logic (DuplicateSearch.h); LoadFields shows the fields again after a reset.
class DuplicateSearchFrame : public QWidget, public WorkPanel {
    Q_OBJECT
public:
    // run: the window's run, which the panel starts and shows.
    DuplicateSearchFrame(RunRecord& run, QWidget* parent);

    // WorkPanel: the main window's load fills the type list and the drive rows.
    void FillFileTypes(const QStringList& groupNames) override;
    void FillDriveRows() override { BuildDriveRows(); }
    void Shown() override { LoadFields(); }
    void PanelReset(PanelId panel) override;

    // Builds the drive rows from the platform's drives (once, when the main window loads).
    void BuildDriveRows();
    // Shows the panel's fields as DuplicateSearchPanel() holds them.
    void LoadFields();

    // The File Type Groups editor behind "&Edit"; the button stays disabled until one is set.
    void SetEditGroupsHandler(std::function<void()> handler);

    // The drive row whose label is highlighted, or 44 for none (the tag of SpanFrame).
    int HighlightedDrive() const { return m_highlighted; }
    // The number of drive rows (the tag of SpoolB).
    int DriveRowCount() const { return int(DriveCheck.size()); }

    FileTypeField* DSTypes = nullptr;
    std::array<QPushButton*, 3> DSButton{};
    QComboBox* DSDrive = nullptr;
    FolderList* DSDir = nullptr;
    std::array<QRadioButton*, 2> SingleOption{};
    QFrame* SpanFrame = nullptr;
    QWidget* SpoolB = nullptr;
    QScrollBar* VScroll1 = nullptr;
    std::vector<QCheckBox*> DriveCheck;
    std::vector<QLabel*> DriveLabel;
    QCheckBox* DSIgnoreFile = nullptr;
    QCheckBox* DSIgnoreDIR = nullptr;
    QCheckBox* DSSize = nullptr;
    QCheckBox* DSVersion = nullptr;
    QCheckBox* DSContents = nullptr;     // sets by name split into groups of equal contents
    QCheckBox* DSContentsOnly = nullptr; // equal contents whatever the names
    // What the two content boxes ask for.
    DuplicateMatch Match() const;
    std::array<QLabel*, 7> DSClips{}; // 0, 1, 2 and 6 are used
    std::array<QLabel*, 6> DSDummy{}; // 0 to 3 shadows, 4 and 5 the boxes on them

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FillDriveCombo();
    void OnOptionClicked();
    void OnDriveChanged(int index);
    void OnFolderClicked(const QString& path);
    void OnButton(int index);
    void HighlightDrive(int row);
    void StoreFields();

    QButtonGroup* m_buttons = nullptr;
    QButtonGroup* m_options = nullptr;
    std::function<void()> m_editGroups;
    int m_highlighted = 44;
    bool m_loading = false;
    // The caption rectangles drawn in DSClips(6), so a click on a caption works its box.
    std::vector<std::pair<QRect, QWidget*>> m_captionTargets;
    RunRecord& m_run;
};
