// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/MatchFile.h"

#include "platform/PathCodec.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/ProgressHost.h"
#include "search/RemoveFile.h"
#include "search/ReviewHost.h"
#include "search/SearchLog.h"
#include "search/SearchState.h"
#include "search/StartFolder.h"
#include "search/TextFormats.h"

#include <QDate>
#include <QVariant>

namespace {

// A fact that FileInfo could not give: it has shown its own message and returned what it had.
struct Failed {};

// Decides what happens to each file the walk finds, according to the search mode.
// SharedRecordSink::Take copies the file into the shared SearchState, then MatchFile counts it and
// hands it to the mode's matcher, which lists, reviews, tallies or removes it. The matchers take
// the name, folder and facts from that shared record, so it must be filled first. Day, Number and
// Text throw Failed for a fact they cannot use; the catch in MatchFile or TakeQuickCleanMatch
// reports it and returns normally, so one bad file does not end the walk.
QVariant Day(const QString& path, FileInfoSelector selector) {
    const QVariant v = FileInfo(path, selector, CurrentFileFacts());
    if (v.typeId() == QMetaType::QDate ? !v.toDate().isValid() : v.typeId() != QMetaType::QString)
        throw Failed{};
    return v;
}

qint64 Number(const QString& path, FileInfoSelector selector) {
    const QVariant v = FileInfo(path, selector, CurrentFileFacts());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // A string holding a number passes, since toLongLong converts it; any other text leaves ok
    // false and throws.
    if (!v.isValid() || !ok)
        throw Failed{};
    return n;
}

QString Text(const QString& path, FileInfoSelector selector) {
    const QVariant v = FileInfo(path, selector, CurrentFileFacts());
    if (v.typeId() != QMetaType::QString)
        throw Failed{};
    return v.toString();
}

bool IsDate(const QVariant& day) {
    return day.typeId() == QMetaType::QDate;
}

void ReportFailure(const QString& path) {
    Tell(TheMessages(),
         QStringLiteral("An error occurred while extraction information from:") +
             PathCodec::DisplayText(path) + QStringLiteral(" . Tidymoor will resume search."),
         MsgIcon::Exclamation);
}

// Adds one result. A host that streams its rows gets only the day, with row number -1, and
// ResultTable stays untouched. Otherwise the row is appended first, because the number reported is
// the table's last row. A day that is only text is reported as an invalid QDate.
void AppendResultRow(const QVariant& day, qint64 size) {
    SearchState& s = TheSearch();
    const QDate shownDay = IsDate(day) ? day.toDate() : QDate();
    if (TheProgress().StreamsResultRows()) {
        TheProgress().ResultRowAdded(-1, shownDay);
        return;
    }
    s.ResultTable.Append(s.CurrentFileName, s.CurrentFolder, day, size, CurrentFileIdentity());
    TheProgress().ResultRowAdded(s.ResultTable.RowCount() - 1, shownDay);
}

// The date criterion of File Search; the day it examined goes into `examined`.
bool PassesCriterion(const QString& path, SearchModeCode mode, QVariant& examined) {
    const QString dateText = TheSearch().Panels.fileSearch.FSDate;
    // The typed date is read only when a comparison needs it, so an unreadable one fails a file
    // only where the file's own day is a real date.
    const auto chosenDay = [&] {
        const QDate d = ReadDateText(dateText);
        if (!d.isValid())
            throw Failed{};
        return d;
    };
    switch (mode) {
    case SearchModeCode::NotUsedSince:
    case SearchModeCode::UsedSince: {
        examined = Day(path, InfoLastAccess);
        // An access day known only as text cannot be compared; the file passes and the text goes
        // on as its day.
        if (!IsDate(examined))
            return true;
        // The count is negative when the access came before the chosen day. Chosen 10 March and
        // accessed 7 March gives -3, which passes NotUsedSince and fails UsedSince; the same day
        // gives 0 and passes both.
        const qint64 days = chosenDay().daysTo(examined.toDate());
        return mode == SearchModeCode::NotUsedSince ? days <= 0 : days >= 0;
    }
    case SearchModeCode::ModifiedOn:
    case SearchModeCode::CreatedOn: {
        examined = Day(path, mode == SearchModeCode::ModifiedOn ? InfoLastWrite : InfoCreation);
        // Unlike the access modes, a day known only as text fails here, as it cannot equal the
        // chosen one.
        return IsDate(examined) && chosenDay().daysTo(examined.toDate()) == 0;
    }
    case SearchModeCode::NeverUsed: {
        examined = Day(path, InfoLastAccess);
        if (!IsDate(examined))
            return true;
        const QVariant created = Day(path, InfoCreation);
        // The last access must fall on the day of creation and lie at least 30 days back: on 31
        // March, 1 March gives -30 and passes, 2 March gives -29 and does not.
        return IsDate(created) && created.toDate() == examined.toDate() &&
               QDate::currentDate().daysTo(examined.toDate()) <= -30;
    }
    default:
        return false;
    }
}

void MatchFileSearch(const QString& path, SearchModeCode mode) {
    SearchState& s = TheSearch();
    const FileSearchFields& f = s.Panels.fileSearch;
    QVariant examined;
    if (!PassesCriterion(path, mode, examined))
        return;
    const qint64 size = Number(path, InfoSize);
    // An empty field means no limit. Otherwise only larger files stay: with 1000 typed, 1000 bytes
    // is dropped and 1001 kept. Text that is no number throws, so the file is reported as failed.
    if (!f.FSFileSize.isEmpty()) {
        bool ok = false;
        const qint64 limit = f.FSFileSize.toLongLong(&ok);
        if (!ok)
            throw Failed{};
        if (size <= limit)
            return;
    }
    if (f.FSGrid) {
        AppendResultRow(examined, size);
    } else {
        // The verification fields must be filled before ReviewFile is called. If a fact is
        // missing, the throw skips both the review and the match count below.
        if (!FillFileVerification(path))
            throw Failed{};
        FlushSearchLog();
        TheReviews().ReviewFile();
    }
    ++s.CriteriaMatchCount;
}

// Records every file as a possible duplicate. The key is the name, then size and version if
// chosen, then the row number padded to five digits: row 7 ends in 00007. Keys of like files thus
// share their beginning, yet no two keys are equal. Number and Text can throw, so both run before
// the list or table changes, which keeps entry i beside row i.
void MatchDuplicate(const QString& path) {
    SearchState& s = TheSearch();
    const DuplicateSearchFields& d = s.Panels.duplicates;
    QString key = s.CurrentFileName;
    if (d.DSSize)
        key += QChar(DuplicateSeparator) + NumberText(Number(path, InfoSize));
    if (d.DSVersion)
        key += QChar(DuplicateSeparator) + Text(path, InfoVersion);
    key += QChar(DuplicateSeparator) +
           QStringLiteral("%1").arg(s.DuplicateCount, 5, 10, QLatin1Char('0'));
    // Entries are kept in walk order, entry i beside table row i; the set finding orders them.
    s.Panels.duplicates.DuplicatesList << key;
    s.DuplicateTable.EnsureRows(int(s.DuplicateCount + 1));
    s.DuplicateTable.Cell(int(s.DuplicateCount), 1) = s.CurrentFileName;
    s.DuplicateTable.Cell(int(s.DuplicateCount), 2) = s.CurrentFolder;
    s.DuplicateTable[int(s.DuplicateCount)].Identity = CurrentFileIdentity();
    // Raised last, because until here it is the index of the row being filled.
    ++s.DuplicateCount;
}

void MatchClusterScan(const QString& path) {
    SearchState& s = TheSearch();
    const FindData& found = s.FindData;
    // A file with several names holds its clusters once: only its first name met counts.
    if (found.linkCount > 1 && !s.CountedLinks.insert({found.device, found.inode}).second)
        return;
    const qint64 size = Number(path, InfoSize);
    ++s.CriteriaMatchCount;
    // The slack of the file's last cluster: nothing for an exact multiple, an empty file or a
    // file stored without blocks. Without a known cluster size there is no slack to count.
    if (s.ClusterSize > 0)
        s.BytesReclaimed += StoredSlack(size, found.allocatedBlocks, s.ClusterSize);
    s.ScannedBytes += size;
}

void StopForReplacedStartFolder() {
    SearchState& s = TheSearch();
    // Once a cancel is pending, whatever raised it, no further message is shown.
    if (s.CancelRequested)
        return;
    s.CancelRequested = true;
    const std::optional<ResolvedStart>& guarded = GuardedStartFolder();
    Tell(TheMessages(),
         QStringLiteral("The folder '") +
             PathCodec::DisplayText(guarded ? guarded->path : s.CurrentFolder) +
             QStringLiteral("' is no longer the folder the run started in. Tidymoor stopped; "
                            "nothing more is removed."),
         MsgIcon::Critical);
}

// Lists the file for review or removes it at once. Removal keeps a strict order: check the start
// folder, measure the space, log the intent, remove, log the outcome. Leaving early at the folder
// check or the first log write removes nothing and counts no match.
void TakeMatch(const QString& path, bool review, RemoveOperation operation) {
    SearchState& s = TheSearch();
    const qint64 size = Number(path, InfoSize);
    if (review) {
        AppendResultRow(Day(path, InfoLastAccess), size);
    } else {
        // Before the first removal in each folder: the start folder must still be the folder
        // that was resolved, or the walk may be in another one by now.
        if (!StartFolderHolds(s.CurrentFolder)) {
            StopForReplacedStartFolder();
            return;
        }
        // Measured before the removal, since afterwards there may be no file left to ask about.
        const qint64 actual = Number(path, InfoActualSpace);
        // Nothing is removed that the log could not record. A failed log write has told the
        // user once and stopped the walk; it is no fault of this file's.
        if (!LogQuickCleanRemoval(path, size, actual))
            return;
        const RemoveStatus status = RemoveFile(path, QString(), operation, CurrentFileIdentity());
        if (status == RemoveStatus::Done) {
            s.BytesReclaimed += actual;
            ++s.RemovedCount;
        } else {
            // Every status but Done counts as ignored and reclaims nothing, though the file still
            // counts as a match below.
            ++s.IgnoredCount;
        }
        LogQuickCleanOutcome(status == RemoveStatus::Done        ? QuickCleanAction::Removed
                             : status == RemoveStatus::LeftAlone ? QuickCleanAction::Changed
                             : status == RemoveStatus::Gone      ? QuickCleanAction::Gone
                                                                 : QuickCleanAction::AccessDenied);
        TheProgress().RefreshCounters();
    }
    ++s.CriteriaMatchCount;
}

void MatchQuickClean(const QString& path, SearchModeCode mode) {
    SearchState& s = TheSearch();
    const QuickCleanFields& q = s.Panels.quickClean;
    // Only this mode tests the file here; with QuickCleanPatterns each file that arrives is taken.
    if (mode == SearchModeCode::QuickCleanCacheAndEmpty) {
        const qint64 size = Number(path, InfoSize);
        const bool candidate = (q.QuickCleanOptions[QuickOption::EmptyFiles] && size == 0) ||
                               (q.QuickCleanOptions[QuickOption::BrowserCache] &&
                                IsBrowserCacheFolder(s.CurrentFolder, s.CacheDirectory));
        if (!candidate)
            return;
    }
    TakeQuickCleanMatch(path, q.QuickCleanOptions[QuickOption::ReviewFirst],
                        q.QuickCleanOptions[QuickOption::Recycle] ? RemoveOperation::Recycle
                                                                  : RemoveOperation::Delete);
}

} // namespace

