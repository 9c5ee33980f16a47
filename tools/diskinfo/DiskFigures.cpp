// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/diskinfo/DiskFigures.h"

#include "search/TextFormats.h"

// Drops the leading sign place unless n is negative and needs it.
QString GroupedNumber(qint64 n) {
    const QString text = GroupedNumberText(n);
    return n < 0 ? text : text.mid(1);
}
