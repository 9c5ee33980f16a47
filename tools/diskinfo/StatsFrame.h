// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/diskinfo/DiskInfoFields.h"
#include "ui/WorkPanel.h"

#include <QWidget>
#include <array>

struct RunRecord;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The Disk Information panel: the drive list, the used-space bar with its sentence, the waste
// bar with its sentence, three lines drawn on the panel itself and the Begin / Close buttons.
// What it shows lives in DiskInfoPanel(); the drive statistics and the waste
// analysis (DriveStatistics.h, WasteAnalysis.h) change those fields and the panel follows.
class StatsFrame : public QWidget, public WorkPanel {
    Q_OBJECT
public:
    // run: the window's run, which the panel starts and shows.
    StatsFrame(RunRecord& run, QWidget* parent);

    // WorkPanel: opening the tool measures the drive in the list; the walk's counter refresh
    // redraws the live counts; a reset of this panel shows on the controls.
    void Shown() override;
    void RefreshCounters() override;
    void PanelReset(PanelId panel) override;
    // Brings every control in line with the panel's fields.
    void FollowFields();
    // Lists the drives anew, keeping the chosen one while it is still mounted.
    void FillDrives();

    // Control arrays keep their indexes; the entries that never existed stay null.
    QComboBox* CODIR = nullptr;
    std::array<QLabel*, 4> CODummy{};
    std::array<QLabel*, 5> COLabel{}; // no COLabel(3)
    QLabel* FloodDummy = nullptr;
    QLabel* Flood = nullptr;
    QLabel* Percentage = nullptr;
    QLabel* COUsed = nullptr;
    QLabel* DummyFlood = nullptr;
    QLabel* Percentage2 = nullptr;
    QLabel* ShowPercent = nullptr;
    std::array<QLabel*, 2> ResultsDummy{}; // no ResultsDummy(0)
    std::array<QPushButton*, 2> COButtons{};
    std::array<QFrame*, 6> Line4{};

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CODIR_Change(int index);
    void COButtons_Click(int index);

    QButtonGroup* m_buttons = nullptr;
    // Set while the controls are being brought in line, so that the list's own change
    // signal does not run the drive statistics again.
    bool m_following = false;
    RunRecord& m_run;
};
