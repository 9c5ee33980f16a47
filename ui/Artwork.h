// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// Tidymoor's pictures, drawn by assets/artwork/MakeArtwork and built into the program.
namespace Artwork {
QImage ToolbarIcon(int index); // IB(0) to IB(5), 30 x 30 on the toolbar grey
QImage Logo();                 // 338 x 86
QImage Tile();                 // MainFrame's texture, 19 x 18
QImage Background();           // the window's own picture, 500 x 105
QImage QuestionSign();         // MessageForm's picture
QImage ProductPicture();       // AboutForm
QImage AboutHeading();
QImage SupportHeading(); // TechnicalSupport
QImage Envelope();
QIcon WindowIcon();
// The folder picture that opens a file's folder, the same in every window: the program's own
// manila folder rather than the icon theme's, whose colour changes from desktop to desktop.
QPixmap FolderPicture(const QSize& size = QSize(32, 32));
} // namespace Artwork
