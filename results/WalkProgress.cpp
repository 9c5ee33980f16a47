// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/WalkProgress.h"

#include "search/ProgressHost.h"
#include "search/RunRecord.h"

// Forwards a walk's callbacks to the progress host, except that cancelling and ending go through
// the run record.
void HostWalkObserver::Yield() {
    TheProgress().Yield();
}

// Stays true once set, until ResetSearch clears the flag.
bool HostWalkObserver::CancelRequested() {
    return m_run.CancelRequested;
}

void HostWalkObserver::ShowWalkLine(const QString& text) {
    TheProgress().ShowWalkLine(text);
}

bool HostWalkObserver::ShowsWalkLine() const {
    return TheProgress().ShowsWalkLine();
}

void HostWalkObserver::AddProgressBlock() {
    TheProgress().AddProgressBlock();
}

void HostWalkObserver::RefreshCounters() {
    TheProgress().RefreshCounters();
}

// From here SummaryButtonClick no longer asks whether to cancel.
void HostWalkObserver::WalkEnded() {
    m_run.Idle = true;
}

void HostWalkObserver::Sleep(int milliseconds) {
    TheProgress().Sleep(milliseconds);
}

void HostWalkObserver::ClearProgressStrip() {
    TheProgress().ResetProgressStrip();
}
