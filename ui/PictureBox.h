// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// A surface whose drawing persists: everything is drawn into its picture, which the widget
// shows as it is. The window's own drawing, the main panel and the status strip are these.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(QSize size, QRgb background, QWidget* parent);

    QImage& Picture() { return m_picture; }
    const QImage& Picture() const { return m_picture; }
    QRgb BackColour() const { return m_background; }
    // Empties the picture to the back colour.
    void Cls();
    // Makes the picture anew, empty, with `ratio` device pixels to each of the widget's.
    void SetPixelRatio(qreal ratio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QRgb m_background;
};
