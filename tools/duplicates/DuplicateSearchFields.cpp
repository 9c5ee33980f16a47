// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/DuplicateSearchFields.h"

#include "platform/PathCodec.h"
#include "search/SearchTexts.h"

#include <algorithm>

// Keeps the one set of Duplicate Search choices and turns such a set into the lines at the head of
// a search's log. The fields are a function-local static built on the first call, and callers get
// a reference, so a change made through it shows in later calls. The two public line builders
// differ only in the text they put after " search in "; one shared helper makes the rest.
DuplicateSearchFields& DuplicateSearchPanel() {
    static DuplicateSearchFields fields;
    return fields;
}

void ResetDuplicateSearchFields() {
    DuplicateSearchFields& d = DuplicateSearchPanel();
    d.DSTypes.clear();
    d.DSTypesTag.clear();
    d.DSIgnoreFile = true;
    d.DSIgnoreDIR = true;
    d.DSSize = false;
    d.DSVersion = false;
    // The vector keeps its length, one entry for each drive row, and only the checks go.
    std::fill(d.DriveCheck.begin(), d.DriveCheck.end(), false);
    d.SingleOption = 0;
}

namespace {

// A checked option is named after one blank.
QString Option(const char* name) {
    return QLatin1Char(' ') + QLatin1String(name);
}

QStringList DuplicateLines(const DuplicateSearchFields& d, const QString& searchIn) {
    QStringList lines;
    lines << QStringLiteral("DUPLICATE ") + d.DSTypes;
    lines << QStringLiteral(" search in ") + searchIn;
    if (d.DSIgnoreDIR)
        lines << Option(IgnoreHiddenFoldersText);
    if (d.DSIgnoreFile)
        lines << Option(IgnoreHiddenFilesText);
    if (d.DSSize)
        lines << Option(MatchingSizesText);
    if (d.DSVersion)
        lines << Option(MatchingVersionsText);
    return lines;
}

} // namespace

QStringList DuplicateCriteriaLines(const DuplicateSearchFields& d, const QString& folder) {
    return DuplicateLines(d, PathCodec::DisplayText(folder));
}

QStringList DuplicateSpanCriteriaLines(const DuplicateSearchFields& d, const QStringList& roots) {
    QString drives;
    for (const QString& root : roots)
        drives += PathCodec::DisplayText(root) + QStringLiteral("  ");
    return DuplicateLines(d, drives);
}
