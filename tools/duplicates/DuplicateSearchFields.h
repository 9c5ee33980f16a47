// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The values Duplicate Search reads from its panel's controls. The panel's widgets edit them
// and follow them after a reset, so the logic and its tests never need a widget.
struct DuplicateSearchFields {
    QString DSTypes;
    QString DSTypesTag;
    bool DSIgnoreFile = true;
    bool DSIgnoreDIR = true;
    bool DSSize = false;
    bool DSVersion = false;
    int SingleOption = 0; // 0 single path, 1 span drives
    std::vector<bool> DriveCheck;
    QStringList DriveRoot;  // the drive rows' roots, "/"-ended
    QStringList DriveLabel; // their captions: root, two blanks, kind text
    QString DSDir;
};

// The one Duplicate Search panel of the program.
DuplicateSearchFields& DuplicateSearchPanel();

// The choices back as the panel first shows them; the drive rows and the folder stay.
void ResetDuplicateSearchFields();

// The criteria lines a Duplicate Search writes at the head of its log. folder is the chosen
// folder as its folder list shows it (no final "/" except for the root).
QStringList DuplicateCriteriaLines(const DuplicateSearchFields& d, const QString& folder);
// Across drives: the " search in " line names each checked drive's root, each followed by two
// blanks.
QStringList DuplicateSpanCriteriaLines(const DuplicateSearchFields& d, const QStringList& roots);
