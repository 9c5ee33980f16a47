// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diskinfo/StatsFrame.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "tools/diskinfo/DiskInfoFields.h"
#include "tools/diskinfo/DriveStatistics.h"
#include "tools/diskinfo/WasteAnalysis.h"
#include "ui/Look.h"
#include "ui/PanelArt.h"
#include "ui/ShortcutFocus.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Places of the three drawn lines: captions, then their values.
constexpr int LineCaptionLeft = 90;
// Tops of the text in twips, 250 apart; DrawAt turns them into baselines.
constexpr int ClusterLineTop = 3300;
constexpr int FilesLineTop = 3550;
constexpr int WastedLineTop = 3800;
constexpr int ClusterValueLeft = 1200;
constexpr int CountValueLeft = 1400;

// The two bars: frames 4665 twips wide, their fill 30 twips in from the frame's edge.
constexpr int BarLeft = 1268;
constexpr int BarHeight = 345;
// Taken off on both sides: the fill is 345 - 2 * 30 = 285 twips high.
constexpr int BarInset = 30;
constexpr int FloodTop = 1215;
constexpr int DummyFloodTop = 2385;

// A plain child widget does not paint its Window colour by itself, so the background shows only
// with autoFillBackground on.
void SetColours(QWidget* w, const QColor& background, const QColor& text = Qt::black) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The captions are small pieces of artwork: a purple mark and navy lettering with a soft
// shadow, drawn once at the screen's pixel density.
QPixmap CaptionArt(const QString& text, bool heading) {
    // The ratio falls back to 1 when no application object exists.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const QFont font =
        heading ? ArialFont(TextSize::Counter, true) : ArialFont(TextSize::Normal, false);
    const QFontMetrics fm(font);
    const int mark = heading ? 9 : 0;
    const int gap = heading ? 6 : 0;
    // The two extra pixels leave room for the shadow, which lies one pixel right and down.
    const QSize size(mark + gap + fm.horizontalAdvance(text) + 2, fm.height() + 2);
    // The pixmap is allocated in device pixels: at ratio 2 a 100x20 caption takes 200x40. Setting
    // the ratio before the painter opens lets all drawing below stay in logical pixels.
    QPixmap pix(size * dpr);
    pix.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined, so it must be cleared before anything is drawn.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    if (heading) {
        // Centres the mark on the text height: a font 17 pixels high gives (17 - 9) / 2 + 1 = 5.
        const int y = (fm.height() - mark) / 2 + 1;
        // The grey shadow goes first so that the mark, and then the lettering, cover all but its
        // offset edge.
        p.fillRect(QRect(1, y + 1, mark, mark), Colour::RowGrey);
        p.fillRect(QRect(0, y, mark, mark), Colour::Purple);
        p.setPen(Colour::RowGrey);
        p.drawText(QPoint(mark + gap + 1, fm.ascent() + 1), text);
        p.setPen(Colour::DarkBlue);
    } else {
        p.setPen(Colour::Grey);
    }
    p.drawText(QPoint(mark + gap, fm.ascent()), text);
    return pix;
}

QLabel* MakeCaption(QWidget* parent, const QString& text, bool heading, QPoint topLeft) {
    auto* label = new QLabel(parent);
    label->setPixmap(CaptionArt(text, heading));
    // The label holds only a picture, so a screen reader needs the text given separately.
    label->setAccessibleName(text);
    label->move(topLeft);
    // Takes the pixmap's size; the constructor relies on it to place the next caption beside
    // "Cluster Waste".
    label->adjustSize();
    return label;
}

