// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// The natural form of Quick Clean on the command line, and its schedule:
//   tidymoor --clean FOLDER [PATTERN...] [--delete] [--list] [--browser-cache] [--empty-files]
//            [--older-than DAYS]
//   tidymoor --schedule FOLDER [PATTERN...] [the same choices] --every day|week|month
//   tidymoor --unschedule
// The arguments arrive checked; each returns the exit code (0 done, 1 failed or some files
// were not removed).
struct CleanCommand {
    QStringList operands; // the folder, then the patterns
    bool remove = true;   // false: --list
    bool recycle = true;  // false: --delete
    bool browserCache = false;
    bool emptyFiles = false;
    int olderThanDays = 0;
    QString every; // --schedule's "day", "week" or "month"
};

int RunClean(const CleanCommand& command, QIODevice& out, QIODevice& err);
int RunSchedule(const CleanCommand& command, QIODevice& out, QIODevice& err);
int RunUnschedule(QIODevice& out, QIODevice& err);

// Why an --every or --older-than value is refused, or an empty text.
QString EveryProblem(const QString& word);
QString OlderThanProblem(const QString& days);
