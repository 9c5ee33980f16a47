// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FolderChoice.h"
#include "tools/quickclean/QuickFrame.h"

#include "groups/FileTypeField.h"
#include "groups/TypeGroups.h"
#include "platform/Platform.h"
#include "search/MessageHost.h"
#include "tools/quickclean/QuickClean.h"
#include "tools/quickclean/QuickCleanFields.h"
#include "tools/quickclean/QuickFrameLogic.h"
#include "ui/FolderList.h"
#include "ui/PanelArt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

namespace {

using namespace PanelArt;

constexpr int BoxSize = 16;

// The age limit sits in the right column's free row, inside the box of kinds of waste, since
// it narrows every one of them.
constexpr QPoint AgePlace{340, 126};
// The box, the number of days, then the caption that reads on from the number.
constexpr QRect AgeDaysPlace{360, 124, 34, 20};
const char* const AgeCaption = "days old";
constexpr int AgeCaptionId = 100;
constexpr int DefaultAgeDays = 30;

// Where each option's box stands; its caption is drawn to the right of it.
const QPoint OptionPlace[QuickOption::Count] = {{212, 60},  {212, 82}, {212, 104}, {212, 126},
                                                {340, 60},  {340, 82}, {340, 104}, {206, 152},
                                                {206, 206}, {206, 228}};
const char* const OptionCaption[QuickOption::Count] = {"*.tmp files",
                                                       "*.$$$ files",
                                                       "*.bak files",
                                                       "*.old files",
                                                       "*.fts files",
                                                       "Browser cache",
                                                       "Zero length files",
                                                       "Other file types or group:",
                                                       "Send the files to the Recycle Bin",
                                                       "List the files for review first"};

// The folder as the panel's fields keep it: a drive root as it is, any other folder without
// its final "/".
QString FolderShown(const QString& path, const QString& root) {
    if (path == root || !path.endsWith(QLatin1Char('/')))
        return path;
    return path.chopped(1);
}

} // namespace

QuickFrame::QuickFrame(RunRecord& run, QWidget* parent) : QWidget(parent), m_run(run) {
    setObjectName(QStringLiteral("QuickFrame"));
    setFixedSize(480, 287);
    PaintPanel(this);
    CreateControls();
    FillDriveList();
    LoadFields();
}

