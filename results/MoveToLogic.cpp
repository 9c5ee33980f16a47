// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/MoveToLogic.h"

#include "platform/Platform.h"
#include "results/RefusalAction.h"
#include "search/RemoveFile.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"

MoveToLogic::MoveToLogic(RunRecord& run, MoveCaller caller, const QString& source, int row,
                         const FileIdentity& identity, const VerifiedFileLabels& reviewed)
    : m_run(&run), m_caller(caller), m_source(source), m_row(row), m_identity(identity),
      m_reviewed(reviewed) {
    if (m_identity.known)
        return;
    if (caller == MoveCaller::ResultsGrid && row >= 0 && row < run.Table.RowCount())
        m_identity = run.Table.Identity(row);
}

QString MoveToLogic::NewFolderText(const QString& dirPath) {
    return dirPath.endsWith(QLatin1Char('/')) ? dirPath : dirPath + QLatin1Char('/');
}

bool MoveToLogic::Apply(const QString& dirPath) {
    m_applied = true;
    const QString folder = NewFolderText(dirPath);
    if (SearchLogFailed())
        return true;
    if (m_check && !m_check(folder))
        return false;
    const RemoveStatus status =
        RemoveFile(m_source, folder, RemoveOperation::Move, m_identity, m_run->Counters);
    if (status != RemoveStatus::Done) {
        // The reviewed file's entry is written now or never: the review closes and the search
        // moves on to the next file.
        if (m_caller == MoveCaller::FileVerification)
            LogVerifiedFile(VerifiedEntry::Whole, RefusalAction(status), m_run->Counters,
                            m_reviewed);
        else if (m_caller == MoveCaller::ResultsGrid && status != RemoveStatus::Failed)
            LogMoveRefused(m_source, RefusalAction(status));
        return m_caller != MoveCaller::DuplicateVerification;
    }

    m_moved = true;
    m_newFolder = folder;
    if (m_caller == MoveCaller::FileVerification)
        LogVerifiedFile(VerifiedEntry::Whole, ActionMoved, m_run->Counters, m_reviewed);
    else
        LogMoveRecord(m_source, dirPath);

    if (m_caller == MoveCaller::ResultsGrid) {
        ResultTable& table = m_run->Table;
        if (m_row >= 0 && m_row < table.RowCount()) {
            table.Cell(m_row, 1) = folder;
            table.SetChecked(m_row, false);
            // From now on the row's file is the one in its new folder.
            table.SetIdentity(
                m_row,
                IdentityOfPath(folder + m_source.mid(m_source.lastIndexOf(QLatin1Char('/')) + 1)));
        }
        // The grid's remembered file does not get its day back after a move.
        m_run->RestoreAccessDate = false;
    }
    return true;
}
