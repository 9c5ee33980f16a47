// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatusStrip.h"

#include "ui/Look.h"

#include <QPainter>

namespace {
const QSize StatusLineSize(Twips(5565), Twips(240));
const QSize ProgressStripSize(Twips(1500), Twips(225));
} // namespace

StatusLine::StatusLine(QWidget* parent) : PictureBox(StatusLineSize, Colour::LightGrey, parent) {
    setObjectName(QStringLiteral("Picture1"));
    setFont(ArialFont(TextSize::Normal));
    SetPixelRatio(devicePixelRatioF());
}

void StatusLine::ShowMessage(const QString& text) {
    // The comparison is with the last ShowMessage text, not with what is shown: after a
    // WriteDirect, repeating that message prints nothing.
    if (text == m_lastMessage)
        return;
    Print(text);
    m_lastMessage = text;
}

void StatusLine::WriteDirect(const QString& text) {
    Print(text);
}

void StatusLine::ClearDirect() {
    Cls();
    m_shown.clear();
}

void StatusLine::Print(const QString& text) {
    // Text is the one thing on the line a scaled screen would show blurred if it were drawn
    // at one pixel per pixel and enlarged; the window may also have moved to another screen.
    if (Picture().devicePixelRatio() != devicePixelRatioF())
        SetPixelRatio(devicePixelRatioF());
    Picture().fill(BackColour());
    QPainter painter(&Picture());
    painter.setFont(font());
    painter.setPen(QColor(Colour::Black));
    painter.drawText(QRect(Twips(15), Twips(15), width(), height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.end();
    m_shown = text;
    update();
}

ProgressStrip::ProgressStrip(QWidget* parent)
    : PictureBox(ProgressStripSize, Colour::LightGrey, parent) {
    setObjectName(QStringLiteral("FloodFrame"));
}

void ProgressStrip::AddBlock(int xTwips) {
    // A full block character cell of the strip's 9 point terminal font: 8 x 12 pixels, printed
    // 30 twips below the top in the strip's dark blue.
    QPainter painter(&Picture());
    // Earlier blocks stay in the picture, so the bar grows call by call until Clear.
    painter.fillRect(QRect(Twips(xTwips), Twips(30), 8, 12), QColor(Colour::DarkBlue));
    painter.end();
    update();
}

void ProgressStrip::Clear() {
    Cls();
}
