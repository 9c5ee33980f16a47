// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/TextFormats.h"

#include "search/FileInfo.h"

#include <QLocale>
#include <QRegularExpression>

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
    d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid())
        return d;
    // The forms people type beside the locale's own: its short form with the whole year
    // (06/30/2022 where the locale writes 6/30/22), and its long form without the weekday, with
    // the month written out or shortened (June 30, 2022 and Jun 30, 2022).
    QString shortForm = locale.dateFormat(QLocale::ShortFormat);
    if (!shortForm.contains(QLatin1String("yyyy")))
        shortForm.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString longForm = locale.dateFormat(QLocale::LongFormat);
    longForm.remove(QRegularExpression(QStringLiteral("dddd[^dMy]*")));
    QString abbreviated = longForm;
    abbreviated.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    for (const QString& form : {shortForm, longForm, abbreviated}) {
        d = locale.toDate(t, form);
        if (d.isValid())
            return d;
    }
    return {};
}

QString DateExampleText() {
    const QLocale locale;
    const QDate today = QDate::currentDate();
    return QStringLiteral("Dates are typed like ") + locale.toString(today, QLocale::ShortFormat) +
           QStringLiteral(", ") + today.toString(Qt::ISODate) + QStringLiteral(" or ") +
           locale.toString(today, QLocale::LongFormat) + QLatin1Char('.');
}