void QuickFrame::CreateControls() {
    // The shadowed boxes behind the options first, so that everything else lies above them.
    QLabel* backdrop[] = {
        FilledBox(this, QRect(207, 56, 266, 94), Colour::Grey, BoxMouse::PassThrough),
        FilledBox(this, QRect(204, 53, 266, 94), Colour::PaleBox, BoxMouse::PassThrough)};
    backdrop[1]->setFrameStyle(QFrame::Box | QFrame::Plain);

    QCClips[0] = TitleLabel(this, QRect(10, 4, 300, 30), QStringLiteral("Quick Clean"),
                            ArialFont(TextSize::Title, true));

    QuickDrive = new QComboBox(this);
    QuickDrive->setObjectName(QStringLiteral("QuickDrive"));
    QuickDrive->setGeometry(12, 53, 180, 22);
    QuickDir = new FolderList(this);
    QuickDir->setObjectName(QStringLiteral("QuickDir"));
    QuickDir->setGeometry(12, 77, 180, 199);
    QuickDir->viewport()->setMouseTracking(true);
    QuickDir->viewport()->installEventFilter(this);
    connect(QuickDir, &FolderList::FolderClicked, this, &QuickFrame::OnFolderClicked);

    // Not a QButtonGroup: Qt leaves Tab only the box of a group that last had the focus, which
    // put every other kind of waste and both choices of how out of the keyboard's reach.
    for (int i = 0; i < int(QuickOption::Count); ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("QuickCleanOptions%1").arg(i));
        box->setGeometry(QRect(OptionPlace[i], QSize(BoxSize, BoxSize)));
        connect(box, &QCheckBox::clicked, this, [this, i] { OnOptionClicked(i); });
        QuickCleanOptions[size_t(i)] = box;
    }

    QuickAgeLimit = new QCheckBox(this);
    QuickAgeLimit->setObjectName(QStringLiteral("QuickAgeLimit"));
    QuickAgeLimit->setGeometry(QRect(AgePlace, QSize(BoxSize, BoxSize)));
    QuickAgeDays = new QSpinBox(this);
    QuickAgeDays->setObjectName(QStringLiteral("QuickAgeDays"));
    QuickAgeDays->setRange(1, 999);
    // Arrows would not fit in the row; Up, Down and typing still change it.
    QuickAgeDays->setButtonSymbols(QAbstractSpinBox::NoButtons);
    QuickAgeDays->setAlignment(Qt::AlignRight);
    QuickAgeDays->setFont(ArialFont(TextSize::Normal, false));
    QuickAgeDays->setGeometry(AgeDaysPlace);
    QuickAgeDays->installEventFilter(this);
    connect(QuickAgeLimit, &QCheckBox::toggled, QuickAgeDays, &QWidget::setEnabled);
    ResetAgeLimit();

    QuickCleanFields& q = QuickCleanPanel();
    QuickTypes = new FileTypeField(&q.QuickTypes, &q.QuickTypesTag, this);
    QuickTypes->setObjectName(QStringLiteral("QuickTypes"));
    QuickTypes->setGeometry(226, 172, 176, 22);

    m_buttons = new QButtonGroup(this);
    const char* captions[] = {"&Edit", "&Search", "&Cancel"};
    const QRect places[] = {QRect(408, 171, 62, 24), QRect(398, 250, 72, 26),
                            QRect(318, 250, 72, 26)};
    // Named by their first captions: the search button is later captioned otherwise.
    for (int i = 0; i < 3; ++i)
        QCButtons[size_t(i)] = ArrayButton(this, m_buttons, i, captions[i], places[i]);
    connect(m_buttons, &QButtonGroup::idClicked, this, &QuickFrame::OnButton);

    // In the box's own order: the age limit follows the last kind of waste beside it.
    setTabOrder(QuickCleanOptions[QuickOption::EmptyFiles], QuickAgeLimit);
    setTabOrder(QuickAgeLimit, QuickAgeDays);
    setTabOrder(QuickAgeDays, QuickCleanOptions[QuickOption::TypeGroup]);

    // The captions are pictures; a screen reader hears the same words and the hint the status
    // line would show.
    for (int i = 0; i < int(QuickOption::Count); ++i) {
        QuickCleanOptions[size_t(i)]->setAccessibleName(QString::fromLatin1(OptionCaption[i]));
        QuickCleanOptions[size_t(i)]->setAccessibleDescription(QuickOptionHint(i));
    }
    QuickAgeLimit->setAccessibleName(
        QStringLiteral("Only files %1").arg(QLatin1String(AgeCaption)));
    QuickAgeLimit->setAccessibleDescription(QString::fromLatin1(QuickAgeHint));
    QuickAgeDays->setAccessibleName(QStringLiteral("Days old"));
    QuickAgeDays->setAccessibleDescription(QString::fromLatin1(QuickAgeHint));
    PanelArt::NameComboBox(QuickDrive, QStringLiteral("Drive"));
    QuickDir->setAccessibleName(QStringLiteral("Clean in"));
    QuickDir->setAccessibleDescription(QString::fromLatin1(QuickDirHint));
    PanelArt::NameComboBox(QuickTypes, QString::fromLatin1(OptionCaption[QuickOption::TypeGroup]));

    DrawCaptions();
    // From the bottom: the shadow, the box over it, the captions, then the controls.
    QCClips[1]->lower();
    for (QWidget* w : {backdrop[1], backdrop[0]})
        w->lower();
}

