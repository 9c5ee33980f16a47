// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QString>
#include <optional>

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

// What passes between the trash writer and whoever keeps a record of what it trashed (the
// undo record), for one file: the writer calls nobody, it fills this in.
struct TrashRecord {
    // In: why no further entry could be recorded, or empty. A file that is still there is
    // then refused with this reason rather than trashed beyond what the record can put back.
    QString noRoom;
    // Out: the entry the file became, once it lies in the trash.
    std::optional<TrashedEntry> made;
    // Out: the trash cans were made durable before this file went in; what was recorded so
    // far should be made durable too.
    bool synced = false;
};
