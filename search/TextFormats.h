// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// The few number and date forms that Tidymoor prints into its texts, dialogs and the log.
// Names of days and months, the AM/PM text and the digit grouping follow QLocale(), so a
// user reads them in the language of the desktop; tests pin QLocale::setDefault().

// A number with its sign place in front: " 5", " 0", "-3".
QString NumberText(qint64 n);
// A number with its sign place and thousands separators: " 1,234,567" (" ###,###,##0").
QString GroupedNumberText(qint64 n);
// A FileInfo day value (a QDate, or the text " Unknown") as the verification dialog shows it:
// " Monday    March 04, 2024", or the text itself when it is no date.
QString LongDayText(const QVariant& day);
// The launch time as the log's first line gives it: "Monday  March 04,2024 2:07 PM".
QString LogTimeText(const QDateTime& time);

// A date typed by the user: the day text of the tables (the locale's short form with a
// four-digit year), the short form itself (a two-digit year taken near today), the long form,
// and ISO 8601 (2024-03-04). Invalid when the text is none of these.
QDate ReadDateText(const QString& text);
// A line for the status line when a typed date was refused: today in the forms that are read.
QString DateExampleText();
