// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Results2Frame.h"

#include "results/DIRForm.h"
#include "search/FileInfo.h"
#include "search/MessageHost.h"
#include "search/SearchState.h"
#include "search/SearchTexts.h"
#include "ui/Artwork.h"
#include "ui/Look.h"
#include "ui/PanelArt.h"
#include "ui/ShortcutFocus.h"
#include "ui/TypeIcon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr int PressShift = Twips(30);

// Column places inside the grid area, in pixels.
constexpr int CheckLeft = 2;
constexpr int NameLeft = 18;
constexpr int NameWidth = Twips(ResultsGrid::FileNameLimitTwips);
constexpr int LocationLeft = NameLeft + NameWidth;
constexpr int ScrollWidth = 14;
constexpr int CellPadding = 4;
constexpr int HeaderHeight = 17;
constexpr int RowHeight = 15;

void Paint(QWidget* w, const QColor& back, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    w->setPalette(p);
}

QLabel* CellLabel(QWidget* parent, const QString& name, int i, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
    label->setGeometry(place);
    label->setAutoFillBackground(true);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    label->setMouseTracking(true);
    return label;
}

QPixmap CheckButtonPicture(const QWidget* widget) {
    QPixmap picture = PanelArt::Canvas(widget, QSize(14, 14));
    QPainter painter(&picture);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 14, 14);
    option.state = QStyle::State_Enabled | QStyle::State_On;
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return picture;
}

bool Inside(QWidget* w, QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    return w->rect().contains(mouse->position().toPoint());
}

bool LeftButton(QEvent* event) {
    return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

const char* const ButtonHints[6] = {
    "Click here to cancel the search.",
    "Click here to explore the selected file.",
    "Displays extended information about the selected file.",
    "Click here to move the selected file to a different location.",
    "Click here to send all the checked files to the Recycle Bin.",
    "Click here to delete all the checked files.",
};

} // namespace

Results2Frame::Results2Frame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Results2Frame"));
    setFont(ArialFont(TextSize::Normal));
    setFixedSize(Twips(7200), Twips(4305));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Results"));
    setMouseTracking(true);
    m_grid.SetShortener([this](const QString& text, ResultsGrid::ColumnKind kind) {
        return FitToWidth(text, kind);
    });
    CreateControls();
    Refresh();
}

void Results2Frame::CreateControls() {
    ResultsInfo = new QPlainTextEdit(this);
    ResultsInfo->setObjectName(QStringLiteral("ResultsInfo"));
    ResultsInfo->setGeometry(6, 5, 424, 80);
    ResultsInfo->setReadOnly(true);
    ResultsInfo->setFrameShape(QFrame::NoFrame);
    ResultsInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ResultsInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ResultsInfo->setFocusPolicy(Qt::NoFocus);
    // Every caption of the details ends before the second stop, the two-tab ones before the
    // first, so that the values line up.
    ResultsInfo->setTabStopDistance(50);
    Paint(ResultsInfo, Colour::White, Qt::black);
    ResultsInfo->installEventFilter(this);

    IconPicture = new QLabel(this);
    IconPicture->setObjectName(QStringLiteral("IconPicture"));
    IconPicture->setGeometry(440, 16, 32, 32);
    IconPicture->setMouseTracking(true);
    IconPicture->installEventFilter(this);
    IconPicture->hide();

    DummyLabel = new QLabel(this);
    DummyLabel->setObjectName(QStringLiteral("DummyLabel"));
    DummyLabel->hide();

    CreateGrid();

    FullPath = new QLabel(this);
    FullPath->setObjectName(QStringLiteral("FullPath"));
    FullPath->setGeometry(3, 235, width() - 6, 15);
    FullPath->setAlignment(Qt::AlignCenter);
    FullPath->setAutoFillBackground(true);
    FullPath->setTextFormat(Qt::PlainText);
    QFont underlined = font();
    underlined.setUnderline(true);
    FullPath->setFont(underlined);
    Paint(FullPath, Colour::White, Colour::Blue);
    FullPath->setMouseTracking(true);
    FullPath->installEventFilter(this);

    CreateActions();
}

