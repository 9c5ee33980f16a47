// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CleanCommand.h"

#include "app/CommandLine.h"
#include "platform/PathCodec.h"
#include "search/RunRecord.h"
#include "tools/quickclean/QuickClean.h"
#include "tools/quickclean/QuickCleanSchedule.h"

#include <QFileInfo>
#include <QIODevice>

namespace {

// Carries out the natural-form clean, schedule and unschedule commands once their arguments have
// passed the checks. Clean and schedule both take operand 0 as the folder and the rest as
// patterns, and resolve the folder first: one that does not resolve is explained on err and ends
// the command with 1 before anything runs or is written. Clean then hands one request to
// RunQuickCleanWithoutWindow, while schedule and unschedule work on the user's schedule files and
// print the result's message. The two problem functions serve the argument checks, which come
// before these runs.
void Say(QIODevice& device, const QString& line) {
    device.write(PathCodec::Encode(line) + '\n');
}

// Each argument is one pattern; one that holds ";" is a pattern list, as the panel's field is.
QString PatternList(const QStringList& patterns) {
    if (patterns.isEmpty())
        return QuickCleanBuiltInPattern(0);
    QString list;
    // The arguments "*.tmp;*.bak" and "*.log" become "*.tmp;*.bak;*.log;": empty pieces drop out
    // and each pattern keeps its closing ";".
    for (const QString& pattern : patterns)
        for (const QString& one : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            list += one + QLatin1Char(';');
    return list;
}

void TellFolderUnusable(QIODevice& err, const QString& given,
                        const StartFolderResolution& resolved) {
    Say(err, QStringLiteral("tidymoor: ") + QuickCleanFolderProblem(given, resolved));
}

} // namespace

QString OlderThanProblem(const QString& days) {
    bool ok = false;
    const int n = days.toInt(&ok);
    // "abc" or a number too large for an int leaves ok false; "0" and "-3" convert and are refused
    // by the range.
    if (!ok || n < 1)
        return QStringLiteral("--older-than takes a whole number of days from 1 up");
    return {};
}

QString EveryProblem(const QString& word) {
    if (!EveryFromWord(word))
        return QStringLiteral("--every takes day, week or month");
    return {};
}

int RunClean(const CleanCommand& command, QIODevice& out, QIODevice& err) {
    const QString given = command.operands.value(0);
    const StartFolderResolution folder = QuickCleanFolder(given);
    if (!folder.folder) {
        TellFolderUnusable(err, given, folder);
        return 1;
    }
    QuickCleanRunRequest run;
    run.patterns = PatternList(command.operands.mid(1));
    run.browserCache = command.browserCache;
    run.emptyFiles = command.emptyFiles;
    run.olderThanDays = command.olderThanDays;
    run.recycle = command.recycle;
    QuickCleanConsole console;
    console.listing = !command.remove;
    // The command's own run: its counters give the summary and the exit status.
    RunRecord record;
    return RunQuickCleanWithoutWindow(run, *folder.folder, console, out, err, record);
}

int RunSchedule(const CleanCommand& command, QIODevice& out, QIODevice& err) {
    const QString given = command.operands.value(0);
    const StartFolderResolution folder = QuickCleanFolder(given);
    if (!folder.folder) {
        TellFolderUnusable(err, given, folder);
        return 1;
    }
    QuickCleanSchedule schedule;
    schedule.folder = folder.folder->path;
    // The last character is cut, as RunQuickCleanWithoutWindow does with its start path; a path of
    // one character stays, or the root would become an empty text.
    if (schedule.folder.size() > 1)
        schedule.folder.chop(1);
    schedule.patterns = command.operands.mid(1);
    schedule.browserCache = command.browserCache;
    schedule.emptyFiles = command.emptyFiles;
    schedule.olderThanDays = command.olderThanDays;
    // EveryProblem has already refused a word without a reading, so the fallback only keeps an
    // empty optional from being read.
    schedule.every = EveryFromWord(command.every).value_or(ScheduleEvery::Week);
    const ScheduleResult result = WriteSchedule(schedule, ScheduleFiles::OfUser(), SystemctlUser());
    if (!result.ok) {
        Say(err, QStringLiteral("tidymoor: ") + result.message);
        return 1;
    }
    Say(out, result.message);
    return 0;
}

int RunUnschedule(QIODevice& out, QIODevice& err) {
    const ScheduleFiles files = ScheduleFiles::OfUser();
    // One remnant is enough to go on to the removal. The link is tested with isSymLink because
    // exists() follows links and would miss one whose target is gone.
    const bool anyLeft = QFileInfo::exists(files.Service()) || QFileInfo::exists(files.Timer()) ||
                         QFileInfo(files.WantsLink()).isSymLink();
    if (!anyLeft) {
        Say(out, QStringLiteral("Quick Clean was not scheduled."));
        return 0;
    }
    const ScheduleResult result = RemoveSchedule(files, SystemctlUser());
    if (!result.ok) {
        Say(err, QStringLiteral("tidymoor: ") + result.message);
        return 1;
    }
    Say(out, result.message);
    return 0;
}
