// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandRequests.h"

#include "app/CleanCommand.h"
#include "app/CommandLine.h"
#include "app/ScriptOutput.h"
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
#include <QBuffer>

#ifndef TIDYMOOR_VERSION
#error "TIDYMOOR_VERSION comes from the project() line of the top CMakeLists.txt"
#endif

namespace {

// Turns the program's arguments into one Invocation and holds the functions that carry out each
// request. CommandRequests gives the table of requests; ReadArguments declares a table's options
// to the parser, and ReadParsed picks one entry, gathers its values in a RequestArguments and
// calls the entry's check. ShortUsage and HelpText print from the same entries, so a change to an
// entry reaches parsing and help together. A refused line becomes a Print invocation with
// ExitUsage, while the run functions rely on their check having passed and convert values without
// testing them again.
QString RequestText(const RequestArguments& arguments) {
    return arguments.operands.join(QLatin1Char(' '));
}

// A request is one text, as a launcher passes it; one that the shell split at its blanks is
// joined again with single blanks. One that cannot be read fails with the one text launchers
// and scripts have always been given, first, and then what is wrong with it.
QString CheckQuickCleanRequest(const RequestArguments& arguments) {
    // The shell's two words "?QR" and "/tmp,*.tmp" become "?QR /tmp,*.tmp" again; the folder is
    // then read from the fifth character to the comma, giving "/tmp". RunCommandLine gets the same
    // joined text, so check and run read the request alike.
    const QString line = RequestText(arguments);
    if (!IsQuickCleanRequest(line))
        return QStringLiteral("not a request: \"%1\"").arg(line);
    // The line break at the end matters: UsageError splits its text there and gives each line its
    // own prefix, which puts the old failure text on a line before the reason.
    const QString failure = QString::fromLatin1(CommandLineFailureText) + QLatin1Char('\n');
    const std::optional<QuickCleanRequest> parsed = ParseQuickCleanRequest(line);
    if (!parsed)
        return failure +
               QStringLiteral("the request needs a folder, a comma and file patterns: \"%1\"")
                   .arg(line);
    // "?QR ,*.tmp" has its comma and so parses, but with an empty folder. Refusing it here makes
    // it a usage error; RunCommandLine would also fail it, with status 1.
    if (parsed->folder.isEmpty())
        return failure + QStringLiteral("the request names no folder: \"%1\"").arg(line);
    return {};
}

bool Given(const RequestArguments& arguments, const char* option) {
    return arguments.options.contains(QLatin1String(option));
}

QString CheckDryRun(const RequestArguments& arguments) {
    // Each of the two picks a whole output format. Without this test RunDryRun would take --null
    // and drop --json without a word.
    if (Given(arguments, "null") && Given(arguments, "json"))
        return QStringLiteral("--null and --json cannot be asked for together");
    return CheckQuickCleanRequest(arguments);
}

int RunQuickCleanRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    return RunCommandLine({StartKind::QuickClean, RequestText(arguments)}, out, err);
}

bool Has(const RequestArguments& arguments, const char* option) {
    return arguments.options.contains(QLatin1String(option));
}

CleanCommand CleanCommandOf(const RequestArguments& arguments) {
    // A choice without a value is stored with an empty text, so only the presence of its key tells
    // that it was given. --list and --delete are turned round because the fields say what happens
    // without them: files are removed, and by way of the trash.
    CleanCommand command;
    command.operands = arguments.operands;
    command.remove = !Has(arguments, "list");
    command.recycle = !Has(arguments, "delete");
    command.browserCache = Has(arguments, "browser-cache");
    command.emptyFiles = Has(arguments, "empty-files");
    // Without the option the missing value is an empty text, which toInt turns into 0, the field's
    // own default. OlderThanProblem refuses everything below 1, so 0 here means that no age was
    // given.
    command.olderThanDays = arguments.options.value(QStringLiteral("older-than")).toInt();
    command.every = arguments.options.value(QStringLiteral("every"));
    return command;
}

QString CheckCleanRequest(const RequestArguments& arguments) {
    // The operand count already refuses a missing folder; this catches one given as an empty
    // argument, as in --clean "", which counts as an operand.
    if (arguments.operands.value(0).isEmpty())
        return QStringLiteral("--clean needs a folder");
    // Refused rather than settled by precedence: one asks for a lasting removal, the other for no
    // removal at all.
    if (Has(arguments, "delete") && Has(arguments, "list"))
        return QStringLiteral("--delete and --list cannot be asked for together");
    if (Has(arguments, "older-than"))
        return OlderThanProblem(arguments.options.value(QStringLiteral("older-than")));
    return {};
}

int RunCleanRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    return RunClean(CleanCommandOf(arguments), out, err);
}

QString CheckScheduleRequest(const RequestArguments& arguments) {
    if (arguments.operands.value(0).isEmpty())
        return QStringLiteral("--schedule needs a folder");
    // ReadParsed treats a modifier as optional, so one that a request cannot do without has to be
    // demanded in its check.
    if (!Has(arguments, "every"))
        return QStringLiteral("--schedule needs --every day, week or month");
    if (const QString problem = EveryProblem(arguments.options.value(QStringLiteral("every")));
        !problem.isEmpty())
        return problem;
    // The same test as for --clean, so a schedule cannot be written with an age that the direct
    // command would refuse.
    if (Has(arguments, "older-than"))
        return OlderThanProblem(arguments.options.value(QStringLiteral("older-than")));
    return {};
}

int RunScheduleRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    // ScheduleChoices offers neither --delete nor --list, and ReadParsed refuses both beside
    // --schedule, so remove and recycle keep their defaults here.
    return RunSchedule(CleanCommandOf(arguments), out, err);
}

int RunUnscheduleRequest(const RequestArguments&, QIODevice& out, QIODevice& err) {
    return RunUnschedule(out, err);
}

int RunDryRun(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    // The order of the two tests decides nothing, since CheckDryRun has refused a line with both;
    // Lines is what remains when neither is given.
    const ListFormat format = Given(arguments, "null")   ? ListFormat::Null
                              : Given(arguments, "json") ? ListFormat::Json
                                                         : ListFormat::Lines;
    return RunCommandLine({StartKind::DryRun, RequestText(arguments), format}, out, err);
}

QByteArray JsonNumberOrNull(bool known, qint64 n) {
    // A figure that could not be worked out is written as null, so that a script can tell it from
    // a measured 0.
    return known ? QByteArray::number(n) : QByteArrayLiteral("null");
}

QString CheckUsageRequest(const RequestArguments& arguments) {
    if (arguments.options.contains(QStringLiteral("depth"))) {
        bool ok = false;
        const int depth = arguments.options.value(QStringLiteral("depth")).toInt(&ok);
        // 0 is allowed, unlike the days of --older-than. Text that is no number, or one beyond an
        // int, leaves ok false and is refused too.
        if (!ok || depth < 0)
            return QStringLiteral("--depth takes a whole number from 0 up");
    }
    return {};
}

int RunUsageRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    QTextStream outText(&out);
    QTextStream errText(&err);
    // CheckUsageRequest has vetted a given value, so toInt needs no ok here. The 1 is also
    // promised by the help text of --depth in the table; change both together.
    const int depth = Given(arguments, "depth")
                          ? arguments.options.value(QStringLiteral("depth")).toInt()
                          : 1;
    // The folder is the value of --usage itself, which ReadParsed stores under the request's own
    // name, and not an operand.
    const QString folder = arguments.options.value(QStringLiteral("usage"));
    const bool apparent = Given(arguments, "apparent");
    if (!Given(arguments, "json"))
        return RunUsage(folder, depth, apparent, outText, errText);

    const UsageReport report = CollectUsage(folder, depth, apparent);
    // A report that failed ends here with its own status before any JSON is written, so out stays
    // empty instead of holding half a document.
    if (report.status != 0) {
        errText << "tidymoor: " << report.problem << '\n';
        return report.status;
    }
    // Unreadable folders are named on err but do not change the status: the document still follows
    // and the request ends with ExitDone.
    for (const QString& line : report.unreadable)
        errText << "tidymoor: " << line << '\n';
    // The stream holds its text back in a buffer; flushing it sends the problem lines on before
    // the document is written straight to the other device.
    errText.flush();
    QByteArray text = "{\"apparent\":";
    text += apparent ? "true" : "false";
    text += ",\"depth\":" + QByteArray::number(depth) + ",\"folders\":[";
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        // The comma leads each row but the first, so none trails the last one, which JSON would
        // not allow. No rows at all give "folders":[], still a valid document.
        text += i == 0 ? "\n{\"bytes\":" : ",\n{\"bytes\":";
        text += QByteArray::number(report.rows[i].bytes);
        text += ',';
        ScriptOutput::AppendJsonPath(text, QLatin1StringView("path"), report.rows[i].path);
        text += '}';
    }
    text += "]}\n";
    out.write(text);
    return ExitDone;
}

int RunDiskInfoRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    QTextStream outText(&out);
    QTextStream errText(&err);
    // The root stands in only when no operand was given; an operand that is an empty text is
    // passed on as it is.
    const QString folder = arguments.operands.value(0, QStringLiteral("/"));
    if (!Given(arguments, "json"))
        return RunDiskInfo(folder, outText, errText);
    DiskInfoReport r;
    // errText goes along for the messages. A failed measurement returns before the first byte of
    // JSON, so out stays empty in this form.
    if (!MeasureDiskInfo(folder, errText, r))
        return ExitFailed;
    QByteArray text = "{";
    ScriptOutput::AppendJsonPath(text, QLatin1StringView("folder"), r.folder);
    text += ',';
    ScriptOutput::AppendJsonPath(text, QLatin1StringView("drive"), r.drive);
    text += ",\"total_bytes\":" + QByteArray::number(r.totalBytes);
    text += ",\"used_bytes\":" + QByteArray::number(r.usedBytes);
    text += ",\"available_bytes\":" + QByteArray::number(r.availableBytes);
    text += ",\"used_percent\":" + QByteArray::number(r.usedPercent);
    text += ",\"cluster_size\":" + QByteArray::number(r.clusterSize);
    text += ",\"files_checked\":" + QByteArray::number(r.filesChecked);
    text += ",\"wasted_bytes\":" + QByteArray::number(r.wastedBytes);
    // The percentage and the average each have a flag beside them that says whether the number
    // means anything; the other figures are written as they are.
    text += ",\"wasted_percent\":" + JsonNumberOrNull(r.wastePercentKnown, r.wastePercent);
    text += ",\"average_waste_per_file\":" + JsonNumberOrNull(r.averageKnown, r.averageWaste);
    text += ",\"access_times\":" + ScriptOutput::JsonString(r.accessTimes);
    text += ",\"access_hint\":" + ScriptOutput::JsonString(r.accessHint);
    text += "}\n";
    out.write(text);
    return ExitDone;
}

int RunUndoRequest(const RequestArguments&, QIODevice& out, QIODevice& err) {
    // Having nothing to put back counts as a failure, not as an empty success, and is found out
    // before UndoLastRecycle is called.
    if (!CanUndoLastRecycle()) {
        err.write("tidymoor: there is nothing to undo\n");
        return ExitFailed;
    }
    const UndoSummary summary = UndoLastRecycle();
    // The count is the result; each file left where it was is a problem, and problems go where
    // a script looks for them.
    QStringList problems = summary.FilesText().split(QLatin1Char('\n'));
    // Splitting without SkipEmptyParts gives at least one piece even for an empty text, so
    // takeFirst has something to take. That first line is the result for out; the lines after it
    // join the problems on err.
    out.write(PathCodec::Encode(problems.takeFirst()) + '\n');
    problems += summary.ProblemLines();
    for (const QString& line : problems)
        err.write("tidymoor: " + PathCodec::Encode(line) + '\n');
    // Files left where they are were not put back: a script should know.
    return summary.Complete() ? ExitDone : ExitFailed;
}

QString CheckDuplicatesRequest(const RequestArguments& arguments) {
    // Each option names a different output form, and RunDuplicatesRequest would otherwise let
    // --null win in silence.
    if (arguments.options.contains(QStringLiteral("null")) &&
        arguments.options.contains(QStringLiteral("json")))
        return QStringLiteral("--null and --json cannot be asked for together");
    return {};
}

int RunDuplicatesRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err) {
    DuplicateCommandRequest request;
    request.folder = arguments.options.value(QStringLiteral("duplicates"));
    request.contents = arguments.options.contains(QStringLiteral("contents"));
    // With neither option, listing keeps the default that DuplicateCommandRequest gives it.
    if (arguments.options.contains(QStringLiteral("null")))
        request.listing = DuplicateListing::Null;
    else if (arguments.options.contains(QStringLiteral("json")))
        request.listing = DuplicateListing::Json;
    return RunDuplicates(request, out, err);
}

