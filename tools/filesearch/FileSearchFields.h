// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The values File Search reads from its panel's controls. The panel's widgets edit them and
// follow them after a reset, so the logic and its tests never need a widget.
struct FileSearchFields {
    QString FSFileTypes;
    QString FSFileTypesTag; // the resolved pattern list behind the field's text
    QString FSCriterion;
    QString FSDate;
    bool FSDateEnabled = true;
    bool FSDateWhite = true;
    QString FSFileSize;
    bool FSGrid = false;
    bool FSHiddenFiles = true;
    bool FSHiddenDir = true;
    QString FSDir; // the folder chosen in the folder list, "/"-ended
};

// The one File Search panel of the program.
FileSearchFields& FileSearchPanel();

// The panel as it first appears, on the folder last chosen.
void ResetFileSearchFields();

// The criteria lines a File Search writes at the head of its log; folder as the user chose it.
QStringList FileSearchCriteriaLines(const FileSearchFields& f, const QString& folder);
