// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainWindow.h"

#include "groups/Groups.h"
#include "groups/TypeGroups.h"
#include "platform/Platform.h"
#include "results/DIRForm.h"
#include "results/LogFrame.h"
#include "results/LogPrinter.h"
#include "results/Results2Frame.h"
#include "results/ResultsFrame.h"
#include "results/SummaryFields.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "search/UndoLastRecycle.h"
#include "search/Walker.h"
#include "shell/ColourCheck.h"
#include "shell/HelpCommands.h"
#include "shell/PanelDirector.h"
#include "tools/diskinfo/StatsFrame.h"
#include "tools/duplicates/DuplicateSearchFrame.h"
#include "tools/filesearch/FileSearchFrame.h"
#include "tools/quickclean/CacheDirectoryPrompt.h"
#include "tools/quickclean/QuickFrame.h"
#include "tools/quickclean/ScheduleDialog.h"
#include "tools/spacemap/SpaceMapWindow.h"
#include "ui/Artwork.h"
#include "ui/FolderList.h"
#include "ui/Look.h"
#include "ui/PictureBox.h"
#include "ui/StatusStrip.h"
#include "ui/WorkPanel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <functional>

namespace {

// The layout in twips, as the window was drawn up.
constexpr int InsideWidth = 7200;
constexpr int InsideHeight = 5295;
constexpr int IconTop = 60;
constexpr int IconSize = 450;
constexpr int IconLefts[6] = {510, 1635, 2805, 3975, 5085, 6210};
constexpr int WorkAreaTop = 600;
constexpr int PanelWidth = 7200;
constexpr int PanelHeight = 4305;
constexpr int StatusTop = 5010;
const QRect Picture1Twips(15, StatusTop, 5565, 240);
const QRect FloodFrameTwips(5670, StatusTop, 1500, 225);
// Clip(0) is painted again here, so that the window's picture lies behind its foot too.
constexpr int Clip0Left = 120;
constexpr int Clip0Top = 4425;
// The logo's place on MainFrame, in pixels.
constexpr int LogoLeft = 76;
constexpr int LogoTop = 54;
constexpr int NoIcon = 44;

const PanelId ToolPanels[4] = {PanelId::FileSearchFrame, PanelId::DuplicateSearchFrame,
                               PanelId::StatsFrame, PanelId::QuickFrame};

// A transparent place over a drawn icon: it only takes the mouse. Disabled, it passes the
// mouse on to the window beneath, as the plain background does.
class IconPlace : public QWidget {
public:
    IconPlace(int index, MainWindow* owner, QWidget* parent)
        : QWidget(parent), m_index(index), m_owner(owner) {
        setObjectName(QStringLiteral("MyIcons%1").arg(index));
        setMouseTracking(true);
    }
    std::function<void(int, Qt::MouseButtons)> moved;
    std::function<void(int)> pressed;
    std::function<void(int)> released;

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        moved(m_index, event->buttons());
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override {
        pressed(m_index);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        released(m_index);
        // A click is a left press released over the place.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_owner->MyIcons_Click(m_index);
        event->accept();
    }

private:
    int m_index;
    MainWindow* m_owner;
};

// The surfaces whose mouse moves count as moves over the window itself.
bool ForwardsMouseMoves(PanelId id) {
    return id == PanelId::MainFrame || id == PanelId::FileSearchFrame ||
           id == PanelId::QuickFrame || id == PanelId::StatsFrame || id == PanelId::Results2Frame;
}

} // namespace

