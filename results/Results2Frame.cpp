// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Results2Frame.h"

#include "results/DIRForm.h"
#include "results/GridWindowModel.h"
#include "results/ResultTableModel.h"
#include "search/FileInfo.h"
#include "search/MessageHost.h"
#include "search/RunRecord.h"
#include "search/SearchTexts.h"
#include "ui/Artwork.h"
#include "ui/ButtonHeader.h"
#include "ui/Look.h"
#include "ui/PanelArt.h"
#include "ui/ShortcutFocus.h"
#include "ui/TypeIcon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace {

// How far a picture moves right and down while the mouse button holds it; see Press.
constexpr int PressShift = Twips(30);

// Column places inside the grid area, in pixels.
constexpr int CheckLeft = 2;
constexpr int NameLeft = 18;
constexpr int NameWidth = Twips(ResultsGrid::FileNameLimitTwips);
// The location column starts where the name column ends; the places further right depend on the
// font and are worked out in CreateGrid.
constexpr int LocationLeft = NameLeft + NameWidth;
constexpr int ScrollWidth = 14;
constexpr int CellPadding = 4;
constexpr int HeaderHeight = 17;
constexpr int RowHeight = 15;

// Sets both pairs of palette roles because labels draw with Window and WindowText, while the
// details box draws with Base and Text.
void Paint(QWidget* w, const QColor& back, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    w->setPalette(p);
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

// Tells whether the mouse is still over w. Qt sends the release to the widget that got the press,
// even when the pointer has left it, so a click is counted only after this test. The event must be
// a mouse event.
bool Inside(QWidget* w, QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    return w->rect().contains(mouse->position().toPoint());
}

bool LeftButton(QEvent* event) {
    return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

// Draws a cell as the grid's labels and check boxes were drawn: the colours are the model's, a
// box is the style's check box (greyed on an empty row, with its focus frame when Tab reached
// it), and the date and size stand a little in from their column's edges.
class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QColor back = index.data(Qt::BackgroundRole).value<QColor>();
        painter->fillRect(option.rect, back);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        if (index.column() == GridWindowModel::CheckColumn) {
            QStyleOptionButton box;
            box.initFrom(widget);
            box.rect = option.rect;
            // The focus frame is drawn as the style draws it on a check box: only after a key
            // moved the focus.
            box.state = option.state & QStyle::State_KeyboardFocusChange;
            if (index.flags() & Qt::ItemIsEnabled)
                box.state |= QStyle::State_Enabled;
            else
                box.palette.setCurrentColorGroup(QPalette::Disabled);
            box.state |= index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked
                             ? QStyle::State_On
                             : QStyle::State_Off;
            if (option.state & QStyle::State_HasFocus)
                box.state |= QStyle::State_HasFocus;
            box.palette.setColor(QPalette::Window, back);
            box.palette.setColor(QPalette::Base, back);
            style->drawControl(QStyle::CE_CheckBox, &box, painter, widget);
            return;
        }
        const bool right = index.column() == GridWindowModel::SizeColumn;
        const int indent = index.column() >= GridWindowModel::DateColumn ? CellPadding : 0;
        const QRect text = option.rect.adjusted(right ? 0 : indent, 0, right ? -indent : 0, 0);
        painter->save();
        painter->setClipRect(option.rect);
        painter->setFont(option.font);
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        painter->drawText(text, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft),
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    // Clicks and keys are the panel's: nothing is toggled or edited behind its back.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        return false;
    }
};

// The rows' view: the arrow keys and Space go to the panel (as on the old hand-placed rows),
// and the wheel to the grid's scroll bar, the view's own scroll bars being off.
class GridView : public QTableView {
public:
    std::function<bool(int key)> rowKey;
    std::function<void(QFocusEvent*)> focusChanged;
    QScrollBar* scroll = nullptr;

