// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FolderChoice.h"
#include "tools/duplicates/DuplicateSearchFrame.h"

#include "groups/FileTypeField.h"
#include "groups/Groups.h"
#include "platform/PathCodec.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/SearchTexts.h"
#include "tools/duplicates/DuplicateSearch.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "ui/FolderList.h"
#include "ui/PanelArt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

using namespace PanelArt;

// Twips are the unit the drive list's scroll values are kept in.
constexpr int DriveRowTwips = 240;
// Derived from the scroll unit, so one small step of 240 in VScroll1 moves the list by exactly one
// row.
constexpr int DriveRowPixels = Twips(DriveRowTwips);
// Must equal the initial value of m_highlighted in the header, which writes the number out.
constexpr int NoHighlight = 44;

// Works on a copy of the label's palette, so its other colour roles stay as they are. The
// background shows only on a label that fills its own background, as the drive rows do.
void SetLabelColours(QLabel* label, const QColor& text, const QColor& background) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, background);
    label->setPalette(pal);
}

} // namespace

// The order matters: FillDriveCombo and LoadFields use the widgets that CreateControls makes. The
// drive rows do not exist yet; they come with BuildDriveRows.
DuplicateSearchFrame::DuplicateSearchFrame(RunRecord& run, QWidget* parent)
    : QWidget(parent), m_run(run) {
    setObjectName(QStringLiteral("DuplicateSearchFrame"));
    setFixedSize(480, 287);
    PaintPanel(this);
    CreateControls();
    FillDriveCombo();
    LoadFields();
}

