// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"

#include <QString>

struct LinkOutcome {
    enum Code {
        Reflinked,  // the duplicate now shares the kept file's blocks (a copy-on-write clone)
        HardLinked, // the duplicate's name is now a second name of the kept file
        Changed,    // the duplicate is not the file the search saw: nothing was touched
        Failed      // nothing was touched; message says why
    };
    Code code = Failed;
    QString message;
    bool ok() const { return code == Reflinked || code == HardLinked; }
};

// Replaces duplicate by a link to keep, under duplicate's own name: a reflink where the file
// system can clone (the duplicate keeps its own file, mode and times, sharing the blocks),
// else a hard link. The link is made under a temporary name in the duplicate's folder and
// renamed over it, so the name always names one whole file. The duplicate must still be the
// file the search saw (seen), keep must be another file on the same file system, and the two
// must hold the same bytes; each is checked before anything is changed.
LinkOutcome ReplaceByLink(const QString& duplicate, const FileIdentity& seen, const QString& keep);
