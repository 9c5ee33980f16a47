// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AboutForm.h"

#include "ui/Artwork.h"
#include "ui/DialogLook.h"
#include "ui/Look.h"
#include "shell/ProductInfo.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Builds a frameless About box of fixed size and keeps its hint strip in step with the mouse. The
// constructor makes the dialog the event filter of the picture and of the version text, so
// eventFilter sees their mouse events first. Moving over the picture fills the strip; moving over
// the text or the bare dialog empties it. A left click on the picture opens the product's web
// page.
const QString InfoHint = QStringLiteral("Click here for more information.");

} // namespace

AboutForm::AboutForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Tidymoor"));
    setFixedSize(Twips(4710), Twips(2685));
    setFont(ArialFont(TextSize::Normal, true));
    PaintColours(this, Colour::Black, Colour::White);
    // Without tracking Qt reports moves only while a button is held, and the hint would not follow
    // a hovering pointer.
    setMouseTracking(true);

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setPixmap(QPixmap::fromImage(Artwork::ProductPicture()));
    m_image1->setGeometry(Twips(120), Twips(120), Twips(960), Twips(960));
    m_image1->setCursor(Qt::PointingHandCursor);
    m_image1->setMouseTracking(true);
    m_image1->installEventFilter(this);

    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("Image2"));
    heading->setPixmap(QPixmap::fromImage(Artwork::AboutHeading()));
    heading->setGeometry(Twips(1260), Twips(120), Twips(3390), Twips(900));
    // Moves over the heading go through to the dialog, whose mouseMoveEvent then clears the hint.
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_aboutframe = new QLabel(this);
    m_aboutframe->setObjectName(QStringLiteral("aboutframe"));
    m_aboutframe->setFont(ArialFont(TextSize::Normal, true));
    m_aboutframe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_aboutframe->setGeometry(0, Twips(1170), Twips(4710), Twips(525));
    m_aboutframe->setMouseTracking(true);
    m_aboutframe->installEventFilter(this);
    PaintColours(m_aboutframe, Colour::White, Colour::Black);

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(ArialFont(TextSize::Medium));
    m_label2->setGeometry(0, Twips(2445), Twips(4710), Twips(240));
    PaintColours(m_label2, Colour::LightGrey, Colour::Grey);

    m_command1 = new QPushButton(QStringLiteral("&OK"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(Twips(3810), Twips(1935), Twips(780), Twips(330));
    m_command1->setDefault(true);
    connect(m_command1, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutForm::SetText(const QString& text) {
    m_aboutframe->setText(text);
}

bool AboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_image1) {
        if (event->type() == QEvent::MouseMove) {
            // Moves arrive in a stream; the text is set only when the strip does not show it yet.
            if (m_label2->text() != InfoHint)
                m_label2->setText(InfoHint);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Qt sends the release to the widget that took the press, even when the pointer has
            // left it since, so a press dragged off the picture opens nothing.
            if (mouse->button() == Qt::LeftButton &&
                m_image1->rect().contains(mouse->position().toPoint()))
                OpenAddress(ProductWebPage());
            return true;
        }
    } else if (watched == m_aboutframe && event->type() == QEvent::MouseMove) {
        m_label2->clear();
    }
    return QDialog::eventFilter(watched, event);
}

void AboutForm::mouseMoveEvent(QMouseEvent* event) {
    m_label2->clear();
    QDialog::mouseMoveEvent(event);
}

void AboutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done at each show, so a box that was moved and is shown again returns to the centre.
    CentreOnScreen(this);
}