void DuplicateSearchFrame::CreateControls() {
    // Frames and shadows first, so everything else lies above them.
    DSDummy[0] = FilledBox(this, QRect(15, 56, 262, 22), Colour::Grey, BoxMouse::PassThrough);
    // Each shadow lies 3 pixels right of and below what it belongs to: this one at 15, 100 has the
    // size of the SpanFrame at 12, 97.
    DSDummy[1] = FilledBox(this, QRect(15, 100, 246, 134), Colour::Grey, BoxMouse::PassThrough);
    DSDummy[2] = FilledBox(this, QRect(273, 100, 198, 148), Colour::Grey, BoxMouse::PassThrough);
    DSDummy[3] = FilledBox(this, QRect(15, 240, 246, 22), Colour::Grey, BoxMouse::PassThrough);
    DSDummy[4] = FilledBox(this, QRect(270, 97, 198, 148), Colour::PaleBox, BoxMouse::PassThrough);
    DSDummy[5] = FilledBox(this, QRect(12, 237, 246, 22), Colour::PaleBox, BoxMouse::PassThrough);
    DSDummy[4]->setFrameStyle(QFrame::Box | QFrame::Plain);
    DSDummy[5]->setFrameStyle(QFrame::Box | QFrame::Plain);

    DSClips[0] = TitleLabel(this, QRect(10, 4, 300, 30), QStringLiteral("Duplicate Search"),
                            ArialFont(TextSize::Title, true));
    DSClips[1] = CaptionLabel(this, QRect(12, 37, 262, 16), QStringLiteral("File types to compare"),
                              ArialFont(TextSize::Medium, true));
    DSClips[2] = CaptionLabel(this, QRect(12, 81, 246, 16), QStringLiteral("Look in"),
                              ArialFont(TextSize::Medium, true));

    DuplicateSearchFields& d = DuplicateSearchPanel();
    // The field keeps working with the addresses of these two members; they stay valid because the
    // panel's fields are a static object that outlives the widgets.
    DSTypes = new FileTypeField(&d.DSTypes, &d.DSTypesTag, this);
    DSTypes->setObjectName(QStringLiteral("DSTypes"));
    DSTypes->setGeometry(12, 53, 262, 22);
    DSTypes->installEventFilter(this);
    connect(DSTypes, &QComboBox::editTextChanged, this, [this] { StoreFields(); });

    m_buttons = new QButtonGroup(this);
    const char* captions[] = {"&Edit", "&Begin", "&Cancel"};
    const QRect places[] = {QRect(282, 52, 64, 24), QRect(398, 250, 72, 26),
                            QRect(318, 250, 72, 26)};
    // The index is the number OnButton switches on: 0 Edit, 1 Begin, 2 Cancel. It is not the order
    // on screen, where Cancel lies left of Begin.
    for (int i = 0; i < 3; ++i)
        DSButton[size_t(i)] = ArrayButton(this, m_buttons, i, captions[i], places[i]);
    DSButton[0]->setEnabled(false);
    connect(m_buttons, &QButtonGroup::idClicked, this, &DuplicateSearchFrame::OnButton);

    DSDrive = new QComboBox(this);
    DSDrive->setObjectName(QStringLiteral("DSDrive"));
    DSDrive->setGeometry(12, 97, 246, 22);
    DSDir = new FolderList(this);
    DSDir->setObjectName(QStringLiteral("DSDir"));
    DSDir->setGeometry(12, 121, 246, 110);
    connect(DSDir, &FolderList::FolderClicked, this, &DuplicateSearchFrame::OnFolderClicked);

    // The drive list covers exactly the drive and folder lists while Span Drives is chosen.
    SpanFrame = new QFrame(this);
    SpanFrame->setObjectName(QStringLiteral("SpanFrame"));
    SpanFrame->setGeometry(12, 97, 246, 134);
    SpanFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    SpanFrame->setAutoFillBackground(true);
    QPalette white = SpanFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Colour::DimGrey);
    SpanFrame->setPalette(white);
    SpanFrame->hide();
    const QRect inside = SpanFrame->contentsRect();
    // The rows sit on SpoolB, and Qt clips a child to its parent, so a SpoolB taller than the
    // frame can be moved up and down behind it to scroll.
    SpoolB = new QWidget(SpanFrame);
    SpoolB->setGeometry(inside.left(), inside.top(), inside.width(), inside.height());
    SpoolB->setAutoFillBackground(true);
    QPalette spool = SpoolB->palette();
    spool.setColor(QPalette::Window, Qt::white);
    SpoolB->setPalette(spool);
    VScroll1 = new QScrollBar(Qt::Vertical, SpanFrame);
    // QRect::right() is the last pixel inside, so a bar 16 wide starts 15 before it: with a right
    // edge of 244 it covers 229 to 244.
    VScroll1->setGeometry(inside.right() - 15, inside.top(), 16, inside.height());
    // The range holds only until BuildDriveRows sets the maximum for its rows. A small step of 240
    // is one row, a page of 1440 is six.
    VScroll1->setRange(0, 1500);
    VScroll1->setSingleStep(240);
    VScroll1->setPageStep(1440);
    VScroll1->setEnabled(false);
    // The scroll value is in twips and the move in pixels. It is subtracted because a larger value
    // must push the rows up.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        SpoolB->move(SpoolB->x(), SpanFrame->contentsRect().top() - Twips(value));
    });

    m_options = new QButtonGroup(this);
    SingleOption[0] = new QRadioButton(this);
    SingleOption[0]->setGeometry(18, 240, 16, 16);
    SingleOption[1] = new QRadioButton(this);
    SingleOption[1]->setGeometry(126, 240, 16, 16);
    m_options->addButton(SingleOption[0], 0);
    m_options->addButton(SingleOption[1], 1);
    SingleOption[0]->setChecked(true);
    // idClicked comes from a click, not from setChecked, so LoadFields can set an option without
    // running OnOptionClicked.
    connect(m_options, &QButtonGroup::idClicked, this, [this] { OnOptionClicked(); });

    DSIgnoreFile = new QCheckBox(this);
    DSIgnoreDIR = new QCheckBox(this);
    DSSize = new QCheckBox(this);
    DSVersion = new QCheckBox(this);
    DSContents = new QCheckBox(this);
    DSContents->setObjectName(QStringLiteral("DSContents"));
    DSContentsOnly = new QCheckBox(this);
    DSContentsOnly->setObjectName(QStringLiteral("DSContentsOnly"));
    // The order here is the order on screen: the boxes start at y 108 and follow every 22 pixels,
    // so the sixth stands at 218.
    const std::pair<QCheckBox*, const char*> boxes[] = {{DSIgnoreFile, IgnoreHiddenFilesText},
                                                        {DSIgnoreDIR, IgnoreHiddenFoldersText},
                                                        {DSSize, MatchingSizesText},
                                                        {DSVersion, MatchingVersionsText},
                                                        {DSContents, "Matching contents"},
                                                        {DSContentsOnly, "Contents only, any name"}};

    // One picture holds the captions of the four boxes and the two options, as drawn artwork.
    DSClips[6] = new QLabel(this);
    DSClips[6]->setGeometry(rect());
    // The picture spans the whole panel but takes no mouse events; a click on a caption reaches
    // the panel, where mousePressEvent looks it up.
    DSClips[6]->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The pixmap is as large as the panel and lies at its origin, so one rectangle serves both for
    // drawing a caption and for finding a click on it.
    QPixmap captions6(size());
    // A new pixmap has undefined contents; the transparent fill also lets the panel show between
    // the captions.
    captions6.fill(Qt::transparent);
    {
        // The painter has a block of its own, so it is done with the pixmap before the label
        // receives it.
        QPainter p(&captions6);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFont heading = ArialFont(TextSize::Medium, true);
        DrawCaption(p, QPoint(272, 81), QStringLiteral("Options"), heading);
        const QFont font = ArialFont(TextSize::Normal, true);
        const QFontMetrics fm(font);
        int y = 108;
        for (const auto& [box, text] : boxes) {
            box->setGeometry(278, y, 16, 16);
            const QString caption = QString::fromLatin1(text);
            const QRect r(298, y, fm.horizontalAdvance(caption) + 2, 16);
            // Centres the text on its 16-pixel box: a font 14 high starts 1 pixel lower, and one
            // higher than 16 starts a little above.
            DrawCaption(p, r.topLeft() + QPoint(0, (16 - fm.height()) / 2), caption, font);
            m_captionTargets.emplace_back(r, box);
            box->setAccessibleName(caption);
            // toggled also fires when code changes the box, which is why LoadFields has to hold
            // StoreFields off.
            connect(box, &QCheckBox::toggled, this, [this] { StoreFields(); });
            y += 22;
        }
        const std::pair<QRadioButton*, const char*> options[] = {{SingleOption[0], "Single Path"},
                                                                 {SingleOption[1], "Span Drives"}};
        for (const auto& [option, text] : options) {
            const QString caption = QString::fromLatin1(text);
            const QRect r(option->x() + 20, 240, fm.horizontalAdvance(caption) + 2, 16);
            DrawCaption(p, r.topLeft() + QPoint(0, (16 - fm.height()) / 2), caption, font);
            m_captionTargets.emplace_back(r, option);
            option->setAccessibleName(caption);
        }
    }
    DSClips[6]->setPixmap(captions6);

    // The captions are pictures, so a screen reader learns each field's name from its caption
    // label, and a box's name from the text drawn beside it.
    DSClips[1]->setBuddy(DSTypes);
    PanelArt::NameComboBox(DSTypes, QStringLiteral("File types to compare"));
    DSClips[2]->setBuddy(DSDir);
    DSDir->setAccessibleName(QStringLiteral("Look in"));
    PanelArt::NameComboBox(DSDrive, QStringLiteral("Drive"));
    SpanFrame->setAccessibleName(QStringLiteral("Drives to search"));
    // From the bottom: the shadows, the boxes over them, the captions, then the controls.
    DSClips[6]->lower();
    // lower() puts a widget beneath all its siblings, so the lowering runs backwards: the picture
    // first, then box 5 down to shadow 0, which ends at the very bottom.
    for (int i = 5; i >= 0; --i)
        DSDummy[size_t(i)]->lower();
}

