#pragma once

#include <QString>

class QObject;
struct FileIdentity;

enum RemoveOperation : quint8 { RecycleOperation = 1, DeleteOperation = 2, MoveOperation = 3 };

// What RemoveFile returns: 0 done, anything else not done.
enum RemoveStatus : qint32 {
    RemoveDone = 0,
    RemoveFailed = 1,
    RemoveLeftAlone = 2, // the file changed since the search; nothing was touched
    RemoveGone = 3       // there was no such file any more
};

// Every change Tidymoor makes to a user's file goes through here. destination is the target
// folder of a move ("/"-ended), empty otherwise; owner is the window that owns any question or
// progress window (may be null). identity is what the search saw of the file: a file that is
// no longer that one is left alone and the user told so.
qint32 RemoveFile(const QString& path, const QString& destination, QObject* owner, quint8 operation,
                  const FileIdentity& identity);
// Without a record of the file: the path alone decides.
qint32 RemoveFile(const QString& path, const QString& destination, QObject* owner,
                  quint8 operation);

// The end of a batch of removals: what they did is made durable.
void FinishRemovals();

// What the user is told about a file left alone or already gone.
QString ChangedSinceSearchText(const QString& path);
QString AlreadyGoneText(const QString& path);
