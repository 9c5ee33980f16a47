// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/DuplicateVerification.h"

#include "platform/PathCodec.h"
#include "search/MessageHost.h"
#include "search/ReviewHost.h"
#include "search/SearchTexts.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "ui/Artwork.h"
#include "ui/Look.h"
#include "ui/ShortcutFocus.h"
#include "ui/TypeIcon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace {

constexpr int RowTwips = 225; // the icon's 210 and 15 between rows
constexpr int IconTwips = 210;
constexpr int RowPixels = Twips(RowTwips);
constexpr int NameFitTwips = 1590;
constexpr int LocationFitTwips = 2445;
// The design's 8550 twips and the two columns that tell copies apart: last write, contents.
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

} // namespace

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

    GridFrame = new QFrame(MainFrame);
    GridFrame->setObjectName(QStringLiteral("GridFrame"));
    GridFrame->setAutoFillBackground(true);
    QPalette grey = GridFrame->palette();
    grey.setColor(QPalette::Window, QColor(Colour::LightGrey));
    GridFrame->setPalette(grey);
    GridFrame->setFocusPolicy(Qt::StrongFocus);
    GridFrame->setMouseTracking(true);
    GridFrame->installEventFilter(this);
    GridFrame->setAccessibleName(QStringLiteral("Duplicate files"));

    ButtonsFrame = new QFrame(MainFrame);
    ButtonsFrame->setAutoFillBackground(true);
    ButtonsFrame->setPalette(grey);
    const char* headings[8] = {"Name",         "Location", "Version",      "Size ",
                               "Last Accessed", "",        "Last Written", "Contents"};
    const int columnOf[8] = {1, 2, 3, 4, 5, 0, 6, 7};
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(headings[i]), ButtonsFrame);
        const int c = columnOf[i];
        b->setGeometry(ColumnX[c], 0, ColumnW[c], HeadingHeight);
        b->setFocusPolicy(Qt::NoFocus); // the headings do nothing
        b->setAutoDefault(false);
        GridButtons[size_t(i)] = b;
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

    ButtonsFrame->raise();
    VScroll1->raise();
    HScroll1->raise();
    corner->raise();
    PlaceGrid();
}

void DuplicateVerification::PlaceGrid() {
    const int left = -Twips(HScroll1->value() + 15);
    ButtonsFrame->setGeometry(left, 0, GridWidth, HeadingHeight);
    const int rows = int(NameLabel.size());
    const int height = Twips(rows * RowTwips + 1800);
    GridFrame->setGeometry(left, HeadingHeight - Twips(VScroll1->value()), GridWidth, height);
}

