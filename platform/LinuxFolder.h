// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <sys/types.h>

// The Linux side of a folder listing, shared by LinuxPlatform and the walk.

// Takes over fd, an open folder, and reads its whole listing. nullptr when the listing cannot
// be read at all (fd is then closed).
std::unique_ptr<Folder> ReadLinuxFolder(int fd, QByteArrayView ownName);

// statx of name relative to dirfd without following a link. False for what the program passes
// over (FIFOs, sockets, device nodes) and for an entry that is gone.
bool StatEntry(int dirfd, const char* name, FindData& out);
// The same for a path relative to dirfd (links followed on the way, not at its end), described
// under shownName, its last component.
bool StatEntry(int dirfd, const char* path, QByteArrayView shownName, FindData& out);
// The same without out.name (left as it was).
bool StatEntryUnnamed(int dirfd, const char* name, FindData& out);

quint32 AttributesFor(mode_t mode, QByteArrayView name);
