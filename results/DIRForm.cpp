// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/DIRForm.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/TextFormats.h"
#include "ui/Artwork.h"
#include "ui/FolderList.h"
#include "ui/Look.h"
#include "ui/PanelArt.h"
#include "ui/ShortcutFocus.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// Lets the user pick a target folder for a file in a modal dialog, and words the question asked
// before an existing file is replaced. Drive1 offers mount roots and Dir1 the folders under the
// chosen one; m_root is the last root Dir1 accepted, and a drive change that fails falls back to
// it. Apply passes the chosen folder to m_logic and closes the dialog only if that succeeds. Show
// runs the whole sequence and gives the logic back to its caller.
QString WithSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

DIRForm::DIRForm(RunRecord& run, MoveCaller caller, const QString& source, int row, QWidget* parent,
                 const FileIdentity& identity, const VerifiedFileLabels& reviewed)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_logic(run, caller, source, row, identity, reviewed) {
    setObjectName(QStringLiteral("DIRForm"));
    setWindowTitle(QStringLiteral("Move To..."));
    setFont(ArialFont(TextSize::Normal));
    // 3000 x 2520 twips with the frame; the client area is what remains inside it.
    setFixedSize(Twips(3000) - 4, Twips(2520) - 22);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(4, 4, width() - 8, 21);
    PanelArt::NameComboBox(Drive1, QStringLiteral("Drive"));

    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(4, 29, width() - 8, 82);
    Dir1->setAccessibleName(QStringLiteral("Move to folder"));

    const QColor lineColours[2] = {Colour::Grey, Qt::white};
    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line1_%1").arg(i));
        line->setGeometry(0, 115 + i, width(), 1);
        // A plain child widget leaves its background unpainted, so without this the palette colour
        // set below would not show.
        line->setAutoFillBackground(true);
        QPalette p = line->palette();
        p.setColor(QPalette::Window, lineColours[i]);
        line->setPalette(p);
        Line1[size_t(i)] = line;
    }

    m_buttons = new QButtonGroup(this);
    const char* const captions[2] = {"&Apply", "&Cancel"};
    // The loop index becomes the button id that idClicked hands to MoveButtons_Click, so the order
    // of the captions decides what each button does.
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("MoveButtons_%1").arg(i));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // click one of them.
        button->setAutoDefault(false);
        ShortcutFocus::Install(button);
        m_buttons->addButton(button, i);
        MoveButtons[size_t(i)] = button;
    }
    MoveButtons[0]->setGeometry(width() - 4 - 70, 121, 70, 23);
    MoveButtons[1]->setGeometry(width() - 4 - 70 - 4 - 70, 121, 70, 23);
    connect(m_buttons, &QButtonGroup::idClicked, this, &DIRForm::MoveButtons_Click);

    FillDrives();
    // activated comes only from a choice by the user, so the setCurrentIndex calls in FillDrives
    // and Drive1_Change do not run the handler again.
    connect(Drive1, &QComboBox::activated, this, &DIRForm::Drive1_Change);
}

void DIRForm::FillDrives() {
    for (const DriveInfo& drive : ThePlatform().Drives())
        Drive1->addItem(PathCodec::DisplayText(drive.root), drive.root);

    // The lists start at the drive and folder the program is working in.
    const QString current = WithSlash(QDir::currentPath());
    QString root = ThePlatform().MountRootOf(current);
    if (root.isEmpty())
        root = QStringLiteral("/");
    // A root the drive list lacks is added on top, because the selection below is found by looking
    // the root up among the items.
    if (DriveIndexOf(root) < 0)
        Drive1->insertItem(0, PathCodec::DisplayText(root), root);
    // The working folder is tried first, then the root alone. If both fail, m_root stays empty, so
    // picking the same drive later counts as a change and tries again.
    if (Dir1->SetPath(root, current) || Dir1->SetPath(root, root))
        m_root = root;
    Drive1->setCurrentIndex(DriveIndexOf(m_root.isEmpty() ? root : m_root));
}

