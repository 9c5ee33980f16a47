// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FolderChoice.h"
#include "tools/filesearch/FileSearchFrame.h"

#include "groups/FileTypeField.h"
#include "groups/TypeGroups.h"
#include "platform/Platform.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/SearchTexts.h"
#include "tools/filesearch/FileSearch.h"
#include "tools/filesearch/FileSearchFields.h"
#include "ui/FolderList.h"
#include "ui/Look.h"
#include "ui/PanelArt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>

namespace {

using namespace PanelArt;

// Focus that comes and goes with a drop-down list or another window is no leaving of a field.
bool LeavesField(const QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    // The cast is valid only because other event types have returned above.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

// The controls must exist before LoadFields copies the shared values into them. From then on edits
// flow back through StoreFields, and the checks run from eventFilter when a field loses the focus.
// The run record is held by reference and must outlive the panel.
FileSearchFrame::FileSearchFrame(RunRecord& run, QWidget* parent) : QWidget(parent), m_run(run) {
    setObjectName(QStringLiteral("FileSearchFrame"));
    setFixedSize(Twips(7200), Twips(4305));
    PaintPanel(this);
    CreateControls();
    LoadFields();
}

// Builds the widgets as children of the panel, which deletes them, so the member pointers own
// nothing. The drive and criterion lists stay empty here and are filled by FillDriveList and
// FillCriterionList.
void FileSearchFrame::CreateControls() {
    // Shadows and boxes first, so that everything else lies above them.
    FSDummy[0] = FilledBox(this, QRect(15, 56, 262, 22), Colour::Grey, BoxMouse::Tracked);
    FSDummy[1] = FilledBox(this, QRect(15, 100, 262, 22), Colour::Grey, BoxMouse::Tracked);
    FSDummy[2] = FilledBox(this, QRect(15, 144, 125, 22), Colour::Grey, BoxMouse::Tracked);
    FSDummy[3] = FilledBox(this, QRect(152, 144, 125, 22), Colour::Grey, BoxMouse::Tracked);
    FSDummy[4] = FilledBox(this, QRect(15, 192, 262, 76), Colour::Grey, BoxMouse::Tracked);
    // The options box lies three pixels up and to the left of this shadow: 12, 189 against 15,
    // 192. The other shadows are offset from their controls in the same way.
    FSDummy[5] = FilledBox(this, QRect(12, 189, 262, 76), Colour::PaleBox, BoxMouse::Tracked);
    FSDummy[5]->setFrameStyle(QFrame::Box | QFrame::Plain);
    FSDummy[6] = FilledBox(this, QRect(285, 100, 188, 146), Colour::Grey, BoxMouse::Tracked);
    FSDummy[7] = FilledBox(this, QRect(285, 55, 64, 24), Colour::Grey, BoxMouse::Tracked);
    // Lets eventFilter see the mouse move over the shadows, where it empties the message.
    for (QLabel* dummy : FSDummy)
        dummy->installEventFilter(this);

    FTClip[0] = TitleLabel(this, QRect(10, 4, 300, 30), QStringLiteral("File Search"),
                           ArialFont(TextSize::Title, true));
    const QFont heading = ArialFont(TextSize::Medium, true);
    FTClip[1] =
        CaptionLabel(this, QRect(12, 37, 262, 16), QStringLiteral("Find files of type"), heading);
    FTClip[2] =
        CaptionLabel(this, QRect(12, 81, 262, 16), QStringLiteral("Find the files"), heading);
    FTClip[3] = CaptionLabel(this, QRect(12, 125, 125, 16), QStringLiteral("Date"), heading);
    FTClip[4] = CaptionLabel(this, QRect(149, 125, 125, 16), QStringLiteral("Larger than (bytes)"),
                             heading);
    FTClip[5] = CaptionLabel(this, QRect(282, 81, 188, 16), QStringLiteral("Look in"), heading);

    FileSearchFields& f = FileSearchPanel();
    // The field is given the addresses of the text and its pattern list, so StoreFields has no
    // need to copy them. The addresses stay valid because the panel's values are a static object.
    FSFileTypes = new FileTypeField(&f.FSFileTypes, &f.FSFileTypesTag, this);
    FSFileTypes->setObjectName(QStringLiteral("FSFileTypes"));
    FSFileTypes->setGeometry(12, 53, 262, 22);

    m_buttons = new QButtonGroup(this);
    const char* captions[3] = {"&Edit", "&Begin", "&Cancel"};
    const QRect places[3] = {QRect(282, 52, 64, 24), QRect(398, 252, 72, 26),
                             QRect(318, 252, 72, 26)};
    // The index passed here is the number OnButton switches on: 0 edits the type groups, 1 begins
    // and 2 cancels.
    for (int i = 0; i < 3; ++i)
        FSButton[size_t(i)] = ArrayButton(this, m_buttons, i, captions[i], places[i]);
    connect(m_buttons, &QButtonGroup::idClicked, this, &FileSearchFrame::OnButton);

    FSCriterion = new QComboBox(this);
    FSCriterion->setObjectName(QStringLiteral("FSCriterion"));
    FSCriterion->setEditable(true);
    // Text typed by the user must not join the list, because a position in the list stands for a
    // search mode.
    FSCriterion->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer the text stays as typed until CheckCriterion compares it.
    FSCriterion->setCompleter(nullptr);
    FSCriterion->setGeometry(12, 97, 262, 22);
    FSCriterion->installEventFilter(this);
    connect(FSCriterion, &QComboBox::editTextChanged, this, [this] { StoreFields(); });

    FSDate = new QLineEdit(this);
    FSDate->setObjectName(QStringLiteral("FSDate"));
    FSDate->setGeometry(12, 141, 125, 22);
    FSDate->installEventFilter(this);
    connect(FSDate, &QLineEdit::textChanged, this, [this] { StoreFields(); });

    FSFileSize = new QLineEdit(this);
    FSFileSize->setObjectName(QStringLiteral("FSFileSize"));
    FSFileSize->setGeometry(149, 141, 125, 22);
    // Pasted text meets the same rule as typed keys; 18 digits always fit the matcher's number.
    FSFileSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FSFileSize));
    FSFileSize->setMaxLength(18);
    FSFileSize->installEventFilter(this);
    connect(FSFileSize, &QLineEdit::textChanged, this, [this] { StoreFields(); });

