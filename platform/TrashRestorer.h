#pragma once

#include "platform/TrashedEntry.h"

#include <QString>
#include <memory>

// Puts files the trash writer made back where they were: a rename out of the trash can's
// files/ folder, on descriptors, that never replaces anything and never copies, then the
// entry's .trashinfo removed. Folders written to are synced once, by Finish.
class TrashRestorer {
public:
    enum class Outcome {
        Restored,
        PlaceTaken, // something has the file's name in its folder now
        FolderGone, // the folder it was in is gone, or is no folder any more
        NotInTrash, // emptied, restored by someone else, or replaced by another file
        Failed      // anything else; why says what
    };

    TrashRestorer();
    ~TrashRestorer();
    TrashRestorer(const TrashRestorer&) = delete;
    TrashRestorer& operator=(const TrashRestorer&) = delete;

    Outcome Restore(const TrashedEntry& entry, QString* why = nullptr);
    void Finish();

private:
    struct Folders;
    std::unique_ptr<Folders> m_folders;
};
