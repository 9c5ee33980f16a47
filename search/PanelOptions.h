// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "search/QuickOption.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

// The values the tools read from their panels' controls. The widgets edit these structs and
// follow them after a reset, so the logic and its tests never need a widget.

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

// How far the waste analysis has gone; the Close / Cancel button follows it.
enum class WasteRunState {
    NotBegun,
    // Begun and its results not yet reported. A run whose results are "Unavailable" stays
    // here, through the panel's reset too, until the next run reports.
    Begun,
    Reported
};

// What the panel shows of the last waste analysis; the panel's reset makes it new.
struct WasteRunFields {
    bool BeginEnabled = true; // COButtons(0)
    bool CODIREnabled = true;
    QString ShowPercent;
    int Percentage2Width = 0;
    bool Percentage2Visible = false;
    QString ResultsDummy1;
};

struct DiskInfoFields : WasteRunFields {
    QString CODIR; // the chosen drive's root

    // Drive statistics and the waste analysis; ResetSearch leaves these alone.
    QString LastGoodDrive;
    qint64 DriveTotal = 0;
    qint64 UsedBytes = 0;      // total less the free blocks
    qint64 AvailableBytes = 0; // what the user may still fill
    int UsedPercent = 0;       // of used + available, rounded up
    bool FloodVisible = false;
    QString Percentage = "0%";
    QString COUsed;
    qint64 ReportedClusterSize = 0; // the "Cluster Size:" line; 0 shows no number
    WasteRunState WasteRun = WasteRunState::NotBegun;
    bool WasteResultsDrawn = false; // the count lines carry the finished run's forms
};

// Whether the tool that launched the summary panel's search has ended it. Until then the
// panel's second button cancels; the walk may be over while the tool still logs its counters.
enum class SearchRunState {
    Unfinished, // not begun, walking, or walked and not yet ended by its tool
    Finished    // ended by its tool: the counters are final and logged
};

// The summary panel and the grid pieces that every reset touches.
struct SummaryFields {
    SearchRunState RunState = SearchRunState::Unfinished;
    bool SRButton0Enabled = false; // View Log
    bool IconPictureVisible = false;
    QString LogText;
    QString CriteriaLabel; // the criteria text of the running search
    QString SRDummy1;      // the panel's large message
    QString AccessWarning; // while a search by last access runs on a drive that keeps none
    QString ResultsInfo;   // the text above the results grid
};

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
    DuplicateSearchFields duplicates;
    DiskInfoFields diskInfo;
    SummaryFields summary;
    FileVerificationFields fileVerification;
};
