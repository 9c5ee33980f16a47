#include "tools/diskinfo/DiskFigures.h"

#include <QLocale>

QString GroupedNumber(qint64 n) {
    // The magnitude as unsigned, so that the most negative value does not overflow.
    const quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    const QString digits = QString::number(magnitude);
    // QLocale::toString would follow the locale's own grouping (and the C locale's habit of
    // leaving groups out); the figures are always grouped by three.
    const QString separator = QLocale().groupSeparator();
    QString out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size() + 1);
    if (n < 0)
        out += QLatin1Char('-');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

QString SignedNumber(qint64 n) {
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}