void DuplicateVerification::EnsureRows(int count) {
    while (int(NameLabel.size()) < count) {
        const int top = int(NameLabel.size()) * RowPixels;
        auto make = [&](int column, Qt::Alignment align) {
            auto* l = new QLabel(GridFrame);
            l->setGeometry(ColumnX[column], top, ColumnW[column], Twips(IconTwips));
            l->setAlignment(align | Qt::AlignVCenter);
            l->setAutoFillBackground(true);
            l->setMouseTracking(true);
            l->installEventFilter(this);
            l->show();
            return l;
        };
        IconImage.push_back(make(0, Qt::AlignLeft));
        NameLabel.push_back(make(1, Qt::AlignLeft));
        LocationLabel.push_back(make(2, Qt::AlignLeft));
        VersionLabel.push_back(make(3, Qt::AlignHCenter));
        SizeLabel.push_back(make(4, Qt::AlignHCenter));
        AccessLabel.push_back(make(5, Qt::AlignHCenter));
        WriteLabel.push_back(make(6, Qt::AlignHCenter));
        ContentLabel.push_back(make(7, Qt::AlignHCenter));
    }
    while (int(NameLabel.size()) > count) {
        for (auto* column : {&IconImage, &NameLabel, &LocationLabel, &VersionLabel, &SizeLabel,
                             &AccessLabel, &WriteLabel, &ContentLabel}) {
            delete column->back();
            column->pop_back();
        }
    }
}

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
    EnsureRows(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const DuplicateRow& row = rows[i];
        IconImage[i]->setPixmap(IconPixmap(m_review.IconOf(int(i))));
        NameLabel[i]->setText(Shorten(PathCodec::DisplayText(row.name), Twips(NameFitTwips)));
        // Folders that differ only near their end must not look alike: keep both ends.
        const QString folder = PathCodec::DisplayText(row.location);
        LocationLabel[i]->setText(LocationLabel[i]->fontMetrics().elidedText(
            folder, Qt::ElideMiddle, Twips(LocationFitTwips)));
        LocationLabel[i]->setToolTip(folder);
        NameLabel[i]->setToolTip(PathCodec::DisplayText(row.FullPath()));
        VersionLabel[i]->setText(row.version);
        SizeLabel[i]->setText(row.size);
        AccessLabel[i]->setText(row.date);
        WriteLabel[i]->setText(row.lastWrite);
        ContentLabel[i]->setText(row.contentText);
        ContentLabel[i]->setToolTip(
            row.contentGroup < 0
                ? QStringLiteral("This file could not be read.")
                : (row.linked ? QStringLiteral("Another name in this set is the same file.")
                              : QStringLiteral("Files marked alike hold the same contents.")));
        const bool selected = int(i) == m_review.SelectedRow();
        const QColor background =
            selected ? Colour::Blue
                     : (m_review.RowShaded(int(i)) ? Colour::RowGrey : Colour::White);
        for (QLabel* l : {NameLabel[i], LocationLabel[i], VersionLabel[i], SizeLabel[i],
                          AccessLabel[i], WriteLabel[i], ContentLabel[i]})
            SetColours(l, selected ? Colour::White : Colour::Black, background);
        SetColours(IconImage[i], Qt::black, Colour::White);
    }
    // The grid's cells are separate labels a screen reader never reaches: the grid itself
    // tells which member is selected, as the status line shows its path.
    const int chosen = m_review.SelectedRow();
    if (chosen >= 0 && chosen < int(rows.size())) {
        const DuplicateRow& row = rows[size_t(chosen)];
        GridFrame->setAccessibleDescription(
            QStringLiteral("%1, %2, last written %3, %4")
                .arg(PathCodec::DisplayText(row.FullPath()), row.size, row.lastWrite,
                     ContentLabel[size_t(chosen)]->toolTip()));
    } else {
        GridFrame->setAccessibleDescription(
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
    GridFrame->setFocus();
    QDialog::showEvent(event);
}

void DuplicateVerification::AfterAction() {
    Refresh();
    if (!m_review.Visible())
        done(QDialog::Accepted);
}

void DuplicateVerification::OnButton(int index) {
    m_review.PressButton(index);
    AfterAction();
}

int DuplicateVerification::RowOf(QObject* watched) const {
    for (const auto* column : {&IconImage, &NameLabel, &LocationLabel, &VersionLabel, &SizeLabel,
                               &AccessLabel, &WriteLabel, &ContentLabel}) {
        const auto it = std::find(column->begin(), column->end(), watched);
        if (it != column->end())
            return int(it - column->begin());
    }
    return -1;
}

bool DuplicateVerification::eventFilter(QObject* watched, QEvent* event) {
    MessageHost& host = TheMessages();
    const QEvent::Type type = event->type();

    if (watched == GridFrame) {
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                key == Qt::Key_Up ? m_review.KeyUp() : m_review.KeyDown();
                Refresh();
                return true;
            }
        } else if (type == QEvent::MouseMove) {
            host.ShowMessage(QString());
        }
        return QDialog::eventFilter(watched, event);
    }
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
    const int row = RowOf(watched);
    if (row >= 0) {
        if (type == QEvent::MouseButtonPress) {
            m_review.SelectRow(row);
            Refresh();
            GridFrame->setFocus();
            return true;
        }
        if (type == QEvent::MouseButtonDblClick) {
            m_review.ShowProperties();
            return true;
        }
        if ((type == QEvent::MouseMove || type == QEvent::Enter) &&
            watched == IconImage[size_t(row)])
            host.ShowMessage(QStringLiteral("Double-click here to view the properties dialog."));
        else if ((type == QEvent::MouseMove || type == QEvent::Enter) &&
                 (watched == LocationLabel[size_t(row)] || watched == NameLabel[size_t(row)]) &&
                 row < m_review.RowCount())
            host.ShowMessage(PathCodec::DisplayText(m_review.Rows()[size_t(row)].FullPath()));
    }
    return QDialog::eventFilter(watched, event);
}

void DuplicateVerification::closeEvent(QCloseEvent* event) {
    if (m_review.Visible())
        m_review.Unload();
    Refresh();
    event->accept();
    QDialog::closeEvent(event);
}

void DuplicateVerification::keyPressEvent(QKeyEvent* event) {
    // Escape closes nothing: the set ends only by a button or the close box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowDuplicateVerification(DuplicateVerificationLogic& review, QWidget* parent) {
    DuplicateVerification dialog(review, parent);
    review.SetOwner(&dialog);
    // The search shows the hourglass; the dialog waits for the user, so it gets the arrow.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    dialog.Review();
    QApplication::restoreOverrideCursor();
    review.SetOwner(nullptr);
}
