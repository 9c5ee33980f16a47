// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/FileInfo.h"

#include <QString>
#include <QVariant>

// The facts a matcher asks of a found file. When FileInfo cannot give one it has shown its own
// message; the matcher then gives the file up with ReportFactFailure and the walk goes on.
struct FactFailed {};

// A day (QDate) or a text such as " Unknown"; throws FactFailed for anything else.
QVariant DayFact(const QString& path, FileInfoSelector selector, const FileFacts& facts);
qint64 NumberFact(const QString& path, FileInfoSelector selector, const FileFacts& facts);
// The same facts for a matcher that wants the day itself (an invalid QDate for " Unknown") or
// the size, without a QVariant; they fail as DayFact and NumberFact do.
QDate DayFactDate(const QString& path, FileInfoSelector selector, const FileFacts& facts);
qint64 SizeFact(const QString& path, const FileFacts& facts);
QString TextFact(const QString& path, FileInfoSelector selector, const FileFacts& facts);

inline bool IsDate(const QVariant& day) {
    return day.typeId() == QMetaType::QDate;
}

// "An error occurred while extraction information from: ..." for the file given up.
void ReportFactFailure(const QString& path);
