#include "search/TextFormats.h"

#include "search/FileInfo.h"

#include <QLocale>

QString NumberText(qint64 n) {
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QString GroupedNumberText(qint64 n) {
    QLocale locale;
    // The C locale leaves the separators out unless asked; "###,###,##0" always groups.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString digits = locale.toString(n);
    return n < 0 ? digits : QLatin1Char(' ') + digits;
}

QString LongDayText(const QVariant& day) {
    if (day.typeId() == QMetaType::QDate)
        return QLocale().toString(day.toDate(), QStringLiteral(" dddd    MMMM dd, yyyy"));
    return day.toString();
}

QString LogTimeText(const QDateTime& time) {
    return QLocale().toString(time, QStringLiteral("dddd  MMMM dd,yyyy h:mm AP"));
}

namespace {

// "yy" read by QLocale lands in the 1900s; a user typing 3/4/24 means a year near today.
QDate WithNearbyCentury(QDate date) {
    const int thisYear = QDate::currentDate().year();
    while (date.isValid() && date.year() < thisYear - 80)
        date = date.addYears(100);
    return date;
}

} // namespace

QDate ReadDateText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QDate d = DayFromText(t);
    if (d.isValid())
        return d;
    const QLocale locale;
    d = locale.toDate(t, QLocale::ShortFormat);
    if (d.isValid())
        return WithNearbyCentury(d);
    d = locale.toDate(t, QLocale::LongFormat);
    if (d.isValid())
        return d;
    return QDate::fromString(t, Qt::ISODate);
}
