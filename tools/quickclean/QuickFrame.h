// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/QuickOption.h"
#include "tools/quickclean/QuickCleanFields.h"
#include "ui/WorkPanel.h"

#include <QWidget>
#include <array>
#include <utility>
#include <vector>

struct RunRecord;
class FileTypeField;
class FolderList;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The Quick Clean panel. It edits QuickCleanPanel() and hands its buttons to the
// run (QuickClean.h) and the panel logic (QuickFrameLogic.h); LoadFields shows the fields
// again after a reset.
class QuickFrame : public QWidget, public WorkPanel {
    Q_OBJECT
public:
    // run: the window's run, which the panel starts and shows.
    QuickFrame(RunRecord& run, QWidget* parent);

    // Shows the panel's fields as QuickCleanPanel() holds them.
    void LoadFields();

    // WorkPanel: the group names of the type field's drop-down list, shown sorted; the fields
    // shown again after the tool's reset.
    void FillFileTypes(const QStringList& groupNames) override;
    void PanelReset(PanelId panel) override;

    QComboBox* QuickDrive = nullptr;
    FolderList* QuickDir = nullptr;
    std::array<QCheckBox*, QuickOption::Count> QuickCleanOptions{}; // by QuickOption
    FileTypeField* QuickTypes = nullptr;
    std::array<QPushButton*, 3> QCButtons{};
    std::array<QLabel*, 2> QCClips{}; // 0 the title, 1 the captions
    // The age limit: only files unchanged for QuickAgeDays days, when QuickAgeLimit is checked.
    QCheckBox* QuickAgeLimit = nullptr;
    QSpinBox* QuickAgeDays = nullptr;

    // The age limit the next run takes: 0 for none.
    int AgeLimitDays() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void DrawCaptions();
    void FillDriveList();
    void OnOptionClicked(int index);
    void OnDriveChanged(int index);
    void OnFolderClicked(const QString& path);
    void OnButton(int index);
    void StoreFolder();
    // The option whose caption lies under pos, or -1; AgeCaption for the age limit's.
    int CaptionAt(const QPoint& pos) const;
    void ResetAgeLimit();

    QButtonGroup* m_buttons = nullptr;
    QString m_root; // the drive of the folder the list shows
    // The caption rectangles drawn in QCClips(1), so that they answer for their boxes.
    std::vector<std::pair<QRect, int>> m_captions;
    RunRecord& m_run;
};