void QuickFrame::DrawCaptions() {
    if (!QCClips[1]) {
        QCClips[1] = new QLabel(this);
        QCClips[1]->setGeometry(rect());
        QCClips[1]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_captions.clear();
    QPixmap picture = Canvas(this, size());
    QPainter p(&picture);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont heading = ArialFont(TextSize::Medium, true);
    DrawCaption(p, QPoint(12, 37), QStringLiteral("Clean in"), heading);
    DrawCaption(p, QPoint(204, 37), QStringLiteral("Remove"), heading);
    const QFont font = ArialFont(TextSize::Normal, true);
    const QFontMetrics fm(font);
    for (int i = 0; i < int(QuickOption::Count); ++i) {
        const QString caption = QString::fromLatin1(OptionCaption[i]);
        const QRect r(OptionPlace[i].x() + BoxSize + 4, OptionPlace[i].y(),
                      fm.horizontalAdvance(caption) + 2, BoxSize);
        // A box that cannot be chosen has its caption greyed, or the picture would invite a
        // click that does nothing.
        const bool enabled = QuickCleanOptions[size_t(i)]->isEnabled();
        DrawCaption(p, r.topLeft() + QPoint(0, (BoxSize - fm.height()) / 2), caption, font,
                    enabled ? Colour::Navy : Colour::DisabledCaption);
        m_captions.emplace_back(r, i);
    }
    const QRect age(AgeDaysPlace.right() + 5, AgePlace.y(),
                    fm.horizontalAdvance(QLatin1String(AgeCaption)) + 2, BoxSize);
    DrawCaption(p, age.topLeft() + QPoint(0, (BoxSize - fm.height()) / 2),
                QLatin1String(AgeCaption), font);
    m_captions.emplace_back(age, AgeCaptionId);
    p.end();
    QCClips[1]->setPixmap(picture);
}

void QuickFrame::FillDriveList() {
    // The panel opens on the folder the program was started in, as a folder list does.
    m_root = ShowDrivesAndFolder(QuickDrive, QuickDir, StartFolder());
    connect(QuickDrive, &QComboBox::currentIndexChanged, this, &QuickFrame::OnDriveChanged,
            Qt::UniqueConnection);
    StoreFolder();
}

void QuickFrame::LoadFields() {
    const QuickCleanFields& q = QuickCleanPanel();
    bool enabledChanged = false;
    for (size_t i = 0; i < QuickCleanOptions.size(); ++i) {
        QuickCleanOptions[i]->setChecked(q.QuickCleanOptions[i]);
        enabledChanged |= QuickCleanOptions[i]->isEnabled() != q.OptionEnabled[i];
        QuickCleanOptions[i]->setEnabled(q.OptionEnabled[i]);
    }
    if (enabledChanged)
        DrawCaptions();
    QCButtons[1]->setText(QuickMainButtonCaption(q));
    QuickTypes->ShowFields();
}

void QuickFrame::FillFileTypes(const QStringList& groupNames) {
    QuickTypes->SetGroupNames(groupNames);
}

void QuickFrame::PanelReset(PanelId panel) {
    if (panel != PanelId::QuickFrame)
        return;
    ResetAgeLimit();
    LoadFields();
}

void QuickFrame::ResetAgeLimit() {
    QuickAgeLimit->setChecked(false);
    QuickAgeDays->setValue(DefaultAgeDays);
    QuickAgeDays->setEnabled(false);
}

int QuickFrame::AgeLimitDays() const {
    return QuickAgeLimit->isChecked() ? QuickAgeDays->value() : 0;
}

void QuickFrame::StoreFolder() {
    QuickCleanPanel().QuickDir = FolderShown(QuickDir->Path(), m_root);
}

void QuickFrame::OnOptionClicked(int index) {
    QuickOptionClicked(index, QuickCleanOptions[size_t(index)]->isChecked());
    if (index == 9)
        LoadFields();
}

void QuickFrame::OnDriveChanged(int index) {
    const QString root = QuickDrive->itemData(index).toString();
    if (ThePlatform().DriveReady(root) && QuickDir->SetPath(root, root)) {
        m_root = root;
        StoreFolder();
        return;
    }
    QuickDriveUnavailable();
    const QSignalBlocker block(QuickDrive);
    QuickDrive->setCurrentIndex(QuickDrive->findData(m_root));
}

void QuickFrame::OnFolderClicked(const QString& path) {
    (void)path;
    StoreFolder();
    SetPathChosen(true);
}

void QuickFrame::OnButton(int index) {
    // A type field that has just sent the user back keeps them there; its question said why.
    if (index != 2 && QuickTypes->Refused())
        return;
    switch (index) {
    case 0:
        ShowTypeGroups(window());
        break;
    case 1:
        RunQuickClean(m_run, AgeLimitDays());
        break;
    case 2:
        QuickCleanCancel(m_run);
        break;
    default:
        break;
    }
    LoadFields();
}

int QuickFrame::CaptionAt(const QPoint& pos) const {
    for (const auto& [r, option] : m_captions)
        if (r.contains(pos))
            return option;
    return -1;
}

bool QuickFrame::eventFilter(QObject* watched, QEvent* event) {
    // The list takes its mouse moves for itself, so they are watched on their way to it.
    if (watched == QuickDir->viewport() && event->type() == QEvent::MouseMove)
        TheMessages().ShowMessage(QString::fromLatin1(QuickDirHint));
    if (watched == QuickAgeDays && event->type() == QEvent::Enter)
        TheMessages().ShowMessage(QString::fromLatin1(QuickAgeHint));
    return QWidget::eventFilter(watched, event);
}

// Moves over the boxes come here too, since a box passes on what it does not use; so do those
// over the other controls, which leave the status line alone. A caption is its box's picture
// and says what its box says; the plain panel says nothing.
void QuickFrame::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    QWidget* child = childAt(pos);
    if (!child) {
        const int caption = CaptionAt(pos);
        TheMessages().ShowMessage(caption == AgeCaptionId ? QString::fromLatin1(QuickAgeHint)
                                                          : QuickOptionHint(caption));
    } else if (child == QuickAgeLimit) {
        TheMessages().ShowMessage(QString::fromLatin1(QuickAgeHint));
    } else if (const auto box =
                   std::find(QuickCleanOptions.begin(), QuickCleanOptions.end(), child);
               box != QuickCleanOptions.end())
        TheMessages().ShowMessage(QuickOptionHint(int(box - QuickCleanOptions.begin())));
    QWidget::mouseMoveEvent(event);
}

void QuickFrame::mousePressEvent(QMouseEvent* event) {
    const int option = CaptionAt(event->position().toPoint());
    if (option == AgeCaptionId) {
        QuickAgeLimit->click();
        return;
    }
    if (option >= 0 && QuickCleanOptions[size_t(option)]->isEnabled()) {
        QuickCleanOptions[size_t(option)]->click();
        return;
    }
    QWidget::mousePressEvent(event);
}

void QuickFrame::showEvent(QShowEvent* event) {
    // A Done on the summary panel resets the fields while this panel is hidden.
    LoadFields();
    QWidget::showEvent(event);
}
