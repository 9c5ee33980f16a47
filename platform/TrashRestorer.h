// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TrashedEntry.h"

#include <QString>
#include <functional>
#include <memory>

// Puts files the trash writer made back where they were: a rename out of the trash can's
// files/ folder, on descriptors, that never replaces anything and never copies, then the
// entry's .trashinfo removed. The place it goes back to is the one the entry's own .trashinfo
// names, read from the trash can: never a path taken from anywhere else. Folders written to
// are synced in batches and by Finish; the descriptors held stay few whatever the number of
// files.
class TrashRestorer {
public:
    enum class Outcome {
        Restored,
        AlreadyBack, // an earlier undo that was stopped had put it back already
        PlaceTaken,  // something has the file's name in its folder now
        FolderGone,  // the folder it was in is gone, or is no folder any more
        NotInTrash,  // emptied, restored by someone else, or replaced by another file
        Unreachable, // the drive holding its trash is not mounted (or another one is there)
        Failed       // anything else; why says what
    };

    TrashRestorer();
    ~TrashRestorer();
    TrashRestorer(const TrashRestorer&) = delete;
    TrashRestorer& operator=(const TrashRestorer&) = delete;

    // target: where the entry's .trashinfo says the file goes back, when it could be read.
    // resuming: an undo that was stopped may have put this entry back already.
    Outcome Restore(const TrashedEntry& entry, QString* why = nullptr, QByteArray* target = nullptr,
                    bool resuming = false);
    void Finish();
    // Called right before each file moves out of the trash.
    void SetBeforeMove(std::function<void()> beforeMove) { m_beforeMove = std::move(beforeMove); }

    // The absolute path a .trashinfo Path= value names for a file in the can at canPath, or
    // empty when it names none (a relative path outside a top-directory trash, "..").
    static QByteArray TargetOf(const QByteArray& canPath, const QByteArray& pathValue);

private:
    struct Folders;
    std::unique_ptr<Folders> m_folders;
    std::function<void()> m_beforeMove;
};