    FSHiddenFiles = new QCheckBox(this);
    FSHiddenFiles->setObjectName(QStringLiteral("FSHiddenFiles"));
    FSHiddenDir = new QCheckBox(this);
    FSHiddenDir->setObjectName(QStringLiteral("FSHiddenDir"));
    FSGrid = new QCheckBox(this);
    FSGrid->setObjectName(QStringLiteral("FSGrid"));
    // One table serves the drawing, the click areas and the accessible names, so the three cannot
    // drift apart.
    const std::pair<QCheckBox*, const char*> boxes[3] = {
        {FSHiddenFiles, IgnoreHiddenFilesText},
        {FSHiddenDir, IgnoreHiddenFoldersText},
        {FSGrid, "Show the files found in a grid"}};

    // One picture holds the options heading and the three boxes' captions.
    FTClip[7] = new QLabel(this);
    // The picture covers the whole panel, so it has to let mouse events through to the controls
    // and to mousePressEvent.
    FTClip[7]->setGeometry(rect());
    FTClip[7]->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPixmap captions7 = Canvas(this, size());
    {
        // The painter lives in its own block so that it has finished with the pixmap before
        // setPixmap takes it.
        QPainter p(&captions7);
        p.setRenderHint(QPainter::TextAntialiasing);
        DrawCaption(p, QPoint(12, 169), QStringLiteral("Options"),
                    ArialFont(TextSize::Medium, true));
        const QFont font = ArialFont(TextSize::Normal, true);
        const QFontMetrics metrics(font);
        // The three rows start at 196, 218 and 240, each 22 pixels below the last, inside the
        // options box that ends at 265.
        int y = 196;
        for (const auto& [box, text] : boxes) {
            box->setGeometry(20, y, 16, 16);
            const QString caption = QString::fromLatin1(text);
            const QRect r(40, y, metrics.horizontalAdvance(caption) + 2, 16);
            // Centres the text in the 16-pixel row: a font 12 pixels high is moved down by 2.
            DrawCaption(p, r.topLeft() + QPoint(0, (16 - metrics.height()) / 2), caption, font);
            // The drawn captions are no part of the check boxes, so mousePressEvent needs these
            // areas to pass a click on.
            m_captionTargets.emplace_back(r, box);
            connect(box, &QCheckBox::toggled, this, [this] { StoreFields(); });
            y += 22;
        }
    }
    FTClip[7]->setPixmap(captions7);