// Returns the frame and hands back its two children through fill and text. The text is created
// after the fill so that it stacks above it and stays readable as the bar grows.
QLabel* MakeBar(QWidget* parent, int top, QLabel*& fill, QLabel*& text) {
    auto* frame = new QLabel(parent);
    frame->setGeometry(Twips(BarLeft, top, WasteBarFrameWidth, BarHeight));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    SetColours(frame, Colour::Purple);

    fill = new QLabel(frame);
    SetColours(fill, Colour::DarkBlue);
    // The width starts at zero and the fill hidden; FollowFields sets both from the panel's
    // fields.
    fill->setGeometry(Twips(BarInset), Twips(BarInset), 0, Twips(BarHeight - 2 * BarInset));
    fill->hide();

    text = new QLabel(frame);
    text->setGeometry(0, 0, frame->width(), frame->height());
    text->setAlignment(Qt::AlignCenter);
    text->setFont(ArialFont(TextSize::Bar, true));
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    text->setPalette(pal);
    // The text covers the whole frame, so without this it would take the mouse events meant for
    // what lies beneath.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

QLabel* MakeSentence(QWidget* parent, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setGeometry(place);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetColours(label, Qt::white);
    return label;
}

// The line is a filled rectangle: no frame shape is set, and its thickness is the height of place.
QFrame* MakeLine(QWidget* parent, const QRect& place, const QColor& colour) {
    auto* line = new QFrame(parent);
    line->setGeometry(place);
    SetColours(line, colour);
    return line;
}

// Draws text with its top-left corner at a twip place, as printing on the panel does.
void DrawAt(QPainter& p, int left, int top, const QString& text) {
    // QPainter places text by its baseline, so the ascent is added to make top the upper edge.
    p.drawText(QPoint(Twips(left), Twips(top) + p.fontMetrics().ascent()), text);
}

} // namespace

