// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsGrid.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "results/RefusalAction.h"
#include "results/SummaryFields.h"
#include "search/FileInfo.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/OpenNotice.h"
#include "search/ProgressHost.h"
#include "search/RemoveFile.h"
#include "search/ReviewHost.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "search/SearchTexts.h"
#include "search/Settings.h"
#include "search/TextFormats.h"
#include "search/ToolEvents.h"

#include <QLocale>
#include <QVariant>

namespace {

// Holds the state of a window of VisibleRows rows over the run's result table and carries out the
// actions on it. The table row behind a visible row is the scroll value plus the visible index,
// and the check marks that count are the table's. Scrolling refills the window, then selects the
// same visible row again, which updates the full path and the details text. Explore leaves an
// access date to be put back, which the next Explore, a removal or Close carries out first. A
// removal walks the whole table, logs as it goes and then clears the grid.
const QString CrLf = QStringLiteral("\r\n");

// A day of the details box: " Mon.  March 04, 2024", or " Unknown".
QString DetailsDay(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        return QLocale().toString(value.toDate(), QStringLiteral(" ddd.  MMMM dd, yyyy"));
    // The comparison ignores surrounding blanks, so " Unknown" and "Unknown" give the same result.
    // Other text that is no date is passed through as it is.
    if (value.toString().trimmed() == QLatin1String("Unknown"))
        return QStringLiteral(" Unknown");
    return value.toString();
}

QString DetailsBytes(const QVariant& value) {
    return GroupedNumberText(value.toLongLong()) + QStringLiteral(" bytes");
}

} // namespace

// Text that fits comes back unchanged; otherwise characters are dropped from the end until the
// rest plus the dots fits. If each character counts 1 and the limit is 6, "abcdefgh" shrinks to
// "abc...". When not even the dots fit, the result is still "...", so the limit can be exceeded.
QString FitTextToWidth(const QString& text, int limit,
                       const std::function<int(const QString&)>& widthOf) {
    if (widthOf(text) <= limit)
        return text;
    const QString dots = QStringLiteral("...");
    QString rest = text;
    do {
        rest.chop(1);
    } while (!rest.isEmpty() && widthOf(rest + dots) > limit);
    return rest + dots;
}

ResultsGrid::ResultsGrid(RunRecord& run) : m_run(run) {}

// Until a shortening function is set, the text is shown in full.
QString ResultsGrid::Shorten(const QString& text, ColumnKind kind) const {
    return m_shorten ? m_shorten(text, kind) : text;
}

bool ResultsGrid::IconPictureVisible() const {
    return SummaryPanel().IconPictureVisible;
}

QString ResultsGrid::CheckButtonHint() const {
    return CheckAllToggle()
               ? QStringLiteral("Click here again to remove all the checks.")
               : QStringLiteral("Click here to place a check next to all the following files.");
}

QString ResultsGrid::TableRowPath(int tableRow) const {
    const ResultTable& table = m_run.Table;
    // Callers may pass the -1 of MoveRow directly; it gives an empty path.
    if (tableRow < 0 || tableRow >= table.RowCount())
        return {};
    // Location and name are joined without a separator, so column 1 must already end with one.
    return table.Cell(tableRow, 1) + table.Cell(tableRow, 0);
}

// The table row of the selected file, or -1. With a scroll value of 5 and visible row 2 selected
// it is 7, or -1 if the table has only seven rows.
int ResultsGrid::MoveRow() const {
    if (m_fullPath.isEmpty() || m_gridSelection == NoSelection)
        return -1;
    const int row = m_scrollValue + m_gridSelection;
    return row < m_run.Table.RowCount() ? row : -1;
}

QString ResultsGrid::SelectedPath() const {
    return TableRowPath(MoveRow());
}

// --- The grid -----------------------------------------------------------------------------

void ResultsGrid::FillRow(int visible, int tableRow) {
    const ResultTable& table = m_run.Table;
    VisibleRow& row = m_rows[size_t(visible)];
    // The check mark is not set here: Refill copies it from the table after this call, and First
    // leaves it as it was.
    row.checkEnabled = true;
    // The tags keep the full lower-case text from which SelectGridRow builds the path; fileName
    // and location may be shortened and are for display.
    row.fileNameTag = PathCodec::DisplayText(table.Cell(tableRow, 0)).toLower();
    row.fileName = Shorten(row.fileNameTag, FileNameColumn);
    row.locationTag = PathCodec::DisplayText(table.Cell(tableRow, 1)).toLower();
    row.location = Shorten(row.locationTag, LocationColumn);
    row.date = table.Cell(tableRow, 2);
    row.size = table.Cell(tableRow, 3);
}