MainWindow::MainWindow(RunRecord& run, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_run(run) {
    setObjectName(QStringLiteral("Tidymoor"));
    setWindowTitle(QStringLiteral("Tidymoor"));
    setWindowIcon(Artwork::WindowIcon());
    setFont(ArialFont(TextSize::Normal, true));

    for (int i = 0; i < 6; ++i)
        m_IB[size_t(i)] = Artwork::ToolbarIcon(i);
    m_clip1 = Artwork::Tile();
    m_logoPicture = Artwork::Logo();
    m_iconClip = QImage(Twips(IconSize) + 3, Twips(IconSize) + 3, QImage::Format_RGB32);
    m_iconClip.fill(Colour::LightGrey);

    m_form =
        new PictureBox(QSize(Twips(InsideWidth), Twips(InsideHeight)), Colour::LightGrey, this);
    m_form->setObjectName(QStringLiteral("Form"));
    m_form->setMouseTracking(true);
    m_form->installEventFilter(this);
    setCentralWidget(m_form);

    CreateMenus();
    CreatePanels();
    CreateToolbar();
    CreateStatusStrip();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_timer1.setInterval(25);
    connect(&m_timer1, &QTimer::timeout, this, &MainWindow::Timer1_Timer);

    m_host = std::make_unique<WindowHost>(*this);
    m_director = std::make_unique<PanelDirector>(*this);
    SetProgressHost(m_host.get());
    SetMessageHost(m_host.get());
    SetReviewHost(m_host.get());
    SetToolEvents(m_director.get());
    Load();
}

MainWindow::~MainWindow() {
    // A window made after this one has installed its own.
    if (&TheProgress() == m_host.get())
        SetProgressHost(nullptr);
    if (&TheMessages() == m_host.get())
        SetMessageHost(nullptr);
    if (&TheReviews() == m_host.get())
        SetReviewHost(nullptr);
    if (&TheToolEvents() == m_director.get())
        SetToolEvents(nullptr);
}

QRect MainWindow::IconPlaceTwips(int index) {
    return QRect(IconLefts[index], IconTop, IconSize, IconSize);
}

QString MainWindow::IconHint(int index) {
    static const char* const hints[6] = {
        "Helps you find old and obsolete files.",
        "Helps you find duplicate files.",
        "Displays information about a specified drive.",
        "Quickly clean a specified location.",
        "Print.",
        "Help.",
    };
    static const int trailingBlanks[6] = {19, 27, 16, 0, 64, 65};
    if (index < 0 || index > 5)
        return {};
    return QLatin1String(hints[index]) + QString(trailingBlanks[index], QLatin1Char(' '));
}

void MainWindow::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setFont(ArialFont(TextSize::Normal));
    auto addMenu = [&](const char* name, const char* caption) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QLatin1String(name));
        menu->setFont(ArialFont(TextSize::Normal));
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::Form_MouseMove);
        return menu;
    };
    auto addOption = [&](QMenu* menu, const char* name, const char* caption,
                         const QKeySequence& shortcut, auto slot) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QLatin1String(name));
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu* fileMenu = addMenu("FileMenu", "&File");
    addOption(fileMenu, "PrintOption", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P),
              [this] { MyIcons_Click(PrintIcon); });
    addOption(fileMenu, "UndoRecycleOption", "&Undo Last Recycle", {},
              [this] { UndoRecycleOption_Click(); });
    // The record may have been replaced or used up by another start of the program.
    connect(fileMenu, &QMenu::aboutToShow, this, &MainWindow::UpdateUndoRecycleOption);
    fileMenu->addSeparator();
    addOption(fileMenu, "ExitOption", "&Exit", {}, [this] { close(); });

    QMenu* toolsMenu = addMenu("ToolsMenu", "&Tools");
    const char* const toolNames[4] = {"FileSearchOption", "DuplicateSearchOption",
                                      "DiskInformationOption", "QuickCleanOption"};
    const char* const toolCaptions[4] = {"&File Search", "Duplicate &Search", "&Disk Information",
                                         "&Quick Clean"};
    for (int i = 0; i < 4; ++i)
        addOption(toolsMenu, toolNames[i], toolCaptions[i], {}, [this, i] {
            MyIcons_Click(i);
            Refresh();
        });
    addOption(toolsMenu, "SpaceMapOption", "Space &Map...", {}, [this] { ShowSpaceMap(this); });
    toolsMenu->addSeparator();
    addOption(toolsMenu, "CDIR", "&Cache Directory...", {}, [this] { CDIR_Click(); });
    addOption(toolsMenu, "ScheduleOption", "Sc&hedule Quick Clean...", {},
              [this] { ShowScheduleDialog(this); });
    addOption(toolsMenu, "RefreshOption", "Refresh", QKeySequence(Qt::Key_F5),
              [this] { RefreshOption_Click(); });

    QMenu* helpMenu = addMenu("HelpMenu", "&Help");
    addOption(helpMenu, "ContentsOption", "&Contents", QKeySequence(Qt::Key_F1),
              [this] { MyIcons_Click(HelpIcon); });
    helpMenu->addSeparator();
    addOption(helpMenu, "ReadmeOption", "&Readme File", {}, [] { ReadmeFile(); });
    addOption(helpMenu, "TechOption", "&Technical Support", {}, [this] { TechOption(this); });
    helpMenu->addSeparator();
    addOption(helpMenu, "AboutOption", "&About", {}, [this] { AboutOption(this); });
}