    // Its change signal is connected in FillDriveList, after the first filling, which therefore
    // does not reach OnDriveChanged.
    FSDrive = new QComboBox(this);
    FSDrive->setObjectName(QStringLiteral("FSDrive"));
    FSDrive->setGeometry(282, 97, 188, 22);
    FSDir = new FolderList(this);
    FSDir->setObjectName(QStringLiteral("FSDir"));
    FSDir->setGeometry(282, 121, 188, 122);
    connect(FSDir, &FolderList::FolderClicked, this, &FileSearchFrame::OnFolderClicked);

    // The captions are drawn, so a screen reader learns each field's name from its caption
    // label, and a box's name from the text drawn beside it.
    const std::tuple<QLabel*, QWidget*, const char*> captioned[] = {
        {FTClip[1], FSFileTypes, "Find files of type"},
        {FTClip[2], FSCriterion, "Find the files"},
        {FTClip[3], FSDate, "Date"},
        {FTClip[4], FSFileSize, "Larger than (bytes)"},
        {FTClip[5], FSDir, "Look in"}};
    for (const auto& [caption, field, name] : captioned) {
        // A buddy ties the caption to its field, and the accessible name is set apart from it
        // because some captions are pictures.
        caption->setBuddy(field);
        field->setAccessibleName(QString::fromLatin1(name));
    }
    PanelArt::NameComboBox(FSFileTypes, FSFileTypes->accessibleName());
    PanelArt::NameComboBox(FSCriterion, FSCriterion->accessibleName());
    PanelArt::NameComboBox(FSDrive, QStringLiteral("Drive"));
    for (const auto& [box, text] : boxes)
        box->setAccessibleName(QString::fromLatin1(text));

    FSAccessHint = new QLabel(this);
    FSAccessHint->setObjectName(QStringLiteral("FSAccessHint"));
    FSAccessHint->setFont(ArialFont(TextSize::Hint, true));
    // The hint takes two lines; at the bottom of the panel it grows upwards when two lines of
    // its font need more than the 20 pixels under the options, or the second is cut.
    const int twoLines =
        QFontMetrics(FSAccessHint->font())
            .boundingRect(QRect(0, 0, 300, 1000), Qt::TextWordWrap, QStringLiteral("Ag\nAg"))
            .height();
    // At least 20 pixels: if two lines need 26, the label starts 26 pixels above the panel's lower
    // edge instead of 20.
    const int hintHeight = std::max(20, twoLines);
    FSAccessHint->setGeometry(12, height() - hintHeight, 300, hintHeight);
    FSAccessHint->setWordWrap(true);
    FSAccessHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The hint may reach up over the options, and clicks there must still arrive below it.
    FSAccessHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette hint = FSAccessHint->palette();
    hint.setColor(QPalette::WindowText, Colour::Navy);
    FSAccessHint->setPalette(hint);
    FSAccessHint->hide();

