// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/filesearch/FileVerification.h"

#include "search/MessageHost.h"
#include "search/ReviewHost.h"
#include "tools/filesearch/FileVerificationFields.h"
#include "ui/Artwork.h"
#include "ui/Look.h"
#include "ui/ShortcutFocus.h"
#include "ui/TypeIcon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// The sizes depend on each other: the nine rows take 9 * 18 + 2 = 164 from y 54, so they end at
// 218, and the buttons start at 266 - 36 = 230. A taller row or another row needs a taller dialog.
constexpr int DialogWidth = 482;
constexpr int DialogHeight = 266;
constexpr int RowHeight = 18;
constexpr int CaptionWidth = 132;

// Rows top to bottom: the caption index of Label1 and the caption.
struct RowCaption {
    // The place in Label1, which is not the row number: Version is the last row but has index 6.
    // Index 0 belongs to the heading above the rows.
    int label;
    const char* text;
};
// The order here is the order on screen, and CreateControls ties the value labels to the same
// positions.
constexpr RowCaption Rows[9] = {
    {1, " Last accessed on:"}, {2, " Last modified on:"},  {3, " Created on:"},
    {4, " File size:"},        {5, " Actual space used:"}, {8, " Attributes:"},
    {9, " File type:"},        {7, " Executable type:"},   {6, " Version:"},
};

QLabel* RowLabel(QWidget* parent, const QRect& place, QRgb background) {
    auto* label = new QLabel(parent);
    label->setGeometry(place);
    // Without this a label lets its parent show through and the row colour would not be painted.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(background));
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    // Qt otherwise sends move events only while a button is held, and the status line hints need
    // them for a mere hover.
    label->setMouseTracking(true);
    return label;
}

} // namespace