// Every panel of the work area, back to front, so that each covers those created before it.
// A tool's panel takes the place of its placeholder here, one line each.
void MainWindow::CreatePanels() {
    m_workArea = new QWidget(m_form);
    m_workArea->setObjectName(QStringLiteral("WorkArea"));
    m_workArea->setGeometry(0, Twips(WorkAreaTop), Twips(PanelWidth), Twips(PanelHeight));

    m_mainFrame =
        new PictureBox(QSize(Twips(PanelWidth), Twips(PanelHeight)), Colour::LightGrey, m_workArea);
    m_mainFrame->setObjectName(QStringLiteral("MainFrame"));
    // The texture: rows of tiles from the top, tiles from the left, until past the panel.
    for (int y = 0; y <= m_mainFrame->height(); y += m_clip1.height())
        for (int x = 0; x <= m_mainFrame->width(); x += m_clip1.width())
            CopyBlock(m_mainFrame->Picture(), x, y, m_clip1.width(), m_clip1.height(), m_clip1, 0,
                      0);
    m_logo = new PictureBox(m_logoPicture.size(), Colour::LightGrey, m_mainFrame);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->move(LogoLeft, LogoTop);
    CopyBlock(m_logo->Picture(), 0, 0, m_logoPicture.width(), m_logoPicture.height(), m_logoPicture,
              0, 0);
    m_logo->hide();

    auto at = [this](PanelId id) -> QWidget*& { return m_panels[size_t(id)]; };
    at(PanelId::MainFrame) = m_mainFrame;
    at(PanelId::FileSearchFrame) = new FileSearchFrame(m_run, m_workArea);
    at(PanelId::ResultsFrame) = new ResultsFrame(m_run, m_workArea);
    auto* log = new LogFrame(m_workArea);
    connect(log, &LogFrame::PrintRequested, this, [this] { MyIcons_Click(PrintIcon); });
    connect(log, &LogFrame::PointerOverText, this, &MainWindow::Form_MouseMove);
    at(PanelId::LogFrame) = log;
    auto* duplicates = new DuplicateSearchFrame(m_run, m_workArea);
    duplicates->SetEditGroupsHandler([this] { ShowTypeGroups(this); });
    at(PanelId::DuplicateSearchFrame) = duplicates;
    at(PanelId::StatsFrame) = new StatsFrame(m_run, m_workArea);
    at(PanelId::QuickFrame) = new QuickFrame(m_run, m_workArea);
    at(PanelId::Results2Frame) = new Results2Frame(m_run, m_workArea);

    for (size_t i = 0; i < m_panels.size(); ++i) {
        QWidget* panel = m_panels[i];
        const auto id = PanelId(i);
        panel->move(0, 0);
        panel->setVisible(id == PanelId::MainFrame);
        if (ForwardsMouseMoves(id))
            panel->setMouseTracking(true);
        panel->installEventFilter(this);
    }
    m_frontPanel = m_mainFrame;
}

