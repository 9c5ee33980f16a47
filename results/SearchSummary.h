// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/SummaryFields.h"
#include "search/RunCounters.h"

#include <QString>
#include <array>
#include <optional>

// The summary panel and the log viewer without their widgets. Every tool that walks shows the
// summary panel; its texts and buttons are SummaryPanel(), which the widgets show.

// The counters the summary panel prints, each with its sign place, and where (twips from the
// panel's top-left corner).
struct SummaryCounter {
    int xTwips;
    int yTwips;
    qint64 value;
};
// The run's TypeMatchCount, CriteriaMatchCount, BytesReclaimed, RemovedCount, IgnoredCount.
std::array<SummaryCounter, 5> SummaryCounters(const RunCounters& counters);

// SRButton(1)'s caption: "&Cancel" until the launching tool has ended the search, then "&Done".
QString SummaryButtonCaption(SearchRunState state);

// SRButton(1): while a walk runs, asks whether to cancel and on Yes logs the cancel and asks
// the walk to stop; once the launching tool has ended the search ("&Done"), closes the panel
// and resets the tools.
void SummaryButtonClick(RunRecord& run);
// The "&Done" half: summary panel hidden, File Search, Duplicate Search and Quick Clean
// reset, the window idle.
void SummaryDone(RunRecord& run);

// The most log text the viewer takes; a longer log goes to the associated program.
inline constexpr qint64 LogViewerCapacity = 16 * 1024 * 1024;

// The whole search log as text, or nothing when it cannot be read or is longer than capacity.
std::optional<QString> ReadSearchLogText(qint64 capacity = LogViewerCapacity);

enum class ViewLogResult { Shown, HandedOver, Declined };
// SRButton(0) "&View Log": the log into the viewer (LogText), toolbar in log view, the viewer
// panel shown. A log the viewer cannot take is offered to the associated program instead,
// after the message-form question "3" while ShowLogTooLarge is on.
ViewLogResult ViewLog(qint64 capacity = LogViewerCapacity);

// LFButton(0) "&Close": the viewer emptied and hidden, back to the summary panel.
void CloseLogView();

// Copies the search log to target, replacing a file of that name. False when the copy could
// not be made whole; the target is then as it was.
bool SaveSearchLogAs(const QString& target);
