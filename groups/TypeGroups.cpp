// SPDX-License-Identifier: GPL-3.0-or-later
#include "groups/TypeGroups.h"

#include "groups/Groups.h"

#include "ui/Artwork.h"
#include "ui/Look.h"
#include "ui/ShortcutFocus.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Measures are in twips and go through Twips() before use. With twelve rows the grid ends at 315 +
// 255 * 12 = 3375, just above the etched line at 3435 and the buttons at 3510; changing the row
// count or step means moving those too.
constexpr int DialogWidth = 6045;
constexpr int DialogHeight = 3855;
constexpr int RowTop = 315;
constexpr int RowStep = 255;

void SetBackground(QWidget* widget, QRgb colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(colour));
    palette.setColor(QPalette::Window, QColor::fromRgb(colour));
    widget->setPalette(palette);
}

} // namespace

GroupBox::GroupBox(TypeGroupsLogic::Column column, QWidget* parent)
    : QLineEdit(parent), m_column(column) {
    setFrame(false);
    // textEdited comes from user edits and not from setText, so the setText inside Edited does not
    // call Edited again.
    connect(this, &QLineEdit::textEdited, this, &GroupBox::Edited);
    // Whatever sets the text from outside, the filter starts again from that text.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // setText resets the modified flag, which marks a change from outside. For a user's edit
        // the flag is set, and m_before must keep the old text until Edited has compared the two.
        if (!isModified() || m_typing)
            m_before = text;
    });
}

void GroupBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
    // A click places the caret after the focus came: select again once it has.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            // The focus may have moved on before the timer fires.
            if (hasFocus())
                selectAll();
        });
    Q_EMIT Focused();
}

void GroupBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    // Backspace and similar keys carry a control character as their text, so they are not counted
    // as typed characters. They pass KeyPress and then reach Edited as an edit that inserts
    // nothing.
    const bool character = !shortcut && typed.size() == 1 && typed.at(0).isPrint();
    if (!shortcut && !typed.isEmpty() &&
        !TypeGroupsLogic::KeyPress(m_column, text(), typed.at(0))) {
        event->accept();
        return;
    }
    // A typed character has passed its filter; pasting by key (Ctrl+V) has not, and is
    // filtered as an edit.
    m_typing = character;
    QLineEdit::keyPressEvent(event);
    m_typing = false;
    m_before = text();
}

// Finds and filters what an edit inserted. Example in the pattern column: m_before is "*.txt;" and
// " *.doc," is pasted at its end. The prefix is 6 and the suffix 0, so the whole paste is the
// insertion. The blank after ";" and the comma are refused, "*.doc" passes, the box gets
// "*.txt;*.doc" and the caret goes to 6 + 5 = 11.
void GroupBox::Edited(const QString& now) {
    if (m_typing) {
        m_before = now;
        return;
    }
    // What the edit put in: the part of the new text between what it kept of the old one at
    // its start and at its end.
    const QString& before = m_before;
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < now.size() && before.at(prefix) == now.at(prefix))
        ++prefix;
    // The suffix may not reach back into the prefix. From "aa" to "aaa" the prefix is 2 and
    // nothing of the old text is left for the suffix, so one "a" is the insertion; without the
    // bound both would count 2 and overlap.
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < now.size() - prefix &&
           before.at(before.size() - 1 - suffix) == now.at(now.size() - 1 - suffix))
        ++suffix;
    const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
    if (!inserted.isEmpty()) {
        // Text the edit replaced is in neither part, so a selection that was pasted over does not
        // influence the filter.
        const QString kept = now.left(prefix) + now.right(suffix);
        const QString passed =
            TypeGroupsLogic::FilterInsertedText(m_column, kept, int(prefix), inserted);
        if (passed != inserted) {
            const QString filtered = now.left(prefix) + passed + now.right(suffix);
            setText(filtered);
            // setText cleared the modified flag and moved the caret to the end; both are put back
            // to what an edit by the user would leave.
            setModified(true);
            setCursorPosition(int(prefix + passed.size()));
        }
    }
    m_before = text();
}

