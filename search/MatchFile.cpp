#include "search/MatchFile.h"

#include "search/SearchState.h"

void MatchFile(const QString& path) {
    (void)path;
    ++TheSearch().TypeMatchCount;
}
