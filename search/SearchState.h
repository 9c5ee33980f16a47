// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "platform/Platform.h"
#include "search/PanelId.h"
#include "search/FileInfo.h"
#include "search/PanelOptions.h"
#include "search/ResultTable.h"
#include "search/SearchModes.h"
#include "search/ToolbarModes.h"
#include "search/WalkFilters.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

// A table of texts with a fixed number of columns, rows numbered from 0.
template <int Columns> class TextTable {
public:
    // The texts, and what the walk saw of the row's file (not shown): a change to the file
    // acts only on the entry that is still that file.
    using Cells = std::array<QString, Columns>;
    struct Row : Cells {
        FileIdentity Identity;
    };

    int RowCount() const { return int(m_rows.size()); }
    bool Empty() const { return m_rows.empty(); }
    void Clear() { m_rows.clear(); }
    Row& AppendRow() { return m_rows.emplace_back(); }
    Row& operator[](int row) { return m_rows.at(size_t(row)); }
    const Row& operator[](int row) const { return m_rows.at(size_t(row)); }
    QString& Cell(int row, int column) { return m_rows.at(size_t(row)).at(size_t(column)); }
    const QString& Cell(int row, int column) const {
        return m_rows.at(size_t(row)).at(size_t(column));
    }
    void RemoveRow(int row) { m_rows.erase(m_rows.begin() + row); }
    // Makes rows 0 to rows - 1 exist, keeping the earlier ones.
    void EnsureRows(int rows) {
        if (int(m_rows.size()) < rows)
            m_rows.resize(size_t(rows));
    }

private:
    std::vector<Row> m_rows;
};

using ResultTableType = ResultTable;
// Columns: 0 key, 1 name, 2 folder.
using DuplicateTableType = TextTable<3>;

// The one record of the current search, shared by every tool, dialog and the walk. One
// user-interface thread reads and writes it, so it needs no locking. Counters are 64-bit:
// a walk over millions of files must not wrap.
struct SearchState {
    // The walk
    SearchModeCode SearchMode = SearchModeCode::None;
    QString PatternText;
    FolderFilterCode FolderFilter = FolderFilterCode::VisitAll;
    FileFilterCode FileFilter = FileFilterCode::TakeAll;
    bool CancelRequested = false;
    bool SearchIdle = true;
    bool PathChosen = false;
    QString CurrentFolder;
    QString CurrentFileName;
    QString CurrentFilePath;
    ::FindData FindData;
    // The folder the running walk started at, as given and with its links resolved: the
    // anchor of every found file's record.
    QString WalkRoot;
    QString WalkRealRoot;
    // Where the progress strip's next block goes.
    qint32 ProgressX = 0;

    // Counters
    qint64 TypeMatchCount = 0;
    qint64 CriteriaMatchCount = 0;
    qint64 BytesReclaimed = 0;
    qint64 RemovedCount = 0;
    qint64 IgnoredCount = 0;
    // Matches that a removal failed on or left alone because they changed since the search;
    // a file already gone is not among them. The command line's exit status reads it.
    qint64 NotRemovedCount = 0;
    qint64 FolderMatchCount = 0;
    qint64 ScannedBytes = 0;
    qint64 ClusterSize = 0;
    // (device, inode) of the files with more than one name that the waste analysis has
    // counted; emptied when an analysis starts.
    std::set<std::pair<quint64, quint64>> CountedLinks;

    ResultTableType ResultTable;
    DuplicateTableType DuplicateTable;
    qint64 DuplicateCount = 0;

    // Flags shared with the dialogs and the shell
    bool RestoreAccessDate = false;
    qint16 MessageAnswer = 0;
    bool ShowGroupNotFound = false;
    bool ShowRemoveWarning = false;
    bool ShowLogTooLarge = false;
    bool ShowColourWarning = false;
    QString CacheDirectory;
    bool HasFreeSpaceEx = false;
    ClusterSizeCache ClusterSizes;

    // The panels' field values that the tools read.
    PanelFields Panels;
};

SearchState& TheSearch();

// The record of the file the walk is at (FindData below WalkRoot).
FileIdentity CurrentFileIdentity();
// What FileInfo is to know of the file the walk is at: FindData, the free-space flag and the
// drives' cluster sizes measured so far.
FileFacts CurrentFileFacts();
// The same for any file the walk handed over: its facts with the drives' figures.
FileFacts FactsOf(const ::FindData& found);
// Whether type icons are the small ones: they are for Duplicate Search rows.
bool SmallTypeIcons();

// Clears what a finished or abandoned search leaves behind, and the given tool panel's fields
// (FileSearchFrame, DuplicateSearchFrame, StatsFrame or QuickFrame).
void ResetSearch(PanelId panel);