TypeGroups::TypeGroups(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TypeGroups"));
    setWindowTitle(QStringLiteral("File Type Groups"));
    setFont(ArialFont(TextSize::Normal));
    setFixedSize(Twips(DialogWidth), Twips(DialogHeight));
    m_background = Artwork::Background();
    // The boxes must exist before the loop below fills them, and the window must have its fixed
    // size, because CreateControls places Text1 by height().
    CreateControls();
    // A missing groups file opens an empty grid; Apply creates the file.
    m_logic.Load();
    for (int i = 0; i < TypeGroupsLogic::RowCount; ++i) {
        GroupNames[size_t(i)]->setText(m_logic.Rows()[size_t(i)].name);
        GroupPatterns[size_t(i)]->setText(m_logic.Rows()[size_t(i)].patterns);
        // Long pattern lists show their beginning.
        GroupNames[size_t(i)]->setCursorPosition(0);
        GroupPatterns[size_t(i)]->setCursorPosition(0);
    }
}

void TypeGroups::CreateControls() {
    const char* headings[2] = {"Group Name", "File Patterns"};
    const QRect headingPlaces[2] = {QRect(45, 60, 3315, 255), QRect(3360, 60, 2655, 255)};
    for (int i = 0; i < 2; ++i) {
        const QRect& r = headingPlaces[i];
        auto* heading = new QPushButton(QString::fromLatin1(headings[i]), this);
        heading->setObjectName(QStringLiteral("Command1_%1").arg(i));
        heading->setGeometry(Twips(r.left()), Twips(r.top()), Twips(r.width()), Twips(r.height()));
        heading->setFocusPolicy(Qt::NoFocus);
        heading->installEventFilter(this);
        Command1[size_t(i)] = heading;
    }

    for (int i = 0; i < TypeGroupsLogic::RowCount; ++i) {
        const int top = Twips(RowTop + RowStep * i);
        const QRgb background = i % 2 == 0 ? Colour::RowGrey : Colour::White;
        auto* name = new GroupBox(TypeGroupsLogic::NameColumn, this);
        name->setObjectName(QStringLiteral("GroupNames%1").arg(i));
        name->setGeometry(Twips(45), top, Twips(3300), Twips(240));
        auto* patterns = new GroupBox(TypeGroupsLogic::PatternColumn, this);
        patterns->setObjectName(QStringLiteral("GroupPatterns%1").arg(i));
        patterns->setGeometry(Twips(3360), top, Twips(2640), Twips(240));
        for (GroupBox* box : {name, patterns})
            SetBackground(box, background);
        connect(name, &GroupBox::Focused, this,
                [this, i] { m_logic.BoxFocused(i, TypeGroupsLogic::NameColumn); });
        connect(patterns, &GroupBox::Focused, this,
                [this, i] { m_logic.BoxFocused(i, TypeGroupsLogic::PatternColumn); });
        // The headings are buttons that take no focus, so each box carries its column and row.
        name->setAccessibleName(QStringLiteral("Group Name %1").arg(i + 1));
        patterns->setAccessibleName(QStringLiteral("File Patterns %1").arg(i + 1));
        patterns->setAccessibleDescription(QString::fromLatin1(TypeFieldHint));
        GroupNames[size_t(i)] = name;
        GroupPatterns[size_t(i)] = patterns;
    }

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(0, height() + 20, 20, 20);
    // The focus rests here when the dialog opens; a screen reader says where the user is.
    Text1->setAccessibleName(QStringLiteral("File Type Groups"));

    const auto button = [this](const char* caption, int left) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setGeometry(Twips(left), Twips(3510), Twips(1095), Twips(315));
        b->setAutoDefault(false);
        ShortcutFocus::Install(b);
        return b;
    };
    Command4 = button("&Cancel", 2325);
    // Alt+C is Cancel's, as in every dialog here; Clear takes its second letter.
    Command3 = button("C&lear", 3570);
    Command2 = button("&Apply", 4815);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command3, &QPushButton::clicked, this, &TypeGroups::Clear);
    connect(Command2, &QPushButton::clicked, this, &TypeGroups::Apply);

    // From the box the dialog opens in, Tab goes into the grid row by row, then to the buttons
    // from left to right; the buttons made last would otherwise come straight after it.
    QList<QWidget*> order{Text1};
    for (int i = 0; i < TypeGroupsLogic::RowCount; ++i)
        order << GroupNames[size_t(i)] << GroupPatterns[size_t(i)];
    order << Command4 << Command3 << Command2;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TypeGroups::StoreRows() {
    for (int i = 0; i < TypeGroupsLogic::RowCount; ++i) {
        m_logic.Text(i, TypeGroupsLogic::NameColumn) = GroupNames[size_t(i)]->text();
        m_logic.Text(i, TypeGroupsLogic::PatternColumn) = GroupPatterns[size_t(i)]->text();
    }
}