const QString QuickCleanOperand = QStringLiteral("\"?QR|?QK FOLDER,PATTERNS\"");

// Gives "--json" for a switch and "--depth N" for an option with a value. Usage lines and the
// help's option column both use it, so they spell an option alike.
QString OptionSynopsis(const CommandOption& option) {
    QString text = QStringLiteral("--") + option.name;
    if (!option.valueName.isEmpty())
        text += QLatin1Char(' ') + option.valueName;
    return text;
}

// The synopsis in the pieces a line may break between: an option stays with its value.
QStringList RequestSynopsisParts(const CommandRequest& request) {
    // For --list the parts are "tidymoor", "--list", "[--null]", "[--json]" and the quoted
    // operand. The plain Quick Clean entry has no option name and goes straight from the program's
    // name to its operand.
    QStringList parts{QStringLiteral("tidymoor")};
    if (!request.option.name.isEmpty())
        parts << OptionSynopsis(request.option);
    for (const CommandOption& modifier : request.modifiers)
        parts << QLatin1Char('[') + OptionSynopsis(modifier) + QLatin1Char(']');
    if (!request.operandsSynopsis.isEmpty())
        parts << request.operandsSynopsis;
    return parts;
}

QString OptionColumn(const CommandOption& option) {
    // Four blanks are as wide as "-0, ", so the long names stand in one column whether or not an
    // option has a short one.
    const QString shortPart = option.shortName.isEmpty()
                                  ? QStringLiteral("    ")
                                  : QStringLiteral("-%1, ").arg(option.shortName);
    return QStringLiteral("  ") + shortPart + OptionSynopsis(option);
}

// The constants from here on are built at program start, and the table in CommandRequests copies
// some of them on its first call. That first call must therefore not come from another global's
// initialiser, which could run before they exist.
const CommandOption HelpOption{QStringLiteral("help"), QStringLiteral("h"), QString(),
                               QStringLiteral("show this text")};
const CommandOption VersionOption{QStringLiteral("version"), QStringLiteral("V"), QString(),
                                  QStringLiteral("print the program's name and version")};
// The desktop entry's Exec line passes it: only then is a failure also shown in a box, since
// a timer, a service or a script with a display named has nobody to click it away.
const CommandOption FromDesktopOption{
    QStringLiteral("from-desktop"), QString(), QString(),
    QStringLiteral("started by the desktop entry: a failure is also shown in a message box")};
const CommandOption JsonOption{QStringLiteral("json"), QString(), QString(),
                               QStringLiteral("print one JSON document instead of lines")};
const CommandOption NullOption{QStringLiteral("null"), QStringLiteral("0"), QString(),
                               QStringLiteral("print each path's exact bytes, ended by a NUL")};

constexpr qsizetype HelpWidth = 80;

// Pieces filled into lines of at most HelpWidth columns, the first after lead, the others after
// indent blanks.
QString Filled(const QString& lead, const QStringList& pieces, int indent) {
    QString out = lead;
    qsizetype column = lead.size();
    bool first = true;
    for (const QString& word : pieces) {
        // The 1 is the blank before the piece: at column 70 a piece of 9 characters ends at 80 and
        // fits, while one of 10 goes to the next line. The test on first lets a piece wider than
        // the line stand alone instead of leaving an empty line before it.
        if (!first && column + 1 + word.size() > HelpWidth) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
            // Marks the new line as empty, so that no blank is added after its indent.
            first = true;
        }
        if (!first) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out + QLatin1Char('\n');
}

QString Filled(const QString& lead, const QString& text, int indent) {
    // Plain text may break at any blank, so each word is a piece; several blanks in a row come out
    // as one.
    return Filled(lead, text.split(QLatin1Char(' '), Qt::SkipEmptyParts), indent);
}

QCommandLineOption ParserOption(const CommandOption& option) {
    // Both names belong to one parser option, so isSet and value find it under its long name even
    // when the short one was typed.
    QStringList names{option.name};
    if (!option.shortName.isEmpty())
        names.prepend(option.shortName);
    // The value name is what makes Qt expect a value. Without one the option is a switch, and a
    // word after it is read as an operand.
    if (option.valueName.isEmpty())
        return QCommandLineOption(names);
    return QCommandLineOption(names, option.description, option.valueName);
}

