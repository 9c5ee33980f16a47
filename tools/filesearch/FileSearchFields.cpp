// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/filesearch/FileSearchFields.h"

#include "platform/PathCodec.h"
#include "search/SearchTexts.h"

// Holds the one set of File Search values that the panel and the search logic share, resets it and
// words it for the log. The object is static, so pointers to its fields stay valid, even across a
// reset, which assigns in place.
FileSearchFields& FileSearchPanel() {
    static FileSearchFields fields;
    return fields;
}

void ResetFileSearchFields() {
    FileSearchFields& panel = FileSearchPanel();
    // Taken out first, because the assignment below overwrites each field with its default.
    QString folder = std::move(panel.FSDir);
    panel = FileSearchFields();
    panel.FSDir = std::move(folder);
}

QStringList FileSearchCriteriaLines(const FileSearchFields& f, const QString& folder) {
    // A checked option is named after one blank.
    const auto option = [](const char* name) { return QLatin1Char(' ') + QLatin1String(name); };
    QStringList lines;
    lines << QLatin1Char(' ') + f.FSFileTypes;
    // The list texts end in three characters not meant for show; qMin is needed because chopped
    // must not be asked for more than the text holds.
    lines << QLatin1Char(' ') + f.FSCriterion.chopped(qMin<qsizetype>(3, f.FSCriterion.size())) +
                 QLatin1Char(' ') + f.FSDate;
    if (!f.FSFileSize.isEmpty())
        lines << QStringLiteral(" larger than ") + f.FSFileSize + QStringLiteral(" bytes");
    lines << QStringLiteral(" search in ") + PathCodec::DisplayText(folder);
    if (f.FSHiddenFiles)
        lines << option(IgnoreHiddenFilesText);
    if (f.FSHiddenDir)
        lines << option(IgnoreHiddenFoldersText);
    return lines;
}
