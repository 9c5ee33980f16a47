// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TestTree.h"
#include "search/FileInfo.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "tools/duplicates/DuplicateCollector.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/duplicates/DuplicateStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// Fixture trees and the duplicate candidates the walk would have collected from them.
namespace DuplicateFixture {

inline void MakeFile(const QString& path, qint64 size = 1) {
    TestTree(QFileInfo(path).path()).FileOfSize(path, size);
}

// The candidates the tests collect, as a run's walks would have; each test starts it empty.
inline DuplicateStore& Candidates() {
    static DuplicateStore store;
    return store;
}

// Hands path to the collector as the walk does in a Duplicate Search, with the key parts the
// panel asks for.
inline void Collect(RunRecord& run, const QString& path) {
    run.Mode = SearchModeCode::Duplicates;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    FindData facts;
    QVERIFY(ThePlatform().Describe(path, facts));
    facts.name = name;
    const QString root; // no walk root: the record names the file by its path alone
    const DuplicateSearchFields& d = DuplicateSearchPanel();
    DuplicateCollector(Candidates(), {d.DSSize, d.DSVersion}, run.Counters)
        .Take(FoundFile{facts, folder, name, path, root, root});
}

// The lines of the log between the results heading and the summary.
inline QStringList ResultLines() {
    QFile f(SearchLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no log>")};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    qsizetype at = lines.indexOf(QStringLiteral("Search Results:"));
    if (at < 0)
        at = lines.indexOf(QStringLiteral("Search Results"));
    lines = lines.mid(at + 2);
    const qsizetype summary =
        lines.indexOf(QRegularExpression(QStringLiteral("^Files matching the file type")));
    if (summary >= 1)
        lines = lines.mid(0, summary - 1);
    if (!lines.isEmpty() && lines.last().isEmpty() && summary < 0)
        lines.removeLast(); // the line end of the last line
    return lines;
}

// The log lines of one member of a set, as the review dialog writes them.
inline QStringList MemberLines(const QString& path, const QString& version, qint64 size,
                               const QString& date) {
    return {QStringLiteral("  \u20AC") + path.toLower(),
            QStringLiteral("              Version: ") + version,
            QStringLiteral("              File Size: ") + QString::number(size),
            QStringLiteral("              Last Accessed:") + date};
}

inline QString Today() {
    return DayValueText(QVariant(QDate::currentDate()));
}

} // namespace DuplicateFixture