Invocation UsageError(const QString& why, const std::vector<CommandRequest>& requests) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Print;
    invocation.exitCode = ExitUsage;
    // A reason may hold several lines, as that of CheckQuickCleanRequest does; each one gets the
    // prefix, and the usage lines follow without it.
    for (const QString& line : why.split(QLatin1Char('\n')))
        invocation.text += QStringLiteral("tidymoor: ") + line + QLatin1Char('\n');
    invocation.text += ShortUsage(requests);
    return invocation;
}

Invocation PrintOut(const QString& text) {
    Invocation invocation;
    invocation.kind = Invocation::Kind::Print;
    invocation.text = text;
    return invocation;
}

QString OperandCountProblem(const CommandRequest& request, qsizetype count) {
    // The Quick Clean entry has no option name to quote, so its messages speak of "the request".
    const QString who = request.option.name.isEmpty() ? QStringLiteral("the request")
                                                      : QStringLiteral("--") + request.option.name;
    if (count < request.minOperands)
        return who + QStringLiteral(" needs ") + request.operandsSynopsis;
    // A negative maximum means no upper limit. With a maximum of 1, two folders after --disk-info
    // give "--disk-info takes [FOLDER]".
    if (request.maxOperands >= 0 && count > request.maxOperands)
        return who + QStringLiteral(" takes ") +
               (request.maxOperands == 0 ? QStringLiteral("no further arguments")
                                         : request.operandsSynopsis);
    return {};
}

// Declared ahead because ReadArguments, outside the unnamed namespace, calls it before its body
// appears. Reopening that namespace further down defines this same function.
Invocation ReadParsed(QCommandLineParser& parser, const QStringList& arguments,
                      const std::vector<CommandRequest>& requests);

} // namespace

// What --clean and --schedule choose, as the Quick Clean panel's boxes do.
static std::vector<CommandOption> CleanChoices(bool removal) {
    std::vector<CommandOption> choices;
    // --list is also a request of its own in the table. ReadParsed settles the double role by
    // name, so the two names must stay equal for --clean FOLDER --list to be a dry run of the
    // clean.
    if (removal)
        choices = {{.name = QStringLiteral("delete"),
                    .description = QStringLiteral("delete the files instead of trashing them")},
                   {.name = QStringLiteral("list"),
                    .description = QStringLiteral(
                        "list what the Quick Clean request would remove; remove nothing")}};
    choices.push_back(
        {.name = QStringLiteral("browser-cache"),
         .description = QStringLiteral("also the cache files of browsers not running")});
    choices.push_back(
        {.name = QStringLiteral("empty-files"),
         .description = QStringLiteral("also empty files that no program relies on")});
    choices.push_back({.name = QStringLiteral("older-than"),
                       .valueName = QStringLiteral("DAYS"),
                       .description = QStringLiteral("only files unchanged for DAYS days")});
    return choices;
}

