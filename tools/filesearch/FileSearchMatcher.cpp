// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/filesearch/FileSearchMatcher.h"

#include "platform/PathCodec.h"
#include "results/ResultRows.h"
#include "search/FileInfo.h"
#include "search/MatchFacts.h"
#include "search/ReviewHost.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "search/TextFormats.h"
#include "tools/filesearch/FileVerificationFields.h"

#include <QDate>

namespace {

// The date criterion; the day it examined goes into `examined`.
bool PassesCriterion(const QString& path, const FileFacts& facts, SearchModeCode mode,
                     const QString& dateText, QVariant& examined) {
    // Parsed only when a branch asks for it, so a file accepted or refused beforehand does not
    // depend on the text. Unreadable text throws and is reported by Take as a failure of that
    // file.
    const auto chosenDay = [&] {
        const QDate d = ReadDateText(dateText);
        if (!d.isValid())
            throw FactFailed{};
        return d;
    };
    switch (mode) {
    case SearchModeCode::NotUsedSince:
    case SearchModeCode::UsedSince: {
        examined = DayFact(path, InfoLastAccess, facts);
        // A file with no last access day matches either of these criteria without a comparison.
        if (!IsDate(examined))
            return true;
        // The sign tells the side: chosen 10 March and accessed 7 March gives -3, which passes
        // NotUsedSince; accessed 12 March gives 2, which passes UsedSince. The chosen day itself
        // gives 0 and passes both.
        const qint64 days = chosenDay().daysTo(examined.toDate());
        return mode == SearchModeCode::NotUsedSince ? days <= 0 : days >= 0;
    }
    case SearchModeCode::ModifiedOn:
    case SearchModeCode::CreatedOn: {
        examined =
            DayFact(path, mode == SearchModeCode::ModifiedOn ? InfoLastWrite : InfoCreation, facts);
        // Unlike the access criteria, a missing day is no match here.
        return IsDate(examined) && chosenDay().daysTo(examined.toDate()) == 0;
    }
    case SearchModeCode::NeverUsed: {
        examined = DayFact(path, InfoLastAccess, facts);
        if (!IsDate(examined))
            return true;
        const QVariant created = DayFact(path, InfoCreation, facts);
        // Access and creation must share a day at least 30 days back: on 31 March, 1 March gives
        // -30 and passes, 2 March gives -29 and does not.
        return IsDate(created) && created.toDate() == examined.toDate() &&
               QDate::currentDate().daysTo(examined.toDate()) <= -30;
    }
    default:
        return false;
    }
}

} // namespace

void FileSearchMatcher::Take(const FoundFile& file) {
    // Counted before the test, so a file whose facts fail is still in the type count.
    ++m_run.Counters.TypeMatchCount;
    try {
        Match(file);
    } catch (const FactFailed&) {
        ReportFactFailure(file.path);
    }
}

void FileSearchMatcher::Match(const FoundFile& file) {
    const QString& path = file.path;
    const FileFacts facts = FactsOf(file.facts);
    QVariant examined;
    if (!PassesCriterion(path, facts, m_run.Mode, m_fields.FSDate, examined))
        return;
    // Read even without a limit, because the result row shows it.
    const qint64 size = NumberFact(path, InfoSize, facts);
    if (!m_fields.FSFileSize.isEmpty()) {
        bool ok = false;
        const qint64 limit = m_fields.FSFileSize.toLongLong(&ok);
        if (!ok)
            throw FactFailed{};
        // The limit itself is excluded: with 1000, a file of 1000 bytes is dropped and one of 1001
        // stays.
        if (size <= limit)
            return;
    }
    if (m_fields.FSGrid) {
        AppendResultRow(m_run.Table, file, examined, size);
    } else {
        // The panel must be filled before ReviewFile, which is handed only the run.
        if (!FillFileVerification(path, file.folder, facts, file.Identity()))
            throw FactFailed{};
        FlushSearchLog();
        TheReviews().ReviewFile(m_run);
    }
    // Reached only after the row is added or ReviewFile returns, so failed files are not counted.
    ++m_run.Counters.CriteriaMatchCount;
}

bool FillFileVerification(const QString& path, const QString& folder, const FileFacts& facts,
                          const FileIdentity& identity) {
    try {
        // Filled in a local and moved over at the end: a fact that fails midway leaves the panel
        // as it was.
        FileVerificationFields v;
        v.Path = path;
        v.Folder = folder;
        v.Identity = identity;
        v.FileNameLabel = PathCodec::DisplayText(path);
        const TypeAndIcon type = TypeNameAndIcon(path, false);
        v.FileTypeLabel = QLatin1Char(' ') + type.typeName;
        v.IconName = type.iconName;
        v.GenericIconName = type.genericIconName;
        v.AccessLabelTag = DayFact(path, InfoLastAccess, facts);
        v.AccessLabel = LongDayText(v.AccessLabelTag);
        v.ModifiedLabel = LongDayText(DayFact(path, InfoLastWrite, facts));
        v.CreatedLabel = LongDayText(DayFact(path, InfoCreation, facts));
        v.SizeLabel =
            GroupedNumberText(NumberFact(path, InfoSize, facts)) + QStringLiteral(" bytes");
        v.ActualLabelTag = NumberFact(path, InfoActualSpace, facts);
        v.ActualLabel = GroupedNumberText(v.ActualLabelTag) + QStringLiteral(" bytes");
        v.AttributesLabel = TextFact(path, InfoAttributes, facts);
        v.EXETypeLabel = QLatin1Char(' ') + TextFact(path, InfoExecutableType, facts);
        v.VersionLabel = QLatin1Char(' ') + TextFact(path, InfoVersion, facts);
        FileVerificationPanel() = std::move(v);
        return true;
    } catch (const FactFailed&) {
        return false;
    }
}
