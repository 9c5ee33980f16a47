// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

// What a run shows of itself while it walks and works: the event loop's turns, the walk line,
// the progress strip, the live counters, the busy cursor and the matches as they come. The
// defaults show nothing, so a host overrides only what it can show.
class ProgressHost {
public:
    virtual ~ProgressHost() = default;

    // Lets the event loop run. Called often during a walk: implementations decide how often
    // it is really worth a pass of the event loop.
    virtual void Yield() {}
    virtual void Sleep(int milliseconds);

    // The walk's "Checking" line, written straight onto the status strip.
    virtual void ShowWalkLine(const QString& text) { (void)text; }
    // False in a host that shows no walk line at all, so that the walk need not make one.
    virtual bool ShowsWalkLine() const { return true; }
    virtual void DrawProgressBlock(int x) { (void)x; }
    virtual void ClearProgressStrip() {}
    // The live counters of the summary and Disk Information panels.
    virtual void RefreshCounters() {}
    virtual void SetBusyCursor(bool busy) { (void)busy; }

    // A match was appended to ResultTable as row `row`, with `day` the day its date column
    // shows (invalid when unknown).
    virtual void ResultRowAdded(int row, const QDate& day) {
        (void)row;
        (void)day;
    }

    // The strip that the walk and the undo of a recycle share: one block at the strip's next
    // place, which then moves on by one block (ten fill the strip).
    void AddProgressBlock();
    // Empties the strip; its next block goes to the start again.
    void ResetProgressStrip();
    // Where the strip's next block goes.
    int ProgressPosition() const { return m_progressX; }

private:
    int m_progressX = 0;
};

ProgressHost& TheProgress();
void SetProgressHost(ProgressHost* host); // nullptr restores the silent default