static std::vector<CommandOption> ScheduleChoices() {
    // Passing false leaves out --delete and --list, which makes ReadParsed refuse them beside
    // --schedule.
    std::vector<CommandOption> choices = CleanChoices(false);
    choices.push_back({.name = QStringLiteral("every"),
                       .valueName = QStringLiteral("day|week|month"),
                       .description = QStringLiteral("how often the scheduled clean runs")});
    return choices;
}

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
         .modifiers = {NullOption, JsonOption},
         .check = &CheckDryRun, .run = &RunDryRun},
        {.option = {.name = QStringLiteral("clean"), .description = QStringLiteral(
             "trash the PATTERN files in FOLDER (default *.tmp)")},
         .operandsSynopsis = QStringLiteral("FOLDER [PATTERN...]"), .minOperands = 1,
         .maxOperands = -1, .modifiers = CleanChoices(true), .check = &CheckCleanRequest,
         .run = &RunCleanRequest},
        {.option = {.name = QStringLiteral("schedule"), .description = QStringLiteral(
             "run that --clean every day, week or month")},
         .operandsSynopsis = QStringLiteral("FOLDER [PATTERN...]"), .minOperands = 1,
         .maxOperands = -1, .modifiers = ScheduleChoices(), .check = &CheckScheduleRequest,
         .run = &RunScheduleRequest},
        {.option = {.name = QStringLiteral("unschedule"), .description = QStringLiteral(
             "stop the scheduled Quick Clean and remove its timer")},
         .run = &RunUnscheduleRequest},
        {.option = {.name = QStringLiteral("disk-info"), .description = QStringLiteral(
             "print how full FOLDER's drive is and the space lost to cluster slack below FOLDER")},
         .operandsSynopsis = QStringLiteral("[FOLDER]"), .minOperands = 0, .maxOperands = 1,
         .modifiers = {JsonOption},
         .run = &RunDiskInfoRequest},
        {.option = {.name = QStringLiteral("usage"), .valueName = QStringLiteral("FOLDER"),
                    .description = QStringLiteral(
             "print the bytes of FOLDER and of each folder below it, largest first")},
         .modifiers = {{.name = QStringLiteral("depth"), .valueName = QStringLiteral("N"),
                        .description = QStringLiteral("folders down to N levels below (default 1)")},
                       {.name = QStringLiteral("apparent"), .description = QStringLiteral(
                            "apparent sizes instead of allocated bytes")},
                       JsonOption},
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
    // The options of all requests are declared, whichever one the line asks for. A modifier given
    // with the wrong request then gets past the parser, and ReadParsed can say where it belongs
    // instead of calling it unknown.
    parser.addOption(ParserOption(HelpOption));
    parser.addOption(ParserOption(VersionOption));
    parser.addOption(ParserOption(FromDesktopOption));
    QSet<QString> declared;
    for (const CommandRequest& request : requests) {
        std::vector<CommandOption> options = request.modifiers;
        if (!request.option.name.isEmpty())
            options.push_back(request.option);
        for (const CommandOption& option : options) {
            // Two requests may share a modifier such as --depth; the parser takes it once.
            if (declared.contains(option.name))
                continue;
            // The first declaration of a name decides whether it takes a value and which short
            // name it has. Entries that share a name must therefore agree on having a value; -0
            // works for --duplicates because the --null of --list, declared earlier, brings it.
            declared.insert(option.name);
            parser.addOption(ParserOption(option));
        }
    }
    Invocation invocation = ReadParsed(parser, arguments, requests);
    // Read after ReadParsed, since the parser knows nothing before parse has run, and set on
    // whatever came back, so that a usage error carries the flag as well.
    invocation.fromDesktop = parser.isSet(FromDesktopOption.name);
    return invocation;
}

