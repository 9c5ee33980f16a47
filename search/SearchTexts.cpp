// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchTexts.h"

#include "search/SearchState.h"
#include "search/TextFormats.h"

QString FoldersMatchedText() {
    return QStringLiteral("Done.") + NumberText(TheSearch().FolderMatchCount) +
           QStringLiteral(" folder(s) contained matching file types.");
}

QString ResultsInfoText() {
    const SearchState& s = TheSearch();
    const QString crLf = QStringLiteral("\r\n");
    return QStringLiteral("The files below match the following criteria:") + crLf +
           s.Panels.summary.CriteriaLabel + crLf + QString(71, QLatin1Char('-')) + crLf +
           QLatin1String(TypeMatchesText) + NumberText(s.TypeMatchCount) + crLf +
           QStringLiteral("Files matching the criteria:") + NumberText(s.CriteriaMatchCount) + crLf;
}
