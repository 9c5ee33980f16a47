// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/quickclean/QuickCleanFields.h"

#include "platform/PathCodec.h"

// Keeps the one set of panel values that lives as long as the program, and turns such values into
// criteria text. A reset assigns new values to that shared object in place, so references to it
// stay valid. The rule and the criteria builders work on whatever fields they are given, and the
// log's lines are made from the summary's lines.
QuickCleanFields& QuickCleanPanel() {
    static QuickCleanFields fields;
    return fields;
}

void ResetQuickCleanFields() {
    QuickCleanFields& panel = QuickCleanPanel();
    // Taken out before the assignment below, which would otherwise clear it.
    QString folder = std::move(panel.QuickDir);
    panel = QuickCleanFields();
    panel.QuickDir = std::move(folder);
}

void ApplyReviewFirstRule(QuickCleanFields& q) {
    if (q.QuickCleanOptions[QuickOption::ReviewFirst]) {
        q.OptionEnabled[QuickOption::Recycle] = false;
        q.QuickCleanOptions[QuickOption::Recycle] = false;
    } else {
        // Recycle can be chosen again but stays cleared; an earlier choice is not restored.
        q.OptionEnabled[QuickOption::Recycle] = true;
    }
}

QStringList QuickCleanCriteria(const QuickCleanFields& q, const QString& patternText,
                               const QString& folder) {
    QStringList lines;
    lines << QStringLiteral("Remove files matching the following pattern(s):");
    // Only the last ";" goes: "*.tmp;*.bak;" is listed as "*.tmp;*.bak".
    if (!patternText.isEmpty())
        lines << patternText.chopped(patternText.endsWith(QLatin1Char(';')) ? 1 : 0);
    if (q.QuickCleanOptions[QuickOption::BrowserCache])
        lines << QStringLiteral("Temporary Internet Files");
    if (q.QuickCleanOptions[QuickOption::EmptyFiles])
        lines << QStringLiteral("Zero Length Files");
    lines << QStringLiteral("Search in: ") + PathCodec::DisplayText(folder);
    // Must stay the last line: QuickCleanCriteriaLines strips the blank from whatever line comes
    // last.
    if (q.QuickCleanOptions[QuickOption::Recycle])
        lines << QStringLiteral("Files will be sent to the Recycle Bin.");
    return lines;
}

QStringList QuickCleanCriteriaLines(const QuickCleanFields& q, const QString& patternText,
                                    const QString& folder) {
    QStringList lines;
    for (const QString& line : QuickCleanCriteria(q, patternText, folder))
        lines << QLatin1Char(' ') + line;
    // The Recycle Bin line has always been written without the blank.
    if (q.QuickCleanOptions[QuickOption::Recycle])
        lines.last().remove(0, 1);
    return lines;
}