void ResultsGrid::EmptyRow(int visible) {
    m_rows[size_t(visible)] = VisibleRow();
}

// First puts table row i on visible row i, ignoring the scroll value, and does not touch rows past
// the last file. It therefore relies on a grid scrolled to 0 with empty rows, as Close and
// RemoveCheckedFiles leave it.
void ResultsGrid::FillResultsGrid(GridFill mode) {
    const int count = m_run.Table.RowCount();
    switch (mode) {
    case GridFill::First: {
        switch (m_run.Mode) {
        case SearchModeCode::NotUsedSince:
        case SearchModeCode::UsedSince:
        case SearchModeCode::NeverUsed:
        case SearchModeCode::QuickCleanPatterns:
        case SearchModeCode::QuickCleanCacheAndEmpty:
            m_dateHeader = QStringLiteral("Access");
            break;
        case SearchModeCode::ModifiedOn:
            m_dateHeader = QStringLiteral("Modified");
            break;
        case SearchModeCode::CreatedOn:
            m_dateHeader = QStringLiteral("Created");
            break;
        // Modes not listed keep the header already set.
        default:
            break;
        }
        const int last = count - 1;
        // With 20 files, last is 19, rows 0 to 7 are filled and scrolling is on; with 5, rows 0 to
        // 4 are filled and it is off. With none, last is -1 and the loop does not run.
        const int filled = qMin(last, VisibleRows - 1);
        m_scrollEnabled = last > VisibleRows - 1;
        // The limit is the last file itself, not the last full page, so that file can be scrolled
        // up to the first row, with empty rows below it.
        m_scrollMax = qMax(last, 0);
        for (int i = 0; i <= filled; ++i)
            FillRow(i, i);
        m_resultsInfo = SummaryPanel().ResultsInfo;
        break;
    }
    case GridFill::Refill:
        for (int j = 0; j < VisibleRows; ++j) {
            // With 20 files and a scroll value of 18, visible rows 0 and 1 show table rows 18 and
            // 19 and the other six are emptied.
            const int r = m_scrollValue + j;
            if (r < count) {
                FillRow(j, r);
                m_rows[size_t(j)].checked = m_run.Table.IsChecked(r);
            } else {
                EmptyRow(j);
            }
        }
        break;
    case GridFill::Clear:
        m_highlightedRow = NoSelection;
        for (int j = 0; j < VisibleRows; ++j)
            EmptyRow(j);
        SelectGridRow(HighlightOff);
        SetFullPath(QString());
        m_gridSelection = NoSelection;
        m_scrollEnabled = true;
        // Must follow SelectGridRow, which turns the folder icon on even for HighlightOff. The
        // scroll value is not reset here; callers set it to 0 beforehand.
        m_foldersIconVisible = false;
        break;
    default:
        break;
    }
}

void ResultsGrid::SetFullPath(const QString& text) {
    // Selecting the same file again leaves the details box alone; a different path puts the search
    // summary back in it.
    if (text == m_fullPath)
        return;
    m_fullPath = text;
    ShowFileDetails(DetailsMode::SearchSummary);
}

void ResultsGrid::SelectGridRow(int row) {
    if (row != HighlightOff && (row < 0 || row >= VisibleRows))
        return;
    m_lastGridRow = row;
    m_foldersIconVisible = true;
    if (m_gridSelection != NoSelection)
        m_highlightedRow = NoSelection;
    // Switching the highlight off ends here, so the selection and the full path survive and the
    // actions keep their file.
    if (row == HighlightOff)
        return;
    m_highlightedRow = row;
    m_gridSelection = row;
    // As a count, this also registers a request when the same row is selected twice in a row.
    ++m_focusRequests;
    const VisibleRow& shown = m_rows[size_t(row)];
    // An empty location marks a row without a file. Its empty path is what makes the actions beep
    // instead of running.
    if (shown.location.isEmpty())
        SetFullPath(QString());
    else
        SetFullPath((shown.locationTag + shown.fileNameTag).toLower());
}

