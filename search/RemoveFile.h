// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct FileIdentity;
struct RunCounters;

// What RemoveFile does to the file; the values are the program's operation codes.
enum class RemoveOperation : quint8 { Recycle = 1, Delete = 2, Move = 3 };

// What RemoveFile returns: Done, or why the file is still there.
enum class RemoveStatus : qint32 {
    Done = 0,
    Failed = 1,    // also an operation code that names no operation: nothing was done
    LeftAlone = 2, // the file changed since the search; nothing was touched
    Gone = 3       // there was no such file any more
};

// Every change Tidymoor makes to a user's file goes through here. destination is the target
// folder of a move ("/"-ended), empty otherwise. Questions go through the host, which knows
// the window in front. identity is what the search saw of the file: a file that is no longer
// that one is left alone and the user told so. A file that stays where it was counts in the
// run's NotRemovedCount, unless it was gone already.
RemoveStatus RemoveFile(const QString& path, const QString& destination, RemoveOperation operation,
                        const FileIdentity& identity, RunCounters& counters);
// Without a record of the file: the path alone decides.
RemoveStatus RemoveFile(const QString& path, const QString& destination, RemoveOperation operation,
                        RunCounters& counters);

// The end of a batch of removals: what they did is made durable.
void FinishRemovals();

// What the user is told about a file left alone or already gone.
QString ChangedSinceSearchText(const QString& path);
QString AlreadyGoneText(const QString& path);