void MainWindow::CoverPanels() {
    // The work area stacks its panels in the order they were made; the last visible one is
    // in front and the ones below it are out of sight, though Qt counts them as shown.
    QWidget* front = nullptr;
    for (QObject* child : m_workArea->children()) {
        auto* panel = qobject_cast<QWidget*>(child);
        if (panel && panel->isVisible() &&
            std::find(m_panels.begin(), m_panels.end(), panel) != m_panels.end())
            front = panel;
    }
    if (!front)
        return;
    const bool cameToFront = front != m_frontPanel;
    m_frontPanel = front;
    front->setEnabled(true);
    if (cameToFront && front != m_mainFrame) {
        QWidget* focus = QApplication::focusWidget();
        // A menu of this window may still hold the keyboard while its command runs.
        const bool ours =
            !focus || focus->window() == this ||
            (focus->window()->windowType() == Qt::Popup && focus->window()->parentWidget() &&
             focus->window()->parentWidget()->window() == this);
        // Also when the focus is still inside: Qt can leave it on a control that was hidden
        // with its panel, which is the last field the user was in, not the first.
        if (ours) {
            for (QWidget* w = front->nextInFocusChain(); w && w != front;
                 w = w->nextInFocusChain()) {
                if (front->isAncestorOf(w) && w->isVisibleTo(front) && w->isEnabled() &&
                    (w->focusPolicy() & Qt::TabFocus)) {
                    const QScopedValueRollback quiet(m_quietFocus, true);
                    w->setFocus(Qt::OtherFocusReason);
                    break;
                }
            }
        }
    }
    // Disabled only after the focus has left them, so Qt does not pick a new focus itself.
    for (QWidget* panel : m_panels) {
        if (panel == front || panel == m_mainFrame)
            continue;
        panel->setEnabled(!panel->isVisible());
    }
}

void MainWindow::CreateToolbar() {
    for (int i = 0; i < 6; ++i) {
        auto* place = new IconPlace(i, this, m_form);
        const QRect r = IconPlaceTwips(i);
        place->setGeometry(Twips(r.left()), Twips(r.top()), Twips(r.width()), Twips(r.height()));
        place->moved = [this](int index, Qt::MouseButtons b) { MyIcons_MouseMove(index, b); };
        place->pressed = [this](int index) { MyIcons_MouseDown(index); };
        place->released = [this](int index) { MyIcons_MouseUp(index); };
        // No icon takes a click before the first paint applies the toolbar mode.
        place->setEnabled(false);
        // The icons are pictures without captions; a screen reader says what each opens.
        static const char* const names[6] = {
            "File Search", "Duplicate Search", "Disk Information", "Quick Clean", "Print", "Help"};
        place->setAccessibleName(QString::fromLatin1(names[i]));
        place->setAccessibleDescription(IconHint(i).trimmed());
        m_myIcons[size_t(i)] = place;
    }
}

void MainWindow::CreateStatusStrip() {
    m_picture1 = new StatusLine(m_form);
    m_picture1->move(Twips(Picture1Twips.left()), Twips(Picture1Twips.top()));
    m_floodFrame = new ProgressStrip(m_form);
    m_floodFrame->move(Twips(FloodFrameTwips.left()), Twips(FloodFrameTwips.top()));
}

void MainWindow::ForEachWorkPanel(const std::function<void(WorkPanel&)>& call) {
    for (QWidget* panel : m_panels)
        if (auto* work = dynamic_cast<WorkPanel*>(panel))
            call(*work);
}

