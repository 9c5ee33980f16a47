// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tests' side of platform/FoundEntrySeam.h: a test executable links these definitions in
// place of the program's, and a test steps in through the two setters.

#include <functional>

namespace FoundEntry {

// Pretend the kernel has no openat2, to exercise the folder-by-folder way.
void SetOpenat2Disabled(bool disabled);
// Called between the first look at an entry and Hold's rename, where another program's rename
// can land; an empty function steps in no more.
void SetBeforeHoldHook(std::function<void()> hook);

} // namespace FoundEntry