namespace {

Invocation ReadParsed(QCommandLineParser& parser, const QStringList& arguments,
                      const std::vector<CommandRequest>& requests) {
    // parse takes the first element for the program's name and skips it; without the added word
    // the first real argument would be lost. Unlike process it returns false on an error instead
    // of ending the program, which leaves the message to UsageError.
    if (!parser.parse(QStringList{QStringLiteral("tidymoor")} + arguments))
        return UsageError(parser.errorText(), requests);
    // Help and version are answered before the checks below, so --help also works beside requests
    // that exclude each other. An option the parser does not know is still refused first.
    if (parser.isSet(HelpOption.name))
        return PrintOut(HelpText(requests));
    if (parser.isSet(VersionOption.name))
        return PrintOut(VersionText());
    // The parser keeps the last of two values, so "--usage A --usage B" would quietly
    // measure B: a value is given once or the line is not understood.
    for (const CommandRequest& request : requests) {
        std::vector<CommandOption> options = request.modifiers;
        if (!request.option.name.isEmpty())
            options.push_back(request.option);
        // Only options with a value are counted; a switch given twice says nothing new and is let
        // through.
        for (const CommandOption& option : options)
            if (!option.valueName.isEmpty() && parser.values(option.name).size() > 1)
                return UsageError(QStringLiteral("--%1 is given more than once").arg(option.name),
                                  requests);
    }

    const QStringList operands = parser.positionalArguments();
    std::vector<const CommandRequest*> asked;
    // The entry without an option name cannot be asked for this way; it is the fallback further
    // down.
    for (const CommandRequest& request : requests)
        if (!request.option.name.isEmpty() && parser.isSet(request.option.name))
            asked.push_back(&request);
    // A request's option that another request asked for takes as its own choice is that
    // choice here: --list with --clean is the clean's dry run, not the "?QR" listing.
    QSet<const CommandRequest*> choices;
    // For --clean DIR --list, asked holds list and clean. The name list is among the modifiers of
    // clean, so list is dropped and clean alone remains. With --list --undo neither is a modifier
    // of the other, both stay, and the line is refused.
    for (const CommandRequest* request : asked)
        for (const CommandRequest* other : asked)
            for (const CommandOption& modifier : other->modifiers)
                if (other != request && modifier.name == request->option.name)
                    choices.insert(request);
    // Erased only after the loops are through, because they walk the same vector and compare every
    // pair in it.
    std::erase_if(asked, [&](const CommandRequest* request) { return choices.contains(request); });
    // The message names the first two in the order of the table, which need not be the order they
    // were typed in.
    if (asked.size() > 1)
        return UsageError(QStringLiteral("--%1 and --%2 cannot be asked for together")
                              .arg(asked[0]->option.name, asked[1]->option.name),
                          requests);
    const CommandRequest* chosen = asked.empty() ? nullptr : asked.front();
    if (!chosen) {
        QStringList given = parser.optionNames();
        given.removeAll(FromDesktopOption.name);
        // A line with nothing on it, or with --from-desktop alone, gives a default Invocation. The
        // desktop flag must not count here, or a plain start from the desktop entry would be taken
        // for a request.
        if (operands.isEmpty() && given.isEmpty())
            return Invocation();
        // Whatever names no request falls to the nameless Quick Clean entry. A stray word such as
        // "foo" lands here too and is refused by that entry's check as not a request.
        for (const CommandRequest& request : requests)
            if (request.option.name.isEmpty())
                chosen = &request;
        if (!chosen)
            return UsageError(QStringLiteral("nothing to do"), requests);
    }

    RequestArguments given;
    given.operands = operands;
    // The request's own value goes into the same map as its modifiers, which is where the usage
    // and duplicates functions look for their folder.
    if (!chosen->option.name.isEmpty() && !chosen->option.valueName.isEmpty())
        given.options.insert(chosen->option.name, parser.value(chosen->option.name));
    QSet<QString> allowed{chosen->option.name};
    for (const CommandOption& modifier : chosen->modifiers) {
        allowed.insert(modifier.name);
        // A switch is stored as a key with an empty text, so the checks and runs must ask whether
        // the key is there and not what it holds.
        if (parser.isSet(modifier.name))
            given.options.insert(modifier.name, modifier.valueName.isEmpty()
                                                    ? QString()
                                                    : parser.value(modifier.name));
    }
    // Looks for options that belong to other requests. --undo --null gives "--null goes only with
    // --list or --duplicates". An option that is nobody's modifier, such as --from-desktop, finds
    // no owner and passes.
    for (const QString& name : parser.optionNames()) {
        // The parser reports an option by the name it was written with. A modifier that
        // several requests share names them all.
        QString modifierName;
        QStringList owners;
        for (const CommandRequest& request : requests)
            for (const CommandOption& modifier : request.modifiers)
                if ((modifier.name == name || modifier.shortName == name) &&
                    !allowed.contains(modifier.name)) {
                    // The long name is kept for the message, since name may be the short form: -0
                    // arrives here as "0".
                    modifierName = modifier.name;
                    owners << QStringLiteral("--") + request.option.name;
                }
        if (!owners.isEmpty())
            return UsageError(QStringLiteral("--%1 goes only with %2")
                                  .arg(modifierName, owners.join(QStringLiteral(" or "))),
                              requests);
    }

    // Comes after the stray options, so that --depth 2 alone is told it goes with --usage instead
    // of that the request lacks its operand. It comes before the entry's check, which may then
    // count on the number of operands.
    if (const QString problem = OperandCountProblem(*chosen, operands.size()); !problem.isEmpty())
        return UsageError(problem, requests);
    // An entry may have no check, as --undo and --unschedule do, so the pointer is tested first. A
    // problem found here ends with ExitUsage, before anything has been done.
    if (chosen->check)
        if (const QString problem = chosen->check(given); !problem.isEmpty())
            return UsageError(problem, requests);

    Invocation invocation;
    invocation.kind = Invocation::Kind::Run;
    // Points into the caller's table, not to a copy: the vector must outlive the Invocation and
    // must not grow meanwhile. The static table of CommandRequests meets both.
    invocation.request = chosen;
    invocation.arguments = given;
    return invocation;
}

} // namespace

QString VersionText() {
    // TIDYMOOR_VERSION is joined to its neighbours while compiling, so it has to be defined as a
    // quoted string literal and not as bare digits.
    return QStringLiteral("Tidymoor " TIDYMOOR_VERSION "\n"
                          "Copyright (C) 2027 The Tidymoor developers.\n"
                          "License GPLv3+: GNU GPL version 3 or later "
                          "<https://gnu.org/licenses/gpl.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n");
}

