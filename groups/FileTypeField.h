// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

// A tool's file-type field (FSFileTypes, DSTypes, QuickTypes): an editable combo box whose
// sorted list holds the names of the file type groups. The user types patterns or picks a
// group; on leaving the field the text is resolved into the field's tag, the pattern text
// the tool searches for. The field edits a text and a tag that live in the tool's panel
// fields, so the tool's logic reads them without the widget.
class FileTypeField : public QComboBox {
    Q_OBJECT
public:
    FileTypeField(QString* text, QString* tag, QWidget* parent);

    // The list becomes exactly these names, sorted; the field shows its text as the panel's
    // fields hold it (emptied by a reset and by the group editor's Apply).
    void SetGroupNames(const QStringList& names);
    // The text as the panel's fields hold it, after they changed without the widget.
    void ShowFields();

    QStringList GroupNames() const;
    // The user was last sent back into the field (answered No to the group question); the
    // panel's buttons wait until the field is left again.
    bool Refused() const { return m_refused; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Resolve();
    // Whether the key filter lets this key into the field.
    bool Admits(const QKeyEvent* event) const;

    QString* m_text;
    QString* m_tag;
    bool m_refused = false;
};
