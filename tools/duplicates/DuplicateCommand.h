// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QIODevice;

enum class DuplicateListing {
    Lines, // one path a line, a blank line after each set
    Null,  // each path ended by a NUL, one more NUL after each set
    Json   // one array of sets: {"size": bytes, "files": [paths]}
};

struct DuplicateCommandRequest {
    QString folder;
    bool contents = false; // identical contents whatever the names, instead of equal names
    DuplicateListing listing = DuplicateListing::Lines;
};

// tidymoor --duplicates FOLDER [--contents] [--null|--json]: the Duplicate Search over FOLDER
// and everything below it, hidden files included, every set listed on out and nothing removed.
// A log is written as for a search in the window. While contents are compared, err shows how
// far it has gone when it is a terminal. Returns 0 done, 1 when the search could not run.
int RunDuplicates(const DuplicateCommandRequest& request, QIODevice& out, QIODevice& err);
