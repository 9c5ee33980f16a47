#include "ui/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QImage Load(const char* name) {
    QImage image(QStringLiteral(":/artwork/") + QLatin1String(name));
    // RGB32 everywhere, so that pixel comparisons see exactly the colours that were drawn.
    return image.hasAlphaChannel() ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

namespace Artwork {

QImage ToolbarIcon(int index) {
    static const char* const names[6] = {"IB0.png", "IB1.png", "IB2.png",
                                         "IB3.png", "IB4.png", "IB5.png"};
    return (index >= 0 && index < 6) ? Load(names[index]) : QImage();
}

QImage Logo() {
    return Load("logo.png");
}

QImage Tile() {
    return Load("tile.png");
}

QImage Background() {
    return Load("background.png");
}

QImage QuestionSign() {
    return Load("question.png");
}

QImage ProductPicture() {
    return Load("product.png");
}

QImage AboutHeading() {
    return Load("about-heading.png");
}

QImage SupportHeading() {
    return Load("support-heading.png");
}

QImage Envelope() {
    return Load("envelope.png");
}

QIcon WindowIcon() {
    QIcon icon;
    for (const char* name : {"tidymoor-48.png", "tidymoor-128.png", "tidymoor-256.png"})
        icon.addFile(QStringLiteral(":/artwork/") + QLatin1String(name));
    return icon;
}

QPixmap FolderPicture(const QSize& size) {
    // Drawn on a 32 x 32 grid and scaled to the place it fills.
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size.width() / 32.0, size.height() / 32.0);
    const QColor outline(0x8a, 0x64, 0x12);
    p.setPen(QPen(outline, 1));
    p.setBrush(QColor(0xe0, 0xb0, 0x3c));
    QPainterPath back;
    back.moveTo(2.5, 27.5);
    back.lineTo(2.5, 6.5);
    back.lineTo(11.5, 6.5);
    back.lineTo(14.5, 9.5);
    back.lineTo(27.5, 9.5);
    back.lineTo(27.5, 27.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 11.5, 19, 8));
    QLinearGradient front(0, 14, 0, 28);
    front.setColorAt(0, QColor(0xff, 0xdc, 0x70));
    front.setColorAt(1, QColor(0xf0, 0xbc, 0x40));
    p.setPen(QPen(outline, 1));
    p.setBrush(front);
    QPainterPath lid;
    lid.moveTo(2.5, 27.5);
    lid.lineTo(7.5, 15.5);
    lid.lineTo(31.0, 15.5);
    lid.lineTo(27.5, 27.5);
    lid.closeSubpath();
    p.drawPath(lid);
    return picture;
}

} // namespace Artwork
