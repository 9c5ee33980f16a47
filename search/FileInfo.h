// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"
#include "search/ExecutableType.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

// Facts about a file or its drive, by selector number:
//  1 last-access day, 2 creation day, 3 last-write day (QDate, or the text " Unknown"),
//  4 size, 5 actual space used, 8 drive total, 9 drive free, 10 drive used, 11 cluster size,
//  16 wasted space (qint64), 6 attribute text, 7 version text, 15 executable type (QString).
// Selectors 1 to 4 and 6 read facts.found, which must describe path; the others ask the file
// system about path now.
// On failure the host shows the error message and the value is what was set so far (an
// invalid QVariant for every selector but 15, which cannot fail).
enum FileInfoSelector : quint8 {
    InfoLastAccess = 1,
    InfoCreation = 2,
    InfoLastWrite = 3,
    InfoSize = 4,
    InfoActualSpace = 5,
    InfoAttributes = 6,
    InfoVersion = 7,
    InfoDriveTotal = 8,
    InfoDriveFree = 9,
    InfoDriveUsed = 10,
    InfoClusterSize = 11,
    InfoExecutableType = 15,
    InfoWastedSpace = 16,
};

// The cluster sizes of the drives asked about since the mount table last changed, so that a
// walk asking for every file's actual space measures each drive once, not once per file.
class ClusterSizeCache {
public:
    std::optional<qint64> SizeOf(const QString& root, bool freeSpaceEx);

private:
    Platform* m_platform = nullptr;
    quint64 m_generation = 0;
    bool m_freeSpaceEx = false;
    QHash<QString, qint64> m_sizes;
};

// What FileInfo knows besides the file system: the walk's record of the file, whether the
// extended free-space query exists (it decides the cluster size of large drives), and where
// the drives' measured cluster sizes are kept.
struct FileFacts {
    const ::FindData& found;
    bool freeSpaceEx = false;
    ClusterSizeCache& clusterSizes;
};
QVariant FileInfo(const QString& path, FileInfoSelector selector, const FileFacts& facts);

// What this run of the program knows of the drives: whether the extended free-space query
// exists (learnt once at start) and the cluster sizes measured so far.
struct DriveFacts {
    bool HasFreeSpaceEx = false;
    ClusterSizeCache ClusterSizes;
};
DriveFacts& TheDriveFacts();
// The facts of a file that the walk or a fresh Describe found, with the drives' figures.
FileFacts FactsOf(const ::FindData& found);
// For a fact asked of the file system by path now (selectors 5, 7 to 11, 15 and 16): the
// drives' figures and no record of the file, so the selectors that read one see none.
FileFacts FactsByPath();

// Day texts. A day is written in the locale's short date format with the year always in four
// digits (a two-digit year in the format is widened), so that a day text in a table or the
// log names its century and reads back as the same day. The locale is QLocale(): the user's
// system locale unless the program (or a test) set another default.
QString DayTextFormat(const QLocale& locale = QLocale());
QString DayText(const QDate& day, const QLocale& locale = QLocale());
// Reads a DayText back; an invalid QDate for anything else.
QDate DayFromText(const QString& text, const QLocale& locale = QLocale());

// The calendar day of a file time in local time; an invalid QDate when the time is unknown or
// cannot be converted.
QDate FileTimeDay(const RawTime& time);
// Days that file systems and archivers write when they mean "no date": shown as " Unknown".
bool IsNoDateDay(const QDate& day);
// TZ may have changed: the next FileTimeDay on any thread reads it again. Every walk calls it.
void NoticeTimeZone();
// DayText of a file time's day, or empty when there is none.
QString FileTimeDayText(const RawTime& time);
// The text a FileInfo day value is shown and logged with: DayText of a QDate, the text
// itself for " Unknown", empty for an empty value.
QString DayValueText(const QVariant& value);

// Which figure DiskSizeEx gives; the numbers are the program's own.
enum class DiskSizeWhich : quint8 { FreeToCaller = 1, Total = 2 };
// The figure of the drive at root; 0 when the drive cannot be asked.
double DiskSizeEx(const QString& root, DiskSizeWhich which);
// Whole clusters: the length rounded up to a multiple of the cluster size (0 for an empty
// file), and the part of that which the file does not fill (0 to clusterSize - 1).
qint64 ClusterRoundedSize(qint64 length, qint64 clusterSize);
qint64 ClusterWaste(qint64 length, qint64 clusterSize);
// The slack a stored file really loses: the ClusterWaste of its length, but never more than
// the file holds allocated beyond its length (st_blocks, 512-byte units). A file kept without
// any block of its own (inline data, a short link) or a sparse file loses nothing.
qint64 StoredSlack(qint64 length, quint64 allocatedBlocks, qint64 clusterSize);
// The version resource's file version as "major.minor.build.revision", or "N/A".
QString VersionText(const QString& path);
QString AttributeText(quint32 attributes);

// What a search by last access should know of a drive's policy, in the panel's words: on
// noatime and relatime a sentence, otherwise nothing (the times are what they seem).
QString AccessTimesHint(AccessTimes policy);

// Puts the last-access time of path back to a moment on day, when restorePending is set
// (the run's RestoreAccessDate); it is cleared, so the time is put back once.
void PutBackAccessDate(const QString& path, const QDate& day, bool& restorePending);

// Type name and icon of a file. The engine names the icon; the widget side draws it into an
// image it keeps, so the drawing survives repaints.
struct TypeAndIcon {
    QString typeName;        // the MIME type's comment, without the leading blank
    QString iconName;        // theme icon name of the MIME type
    QString genericIconName; // its generic icon, the first fallback
    bool small = false;      // Duplicate Search rows use the small icon
};
// small: the icon is for a Duplicate Search row.
TypeAndIcon TypeNameAndIcon(const QString& path, bool small);
