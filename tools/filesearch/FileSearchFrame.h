// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/filesearch/FileSearchFields.h"
#include "ui/WorkPanel.h"

#include <QWidget>
#include <array>

struct RunRecord;
class FileTypeField;
class FolderList;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The File Search panel. It edits FileSearchPanel() and hands its checks and
// buttons to the launch logic (FileSearch.h); LoadFields shows the fields again after a reset.
class FileSearchFrame : public QWidget, public WorkPanel {
    Q_OBJECT
public:
    // run: the window's run, which the panel starts and shows.
    FileSearchFrame(RunRecord& run, QWidget* parent);

    // WorkPanel
    void FillCriterionList() override;
    void FillFileTypes(const QStringList& groupNames) override;
    void ShowFirstFolder() override;
    void Shown() override { LoadFields(); }
    void PanelReset(PanelId panel) override;

    // Shows the panel's fields as FileSearchPanel() holds them.
    void LoadFields();

    FileTypeField* FSFileTypes = nullptr;
    std::array<QPushButton*, 3> FSButton{};
    QComboBox* FSCriterion = nullptr;
    QLineEdit* FSDate = nullptr;
    QLineEdit* FSFileSize = nullptr;
    QCheckBox* FSHiddenFiles = nullptr;
    QCheckBox* FSHiddenDir = nullptr;
    QCheckBox* FSGrid = nullptr;
    QComboBox* FSDrive = nullptr;
    FolderList* FSDir = nullptr;
    std::array<QLabel*, 8> FTClip{}; // 0 to 5 and 7 are used
    std::array<QLabel*, 8> FSDummy{};
    // Under the criteria: what the chosen folder's drive does with access dates, while a
    // criterion by last access is chosen.
    QLabel* FSAccessHint = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FillDriveList(const QString& folder);
    void StoreFields();
    void ShowDateState();
    void ShowAccessHint();
    void CriterionLeft();
    void DateLeft();
    void OnDriveChanged(int index);
    void OnFolderClicked(const QString& path);
    void OnButton(int index);
    void SendBack(QWidget* field);

    QButtonGroup* m_buttons = nullptr;
    bool m_loading = false;
    // A field whose check sent the user back into it; the buttons wait until it passes.
    QWidget* m_refused = nullptr;
    std::vector<std::pair<QRect, QCheckBox*>> m_captionTargets;
    RunRecord& m_run;
};
