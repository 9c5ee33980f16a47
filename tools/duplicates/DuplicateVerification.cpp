// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/DuplicateVerification.h"

#include "platform/PathCodec.h"
#include "search/MessageHost.h"
#include "search/ReviewHost.h"
#include "search/SearchTexts.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "ui/Artwork.h"
#include "ui/ButtonHeader.h"
#include "ui/Look.h"
#include "ui/ShortcutFocus.h"
#include "ui/TypeIcon.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace {

constexpr int RowTwips = 225; // the icon's 210 and 15 between rows
constexpr int IconTwips = 210;
constexpr int RowPixels = Twips(RowTwips);
constexpr int NameFitTwips = 1590;
constexpr int LocationFitTwips = 2445;
// The 8550 twips the dialog always had, and the two columns that tell copies apart: last
// write and contents.
constexpr int GridWidth = 744;
constexpr int HeadingHeight = Twips(240);
// Wide enough to show every column without scrolling; the scroll bars still move the grid.
constexpr int DialogWidth = 760;
constexpr int DialogHeight = 282;
// What the widened dialog adds below the grid: the line that says members differ.
constexpr int BelowGrid = 20;

// Column places in pixels: icon, name, location, version, size, last accessed, last written,
// contents.
// The icon column is wider than the icon: the grid starts a pixel left of the dialog's edge
// and the name beside it would cover the icon's right side.
constexpr int ColumnCount = 8;
constexpr int ColumnX[ColumnCount] = {0, 20, 128, 291, 371, 478, 564, 664};
constexpr int ColumnW[ColumnCount] = {20, 108, 163, 80, 107, 86, 100, 80};

const char* const ButtonHints[7] = {"Click here to view the next group of duplicates",
                                    "Click here to view the selected file.",
                                    "Click here to move the selected file to a different location.",
                                    "Click here to send the selected file to the Recycle Bin.",
                                    "Click here to permanently remove the selected file.",
                                    "Click here to cancel the search.",
                                    "Click here to replace the selected file by a link to a copy "
                                    "that stays, freeing its space."};

void SetColours(QLabel* label, const QColor& text, const QColor& background) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, background);
    label->setPalette(pal);
}

// Painted whole into the row's place: a theme pixmap asked for at 16 x 16 may come back with
// another size or pixel ratio, and scaling that showed only part of it.
QPixmap IconPixmap(const TypeAndIcon& icon) {
    QPixmap picture(ColumnW[0], 14);
    picture.setDevicePixelRatio(1.0);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    TypeIcon(icon).paint(&painter, QRect(2, 0, 16, 14));
    return picture;
}

// Draws a member's cell as its label was drawn: the row's ground in the 14 pixels of the icon's
// height, the grid's grey in the pixel between rows, the icon on white.
class MemberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->fillRect(option.rect, QColor(Colour::LightGrey));
        const QRect cell(option.rect.left(), option.rect.top(), option.rect.width(),
                         Twips(IconTwips));
        if (index.column() == DuplicateVerification::IconColumn) {
            painter->fillRect(cell, QColor(Colour::White));
            const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
            painter->drawPixmap(cell.topLeft(), icon);
            return;
        }
        painter->fillRect(cell, index.data(Qt::BackgroundRole).value<QColor>());
        painter->save();
        painter->setClipRect(cell);
        painter->setFont(option.font);
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        const Qt::Alignment across = index.column() <= DuplicateVerification::LocationColumn
                                         ? Qt::AlignLeft
                                         : Qt::AlignHCenter;
        painter->drawText(cell, int(across | Qt::AlignVCenter),
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        return false;
    }
};

// Up and Down move the selection; every other key is the dialog's.
class MembersView : public QTableView {
public:
    std::function<bool(int key)> rowKey;
    using QTableView::QTableView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->modifiers() == Qt::NoModifier && rowKey && rowKey(event->key()))
            event->accept();
        else
            event->ignore();
    }
    // The two scroll bars beside the grid move it, as they always have.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

} // namespace

// The members of the set as the dialog shows them: the captions shortened to their columns,
// the whole path and the content mark's meaning as tooltips and status tips, the colours of
// the selection and of the shaded rows.
class DuplicateMembersModel : public QAbstractTableModel {
public:
    DuplicateMembersModel(const DuplicateVerificationLogic& review,
                          const DuplicateVerification& dialog, QObject* parent)
        : QAbstractTableModel(parent), m_review(review), m_dialog(dialog) {}