void MainWindow::Load() {
    TheDriveFacts().HasFreeSpaceEx = ThePlatform().OsBuildNumber() > 1080;
    ForEachWorkPanel([](WorkPanel& p) { p.PrepareAtLoad(); });
    m_clip0 = Artwork::Background();

    // From here a failed step ends the load; the window opens all the same, without the
    // steps after it, and without the reveal.
    const std::function<bool()> steps[] = {
        [this] {
            // Displays of more than 24 bits per pixel show the logo at once.
            if (ColourDepth(this) > 16777220)
                m_logo->show();
            return true;
        },
        [this] {
            m_run.Idle = true;
            return true;
        },
        [this] {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                const QSize size = sizeHint();
                move(area.left() + (area.width() - size.width()) / 2,
                     area.top() + (area.height() - size.height()) / 2);
            }
            return true;
        },
        [this] {
            m_toolbarMode = ToolbarModeCode::Idle;
            m_hotIcon = NoIcon;
            return true;
        },
        [this] {
            ForEachWorkPanel([](WorkPanel& p) { p.FillCriterionList(); });
            return true;
        },
        [this] { return AddFileTypes(); },
        [this] {
            ForEachWorkPanel([](WorkPanel& p) { p.ShowFirstFolder(); });
            return true;
        },
        [this] { return ReadRevealOrder(); },
        [this] {
            m_revealStep = 0;
            return true;
        },
        [this] {
            ForEachWorkPanel([](WorkPanel& p) { p.FillDriveRows(); });
            return true;
        },
        [this] {
            m_timer1.start();
            return true;
        },
    };
    for (const auto& step : steps) {
        if (!step()) {
            m_timer1.stop();
            return;
        }
    }
}

bool MainWindow::AddFileTypes() {
    const std::optional<QStringList> names = ::AddFileTypes();
    if (!names)
        return false;
    ForEachWorkPanel([&](WorkPanel& p) { p.FillFileTypes(*names); });
    return true;
}

// A settings file without its 64 numbers only costs the reveal: the logo is shown at once
// and the load goes on.
bool MainWindow::ReadRevealOrder() {
    const std::optional<std::vector<qint16>> numbers =
        SettingsNumbersWithDefaults(SettingsFilePath());
    if (!numbers || numbers->size() < m_revealOrder.size()) {
        ShowLogoAtOnce();
        return true;
    }
    std::copy_n(numbers->begin(), m_revealOrder.size(), m_revealOrder.begin());
    return true;
}

void MainWindow::ShowLogoAtOnce() {
    m_timer1.stop();
    m_logo->show();
    m_logo->update();
}

void MainWindow::Timer1_Timer() {
    // Each tick lets events run; a tick due in the meantime must not start inside it.
    if (m_inTick)
        return;
    QScopedValueRollback<bool> guard(m_inTick, true);
    const DriveFacts& drives = TheDriveFacts();
    const QString detected = QStringLiteral("Windows 95 OEM Release 2 was detected.");

    if (drives.HasFreeSpaceEx)
        ShowMessage(detected);
    ++m_revealTicks;
    if (m_revealTicks <= 4)
        return;
    if (m_revealStep > 7) {
        m_timer1.stop();
        m_logo->show();
        QCoreApplication::processEvents();
        if (drives.HasFreeSpaceEx)
            ShowMessage(detected);
        return;
    }
    ++m_revealStep;
    if (m_logoPicture.isNull()) {
        ShowLogoAtOnce();
        return;
    }
    RevealDraw(m_revealStep);
    QCoreApplication::processEvents();
}

void MainWindow::RevealDraw(int step) {
    const RevealPattern pattern = PatternOf(MakeRevealBrush(m_revealOrder, step));
    // One column wider than the logo: that column has no logo pixel and stays as it was.
    RevealCopy(m_mainFrame->Picture(), LogoLeft, LogoTop, m_logoPicture.width() + 1,
               m_logoPicture.height(), m_logoPicture, 0, 0, pattern);
    m_mainFrame->update();
}

void MainWindow::Refresh() {
    Form_Paint();
}

void MainWindow::RefreshOption_Click() {
    // F5 is where a user turns when a folder made since a list was filled is missing from it.
    for (FolderList* list : findChildren<FolderList*>())
        if (list->window() == this)
            list->Reread();
    Refresh();
    m_logo->update();
}

