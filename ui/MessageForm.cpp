// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageForm.h"

#include "search/Settings.h"
#include "ui/Artwork.h"
#include "ui/Look.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// Asks a Yes/No question that the user can switch off. AskMessage looks up the tag's flag here and
// answers 1 at once when it is off; otherwise it runs a MessageForm modally and reads its
// Answer(). A click passes through ButtonClicked to AnswerMessageForm, which may clear the same
// flag, so both sides must use the same tag. The pointer leads into the preferences themselves, so
// a write through it takes effect at once.
bool* MessageFlag(const QString& tag) {
    Preferences& s = ThePreferences();
    if (tag == QLatin1String("1"))
        return &s.ShowGroupNotFound;
    if (tag == QLatin1String("2"))
        return &s.ShowRemoveWarning;
    if (tag == QLatin1String("3"))
        return &s.ShowLogTooLarge;
    if (tag == QLatin1String("4"))
        return &s.ShowColourWarning;
    return nullptr;
}

// The flag goes off whichever button was clicked: after a No with the box cleared, later questions
// with this tag return 1 unasked. A tag without a flag changes nothing.
int AnswerMessageForm(int button, bool alwaysDisplay, const QString& tag) {
    if (!alwaysDisplay) {
        if (bool* flag = MessageFlag(tag))
            *flag = false;
    }
    return button == 0 ? 1 : 2;
}

MessageForm::MessageForm(const QString& text, const QString& tag, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_tag(tag) {
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(QStringLiteral("Tidymoor"));
    setFont(ArialFont(TextSize::Normal, true));
    setFixedSize(Twips(4980), Twips(1335));
    // AskMessage keeps the form on the stack and reads its answer after exec(), so closing must
    // not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setPixmap(QPixmap::fromImage(Artwork::QuestionSign()));
    m_image->setGeometry(Twips(105), Twips(90), Twips(480), Twips(480));

    m_msgLabel = new QLabel(text, this);
    m_msgLabel->setObjectName(QStringLiteral("MsgLabel"));
    m_msgLabel->setFont(ArialFont(TextSize::Normal));
    m_msgLabel->setWordWrap(true);
    m_msgLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_msgLabel->setGeometry(Twips(690), Twips(90), Twips(4215), Twips(825));

    m_showCheck = new QCheckBox(QStringLiteral("Always display this message"), this);
    m_showCheck->setObjectName(QStringLiteral("ShowCheck"));
    m_showCheck->setChecked(true);
    m_showCheck->setGeometry(Twips(105), Twips(990), Twips(2700), Twips(285));

    m_buttons = new QButtonGroup(this);
    const char* const captions[2] = {"&Yes", "&No"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("MessageButtons%1").arg(i));
        // Yes starts at 3105 / 15 = 207 pixels and No at 4020 / 15 = 268; each is 57 wide, which
        // leaves a gap of 4.
        button->setGeometry(Twips(3105 + i * 915), Twips(960), Twips(855), Twips(330));
        // The id is what ButtonClicked receives and MessageButtons looks up: 0 Yes, 1 No.
        m_buttons->addButton(button, i);
    }
    // No is the default: Enter answers it, and it has the focus when the form opens.
    MessageButtons(0)->setAutoDefault(false);
    MessageButtons(1)->setDefault(true);
    MessageButtons(1)->setFocus();
    connect(m_buttons, &QButtonGroup::idClicked, this, &MessageForm::ButtonClicked);
}

QPushButton* MessageForm::MessageButtons(int index) const {
    return qobject_cast<QPushButton*>(m_buttons->button(index));
}

void MessageForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - frameGeometry().width()) / 2,
             area.top() + (area.height() - frameGeometry().height()) / 2);
    }
    MessageButtons(1)->setFocus();
}

void MessageForm::ButtonClicked(int index) {
    m_answer = AnswerMessageForm(index, m_showCheck->isChecked(), m_tag);
    done(m_answer);
}

// A dismissed question counts as No, so that nothing but a click on Yes lets a delete go
// ahead. Its always-display box is left as it was: no answer was given.
void MessageForm::reject() {
    // Stored separately because the base class closes the form with result code 0, not 2.
    m_answer = 2;
    QDialog::reject();
}

int AskMessage(QWidget* parent, const QString& text, const QString& tag) {
    // A tag without a flag gives nullptr here, so its question is asked every time.
    if (const bool* flag = MessageFlag(tag); flag && !*flag)
        return 1;
    MessageForm form(text, tag, parent);
    form.exec();
    // Closed some other way than by its buttons or Escape: still no Yes.
    return form.Answer() == 0 ? 2 : form.Answer();
}