// Compares the stored root, not the shown text, which is only a display form. The -1 for no match
// clears the selection when given to setCurrentIndex.
int DIRForm::DriveIndexOf(const QString& root) const {
    for (int i = 0; i < Drive1->count(); ++i)
        if (Drive1->itemData(i).toString() == root)
            return i;
    return -1;
}

void DIRForm::Drive1_Change() {
    const QString root = Drive1->currentData().toString();
    // Picking the current drive again also arrives here; returning early keeps the folder already
    // browsed to.
    if (root == m_root)
        return;
    if (ThePlatform().DriveReady(root) && Dir1->SetPath(root, root)) {
        m_root = root;
        return;
    }
    TellDriveUnavailable(TheMessages());
    Drive1->setCurrentIndex(DriveIndexOf(m_root));
}

QString DIRForm::Dir1Path() const {
    const QString path = Dir1->Path();
    // The root stays whole, since chopping "/" would leave nothing. Below it the last character,
    // the closing slash, goes: "/home/a/" becomes "/home/a".
    if (path.isEmpty() || path == m_root)
        return path;
    return path.chopped(1);
}

void DIRForm::MoveButtons_Click(int index) {
    if (index == 1) {
        reject();
        return;
    }
    if (index != 0 || Dir1->Path().isEmpty())
        return;
    // When Apply returns false the dialog stays open, so another folder can be chosen.
    if (m_logic.Apply(Dir1Path()))
        accept();
}

void DIRForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Centres on the screen area left free by panels: a centre of (960, 540) and a frame of
        // 200 by 160 put the corner at (860, 460).
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

void DIRForm::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // A strip of the main window's own picture shows behind the buttons.
    const QImage picture = Artwork::Background();
    QPainter painter(this);
    painter.drawImage(QPoint(Twips(-400), Twips(1900)), picture);
}

MoveToLogic DIRForm::Show(QWidget* parent, RunRecord& run, MoveCaller caller, const QString& source,
                          int row, const FileIdentity& identity, MoveToLogic::MoveCheck check,
                          const VerifiedFileLabels& reviewed) {
    DIRForm form(run, caller, source, row, parent, identity, reviewed);
    // The check must be in place before exec, which returns only once the dialog has closed.
    form.m_logic.SetCheck(std::move(check));
    form.exec();
    return form.Logic();
}

namespace {

QString FileFacts(const QString& path) {
    FindData fd;
    // A file that cannot be described gives empty text, and the question is still asked without
    // its facts.
    if (!ThePlatform().Describe(path, fd))
        return QString();
    QString text = QStringLiteral("    ") + GroupedNumberText(qint64(fd.size)).trimmed() +
                   QStringLiteral(" bytes");
    if (fd.lastWriteTime.known)
        text += QStringLiteral("\n    modified on ") +
                QLocale().toString(QDateTime::fromSecsSinceEpoch(fd.lastWriteTime.sec),
                                   QLocale::ShortFormat);
    return text;
}

} // namespace

QString ReplaceQuestionText(const QString& existingTarget, const QString& source) {
    const QString shown = PathCodec::DisplayText(existingTarget);
    // For "/a/b.txt" the last slash is at 2, so the name starts at 3; with no slash, -1 + 1 keeps
    // the whole text.
    return QStringLiteral("This folder already contains a file named '") +
           shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1) +
           QStringLiteral("'.\n\nWould you like to replace the existing file\n") +
           FileFacts(existingTarget) + QStringLiteral("\n\nwith this one?\n") + FileFacts(source);
}

bool AskReplaceFile(QWidget* parent, const QString& existingTarget, const QString& source) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm File Replace"),
                    ReplaceQuestionText(existingTarget, source), QMessageBox::Yes | QMessageBox::No,
                    parent);
    // Enter on the untouched box answers No, and any result but Yes returns false, so replacing
    // takes a deliberate choice.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