void ResultsGrid::SetScrollValue(int value) {
    value = qBound(0, value, m_scrollMax);
    // An unchanged value refills nothing, so a caller that has altered the rows must refill them
    // itself, as CheckAll does.
    if (value == m_scrollValue)
        return;
    m_scrollValue = value;
    ScrollChange();
}

// The refill comes first because the selection stays on its visible row while the file under it
// changes. With row 3 selected, scrolling from 0 to 1 moves the path from table row 3 to 4, read
// from the refilled row.
void ResultsGrid::ScrollChange() {
    FillResultsGrid(GridFill::Refill);
    if (m_gridSelection != NoSelection)
        SelectGridRow(m_gridSelection);
}

void ResultsGrid::ArrowWizard(Qt::Key key) {
    const int r = m_gridSelection == NoSelection ? 0 : m_gridSelection;
    if (key == Qt::Key_Up) {
        // On the first row the window moves instead of the selection: at a scroll value of 3, Up
        // scrolls to 2 and row 0 stays selected.
        if (r <= 0) {
            if (m_scrollValue > 0)
                SetScrollValue(m_scrollValue - 1);
        } else {
            SelectGridRow(r - 1);
        }
    } else if (key == Qt::Key_Down) {
        // Below the last file there is nothing to choose: an empty row selected would leave
        // the actions aimed at no file.
        if (m_scrollValue + r + 1 >= m_run.Table.RowCount()) {
            // A single file with nothing selected also ends up here, since 0 + 0 + 1 reaches the
            // count of 1; the key then selects that file.
            if (m_gridSelection == NoSelection && m_scrollValue < m_run.Table.RowCount())
                SelectGridRow(0);
            return;
        }
        // On the bottom row the window moves by one: with 20 files at scroll value 0, Down on row
        // 7 scrolls to 1 and row 7 then shows table row 8.
        if (r == VisibleRows - 1) {
            if (m_scrollValue < m_scrollMax)
                SetScrollValue(m_scrollValue + 1);
        } else {
            SelectGridRow(r + 1);
        }
    }
}

void ResultsGrid::ClickRow(int i) {
    // Selecting comes first because a changed path writes the search summary into the details box,
    // which the file's details then replace.
    SelectGridRow(i);
    if (m_fullPath.isEmpty()) {
        SummaryPanel().IconPictureVisible = false;
        return;
    }
    // The icon shows only if the file could still be described.
    SummaryPanel().IconPictureVisible = ShowFileDetails(DetailsMode::FileDetails);
}

void ResultsGrid::CheckRow(int i, bool checked) {
    if (i < 0 || i >= VisibleRows)
        return;
    // The mark is kept twice: the row's copy is for display, while the table's survives scrolling
    // and decides what is removed.
    m_rows[size_t(i)].checked = checked;
    ResultTable& table = m_run.Table;
    const int r = m_scrollValue + i;
    if (r < table.RowCount())
        table.SetChecked(r, checked);
}

void ResultsGrid::CheckAll() {
    SummaryPanel().IconPictureVisible = false;
    // Read before anything changes, since it decides whether this click checks or unchecks. The
    // loop then covers the whole table, not just the visible rows.
    const bool wasChecked = CheckAllToggle();
    const int last = qMin(m_scrollMax, m_run.Table.RowCount() - 1);
    for (int r = 0; r <= last; ++r)
        m_run.Table.SetChecked(r, !wasChecked);
    m_checkAllPlaced = !wasChecked;
    SetScrollValue(0);
    // Needed when the grid is already at 0: SetScrollValue then returns early and the new marks
    // would not appear.
    FillResultsGrid(GridFill::Refill);
    SelectGridRow(0);
}

// --- The actions --------------------------------------------------------------------------

void ResultsGrid::CarryOutPendingRestore() {
    if (!m_run.RestoreAccessDate)
        return;
    // An unknown day does not parse to a valid date, so there is nothing to put back and the file
    // is left alone.
    const QDate day = DayFromText(m_rememberedDay);
    if (day.isValid())
        PutBackAccessDate(m_rememberedPath, day, m_run.RestoreAccessDate);
}

