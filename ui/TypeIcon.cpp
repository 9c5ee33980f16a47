// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TypeIcon.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

// Turns a file's type into an icon and a caption on two labels; each icon source is tried only
// while the earlier ones gave a null icon.
QIcon TypeIcon(const TypeAndIcon& type) {
    QIcon icon = QIcon::fromTheme(type.iconName);
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName);
    // By kind only: asking the provider about the file itself would open it.
    if (icon.isNull())
        icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return icon;
}

void ShowTypeAndIcon(const QString& path, bool small, QLabel* picture, QLabel* label) {
    const TypeAndIcon type = TypeNameAndIcon(path, small);
    if (label)
        label->setText(QLatin1Char(' ') + type.typeName);
    if (!picture)
        return;
    const int side = type.small ? 16 : 32;
    const qreal ratio = picture->devicePixelRatioF();
    // Never smaller than the icon: a 10 x 40 label with side 16 gives 16 x 40.
    const QSize size = picture->size().expandedTo(QSize(side, side));
    // Sized in device pixels, painted in logical ones: at ratio 2, a 32 x 32 size allocates 64 x
    // 64.
    QPixmap canvas(size * ratio);
    canvas.setDevicePixelRatio(ratio);
    // A new pixmap's contents are uninitialised until filled.
    canvas.fill(Qt::transparent);
    {
        // The scope ends painting before the canvas is handed over.
        QPainter painter(&canvas);
        TypeIcon(type).paint(&painter, QRect(0, 0, side, side));
    }
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(canvas);
}