void MainWindow::UpdateUndoRecycleOption() {
    if (QAction* option = Option("UndoRecycleOption"))
        option->setEnabled(m_run.Idle && CanUndoLastRecycle());
}

void MainWindow::UndoRecycleOption_Click() {
    // Files put back under a running walk would be found, or not, by chance.
    if (!m_run.Idle)
        return;
    SetBusyCursor(true);
    const UndoSummary summary = UndoLastRecycle();
    SetBusyCursor(false);
    ShowMessage(summary.Text(0).section(QLatin1Char('\n'), 0, 0));
    // Thousands of names would make a box taller than the screen; the first ones tell enough.
    Tell(*m_host, summary.Text(20),
         summary.Complete() ? MsgIcon::Information : MsgIcon::Exclamation);
    // The strip stays full while the box tells the outcome; the next search starts its own.
    TheProgress().ResetProgressStrip();
    UpdateUndoRecycleOption();
    if (auto* map = findChild<SpaceMapWindow*>(QString(), Qt::FindDirectChildrenOnly))
        map->FilesRestored();
}

void MainWindow::Form_Paint() {
    QImage& form = m_form->Picture();
    // What the system draws before the paint: the back colour and the window's own picture.
    form.fill(Colour::LightGrey);
    CopyBlock(form, 0, 0, m_clip0.width(), m_clip0.height(), m_clip0, 0, 0);

    m_hotIcon = NoIcon;
    CopyBlock(form, Twips(Clip0Left), Twips(Clip0Top), m_clip0.width(), m_clip0.height(), m_clip0,
              0, 0);
    const int right = Twips(7320);
    const std::pair<int, QRgb> etched[6] = {
        {0, Colour::Grey},    {15, Colour::White},  {555, Colour::Grey},
        {570, Colour::White}, {4935, Colour::Grey}, {4965, Colour::White},
    };
    for (const auto& [y, colour] : etched)
        DrawLine(form, 0, Twips(y), right, Twips(y), colour);

    // The sunken frames round the status line and the progress strip.
    for (const QRect& twips : {Picture1Twips, FloodFrameTwips}) {
        const QRect r(Twips(twips.left()), Twips(twips.top()), Twips(twips.width()),
                      Twips(twips.height()));
        DrawLine(form, r.left() - 1, r.top() - 1, r.right() + 2, r.top() - 1, Colour::Grey);
        DrawLine(form, r.left() - 1, r.top() - 1, r.left() - 1, r.bottom() + 2, Colour::Grey);
        DrawLine(form, r.left() - 1, r.bottom() + 1, r.right() + 2, r.bottom() + 1, Colour::White);
        DrawLine(form, r.right() + 1, r.top() - 1, r.right() + 1, r.bottom() + 2, Colour::White);
    }

    const ToolbarModeCode mode = m_toolbarMode;
    if (mode != ToolbarModeCode::Switching)
        SetToolbarMode(mode);
    m_form->update();
}

void MainWindow::PaintToolbarIcon(int index, IconLook look) {
    const QRect r = IconPlaceTwips(index);
    PaintIcon(look, m_form->Picture(), m_IB[size_t(index)], Twips(r.left()), Twips(r.top()),
              Colour::LightGrey);
}

