// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/quickclean/ScheduleDialog.h"

#include "platform/PathCodec.h"
#include "search/TextFormats.h"
#include "tools/quickclean/QuickCleanFields.h"
#include "ui/Look.h"
#include "ui/ShortcutFocus.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Shows a modal dialog in which the user sets up a scheduled Quick Clean or turns it off. The
// constructor builds the controls at fixed places and then fills them from the stored schedule, or
// takes just the folder from the Quick Clean panel when there is none. Schedule gathers the fields
// through FieldsSchedule and writes them, and TurnOff removes what is stored. Both put the outcome
// in ResultLabel and then call ShowState, which reads the schedule and its last run afresh instead
// of relying on the fields.
QLabel* Caption(QWidget* parent, const QRect& place, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setBuddy(buddy);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a
    // text field would then click one of them.
    button->setAutoDefault(false);
    ShortcutFocus::Install(button);
    return button;
}

// A long folder keeps both of its ends in view: the drive side and, whole where it fits, the
// folder's own name, which is what tells one schedule from another.
QString ElidedFolder(const QString& folder, const QFontMetrics& metrics, int room) {
    if (metrics.horizontalAdvance(folder) <= room)
        return folder;
    // The name keeps its slash: "/data/web/cache" splits into "/data/web" and "/cache". The test
    // passes over a folder directly below "/", where cut is 0, and a path that ends in a slash,
    // which has no name after it.
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
    if (cut > 0 && cut + 1 < folder.size()) {
        const QString name = folder.mid(cut);
        const int left = room - metrics.horizontalAdvance(name);
        // The part before the name is shortened only if more than a slash and an ellipsis fits
        // beside the name. With a room of 200 and a name 250 wide, left is -50, and the path is
        // elided as a whole below.
        if (left > metrics.horizontalAdvance(QStringLiteral("/\u2026")))
            return metrics.elidedText(folder.left(cut), Qt::ElideMiddle, left) + name;
    }
    return metrics.elidedText(folder, Qt::ElideMiddle, room);
}

} // namespace

