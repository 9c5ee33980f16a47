// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "platform/Platform.h"

// Moving one file on descriptors: rename(2) within a file system; across file systems a copy
// to a temporary name in the target folder (content, mode, owner, times, extended attributes
// and ACLs), renamed into place once complete, and the source removed only when it did not
// change while it was being copied.
namespace LinuxMove {

FileOpResult MoveFile(const QString& path, const QString& destinationFolder,
                      const ReplaceQuestion& askReplace, const FileIdentity& expected,
                      const CopyProgress& progress = {});

// unlink(2) of the entry the record describes, never of what a link leads to.
FileOpResult DeleteFile(const QString& path, const FileIdentity& expected);

} // namespace LinuxMove