void MainWindow::SetToolbarMode(ToolbarModeCode mode) {
    auto enable = [this](int i, bool on) { m_myIcons[size_t(i)]->setEnabled(on); };
    auto enableOption = [this](const char* name, bool on) {
        if (QAction* a = Option(name))
            a->setEnabled(on);
    };
    const char* const toolOptions[4] = {"FileSearchOption", "DuplicateSearchOption",
                                        "DiskInformationOption", "QuickCleanOption"};
    switch (mode) {
    case ToolbarModeCode::Idle:
        for (int i : {0, 1, 2, 3, HelpIcon}) {
            enable(i, true);
            PaintToolbarIcon(i, IconLook::Normal);
        }
        enable(PrintIcon, false);
        PaintToolbarIcon(PrintIcon, IconLook::Disabled);
        for (const char* name : toolOptions)
            enableOption(name, true);
        enableOption("PrintOption", false);
        break;
    case ToolbarModeCode::Busy:
        // Icons 0 to 3 keep the state that opening the tool gave them.
        for (int i = 0; i <= PrintIcon; ++i)
            PaintToolbarIcon(i, IconLook::Disabled);
        enable(PrintIcon, false);
        PaintToolbarIcon(HelpIcon, IconLook::Normal);
        for (const char* name : toolOptions)
            enableOption(name, false);
        enableOption("PrintOption", false);
        break;
    case ToolbarModeCode::LogView:
        for (int i = 0; i < ToolIcons; ++i)
            PaintToolbarIcon(i, IconLook::Disabled);
        enable(PrintIcon, true);
        PaintToolbarIcon(PrintIcon, IconLook::Normal);
        PaintToolbarIcon(HelpIcon, IconLook::Normal);
        enableOption("PrintOption", true);
        break;
    case ToolbarModeCode::Switching:
    default:
        m_toolbarMode = mode;
        return;
    }
    // Help stays within reach in every mode, also while a search runs.
    enable(HelpIcon, true);
    m_toolbarMode = mode;
    UpdateUndoRecycleOption();
    m_form->update();
}

void MainWindow::FrameIcon(int index, QRgb topLeft, QRgb bottomRight) {
    const QRect r = IconPlaceTwips(index);
    const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
    QImage& form = m_form->Picture();
    auto line = [&](int x0, int y0, int x1, int y1, QRgb c) {
        DrawLine(form, Twips(x0), Twips(y0), Twips(x1), Twips(y1), c);
    };
    line(l - 15, t - 15, l + w + 15, t - 15, topLeft);
    line(l - 15, t + h + 15, l + w + 15, t + h + 15, bottomRight);
    line(l - 15, t - 15, l - 15, t + h + 15, topLeft);
    line(l + w + 15, t - 15, l + w + 15, t + h + 15, bottomRight);
    m_form->update();
}

void MainWindow::HighlightIcon(int index, HighlightLook look) {
    if (index < 0 || index > 5)
        return;
    const QRect r = IconPlaceTwips(index);
    const int x = Twips(r.left()) - 1, y = Twips(r.top()) - 1;
    const int w = Twips(r.width()) + 3, h = Twips(r.height()) + 3;
    switch (look) {
    case HighlightLook::Hover:
        CopyBlock(m_iconClip, 0, 0, w, h, m_form->Picture(), x, y);
        PaintToolbarIcon(index, IconLook::Highlighted);
        FrameIcon(index, Colour::White, Colour::Grey);
        break;
    case HighlightLook::Pressed:
        FrameIcon(index, Colour::Grey, Colour::White);
        break;
    case HighlightLook::Restore:
        // One block copy takes the frame and the colours away together.
        CopyBlock(m_form->Picture(), x, y, w, h, m_iconClip, 0, 0);
        m_form->update();
        break;
    }
}

void MainWindow::MyIcons_MouseMove(int index, Qt::MouseButtons buttons) {
    if (!m_run.Idle && index == HelpIcon)
        setCursor(Qt::ArrowCursor);
    if (index == m_hotIcon)
        return;
    if (m_hotIcon != NoIcon) {
        HighlightIcon(m_hotIcon, HighlightLook::Restore);
        m_hotIcon = NoIcon;
    }
    if (buttons == Qt::LeftButton || buttons == Qt::RightButton)
        return;
    HighlightIcon(index, HighlightLook::Hover);
    m_hotIcon = index;
    ShowMessage(IconHint(index));
}

void MainWindow::MyIcons_MouseDown(int index) {
    HighlightIcon(index, HighlightLook::Pressed);
    m_hotIcon = index;
}

