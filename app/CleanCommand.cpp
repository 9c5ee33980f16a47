#include "app/CleanCommand.h"

#include "app/CommandLine.h"
#include "platform/PathCodec.h"
#include "tools/quickclean/QuickClean.h"
#include "tools/quickclean/QuickCleanSchedule.h"

#include <QFileInfo>
#include <QIODevice>

namespace {

void Say(QIODevice& device, const QString& line) {
    device.write(PathCodec::Encode(line) + '\n');
}

bool Has(const RequestArguments& arguments, const char* option) {
    return arguments.options.contains(QLatin1String(option));
}

QString OlderThanProblem(const RequestArguments& arguments) {
    if (!Has(arguments, "older-than"))
        return {};
    bool ok = false;
    const int days = arguments.options.value(QStringLiteral("older-than")).toInt(&ok);
    if (!ok || days < 1)
        return QStringLiteral("--older-than takes a whole number of days from 1 up");
    return {};
}

int OlderThan(const RequestArguments& arguments) {
    return Has(arguments, "older-than")
               ? arguments.options.value(QStringLiteral("older-than")).toInt()
               : 0;
}

// Each argument is one pattern; one that holds ";" is a pattern list, as the panel's field is.
QString PatternList(const QStringList& patterns) {
    if (patterns.isEmpty())
        return QuickCleanBuiltInPattern(0);
    QString list;
    for (const QString& pattern : patterns)
        for (const QString& one : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            list += one + QLatin1Char(';');
    return list;
}

void TellFolderUnusable(QIODevice& err, const QString& given) {
    Say(err, QStringLiteral("tidymoor: cannot clean '%1': no folder that can be read")
                 .arg(PathCodec::DisplayText(given)));
}

} // namespace

QString CheckCleanRequest(const RequestArguments& arguments) {
    if (arguments.operands.value(0).isEmpty())
        return QStringLiteral("--clean needs a folder");
    if (Has(arguments, "delete") && Has(arguments, "list"))
        return QStringLiteral("--delete and --list cannot be asked for together");
    return OlderThanProblem(arguments);
}

int RunCleanRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    const QString given = arguments.operands.value(0);
    const std::optional<QString> folder = QuickCleanFolder(given);
    if (!folder) {
        TellFolderUnusable(err, given);
        return ExitFailed;
    }
    QuickCleanRunRequest run;
    run.folder = *folder;
    run.patterns = PatternList(arguments.operands.mid(1));
    run.browserCache = Has(arguments, "browser-cache");
    run.emptyFiles = Has(arguments, "empty-files");
    run.olderThanDays = OlderThan(arguments);
    run.recycle = !Has(arguments, "delete");
    const int status = RunQuickCleanWithoutWindow(run, Has(arguments, "list"), out, err);
    // A run that could not start has said why already.
    return status == ExitNotStarted ? ExitFailed : status;
}

QString CheckScheduleRequest(const RequestArguments& arguments) {
    if (arguments.operands.value(0).isEmpty())
        return QStringLiteral("--schedule needs a folder");
    if (!Has(arguments, "every"))
        return QStringLiteral("--schedule needs --every day, week or month");
    if (!EveryFromWord(arguments.options.value(QStringLiteral("every"))))
        return QStringLiteral("--every takes day, week or month");
    return OlderThanProblem(arguments);
}

int RunScheduleRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    const QString given = arguments.operands.value(0);
    const std::optional<QString> folder = QuickCleanFolder(given);
    if (!folder) {
        TellFolderUnusable(err, given);
        return ExitFailed;
    }
    QuickCleanSchedule schedule;
    schedule.folder = *folder;
    schedule.patterns = arguments.operands.mid(1);
    schedule.browserCache = Has(arguments, "browser-cache");
    schedule.emptyFiles = Has(arguments, "empty-files");
    schedule.olderThanDays = OlderThan(arguments);
    schedule.every = *EveryFromWord(arguments.options.value(QStringLiteral("every")));
    const ScheduleResult result = WriteSchedule(schedule, ScheduleFiles::OfUser(), SystemctlUser());
    if (!result.ok) {
        Say(err, QStringLiteral("tidymoor: ") + result.message);
        return ExitFailed;
    }
    Say(out, result.message);
    return ExitDone;
}

int RunUnscheduleRequest(const RequestArguments&, QIODevice& out, QIODevice& err) {
    const ScheduleFiles files = ScheduleFiles::OfUser();
    const bool anyLeft = QFileInfo::exists(files.Service()) || QFileInfo::exists(files.Timer()) ||
                         QFileInfo(files.WantsLink()).isSymLink();
    if (!anyLeft) {
        Say(out, QStringLiteral("Quick Clean was not scheduled."));
        return ExitDone;
    }
    const ScheduleResult result = RemoveSchedule(files, SystemctlUser());
    if (!result.ok) {
        Say(err, QStringLiteral("tidymoor: ") + result.message);
        return ExitFailed;
    }
    Say(out, result.message);
    return ExitDone;
}
