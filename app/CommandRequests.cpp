#include "app/CommandRequests.h"

#include "app/CommandLine.h"
#include "platform/PathCodec.h"
#include "search/UndoLastRecycle.h"
#include "tools/diskinfo/DiskInfoCommand.h"
#include "tools/duplicates/DuplicateCommand.h"
#include "tools/spacemap/UsageCommand.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIODevice>
#include <QSet>
#include <QTextStream>

#ifndef TIDYMOOR_VERSION
#error "TIDYMOOR_VERSION comes from the project() line of the top CMakeLists.txt"
#endif

namespace {

QString RequestText(const RequestArguments& arguments) {
    return arguments.operands.join(QLatin1Char(' '));
}

// A request is one text, as a launcher passes it; one that the shell split at its blanks is
// joined again with single blanks.
QString CheckQuickCleanRequest(const RequestArguments& arguments) {
    const QString line = RequestText(arguments);
    if (!IsQuickCleanRequest(line))
        return QStringLiteral("not a request: \"%1\"").arg(line);
    const std::optional<QuickCleanRequest> parsed = ParseQuickCleanRequest(line);
    if (!parsed)
        return QStringLiteral("the request needs a folder, a comma and file patterns: \"%1\"")
            .arg(line);
    if (parsed->folder.isEmpty())
        return QStringLiteral("the request names no folder: \"%1\"").arg(line);
    return {};
}

int RunQuickCleanRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    return RunCommandLine({StartKind::QuickClean, RequestText(arguments)}, out, err);
}

int RunDryRun(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    return RunCommandLine({StartKind::DryRun, RequestText(arguments)}, out, err);
}

QString CheckUsageRequest(const RequestArguments& arguments) {
    if (arguments.options.contains(QStringLiteral("depth"))) {
        bool ok = false;
        const int depth = arguments.options.value(QStringLiteral("depth")).toInt(&ok);
        if (!ok || depth < 0)
            return QStringLiteral("--depth takes a whole number from 0 up");
    }
    return {};
}

int RunUsageRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    QTextStream outText(&out);
    QTextStream errText(&err);
    const int depth = arguments.options.contains(QStringLiteral("depth"))
                          ? arguments.options.value(QStringLiteral("depth")).toInt()
                          : 1;
    return RunUsage(arguments.options.value(QStringLiteral("usage")), depth,
                    arguments.options.contains(QStringLiteral("apparent")), outText, errText);
}

int RunDiskInfoRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    QTextStream outText(&out);
    QTextStream errText(&err);
    return RunDiskInfo(arguments.operands.value(0, QStringLiteral("/")), outText, errText);
}

int RunUndoRequest(const RequestArguments&, QIODevice& out, QIODevice& err) {
    if (!CanUndoLastRecycle()) {
        err.write("tidymoor: there is nothing to undo\n");
        return ExitFailed;
    }
    const UndoSummary summary = UndoLastRecycle();
    out.write(PathCodec::Encode(summary.Text()) + '\n');
    // Files left where they are were not put back: a script should know.
    return summary.leftAlone.isEmpty() ? ExitDone : ExitFailed;
}

QString CheckDuplicatesRequest(const RequestArguments& arguments) {
    if (arguments.options.contains(QStringLiteral("null")) &&
        arguments.options.contains(QStringLiteral("json")))
        return QStringLiteral("--null and --json cannot be asked for together");
    return {};
}

int RunDuplicatesRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    DuplicateCommandRequest request;
    request.folder = arguments.options.value(QStringLiteral("duplicates"));
    request.contents = arguments.options.contains(QStringLiteral("contents"));
    if (arguments.options.contains(QStringLiteral("null")))
        request.listing = DuplicateListing::Null;
    else if (arguments.options.contains(QStringLiteral("json")))
        request.listing = DuplicateListing::Json;
    return RunDuplicates(request, out, err);
}

const QString QuickCleanOperand = QStringLiteral("\"?QR|?QK FOLDER,PATTERNS\"");

QString OptionSynopsis(const CommandOption& option) {
    QString text = QStringLiteral("--") + option.name;
    if (!option.valueName.isEmpty())
        text += QLatin1Char(' ') + option.valueName;
    return text;
}

QString RequestSynopsis(const CommandRequest& request) {
    QStringList parts{QStringLiteral("tidymoor")};
    if (!request.option.name.isEmpty())
        parts << OptionSynopsis(request.option);
    for (const CommandOption& modifier : request.modifiers)
        parts << QLatin1Char('[') + OptionSynopsis(modifier) + QLatin1Char(']');
    if (!request.operandsSynopsis.isEmpty())
        parts << request.operandsSynopsis;
    return parts.join(QLatin1Char(' '));
}

QString OptionColumn(const CommandOption& option) {
    const QString shortPart = option.shortName.isEmpty()
                                  ? QStringLiteral("    ")
                                  : QStringLiteral("-%1, ").arg(option.shortName);
    return QStringLiteral("  ") + shortPart + OptionSynopsis(option);
}

const CommandOption HelpOption{QStringLiteral("help"), QStringLiteral("h"), QString(),
                               QStringLiteral("show this text")};
