// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/MatchFacts.h"

#include "platform/PathCodec.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"

#include <QDate>
#include <limits>

// Turns what FileInfo gives for a found file into a day, a number or a text, and throws FactFailed
// when the value has another form. DayFactDate and SizeFact answer straight from the find record
// in facts and go through FileInfo only for values they cannot take as they stand.
// ReportFactFailure shows the message for a file given up that way.
QVariant DayFact(const QString& path, FileInfoSelector selector, const FileFacts& facts) {
    const QVariant v = FileInfo(path, selector, facts);
    // The test depends on the type: a QDate must be valid, and anything that is not a QDate must
    // be a string.
    if (v.typeId() == QMetaType::QDate ? !v.toDate().isValid() : v.typeId() != QMetaType::QString)
        throw FactFailed{};
    return v;
}

qint64 NumberFact(const QString& path, FileInfoSelector selector, const FileFacts& facts) {
    const QVariant v = FileInfo(path, selector, facts);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!v.isValid() || !ok)
        throw FactFailed{};
    return n;
}

QDate DayFactDate(const QString& path, FileInfoSelector selector, const FileFacts& facts) {
    const FindData& fd = facts.found;
    const RawTime* time = selector == InfoLastAccess  ? &fd.lastAccessTime
                          : selector == InfoCreation  ? &fd.creationTime
                          : selector == InfoLastWrite ? &fd.lastWriteTime
                                                      : nullptr;
    // A walk asks this of every file it lists, and nearly every file has a plain day: that one
    // is given straight. Anything else goes the long way, which shows its own failure message.
    if (time && !time->known)
        return {};
    // A day that is invalid, or that IsNoDateDay picks out, is not returned here but falls through
    // to DayFact.
    if (time) {
        const QDate day = FileTimeDay(*time);
        if (day.isValid() && !IsNoDateDay(day))
            return day;
    }
    const QVariant v = DayFact(path, selector, facts);
    return IsDate(v) ? v.toDate() : QDate();
}

qint64 SizeFact(const QString& path, const FileFacts& facts) {
    // The record's size is unsigned; one above the qint64 maximum would turn negative in the cast.
    if (facts.found.size <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(facts.found.size);
    return NumberFact(path, InfoSize, facts);
}

QString TextFact(const QString& path, FileInfoSelector selector, const FileFacts& facts) {
    const QVariant v = FileInfo(path, selector, facts);
    if (v.typeId() != QMetaType::QString)
        throw FactFailed{};
    return v.toString();
}

void ReportFactFailure(const QString& path) {
    Tell(TheMessages(),
         QStringLiteral("An error occurred while extraction information from:") +
             PathCodec::DisplayText(path) + QStringLiteral(" . Tidymoor will resume search."),
         MsgIcon::Exclamation);
}
