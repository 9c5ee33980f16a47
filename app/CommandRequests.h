// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

// The program's exit codes, the same for every request.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1; // could not run, or some files were not removed
inline constexpr int ExitUsage = 2;  // the command line was not understood

// What a request's function is handed: the arguments that are not options, in order, and the
// request's own options that were given, by long name ("" for an option that takes no value).
struct RequestArguments {
    QStringList operands;
    QMap<QString, QString> options;
};

// Carries a request out, writing its results on out and its messages on err; returns the exit
// code.
using RequestFunction = int (*)(const RequestArguments& arguments, QIODevice& out, QIODevice& err);
// Why the arguments do not make a sound request, or an empty text when they do. It runs before
// anything is touched, so a typing error never creates the program folder.
using RequestCheck = QString (*)(const RequestArguments& arguments);

// An option as the help shows it.
struct CommandOption {
    QString name{};        // long name, without "--"
    QString shortName{};   // one letter, or empty
    QString valueName{};   // the value it takes ("N"), or empty for a switch
    QString description{}; // one line of help
};

// One thing the command line can ask for: the option that asks for it (none for the "?QR" /
// "?QK" request, which is written without one), the operands that follow, the options that only
// this request takes, and the one function that does it.
struct CommandRequest {
    CommandOption option;
    QString operandsSynopsis{};
    int minOperands = 0;
    int maxOperands = 0; // -1: any number
    std::vector<CommandOption> modifiers{};
    RequestCheck check = nullptr;
    RequestFunction run = nullptr;
};

// Every request of the command line, in the order the help lists them.
const std::vector<CommandRequest>& CommandRequests();

// What the arguments ask for.
struct Invocation {
    enum class Kind {
        Window, // no arguments: the main window
        Print,  // help, version or a usage error: print text and end with exitCode
        Run     // a request: run it without any window
    };
    Kind kind = Kind::Window;
    int exitCode = ExitDone;
    QString text; // Print: for standard output when exitCode is 0, else for standard error
    const CommandRequest* request = nullptr;
    RequestArguments arguments;
    // --from-desktop: the desktop entry started the program, so a failure is also shown in a
    // box; nobody there reads standard error.
    bool fromDesktop = false;
};

// Decides on the arguments (argv without the program name) without any application object, so
// that nothing here needs a display.
Invocation ReadArguments(const QStringList& arguments,
                         const std::vector<CommandRequest>& requests = CommandRequests());

QString HelpText(const std::vector<CommandRequest>& requests = CommandRequests());
// The name and version, then the copyright and the licence, as GNU programs print them.
QString VersionText();
// The synopsis and a pointer to --help, for the end of a usage error.
QString ShortUsage(const std::vector<CommandRequest>& requests = CommandRequests());