// Can run again: the old rows are deleted and the highlight forgotten, since its number would
// otherwise point at a new label. New boxes start unchecked; LoadFields copies the stored checks
// into them.
void DuplicateSearchFrame::BuildDriveRows() {
    for (QCheckBox* c : DriveCheck)
        delete c;
    for (QLabel* l : DriveLabel)
        delete l;
    DriveCheck.clear();
    DriveLabel.clear();
    m_highlighted = NoHighlight;

    BuildDriveList();
    const DuplicateSearchFields& d = DuplicateSearchPanel();
    const int n = int(d.DriveLabel.size());
    // The label starts at 22 and must end where the scroll bar begins: a width of 244 less 22 and
    // 16 leaves 206.
    const int labelWidth = SpoolB->width() - 22 - VScroll1->width();
    for (int i = 0; i < n; ++i) {
        auto* check = new QCheckBox(SpoolB);
        check->setGeometry(4, i * DriveRowPixels + 1, 14, 14);
        // The drive's name sits in the label beside the box, which a screen reader does not
        // connect to it.
        check->setAccessibleName(PathCodec::DisplayText(d.DriveLabel.at(i)));
        connect(check, &QCheckBox::toggled, this, [this] { StoreFields(); });
        auto* label = new QLabel(PathCodec::DisplayText(d.DriveLabel.at(i)), SpoolB);
        label->setGeometry(22, i * DriveRowPixels, labelWidth, DriveRowPixels);
        label->setAutoFillBackground(true);
        label->setToolTip(label->text()); // long mount paths do not fit the row
        SetLabelColours(label, Qt::black, Qt::white);
        label->installEventFilter(this);
        // Qt does not show a child by itself when it is added to a parent that is already visible.
        check->show();
        label->show();
        // Both lists grow together, so one index means the same drive in DriveCheck, DriveLabel
        // and the panel's captions. eventFilter relies on this to get from a label to its box.
        DriveCheck.push_back(check);
        DriveLabel.push_back(label);
    }
    // From six drives on the rows no longer fit: the list scrolls a row per small step.
    if (n > 5) {
        SpoolB->resize(SpoolB->width(), n * DriveRowPixels);
        // The last row can be scrolled up to the top: eight drives give 8 * 240 - 240 = 1680,
        // which is seven rows.
        VScroll1->setMaximum(n * DriveRowTwips - DriveRowTwips);
        VScroll1->setEnabled(true);
    } else {
        SpoolB->resize(SpoolB->width(), SpanFrame->contentsRect().height());
        VScroll1->setMaximum(1500);
        VScroll1->setEnabled(false);
    }
    // Brings SpoolB back to the top through valueChanged; when the value is 0 already, no signal
    // comes and none is needed.
    VScroll1->setValue(0);
}