void Results2Frame::CreateGrid() {
    GridArea = new QFrame(this);
    GridArea->setObjectName(QStringLiteral("GridArea"));
    GridArea->setGeometry(0, 89, width(), 2 + HeaderHeight + 8 * RowHeight + 4);
    GridArea->setFrameShape(QFrame::Box);
    GridArea->setFrameShadow(QFrame::Sunken);
    GridArea->setAutoFillBackground(true);
    GridArea->setFocusPolicy(Qt::StrongFocus);
    GridArea->setMouseTracking(true);
    Paint(GridArea, Colour::LightGrey, Qt::black);
    GridArea->installEventFilter(this);

    CheckButton = new QLabel(GridArea);
    CheckButton->setObjectName(QStringLiteral("CheckButton"));
    CheckButton->setPixmap(CheckButtonPicture(this));
    CheckButton->setGeometry(CheckLeft, 3, 14, 14);
    CheckButton->setMouseTracking(true);
    CheckButton->installEventFilter(this);
    // Reached with Tab and pressed with Space; a click leaves the focus where it is.
    CheckButton->setFocusPolicy(Qt::TabFocus);
    CheckButton->setFrameShape(QFrame::NoFrame);
    CheckButton->setAccessibleName(QStringLiteral("Check all"));
    GridArea->setAccessibleName(QStringLiteral("Files found"));

    // The date and size columns take what their widest texts need (a day of the locale's form
    // and a 13-digit size), so neither is cut; the location column gives up the rest.
    const QFontMetrics metrics(font());
    const int DateWidth =
        metrics.horizontalAdvance(DayText(QDate(2028, 12, 28))) + 2 * CellPadding + 2;
    const int SizeWidth =
        metrics.horizontalAdvance(QStringLiteral("8888888888888")) + 2 * CellPadding + 2;
    const int LocationWidth =
        std::min(Twips(ResultsGrid::LocationLimitTwips),
                 GridArea->width() - 2 - ScrollWidth - SizeWidth - DateWidth - LocationLeft);
    const int DateLeft = LocationLeft + LocationWidth;
    const int SizeLeft = DateLeft + DateWidth;
    m_locationWidth = LocationWidth;
    m_rowsRight = SizeLeft + SizeWidth;
    const struct {
        const char* caption;
        int left;
        int width;
    } headers[5] = {{"", 0, 0},
                    {"File Name", NameLeft, NameWidth},
                    {"Location", LocationLeft, LocationWidth},
                    {"Access", DateLeft, DateWidth},
                    {"Size", SizeLeft, SizeWidth}};
    for (int i = 1; i <= 4; ++i) {
        auto* header = new QPushButton(QString::fromLatin1(headers[i].caption), GridArea);
        header->setObjectName(QStringLiteral("ResultsDummyButtons_%1").arg(i));
        header->setGeometry(headers[i].left, 2, headers[i].width, HeaderHeight);
        header->setFocusPolicy(Qt::NoFocus);
        header->setMouseTracking(true);
        header->installEventFilter(this);
        ResultsDummyButtons[size_t(i)] = header;
    }

    for (int i = 0; i < 8; ++i) {
        const int top = 2 + HeaderHeight + i * RowHeight;
        auto* check = new QCheckBox(GridArea);
        check->setObjectName(QStringLiteral("ResultsCheck_%1").arg(i));
        check->setGeometry(CheckLeft - 1, top, NameLeft - CheckLeft + 1, RowHeight);
        check->setAutoFillBackground(true);
        // Tab reaches the boxes of filled rows (Qt passes over disabled ones), Space toggles.
        check->setFocusPolicy(Qt::TabFocus);
        check->setMouseTracking(true);
        check->installEventFilter(this);
        connect(check, &QCheckBox::clicked, this, [this, i](bool checked) {
            m_grid.CheckRow(i, checked);
            Refresh();
        });
        ResultsCheck[size_t(i)] = check;

        FileNames[size_t(i)] = CellLabel(GridArea, QStringLiteral("FileNames"), i,
                                         {NameLeft, top, NameWidth, RowHeight});
        Location[size_t(i)] = CellLabel(GridArea, QStringLiteral("Location"), i,
                                        {LocationLeft, top, LocationWidth, RowHeight});
        TheDate[size_t(i)] = CellLabel(GridArea, QStringLiteral("TheDate"), i,
                                       {DateLeft, top, DateWidth, RowHeight});
        TheSize[size_t(i)] = CellLabel(GridArea, QStringLiteral("TheSize"), i,
                                       {SizeLeft, top, SizeWidth, RowHeight});
        // A gap between the date and the size, the size against its column's right edge.
        TheDate[size_t(i)]->setIndent(CellPadding);
        TheSize[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        TheSize[size_t(i)]->setIndent(CellPadding);
        for (QLabel* label :
             {FileNames[size_t(i)], Location[size_t(i)], TheDate[size_t(i)], TheSize[size_t(i)]})
            label->installEventFilter(this);
    }

    SearchScroll = new QScrollBar(Qt::Vertical, GridArea);
    SearchScroll->setObjectName(QStringLiteral("SearchScroll"));
    SearchScroll->setGeometry(SizeLeft + SizeWidth, 2 + HeaderHeight,
                              GridArea->width() - 2 - SizeLeft - SizeWidth, 8 * RowHeight);
    SearchScroll->setSingleStep(1);
    SearchScroll->setPageStep(7);
    SearchScroll->setFocusPolicy(Qt::NoFocus);
    connect(SearchScroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_grid.SetScrollValue(value);
        Refresh();
    });

    FocusMarker = new QFrame(GridArea);
    FocusMarker->setObjectName(QStringLiteral("FocusMarker"));
    FocusMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
    FocusMarker->setFocusPolicy(Qt::NoFocus);
    FocusMarker->setStyleSheet(QStringLiteral("QFrame { border: 1px dotted #ffff00; }"));
    FocusMarker->hide();
}