const CommandOption VersionOption{QStringLiteral("version"), QStringLiteral("V"), QString(),
                                  QStringLiteral("print the program's name and version")};

QCommandLineOption ParserOption(const CommandOption& option) {
    QStringList names{option.name};
    if (!option.shortName.isEmpty())
        names.prepend(option.shortName);
    if (option.valueName.isEmpty())
        return QCommandLineOption(names);
    return QCommandLineOption(names, option.description, option.valueName);
}

Invocation UsageError(const QString& why, const std::vector<CommandRequest>& requests) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Print;
    invocation.exitCode = ExitUsage;
    invocation.text = QStringLiteral("tidymoor: ") + why + QLatin1Char('\n') + ShortUsage(requests);
    return invocation;
}

Invocation PrintOut(const QString& text) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Print;
    invocation.text = text;
    return invocation;
}

QString OperandCountProblem(const CommandRequest& request, qsizetype count) {
    const QString who = request.option.name.isEmpty() ? QStringLiteral("the request")
                                                      : QStringLiteral("--") + request.option.name;
    if (count < request.minOperands)
        return who + QStringLiteral(" needs ") + request.operandsSynopsis;
    if (request.maxOperands >= 0 && count > request.maxOperands)
        return who + QStringLiteral(" takes ") +
               (request.maxOperands == 0 ? QStringLiteral("no further arguments")
                                         : request.operandsSynopsis);
    return {};
}

} // namespace

// A new request is one entry here and one function that carries it out.
const std::vector<CommandRequest>& CommandRequests() {
    // clang-format off
    static const std::vector<CommandRequest> requests{
        {.option = {.description = QStringLiteral(
             "Quick Clean: QR sends the matching files to the trash, QK deletes them")},
         .operandsSynopsis = QuickCleanOperand, .minOperands = 1, .maxOperands = -1,
         .check = &CheckQuickCleanRequest, .run = &RunQuickCleanRequest},
        {.option = {.name = QStringLiteral("list"), .description = QStringLiteral(
             "list what the Quick Clean request would remove; remove nothing")},
         .operandsSynopsis = QuickCleanOperand, .minOperands = 1, .maxOperands = -1,
         .check = &CheckQuickCleanRequest, .run = &RunDryRun},
        {.option = {.name = QStringLiteral("disk-info"), .description = QStringLiteral(
             "print how full FOLDER's drive is and the space lost to cluster slack below FOLDER")},
         .operandsSynopsis = QStringLiteral("[FOLDER]"), .minOperands = 0, .maxOperands = 1,
         .run = &RunDiskInfoRequest},
        {.option = {.name = QStringLiteral("usage"), .valueName = QStringLiteral("FOLDER"),
                    .description = QStringLiteral(
             "print the bytes of FOLDER and of each folder below it, largest first")},
         .modifiers = {{.name = QStringLiteral("depth"), .valueName = QStringLiteral("N"),
                        .description = QStringLiteral("folders down to N levels below (default 1)")},
                       {.name = QStringLiteral("apparent"), .description = QStringLiteral(
                            "apparent sizes instead of allocated bytes")}},
         .check = &CheckUsageRequest, .run = &RunUsageRequest},
        {.option = {.name = QStringLiteral("duplicates"), .valueName = QStringLiteral("FOLDER"),
                    .description = QStringLiteral(
             "list the sets of files below FOLDER that share a name; remove nothing")},
         .modifiers = {{.name = QStringLiteral("contents"), .description = QStringLiteral(
                            "sets of identical contents, whatever the names")},
                       {.name = QStringLiteral("null"), .description = QStringLiteral(
                            "end each path with a NUL and each set with one more")},
                       {.name = QStringLiteral("json"), .description = QStringLiteral(
                            "print the sets as one JSON array")}},
         .check = &CheckDuplicatesRequest, .run = &RunDuplicatesRequest},
        {.option = {.name = QStringLiteral("undo"), .description = QStringLiteral(
             "put back the files that the last run sent to the trash")},
         .run = &RunUndoRequest},
    };
    // clang-format on
    return requests;
}