// Builds the widgets from top to bottom at fixed twip places. Siblings created later stack above
// earlier ones, so the shadows come before their frame, and the frame before the list or buttons
// on it. The parent owns every widget made here.
StatsFrame::StatsFrame(RunRecord& run, QWidget* parent) : QWidget(parent), m_run(run) {
    setObjectName(QStringLiteral("StatsFrame"));
    setFixedSize(Twips(7200), Twips(4305));
    setFont(ArialFont(TextSize::Normal, true));
    SetColours(this, Qt::white);

    // The drive list on a light frame with a drop shadow.
    CODummy[0] = MakeCaption(this, QStringLiteral("Drive"), true, Twips(120, 60, 0, 0).topLeft());
    COLabel[1] = new QLabel(this);
    COLabel[1]->setGeometry(Twips(7020, 390, 45, 480));
    SetColours(COLabel[1], Colour::Grey);
    COLabel[2] = new QLabel(this);
    COLabel[2]->setGeometry(Twips(165, 825, 6900, 45));
    SetColours(COLabel[2], Colour::Grey);
    COLabel[0] = new QLabel(this);
    COLabel[0]->setGeometry(Twips(120, 345, 6900, 480));
    COLabel[0]->setFrameShape(QFrame::Box);
    SetColours(COLabel[0], Colour::RowGrey, Colour::Grey);
    CODIR = new QComboBox(this);
    CODIR->setGeometry(Twips(210, 405, 6720, 360));
    CODIR->setFont(ArialFont(TextSize::Normal, false));
    CODIR->installEventFilter(this);
    // Read out by its current text alone, the box would not say what it chooses.
    PanelArt::NameComboBox(CODIR, QStringLiteral("Drive"));

    Line4[0] = MakeLine(this, Twips(120, 870, 6945, 15), Colour::Grey);
    Line4[1] = MakeLine(this, Twips(120, 885, 6945, 15), Colour::RowGrey);

    CODummy[1] =
        MakeCaption(this, QStringLiteral("Used Space"), true, Twips(120, 930, 0, 0).topLeft());
    FloodDummy = MakeBar(this, FloodTop, Flood, Percentage);
    COUsed = MakeSentence(this, Twips(240, 1590, 6720, 420));

    Line4[2] = MakeLine(this, Twips(120, 2040, 6945, 15), Colour::Grey);
    Line4[3] = MakeLine(this, Twips(120, 2055, 6945, 15), Colour::RowGrey);

    CODummy[2] =
        MakeCaption(this, QStringLiteral("Cluster Waste"), true, Twips(120, 2100, 0, 0).topLeft());
    // Placed from the finished geometry of CODummy[2], which must therefore exist first.
    CODummy[3] = MakeCaption(this, QStringLiteral("space lost in the last cluster of every file"),
                             false, QPoint(CODummy[2]->geometry().right() + 10, Twips(2130)));
    DummyFlood = MakeBar(this, DummyFloodTop, Percentage2, ShowPercent);
    ResultsDummy[1] = MakeSentence(this, Twips(240, 2760, 6720, 420));

    // The drawn lines keep the lower left free; the buttons sit apart on the right.
    Line4[4] = MakeLine(this, Twips(4500, 3345, 15, 855), Colour::Grey);
    Line4[5] = MakeLine(this, Twips(4515, 3345, 15, 855), Colour::RowGrey);
    COLabel[4] = new QLabel(this);
    COLabel[4]->setGeometry(Twips(4650, 3435, 2430, 630));
    COLabel[4]->setFrameShape(QFrame::Box);
    SetColours(COLabel[4], Colour::RowGrey, Colour::Grey);

    m_buttons = new QButtonGroup(this);
    const QString captions[2] = {QStringLiteral("&Begin"),
                                 CloseButtonCaption(WasteRunState::NotBegun)};
    const int lefts[2] = {4755, 5895};
    for (int i = 0; i < 2; ++i) {
        COButtons[size_t(i)] = new QPushButton(captions[i], this);
        COButtons[size_t(i)]->setGeometry(Twips(lefts[i], 3555, 1080, 390));
        // mid(1) drops the shortcut mark, so "&Begin" gives the object name "Begin".
        COButtons[size_t(i)]->setObjectName(captions[i].mid(1));
        // Without tracking, moves arrive only while a mouse button is held down, and eventFilter
        // would miss plain hovering.
        COButtons[size_t(i)]->setMouseTracking(true);
        ShortcutFocus::Install(COButtons[size_t(i)]);
        COButtons[size_t(i)]->installEventFilter(this);
        // The group id equals the index in COButtons; COButtons_Click tells the buttons apart by
        // it.
        m_buttons->addButton(COButtons[size_t(i)], i);
    }

    connect(m_buttons, &QButtonGroup::idClicked, this, &StatsFrame::COButtons_Click);
    connect(CODIR, &QComboBox::currentIndexChanged, this, &StatsFrame::CODIR_Change);

    FollowFields();
}

// The order matters: FillDrives settles which drive is chosen, DriveStatistics measures that drive
// into the fields, and FollowFields copies the fields to the widgets.
void StatsFrame::Shown() {
    FillDrives();
    DriveStatistics();
    FollowFields();
}

void StatsFrame::RefreshCounters() {
    // The counts are not held by any label; paintEvent reads them from the run, so a scheduled
    // repaint is enough.
    update();
}

void StatsFrame::PanelReset(PanelId panel) {
    if (panel == PanelId::StatsFrame)
        FollowFields();
}

// Rebuilds the list while keeping the chosen drive if it is still there. Otherwise the first drive
// is taken, and with no drives the field becomes empty, which DriveStatistics reports as
// unavailable.
void StatsFrame::FillDrives() {
    DiskInfoFields& d = DiskInfoPanel();
    const QString keep = d.CODIR;
    // Clearing, filling and selecting all emit currentIndexChanged; the flag makes CODIR_Change
    // ignore these, so no drive is measured halfway through.
    m_following = true;
    CODIR->clear();
    for (const DriveInfo& drive : ThePlatform().Drives())
        CODIR->addItem(PathCodec::DisplayText(drive.root), drive.root);
    int index = CODIR->findData(keep);
    if (index < 0)
        index = 0;
    CODIR->setCurrentIndex(index);
    d.CODIR = CODIR->count() > 0 ? CODIR->itemData(index).toString() : QString();
    m_following = false;
}

