// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractButton;

// A button's Alt shortcut clicks it as a mouse click does: the button takes the focus first,
// so the field being left runs its lost-focus work (type resolution, date and criterion
// checks) before the button acts, and a field that refuses keeps the button from acting.
class ShortcutFocus : public QObject {
    Q_OBJECT
public:
    // Installs the behaviour on button; one shared filter serves every button.
    static void Install(QAbstractButton* button);
    // The same for a button that removes or moves files: its Alt letter is not taken for a
    // short while after its dialog or panel came up, since a key pressed just then was meant
    // for the window that was in front a moment before. A click is never held back.
    static void InstallDestructive(QAbstractButton* button);
    // How long that while is, in milliseconds; 0 turns the hold off.
    static void SetDestructiveDelay(int milliseconds);
    static int DestructiveDelay();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static ShortcutFocus* Filter();
    // Whether button's window, or a panel holding it, came up within the delay.
    static bool CameUpJustNow(const QAbstractButton* button);
};
