/*
 * Moves a file to the chosen folder and brings the log and the results grid into line with it.
 * Apply first runs RemoveFile as a move; the new folder, the log entry and the grid's row follow
 * only when that succeeds.
 */
#include "ui/MoveToLogic.h"

#include "search/RemoveFile.h"
#include "search/SearchLog.h"
#include "search/SearchState.h"

MoveToLogic::MoveToLogic(MoveCaller caller, const QString& source, int row)
    : m_caller(caller), m_source(source), m_row(row) {}

QString MoveToLogic::NewFolderText(const QString& dirPath) {
    return dirPath.endsWith(QLatin1Char('/')) ? dirPath : dirPath + QLatin1Char('/');
}

bool MoveToLogic::Apply(const QString& dirPath, QObject* owner) {
    m_applied = true;
    const QString folder = NewFolderText(dirPath);
    // After a failed move only DuplicateVerification gets false, so true alone does not mean that
    // the file was moved.
    if (RemoveFile(m_source, folder, owner, MoveOperation) != 0)
        return m_caller != MoveCaller::DuplicateVerification;

    m_moved = true;
    m_newFolder = folder;
    if (m_caller == MoveCaller::FileVerification)
        LogVerifiedFile(0, ActionMoved);
    else
        LogMoveRecord(m_source, dirPath);

    SearchState& s = TheSearch();
    if (m_caller == MoveCaller::ResultsGrid) {
        // A row outside the table leaves the cells alone.
        if (m_row >= 0 && m_row < s.ResultTable.RowCount()) {
            s.ResultTable.Cell(m_row, 1) = folder;
            s.ResultTable.Cell(m_row, 5) = QStringLiteral("0");
        }
        // The grid's remembered file does not get its day back after a move.
        s.RestoreAccessDate = false;
    }
    return true;
}
