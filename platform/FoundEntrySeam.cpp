// SPDX-License-Identifier: GPL-3.0-or-later
// Alone in its file: a test's own definitions, linked in as objects, then leave this one out.
#include "platform/FoundEntrySeam.h"

namespace FoundEntry::Seam {

bool Openat2Refused() {
    return false;
}

void BeforeHold() {}

} // namespace FoundEntry::Seam