Invocation ReadArguments(const QStringList& arguments,
                         const std::vector<CommandRequest>& requests) {
    QCommandLineParser parser;
    parser.addOption(ParserOption(HelpOption));
    parser.addOption(ParserOption(VersionOption));
    QSet<QString> declared;
    for (const CommandRequest& request : requests) {
        std::vector<CommandOption> options = request.modifiers;
        if (!request.option.name.isEmpty())
            options.push_back(request.option);
        for (const CommandOption& option : options) {
            // Two requests may share a modifier such as --depth; the parser takes it once.
            if (declared.contains(option.name))
                continue;
            declared.insert(option.name);
            parser.addOption(ParserOption(option));
        }
    }
    if (!parser.parse(QStringList{QStringLiteral("tidymoor")} + arguments))
        return UsageError(parser.errorText(), requests);
    if (parser.isSet(HelpOption.name))
        return PrintOut(HelpText(requests));
    if (parser.isSet(VersionOption.name))
        return PrintOut(VersionText());

    const QStringList operands = parser.positionalArguments();
    const CommandRequest* chosen = nullptr;
    for (const CommandRequest& request : requests) {
        if (request.option.name.isEmpty() || !parser.isSet(request.option.name))
            continue;
        if (chosen)
            return UsageError(QStringLiteral("--%1 and --%2 cannot be asked for together")
                                  .arg(chosen->option.name, request.option.name),
                              requests);
        chosen = &request;
    }
    if (!chosen) {
        if (operands.isEmpty() && parser.optionNames().isEmpty())
            return Invocation();
        for (const CommandRequest& request : requests)
            if (request.option.name.isEmpty())
                chosen = &request;
        if (!chosen)
            return UsageError(QStringLiteral("nothing to do"), requests);
    }

    RequestArguments given;
    given.operands = operands;
    if (!chosen->option.name.isEmpty() && !chosen->option.valueName.isEmpty())
        given.options.insert(chosen->option.name, parser.value(chosen->option.name));
    QSet<QString> allowed{chosen->option.name};
    for (const CommandOption& modifier : chosen->modifiers) {
        allowed.insert(modifier.name);
        if (parser.isSet(modifier.name))
            given.options.insert(modifier.name, modifier.valueName.isEmpty()
                                                    ? QString()
                                                    : parser.value(modifier.name));
    }
    for (const QString& name : parser.optionNames()) {
        // The parser reports an option by the name it was written with.
        for (const CommandRequest& request : requests)
            for (const CommandOption& modifier : request.modifiers)
                if ((modifier.name == name || modifier.shortName == name) &&
                    !allowed.contains(modifier.name))
                    return UsageError(QStringLiteral("--%1 goes only with --%2")
                                          .arg(modifier.name, request.option.name),
                                      requests);
    }

    if (const QString problem = OperandCountProblem(*chosen, operands.size()); !problem.isEmpty())
        return UsageError(problem, requests);
    if (chosen->check)
        if (const QString problem = chosen->check(given); !problem.isEmpty())
            return UsageError(problem, requests);

    Invocation invocation;
    invocation.kind = Invocation::Kind::Run;
    invocation.request = chosen;
    invocation.arguments = given;
    return invocation;
}

QString VersionText() {
    return QStringLiteral("Tidymoor " TIDYMOOR_VERSION "\n");
}

QString ShortUsage(const std::vector<CommandRequest>& requests) {
    QString text;
    QString lead = QStringLiteral("Usage: ");
    const auto line = [&](const QString& synopsis) {
        text += lead + synopsis + QLatin1Char('\n');
        lead = QStringLiteral("       ");
    };
    line(QStringLiteral("tidymoor"));
    for (const CommandRequest& request : requests)
        line(RequestSynopsis(request));
    line(QStringLiteral("tidymoor --help | --version"));
    text += QStringLiteral("Try 'tidymoor --help' for more information.\n");
    return text;
}

QString HelpText(const std::vector<CommandRequest>& requests) {
    QString text = QStringLiteral("Usage:\n  tidymoor\n      open the main window\n");
    for (const CommandRequest& request : requests)
        text += QStringLiteral("  ") + RequestSynopsis(request) + QStringLiteral("\n      ") +
                request.option.description + QLatin1Char('\n');

    text += QStringLiteral("\nOptions:\n");
    std::vector<CommandOption> options{HelpOption, VersionOption};
    QSet<QString> listed;
    for (const CommandRequest& request : requests) {
        if (!request.option.name.isEmpty())
            options.push_back(request.option);
        for (const CommandOption& modifier : request.modifiers)
            options.push_back(modifier);
    }
    for (const CommandOption& option : options) {
        if (listed.contains(option.name))
            continue;
        listed.insert(option.name);
        text += OptionColumn(option).leftJustified(24) + QLatin1Char(' ') + option.description +
                QLatin1Char('\n');
    }

    text += QStringLiteral(
        "\n"
        "A Quick Clean request is one argument, or several that are joined by single blanks:\n"
        "\"?QR\" or \"?QK\" in any letter case, one character that is skipped, the folder, a\n"
        "comma and the file patterns separated by \";\", for example:\n"
        "  tidymoor \"?QR $HOME/Downloads,*.tmp;*.bak\"\n"
        "The folder is the text up to the first comma, exactly as written (a relative one is\n"
        "taken from the current folder), and its subfolders are cleaned too. Put \"--\" before\n"
        "a request that has a word beginning with \"-\".\n"
        "\n"
        "A run prints its summary and the path of its log. --list prints one line per match:\n"
        "the size in bytes, a tab, the last-access date (YYYY-MM-DD, or Unknown), a tab and\n"
        "the path (control characters and \\ written as \\ooo and \\\\).\n"
        "\n"
        "The log of every run is temp.doc in the program folder: $TIDYMOOR_HOME, the program's\n"
        "own folder when it holds TM.ini, or $XDG_DATA_HOME/tidymoor (~/.local/share/tidymoor).\n"
        "\n"
        "Exit status:\n"
        "  0  done\n"
        "  1  the request could not be carried out, or some files were not removed\n"
        "  2  the command line was not understood\n");
    return text;
}
