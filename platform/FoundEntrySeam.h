// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Two moments of a removal that no outside program can hit on purpose: a kernel without
// openat2, and another program's rename landing between the first look at an entry and
// Hold's own rename. The program's definitions (FoundEntrySeam.cpp) take the kernel as it is
// and step into nothing; the tests link definitions of their own in their place, so the
// program carries no switch for them.
namespace FoundEntry::Seam {

// True: act as if the kernel had no openat2 and open the folders one by one.
bool Openat2Refused();
// Called after the entry was looked at and before Hold renames it.
void BeforeHold();

} // namespace FoundEntry::Seam