void Results2Frame::CreateActions() {
    FSDummy16 = new QFrame(this);
    FSDummy16->setObjectName(QStringLiteral("FSDummy16"));
    FSDummy16->setGeometry(0, 253, width(), height() - 253);
    FSDummy16->setAutoFillBackground(true);
    Paint(FSDummy16, Colour::DarkGrey, Colour::White);
    FSDummy16->setMouseTracking(true);
    FSDummy16->installEventFilter(this);

    FoldersIcon = new QLabel(FSDummy16);
    FoldersIcon->setObjectName(QStringLiteral("FoldersIcon"));
    FoldersIcon->setGeometry(10, 1, 32, 32);
    FoldersIcon->setPixmap(Artwork::FolderPicture());
    FoldersIcon->setMouseTracking(true);
    FoldersIcon->installEventFilter(this);
    FoldersIcon->hide();

    m_actions = new QButtonGroup(this);
    const char* const captions[6] = {"&Close", "&Explore",     "&Properties",
                                     "&Move",  "&Recycle All", "&Delete All"};
    constexpr int buttonWidth = 66;
    constexpr int gap = 3;
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), FSDummy16);
        button->setObjectName(QStringLiteral("Results2Button_%1").arg(i));
        // Delete All stands at the left, Close at the right.
        button->setGeometry(width() - 6 - (i + 1) * buttonWidth - i * gap, 5, buttonWidth, 25);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        // The grid comes up when a search ends, over the summary whose Alt+D is Done.
        if (i >= 3)
            ShortcutFocus::InstallDestructive(button);
        else
            ShortcutFocus::Install(button);
        m_actions->addButton(button, i);
        Results2Button[size_t(i)] = button;
    }
    connect(m_actions, &QButtonGroup::idClicked, this, &Results2Frame::Results2Button_Click);

    m_home = {IconPicture->pos(), FoldersIcon->pos(), CheckButton->pos()};

    // The grid first, then its check-all and check boxes (made in that order inside the grid
    // area, so they follow it), then the buttons from left to right.
    QWidget* previous = CheckButton;
    const auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (QCheckBox* check : ResultsCheck)
        chain(check);
    for (int i = 5; i >= 0; --i)
        chain(Results2Button[size_t(i)]);
}

// --- What the main window asks ----------------------------------------------------------

void Results2Frame::PrepareAtLoad() {
    m_grid.ClearCheckAllToggle();
    m_grid.FillResultsGrid(GridFill::Clear);
    Refresh();
}

void Results2Frame::FillResultsGrid(GridFill fillMode) {
    m_grid.FillResultsGrid(fillMode);
    Refresh();
}

