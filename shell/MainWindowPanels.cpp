// SPDX-License-Identifier: GPL-3.0-or-later
// The main window following the tools: the panel in front, the toolbar mode, the grid.

#include "shell/MainWindow.h"

#include "results/Results2Frame.h"
#include "ui/StatusStrip.h"
#include "ui/WorkPanel.h"

void MainWindow::PanelReset(PanelId panel) {
    ForEachWorkPanel([panel](WorkPanel& p) { p.PanelReset(panel); });
}

void MainWindow::ShowPanel(PanelId panel) {
    // The panel table starts out filled with null, so a place with no panel yet is passed over
    // quietly.
    if (QWidget* w = Panel(panel))
        w->show();
}

void MainWindow::HidePanel(PanelId panel) {
    // MainFrame lies beneath everything and is never hidden.
    if (panel == PanelId::MainFrame)
        return;
    if (QWidget* w = Panel(panel))
        w->hide();
}

void MainWindow::ShowResultsGrid(GridFill fillMode) {
    // The grid is filled before it is shown, so it does not come up with its earlier content. If
    // the cast fails the filling is skipped, but the panel is still shown.
    if (auto* grid = dynamic_cast<WorkPanel*>(Panel(PanelId::Results2Frame)))
        grid->FillResultsGrid(fillMode);
    ShowPanel(PanelId::Results2Frame);
}

bool MainWindow::ResultsGridAvailable() {
    // The cast gives null for an empty place as well as for a widget of another class, so both
    // answer false.
    return qobject_cast<Results2Frame*>(Panel(PanelId::Results2Frame)) != nullptr;
}

void MainWindow::RefillFileTypes() {
    AddFileTypes();
}

void MainWindow::RefreshCounters() {
    ForEachWorkPanel([](WorkPanel& p) { p.RefreshCounters(); });
}

void MainWindow::ShowMessage(const QString& text) {
    if (m_quietFocus)
        return;
    m_picture1->ShowMessage(text);
}

void MainWindow::SetBusyCursor(bool busy) {
    m_busyCursor = busy;
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}
