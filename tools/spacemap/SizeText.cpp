// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/SizeText.h"

#include <QLocale>
#include <cmath>

// Turns byte counts into text for the user: FullSizeText puts the exact count, grouped as the
// locale does, before the rounded one from ShortSizeText.
QString ShortSizeText(quint64 bytes) {
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" bytes");
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // Round first, so that 1023.96 KB reads "1.0 MB" rather than "1024.0 KB".
    while (unit < 5 && std::round(value * 10.0) / 10.0 >= 1024.0) {
        value /= 1024.0;
        ++unit;
    }
    // Even the largest quint64 reads "16.0 EB", so the last unit is enough.
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString FullSizeText(quint64 bytes) {
    return QLocale().toString(bytes) + QStringLiteral(" bytes (") + ShortSizeText(bytes) +
           QLatin1Char(')');
}