void MainWindow::MyIcons_MouseUp(int index) {
    FrameIcon(index, Colour::White, Colour::Grey);
}

void MainWindow::Form_MouseMove() {
    ShowMessage(QString());
    if (!m_run.Idle)
        setCursor(Qt::WaitCursor);
    else if (!m_busyCursor)
        unsetCursor();
    if (m_hotIcon != NoIcon) {
        HighlightIcon(m_hotIcon, HighlightLook::Restore);
        m_hotIcon = NoIcon;
    }
}

void MainWindow::MyIcons_Click(int index) {
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
        OpenTool(index);
        break;
    case PrintIcon:
        PrintSearchLog();
        break;
    case HelpIcon:
        HelpContents();
        break;
    default:
        break;
    }
}

void MainWindow::OpenTool(int index) {
    // Cleared directly: the remembered last text stays.
    m_picture1->ClearDirect();
    m_toolbarMode = ToolbarModeCode::Switching;
    for (int i = 0; i <= PrintIcon; ++i)
        m_myIcons[size_t(i)]->setEnabled(false);
    HighlightIcon(index, HighlightLook::Restore);
    SetToolbarMode(ToolbarModeCode::Busy);
    const PanelId id = ToolPanels[index];
    ShowPanel(id);
    if (auto* work = dynamic_cast<WorkPanel*>(Panel(id)))
        work->Shown();
}

void MainWindow::PrintSearchLog() {
    ShowMessage(QStringLiteral("Waiting for printer..."));
    PrintLogText(SummaryPanel().LogText, Panel(PanelId::LogFrame)->font().family());
    QCoreApplication::processEvents();
    ShowMessage(QStringLiteral("Done."));
}

// The cache directory prompt belongs to the Quick Clean tool and arrives with it.
void MainWindow::CDIR_Click() {
    AskCacheDirectory(this);
}

QAction* MainWindow::Option(const char* name) const {
    return findChild<QAction*>(QLatin1String(name));
}

QMenu* MainWindow::Menu(const char* name) const {
    return findChild<QMenu*>(QLatin1String(name));
}

bool MainWindow::event(QEvent* event) {
    // The window is drawn afresh whenever it comes on screen, restored from the task bar too.
    if (event->type() == QEvent::Show) {
        const bool result = QMainWindow::event(event);
        Form_Paint();
        return result;
    }
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
        std::find(m_panels.begin(), m_panels.end(), watched) != m_panels.end()) {
        CoverPanels();
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseMove) {
        if (watched == m_form) {
            Form_MouseMove();
        } else if (auto* panel = qobject_cast<QWidget*>(watched)) {
            // Only the panel's own background counts, not the controls on it.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!panel->childAt(mouse->position().toPoint()))
                Form_MouseMove();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_run.Idle) {
        if (!AskYesNo(
                *m_host,
                QStringLiteral("A search is currently in process. Do you really want to exit?"),
                MsgResult::No)) {
            event->ignore();
            return;
        }
        // The walk is still on the stack below this handler: it must stop at its next test
        // rather than go on over a closed window.
        m_run.CancelRequested = true;
    }
    m_timer1.stop();
    event->accept();
    m_shutdownDone = true;
    m_settingsSaved = RunShutdownSequence(m_run);
    const bool saved = m_settingsSaved;
    if (!saved) {
        // The user has to know both that the settings are lost and where the log still is.
        Tell(*m_host,
             QStringLiteral("Tidymoor could not save its settings to %1. The search log has been "
                            "kept in %2.")
                 .arg(QDir::toNativeSeparators(SettingsFilePath()),
                      QDir::toNativeSeparators(SearchLogPath())),
             MsgIcon::Critical);
    }
    QCoreApplication::processEvents();
    // The program ends with its main window, whatever other window is still open. Without a
    // running event loop there is nothing to end, and asking would only make the next loop
    // return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(saved ? 0 : 1);
}
