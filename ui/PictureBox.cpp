// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>

// Painting only copies the image out, so drawings survive repaints; code drawing straight into
// Picture() calls update() to show them.
PictureBox::PictureBox(QSize size, QRgb background, QWidget* parent)
    : QWidget(parent), m_picture(size, QImage::Format_RGB32), m_background(background) {
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture.fill(background);
}

void PictureBox::Cls() {
    m_picture.fill(m_background);
    update();
}

void PictureBox::SetPixelRatio(qreal ratio) {
    m_picture = QImage(size() * ratio, QImage::Format_RGB32);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(m_background);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRectF target = event->rect();
    const qreal ratio = m_picture.devicePixelRatio();
    // The source rectangle counts image pixels: at ratio 2, an exposed corner at (10, 5) reads
    // from (20, 10).
    painter.drawImage(target, m_picture, QRectF(target.topLeft() * ratio, target.size() * ratio));
}
