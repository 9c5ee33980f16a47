// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FileInfo.h"

#include "platform/PathCodec.h"
#include "platform/PeVersion.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"

#include <QDateTime>
#include <QHash>
#include <QMimeDatabase>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Days that file systems and archivers write when they mean "no date". "01/01/01" is read
// the way Qt reads a two-digit year (19xx), so it names 1 January 1901: no real file carries
// it, and a file really used on 1 January 2001 keeps its date.
bool IsNoDateDay(const QDate& day) {
    return day == QDate(1900, 12, 31) || day == QDate(1901, 1, 1);
}

// A product of the drive's counts, or nothing when it does not fit the result type.
std::optional<qint64> Product(quint64 a, quint64 b, quint64 c = 1) {
    quint64 ab = 0;
    quint64 abc = 0;
    if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc) ||
        abc > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(abc);
}

// The cluster the file system reports, on a drive of any size: a large drive with large
// clusters is where the slack matters most.
std::optional<qint64> MeasureClusterSize(const QString& root) {
    const auto basic = ThePlatform().FreeSpace(root);
    if (!basic)
        return std::nullopt;
    const auto size = Product(basic->sectorsPerCluster, basic->bytesPerSector);
    if (!size || *size <= 0)
        return std::nullopt;
    return size;
}

void ReportFailure(const QString& path) {
    Tell(TheMessages(),
         QStringLiteral("An unexpected error occurred while extracting information from:") +
             PathCodec::DisplayText(path) + QStringLiteral(" ."),
         MsgIcon::Exclamation);
}

QVariant DayValue(const RawTime& time, bool& failed) {
    if (!time.known)
        return QStringLiteral(" Unknown");
    const QDate day = FileTimeDay(time);
    if (!day.isValid()) {
        failed = true;
        return {};
    }
    if (IsNoDateDay(day))
        return QStringLiteral(" Unknown");
    return day;
}

// Selectors 5 and 16: the length asked by name now, not what the walk saw.
QVariant SpaceValue(const QString& path, bool wasted, const FileFacts& facts, bool& failed) {
    FindData now;
    if (!ThePlatform().Describe(path, now)) {
        failed = true;
        return {};
    }
    const QString root = ThePlatform().MountRootOf(path);
    const auto cluster =
        root.isEmpty() ? std::nullopt : facts.clusterSizes.SizeOf(root, facts.freeSpaceEx);
    if (!cluster || now.size > quint64(std::numeric_limits<qint64>::max())) {
        failed = true;
        return {};
    }
    const qint64 length = qint64(now.size);
    return wasted ? ClusterWaste(length, *cluster) : ClusterRoundedSize(length, *cluster);
}

QVariant DriveValue(const QString& path, FileInfoSelector selector, bool& failed) {
    const QString root = ThePlatform().MountRootOf(path);
    const auto basic = root.isEmpty() ? std::nullopt : ThePlatform().FreeSpace(root);
    if (!basic || basic->freeClusters > basic->totalClusters) {
        failed = true;
        return {};
    }
    const quint64 cluster = basic->sectorsPerCluster;
    std::optional<qint64> value;
    switch (selector) {
    case InfoDriveTotal:
        value = Product(cluster, basic->bytesPerSector, basic->totalClusters);
        break;
    case InfoDriveFree:
        value = Product(cluster, basic->bytesPerSector, basic->freeClusters);
        break;
    case InfoDriveUsed:
        value = Product(cluster, basic->bytesPerSector, basic->totalClusters - basic->freeClusters);
        break;
    default:
        value = Product(cluster, basic->bytesPerSector);
        break;
    }
    if (!value) {
        failed = true;
        return {};
    }
    return *value;
}

// Reading the header must not count as a use of the file: whatever the platform manages, the
// last-access time is compared afterwards and put back when the read moved it.
QString ExecutableTypeKeepingAccess(const QString& path) {
    FindData before;
    const bool described = ThePlatform().Describe(path, before);
    const QString type = ExecutableType(path);
    FindData after;
    if (described && before.lastAccessTime.known && ThePlatform().Describe(path, after) &&
        after.lastAccessTime != before.lastAccessTime)
        ThePlatform().SetLastAccessTime(path, before.lastAccessTime);
    return type;
}

QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

