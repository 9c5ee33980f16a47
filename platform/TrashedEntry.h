// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QString>

// One entry the trash writer made, with what the file was once it lay in the trash: enough to
// find it again, to tell whether it is still that file, and to put it back.
struct TrashedEntry {
    QByteArray can;       // the trash can folder, holding files/ and info/
    QByteArray name;      // the entry's name in files/; its information is info/NAME.trashinfo
    QByteArray original;  // the absolute path the file had
    QByteArray pathValue; // the Path= value written into the .trashinfo, as written
    quint64 device = 0;
    quint64 inode = 0;
    quint32 fileType = 0; // S_IFMT bits
    quint64 size = 0;
    RawTime lastWriteTime;
    RawTime changeTime; // after the move into the trash, which itself changes it
};

// Told of every entry the trash writer makes, right after the file is in the trash.
class TrashRecorder {
public:
    virtual ~TrashRecorder() = default;
    virtual void Trashed(const TrashedEntry& entry) = 0;
    // The trash cans were just made durable; what was recorded should be too.
    virtual void Synced() {}
    // Why no further entry could be recorded, or empty: asked before each file goes in.
    virtual QString NoRoom() const { return {}; }
};