    using QTableView::QTableView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->modifiers() == Qt::NoModifier && rowKey && rowKey(event->key()))
            event->accept();
        else
            event->ignore();
    }
    void wheelEvent(QWheelEvent* event) override {
        if (scroll && scroll->isEnabled())
            QCoreApplication::sendEvent(scroll, event);
        else
            event->ignore();
    }
    void focusInEvent(QFocusEvent* event) override {
        QTableView::focusInEvent(event);
        if (focusChanged)
            focusChanged(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QTableView::focusOutEvent(event);
        if (focusChanged)
            focusChanged(event);
    }
};

// Indexed by button id, so the order must match the captions in CreateActions and the cases in
// Results2Button_Click.
const char* const ButtonHints[6] = {
    "Click here to cancel the search.",
    "Click here to explore the selected file.",
    "Displays extended information about the selected file.",
    "Click here to move the selected file to a different location.",
    "Click here to send all the checked files to the Recycle Bin.",
    "Click here to delete all the checked files.",
};

} // namespace

Results2Frame::Results2Frame(RunRecord& run, QWidget* parent)
    : QWidget(parent), m_run(run), m_grid(run) {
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
    // A blank part of the grid area empties the status line, through the panel's own handler.
    GridArea->setMouseTracking(true);
    Paint(GridArea, Colour::LightGrey, Qt::black);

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
    const int SizeLeft = LocationLeft + LocationWidth + DateWidth;
    m_locationWidth = LocationWidth;
    m_rowsRight = SizeLeft + SizeWidth;

    m_files = new ResultTableModel(m_run.Table, this);
    m_model = new GridWindowModel(
        m_grid, *m_files,
        [this](int) {
            m_grid.FillResultsGrid(GridFill::Refill);
            Refresh();
        },
        this);
    auto* view = new GridView(GridArea);
    ResultsView = view;
    view->setObjectName(QStringLiteral("ResultsView"));
    view->setModel(m_model);
    view->setItemDelegate(new GridCellDelegate(view));
    view->setFont(font());
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAutoScroll(false);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    // Tab goes box by box through the filled rows (focusNextPrevChild), not cell by cell.
    view->setTabKeyNavigation(false);
    // A click selects a row without taking the keyboard from where the user left it; the panel
    // gives the rows the focus when a selection asks for it.
    view->setFocusPolicy(Qt::TabFocus);
    view->setMouseTracking(true);
    view->setAccessibleName(QStringLiteral("Files found"));
    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    // Without the minimum the font's own would make the rows taller, and only seven would fit.
    rows->setMinimumSectionSize(RowHeight);
    rows->setDefaultSectionSize(RowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    auto* header = new ButtonHeader(nullptr, GridWindowModel::CheckColumn);
    view->setHorizontalHeader(header);
    header->setFixedHeight(HeaderHeight);
    header->setMinimumSectionSize(0);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The headers do not sort; a press only brings the focus back to the panel.
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setFocusPolicy(Qt::NoFocus);
    header->viewport()->installEventFilter(this);
    // From x = 1, so the box column leaves the grid area's outer edge showing.
    const int widths[GridWindowModel::ColumnCount] = {NameLeft - 1, NameWidth, LocationWidth,
                                                      DateWidth, SizeWidth};
    for (int c = 0; c < GridWindowModel::ColumnCount; ++c)
        header->resizeSection(c, widths[c]);
    view->setGeometry(1, 2, m_rowsRight - 1, HeaderHeight + 8 * RowHeight);
    connect(view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { CellClicked(index.row(), index.column()); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() != GridWindowModel::CheckColumn)
            Results2Button_Click(2);
    });
    view->rowKey = [this](int key) { return RowKey(key); };
    view->focusChanged = [this](QFocusEvent* event) {
        // Leaving the rows for another control ends the box's turn; the window losing the
        // keyboard for a moment does not.
        if (event->lostFocus() && event->reason() != Qt::ActiveWindowFocusReason &&
            event->reason() != Qt::PopupFocusReason)
            m_onBoxes = false;
        ShowFocus();
    };

    CheckButton = new QLabel(GridArea);
    CheckButton->setObjectName(QStringLiteral("CheckButton"));
    CheckButton->setPixmap(CheckButtonPicture(this));
    CheckButton->setGeometry(CheckLeft, 3, 14, 14);
    CheckButton->installEventFilter(this);
    // Reached with Tab and pressed with Space; a click leaves the focus where it is.
    CheckButton->setFocusPolicy(Qt::TabFocus);
    CheckButton->setFrameShape(QFrame::NoFrame);
    CheckButton->setAccessibleName(QStringLiteral("Check all"));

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
    view->scroll = SearchScroll;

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

    FoldersIcon = new QLabel(FSDummy16);
    FoldersIcon->setObjectName(QStringLiteral("FoldersIcon"));
    FoldersIcon->setGeometry(10, 1, 32, 32);
    FoldersIcon->setPixmap(Artwork::FolderPicture());
    FoldersIcon->setStatusTip(QString::fromLatin1(FolderPictureHint));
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
        button->setStatusTip(QString::fromLatin1(ButtonHints[i]));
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

    // The rows first, then the check-all, then the buttons from left to right. The rows' boxes
    // come between the check-all and the buttons: focusNextPrevChild takes Tab through them.
    QWidget* previous = ResultsView;
    const auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    chain(CheckButton);
    for (int i = 5; i >= 0; --i)
        chain(Results2Button[size_t(i)]);
}

