// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/Walker.h"

struct RunRecord;

// A walk's progress shown through the host: the status strip, the counters, the event loop,
// and the Cancel the window's button sets. The run counts as idle again from the moment its
// last folder is done, while the strip still fills.
class HostWalkObserver : public WalkObserver {
public:
    explicit HostWalkObserver(RunRecord& run) : m_run(run) {}

    void Yield() override;
    bool CancelRequested() override;
    void ShowWalkLine(const QString& text) override;
    bool ShowsWalkLine() const override;
    void AddProgressBlock() override;
    void RefreshCounters() override;
    void WalkEnded() override;
    void Sleep(int milliseconds) override;
    void ClearProgressStrip() override;

private:
    RunRecord& m_run;
};
