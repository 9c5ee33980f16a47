// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/MatchFile.h"

#include "search/FileInfo.h"
#include "search/MatchFacts.h"
#include "search/SearchState.h"
#include "search/TextFormats.h"

namespace {

void MatchDuplicate(const QString& path) {
    SearchState& s = TheSearch();
    const DuplicateSearchFields& d = s.Panels.duplicates;
    QString key = s.CurrentFileName;
    if (d.DSSize)
        key +=
            QChar(DuplicateSeparator) + NumberText(NumberFact(path, InfoSize, CurrentFileFacts()));
    if (d.DSVersion)
        key += QChar(DuplicateSeparator) + TextFact(path, InfoVersion, CurrentFileFacts());
    key += QChar(DuplicateSeparator) +
           QStringLiteral("%1").arg(s.DuplicateCount, 5, 10, QLatin1Char('0'));
    // Entries are kept in walk order, entry i beside table row i; the set finding orders them.
    s.Panels.duplicates.DuplicatesList << key;
    s.DuplicateTable.EnsureRows(int(s.DuplicateCount + 1));
    s.DuplicateTable.Cell(int(s.DuplicateCount), 1) = s.CurrentFileName;
    s.DuplicateTable.Cell(int(s.DuplicateCount), 2) = s.CurrentFolder;
    s.DuplicateTable[int(s.DuplicateCount)].Identity = CurrentFileIdentity();
    ++s.DuplicateCount;
}

} // namespace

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
    MatchFile(TheSearch().CurrentFilePath);
}

void MatchFile(const QString& path) {
    SearchState& s = TheSearch();
    ++s.TypeMatchCount;
    if (s.SearchMode != SearchModeCode::Duplicates)
        return;
    try {
        MatchDuplicate(path);
    } catch (const FactFailed&) {
        ReportFactFailure(path);
    }
}
