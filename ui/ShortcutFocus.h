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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