    // From the bottom: the shadows, the boxes on them, the captions, then the controls.
    FTClip[7]->lower();
    // Each lower() puts a box beneath all the others, so counting down leaves box 0 at the very
    // bottom and the options box, 5, above its shadow, 4.
    for (int i = 7; i >= 0; --i)
        FSDummy[size_t(i)]->lower();

    // Each call continues from the field the last one ended on, so a new control must be put
    // between two neighbours. Cancel comes before Begin, as they stand from left to right.
    setTabOrder(FSFileTypes, FSButton[0]);
    setTabOrder(FSButton[0], FSCriterion);
    setTabOrder(FSCriterion, FSDate);
    setTabOrder(FSDate, FSFileSize);
    setTabOrder(FSFileSize, FSHiddenFiles);
    setTabOrder(FSHiddenFiles, FSHiddenDir);
    setTabOrder(FSHiddenDir, FSGrid);
    setTabOrder(FSGrid, FSDrive);
    setTabOrder(FSDrive, FSDir);
    setTabOrder(FSDir, FSButton[2]);
    setTabOrder(FSButton[2], FSButton[1]);
}

void FileSearchFrame::FillCriterionList() {
    // Clearing the list changes the edit text; without the blocker StoreFields would put that
    // empty text into the panel's values before they are read below.
    const QSignalBlocker blocker(FSCriterion);
    FSCriterion->clear();
    FSCriterion->addItems(CriterionList());
    // Adding items to an empty list selects the first one, which would look like a choice the user
    // had made.
    FSCriterion->setCurrentIndex(-1);
    FSCriterion->setEditText(FileSearchPanel().FSCriterion);
}

void FileSearchFrame::FillFileTypes(const QStringList& groupNames) {
    FSFileTypes->SetGroupNames(groupNames);
}

void FileSearchFrame::ShowFirstFolder() {
    // This StartFolder takes no argument and is not the one that adds a final "/" for the walk.
    FillDriveList(StartFolder());
}

void FileSearchFrame::FillDriveList(const QString& folder) {
    ShowDrivesAndFolder(FSDrive, FSDir, folder);
    // The list can be filled more than once; the unique connection keeps one change from calling
    // OnDriveChanged twice.
    connect(FSDrive, &QComboBox::currentIndexChanged, this, &FileSearchFrame::OnDriveChanged,
            Qt::UniqueConnection);
    // Stored directly, because StoreFields does nothing while LoadFields is running.
    FileSearchPanel().FSDir = FSDir->Path();
}

void FileSearchFrame::PanelReset(PanelId panel) {
    // Resets of other panels are told here too and leave this one alone.
    if (panel == PanelId::FileSearchFrame)
        LoadFields();
}

void FileSearchFrame::LoadFields() {
    // Setting a control fires its change signal. Without this flag the first one set would make
    // StoreFields write the controls not yet loaded over the values still to be shown, such as an
    // old date over a new one.
    m_loading = true;
    const FileSearchFields& f = FileSearchPanel();
    FSFileTypes->ShowFields();
    // A text that is already right is not set again, which would move the cursor.
    if (FSCriterion->currentText() != f.FSCriterion) {
        // Lets go of the list entry first, so that the combo box does not go on pointing at an old
        // criterion under the new text.
        FSCriterion->setCurrentIndex(-1);
        FSCriterion->setEditText(f.FSCriterion);
    }
    if (FSDate->text() != f.FSDate)
        FSDate->setText(f.FSDate);
    ShowDateState();
    if (FSFileSize->text() != f.FSFileSize)
        FSFileSize->setText(f.FSFileSize);
    FSHiddenFiles->setChecked(f.FSHiddenFiles);
    FSHiddenDir->setChecked(f.FSHiddenDir);
    FSGrid->setChecked(f.FSGrid);
    // Only a folder list that shows nothing yet is filled; later loads keep the folder and drive
    // the user is on.
    if (FSDir->Path().isEmpty())
        ShowFirstFolder();
    // The old refusal was about text that has now been replaced, and would otherwise go on
    // blocking Edit and Begin.
    m_refused = nullptr;
    m_loading = false;
    ShowAccessHint();
}

