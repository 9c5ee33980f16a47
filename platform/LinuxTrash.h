// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileIdentity.h"
#include "platform/Platform.h"
#include "platform/TrashedEntry.h"

// The freedesktop.org trash on descriptors: the home trash, or the trash at the top of the
// file's own mount. Trash cans are opened once and kept for the run; their folders are synced
// once per folder of files and at the end of a batch, not once per file.
namespace LinuxTrash {

// record, when given, says whether the file may go in and is told what it became.
FileOpResult MoveToTrash(Platform& platform, const QString& path, const FileIdentity& expected,
                         TrashRecord* record = nullptr);

// Syncs the trash cans and the source folder written since the last call.
void Finish();

// Forgets the trash cans opened so far (a test that changes XDG_DATA_HOME).
void ForgetTrashCans();

} // namespace LinuxTrash

namespace TrashRules {
// Path= value of a .trashinfo file: the raw bytes with everything but "/" and the unreserved
// characters percent-encoded, so "%", a newline or bytes that are not UTF-8 come back intact.
QByteArray EncodePath(const QByteArray& path);
} // namespace TrashRules
