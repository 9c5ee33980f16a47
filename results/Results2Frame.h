// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/ResultsGrid.h"
#include "ui/Look.h"
#include "ui/WorkPanel.h"

#include <QFrame>
#include <QImage>
#include <QWidget>
#include <array>

class GridWindowModel;
class ResultTableModel;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTableView;

// The results grid panel, Results2Frame(0): the details box, the file's icon, a table view of
// eight rows over the result table, the full path, the folder image and the six action
// buttons. The state and every action are ResultsGrid's; this widget forwards clicks and keys
// and shows the state.
class Results2Frame : public QWidget, public WorkPanel {
    Q_OBJECT
public:
    // Shows run, the one its owner lends the grid for as long as the panel lives.
    Results2Frame(RunRecord& run, QWidget* parent);

    ResultsGrid& Grid() { return m_grid; }
    const ResultsGrid& Grid() const { return m_grid; }

    // What the main window asks of the panel.
    void PrepareAtLoad() override;
    void FillResultsGrid(GridFill fillMode) override;
    void PanelReset(PanelId panel) override;

    // The summary panel's picture, shown around the grid.
    void SetBackgroundPicture(const QImage& picture);

    // FitToWidth: measured with the panel's font.
    QString FitToWidth(const QString& text, int kind) const;

    // The buttons, by index: 0 Close, 1 Explore, 2 Properties, 3 Move, 4 Recycle All,
    // 5 Delete All.
    void Results2Button_Click(int index);

    // Shows the grid's state again.
    void Refresh();

    // Whether the keyboard is on a row's check box (Tab reached it) rather than on the rows.
    bool FocusOnBox() const { return m_onBoxes; }

    QPlainTextEdit* ResultsInfo = nullptr;
    QLabel* IconPicture = nullptr;
    QLabel* DummyLabel = nullptr; // hidden: the selected file's type name
    QFrame* GridArea = nullptr;   // Results2Frame(1)
    QLabel* CheckButton = nullptr;
    // The eight rows, a GridWindowModel's window onto the found files' ResultTableModel:
    // column 0 the check boxes, then File Name, Location, the date and Size.
    QTableView* ResultsView = nullptr;
    // Drawn around the selected row while the rows have the keyboard and no box does.
    QFrame* FocusMarker = nullptr;
    QScrollBar* SearchScroll = nullptr;
    QLabel* FullPath = nullptr;
    QFrame* FSDummy16 = nullptr;
    QLabel* FoldersIcon = nullptr;
    std::array<QPushButton*, 6> Results2Button{};

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void CreateGrid();
    void CreateActions();
    void Press(QWidget* picture, bool down);
    void MoveSelectedFile();
    void Hint(const QString& text);
    void ShowFocus();
    // Space on the rows: the selected row's check box, as a click on it.
    void ToggleSelectedCheck();
    // A click on a cell of visible row `row`.
    void CellClicked(int row, int column);
    // Up, Down and Space on the rows; false for any other key.
    bool RowKey(int key);
    // Tab onto the box of visible row `row`, which becomes the selected row.
    void EnterBoxes(int row, Qt::FocusReason reason);
    // What Tab reaches after the last box: the control after the check-all.
    QWidget* AfterBoxes() const;
    int FilledRows() const;

    RunRecord& m_run;
    ResultsGrid m_grid;
    ResultTableModel* m_files = nullptr;
    GridWindowModel* m_model = nullptr;
    bool m_onBoxes = false;
    QImage m_background;
    QButtonGroup* m_actions = nullptr;
    std::array<QPoint, 3> m_home{}; // IconPicture, FoldersIcon, CheckButton when not pressed
    int m_focusRequests = 0;
    QString m_shownInfo;
    // The location column's width in pixels, which is also its shortening limit, and where
    // the rows' last column ends.
    int m_locationWidth = Twips(ResultsGrid::LocationLimitTwips);
    int m_rowsRight = 0;
};
