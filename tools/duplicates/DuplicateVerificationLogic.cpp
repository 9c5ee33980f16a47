#include "tools/duplicates/DuplicateVerificationLogic.h"

#include "search/HostMessages.h"
#include "search/OpenNotice.h"
#include "search/RemoveFile.h"
#include "search/SearchHost.h"
#include "search/SearchLog.h"
#include "search/SearchState.h"

void DuplicateVerificationLogic::AddInformation(const QString& aName, const QString& aLocation,
                                                const QString& aVersion, qint64 aSize,
                                                const QVariant& aDate,
                                                const FileIdentity& identity) {
    DuplicateRow row;
    row.identity = identity;
    row.name = aName;
    row.location = aLocation;
    row.version = aVersion;
    row.size = QString::number(aSize);
    row.date = DayValueText(aDate);
    if (aDate.typeId() == QMetaType::QDate)
        row.day = aDate.toDate();
    row.icon = TypeNameAndIcon(row.FullPath(), SmallTypeIcons());
    TheHost().Yield();
    m_rows.push_back(row);
    LogDuplicateMember(row.FullPath(), row.version, aSize, aDate);
}

void DuplicateVerificationLogic::ShadeAll() {
    m_shaded = true;
}

void DuplicateVerificationLogic::ClearGrid() {
    m_rows.clear();
    m_selectedRow = NoRow;
    m_shaded = false;
    m_fileNameLabel.clear();
    m_fileNameVisible = false;
    m_foldersIconVisible = false;
}

void DuplicateVerificationLogic::SelectRow(int k) {
    if (k < 0 || k > LastRow())
        return;
    m_selectedRow = k;
    m_fileNameLabel = m_rows[size_t(k)].FullPath();
    m_fileNameVisible = true;
    m_foldersIconVisible = true;
}

void DuplicateVerificationLogic::RelocateRow(int row, const QString& folder) {
    if (row < 0 || row > LastRow())
        return;
    DuplicateRow& moved = m_rows[size_t(row)];
    moved.location = folder;
    // From now on the row's file is the one in its new folder.
    moved.identity = IdentityOfPath(moved.FullPath());
}

void DuplicateVerificationLogic::PressButton(int index) {
    switch (index) {
    case 0:
        Next();
        break;
    case 1:
        Explore();
        break;
    case 2:
        Move();
        break;
    case 3:
        Recycle();
        break;
    case 4:
        Delete();
        break;
    case 5:
        Cancel();
        break;
    default:
        break;
    }
}

void DuplicateVerificationLogic::Next() {
    ClearGrid();
    TheHost().ShowMessage(QStringLiteral("Checking..."));
    m_visible = false;
}

void DuplicateVerificationLogic::Unload() {
    ClearGrid();
    PutBack();
    m_visible = false;
}

void DuplicateVerificationLogic::Release() {
    PutBack();
    m_visible = false;
}

void DuplicateVerificationLogic::PutBack() {
    PutBackAccessDate(m_rememberedPath, m_rememberedDay, TheSearch().RestoreAccessDate);
}

void DuplicateVerificationLogic::Remember(const DuplicateRow& row) {
    TheSearch().RestoreAccessDate = true;
    m_rememberedPath = row.FullPath();
    m_rememberedDay = row.day;
}

void DuplicateVerificationLogic::Explore() {
    PutBack();
    if (m_fileNameLabel.isEmpty() || !RowSelected()) {
        TheHost().Beep();
        return;
    }
    const DuplicateRow& row = m_rows[size_t(m_selectedRow)];
    const QString path = row.FullPath();
    if (ThePlatform().OpenAssociated(path) == OpenResult::NoProgram) {
        TheHost().ShowOpenWith(path);
        if (row.day.isValid())
            Remember(row);
        else
            TheSearch().RestoreAccessDate = false;
    } else if (row.day.isValid()) {
        Remember(row);
    }
}

void DuplicateVerificationLogic::Move() {
    if (m_fileNameLabel.isEmpty() || !RowSelected()) {
        TheHost().Beep();
        return;
    }
    const int row = m_selectedRow;
    TheSearch().RestoreAccessDate = false;
    SearchHost& host = TheHost();
    if (host.HasMoveTo())
        host.MoveDuplicate(*this, row, m_rows[size_t(row)].FullPath());
    if (row <= LastRow())
        m_fileNameLabel = m_rows[size_t(row)].FullPath();
}

void DuplicateVerificationLogic::Recycle() {
    if (m_fileNameLabel.isEmpty() || !RowSelected()) {
        TheHost().Beep();
        return;
    }
    Remove(RemoveOperation::Recycle);
}

void DuplicateVerificationLogic::Delete() {
    if (m_fileNameLabel.isEmpty() || !RowSelected()) {
        TheHost().Beep();
        return;
    }
    SearchState& s = TheSearch();
    if (s.ShowRemoveWarning) {
        FlushSearchLog();
        if (AskRemoveFilePermanently(TheHost()) == 2)
            return;
    }
    Remove(RemoveOperation::Delete);
}

void DuplicateVerificationLogic::Remove(RemoveOperation operation) {
    SearchState& s = TheSearch();
    // A log that could not be written has stopped the search: nothing more is removed.
    if (SearchLogFailed())
        return;
    const DuplicateRow& row = m_rows[size_t(m_selectedRow)];
    const QString path = row.FullPath();
    const qint64 actual = FileInfo(path, InfoActualSpace, CurrentFileFacts()).toLongLong();
    const RemoveStatus status = RemoveFile(path, QString(), operation, row.identity);
    if (status == RemoveStatus::LeftAlone || status == RemoveStatus::Gone) {
        // Not the file the set showed: ignored, and off the list, since no action can reach it.
        ++s.IgnoredCount;
        RemoveSelectedRow();
        return;
    }
    if (status != RemoveStatus::Done)
        return;
    s.BytesReclaimed += actual;
    ++s.RemovedCount;
    s.RestoreAccessDate = false;
    LogDuplicateAction(operation == RemoveOperation::Recycle, path);
    RemoveSelectedRow();
}

void DuplicateVerificationLogic::RemoveSelectedRow() {
    if (!RowSelected()) {
        TheHost().Beep();
        return;
    }
    if (LastRow() == 0) {
        Next();
        return;
    }
    m_rows.erase(m_rows.begin() + m_selectedRow);
    if (m_selectedRow > LastRow())
        m_selectedRow = NoRow;
    m_fileNameLabel = RowSelected() ? m_rows[size_t(m_selectedRow)].FullPath() : QString();
}

void DuplicateVerificationLogic::Cancel() {
    FlushSearchLog();
    if (!AskCancelSearch(TheHost()))
        return;
    ClearGrid();
    LogVerifiedFile(VerifiedEntry::ActionOnly, ActionCancelSearch);
    TheSearch().CancelRequested = true;
    PutBack();
    m_visible = false;
}

void DuplicateVerificationLogic::OpenFolder() {
    if (!RowSelected())
        return;
    const QString& folder = m_rows[size_t(m_selectedRow)].location;
    TellFolderNotOpened(folder, ThePlatform().OpenAssociated(folder));
}

void DuplicateVerificationLogic::ShowProperties() {
    if (m_fileNameLabel.isEmpty() || !RowSelected())
        return;
    TheHost().ShowProperties(m_rows[size_t(m_selectedRow)].FullPath());
}
