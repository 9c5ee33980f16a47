// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The values Disk Information reads from its panel's controls and shows on it. The panel's
// widgets follow them, so the logic and its tests never need a widget.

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

    // Drive statistics and the waste analysis; a reset leaves these alone.
    QString LastGoodDrive;
    qint64 DriveTotal = 0;
    qint64 UsedBytes = 0;      // total less the free blocks
    qint64 AvailableBytes = 0; // what the user may still fill
    int UsedPercent = 0;       // of used + available, rounded up
    bool FloodVisible = false;
    QString Percentage = "0%";
    QString COUsed;
    qint64 ReportedClusterSize = 0; // the "Cluster Size:" line; 0 shows no number
    qint64 ClusterSize = 0;         // what the waste analysis counts in; 0: none known
    WasteRunState WasteRun = WasteRunState::NotBegun;
    bool WasteResultsDrawn = false; // the count lines carry the finished run's forms
};

// The one Disk Information panel of the program.
DiskInfoFields& DiskInfoPanel();

// The drive and its figures stay; what the last analysis showed goes.
void ResetDiskInfoFields();
