// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "search/QuickOption.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

// What the engine itself writes for a dialog to show. Each tool's panel fields live in the
// tool's own folder, the summary's in results/.

// What the File Verification dialog shows for the file under review. The matcher fills it
// before each review and LogVerifiedFile logs from it, so the log holds exactly what the
// user saw. The dialog acts on Path, the real path.
struct FileVerificationFields {
    QString Path;
    QString Folder; // the folder Path is in, "/"-ended
    QString FileNameLabel;
    QString FileTypeLabel;   // a blank and the type name
    QString IconName;        // theme icon of the file's type (IconMan)
    QString GenericIconName; // its generic fallback
    QVariant AccessLabelTag; // the last-access day as FileInfo gave it (QDate or " Unknown")
    QString AccessLabel;
    QString ModifiedLabel;
    QString CreatedLabel;
    QString SizeLabel;
    qint64 ActualLabelTag = 0; // actual space used in bytes
    QString ActualLabel;
    QString AttributesLabel;
    QString EXETypeLabel;
    QString VersionLabel;
    FileIdentity Identity; // what the walk saw of the file; every action compares with it
};

struct PanelFields {
    FileVerificationFields fileVerification;
};
