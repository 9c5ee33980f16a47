// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FolderChoice.h"

namespace {
bool chosenFolder = false;
}

bool PathChosen() {
    return chosenFolder;
}

void SetPathChosen(bool chosen) {
    chosenFolder = chosen;
}