namespace {

// Local days of file times. Every conversion through QDateTime asks the time zone afresh
// (glibc stats /etc/localtime each time), which in a walk over a million files costs more
// than the walk; so the local midnights around a time are found once, and every later time
// between them takes that day. TZ is read again only when NoticeTimeZone says it may have
// changed (each walk does): looking it up for every file was a scan of the environment each.
std::atomic<quint64> zoneGeneration{1};

class LocalDayCache {
public:
    QDate Day(qint64 sec) {
        const quint64 generation = zoneGeneration.load(std::memory_order_relaxed);
        if (generation != m_generation) {
            m_generation = generation;
            const char* tz = ::getenv("TZ");
            if (bool(tz) != m_zoneSet || (tz && m_zone != tz)) {
                m_spans.clear();
                m_zone = tz ? QByteArray(tz) : QByteArray();
                m_zoneSet = tz != nullptr;
            }
        }
        auto it = std::upper_bound(m_spans.begin(), m_spans.end(), sec,
                                   [](qint64 t, const Span& span) { return t < span.start; });
        if (it != m_spans.begin() && sec < std::prev(it)->end)
            return std::prev(it)->day;

        const QDate day = QDateTime::fromSecsSinceEpoch(sec, Qt::LocalTime).date();
        const QDateTime from(day, QTime(0, 0), Qt::LocalTime);
        const QDateTime to(day.addDays(1), QTime(0, 0), Qt::LocalTime);
        // A day whose midnight the zone skips is not cached: its edges are not plain.
        if (day.isValid() && from.isValid() && to.isValid() && from.date() == day &&
            to.date() == day.addDays(1)) {
            const Span span{from.toSecsSinceEpoch(), to.toSecsSinceEpoch(), day};
            if (span.start <= sec && sec < span.end) {
                if (m_spans.size() >= 8192)
                    m_spans.clear();
                it = std::upper_bound(m_spans.begin(), m_spans.end(), span.start,
                                      [](qint64 t, const Span& s) { return t < s.start; });
                m_spans.insert(it, span);
            }
        }
        return day;
    }

private:
    struct Span {
        qint64 start;
        qint64 end; // exclusive
        QDate day;
    };
    std::vector<Span> m_spans; // by start, never overlapping
    QByteArray m_zone;
    bool m_zoneSet = false;
    quint64 m_generation = 0;
};

// Day texts, formed once per day and locale.
class DayTextCache {
public:
    QString Text(const QDate& day, const QLocale& locale) {
        if (!(locale == m_locale) || m_texts.size() >= 8192) {
            m_texts.clear();
            m_locale = locale;
            m_format = DayTextFormat(locale);
        }
        const auto it = m_texts.constFind(day.toJulianDay());
        if (it != m_texts.cend())
            return *it;
        const QString text = locale.toString(day, m_format);
        m_texts.insert(day.toJulianDay(), text);
        return text;
    }

private:
    QLocale m_locale{QLocale::c()};
    QString m_format = DayTextFormat(QLocale::c());
    QHash<qint64, QString> m_texts;
};

} // namespace

QString DayTextFormat(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
        } else if (!quoted && c == QLatin1Char('y')) {
            while (i < format.size() && format.at(i) == QLatin1Char('y'))
                ++i;
            out += QStringLiteral("yyyy");
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString DayText(const QDate& day, const QLocale& locale) {
    if (!day.isValid())
        return {};
    thread_local DayTextCache cache;
    return cache.Text(day, locale);
}

QDate DayFromText(const QString& text, const QLocale& locale) {
    return locale.toDate(text, DayTextFormat(locale));
}

void NoticeTimeZone() {
    zoneGeneration.fetch_add(1, std::memory_order_relaxed);
}

QDate FileTimeDay(const RawTime& time) {
    if (!time.known)
        return {};
    thread_local LocalDayCache cache;
    return cache.Day(time.sec);
}

QString FileTimeDayText(const RawTime& time) {
    return DayText(FileTimeDay(time));
}

QString DayValueText(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate)
        return DayText(value.toDate());
    return value.toString();
}

double DiskSizeEx(const QString& root, DiskSizeWhich which) {
    const auto ex = ThePlatform().FreeSpaceExtended(root);
    if (!ex)
        return 0;
    switch (which) {
    case DiskSizeWhich::FreeToCaller:
        return double(ex->freeBytesAvailable);
    case DiskSizeWhich::Total:
        return double(ex->totalBytes);
    }
    return 0;
}

qint64 ClusterRoundedSize(qint64 length, qint64 clusterSize) {
    if (length <= 0 || clusterSize <= 0)
        return 0;
    const qint64 clusters = length / clusterSize + (length % clusterSize ? 1 : 0);
    return clusters * clusterSize;
}

qint64 ClusterWaste(qint64 length, qint64 clusterSize) {
    return ClusterRoundedSize(length, clusterSize) - qMax<qint64>(length, 0);
}

qint64 StoredSlack(qint64 length, quint64 allocatedBlocks, qint64 clusterSize) {
    const qint64 slack = ClusterWaste(length, clusterSize);
    if (allocatedBlocks > quint64(std::numeric_limits<qint64>::max() / 512))
        return slack;
    const qint64 beyond = qint64(allocatedBlocks) * 512 - qMax<qint64>(length, 0);
    return qBound<qint64>(0, beyond, slack);
}

QString AccessTimesHint(AccessTimes policy) {
    switch (policy) {
    case AccessTimes::NoAtime:
        return QStringLiteral(
            "Access dates are not kept on this drive: files may look unused when they are not.");
    case AccessTimes::RelAtime:
        return QStringLiteral("Access dates on this drive are kept to within a day.");
    case AccessTimes::StrictAtime:
    case AccessTimes::LazyTime:
        break;
    }
    return {};
}

