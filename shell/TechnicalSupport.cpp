// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/TechnicalSupport.h"

#include "ui/Artwork.h"
#include "ui/DialogLook.h"
#include "ui/Look.h"
#include "shell/ProductInfo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Shows a fixed-size, frameless dialog with the support address as a mail link and a strip at the
// foot for its hint. The constructor lays the children out in twips and installs the dialog as
// event filter on the link label, since a QLabel has no clicked signal. Moves over the link reach
// eventFilter, which sets the hint; moves over the dialog itself reach mouseMoveEvent, which
// clears it. A left release inside the link passes the address to OpenAddress.
const QString MailHint = QStringLiteral(" Click here to send mail.");

QLabel* Label(const QString& name, QWidget* parent, const QRect& twips) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(Twips(twips.x()), Twips(twips.y()), Twips(twips.width()),
                       Twips(twips.height()));
    return label;
}

} // namespace

TechnicalSupport::TechnicalSupport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TechnicalSupport"));
    setWindowTitle(QStringLiteral("Technical Support"));
    setFixedSize(Twips(3315), Twips(1845));
    setFont(ArialFont(TextSize::Normal, true));
    PaintColours(this, Colour::Black, Colour::White);
    // Without tracking, Qt sends moves only while a button is held, and the hint would stay after
    // the pointer left the link.
    setMouseTracking(true);

    QLabel* band = Label(QStringLiteral("Label1"), this, {0, 0, 870, 1845});
    PaintColours(band, Colour::Grey, Colour::White);

    QLabel* icon = Label(QStringLiteral("Image2"), this, {135, 120, 600, 450});
    icon->setPixmap(QPixmap::fromImage(Artwork::Envelope()));

    QLabel* heading = Label(QStringLiteral("Image1"), this, {960, 60, 2250, 450});
    heading->setPixmap(QPixmap::fromImage(Artwork::SupportHeading()));

    QLabel* text = Label(QStringLiteral("Label30"), this, {960, 540, 2280, 450});
    text->setText(QStringLiteral("Please mail your questions and comments to:"));
    text->setFont(ArialFont(TextSize::Medium));
    text->setWordWrap(true);
    PaintColours(text, Colour::Black, Colour::White);

    m_sendEmail = Label(QStringLiteral("SendEmail"), this, {960, 1005, 2280, 240});
    m_sendEmail->setText(SupportMailAddress());
    QFont link = ArialFont(TextSize::Medium);
    link.setUnderline(true);
    m_sendEmail->setFont(link);
    m_sendEmail->setCursor(Qt::PointingHandCursor);
    m_sendEmail->setMouseTracking(true);
    m_sendEmail->installEventFilter(this);
    SetMailColour(Colour::Blue);

    // Fills the corner right of the band: 870 + 2445 is the dialog's width of 3315, and 1605 + 240
    // its height of 1845.
    m_label2 = Label(QStringLiteral("Label2"), this, {870, 1605, 2445, 240});
    m_label2->setFont(ArialFont(TextSize::Medium));
    PaintColours(m_label2, Colour::LightGrey, Colour::Grey);

    m_command1 = new QPushButton(QStringLiteral("&OK"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(Twips(2475), Twips(1275), Twips(780), Twips(300));
    m_command1->setDefault(true);
    connect(m_command1, &QPushButton::clicked, this, &QDialog::accept);
}

void TechnicalSupport::SetMailColour(QRgb colour) {
    PaintColours(m_sendEmail, Colour::Black, colour);
}

bool TechnicalSupport::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_sendEmail)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (m_label2->text() != MailHint)
            m_label2->setText(MailHint);
        // Consumed, so the move does not pass on to the dialog, whose mouseMoveEvent would clear
        // the hint again.
        return true;
    case QEvent::MouseButtonPress:
        SetMailColour(Colour::Purple);
        QCoreApplication::processEvents();
        return true;
    case QEvent::MouseButtonRelease: {
        SetMailColour(Colour::Blue);
        // Repaints the link in its resting colour before the opener is started.
        QCoreApplication::processEvents();
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the label that took the press even when the pointer has left it,
        // so dragging off the link before letting go opens nothing.
        if (mouse->button() == Qt::LeftButton &&
            m_sendEmail->rect().contains(mouse->position().toPoint()))
            OpenAddress(QStringLiteral("mailto:") + SupportMailAddress());
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void TechnicalSupport::mouseMoveEvent(QMouseEvent* event) {
    m_label2->clear();
    QDialog::mouseMoveEvent(event);
}

void TechnicalSupport::showEvent(QShowEvent* event) {
    // Centring follows each show, so a dialog that is hidden and shown again returns to the
    // middle.
    QDialog::showEvent(event);
    CentreOnScreen(this);
}
