// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;

// What --usage measured, for any form of output: the folder's bytes first, then each folder
// below it down to the depth asked for, largest first.
struct UsageReport {
    int status = 1;   // 0 measured, 1 the folder cannot be read, 2 wrong usage
    QString problem;  // status 1: "cannot read '<folder>': <reason>"
    struct Row {
        quint64 bytes = 0;
        QString path; // as du prints it: the folder as given, the rest joined below it
    };
    std::vector<Row> rows;
    QStringList unreadable; // "cannot read '<folder>': <reason>" for each folder left out
};

UsageReport CollectUsage(const QString& folder, int depth, bool apparent);

// tidymoor --usage FOLDER [--depth N] [--apparent]: prints "<bytes>\t<path>" for FOLDER and
// every folder down to depth N below it (FOLDER first, the rest largest first), in allocated
// bytes as du -x -B1 counts them, or apparent bytes. Returns the exit code: 0 done, 1 could
// not run (FOLDER cannot be read), 2 wrong usage.
int RunUsage(const QString& folder, int depth, bool apparent, QTextStream& out, QTextStream& err);

// The one-line reminder printed with a usage error.
inline constexpr char UsageSyntax[] = "Usage: tidymoor --usage FOLDER [--depth N] [--apparent]";