void ResultsGrid::Close() {
    CloseSearchLog();
    // Uses the run's restore flag, so it comes before the run is reset below.
    CarryOutPendingRestore();
    SetScrollValue(0);
    FillResultsGrid(GridFill::Clear);
    TheToolEvents().Happened({ToolStep::GridClosed});
    ResetSearch(m_run, PanelId::FileSearchFrame);
    ResetSearch(m_run, PanelId::QuickFrame);
}

void ResultsGrid::Explore() {
    if (m_fullPath.isEmpty()) {
        TheMessages().Beep();
        return;
    }
    // Just one path and day are remembered, so the previous file's date must be dealt with before
    // this one replaces them.
    CarryOutPendingRestore();
    // Column 6 holds the day the search found: a day text, or " Unknown".
    const int row = MoveRow();
    const QString path = TableRowPath(row);
    const QString day = row >= 0 ? m_run.Table.Cell(row, 6) : QString();
    if (ThePlatform().OpenAssociated(path) == OpenResult::NoProgram) {
        TheReviews().ShowOpenWith(path);
        // With no program for the file and no known day there is no date to restore, so nothing is
        // remembered. With a valid day the code goes on and remembers it, as it does for the other
        // open results.
        if (!DayFromText(day).isValid()) {
            m_run.RestoreAccessDate = false;
            return;
        }
    }
    m_run.RestoreAccessDate = true;
    m_rememberedPath = path;
    m_rememberedDay = day;
}

void ResultsGrid::Properties() {
    ProgressHost& host = TheProgress();
    if (m_fullPath.isEmpty()) {
        TheMessages().Beep();
        return;
    }
    host.SetBusyCursor(true);
    host.Yield();
    // Takes the path from the table; m_fullPath is lower-case display text and serves above only
    // to tell whether a file is chosen.
    TheReviews().ShowProperties(SelectedPath());
    host.SetBusyCursor(false);
}

bool ResultsGrid::BeginMove() {
    if (m_fullPath.isEmpty()) {
        TheMessages().Beep();
        return false;
    }
    return true;
}

void ResultsGrid::RecycleAll() {
    CarryOutPendingRestore();
    RemoveCheckedFiles(RemoveOperation::Recycle);
}

void ResultsGrid::DeleteAll() {
    // Happens before the question, so the date is put back even if the user then declines.
    CarryOutPendingRestore();
    // With the warning turned off the question is skipped and the removal starts at once. An
    // answer of 2 leaves the files as they are.
    if (ThePreferences().ShowRemoveWarning &&
        TheMessages().AskMessageForm(
            QStringLiteral("This will permanently remove the files you have "
                           "checked. Do you wish to continue?"),
            QStringLiteral("2")) == 2)
        return;
    RemoveCheckedFiles(RemoveOperation::Delete);
}

void ResultsGrid::RemoveCheckedFiles(RemoveOperation how) {
    ProgressHost& host = TheProgress();
    SummaryPanel().RunState = SearchRunState::Finished;
    // View Log stays disabled until the log has been closed at the end.
    SummaryPanel().SRButton0Enabled = false;
    TheToolEvents().Happened({ToolStep::RemovalStarted});
    host.RefreshCounters();
    TheMessages().ShowMessage(QStringLiteral("Working..."));
    host.Yield();

    // Unchecked rows are visited too: they are logged and counted as ignored. If two of three
    // files are checked and both are removed, RemovedCount grows by 2 and IgnoredCount by 1.
    for (int r = 0; r < m_run.Table.RowCount(); ++r) {
        const QString path = TableRowPath(r);
        // A file gone since the search takes no room and is no error: the removal below tells
        // the user once, when the row was checked, and nothing needs telling when it was not.
        FindData now;
        // Measured before the removal, because afterwards there is no file left to measure. It is
        // added to the reclaimed bytes only when the removal succeeds.
        const qint64 actual = ThePlatform().Describe(path, now)
                                  ? FileInfo(path, InfoActualSpace, FactsByPath()).toLongLong()
                                  : 0;
        // Nothing is removed that the log could not record; the failed write has told the
        // user why, once, and the rows after it stay as they are.
        if (!LogGridRow(r, path, m_run.Table.Cell(r, 3), actual))
            break;
        TheMessages().ShowMessage(PathCodec::DisplayText(path));
        VerifiedAction action = ActionIgnored;
        // An unchecked row never reaches RemoveFile; it takes the Failed status, and RefusalAction
        // picks the action to log for it.
        const RemoveStatus status =
            m_run.Table.IsChecked(r)
                ? RemoveFile(path, QString(), how, m_run.Table.Identity(r), m_run.Counters)
                : RemoveStatus::Failed;
        if (status == RemoveStatus::Done) {
            m_run.Counters.BytesReclaimed += actual;
            ++m_run.Counters.RemovedCount;
            action = how == RemoveOperation::Recycle ? ActionRecycled : ActionDeleted;
        } else {
            ++m_run.Counters.IgnoredCount;
            action = RefusalAction(status);
        }
        LogVerifiedFile(VerifiedEntry::ActionOnly, action, m_run.Counters);
        host.RefreshCounters();
        host.Yield();
    }

    // Also reached when logging stopped the loop, so the summary then covers the rows handled up
    // to that point. It has to be written before the log is closed.
    FinishRemovals();
    WriteLogSummary(m_run.Counters);
    CloseSearchLog();
    SummaryPanel().SRButton0Enabled = true;
    host.RefreshCounters();
    TheMessages().ShowMessage(QStringLiteral("Done."));
    SetScrollValue(0);
    FillResultsGrid(GridFill::Clear);
}