ScheduleDialog::ScheduleDialog(QWidget* parent, ScheduleFiles files, UserManagerCall manager)
    : QDialog(parent), m_files(std::move(files)), m_manager(std::move(manager)) {
    setObjectName(QStringLiteral("ScheduleDialog"));
    setWindowTitle(QStringLiteral("Schedule Quick Clean"));
    setFont(ArialFont(TextSize::Normal));
    setFixedSize(420, 356);

    FolderField = new QLineEdit(this);
    FolderField->setObjectName(QStringLiteral("FolderField"));
    FolderField->setGeometry(100, 12, 226, 22);
    Caption(this, QRect(12, 12, 86, 22), QStringLiteral("&Folder:"), FolderField);
    BrowseButton =
        Button(this, "BrowseButton", QStringLiteral("&Browse..."), QRect(332, 11, 76, 24));

    PatternField = new QLineEdit(QStringLiteral("*.tmp"), this);
    PatternField->setObjectName(QStringLiteral("PatternField"));
    PatternField->setGeometry(100, 42, 308, 22);
    Caption(this, QRect(12, 42, 86, 22), QStringLiteral("&Patterns:"), PatternField);

    BrowserCacheBox = new QCheckBox(QStringLiteral("Browser &cache"), this);
    BrowserCacheBox->setObjectName(QStringLiteral("BrowserCacheBox"));
    BrowserCacheBox->setGeometry(100, 72, 200, 20);
    EmptyFilesBox = new QCheckBox(QStringLiteral("&Zero length files"), this);
    EmptyFilesBox->setObjectName(QStringLiteral("EmptyFilesBox"));
    EmptyFilesBox->setGeometry(100, 94, 200, 20);
    AgeLimitBox = new QCheckBox(QStringLiteral("&Only files unchanged for"), this);
    AgeLimitBox->setObjectName(QStringLiteral("AgeLimitBox"));
    AgeLimitBox->setGeometry(100, 116, 170, 20);
    AgeDays = new QSpinBox(this);
    AgeDays->setObjectName(QStringLiteral("AgeDays"));
    AgeDays->setRange(1, 9999);
    AgeDays->setValue(30);
    AgeDays->setSuffix(QStringLiteral(" days"));
    AgeDays->setGeometry(272, 115, 90, 22);
    AgeDays->setAccessibleName(QStringLiteral("Days unchanged"));
    AgeDays->setEnabled(false);
    // Connected before ShowSchedule runs, so that checking the box there enables AgeDays as well.
    // The unchecked start needs the explicit setEnabled above, since toggled is not emitted for a
    // state that does not change.
    connect(AgeLimitBox, &QCheckBox::toggled, AgeDays, &QWidget::setEnabled);

    auto* every = new QButtonGroup(this);
    const char* const everyTexts[3] = {"&Daily", "&Weekly", "&Monthly"};
    // The index is also the value of ScheduleEvery: ShowSchedule casts the enum to a subscript and
    // FieldsSchedule casts the subscript back. Reordering these captions without the enum would
    // store another frequency than the one chosen.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QLatin1String(everyTexts[i]), this);
        option->setObjectName(QStringLiteral("EveryOption%1").arg(i));
        option->setGeometry(100 + i * 90, 146, 86, 20);
        every->addButton(option, i);
        EveryOption[size_t(i)] = option;
    }
    // The exclusive group keeps one option checked from here on, so FieldsSchedule finds a
    // frequency whatever the user clicks.
    EveryOption[1]->setChecked(true);
    auto* runs = new QLabel(QStringLiteral("Runs:"), this);
    runs->setGeometry(12, 146, 86, 20);

    auto* note = new QLabel(QStringLiteral("A scheduled Quick Clean sends the files to the Recycle "
                                           "Bin; it never deletes them."),
                            this);
    note->setGeometry(12, 174, 396, 32);
    note->setWordWrap(true);

    StateLabel = new QLabel(this);
    StateLabel->setObjectName(QStringLiteral("StateLabel"));
    StateLabel->setGeometry(12, 208, 396, 96);
    StateLabel->setWordWrap(true);
    StateLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Folder names and report lines are shown here. As plain text, a folder called "<b>" appears
    // as it stands instead of being read as markup; ResultLabel, which repeats the typed folder,
    // is set the same way.
    StateLabel->setTextFormat(Qt::PlainText);
    StateLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StateLabel->setMargin(4);

    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName(QStringLiteral("ResultLabel"));
    ResultLabel->setGeometry(12, 306, 396, 18);
    ResultLabel->setTextFormat(Qt::PlainText);

    ScheduleButton =
        Button(this, "ScheduleButton", QStringLiteral("&Schedule"), QRect(172, 326, 76, 24));
    TurnOffButton =
        Button(this, "TurnOffButton", QStringLiteral("&Turn Off"), QRect(252, 326, 76, 24));
    CloseButton = Button(this, "CloseButton", QStringLiteral("C&lose"), QRect(332, 326, 76, 24));
    connect(BrowseButton, &QPushButton::clicked, this, &ScheduleDialog::Browse);
    connect(ScheduleButton, &QPushButton::clicked, this, &ScheduleDialog::Schedule);
    connect(TurnOffButton, &QPushButton::clicked, this, &ScheduleDialog::TurnOff);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    if (const std::optional<QuickCleanSchedule> current = ReadSchedule(m_files)) {
        ShowSchedule(*current);
    } else {
        // A new schedule starts from the folder the Quick Clean panel shows.
        const QString panelFolder = QuickCleanPanel().QuickDir;
        // The home folder stands in when the panel holds no folder, since FieldsSchedule refuses
        // an empty field.
        FolderField->setText(
            PathCodec::DisplayText(panelFolder.isEmpty() ? QDir::homePath() : panelFolder));
    }
    ShowState();
    FolderField->setFocus();
}

// The reverse of FieldsSchedule: the patterns are joined with the semicolon it splits at. An
// olderThanDays of 0 means no age limit; AgeDays then keeps its present number, as 0 lies below
// its range.
void ScheduleDialog::ShowSchedule(const QuickCleanSchedule& schedule) {
    FolderField->setText(PathCodec::DisplayText(schedule.folder));
    PatternField->setText(schedule.patterns.join(QLatin1Char(';')));
    BrowserCacheBox->setChecked(schedule.browserCache);
    EmptyFilesBox->setChecked(schedule.emptyFiles);
    AgeLimitBox->setChecked(schedule.olderThanDays > 0);
    if (schedule.olderThanDays > 0)
        AgeDays->setValue(schedule.olderThanDays);
    EveryOption[size_t(schedule.every)]->setChecked(true);
}