FileVerification::FileVerification(RunRecord& run, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_logic(run, this) {
    setObjectName(QStringLiteral("FileVerification"));
    setWindowTitle(QStringLiteral("File Verification"));
    setFont(ArialFont(TextSize::Medium));
    // The controls are placed by fixed coordinates, not by a layout, so the dialog must not be
    // resized.
    setFixedSize(DialogWidth, DialogHeight);
    setMouseTracking(true);
    m_background = Artwork::Background();
    CreateControls();
}

void FileVerification::CreateControls() {
    Label1[0] = new QLabel(QStringLiteral("The following file matches the search criteria:"), this);
    Label1[0]->setGeometry(10, 8, 360, 18);

    FileNameLabel = new QLabel(this);
    FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
    FileNameLabel->setGeometry(10, 28, 360, 18);
    QFont underlined = ArialFont(TextSize::Medium);
    underlined.setUnderline(true);
    FileNameLabel->setFont(underlined);
    FileNameLabel->setCursor(Qt::PointingHandCursor);
    SetFileNameColour(Colour::Blue);

    IconMan = new QLabel(this);
    IconMan->setObjectName(QStringLiteral("IconMan"));
    // The resting place is kept because a press shifts the picture; the release and ShowFields put
    // it back from here.
    m_iconManHome = QPoint(DialogWidth - 52, 8);
    IconMan->setGeometry(QRect(m_iconManHome, QSize(40, 40)));
    IconMan->setAutoFillBackground(true);
    IconMan->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    IconMan->setAlignment(Qt::AlignCenter);
    QPalette grey = IconMan->palette();
    grey.setColor(QPalette::Window, QColor::fromRgb(Colour::LightGrey));
    IconMan->setPalette(grey);

    m_rows = new QFrame(this);
    m_rows->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The extra 2 is the one-pixel frame above and below the rows, which is also why the rows
    // start at 1.
    m_rows->setGeometry(10, 54, DialogWidth - 20, 9 * RowHeight + 2);
    m_rows->setMouseTracking(true);
    // What the frame and the caption leave over: 462 - 2 - 132 = 328.
    const int valueWidth = m_rows->width() - 2 - CaptionWidth;
    for (int r = 0; r < 9; ++r) {
        const QRgb background = r % 2 == 0 ? Colour::RowGrey : Colour::White;
        const int y = 1 + r * RowHeight;
        QLabel* caption = RowLabel(m_rows, QRect(1, y, CaptionWidth, RowHeight), background);
        caption->setText(QString::fromLatin1(Rows[r].text));
        Label1[size_t(Rows[r].label)] = caption;
        QLabel* value =
            RowLabel(m_rows, QRect(1 + CaptionWidth, y, valueWidth, RowHeight), background);
        m_values[size_t(r)] = value;
        caption->installEventFilter(this);
        value->installEventFilter(this);
    }
    // The names follow the order of Rows. Moving a row there without moving it here would put a
    // value beside the wrong caption.
    AccessLabel = m_values[0];
    ModifiedLabel = m_values[1];
    CreatedLabel = m_values[2];
    SizeLabel = m_values[3];
    ActualLabel = m_values[4];
    AttributesLabel = m_values[5];
    FileTypeLabel = m_values[6];
    EXETypeLabel = m_values[7];
    VersionLabel = m_values[8];
    Label1[0]->installEventFilter(this);
    Label1[0]->setMouseTracking(true);

    FoldersIcon = new QLabel(this);
    FoldersIcon->setObjectName(QStringLiteral("FoldersIcon"));
    m_foldersIconHome = QPoint(10, DialogHeight - 40);
    FoldersIcon->setGeometry(QRect(m_foldersIconHome, QSize(32, 32)));
    FoldersIcon->setPixmap(Artwork::FolderPicture());
    FoldersIcon->setCursor(Qt::PointingHandCursor);

    // Left to right: Cancel, Delete, Recycle, Move, Explore, Ignore.
    m_buttons = new QButtonGroup(this);
    // The position in this list is the button's id, used by OnButton, ButtonHint and VWButtons.
    const char* captions[6] = {"&Ignore", "&Explore", "&Move ", "&Recycle", "&Delete", "&Cancel"};
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("VWButtons%1").arg(i));
        // Counted from the right edge: button 0 starts at 482 - 10 - 66 = 406 and button 5 at 406
        // - 350 = 56, which clears the folder picture ending at 42.
        button->setGeometry(DialogWidth - 10 - 66 - i * 70, DialogHeight - 36, 66, 26);
        // Push buttons in a QDialog are auto-default, which would let Enter press one of them.
        button->setAutoDefault(false);
        // Move, Recycle and Delete act on the file at once: the dialog opens in the middle of a
        // walk, maybe just as the user presses a key meant for the summary behind it.
        if (i >= 2 && i <= 4)
            ShortcutFocus::InstallDestructive(button);
        else
            ShortcutFocus::Install(button);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        // What the pointer over it shows on the status line, for a screen reader to say.
        button->setAccessibleDescription(FileVerificationLogic::ButtonHint(i));
        m_buttons->addButton(button, i);
        VWButtons[size_t(i)] = button;
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &FileVerification::OnButton);

    for (QLabel* picture : {FileNameLabel, IconMan, FoldersIcon}) {
        picture->setMouseTracking(true);
        picture->installEventFilter(this);
    }
}

// Blue is the resting colour, purple the one while the mouse button is down.
void FileVerification::SetFileNameColour(QRgb colour) {
    QPalette palette = FileNameLabel->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    FileNameLabel->setPalette(palette);
}

