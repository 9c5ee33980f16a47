// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/WindowHost.h"
#include "shell/WindowPanels.h"
#include "ui/ToolbarDrawing.h"

#include <QImage>
#include <QMainWindow>
#include <QRect>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

struct RunRecord;

class PanelDirector;
class PictureBox;
class ProgressStrip;
class QAction;
class QMenu;
class StatusLine;
class WorkPanel;

// The main window "Tidymoor": a drawn toolbar of six icons, the work area where one panel at
// a time is in front, the status line and the progress strip. It follows the tools through
// its PanelDirector; what the engine shows and asks goes to its WindowHost.
class MainWindow : public QMainWindow, public WindowPanels, public HostWindow {
    Q_OBJECT
public:
    // run: the run the window shows, lent by the owner for as long as the window lives.
    explicit MainWindow(RunRecord& run, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The toolbar's six icons: 0 to 3 open the four tools, then Print and Help.
    static constexpr int ToolIcons = 4;
    static constexpr int PrintIcon = 4;
    static constexpr int HelpIcon = 5;
    // The toolbar commands, also run by the menus and by the log panel's Print.
    void MyIcons_Click(int index);
    // The window's own mouse-move handling, which the menus and several panels pass on to.
    void Form_MouseMove();
    // Fills the three file-type fields from the groups file; false when it cannot be read.
    bool AddFileTypes();
    // A repaint of the whole window.
    void Refresh();

    // HostWindow
    QWidget& HostWidget() override { return *this; }
    void ShowMessage(const QString& text) override;
    void SetBusyCursor(bool busy) override;
    void RefreshCounters() override;

    // WindowPanels
    void PanelReset(PanelId panel) override;
    void ShowPanel(PanelId panel) override;
    void HidePanel(PanelId panel) override;
    void SetToolbarMode(ToolbarModeCode mode) override;
    ToolbarModeCode ToolbarMode() const override { return m_toolbarMode; }
    void ShowResultsGrid(GridFill fillMode) override;
    bool ResultsGridAvailable() override;
    void RefillFileTypes() override;

    // The logo reveal's timer tick, every 25 ms from the end of the load until it has run.
    void Timer1_Timer();

    // What the window shows, for the panels and for tests.
    QWidget* Panel(PanelId panel) const { return m_panels[size_t(panel)]; }
    QWidget* MyIcons(int index) const { return m_myIcons[size_t(index)]; }
    QAction* Option(const char* name) const;
    QMenu* Menu(const char* name) const;
    StatusLine* Picture1() const override { return m_picture1; }
    ProgressStrip* FloodFrame() const override { return m_floodFrame; }
    PictureBox* Form() const { return m_form; }
    PictureBox* MainFrame() const { return m_mainFrame; }
    PictureBox* Logo() const { return m_logo; }
    QTimer& Timer1() { return m_timer1; }
    const QImage& IconClip() const { return m_iconClip; }
    const QImage& IB(int index) const { return m_IB[size_t(index)]; }
    int HotIcon() const { return m_hotIcon; }
    int RevealStep() const { return m_revealStep; }
    int RevealTicks() const { return m_revealTicks; }
    const RevealOrderTable& RevealOrder() const { return m_revealOrder; }
    bool ShutdownDone() const { return m_shutdownDone; }
    // The run the window shows: the one its panels start, the summary counts, the grid lists
    // and the reviews work on, from one search to the next.
    RunRecord& Run() { return m_run; }
    // Whether the close rewrote the settings file; when it could not, the log is kept.
    bool SettingsSaved() const { return m_settingsSaved; }
    // An icon place's rectangle in twips, as the window was laid out.
    static QRect IconPlaceTwips(int index);
    static QString IconHint(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMenus();
    void CreatePanels();
    void CreateToolbar();
    void CreateStatusStrip();
    void Load();
    bool ReadRevealOrder();
    void ShowLogoAtOnce();
    void RevealDraw(int step);

    void Form_Paint();
    void HighlightIcon(int index, HighlightLook look);
    void FrameIcon(int index, QRgb topLeft, QRgb bottomRight);
    void PaintToolbarIcon(int index, IconLook look);
    void MyIcons_MouseMove(int index, Qt::MouseButtons buttons);
    void MyIcons_MouseDown(int index);
    void MyIcons_MouseUp(int index);
    void OpenTool(int index);
    void PrintSearchLog();
    void CDIR_Click();
    void RefreshOption_Click();
    void UndoRecycleOption_Click();
    // Undo Last Recycle is usable when a run's files are recorded and no search is walking.
    void UpdateUndoRecycleOption();

    void ForEachWorkPanel(const std::function<void(WorkPanel&)>& call);
    // The panel in front takes the keys: the panels it covers give up their shortcuts and
    // focus, and a panel that has just come to the front gets the focus on its first field.
    void CoverPanels();

    PictureBox* m_form = nullptr;
    QWidget* m_workArea = nullptr;
    std::array<QWidget*, 8> m_panels{};
    PictureBox* m_mainFrame = nullptr;
    PictureBox* m_logo = nullptr;
    std::array<QWidget*, 6> m_myIcons{};
    StatusLine* m_picture1 = nullptr;
    ProgressStrip* m_floodFrame = nullptr;

    std::array<QImage, 6> m_IB;
    QImage m_iconClip;
    QImage m_clip0; // the window's background picture, painted again behind the foot
    QImage m_clip1; // MainFrame's texture tile
    QImage m_logoPicture;

    QTimer m_timer1;
    RevealOrderTable m_revealOrder{};
    int m_revealTicks = 0;
    int m_revealStep = 0;
    bool m_inTick = false;

    int m_hotIcon = 44;
    // Which icons and menu entries are usable: 1 idle, 2 busy, 3 log view, 44 while a tool
    // opens (the icons are not drawn again then).
    ToolbarModeCode m_toolbarMode = ToolbarModeCode::Idle;
    bool m_busyCursor = false;
    bool m_shutdownDone = false;
    bool m_settingsSaved = false;
    RunRecord& m_run;
    bool m_minimised = false;
    QWidget* m_frontPanel = nullptr;
    // The focus the window gives a panel's first field is no user entering it: the field's
    // got-focus hint stays out of the status line the toolbar has just cleared.
    bool m_quietFocus = false;

    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<PanelDirector> m_director;
};
