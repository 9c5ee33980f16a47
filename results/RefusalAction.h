// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/RemoveFile.h"
#include "search/SearchLog.h"

// The log's action for a file the user chose to remove or move and that was left where it
// was: its own reason when the file was not the one found, Ignored for any other failure.
inline VerifiedAction RefusalAction(RemoveStatus status) {
    switch (status) {
    case RemoveStatus::LeftAlone:
        return ActionChangedSinceSearch;
    case RemoveStatus::Gone:
        return ActionAlreadyGone;
    default:
        return ActionIgnored;
    }
}