void Results2Frame::PanelReset(PanelId panel) {
    (void)panel;
    m_grid.ClearCheckAllToggle();
    Refresh();
}

void Results2Frame::SetBackgroundPicture(const QImage& picture) {
    m_background = picture;
    update();
}

QString Results2Frame::FitToWidth(const QString& text, int kind) const {
    const int limit = kind == ResultsGrid::FileNameColumn ? Twips(ResultsGrid::FileNameLimitTwips)
                                                          : m_locationWidth;
    const QFontMetrics metrics(font());
    return FitTextToWidth(text, limit,
                          [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
}

// --- Showing the state ------------------------------------------------------------------

void Results2Frame::ShowRow(int i) {
    const ResultsGrid::VisibleRow& row = m_grid.Row(i);
    const bool selected = m_grid.HighlightedRow() == i;
    const QColor back = selected ? Colour::Blue : (i % 2 == 0 ? Colour::White : Colour::RowGrey);
    const QColor text = selected ? Colour::White : QColor(Qt::black);
    QCheckBox* check = ResultsCheck[size_t(i)];
    {
        const QSignalBlocker block(check);
        check->setEnabled(row.checkEnabled);
        check->setChecked(row.checked);
    }
    Paint(check, i % 2 == 0 ? Colour::White : Colour::RowGrey, Qt::black);
    // The box has no caption of its own; its row's file is what it checks.
    check->setAccessibleName(row.fileName.isEmpty() ? QStringLiteral("Empty row") : row.fileName);
    check->setAccessibleDescription(row.location);
    const std::array<std::pair<QLabel*, const QString*>, 4> cells = {
        std::pair{FileNames[size_t(i)], &row.fileName},
        std::pair{Location[size_t(i)], &row.location}, std::pair{TheDate[size_t(i)], &row.date},
        std::pair{TheSize[size_t(i)], &row.size}};
    for (const auto& [label, caption] : cells) {
        label->setText(*caption);
        Paint(label, back, text);
    }
}

void Results2Frame::Refresh() {
    ResultsDummyButtons[3]->setText(m_grid.DateHeader());
    for (int i = 0; i < 8; ++i)
        ShowRow(i);
    {
        const QSignalBlocker block(SearchScroll);
        SearchScroll->setRange(0, m_grid.ScrollMax());
        SearchScroll->setValue(m_grid.ScrollValue());
        SearchScroll->setEnabled(m_grid.ScrollEnabled());
    }
    // Set only when it changed, so the box keeps its scroll position.
    if (m_shownInfo != m_grid.ResultsInfo()) {
        m_shownInfo = m_grid.ResultsInfo();
        ResultsInfo->setPlainText(m_shownInfo);
    }
    FullPath->setText(m_grid.FullPath());
    // The rows are drawn from labels a screen reader cannot walk as one table; the grid tells
    // it the selected row whole, and Qt announces each change.
    const int selected = m_grid.HighlightedRow();
    QString told;
    if (selected >= 0 && selected < 8 && !m_grid.SelectedPath().isEmpty()) {
        const ResultsGrid::VisibleRow& row = m_grid.Row(selected);
        told = m_grid.SelectedPath() + QStringLiteral(", ") + m_grid.DateHeader() +
               QStringLiteral(" ") + row.date.trimmed() + QStringLiteral(", ") +
               row.size.trimmed() + QStringLiteral(" bytes") +
               (row.checked ? QStringLiteral(", checked") : QString());
    }
    if (GridArea->accessibleDescription() != told)
        GridArea->setAccessibleDescription(told);
    FoldersIcon->setVisible(m_grid.FoldersIconVisible());
    IconPicture->setVisible(m_grid.IconPictureVisible());
    if (m_grid.FocusRequests() != m_focusRequests) {
        m_focusRequests = m_grid.FocusRequests();
        // On the check boxes the focus follows the selection, so Space checks the selected row.
        const int selected = m_grid.GridSelection();
        QWidget* target = QApplication::focusWidget() == CheckButton ? CheckButton : GridArea;
        if (CheckOf(QApplication::focusWidget()) >= 0 && selected >= 0 && selected < 8 &&
            ResultsCheck[size_t(selected)]->isEnabled())
            target = ResultsCheck[size_t(selected)];
        if (isVisible())
            target->setFocus(Qt::OtherFocusReason);
    }
    ShowFocus();
}

int Results2Frame::CheckOf(QObject* watched) const {
    for (int i = 0; i < 8; ++i)
        if (watched == ResultsCheck[size_t(i)])
            return i;
    return -1;
}

void Results2Frame::ShowFocus() {
    const int selected = m_grid.GridSelection();
    const int row = selected >= 0 && selected < 8 ? selected : 0;
    // Just outside the row's cells, so the dotted edge never stands on the size's last digit.
    FocusMarker->setGeometry(NameLeft - 1, 1 + HeaderHeight + row * RowHeight,
                             m_rowsRight - NameLeft + 2, RowHeight + 2);
    FocusMarker->setStyleSheet(row == m_grid.HighlightedRow()
                                   ? QStringLiteral("QFrame { border: 1px dotted #ffffff; }")
                                   : QStringLiteral("QFrame { border: 1px dotted #000000; }"));
    FocusMarker->raise();
    FocusMarker->setVisible(GridArea->hasFocus());
    CheckButton->setFrameShape(CheckButton->hasFocus() ? QFrame::Box : QFrame::NoFrame);
}

void Results2Frame::ToggleSelectedCheck() {
    const int selected = m_grid.GridSelection();
    if (selected < 0 || selected >= 8 || !m_grid.Row(selected).checkEnabled)
        return;
    m_grid.CheckRow(selected, !m_grid.Row(selected).checked);
    Refresh();
}

// --- Events -----------------------------------------------------------------------------

void Results2Frame::Hint(const QString& text) {
    TheMessages().ShowMessage(text);
}

int Results2Frame::RowOf(QObject* watched) const {
    for (int i = 0; i < 8; ++i)
        if (watched == FileNames[size_t(i)] || watched == Location[size_t(i)] ||
            watched == TheDate[size_t(i)] || watched == TheSize[size_t(i)])
            return i;
    return -1;
}

void Results2Frame::Press(QWidget* picture, bool down) {
    const QPoint home = picture == IconPicture   ? m_home[0]
                        : picture == FoldersIcon ? m_home[1]
                                                 : m_home[2];
    picture->move(down ? home + QPoint(PressShift, PressShift) : home);
}

bool Results2Frame::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A hint belongs to the control under the mouse: the move must not go on to the control's
    // parent, which would empty the status line again.
    const bool hover =
        type == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton;

    if (watched == ResultsInfo && type == QEvent::FocusIn) {
        setFocus();
        return false;
    }
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        if (watched == GridArea || watched == CheckButton) {
            ShowFocus();
            return false;
        }
        const int check = CheckOf(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (check >= 0 && type == QEvent::FocusIn &&
            (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            m_grid.GridSelection() != check) {
            // Tabbing onto a row's box selects the row, so the arrow keys go on from there.
            m_grid.SelectGridRow(check);
            Refresh();
        }
        if (check >= 0)
            return false;
    }
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        if (CheckOf(watched) >= 0 && arrow) {
            keyPressEvent(key);
            return true;
        }
        if (watched == CheckButton &&
            (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
             key->key() == Qt::Key_Enter)) {
            m_grid.CheckAll();
            Refresh();
            return true;
        }
        if (watched == GridArea && key->key() == Qt::Key_Space) {
            ToggleSelectedCheck();
            return true;
        }
    }
    if (watched == GridArea) {
        // Only the arrow keys are the grid's: a Tab marked as ignored here would go on to the
        // panel after the grid area had already moved the focus, and skip a control.
        if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
                return false;
            keyPressEvent(key);
            return true;
        }
        if (type == QEvent::MouseMove)
            Hint(QString());
        return hover;
    }

    if (const int row = RowOf(watched); row >= 0) {
        if (type == QEvent::MouseMove) {
            Hint(QStringLiteral("Click here for more information on this file."));
            return hover;
        } else if (type == QEvent::MouseButtonRelease && LeftButton(event) &&
                   Inside(static_cast<QWidget*>(watched), event)) {
            m_grid.ClickRow(row);
            if (!m_grid.FullPath().isEmpty())
                ShowTypeAndIcon(m_grid.SelectedPath(), IconPicture, DummyLabel);
            Refresh();
        } else if (type == QEvent::MouseButtonDblClick && LeftButton(event)) {
            Results2Button_Click(2);
            return true;
        }
        return false;
    }

    for (int i = 0; i < 8; ++i)
        if (watched == ResultsCheck[size_t(i)] && type == QEvent::MouseMove) {
            Hint(QStringLiteral("Place a check next to all the files you would like removed."));
            return hover;
        }

    for (int i = 1; i <= 4; ++i) {
        if (watched != ResultsDummyButtons[size_t(i)])
            continue;
        if (type == QEvent::MouseButtonPress) {
            // The headers do not sort; a press only brings the focus back to the panel.
            setFocus();
            return true;
        }
        if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
            return true;
        if (type == QEvent::MouseMove) {
            Hint(QString());
            return hover;
        }
        return false;
    }

    for (int i = 0; i < 6; ++i)
        if (watched == Results2Button[size_t(i)] && type == QEvent::MouseMove) {
            Hint(QString::fromLatin1(ButtonHints[i]));
            return hover;
        }

    if (watched == IconPicture || watched == FoldersIcon || watched == CheckButton) {
        auto* picture = static_cast<QWidget*>(watched);
        if (type == QEvent::MouseMove) {
            if (watched == IconPicture)
                Hint(DummyLabel->text());
            else if (watched == FoldersIcon)
                Hint(QString::fromLatin1(FolderPictureHint));
            else
                Hint(m_grid.CheckButtonHint());
            return hover;
        } else if (type == QEvent::MouseButtonPress && LeftButton(event)) {
            Press(picture, true);
        } else if (type == QEvent::MouseButtonRelease && LeftButton(event)) {
            Press(picture, false);
            if (Inside(picture, event)) {
                if (watched == IconPicture) {
                    Results2Button_Click(2);
                } else if (watched == FoldersIcon) {
                    m_grid.OpenFolder();
                } else {
                    m_grid.CheckAll();
                    Refresh();
                }
            }
        }
        return false;
    }

    if (watched == FullPath) {
        if (type == QEvent::MouseButtonPress && LeftButton(event)) {
            Paint(FullPath, Colour::White, Colour::Purple);
        } else if (type == QEvent::MouseButtonRelease && LeftButton(event)) {
            Paint(FullPath, Colour::White, Colour::Blue);
            if (Inside(FullPath, event))
                Results2Button_Click(1);
        }
        return false;
    }

    if (watched == FSDummy16 && type == QEvent::MouseMove) {
        Hint(QString());
        return hover;
    }
    return false;
}