// --- What the main window asks ----------------------------------------------------------

void Results2Frame::PrepareAtLoad() {
    m_grid.ClearCheckAllToggle();
    m_grid.FillResultsGrid(GridFill::Clear);
    m_files->Reset();
    Refresh();
}

// The main window fills the grid after a search has filled the table and clears it when the
// table is about to go: either way the files' rows are not the ones a view last saw.
void Results2Frame::FillResultsGrid(GridFill fillMode) {
    m_grid.FillResultsGrid(fillMode);
    m_files->Reset();
    Refresh();
}

void Results2Frame::PanelReset(PanelId panel) {
    (void)panel;
    // Whichever panel is reset, only the check-all toggle is cleared here; the rows are not
    // refilled, just shown again.
    m_grid.ClearCheckAllToggle();
    Refresh();
}

void Results2Frame::SetBackgroundPicture(const QImage& picture) {
    // A shared copy of the picture; a null one leaves the plain white ground of paintEvent.
    m_background = picture;
    update();
}

QString Results2Frame::FitToWidth(const QString& text, int kind) const {
    // File names have a fixed limit; any other kind is fitted to the location column as it was
    // laid out. The width comes from the panel's own font, so it has to be the font the cells are
    // drawn in.
    const int limit = kind == ResultsGrid::FileNameColumn ? Twips(ResultsGrid::FileNameLimitTwips)
                                                          : m_locationWidth;
    const QFontMetrics metrics(font());
    return FitTextToWidth(text, limit,
                          [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
}

// --- Showing the state ------------------------------------------------------------------

void Results2Frame::Refresh() {
    m_model->Changed();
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
    // A screen reader walks the rows as a table; the selected row is also told whole, so that
    // it is heard at once when the selection moves.
    const int selected = m_grid.HighlightedRow();
    QString told;
    if (selected >= 0 && selected < 8 && !m_grid.SelectedPath().isEmpty()) {
        const ResultsGrid::VisibleRow& row = m_grid.Row(selected);
        told = m_grid.SelectedPath() + QStringLiteral(", ") + m_grid.DateHeader() +
               QStringLiteral(" ") + row.date.trimmed() + QStringLiteral(", ") +
               row.size.trimmed() + QStringLiteral(" bytes") +
               (row.checked ? QStringLiteral(", checked") : QString());
    }
    if (ResultsView->accessibleDescription() != told)
        ResultsView->setAccessibleDescription(told);
    FoldersIcon->setVisible(m_grid.FoldersIconVisible());
    IconPicture->setVisible(m_grid.IconPictureVisible());
    IconPicture->setStatusTip(DummyLabel->text());
    CheckButton->setStatusTip(m_grid.CheckButtonHint());
    // On the boxes the focus follows the selection, so Space checks the selected row; a row
    // without a box takes the keyboard back to the rows.
    const int gridRow = m_grid.GridSelection();
    if (m_onBoxes && (gridRow < 0 || gridRow >= 8 || !m_grid.Row(gridRow).checkEnabled))
        m_onBoxes = false;
    if (m_grid.FocusRequests() != m_focusRequests) {
        m_focusRequests = m_grid.FocusRequests();
        QWidget* target = QApplication::focusWidget() == CheckButton
                              ? static_cast<QWidget*>(CheckButton)
                              : static_cast<QWidget*>(ResultsView);
        if (isVisible())
            target->setFocus(Qt::OtherFocusReason);
    }
    ShowFocus();
}

int Results2Frame::FilledRows() const {
    int n = 0;
    while (n < ResultsGrid::VisibleRows && m_grid.Row(n).checkEnabled)
        ++n;
    return n;
}

void Results2Frame::ShowFocus() {
    const int selected = m_grid.GridSelection();
    const int row = selected >= 0 && selected < 8 ? selected : 0;
    // The view's current cell is what a screen reader reports: the box Tab reached, or the
    // selected row's name. Its own highlight is off; the colours are the model's.
    const QModelIndex current =
        m_model->index(row, m_onBoxes ? GridWindowModel::CheckColumn : GridWindowModel::NameColumn);
    if (ResultsView->currentIndex() != current)
        ResultsView->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    // Just outside the row's cells, so the dotted edge never stands on the size's last digit.
    FocusMarker->setGeometry(NameLeft - 1, 1 + HeaderHeight + row * RowHeight,
                             m_rowsRight - NameLeft + 2, RowHeight + 2);
    FocusMarker->setStyleSheet(row == m_grid.HighlightedRow()
                                   ? QStringLiteral("QFrame { border: 1px dotted #ffffff; }")
                                   : QStringLiteral("QFrame { border: 1px dotted #000000; }"));
    FocusMarker->raise();
    FocusMarker->setVisible(ResultsView->hasFocus() && !m_onBoxes);
    // The box's focus frame is drawn with the box, from the view's current cell.
    ResultsView->viewport()->update();
    CheckButton->setFrameShape(CheckButton->hasFocus() ? QFrame::Box : QFrame::NoFrame);
}

void Results2Frame::ToggleSelectedCheck() {
    const int selected = m_grid.GridSelection();
    // Space does nothing without a visible selection or on a row whose box is disabled. The range
    // test must come first, since it guards the call of Row.
    if (selected < 0 || selected >= 8 || !m_grid.Row(selected).checkEnabled)
        return;
    m_grid.CheckRow(selected, !m_grid.Row(selected).checked);
    Refresh();
}

// --- Events -----------------------------------------------------------------------------

void Results2Frame::Hint(const QString& text) {
    TheMessages().ShowMessage(text);
}

void Results2Frame::Press(QWidget* picture, bool down) {
    // The place is worked out from the stored rest position and not from the current one, so a
    // repeated press does not push the picture further.
    const QPoint home = picture == IconPicture   ? m_home[0]
                        : picture == FoldersIcon ? m_home[1]
                                                 : m_home[2];
    picture->move(down ? home + QPoint(PressShift, PressShift) : home);
}

void Results2Frame::CellClicked(int row, int column) {
    if (row < 0 || row >= ResultsGrid::VisibleRows)
        return;
    if (column == GridWindowModel::CheckColumn) {
        if (m_grid.Row(row).checkEnabled) {
            m_grid.CheckRow(row, !m_grid.Row(row).checked);
            Refresh();
        }
        return;
    }
    m_grid.ClickRow(row);
    if (!m_grid.FullPath().isEmpty())
        ShowTypeAndIcon(m_grid.SelectedPath(), m_run.SmallTypeIcons(), IconPicture, DummyLabel);
    Refresh();
}

bool Results2Frame::RowKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_grid.ArrowWizard(Qt::Key(key));
        Refresh();
        return true;
    case Qt::Key_Space:
        ToggleSelectedCheck();
        return true;
    default:
        return false;
    }
}

