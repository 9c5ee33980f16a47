// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/QuickOption.h"

#include <QString>
#include <QStringList>
#include <array>

// The values Quick Clean reads from its panel's controls. The panel's widgets edit them and
// follow them after a reset, so the logic and its tests never need a widget.
struct QuickCleanFields {
    // By QuickOption. TmpFiles and ReviewFirst checked, Recycle cleared and disabled: the
    // panel as it first appears.
    std::array<bool, QuickOption::Count> QuickCleanOptions{true,  false, false, false, false,
                                                           false, false, false, false, true};
    std::array<bool, QuickOption::Count> OptionEnabled{true, true, true, true,  true,
                                                       true, true, true, false, true};
    QString QuickTypes;
    QString QuickTypesTag;
    QString QuickDir; // as the folder list shows it: "/" for the root, else without a final "/"
    // The patterns that QuickTypes stands for when it holds QuickCleanMarker.
    QString PatternText;
};

// ReviewFirst decides whether Recycle can be chosen: a review removes nothing, so it has
// nowhere to send files. The panel names its main button after ReviewFirst too.
void ApplyReviewFirstRule(QuickCleanFields& q);

// The one Quick Clean panel of the program.
QuickCleanFields& QuickCleanPanel();

// The panel as it first appears, on the folder last chosen (and whether the user chose it).
void ResetQuickCleanFields();

// The criteria lines a Quick Clean writes at the head of its log. folder is the chosen folder
// as its folder list shows it (no final "/" except for the root).
QStringList QuickCleanCriteriaLines(const QuickCleanFields& q, const QString& patternText,
                                    const QString& folder);
// Quick Clean's criteria as its summary text lists them; the log's lines above are these,
// each after one blank but for the closing Recycle Bin line.
QStringList QuickCleanCriteria(const QuickCleanFields& q, const QString& patternText,
                               const QString& folder);