void Results2Frame::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        m_grid.ArrowWizard(Qt::Key_Up);
        break;
    case Qt::Key_Down:
        m_grid.ArrowWizard(Qt::Key_Down);
        break;
    default:
        event->ignore();
        return;
    }
    Refresh();
    event->accept();
}

void Results2Frame::mouseMoveEvent(QMouseEvent* event) {
    if (!TheSearch().SearchIdle)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    Hint(QString());
    QWidget::mouseMoveEvent(event);
}

void Results2Frame::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Colour::White));
    if (!m_background.isNull())
        painter.drawImage(QPoint(0, 0), m_background);
    // The status line is another window's; it is written once this paint is over.
    QMetaObject::invokeMethod(
        this, [] { TheMessages().ShowMessage(FoldersMatchedText()); }, Qt::QueuedConnection);
}

// --- The buttons ------------------------------------------------------------------------

void Results2Frame::MoveSelectedFile() {
    if (!m_grid.BeginMove())
        return;
    const MoveToLogic done =
        DIRForm::Show(window(), MoveCaller::ResultsGrid, m_grid.SelectedPath(), m_grid.MoveRow());
    if (done.Moved())
        m_grid.ScrollChange();
}

void Results2Frame::Results2Button_Click(int index) {
    switch (index) {
    case 0:
        m_grid.Close();
        break;
    case 1:
        m_grid.Explore();
        break;
    case 2:
        m_grid.Properties();
        break;
    case 3:
        MoveSelectedFile();
        break;
    case 4:
        m_grid.RecycleAll();
        break;
    case 5:
        m_grid.DeleteAll();
        break;
    default:
        return;
    }
    Refresh();
}