QString VersionText(const QString& path) {
    const auto version = ReadFileVersion(path);
    return version ? version->Text() : QStringLiteral("N/A");
}

QString AttributeText(quint32 attributes) {
    switch (attributes) {
    case 0:
        return QStringLiteral(" Normal");
    case 1:
        return QStringLiteral(" Read-only");
    case 2:
        return QStringLiteral(" Hidden");
    case 4:
        return QStringLiteral(" System");
    case 32:
        return QStringLiteral(" Archive");
    case 33:
        return QStringLiteral(" Archive and Read-only");
    case 34:
        return QStringLiteral(" Archive and Hidden");
    case 35:
        return QStringLiteral(" Archive, Hidden, and Read-only");
    default:
        return QStringLiteral(" Unknown");
    }
}

DriveFacts& TheDriveFacts() {
    static DriveFacts facts;
    return facts;
}

FileFacts FactsOf(const ::FindData& found) {
    DriveFacts& drives = TheDriveFacts();
    return {found, drives.HasFreeSpaceEx, drives.ClusterSizes};
}

FileFacts FactsByPath() {
    static const ::FindData none;
    return FactsOf(none);
}

std::optional<qint64> ClusterSizeCache::SizeOf(const QString& root, bool freeSpaceEx) {
    Platform& platform = ThePlatform();
    const quint64 generation = platform.MountGeneration();
    if (m_platform != &platform || m_generation != generation || m_freeSpaceEx != freeSpaceEx) {
        m_sizes.clear();
        m_platform = &platform;
        m_generation = generation;
        m_freeSpaceEx = freeSpaceEx;
    }
    const auto it = m_sizes.constFind(root);
    if (it != m_sizes.cend())
        return *it;
    const std::optional<qint64> size = MeasureClusterSize(root);
    // A failure is not kept: the drive may answer on the next file.
    if (size)
        m_sizes.insert(root, *size);
    return size;
}

QVariant FileInfo(const QString& path, FileInfoSelector selector, const FileFacts& facts) {
    const FindData& fd = facts.found;
    bool failed = false;
    QVariant value;
    switch (selector) {
    case InfoLastAccess:
        value = DayValue(fd.lastAccessTime, failed);
        break;
    case InfoCreation:
        value = DayValue(fd.creationTime, failed);
        break;
    case InfoLastWrite:
        value = DayValue(fd.lastWriteTime, failed);
        break;
    case InfoSize:
        if (fd.size > quint64(std::numeric_limits<qint64>::max()))
            failed = true;
        else
            value = qint64(fd.size);
        break;
    case InfoActualSpace:
    case InfoWastedSpace:
        value = SpaceValue(path, selector == InfoWastedSpace, facts, failed);
        break;
    case InfoAttributes:
        value = AttributeText(fd.attributes);
        break;
    case InfoVersion:
        value = VersionText(path);
        break;
    case InfoDriveTotal:
    case InfoDriveFree:
    case InfoDriveUsed:
    case InfoClusterSize:
        value = DriveValue(path, selector, failed);
        break;
    case InfoExecutableType:
        value = ExecutableTypeKeepingAccess(path);
        break;
    default:
        break;
    }
    if (failed)
        ReportFailure(path);
    return value;
}

void PutBackAccessDate(const QString& path, const QDate& day, bool& restorePending) {
    if (!restorePending)
        return;
    restorePending = false;
    if (!day.isValid())
        return;
    // Noon keeps the moment on the same day through any daylight-saving shift.
    const QDateTime moment(day, QTime(12, 0), Qt::LocalTime);
    if (!moment.isValid())
        return;
    ThePlatform().SetLastAccessTime(path, RawTime{moment.toSecsSinceEpoch(), 0, true});
}

TypeAndIcon TypeNameAndIcon(const QString& path, bool small) {
    static const QMimeDatabase db;
    QMimeType mime;
    FindData fd;
    const bool described = ThePlatform().Describe(path, fd);
    if (described && fd.isLink) {
        mime = db.mimeTypeForName(QStringLiteral("inode/symlink"));
    } else if (described && (fd.attributes & Attr::Directory)) {
        mime = db.mimeTypeForName(QStringLiteral("inode/directory"));
    } else {
        // The name decides when it can; only a name that says nothing costs a read of the file
        // and a run of the content rules.
        mime = db.mimeTypeForFile(FileNameOf(path), QMimeDatabase::MatchExtension);
        if (mime.isDefault()) {
            // The content is read through the platform, so looking at the file is not a use of
            // it and a special file never blocks; QMimeDatabase would open the file itself.
            QByteArray head;
            if (described)
                ThePlatform().ReadBytes(path, 0, 16384, head);
            mime = db.mimeTypeForData(head);
        }
    }
    TypeAndIcon out;
    out.typeName = mime.comment().isEmpty() ? mime.name() : mime.comment();
    out.iconName = mime.iconName();
    out.genericIconName = mime.genericIconName();
    out.small = small;
    return out;
}
