// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformTypes.h"

#include <QString>

// What the walk saw of a file when it found it. Every later change to that file (trash,
// delete, move) compares the entry it is about to act on with this record and leaves the file
// alone when it is not the same one: a file replaced, rewritten or swapped for something else
// since the search is not what the user chose.
struct FileIdentity {
    bool known = false; // false: no record, the path alone decides (tests and old callers)
    quint64 device = 0;
    quint64 mountId = 0; // 0 when the kernel did not report one
    quint64 inode = 0;
    quint32 fileType = 0; // S_IFMT bits
    quint64 size = 0;
    RawTime lastWriteTime;
    RawTime changeTime;
    // The walk's start folder, "/"-ended, as it was given (it may be reached through a link,
    // as a shell's cd takes it), and the same folder with every link resolved, taken when the
    // walk began. The file's folder is reached from realRoot without following any link, so a
    // folder on the way that was swapped for a link since the search leads nowhere.
    QString root;
    QString realRoot;
};

// The start folder's link-free path ("/"-ended), or empty when it cannot be resolved.
QString RealFolderOf(const QString& folder);

// The record of a found entry below the start folder root (as given, "/"-ended).
FileIdentity IdentityOf(const FindData& found, const QString& root, const QString& realRoot);