// Copies all the controls at any change, so the shared values keep up with the panel. The file
// types are absent because their field was given pointers to its own values.
void FileSearchFrame::StoreFields() {
    if (m_loading)
        return;
    FileSearchFields& f = FileSearchPanel();
    f.FSCriterion = FSCriterion->currentText();
    f.FSDate = FSDate->text();
    f.FSFileSize = FSFileSize->text();
    f.FSHiddenFiles = FSHiddenFiles->isChecked();
    f.FSHiddenDir = FSHiddenDir->isChecked();
    f.FSGrid = FSGrid->isChecked();
    // The path comes from the folder list itself, so a change of drive is stored along with the
    // rest.
    f.FSDir = FSDir->Path();
    ShowAccessHint();
}

void FileSearchFrame::ShowAccessHint() {
    const QString hint = AccessHintFor(FileSearchPanel());
    FSAccessHint->setText(hint);
    // An empty hint hides the label, as for a criterion that does not rest on access dates.
    FSAccessHint->setVisible(!hint.isEmpty());
}

void FileSearchFrame::ShowDateState() {
    const FileSearchFields& f = FileSearchPanel();
    FSDate->setEnabled(f.FSDateEnabled);
    QPalette palette = FSDate->palette();
    const QColor background =
        f.FSDateWhite ? QColor(Qt::white) : QColor::fromRgb(Colour::LightGrey);
    // The colour is set for each of the three states, since the field is disabled for "never used"
    // and its grey must show then as well.
    palette.setColor(QPalette::Active, QPalette::Base, background);
    palette.setColor(QPalette::Inactive, QPalette::Base, background);
    palette.setColor(QPalette::Disabled, QPalette::Base, background);
    FSDate->setPalette(palette);
}

void FileSearchFrame::SendBack(QWidget* field) {
    // Remembered so that OnButton can hold back Edit and Begin until the field is accepted or the
    // panel is loaded again.
    m_refused = field;
    // Back into the field once the focus change that is under way has ended.
    QTimer::singleShot(0, this, [field] {
        field->setFocus(Qt::OtherFocusReason);
        // A combo box has no text selection of its own; it belongs to the line edit inside.
        if (auto* combo = qobject_cast<QComboBox*>(field))
            combo->lineEdit()->selectAll();
        else if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
    });
}

// Stores the controls, has the criterion checked and shows what the check changed: it may add
// trailing blanks to the criterion and empty the date.
void FileSearchFrame::CriterionLeft() {
    StoreFields();
    const bool accepted = CheckCriterion(m_run);
    // The two texts set below come from the panel's values, so their change signals must not store
    // them again halfway through.
    m_loading = true;
    const QString& criterion = FileSearchPanel().FSCriterion;
    if (FSCriterion->currentText() != criterion)
        FSCriterion->setEditText(criterion);
    FSDate->setText(FileSearchPanel().FSDate);
    m_loading = false;
    // Runs for a refused criterion too, because the check has set the date's state before refusing
    // it.
    ShowDateState();
    if (accepted) {
        // Lifts this field's own refusal only; one recorded for another field is not this check's
        // to clear.
        if (m_refused == FSCriterion)
            m_refused = nullptr;
    } else {
        SendBack(FSCriterion);
    }
}

void FileSearchFrame::DateLeft() {
    // The check reads the shared values, not the control, so these must be up to date first.
    StoreFields();
    if (CheckDate()) {
        if (m_refused == FSDate)
            m_refused = nullptr;
    } else {
        SendBack(FSDate);
    }
}