// Copies the fields to the widgets and never the other way. Call it after anything that may change
// DiskInfoPanel(), or the panel keeps showing old values.
void StatsFrame::FollowFields() {
    const DiskInfoFields& d = DiskInfoPanel();
    m_following = true;
    const int index = CODIR->findData(d.CODIR);
    // A root that is not in the list leaves the selection as it was.
    if (index >= 0)
        CODIR->setCurrentIndex(index);
    CODIR->setEnabled(d.CODIREnabled);
    m_following = false;

    Flood->setVisible(d.FloodVisible);
    // The bar's length in twips follows from the figures; only the panel draws it.
    Flood->resize(Twips(FloodWidth(d.UsedBytes, d.AvailableBytes)), Flood->height());
    Percentage->setText(d.Percentage);
    COUsed->setText(d.COUsed);

    Percentage2->setVisible(d.Percentage2Visible);
    // The width is already in twips, unlike the used-space bar's, which is worked out here from
    // byte counts.
    Percentage2->resize(Twips(d.Percentage2Width), Percentage2->height());
    ShowPercent->setText(d.ShowPercent);
    ResultsDummy[1]->setText(d.ResultsDummy1);

    COButtons[0]->setEnabled(d.BeginEnabled);
    COButtons[1]->setText(CloseButtonCaption(d.WasteRun));
    update();
}

void StatsFrame::CODIR_Change(int index) {
    // Skips changes made by the panel itself, and index -1, which means that no drive is selected.
    if (m_following || index < 0)
        return;
    DiskInfoPanel().CODIR = CODIR->itemData(index).toString();
    // May put the last good drive back into the CODIR field when the chosen one is not ready;
    // FollowFields then moves the list back to it.
    DriveStatistics();
    FollowFields();
}

void StatsFrame::COButtons_Click(int index) {
    if (index == 0) {
        // When the start is refused nothing runs, and only the widgets are brought up to date.
        if (StartWasteAnalysis(m_run)) {
            FollowFields();
            // repaint draws at once, whereas the update in FollowFields waits for the event loop.
            // The started state is thus on screen before RunWasteAnalysis begins.
            repaint();
            RunWasteAnalysis(m_run);
        }
        FollowFields();
        return;
    }
    // The group holds only ids 0 and 1, so this is the Close / Cancel button.
    CloseOrCancel(m_run);
    FollowFields();
}

void StatsFrame::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setFont(font());
    p.setPen(Qt::black);
    // Fetched anew on each paint, so the three lines follow the run without any stored text.
    const DrawnLineValues v = DrawnLines(m_run);
    DrawAt(p, LineCaptionLeft, ClusterLineTop, QStringLiteral("Cluster Size:"));
    DrawAt(p, ClusterValueLeft, ClusterLineTop, v.clusterSize);
    DrawAt(p, LineCaptionLeft, FilesLineTop, QStringLiteral("Files Checked:"));
    DrawAt(p, CountValueLeft, FilesLineTop, v.filesChecked);
    DrawAt(p, LineCaptionLeft, WastedLineTop, QStringLiteral("Wasted Space:"));
    DrawAt(p, CountValueLeft, WastedLineTop, v.wastedSpace);
    // Must stay last: it reports the lines as repainted, which holds only once the values are
    // drawn.
    WasteLinesRepainted();
}

bool StatsFrame::eventFilter(QObject* watched, QEvent* event) {
    // Records the drive shown before the user picks another, giving DriveStatistics one to return
    // to.
    if (watched == CODIR && event->type() == QEvent::FocusIn)
        RememberDrive();
    if ((watched == COButtons[0] || watched == COButtons[1]) &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter))
        ButtonsMouseMove(m_run);
    // The events are only watched here; passing them on lets the list and buttons react as usual.
    return QWidget::eventFilter(watched, event);
}
