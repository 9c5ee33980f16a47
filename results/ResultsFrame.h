// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/SummaryFields.h"
#include "ui/WorkPanel.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QLabel;
class QPushButton;
struct RunRecord;

// The summary panel every walking tool shows while it searches and after: the criteria, the
// five counters printed live, Cancel (then Done) and View Log. Its texts and button states are
// SummaryPanel(); the counters are those of the run it is given; the buttons go to
// SearchSummary.h.
class ResultsFrame : public QWidget, public WorkPanel {
    Q_OBJECT
public:
    ResultsFrame(RunRecord& run, QWidget* parent);

    // WorkPanel: the counters and texts follow the search.
    void RefreshCounters() override { ShowFields(); }
    void PanelReset(PanelId panel) override;

    // Shows SummaryPanel() and repaints the counters.
    void ShowFields();

    std::array<QLabel*, 9> SRDummy{}; // 1 to 5, 7 and 8 are used
    QLabel* CriteriaLabel = nullptr;
    // The warning of a search by last access on a drive that keeps no access dates.
    QLabel* SRAccessWarning = nullptr;
    std::array<QPushButton*, 2> SRButton{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdatePointer();

    RunRecord& m_run;
    QButtonGroup* m_buttons = nullptr;
};

// The criteria as the summary panel shows them: the tools end their lines with CR LF or, for
// Duplicate Search, LF CR, and give some lines a leading blank that the log keeps; on screen
// every line starts at the same margin, and a stray CR is no blank at the next line's start.
QString CriteriaShown(const QString& text);