// Copies the panel, filled beforehand, into the labels. It also undoes what a press on the last
// file may have left, the shifted pictures and the purple name, since the same dialog can serve
// several files.
void FileVerification::ShowFields() {
    const FileVerificationFields& v = FileVerificationPanel();
    // A long path keeps its beginning and its name; the status line shows it whole.
    FileNameLabel->setText(FileNameLabel->fontMetrics().elidedText(v.FileNameLabel, Qt::ElideMiddle,
                                                                   FileNameLabel->width()));
    FileNameLabel->setToolTip(v.FileNameLabel);
    AccessLabel->setText(v.AccessLabel);
    ModifiedLabel->setText(v.ModifiedLabel);
    CreatedLabel->setText(v.CreatedLabel);
    SizeLabel->setText(v.SizeLabel);
    ActualLabel->setText(v.ActualLabel);
    AttributesLabel->setText(v.AttributesLabel);
    FileTypeLabel->setText(v.FileTypeLabel);
    EXETypeLabel->setText(v.EXETypeLabel);
    VersionLabel->setText(v.VersionLabel);
    TypeAndIcon type;
    // Drops the leading space that FillFileVerification puts before the type name for display.
    type.typeName = v.FileTypeLabel.mid(1);
    type.iconName = v.IconName;
    type.genericIconName = v.GenericIconName;
    IconMan->setPixmap(TypeIcon(type).pixmap(32, 32));
    IconMan->move(m_iconManHome);
    FoldersIcon->move(m_foldersIconHome);
    SetFileNameColour(Colour::Blue);
    // Asked again for each file, so the button follows the present state of the Move target.
    VWButtons[2]->setEnabled(TheReviews().HasMoveTo());
}

// Centres the dialog across the screen that holds the main window, a fixed distance below that
// window's top. With no parent it is centred both ways on the primary screen.
void FileVerification::PlaceOnScreen() {
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The screen's own left edge counts on a second monitor: left 1920, width 1920 and a frame of
    // 482 give 1920 + 719 = 2639.
    const int left = area.left() + (area.width() - frameGeometry().width()) / 2;
    const int top = main ? main->frameGeometry().top() + Twips(1375)
                         : area.top() + (area.height() - frameGeometry().height()) / 2;
    if (pos() != QPoint(left, top))
        move(left, top);
}

// Shows one file and blocks in exec until Finish ends it. The unloaded mark is cleared first, as
// it tells the caller how this review ended, and the fields are shown before the window appears.
void FileVerification::Review() {
    m_unloaded = false;
    ShowFields();
    PlaceOnScreen();
    // Each file starts on Ignore, as the first one does: the focus left on Recycle or Delete
    // by the last file would let a second Space act on this one, a file the user has not yet
    // looked at.
    VWButtons[0]->setFocus(Qt::OtherFocusReason);
    exec();
}

// The one way out of exec: Stay keeps the dialog open for the same file, while Hide and Unload
// both clear the status line and close it. Unload also marks the dialog so that
// ShowFileVerification deletes it.
void FileVerification::Finish(FileVerificationLogic::Outcome outcome) {
    switch (outcome) {
    case FileVerificationLogic::Outcome::Stay:
        return;
    case FileVerificationLogic::Outcome::Unload:
        m_unloaded = true;
        break;
    case FileVerificationLogic::Outcome::Hide:
        break;
    }
    TheMessages().ShowMessage(QString());
    done(QDialog::Accepted);
}

void FileVerification::OnButton(int index) {
    Finish(m_logic.PressButton(index));
}

// Escape and the close button both end here. It goes through Finish instead of QDialog::reject, so
// the dialog's result code is Accepted either way and only the unloaded mark tells the endings
// apart.
void FileVerification::reject() {
    // A dialog already closed by done is hidden, so a late second call does not run Unload again.
    if (!isVisible())
        return;
    m_logic.Unload();
    Finish(FileVerificationLogic::Outcome::Unload);
}

void FileVerification::closeEvent(QCloseEvent* event) {
    // Whatever closes the window counts the file as ignored, once.
    event->ignore();
    reject();
}