// Catches Failed itself because the type is local to this source file and callers elsewhere could
// not name it. MatchFile therefore does not report the same failure a second time.
void TakeQuickCleanMatch(const QString& path, bool review, RemoveOperation operation) {
    try {
        TakeMatch(path, review, operation);
    } catch (const Failed&) {
        ReportFailure(path);
    }
}

bool IsBrowserCacheFolder(const QString& folder, const QString& cacheDirectory) {
    static const QString cacheSuffixes[] = {QStringLiteral("TEMPORARY INTERNET FILES/CACHE1/"),
                                            QStringLiteral("TEMPORARY INTERNET FILES/CACHE2/"),
                                            QStringLiteral("TEMPORARY INTERNET FILES/CACHE3/"),
                                            QStringLiteral("TEMPORARY INTERNET FILES/CACHE4/"),
                                            QStringLiteral("NAVIGATOR/CACHE/")};
    // Only folder is put in upper case, so cacheDirectory must arrive in upper case already. The
    // suffixes end in a slash, so folder must too: /home/x/Navigator/Cache/ matches.
    const QString upper = folder.toUpper();
    for (const QString& suffix : cacheSuffixes)
        if (upper.endsWith(suffix))
            return true;
    return upper == cacheDirectory;
}

bool FillFileVerification(const QString& path) {
    try {
        FileVerificationFields v;
        const SearchState& s = TheSearch();
        // The identity held for the current file is used only when path is that file; any other
        // path is looked up afresh.
        v.Identity = path == s.CurrentFilePath ? CurrentFileIdentity() : IdentityOfPath(path);
        v.FileNameLabel = PathCodec::DisplayText(path);
        const TypeAndIcon type = TypeNameAndIcon(path, SmallTypeIcons());
        v.FileTypeLabel = QLatin1Char(' ') + type.typeName;
        v.IconName = type.iconName;
        v.GenericIconName = type.genericIconName;
        v.AccessLabelTag = Day(path, InfoLastAccess);
        v.AccessLabel = LongDayText(v.AccessLabelTag);
        v.ModifiedLabel = LongDayText(Day(path, InfoLastWrite));
        v.CreatedLabel = LongDayText(Day(path, InfoCreation));
        v.SizeLabel = GroupedNumberText(Number(path, InfoSize)) + QStringLiteral(" bytes");
        v.ActualLabelTag = Number(path, InfoActualSpace);
        v.ActualLabel = GroupedNumberText(v.ActualLabelTag) + QStringLiteral(" bytes");
        v.AttributesLabel = Text(path, InfoAttributes);
        v.EXETypeLabel = QLatin1Char(' ') + Text(path, InfoExecutableType);
        v.VersionLabel = QLatin1Char(' ') + Text(path, InfoVersion);
        // Stored only once every fact has been read, so a failure midway leaves the previous
        // fields whole.
        TheSearch().Panels.fileVerification = std::move(v);
        return true;
    } catch (const Failed&) {
        return false;
    }
}

