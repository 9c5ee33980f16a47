#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// The record of which trash entries the last run that sent files to the trash made, kept in
// the program folder, so that the run can be undone: every file put back where it was, once.

QString RecycleRecordPath();

// A search begins: the first file it sends to the trash starts a new record.
void StartRecycleRun();

// Adds what the trash writer made since the last call to the record. False when the record
// could not be written (the files are in the trash all the same).
bool SaveTrashedEntries();

struct UndoOutcome {
    bool hadRecord = false;
    qint64 restored = 0;
    QStringList left; // one text per file left where it is, saying why
};

// Puts back every file of the record, the last trashed first, never over another file, and
// removes the record.
UndoOutcome UndoLastRecycle();

// "<n> file(s) restored."
QString RestoredText(qint64 n);

// The command line's undo: the summary on out, each file left on err. 0 when every file of
// the record came back, 1 otherwise (also when there is nothing to undo).
int RunUndo(QIODevice& out, QIODevice& err);