// Drives the status line and the clickable labels. Every path returns false, so the controls still
// handle their events themselves.
bool FileVerification::eventFilter(QObject* watched, QEvent* event) {
    // Controls send events while they are being made.
    if (!m_buttons)
        return false;
    MessageHost& host = TheMessages();
    const QEvent::Type type = event->type();
    // True when the left button is let go inside the control. The control that was pressed keeps
    // getting the mouse until release, so the position can lie outside it: x 400 on the 360 wide
    // name cancels the click. Call it only for mouse events, because of the cast.
    const auto pressedHere = [&] {
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
               static_cast<QWidget*>(watched)->rect().contains(
                   static_cast<QMouseEvent*>(event)->position().toPoint());
    };
    if (watched == FileNameLabel) {
        if (type == QEvent::MouseMove)
            host.ShowMessage(FileVerificationPanel().FileNameLabel);
        else if (type == QEvent::MouseButtonPress)
            SetFileNameColour(Colour::Purple);
        else if (type == QEvent::MouseButtonRelease) {
            // Restored before the test, so a release outside or by another button also brings back
            // the blue.
            SetFileNameColour(Colour::Blue);
            if (pressedHere())
                Finish(m_logic.Explore());
        }
        return false;
    }
    if (watched == IconMan || watched == FoldersIcon) {
        const QPoint home = watched == IconMan ? m_iconManHome : m_foldersIconHome;
        auto* picture = static_cast<QLabel*>(watched);
        if (type == QEvent::MouseMove) {
            host.ShowMessage(watched == IconMan
                                 ? QStringLiteral("Click here to view the properties dialog.")
                                 : QStringLiteral("Click here to view the current folder with "
                                                  "Windows Explorer."));
        } else if (type == QEvent::MouseButtonPress) {
            // Offset from the home position, not from the present one, so repeated presses cannot
            // make the picture drift.
            picture->move(home + QPoint(Twips(30), Twips(30)));
        } else if (type == QEvent::MouseButtonRelease) {
            picture->move(home);
            if (pressedHere()) {
                if (watched == IconMan)
                    m_logic.ShowProperties();
                else
                    m_logic.OpenFolder();
            }
        }
        return false;
    }
    // The cast gives null for anything but a button and id then gives -1, so labels fall through
    // to the tests below.
    const int button = m_buttons->id(qobject_cast<QAbstractButton*>(watched));
    if (button >= 0) {
        if (type == QEvent::MouseMove)
            host.ShowMessage(FileVerificationLogic::ButtonHint(button));
        return false;
    }
    const auto value = std::find(m_values.begin(), m_values.end(), watched);
    if (value != m_values.end()) {
        // A double click on any of the nine values opens the properties, as a click on the file's
        // icon does.
        if (type == QEvent::MouseButtonDblClick)
            m_logic.ShowProperties();
        // The version line says nothing in the status line, like the captions.
        else if (type == QEvent::MouseMove && watched == VersionLabel)
            host.ShowMessage(QString());
        return false;
    }
    // What is left is the heading and the captions, which clear the hint of the control the
    // pointer came from.
    if (type == QEvent::MouseMove)
        host.ShowMessage(QString());
    return false;
}

// Clears the hint over the bare dialog; it relies on the mouse tracking set in the constructor.
void FileVerification::mouseMoveEvent(QMouseEvent* event) {
    TheMessages().ShowMessage(QString());
    QDialog::mouseMoveEvent(event);
}

void FileVerification::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The grey goes first, since the picture is drawn unscaled from the top left corner and need
    // not cover the whole dialog.
    painter.fillRect(rect(), QColor::fromRgb(Colour::LightGrey));
    painter.drawImage(0, 0, m_background);
    QDialog::paintEvent(event);
}

// Reviews one file and returns when the user has decided. A dialog that was only hidden stays in
// the caller's pointer for the next file of the same run; deleting one clears that QPointer by
// itself, so the test for null then creates another.
void ShowFileVerification(QWidget* parent, RunRecord& run, QPointer<FileVerification>& dialog) {
    // One kept from another run's last file would count this run's files into that one.
    if (dialog && !dialog->Reviews(run))
        delete dialog.data();
    if (!dialog)
        dialog = new FileVerification(run, parent);
    FileVerification* shown = dialog;
    shown->Review();
    // An unloaded dialog is gone: the next file gets a fresh one.
    if (shown->Unloaded())
        delete shown;
}
