// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What an undo did: how many files went back, a line for each file it left as it was, and
// what kept it from using the record (a damaged record, unreadable lines, a trash on a drive
// that is not mounted).
struct UndoSummary {
    bool hadRecord = false; // false: there was nothing to undo
    qint64 restored = 0;
    QStringList leftAlone; // files it could reach and left where they are
    QStringList problems;  // what it could not use: the record, a line of it, a trash
    qint64 kept = 0;       // files still in the record for another undo
    qint64 unreadable = 0; // lines of the record it could not read

    // Nothing stayed behind: every file of the record is back or certainly gone.
    bool Complete() const { return leftAlone.isEmpty() && problems.isEmpty(); }

    // "<n> file(s) restored." followed by the files left alone, the problems and what they
    // add up to; at most maxNames lines are given (-1: all), the rest counted.
    QString Text(int maxNames = -1) const;
    // The same in two parts: the restored count with the files left alone, and the rest.
    QString FilesText() const;
    QStringList ProblemLines() const;
};

// Puts back the files of the last removal run to the trash, with the progress strip. Each
// line of the record is used up once its file is back or certainly gone; what stays is there
// for the next undo. Nothing is ever overwritten.
UndoSummary UndoLastRecycle();

// The menu's and the command line's question: is there a run to undo?
bool CanUndoLastRecycle();
