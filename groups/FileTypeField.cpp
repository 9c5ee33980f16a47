// SPDX-License-Identifier: GPL-3.0-or-later
#include "groups/FileTypeField.h"

#include "groups/Groups.h"

#include <QCollator>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

namespace {

// Focus that comes and goes with the field's own drop-down list, or with another window
// coming to the front, is no entering or leaving of the field.
bool ChangesField(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

FileTypeField::FileTypeField(QString* text, QString* tag, QWidget* parent)
    : QComboBox(parent), m_text(text), m_tag(tag) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // What the user types stays as typed: an inline completion would turn "te" into a group
    // name the user never chose.
    setCompleter(nullptr);
    setMaxVisibleItems(12);
    setAccessibleDescription(QString::fromLatin1(TypeFieldHint));
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& t) { *m_text = t; });
    // Keys reach the field by two roads that never meet: the box, which holds the focus,
    // hands them to its line edit without any filter seeing them, and a key sent to the line
    // edit itself never passes the box. The filter stands on both.
    lineEdit()->installEventFilter(this);
    ShowFields();
}

void FileTypeField::SetGroupNames(const QStringList& names) {
    QStringList sorted = names;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(sorted.begin(), sorted.end(), collator);
    const QSignalBlocker blocker(this);
    clear();
    addItems(sorted);
    setCurrentIndex(-1);
    setEditText(*m_text);
}

void FileTypeField::ShowFields() {
    m_refused = false;
    if (currentText() != *m_text) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(-1);
        setEditText(*m_text);
    }
}

QStringList FileTypeField::GroupNames() const {
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << itemText(i);
    return names;
}

void FileTypeField::Resolve() {
    *m_text = currentText();
    m_refused = ResolveTypeField(*m_text, *m_tag, GroupNames()) == TypeFieldResolution::Refused;
    if (!m_refused)
        return;
    // Taken back once the focus change that is under way has ended.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        lineEdit()->selectAll();
    });
}

// The combo box keeps the focus for its line edit and hands it the keys, so the field's
// events arrive here.
void FileTypeField::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (ChangesField(event->reason()))
        TypeFieldGotFocus();
}

void FileTypeField::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (ChangesField(event->reason()))
        Resolve();
}

bool FileTypeField::Admits(const QKeyEvent* event) const {
    const QString typed = event->text();
    return typed.isEmpty() || TypeFieldKeyPress(currentText(), typed.at(0));
}

bool FileTypeField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress &&
        !Admits(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void FileTypeField::keyPressEvent(QKeyEvent* event) {
    if (!Admits(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
