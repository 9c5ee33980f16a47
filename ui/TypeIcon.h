// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/FileInfo.h"

#include <QIcon>
#include <QString>

class QLabel;

// The icon of a file type: the theme's icon for the type, its generic icon, then the
// desktop's plain file icon, so a file always gets some picture.
QIcon TypeIcon(const TypeAndIcon& type);

// Puts " " + the file's type name into label and draws its icon into picture's top-left
// corner (16 pixels when small, which Duplicate Search's rows are, 32 elsewhere). The drawing
// becomes the label's own pixmap, so it stays when the label is repainted.
void ShowTypeAndIcon(const QString& path, bool small, QLabel* picture, QLabel* label);
