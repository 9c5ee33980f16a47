#pragma once

#include "platform/Platform.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Facts about a file or its drive, by selector number:
//  1 last-access day, 2 creation day, 3 last-write day (QDate, or the text " Unknown"),
//  4 size, 5 actual space used, 8 drive total, 9 drive free, 10 drive used, 11 cluster size,
//  16 wasted space (qint64), 6 attribute text, 7 version text, 15 executable type (QString).
// Selectors 1 to 4, 6 and 15 read TheSearch().FindData, which must describe path.
// On failure the host shows the error message and the value is what was set so far.
QVariant FileInfo(const QString& path, int selector);

// The calendar day of a file time in local time; an invalid QDate when it cannot be converted.
QDate FileTimeDay(const RawTime& time);
// The user's short-date text of a file time's day, or empty.
QString FileTimeDayText(const RawTime& time);
// The text a FileInfo day value is shown and logged with (QDate or " Unknown").
QString DayValueText(const QVariant& value);

// 1: free bytes available to the caller, 2: total bytes.
double DiskSizeEx(const QString& root, int which);
QString VersionText(const QString& path);
QString AttributeText(quint32 attributes);
QString ExecutableType(const QString& path);

// Puts the last-access time of path back to a moment on day, when RestoreAccessDate is set.
void PutBackAccessDate(const QString& path, const QDate& day);

// Type name and icon of a file. The engine names the icon; the widget side draws it into an
// image it keeps, so the drawing survives repaints.
struct TypeAndIcon {
    QString typeName;        // the MIME type's comment, without the leading blank
    QString iconName;        // theme icon name of the MIME type
    QString genericIconName; // its generic icon, the first fallback
    bool small = false;      // Duplicate Search rows use the small icon
};
TypeAndIcon TypeNameAndIcon(const QString& path);
