// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/diskinfo/DiskInfoFields.h"

#include <QString>
#include <optional>

struct RunRecord;

// Above this drive total the repartition advice is never given.
constexpr qint64 RepartitionLimitBytes = 2097152000;
// The waste bar: twips per percent, the frame's width, and the width shown for "Unavailable".
constexpr double WasteBarTwipsPerPercent = 46.65;
constexpr int WasteBarFrameWidth = 4665;
constexpr int WasteBarUnavailableWidth = 4620;

// The part of the scanned bytes that is waste, in whole percent as the bar shows it; none when
// there is no hundredth to measure by or the bar cannot be drawn for it.
std::optional<qint64> WastePercent(qint64 scannedBytes, qint64 wastedBytes);

// Begin, in two halves so that the panel can show its disabled controls and "Working..."
// before the walk starts. Start is false when no run can begin (one is already under way, or
// the drive has no usable cluster size).
// The analysis is run, which counts the files and the waste and is asked about Cancel.
bool StartWasteAnalysis(RunRecord& run);
// Walks the drive's root (never leaving its file system) and shows the results.
void RunWasteAnalysis(RunRecord& run);
// The same over one folder of the drive and everything below it on that drive.
void RunWasteAnalysisOver(RunRecord& run, const QString& folder);
// Both halves, as a click on Begin does them.
void BeginWasteAnalysis(RunRecord& run);

// The results from run's totals as they stand: the percentage, the bar, the counts, the
// average-waste sentence and the status line. Also after a cancelled walk.
void ShowWasteResults(RunRecord& run);

// COButtons(1)'s caption: "&Cancel" while a run is begun and not reported, else "&Close".
QString CloseButtonCaption(WasteRunState state);

// COButtons(1): Close when no run is under way (reset, idle toolbar, panel hidden), else the
// question whether to cancel the run.
enum class CloseOutcome { Closed, Asked };
CloseOutcome CloseOrCancel(RunRecord& run);

// The mouse over the buttons during a run gets the arrow back, so Cancel looks clickable.
void ButtonsMouseMove(const RunRecord& run);

// The values of the three lines drawn on the panel, after their captions: a run still walking
// shows its live counts.
struct DrawnLineValues {
    QString clusterSize;  // after "Cluster Size:"
    QString filesChecked; // after "Files Checked:"
    QString wastedSpace;  // after "Wasted Space:"
};
DrawnLineValues DrawnLines(const RunRecord& run);
// The panel has drawn the lines once more: the finished run's " Bytes" was drawn with the
// results, and a later paint draws the bare count.
void WasteLinesRepainted();
