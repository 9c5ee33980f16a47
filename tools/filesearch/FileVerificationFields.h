// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "search/SearchLog.h"

#include <QString>
#include <QVariant>

// What the File Verification dialog shows for the file under review. The matcher fills it
// before each review and the log's entry is its labels, so the log holds exactly what the
// user saw. The dialog acts on Path, the real path.
struct FileVerificationFields : VerifiedFileLabels {
    QString Path;
    QString Folder;            // the folder Path is in, "/"-ended
    QString IconName;          // theme icon of the file's type (IconMan)
    QString GenericIconName;   // its generic fallback
    QVariant AccessLabelTag;   // the last-access day as FileInfo gave it (QDate or " Unknown")
    qint64 ActualLabelTag = 0; // actual space used in bytes
    FileIdentity Identity;     // what the walk saw of the file; every action compares with it
};

// The one File Verification dialog's fields.
FileVerificationFields& FileVerificationPanel();