void DuplicateSearchFrame::PanelReset(PanelId panel) {
    if (panel != PanelId::DuplicateSearchFrame)
        return;
    // A reset brings back the search by names, as every other option goes back to its default.
    DSContents->setChecked(false);
    DSContentsOnly->setChecked(false);
    LoadFields();
}

// Contents only is asked first and wins when both boxes are checked, which can happen because
// StoreFields merely disables DSContents and leaves its check.
DuplicateMatch DuplicateSearchFrame::Match() const {
    if (DSContentsOnly->isChecked())
        return DuplicateMatch::ContentsOnly;
    return DSContents->isChecked() ? DuplicateMatch::NamesAndContents : DuplicateMatch::Names;
}

void DuplicateSearchFrame::FillDriveCombo() {
    ShowDrivesAndFolder(DSDrive, DSDir, StartFolder());
    // Connected after the list is filled, so the filling does not count as a choice of drive. The
    // unique connection keeps a repeated call from connecting twice.
    connect(DSDrive, &QComboBox::currentIndexChanged, this, &DuplicateSearchFrame::OnDriveChanged,
            Qt::UniqueConnection);
    // Read back from the folder list, so the field holds the folder the list really has.
    DuplicateSearchPanel().DSDir = DSDir->Path();
}

void DuplicateSearchFrame::LoadFields() {
    // Each setChecked that changes a box emits toggled. Without this flag the first one would run
    // StoreFields and write the controls not yet loaded over the fields still to be read.
    m_loading = true;
    const DuplicateSearchFields& d = DuplicateSearchPanel();
    DSTypes->ShowFields();
    DSIgnoreFile->setChecked(d.DSIgnoreFile);
    DSIgnoreDIR->setChecked(d.DSIgnoreDIR);
    DSSize->setChecked(d.DSSize);
    DSVersion->setChecked(d.DSVersion);
    // Any value other than 1 selects Single Path. The button group unchecks the other option.
    SingleOption[d.SingleOption == 1 ? 1 : 0]->setChecked(true);
    // The stored checks may be fewer than the rows, or none at all; a row without one is
    // unchecked.
    for (size_t i = 0; i < DriveCheck.size(); ++i)
        DriveCheck[i]->setChecked(i < d.DriveCheck.size() && d.DriveCheck[i]);
    SpanFrame->setVisible(SingleOption[1]->isChecked());
    m_loading = false;
}

// Copies every control, whichever one changed. The two content boxes have no field of their own:
// Match() reads them from the widgets.
void DuplicateSearchFrame::StoreFields() {
    if (m_loading)
        return;
    DuplicateSearchFields& d = DuplicateSearchPanel();
    d.DSTypes = DSTypes->currentText();
    d.DSIgnoreFile = DSIgnoreFile->isChecked();
    d.DSIgnoreDIR = DSIgnoreDIR->isChecked();
    d.DSSize = DSSize->isChecked();
    d.DSVersion = DSVersion->isChecked();
    d.SingleOption = SingleOption[1]->isChecked() ? 1 : 0;
    // One entry for each row must exist before the loop writes by index.
    d.DriveCheck.resize(DriveCheck.size());
    for (size_t i = 0; i < DriveCheck.size(); ++i)
        d.DriveCheck[i] = DriveCheck[i]->isChecked();
    d.DSDir = DSDir->Path();
    // Names, sizes and versions do not take part when contents alone decide.
    const bool namesCount = !DSContentsOnly->isChecked();
    // The boxes are only disabled: their checks stay and are still stored above, and they can be
    // used again once Contents only is unchecked.
    DSSize->setEnabled(namesCount);
    DSVersion->setEnabled(namesCount);
    DSContents->setEnabled(namesCount);
}

