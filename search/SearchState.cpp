// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchState.h"

// Created at the first call; every caller gets the same object.
SearchState& TheSearch() {
    static SearchState state;
    return state;
}
