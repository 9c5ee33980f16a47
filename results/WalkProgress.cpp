// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/WalkProgress.h"

#include "search/SearchHost.h"
#include "search/SearchState.h"

void HostWalkObserver::Yield() {
    TheHost().Yield();
}

bool HostWalkObserver::CancelRequested() {
    return TheSearch().CancelRequested;
}

void HostWalkObserver::ShowWalkLine(const QString& text) {
    TheHost().ShowWalkLine(text);
}

void HostWalkObserver::AddProgressBlock() {
    ::AddProgressBlock();
}

void HostWalkObserver::RefreshCounters() {
    TheHost().RefreshCounters();
}

void HostWalkObserver::WalkEnded() {
    TheSearch().SearchIdle = true;
}

void HostWalkObserver::Sleep(int milliseconds) {
    TheHost().Sleep(milliseconds);
}

void HostWalkObserver::ClearProgressStrip() {
    ResetProgressStrip();
}