void FillSharedRecord(const FoundFile& file) {
    SearchState& s = TheSearch();
    s.FindData = file.facts;
    s.CurrentFolder = file.folder;
    s.CurrentFileName = file.name;
    // Copied into the record's own buffer: sharing the walk's would make its next path
    // allocate afresh.
    s.CurrentFilePath.resize(0);
    s.CurrentFilePath.append(file.path);
    s.WalkRoot = file.root;
    s.WalkRealRoot = file.realRoot;
}

void SharedRecordSink::Take(const FoundFile& file) {
    FillSharedRecord(file);
    // Passes the record's own copy of the path, so the comparison with CurrentFilePath in
    // FillFileVerification holds.
    MatchFile(TheSearch().CurrentFilePath);
}

void MatchFile(const QString& path) {
    SearchState& s = TheSearch();
    // Counts every file handed in, before any criterion and even if a fact then fails.
    // CriteriaMatchCount is left to the matchers; MatchDuplicate raises DuplicateCount instead.
    ++s.TypeMatchCount;
    try {
        switch (s.SearchMode) {
        case SearchModeCode::NotUsedSince:
        case SearchModeCode::UsedSince:
        case SearchModeCode::ModifiedOn:
        case SearchModeCode::CreatedOn:
        case SearchModeCode::NeverUsed:
            MatchFileSearch(path, s.SearchMode);
            break;
        case SearchModeCode::Duplicates:
            MatchDuplicate(path);
            break;
        case SearchModeCode::ClusterScan:
            MatchClusterScan(path);
            break;
        case SearchModeCode::QuickCleanPatterns:
        case SearchModeCode::QuickCleanCacheAndEmpty:
            MatchQuickClean(path, s.SearchMode);
            break;
        case SearchModeCode::None:
            break;
        }
    } catch (const Failed&) {
        ReportFailure(path);
    }
}
