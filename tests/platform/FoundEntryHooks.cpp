// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FoundEntryHooks.h"

#include "platform/FoundEntrySeam.h"

#include <atomic>

namespace {
// The read-ahead threads open folders too.
std::atomic<bool> g_noOpenat2 = false;
std::function<void()> g_beforeHold;
} // namespace

namespace FoundEntry {

void SetOpenat2Disabled(bool disabled) {
    g_noOpenat2 = disabled;
}

void SetBeforeHoldHook(std::function<void()> hook) {
    g_beforeHold = std::move(hook);
}

namespace Seam {

bool Openat2Refused() {
    return g_noOpenat2;
}

void BeforeHold() {
    // A copy: the hook may take itself away.
    if (const std::function<void()> hook = g_beforeHold)
        hook();
}

} // namespace Seam
} // namespace FoundEntry