QString ShortUsage(const std::vector<CommandRequest>& requests) {
    QString text;
    QString lead = QStringLiteral("Usage: ");
    // A continued line starts under the first word after "tidymoor".
    const auto line = [&](const QStringList& parts) {
        // 16 is the 7 columns of "Usage: " plus the 9 of "tidymoor" and its blank. After the first
        // line lead turns into 7 blanks, which keeps the commands below one another.
        text += Filled(lead, parts, 16);
        lead = QStringLiteral("       ");
    };
    line({QStringLiteral("tidymoor")});
    for (const CommandRequest& request : requests)
        line(RequestSynopsisParts(request));
    line({QStringLiteral("tidymoor --help | --version")});
    text += QStringLiteral("Try 'tidymoor --help' for more information.\n");
    return text;
}

QString HelpText(const std::vector<CommandRequest>& requests) {
    QString text = QStringLiteral("Usage:\n  tidymoor\n      open the main window\n");
    for (const CommandRequest& request : requests) {
        // The indent follows the same sum as in ShortUsage: 2 columns of lead plus 9 for
        // "tidymoor" and its blank make 11.
        text += Filled(QStringLiteral("  "), RequestSynopsisParts(request), 11);
        text += Filled(QStringLiteral("      "), request.option.description, 6);
    }

    text += QStringLiteral("\nOptions:\n");
    // The general options come first, then each request's own option and its modifiers in the
    // order of the table.
    std::vector<CommandOption> options{HelpOption, VersionOption, FromDesktopOption};
    QSet<QString> listed;
    for (const CommandRequest& request : requests) {
        if (!request.option.name.isEmpty())
            options.push_back(request.option);
        for (const CommandOption& modifier : request.modifiers)
            options.push_back(modifier);
    }
    for (const CommandOption& option : options) {
        // A shared option is listed once, with the description met first, so the order of the
        // table decides which text for --json is shown.
        if (listed.contains(option.name))
            continue;
        listed.insert(option.name);
        // The column is padded to 24 and a blank makes 25, the indent of continued lines.
        // leftJustified does not cut: "      --every day|week|month" takes 28 columns, so its
        // description starts further right while later lines still start at 25.
        text += Filled(OptionColumn(option).leftJustified(24) + QLatin1Char(' '),
                       option.description, 25);
    }

    // This part is fixed text with its own line breaks and does not pass through Filled. It
    // describes the row format, the escapes and the exit statuses by hand, so a change to the
    // listing in ConsoleHost or to the statuses has to be made here as well.
    text += QStringLiteral(
        "\n"
        "A Quick Clean request is one argument, or several that are joined by single\n"
        "blanks: \"?QR\" or \"?QK\" in any letter case, one character that is skipped, the\n"
        "folder, a comma and the file patterns separated by \";\", for example:\n"
        "  tidymoor \"?QR $HOME/Downloads,*.tmp;*.bak\"\n"
        "The folder is the text up to the first comma, exactly as written (a relative\n"
        "one is taken from the current folder), and its subfolders are cleaned too. Put\n"
        "\"--\" before a request that has a word beginning with \"-\".\n"
        "\n"
        "A link on the way to the folder is followed only when it is yours or root's and\n"
        "lies in a folder that no other user can write.\n"
        "\n"
        "A run prints its summary, the folder it cleaned and the path of its log. --list\n"
        "prints one line per match: the size in bytes, a tab, the last-access date\n"
        "(YYYY-MM-DD, or Unknown), a tab and the path (control characters and \\ written\n"
        "as \\ooo and \\\\); with --null only each path's bytes and a NUL; with --json one\n"
        "document whose paths that are no UTF-8 carry their bytes as well.\n"
        "\n"
        "The log of every run is temp.doc in the program folder: $TIDYMOOR_HOME, the\n"
        "program's own folder when it holds TM.ini, or $XDG_DATA_HOME/tidymoor\n"
        "(~/.local/share/tidymoor).\n"
        "\n"
        "Exit status:\n"
        "  0  done\n"
        "  1  the request could not be carried out, or some files were not removed\n"
        "  2  the command line was not understood\n");
    return text;
}
