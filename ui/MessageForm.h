// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

// What a click on one of MessageForm's buttons does, apart from closing the form: when
// "Always display this message" was cleared, the flag that the tag names ("1" to "4") goes off
// for the rest of the run. Returns the answer, 1 Yes or 2 No.
int AnswerMessageForm(int button, bool alwaysDisplay, const QString& tag);

// The always-display flag a tag names, or nullptr for any other tag.
bool* MessageFlag(const QString& tag);

// The Yes/No question with its "Always display this message" box.
class MessageForm : public QDialog {
    Q_OBJECT
public:
    MessageForm(const QString& text, const QString& tag, QWidget* parent = nullptr);

    QLabel* MsgLabel() const { return m_msgLabel; }
    QCheckBox* ShowCheck() const { return m_showCheck; }
    QPushButton* MessageButtons(int index) const;
    const QString& Tag() const { return m_tag; }
    // 1 Yes, 2 No; 0 while the form is still open.
    int Answer() const { return m_answer; }

    // The form has no close box, but Escape and the window manager's close key still
    // dismiss it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ButtonClicked(int index);

    QString m_tag;
    int m_answer = 0;
    QLabel* m_image = nullptr;
    QLabel* m_msgLabel = nullptr;
    QCheckBox* m_showCheck = nullptr;
    QButtonGroup* m_buttons = nullptr;
};

// The caller's side of a question, the same at every use: asked only while its flag is on,
// and then modally; a question that is not asked counts as answered Yes. Returns the answer,
// 1 Yes or 2 No.
int AskMessage(QWidget* parent, const QString& text, const QString& tag);