// Returns false only when the file is gone, in which case the box falls back to the search
// summary.
bool ResultsGrid::ShowFileDetails(DetailsMode mode) {
    if (mode == DetailsMode::SearchSummary) {
        m_resultsInfo = ResultsInfoText(SummaryPanel().CriteriaLabel, m_run.Counters);
        return true;
    }
    if (mode != DetailsMode::FileDetails)
        return true;
    const QString path = SelectedPath();
    // The facts of this file, not of whatever the walk looked at last. A file deleted since
    // the search has none to show: the user hears that once, instead of one error for each
    // fact that cannot be read.
    ::FindData found;
    if (!ThePlatform().Describe(path, found)) {
        Tell(TheMessages(), AlreadyGoneText(path), MsgIcon::Information);
        m_resultsInfo = ResultsInfoText(SummaryPanel().CriteriaLabel, m_run.Counters);
        return false;
    }
    // All the lines below use the facts from this one Describe call, so they belong to the same
    // look at the file.
    const FileFacts facts = FactsOf(found);
    m_resultsInfo =
        PathCodec::DisplayText(path).toUpper() + CrLf +
        QStringLiteral("Last Accessed On:\t") + DetailsDay(FileInfo(path, InfoLastAccess, facts)) +
        CrLf + QStringLiteral("Last Modified On:\t") +
        DetailsDay(FileInfo(path, InfoLastWrite, facts)) + CrLf + QStringLiteral("Created On:\t") +
        DetailsDay(FileInfo(path, InfoCreation, facts)) + CrLf + QStringLiteral("File Size:\t\t") +
        DetailsBytes(FileInfo(path, InfoSize, facts)) + CrLf +
        QStringLiteral("Actual Space Used:\t") +
        DetailsBytes(FileInfo(path, InfoActualSpace, facts)) + CrLf +
        QStringLiteral("Space Wasted:\t") + DetailsBytes(FileInfo(path, InfoWastedSpace, facts)) +
        CrLf + QStringLiteral("Attributes: \t") + FileInfo(path, InfoAttributes, facts).toString() +
        CrLf + QStringLiteral("Executable Type: \t ") +
        FileInfo(path, InfoExecutableType, facts).toString() + CrLf +
        QStringLiteral("Version: \t\t ") + FileInfo(path, InfoVersion, facts).toString();
    return true;
}

void ResultsGrid::OpenFolder() {
    QString folder;
    // Goes by the row last passed to SelectGridRow, not by the full path. With a scroll value of 4
    // and row 2, the folder is column 1 of table row 6; a row past the last file leaves it empty.
    if (m_lastGridRow >= 0 && m_lastGridRow < VisibleRows) {
        const int row = m_scrollValue + m_lastGridRow;
        if (row < m_run.Table.RowCount())
            folder = m_run.Table.Cell(row, 1);
    }
    // An empty row keeps no folder: that is a folder that cannot be opened.
    TellFolderNotOpened(folder, folder.isEmpty() ? OpenResult::NotFound
                                                 : ThePlatform().OpenAssociated(folder));
}
