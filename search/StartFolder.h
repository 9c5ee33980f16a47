// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

// The folder a walk or a removal run starts at, resolved once. A link on the way is followed
// only when it belongs to the caller or to root and lies in a folder that no other user can
// write: anyone else could point it, or swap it in, at a folder the caller never meant, and a
// run as root would then clean that folder.
struct ResolvedStart {
    QString path; // link-free, "/"-ended
    quint64 device = 0;
    quint64 inode = 0;
    quint64 mountId = 0; // 0 when the kernel does not report it
};

struct StartFolderResolution {
    std::optional<ResolvedStart> folder;
    QString refusal; // why the folder is not taken, naming the link and its owner; empty when taken
    bool missing = false; // the folder does not exist or is no folder (no link was refused)
};

// Resolves given (absolute, or relative to the current folder) for the user caller.
StartFolderResolution ResolveStartFolder(const QString& given, uid_t caller);
StartFolderResolution ResolveStartFolder(const QString& given);

// Whether the resolved path, opened without following any link, is still that same folder.
bool StillStartFolder(const ResolvedStart& folder);

// The start folder of the run under way (the command line's, else the walk's own): the walk
// starts only in it, and every folder's removals are preceded by a look whether it is still
// there. Nothing set: no guard.
void GuardStartFolder(const std::optional<ResolvedStart>& folder);
const std::optional<ResolvedStart>& GuardedStartFolder();
// Set once the guard found its folder replaced; the run then removed nothing more. Kept when
// the guard is cleared, forgotten when the next one is set.
bool StartFolderReplaced();
void NoteStartFolderReplaced();
// The check before a folder's removals: true when there is no guard, or the start folder is
// still the one resolved. currentFolder is the walk's folder; each is asked about once.
bool StartFolderHolds(const QString& currentFolder);