void FileSearchFrame::OnDriveChanged(int index) {
    const QString root = FSDrive->itemData(index).toString();
    // Both must succeed: the drive has to be ready, and the folder list has to accept its root.
    // SetPath is not tried on a drive that is not ready.
    if (ThePlatform().DriveReady(root) && FSDir->SetPath(root, root)) {
        StoreFields();
        return;
    }
    TellDriveUnavailable(TheMessages());
    // Putting the old drive back changes the index again; without the blocker this method would
    // call itself and could repeat the message.
    const QSignalBlocker blocker(FSDrive);
    // The folder list is expected to show the earlier folder still, so its mount root tells which
    // drive to select. findData gives -1 when that root is not in the list, and the selection then
    // stays.
    const int at = FSDrive->findData(ThePlatform().MountRootOf(FSDir->Path()));
    if (at >= 0)
        FSDrive->setCurrentIndex(at);
}

void FileSearchFrame::OnFolderClicked(const QString& path) {
    FileSearchPanel().FSDir = path;
    // A click counts as a choice, so BeginFileSearch no longer asks whether to use the default
    // folder.
    SetPathChosen(true);
    ShowAccessHint();
}

void FileSearchFrame::OnButton(int index) {
    // Brings the shared values up to date before any action reads them.
    StoreFields();
    // A field that has just sent the user back keeps them there; its message said why.
    if (index != 2 && (m_refused || FSFileTypes->Refused()))
        return;
    switch (index) {
    case 0:
        // The type groups belong to the whole window, so it is passed as their parent rather than
        // this panel.
        ShowTypeGroups(window());
        break;
    case 1:
        BeginFileSearch(m_run);
        break;
    case 2:
        CancelFileSearch(m_run);
        // CancelFileSearch resets only the shared values, so the controls have to be loaded from
        // them again. This also clears a refusal, which is why Cancel is let through above.
        LoadFields();
        break;
    default:
        break;
    }
}

// Watches the fields for loss of focus and for typed keys, and the shadows for mouse movement.
// Apart from refused keys, events go on to the base class, so the fields still handle their own
// focus changes.
bool FileSearchFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FSCriterion && LeavesField(event)) {
        CriterionLeft();
    } else if (watched == FSDate && LeavesField(event)) {
        DateLeft();
    } else if (watched == FSFileSize && event->type() == QEvent::KeyPress) {
        // Typed characters only: shortcuts such as Ctrl+V reach the field, whose validator
        // keeps a paste to digits as well.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        const bool shortcut =
            key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
        // Returning true swallows the key: "a" is dropped and "7" goes through. Backspace and the
        // arrow keys are not printable characters, so they pass without reaching SizeKeyAllowed.
        if (!shortcut && typed.size() == 1 && typed.at(0).isPrint() && !SizeKeyAllowed(typed.at(0)))
            return true;
    } else if (event->type() == QEvent::MouseMove &&
               std::find(FSDummy.begin(), FSDummy.end(), watched) != FSDummy.end()) {
        // An empty message takes the place of the last one shown when the mouse moves off a
        // control onto its shadow.
        TheMessages().ShowMessage(QString());
    }
    return QWidget::eventFilter(watched, event);
}

void FileSearchFrame::mousePressEvent(QMouseEvent* event) {
    // The captions are only painted, so a click on one lands on the panel and is looked up here by
    // its position.
    for (const auto& [r, box] : m_captionTargets) {
        if (r.contains(event->position().toPoint()) && box->isEnabled()) {
            // click() acts as a press on the box itself: it toggles the box, and the toggled
            // signal has the new state stored.
            box->click();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

// Loading here loses nothing the user typed, because StoreFields has copied each edit into the
// shared values as it was made.
void FileSearchFrame::showEvent(QShowEvent* event) {
    // A Done on the summary panel resets the fields while this panel is hidden.
    LoadFields();
    QWidget::showEvent(event);
}