    // The rows are counted here and only here, so the view never meets a count that changed
    // behind its back while a removal runs.
    void Reset() {
        beginResetModel();
        m_rows = m_review.RowCount();
        endResetModel();
    }
    bool RowsChanged() const { return m_rows != m_review.RowCount(); }
    void Changed() {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : DuplicateVerification::ColumnCount;
    }

    static QString ContentHint(const DuplicateRow& row) {
        return row.contentGroup < 0
                   ? QStringLiteral("This file could not be read.")
                   : (row.linked ? QStringLiteral("Another name in this set is the same file.")
                                 : QStringLiteral("Files marked alike hold the same contents."));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index,
                        CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
            index.row() >= m_review.RowCount())
            return {};
        const int i = index.row();
        const DuplicateRow& row = m_review.Rows()[size_t(i)];
        const bool selected = i == m_review.SelectedRow();
        switch (role) {
        case Qt::BackgroundRole:
            return QColor(selected ? Colour::Blue
                                   : (m_review.RowShaded(i) ? Colour::RowGrey : Colour::White));
        case Qt::ForegroundRole:
            return QColor(selected ? Colour::White : Colour::Black);
        case Qt::DecorationRole:
            if (index.column() == DuplicateVerification::IconColumn)
                return IconPixmap(m_review.IconOf(i));
            return {};
        case Qt::StatusTipRole:
            if (index.column() == DuplicateVerification::IconColumn)
                return QStringLiteral("Double-click here to view the properties dialog.");
            if (index.column() == DuplicateVerification::NameColumn ||
                index.column() == DuplicateVerification::LocationColumn)
                return PathCodec::DisplayText(row.FullPath());
            return {};
        case Qt::ToolTipRole:
            switch (index.column()) {
            case DuplicateVerification::NameColumn:
                return PathCodec::DisplayText(row.FullPath());
            case DuplicateVerification::LocationColumn:
                return PathCodec::DisplayText(row.location);
            case DuplicateVerification::ContentColumn:
                return ContentHint(row);
            default:
                return {};
            }
        case Qt::AccessibleTextRole:
            // A reader hears the whole name and folder, not the shortened captions.
            switch (index.column()) {
            case DuplicateVerification::IconColumn:
                return m_review.IconOf(i).typeName.trimmed();
            case DuplicateVerification::NameColumn:
                return PathCodec::DisplayText(row.name);
            case DuplicateVerification::LocationColumn:
                return PathCodec::DisplayText(row.location);
            default:
                return data(index, Qt::DisplayRole);
            }
        case Qt::DisplayRole:
            switch (index.column()) {
            case DuplicateVerification::NameColumn:
                return m_dialog.Shorten(PathCodec::DisplayText(row.name), Twips(NameFitTwips));
            case DuplicateVerification::LocationColumn:
                // Folders that differ only near their end must not look alike: keep both ends.
                return QFontMetrics(m_dialog.font())
                    .elidedText(PathCodec::DisplayText(row.location), Qt::ElideMiddle,
                                Twips(LocationFitTwips));
            case DuplicateVerification::VersionColumn:
                return row.version;
            case DuplicateVerification::SizeColumn:
                return row.size;
            case DuplicateVerification::AccessColumn:
                return row.date;
            case DuplicateVerification::WriteColumn:
                return row.lastWrite;
            case DuplicateVerification::ContentColumn:
                return row.contentText;
            default:
                return {};
            }
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        static const char* const headings[DuplicateVerification::ColumnCount] = {
            "",      "Name",          "Location",     "Version",
            "Size ", "Last Accessed", "Last Written", "Contents"};
        return section >= 0 && section < DuplicateVerification::ColumnCount
                   ? QString::fromLatin1(headings[section])
                   : QVariant();
    }

private:
    const DuplicateVerificationLogic& m_review;
    const DuplicateVerification& m_dialog;
    int m_rows = 0;
};

