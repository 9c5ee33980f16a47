// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/SearchState.h"

SearchState& TheSearch() {
    static SearchState state;
    return state;
}

FileFacts CurrentFileFacts() {
    SearchState& s = TheSearch();
    return {s.FindData, s.HasFreeSpaceEx, s.ClusterSizes};
}

FileFacts FactsOf(const ::FindData& found) {
    SearchState& s = TheSearch();
    return {found, s.HasFreeSpaceEx, s.ClusterSizes};
}
