// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/StartFolder.h"
#include "tools/quickclean/QuickClean.h"

#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;
struct RunRecord;

// How the program was asked to start.
enum class StartKind {
    Window,     // the main window
    QuickClean, // a Quick Clean request: runs without any window and ends
    DryRun      // --list followed by a Quick Clean request: lists, removes nothing
};

// How the dry run lists its matches.
enum class ListFormat {
    Lines, // "<size>\t<day>\t<path>", the path's control characters escaped
    Null,  // the path's exact bytes, each ended by a NUL
    Json   // one JSON document: the folder and every match
};

struct StartRequest {
    StartKind kind = StartKind::Window;
    QString commandLine; // the arguments joined by single blanks (after --list for a dry run)
    ListFormat format = ListFormat::Lines;
};

// "?QR" or "?QK" in any letter case as the first three characters.
bool IsQuickCleanRequest(const QString& commandLine);

struct QuickCleanRequest {
    bool recycle = true; // R: to the trash; K: deleted
    QString folder;      // the text from the fifth character to the first comma, untrimmed
    QString patterns;    // the text after that comma, a pattern list without its final ";"
};

// Nothing when the request has no comma after its fourth character.
std::optional<QuickCleanRequest> ParseQuickCleanRequest(const QString& commandLine);

inline constexpr char CommandLineFailureText[] =
    "Could not complete the task you requested. Ensure that your command line settings are "
    "correct.";

// Runs a command-line Quick Clean or its dry run with a host that has no screen: messages on
// err, each line led by "tidymoor: ", the dry run's matches and the run's summary on out.
// Returns the exit code: 0 done, 1 failed (the failure text is then the first line of the
// failure on err, the reason after it). The settings are not rewritten and the log stays.
int RunCommandLine(const StartRequest& request, QIODevice& out, QIODevice& err);
// The same, counting into run, which the caller keeps to see what the command did.
int RunCommandLine(const StartRequest& request, QIODevice& out, QIODevice& err, RunRecord& run);

// The folder a command-line Quick Clean names, resolved from the current folder and through
// the links that may be followed, when it is a folder that can be read; else nothing, with the
// refused link named when one was the reason.
StartFolderResolution QuickCleanFolder(const QString& given);

// Why QuickCleanFolder gave nothing for given, in the system's words.
QString QuickCleanFolderProblem(const QString& given, const StartFolderResolution& resolved);

// How a Quick Clean without a screen speaks: listing lists the matches (in format) and
// removes nothing; failureText puts the long-standing failure text before the reason of a failure,
// as the "?QR" and "?QK" requests have always said it.
struct QuickCleanConsole {
    bool listing = false;
    ListFormat format = ListFormat::Lines;
    bool failureText = false;
};

// One Quick Clean without a screen, as RunCommandLine runs it: start is the resolved folder,
// checked again before each folder's removals; the dry run's matches and the run's summary go
// to out, files left alone and messages to err; it counts into record. Returns 0, or 1 when
// some files were not removed or the run failed (having said why).
int RunQuickCleanWithoutWindow(QuickCleanRunRequest run, const ResolvedStart& start,
                               const QuickCleanConsole& console, QIODevice& out, QIODevice& err,
                               RunRecord& record);

// A window could be shown: a display is named and Qt is not told to draw off screen.
bool DisplayAvailable();

// argv without the program name; names that are not UTF-8 keep their bytes (PathCodec).
QStringList ArgumentsOf(int argc, char** argv);