DuplicateVerification::DuplicateVerification(DuplicateVerificationLogic& review, QWidget* parent)
    : QDialog(parent), m_review(review) {
    setObjectName(QStringLiteral("DuplicateVerification"));
    setWindowTitle(QStringLiteral("File Verification"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(ArialFont(TextSize::Normal));
    setFixedSize(DialogWidth, DialogHeight);
    CreateControls();
}

void DuplicateVerification::CreateControls() {
    MainFrame = new QFrame(this);
    MainFrame->setGeometry(0, 0, DialogWidth, 170);
    MainFrame->setAutoFillBackground(true);
    QPalette dark = MainFrame->palette();
    dark.setColor(QPalette::Window, QColor(Colour::Grey));
    MainFrame->setPalette(dark);

    QPalette grey = MainFrame->palette();
    grey.setColor(QPalette::Window, QColor(Colour::LightGrey));
    grey.setColor(QPalette::Base, QColor(Colour::LightGrey));
    m_model = new DuplicateMembersModel(m_review, *this, this);
    auto* members = new MembersView(MainFrame);
    Members = members;
    members->setObjectName(QStringLiteral("Members"));
    members->setModel(m_model);
    members->setItemDelegate(new MemberDelegate(members));
    members->setFont(font());
    members->setPalette(grey);
    members->setFrameShape(QFrame::NoFrame);
    members->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    members->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    members->setSelectionMode(QAbstractItemView::NoSelection);
    members->setEditTriggers(QAbstractItemView::NoEditTriggers);
    members->setAutoScroll(false);
    members->setShowGrid(false);
    members->setWordWrap(false);
    members->setTabKeyNavigation(false);
    members->setFocusPolicy(Qt::StrongFocus);
    members->setMouseTracking(true);
    members->setAccessibleName(QStringLiteral("Duplicate files"));
    members->horizontalHeader()->hide();
    QHeaderView* rows = members->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(RowPixels);
    rows->setDefaultSectionSize(RowPixels);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    members->rowKey = [this](int key) {
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        key == Qt::Key_Up ? m_review.KeyUp() : m_review.KeyDown();
        Refresh();
        return true;
    };
    connect(members, &QAbstractItemView::pressed, this,
            [this](const QModelIndex& index) { MemberPressed(index.row()); });
    connect(members, &QAbstractItemView::doubleClicked, this,
            [this] { m_review.ShowProperties(); });

    Headings = new ButtonHeader(MainFrame);
    Headings->setModel(m_model);
    Headings->setFont(font());
    Headings->setFocusPolicy(Qt::NoFocus); // the headings do nothing
    Headings->setSectionsClickable(false);
    Headings->setHighlightSections(false);
    Headings->setMinimumSectionSize(0);
    Headings->setStretchLastSection(false);
    Headings->setSectionResizeMode(QHeaderView::Fixed);
    Headings->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c < ColumnCount; ++c) {
        Headings->resizeSection(c, ColumnW[c]);
        members->horizontalHeader()->resizeSection(c, ColumnW[c]);
    }

    VScroll1 = new QScrollBar(Qt::Vertical, MainFrame);
    VScroll1->setGeometry(DialogWidth - 16, 0, 16, 154);
    VScroll1->setRange(0, 5000);
    VScroll1->setSingleStep(225);
    VScroll1->setPageStep(1800);
    HScroll1 = new QScrollBar(Qt::Horizontal, MainFrame);
    HScroll1->setGeometry(0, 154, DialogWidth - 16, 16);
    HScroll1->setRange(0, 4550);
    HScroll1->setSingleStep(120);
    HScroll1->setPageStep(2275);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { PlaceGrid(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { PlaceGrid(); });
    auto* corner = new QLabel(MainFrame);
    corner->setGeometry(DialogWidth - 16, 154, 16, 16);
    corner->setAutoFillBackground(true);
    corner->setPalette(grey);

    DifferLabel = new QLabel(this);
    DifferLabel->setObjectName(QStringLiteral("DifferLabel"));
    DifferLabel->setGeometry(8, 174, DialogWidth - 16, 16);
    DifferLabel->setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setBold(true);
    DifferLabel->setFont(bold);
    SetColours(DifferLabel, Qt::red, palette().color(QPalette::Window));
    DifferLabel->hide();

    FileNameLabel = new QLabel(this);
    FileNameLabel->setGeometry(0, 176 + BelowGrid, DialogWidth, 16);
    FileNameLabel->setAlignment(Qt::AlignCenter);
    QFont underlined = font();
    underlined.setUnderline(true);
    FileNameLabel->setFont(underlined);
    SetColours(FileNameLabel, Colour::Blue, palette().color(QPalette::Window));
    FileNameLabel->setCursor(Qt::PointingHandCursor);
    FileNameLabel->setMouseTracking(true);
    FileNameLabel->installEventFilter(this);
    FileNameLabel->hide();

    FoldersIcon = new QLabel(this);
    m_foldersIconHome = QPoint(10, 196 + BelowGrid);
    FoldersIcon->setGeometry(QRect(m_foldersIconHome, QSize(32, 28)));
    FoldersIcon->setPixmap(Artwork::FolderPicture(QSize(32, 28)));
    FoldersIcon->setMouseTracking(true);
    FoldersIcon->installEventFilter(this);
    FoldersIcon->hide();

    m_buttons = new QButtonGroup(this);
    const char* captions[7] = {"&Next",   "&Explore", "&Move", "&Recycle",
                               "&Delete", "&Cancel",  "&Link"};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setGeometry(DialogWidth - 80 - i * 78, 230 + BelowGrid, 72, 26);
        b->setAutoDefault(false);
        b->installEventFilter(this);
        // Move, Recycle, Delete and Link act on the file at once: the dialog opens in the middle
        // of a search, maybe just as the user presses a key meant for the panel behind it.
        if ((i >= 2 && i <= 4) || i == 6)
            ShortcutFocus::InstallDestructive(b);
        else
            ShortcutFocus::Install(b);
        // What the pointer over it shows on the status line, for a screen reader to say.
        b->setAccessibleDescription(QString::fromLatin1(ButtonHints[i]));
        m_buttons->addButton(b, i);
        FVButtons[size_t(i)] = b;
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &DuplicateVerification::OnButton);

    Headings->raise();
    VScroll1->raise();
    HScroll1->raise();
    corner->raise();
    PlaceGrid();
}

void DuplicateVerification::PlaceGrid() {
    const int left = -Twips(HScroll1->value() + 15);
    Headings->setGeometry(left, 0, GridWidth, HeadingHeight);
    const int height = Twips(m_model->rowCount() * RowTwips + 1800);
    Members->setGeometry(left, HeadingHeight - Twips(VScroll1->value()), GridWidth, height);
}

// Cuts from the end, one character at a time, until the text and its dots fit. A text that fits
// already comes back unchanged, and if not even one character fits, the result is the dots alone.
QString DuplicateVerification::Shorten(const QString& text, int width) const {
    const QFontMetrics fm(font());
    if (fm.horizontalAdvance(text) <= width)
        return text;
    QString rest = text;
    while (!rest.isEmpty() && fm.horizontalAdvance(rest + QStringLiteral("...")) > width)
        rest.chop(1);
    return rest + QStringLiteral("...");
}

void DuplicateVerification::Refresh() {
    const auto& rows = m_review.Rows();
    // A member gone or a new set: the rows are laid out again; otherwise only redrawn.
    if (m_model->RowsChanged()) {
        m_model->Reset();
    } else {
        m_model->Changed();
    }
    // The view's current cell is the selected member's name, which a screen reader follows;
    // the selection itself is drawn from the model's colours.
    const int chosen = m_review.SelectedRow();
    const bool any = chosen >= 0 && chosen < int(rows.size());
    if (any)
        Members->selectionModel()->setCurrentIndex(m_model->index(chosen, NameColumn),
                                                   QItemSelectionModel::NoUpdate);
    else
        Members->selectionModel()->clearCurrentIndex();
    if (any) {
        const DuplicateRow& row = rows[size_t(chosen)];
        Members->setAccessibleDescription(QStringLiteral("%1, %2, last written %3, %4")
                                              .arg(PathCodec::DisplayText(row.FullPath()), row.size,
                                                   row.lastWrite,
                                                   DuplicateMembersModel::ContentHint(row)));
    } else {
        Members->setAccessibleDescription(
            QStringLiteral("%1 files, none selected").arg(m_review.RowCount()));
    }
    // A path wider than the dialog keeps both ends in sight; the whole of it is the tooltip.
    const QString path = PathCodec::DisplayText(m_review.FileNameLabel());
    FileNameLabel->setText(
        FileNameLabel->fontMetrics().elidedText(path, Qt::ElideMiddle, FileNameLabel->width() - 8));
    FileNameLabel->setToolTip(path);
    FileNameLabel->setVisible(m_review.FileNameLabelVisible());
    const QString warning = m_review.DifferenceWarning();
    DifferLabel->setText(warning);
    DifferLabel->setVisible(!warning.isEmpty());
    FoldersIcon->setVisible(m_review.FoldersIconVisible());
    FVButtons[2]->setEnabled(TheReviews().HasMoveTo());
    PlaceGrid();
}

// Fills the dialog before it opens, then runs it. If the review is not visible after that, exec()
// is skipped and the call returns at once.
void DuplicateVerification::Review() {
    Refresh();
    // The scroll range covers the rows of the set as it was handed over.
    VScroll1->setMaximum(m_review.RowCount() * RowTwips + IconTwips);
    VScroll1->setValue(0);
    HScroll1->setValue(0);
    if (m_review.Visible())
        exec();
}

void DuplicateVerification::showEvent(QShowEvent* event) {
    const QScreen* screen =
        parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        const int top = parentWidget()
                            ? parentWidget()->window()->frameGeometry().top() + Twips(1375)
                            : area.top() + (area.height() - height()) / 2;
        move(area.left() + (area.width() - frameGeometry().width()) / 2, top);
    }
    Members->setFocus();
    QDialog::showEvent(event);
}

