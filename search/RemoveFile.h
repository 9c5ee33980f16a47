#pragma once

#include <QString>

class QObject;

enum RemoveOperation : quint8 { RecycleOperation = 1, DeleteOperation = 2, MoveOperation = 3 };

// Every change Tidymoor makes to a user's file goes through here. Returns 0 when done,
// anything else when not. destination is the target folder of a move ("/"-ended), empty
// otherwise; owner is the window that owns any question or progress window (may be null).
qint32 RemoveFile(const QString& path, const QString& destination, QObject* owner,
                  quint8 operation);