// Empties the last focused box, both in the logic's rows and on the screen. The rows are stored
// first so that the logic's copy of the other boxes is current as well.
void TypeGroups::Clear() {
    if (!m_logic.HasFocusedBox())
        return;
    const int row = m_logic.FocusedRow();
    const bool name = m_logic.FocusedColumn() == TypeGroupsLogic::NameColumn;
    StoreRows();
    m_logic.Clear();
    (name ? GroupNames : GroupPatterns)[size_t(row)]->clear();
}

void TypeGroups::Apply() {
    StoreRows();
    const TypeGroupsLogic::ApplyResult result = m_logic.Apply();
    // The dialog closes only after a successful write; in the other cases it stays open with the
    // user's text. The logic has already shown the message. Only NameMissing carries a usable row,
    // since WriteFailed returns -1.
    switch (result.kind) {
    case TypeGroupsLogic::ApplyResult::Written:
        accept();
        break;
    case TypeGroupsLogic::ApplyResult::NameMissing:
        GroupNames[size_t(result.row)]->setFocus(Qt::OtherFocusReason);
        break;
    case TypeGroupsLogic::ApplyResult::WriteFailed:
        break;
    }
}

bool TypeGroups::eventFilter(QObject* watched, QEvent* event) {
    // The column headings are only headings: a click on one leaves the focus nowhere useful.
    if ((watched == Command1[0] || watched == Command1[1]) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn))
        Text1->setFocus(Qt::OtherFocusReason);
    // The event is passed on, so the heading still reacts to the click.
    return QDialog::eventFilter(watched, event);
}

void TypeGroups::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Drawn first, so that the lines below stay on top of the picture.
    painter.drawImage(Twips(-215), Twips(2800), m_background);

    // The sunken frame around the grid.
    const int left = Twips(45) - 2;
    const int top = Twips(60) - 2;
    const int right = Twips(6045 - 30) + 1;
    const int bottom = Twips(RowTop + RowStep * TypeGroupsLogic::RowCount) + 1;
    // Grey and black at the top and left with white at the bottom and right make the grid look
    // sunken. The outer line lies two pixels outside the first box's corner.
    painter.setPen(QColor::fromRgb(Colour::Grey));
    painter.drawLine(left, top, right, top);
    painter.drawLine(left, top, left, bottom);
    painter.setPen(QColor::fromRgb(Colour::Black));
    painter.drawLine(left + 1, top + 1, right - 1, top + 1);
    painter.drawLine(left + 1, top + 1, left + 1, bottom - 1);
    painter.setPen(QColor::fromRgb(Colour::White));
    painter.drawLine(left, bottom, right, bottom);
    painter.drawLine(right, top, right, bottom);

    // The etched line above the buttons.
    const int etch = Twips(3435);
    painter.setPen(QColor::fromRgb(Colour::Grey));
    painter.drawLine(Twips(45), etch, Twips(6000), etch);
    painter.setPen(QColor::fromRgb(Colour::White));
    // White one pixel below the grey makes the line look like a groove.
    painter.drawLine(Twips(45), etch + 1, Twips(6000), etch + 1);
    QDialog::paintEvent(event);
}

void TypeGroups::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog opens with no box focused, so Clear does nothing until the user picks one.
    Text1->setFocus(Qt::OtherFocusReason);
    if (const QScreen* screen =
            parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The screen's own origin is added, so the dialog also centres on a second monitor: with
        // left 1920, width 1920 and a frame 400 wide, x is 1920 + 760 = 2680.
        move(area.left() + (area.width() - frameGeometry().width()) / 2,
             area.top() + (area.height() - frameGeometry().height()) / 2);
    }
}

void ShowTypeGroups(QWidget* parent) {
    TypeGroups dialog(parent);
    // The result is not needed: by the time exec returns, Apply has already updated the panel
    // fields and asked the host for the refill.
    dialog.exec();
}
