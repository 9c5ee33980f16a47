#pragma once

#include <QString>
#include <QStringList>

// What an undo did: how many files went back, and a line for each file it left as it was.
struct UndoSummary {
    bool hadRecord = false; // false: there was nothing to undo
    qint64 restored = 0;
    QStringList leftAlone;

    // "<n> file(s) restored." followed by the files left alone; at most maxNames of them are
    // named (-1: all), the rest counted.
    QString Text(int maxNames = -1) const;
};

// Puts back the files of the last removal run to the trash, with the progress strip, and uses
// the record up. Nothing is ever overwritten.
UndoSummary UndoLastRecycle();

// The menu's and the command line's question: is there a run to undo?
bool CanUndoLastRecycle();
