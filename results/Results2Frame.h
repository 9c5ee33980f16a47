// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/ResultsGrid.h"
#include "ui/Look.h"
#include "ui/WorkPanel.h"

#include <QFrame>
#include <QImage>
#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

// The results grid panel, Results2Frame(0): the details box, the file's icon, eight rows over
// the result table, the full path, the folder image and the six action buttons. The state and
// every action are ResultsGrid's; this widget forwards clicks and keys and shows the state.
class Results2Frame : public QWidget, public WorkPanel {
    Q_OBJECT
public:
    explicit Results2Frame(QWidget* parent);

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

    QPlainTextEdit* ResultsInfo = nullptr;
    QLabel* IconPicture = nullptr;
    QLabel* DummyLabel = nullptr; // hidden: the selected file's type name
    QFrame* GridArea = nullptr;   // Results2Frame(1)
    QLabel* CheckButton = nullptr;
    // Drawn around the selected row while the grid area has the keyboard.
    QFrame* FocusMarker = nullptr;
    std::array<QPushButton*, 5> ResultsDummyButtons{}; // 0 is not used: its tag was the selection
    std::array<QCheckBox*, 8> ResultsCheck{};
    std::array<QLabel*, 8> FileNames{};
    std::array<QLabel*, 8> Location{};
    std::array<QLabel*, 8> TheDate{};
    std::array<QLabel*, 8> TheSize{};
    QScrollBar* SearchScroll = nullptr;
    QLabel* FullPath = nullptr;
    QFrame* FSDummy16 = nullptr;
    QLabel* FoldersIcon = nullptr;
    std::array<QPushButton*, 6> Results2Button{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void CreateGrid();
    void CreateActions();
    void ShowRow(int i);
    void Press(QWidget* picture, bool down);
    void MoveSelectedFile();
    // Which row a label or check box belongs to, or -1.
    int RowOf(QObject* watched) const;
    void Hint(const QString& text);
    // Which check box a widget is, or -1.
    int CheckOf(QObject* watched) const;
    void ShowFocus();
    // Space on the grid area: the selected row's check box, as a click on it.
    void ToggleSelectedCheck();

    ResultsGrid m_grid;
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
