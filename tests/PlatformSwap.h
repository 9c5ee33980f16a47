// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A platform for one block of a test: the one installed before comes back when the block ends,
// also when a failed check leaves the block early, so the platform never outlives the test's
// own object.

#include "platform/Platform.h"

class PlatformSwap {
public:
    explicit PlatformSwap(Platform& platform) : m_before(&ThePlatform()) { SetPlatform(&platform); }
    ~PlatformSwap() { SetPlatform(m_before); }
    PlatformSwap(const PlatformSwap&) = delete;
    PlatformSwap& operator=(const PlatformSwap&) = delete;

private:
    Platform* m_before;
};
