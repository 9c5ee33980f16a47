// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ShortcutFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QShortcutEvent>
#include <QVariant>

namespace {

// Set on a button that removes or moves files; on its window and the widgets between them,
// when each was last shown or made active.
const char* const DestructiveProperty = "tidymoorDestructive";
const char* const CameUpProperty = "tidymoorCameUpAt";
// Longer than the gap between two keys of one chord, shorter than a reading of the dialog.
int g_destructiveDelay = 600;

} // namespace

ShortcutFocus* ShortcutFocus::Filter() {
    static ShortcutFocus* const filter = new ShortcutFocus(qApp);
    return filter;
}

void ShortcutFocus::Install(QAbstractButton* button) {
    button->installEventFilter(Filter());
}

void ShortcutFocus::InstallDestructive(QAbstractButton* button) {
    Install(button);
    button->setProperty(DestructiveProperty, true);
    for (QWidget* w = button->parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(Filter());
        if (w->isWindow())
            break;
    }
}

void ShortcutFocus::SetDestructiveDelay(int milliseconds) {
    g_destructiveDelay = milliseconds;
}

int ShortcutFocus::DestructiveDelay() {
    return g_destructiveDelay;
}

bool ShortcutFocus::CameUpJustNow(const QAbstractButton* button) {
    if (g_destructiveDelay <= 0)
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QWidget* w = button; w; w = w->parentWidget()) {
        const QVariant at = w->property(CameUpProperty);
        if (at.isValid() && now - at.toLongLong() < g_destructiveDelay)
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool ShortcutFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
        watched->setProperty(CameUpProperty, QDateTime::currentMSecsSinceEpoch());
        return false;
    }
    if (event->type() != QEvent::Shortcut)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    // An ambiguous shortcut only moves the focus; the button's own handling does that.
    if (!button || shortcut->isAmbiguous() || !button->isEnabled())
        return false;
    if (button->property(DestructiveProperty).toBool() && CameUpJustNow(button)) {
        QApplication::beep();
        return true;
    }
    if (button->focusPolicy() != Qt::NoFocus)
        button->setFocus(Qt::ShortcutFocusReason);
    // The field's check may have shown a message box and closed windows; the button acts only
    // when it is still there to be clicked. Clicked at once rather than after the animated
    // press, so what the field's check decided is still what the button sees.
    if (button->isVisible() && button->isEnabled())
        button->click();
    return true;
}
