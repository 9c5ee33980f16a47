#include "ui/ShortcutFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QShortcutEvent>

void ShortcutFocus::Install(QAbstractButton* button) {
    static ShortcutFocus* const filter = new ShortcutFocus(qApp);
    button->installEventFilter(filter);
}

bool ShortcutFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Shortcut)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    // An ambiguous shortcut only moves the focus; the button's own handling does that.
    if (!button || shortcut->isAmbiguous() || !button->isEnabled())
        return false;
    if (button->focusPolicy() != Qt::NoFocus)
        button->setFocus(Qt::ShortcutFocusReason);
    // The field's check may have shown a message box and closed windows; the button acts only
    // when it is still there to be clicked. Clicked at once rather than after the animated
    // press, so what the field's check decided is still what the button sees.
    if (button->isVisible() && button->isEnabled())
        button->click();
    return true;
}