void Results2Frame::EnterBoxes(int row, Qt::FocusReason reason) {
    m_onBoxes = true;
    ResultsView->setFocus(reason);
    // Tabbing onto a row's box selects the row, so the arrow keys go on from there.
    if (m_grid.GridSelection() != row)
        m_grid.SelectGridRow(row);
    Refresh();
}

QWidget* Results2Frame::AfterBoxes() const {
    for (QWidget* w = CheckButton->nextInFocusChain(); w && w != CheckButton;
         w = w->nextInFocusChain())
        if (w != ResultsView && w->window() == window() && (w->focusPolicy() & Qt::TabFocus) &&
            w->isVisible() && w->isEnabled())
            return w;
    return nullptr;
}

bool Results2Frame::focusNextPrevChild(bool next) {
    QWidget* focus = QApplication::focusWidget();
    const int filled = FilledRows();
    if (focus == ResultsView && m_onBoxes) {
        const int to = m_grid.GridSelection() + (next ? 1 : -1);
        if (to >= 0 && to < filled) {
            EnterBoxes(to, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (!next) {
            CheckButton->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (QWidget* after = AfterBoxes()) {
            after->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (filled > 0 && focus == CheckButton && next) {
        EnterBoxes(0, Qt::TabFocusReason);
        return true;
    } else if (filled > 0 && !next && focus && focus == AfterBoxes()) {
        EnterBoxes(filled - 1, Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

bool Results2Frame::event(QEvent* event) {
    // Every hint of the panel comes here: the status tips of its controls and of the rows'
    // cells, and the empty tip that clears the line when the mouse leaves them.
    if (event->type() == QEvent::StatusTip) {
        Hint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

bool Results2Frame::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == ResultsInfo && type == QEvent::FocusIn) {
        setFocus();
        return false;
    }
    if (watched == CheckButton && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
        ShowFocus();
        return false;
    }
    if (watched == CheckButton && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_grid.CheckAll();
            Refresh();
            return true;
        }
        return false;
    }

    if (ResultsView && watched == ResultsView->horizontalHeader()->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            // The headers do not sort; a press only brings the focus back to the panel.
            setFocus();
            return true;
        }
        if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
            return true;
        if (type == QEvent::MouseMove)
            Hint(QString());
        return false;
    }

    if (watched == IconPicture || watched == FoldersIcon || watched == CheckButton) {
        auto* picture = static_cast<QWidget*>(watched);
        if (type == QEvent::MouseButtonPress && LeftButton(event)) {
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
    return false;
}

void Results2Frame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        RowKey(event->key());
        event->accept();
        return;
    }
    event->ignore();
}

void Results2Frame::mouseMoveEvent(QMouseEvent* event) {
    if (!m_run.Idle)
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
        this, [this] { TheMessages().ShowMessage(FoldersMatchedText(m_run.Counters)); },
        Qt::QueuedConnection);
}

// --- The buttons ------------------------------------------------------------------------

void Results2Frame::MoveSelectedFile() {
    if (!m_grid.BeginMove())
        return;
    const int row = m_grid.MoveRow();
    const MoveToLogic done =
        DIRForm::Show(window(), m_run, MoveCaller::ResultsGrid, m_grid.SelectedPath(), row);
    if (done.Moved()) {
        m_files->RowChanged(row);
        m_grid.ScrollChange();
    }
}

void Results2Frame::Results2Button_Click(int index) {
    switch (index) {
    case 0:
        // Closing the grid ends the search, and its table with it.
        m_grid.Close();
        m_files->Reset();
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