// Reads the stored schedule on each call, so the label and the Turn Off button follow what is
// really stored, even after a write or removal that failed.
void ScheduleDialog::ShowState() {
    const std::optional<QuickCleanSchedule> current = ReadSchedule(m_files);
    TurnOffButton->setEnabled(current.has_value());
    if (!current) {
        StateLabel->setText(QStringLiteral("Quick Clean is not scheduled."));
        return;
    }
    const QString prefix = QStringLiteral("Scheduled every %1: ").arg(EveryWord(current->every));
    const QFontMetrics metrics(StateLabel->font());
    // The width left for the folder if the first line is not to wrap: the label inside its frame,
    // less the margin on both sides and the prefix. With 392 inside the frame, a margin of 4 and a
    // prefix of 130, that is 392 - 8 - 130 = 254.
    const int room = StateLabel->contentsRect().width() - 2 * StateLabel->margin() -
                     metrics.horizontalAdvance(prefix);
    QString text = prefix + ElidedFolder(PathCodec::DisplayText(current->folder), metrics, room);
    const std::optional<LastScheduledRun> last = ReadLastRun(m_files);
    if (!last) {
        text += QStringLiteral("\nIt has not run yet.");
    } else {
        text +=
            QStringLiteral("\nLast run: ") + QLocale().toString(last->when, QLocale::ShortFormat);
        // What it removed and what it left alone, or why it failed; the counts of what it
        // looked at and the log's path would crowd that out.
        for (const QString& line : last->summary)
            if (!line.startsWith(QLatin1String("Files matching the file type(s) specified:")) &&
                !line.startsWith(QLatin1String("Matching the search criteria:")) &&
                !line.startsWith(QLatin1String("Log: ")))
                text += QLatin1Char('\n') + line;
    }
    StateLabel->setText(text);
}

void ScheduleDialog::Browse() {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, windowTitle(), FolderField->text());
    // A cancelled dialog returns an empty string, and the field keeps its text. A chosen folder
    // only fills the field; nothing is stored before Schedule.
    if (!chosen.isEmpty())
        FolderField->setText(chosen);
}

// Returns nothing when the folder cannot be used, with the reason already in ResultLabel, so the
// caller has only to stop.
std::optional<QuickCleanSchedule> ScheduleDialog::FieldsSchedule() {
    const QString given = FolderField->text();
    // A relative entry counts from the current directory, and links and ".." are resolved: with
    // "/data" current, "web/../tmp" gives "/data/tmp" if that exists. A path that does not exist
    // gives an empty string. An empty entry would resolve to the current directory itself, which
    // is why given is tested as well.
    const QString folder = QFileInfo(QDir::current().absoluteFilePath(given)).canonicalFilePath();
    if (given.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ResultLabel->setText(QStringLiteral("'%1' is no folder that can be cleaned.").arg(given));
        return std::nullopt;
    }
    QuickCleanSchedule schedule;
    schedule.folder = folder;
    // "*.tmp; ;*.bak" gives "*.tmp" and "*.bak". SkipEmptyParts drops only parts without any
    // character, so a part made of blanks needs the test after trimming. The list may end up
    // empty, and that is not refused here.
    for (const QString& pattern : PatternField->text().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!pattern.trimmed().isEmpty())
            schedule.patterns << pattern.trimmed();
    schedule.browserCache = BrowserCacheBox->isChecked();
    schedule.emptyFiles = EmptyFilesBox->isChecked();
    // A checked box gives at least 1, where the range of AgeDays begins, which leaves 0 free to
    // mean no limit.
    schedule.olderThanDays = AgeLimitBox->isChecked() ? AgeDays->value() : 0;
    for (int i = 0; i < 3; ++i)
        if (EveryOption[size_t(i)]->isChecked())
            schedule.every = ScheduleEvery(i);
    return schedule;
}

void ScheduleDialog::Schedule() {
    const std::optional<QuickCleanSchedule> schedule = FieldsSchedule();
    if (!schedule)
        return;
    // The message is shown whatever the outcome. ShowState has to come after the write, or it
    // would describe the schedule that was stored before.
    ResultLabel->setText(WriteSchedule(*schedule, m_files, m_manager).message);
    ShowState();
}

void ScheduleDialog::TurnOff() {
    ResultLabel->setText(RemoveSchedule(m_files, m_manager).message);
    ShowState();
    // ShowState disables the Turn Off button once no schedule is left, and a disabled button
    // cannot hold the focus, so the keyboard is given a definite place to go on from.
    ScheduleButton->setFocus();
}

void ShowScheduleDialog(QWidget* parent) {
    // The file places and the user manager call are left to the constructor's defaults. The dialog
    // lives only for this call, as exec returns when it is closed, so each opening reads the
    // stored schedule anew.
    ScheduleDialog dialog(parent);
    dialog.exec();
}