void DuplicateSearchFrame::SetEditGroupsHandler(std::function<void()> handler) {
    m_editGroups = std::move(handler);
    // An empty handler disables the button again.
    DSButton[0]->setEnabled(bool(m_editGroups));
}

void DuplicateSearchFrame::OnOptionClicked() {
    // The drive and folder lists lie under the frame and keep their choice while it covers them.
    SpanFrame->setVisible(SingleOption[1]->isChecked());
    StoreFields();
}

void DuplicateSearchFrame::OnDriveChanged(int index) {
    const QString root = DSDrive->itemData(index).toString();
    // The folder list is asked to change only when the drive is ready. If either step fails, the
    // user is told and the combo box goes back to the drive of the folder in the list.
    if (ThePlatform().DriveReady(root) && DSDir->SetPath(root, root)) {
        StoreFields();
        return;
    }
    TellDriveUnavailable(TheMessages());
    const QString back = ThePlatform().MountRootOf(DSDir->Path());
    // Without the block, setting the index back would emit currentIndexChanged and run this method
    // again.
    const QSignalBlocker block(DSDrive);
    const int at = DSDrive->findData(back);
    // findData gives -1 for a root that is not in the list, and that index would leave the combo
    // box with nothing selected.
    if (at >= 0)
        DSDrive->setCurrentIndex(at);
}

void DuplicateSearchFrame::OnFolderClicked(const QString& path) {
    DuplicateSearchPanel().DSDir = path;
    SetPathChosen(true);
}

void DuplicateSearchFrame::OnButton(int index) {
    // The launch logic reads the panel's fields and not the widgets, so they are brought up to
    // date before any button acts.
    StoreFields();
    // The type field has just sent the user back into it; its question said why.
    if (index != 2 && DSTypes->Refused())
        return;
    switch (index) {
    case 0:
        // Calling an empty std::function throws, so the handler is tested here as well as in the
        // button's enabled state.
        if (m_editGroups)
            m_editGroups();
        break;
    case 1:
        // The match is passed along because the fields do not hold it.
        DuplicateBegin(m_run, Match());
        break;
    case 2:
        DuplicateCancel(m_run);
        PanelReset(PanelId::DuplicateSearchFrame);
        break;
    default:
        break;
    }
}

// The row must be an index into DriveLabel. The old row gets its colours back before the new one
// is painted, so a press on the highlighted row leaves it highlighted.
void DuplicateSearchFrame::HighlightDrive(int row) {
    if (m_highlighted != NoHighlight && m_highlighted < int(DriveLabel.size()))
        SetLabelColours(DriveLabel[size_t(m_highlighted)], Qt::black, Qt::white);
    SetLabelColours(DriveLabel[size_t(row)], Qt::white, Colour::DarkBlue);
    m_highlighted = row;
}

void DuplicateSearchFrame::FillFileTypes(const QStringList& groupNames) {
    DSTypes->SetGroupNames(groupNames);
}

bool DuplicateSearchFrame::eventFilter(QObject* watched, QEvent* event) {
    // This panel has always shown the field's hint on every focus it gets, also when its
    // window comes to the front or the field's list closes; the shared field counts those as
    // no entering and shows it only for the others.
    if (watched == DSTypes && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            TypeFieldGotFocus();
    }
    // Qt sends a press before the double click, so a double click first highlights the row and
    // then toggles its box once.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto it = std::find(DriveLabel.begin(), DriveLabel.end(), watched);
        if (it != DriveLabel.end()) {
            const int row = int(it - DriveLabel.begin());
            if (event->type() == QEvent::MouseButtonPress)
                HighlightDrive(row);
            else
                DriveCheck[size_t(row)]->toggle();
            // The event ends here, so neither the label nor the widgets below it handle the press
            // as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DuplicateSearchFrame::mouseMoveEvent(QMouseEvent* event) {
    TheMessages().ShowMessage(QString());
    QWidget::mouseMoveEvent(event);
}

void DuplicateSearchFrame::mousePressEvent(QMouseEvent* event) {
    for (const auto& [r, target] : m_captionTargets) {
        // The rectangles are in panel coordinates, as is the event's position. The caption of a
        // disabled box does nothing, and its click goes on to the base class.
        if (r.contains(event->position().toPoint()) && target->isEnabled()) {
            if (auto* box = qobject_cast<QAbstractButton*>(target))
                box->click();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void DuplicateSearchFrame::showEvent(QShowEvent* event) {
    // A Done on the summary panel resets the fields while this panel is hidden.
    LoadFields();
    QWidget::showEvent(event);
}