// An action may have ended the review. done() then leaves exec(), and Review returns to its
// caller.
void DuplicateVerification::AfterAction() {
    Refresh();
    if (!m_review.Visible())
        done(QDialog::Accepted);
}

void DuplicateVerification::OnButton(int index) {
    m_review.PressButton(index);
    AfterAction();
}

void DuplicateVerification::MemberPressed(int row) {
    m_review.SelectRow(row);
    Refresh();
    Members->setFocus();
}

bool DuplicateVerification::event(QEvent* event) {
    // The members' status tips: the whole path, or what a double-click on the icon does.
    if (event->type() == QEvent::StatusTip) {
        TheMessages().ShowMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

bool DuplicateVerification::eventFilter(QObject* watched, QEvent* event) {
    MessageHost& host = TheMessages();
    const QEvent::Type type = event->type();

    if (watched == FileNameLabel) {
        if (type == QEvent::MouseButtonPress) {
            SetColours(FileNameLabel, Colour::Purple, palette().color(QPalette::Window));
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            SetColours(FileNameLabel, Colour::Blue, palette().color(QPalette::Window));
            if (FileNameLabel->rect().contains(
                    static_cast<QMouseEvent*>(event)->position().toPoint()))
                OnButton(1);
            return true;
        }
        if (type == QEvent::MouseMove)
            host.ShowMessage(QString());
        return QDialog::eventFilter(watched, event);
    }
    if (watched == FoldersIcon) {
        if (type == QEvent::MouseButtonPress) {
            FoldersIcon->move(m_foldersIconHome + QPoint(2, 2));
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            FoldersIcon->move(m_foldersIconHome);
            if (FoldersIcon->rect().contains(
                    static_cast<QMouseEvent*>(event)->position().toPoint())) {
                m_review.OpenFolder();
                AfterAction();
            }
            return true;
        }
        if (type == QEvent::MouseMove || type == QEvent::Enter)
            host.ShowMessage(QString::fromLatin1(FolderPictureHint));
        return QDialog::eventFilter(watched, event);
    }
    for (int i = 0; i < 7; ++i) {
        if (watched == FVButtons[size_t(i)] && (type == QEvent::Enter || type == QEvent::MouseMove))
            host.ShowMessage(QString::fromLatin1(ButtonHints[i]));
    }
    return QDialog::eventFilter(watched, event);
}

// Runs for the close box. Unload is called only while the review is still visible, so one already
// ended by a button is not unloaded a second time.
void DuplicateVerification::closeEvent(QCloseEvent* event) {
    if (m_review.Visible())
        m_review.Unload();
    Refresh();
    event->accept();
    QDialog::closeEvent(event);
}

// QDialog itself would answer Escape with reject(), so the key is taken here before the base class
// sees it.
void DuplicateVerification::keyPressEvent(QKeyEvent* event) {
    // Escape closes nothing: the set ends only by a button or the close box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Blocks until the user has finished with the set. The dialog lives on the stack, so the review
// knows it as owner only during this call and must be given null again before it is destroyed.
void ShowDuplicateVerification(DuplicateVerificationLogic& review, QWidget* parent) {
    DuplicateVerification dialog(review, parent);
    review.SetOwner(&dialog);
    // The search shows the hourglass; the dialog waits for the user, so it gets the arrow.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    dialog.Review();
    // Override cursors form a stack, so this removes the arrow and brings the caller's cursor
    // back. It must be paired with the call above.
    QApplication::restoreOverrideCursor();
    review.SetOwner(nullptr);
}
