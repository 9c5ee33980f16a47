// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchHost.h"

#include "search/ToolEvents.h"

#include <QThread>

// Holds the process-wide progress, message, review and event parts a search talks to, with silent
// defaults. Each getter returns what its setter installed last, or the default, so callers need no
// null check. Installed parts are borrowed: one must be replaced, or reset with nullptr, before it
// is destroyed.
void ProgressHost::AddProgressBlock() {
    DrawProgressBlock(m_progressX);
    m_progressX += 150;
}

void ProgressHost::ResetProgressStrip() {
    ClearProgressStrip();
    m_progressX = 0;
}

void ProgressHost::Sleep(int milliseconds) {
    QThread::msleep(ulong(milliseconds));
}

int MessageHost::AskMessageForm(const QString& text, const QString& tag) {
    (void)text;
    (void)tag;
    return 1;
}

namespace {

// Each part falls back to a silent one of its own kind, so a run without a window needs
// nothing installed.
template <typename Part> struct Installed {
    // current points into the object itself, so an Installed must not be copied or moved.
    Part silent;
    Part* current = &silent;
    void Set(Part* part) { current = part ? part : &silent; }
};

// Built on first call, so it is ready even during static initialization.
Installed<ProgressHost>& Progress() {
    static Installed<ProgressHost> part;
    return part;
}
Installed<MessageHost>& Messages() {
    static Installed<MessageHost> part;
    return part;
}
Installed<ReviewHost>& Reviews() {
    static Installed<ReviewHost> part;
    return part;
}
Installed<ToolEvents>& Events() {
    static Installed<ToolEvents> part;
    return part;
}

} // namespace

ProgressHost& TheProgress() {
    return *Progress().current;
}

void SetProgressHost(ProgressHost* host) {
    Progress().Set(host);
}

MessageHost& TheMessages() {
    return *Messages().current;
}

void SetMessageHost(MessageHost* host) {
    Messages().Set(host);
}

ReviewHost& TheReviews() {
    return *Reviews().current;
}

void SetReviewHost(ReviewHost* host) {
    Reviews().Set(host);
}

ToolEvents& TheToolEvents() {
    return *Events().current;
}

void SetToolEvents(ToolEvents* events) {
    Events().Set(events);
}

// Leaves the tool events as they are; nullptr resets the other three.
void SetHost(SearchHost* host) {
    SetProgressHost(host);
    SetMessageHost(host);
    SetReviewHost(host);
}
