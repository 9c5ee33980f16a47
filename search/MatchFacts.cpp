// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/MatchFacts.h"

#include "platform/PathCodec.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"

#include <QDate>

QVariant DayFact(const QString& path, FileInfoSelector selector, const FileFacts& facts) {
    const QVariant v = FileInfo(path, selector, facts);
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
