// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Artwork.h"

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
    // Each size a window shows is drawn; any other is scaled from the full one.
    if (size == QSize(32, 28))
        return QPixmap::fromImage(Load("folder-32x28.png"));
    const QImage full = Load("folder.png");
    if (size == full.size())
        return QPixmap::fromImage(full);
    return QPixmap::fromImage(full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace Artwork
