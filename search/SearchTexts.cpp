// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchTexts.h"

#include "search/TextFormats.h"

QString FoldersMatchedText(const RunCounters& counters) {
    return QStringLiteral("Done.") + NumberText(counters.FolderMatchCount) +
           QStringLiteral(" folder(s) contained matching file types.");
}

QString ResultsInfoText(const QString& criteria, const RunCounters& counters) {
    const QString crLf = QStringLiteral("\r\n");
    // The criteria text goes in unescaped, so line breaks inside it stay line breaks. No blank is
    // put between a caption and its count here, whereas LogSummaryLines adds one after
    // TypeMatchesText.
    return QStringLiteral("The files below match the following criteria:") + crLf + criteria +
           crLf + QString(71, QLatin1Char('-')) + crLf + QLatin1String(TypeMatchesText) +
           NumberText(counters.TypeMatchCount) + crLf +
           QStringLiteral("Files matching the criteria:") +
           NumberText(counters.CriteriaMatchCount) + crLf;
}
