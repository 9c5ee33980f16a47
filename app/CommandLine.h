#pragma once

#include "search/StartFolder.h"
#include "tools/quickclean/QuickClean.h"

#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;

// How the program was asked to start.
enum class StartKind {
    Window,     // the main window
    QuickClean, // a Quick Clean request: runs without any window and ends
    DryRun      // --list followed by a Quick Clean request: lists, removes nothing
};

struct StartRequest {
    StartKind kind = StartKind::Window;
    QString commandLine; // the arguments joined by single blanks (after --list for a dry run)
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
// err, the dry run's matches and the run's summary on out. Returns the exit code: 0 done,
// 1 failed (the failure text is then on err). The settings are not rewritten and the log stays.
int RunCommandLine(const StartRequest& request, QIODevice& out, QIODevice& err);

// The folder a command-line Quick Clean names, resolved from the current folder and through
// the links that may be followed, when it is a folder that can be read; else nothing, with the
// refused link named when one was the reason.
StartFolderResolution QuickCleanFolder(const QString& given);

// What RunQuickCleanWithoutWindow returns when the run could not start (its log could not be
// made); the caller says why in its own words.
inline constexpr int ExitNotStarted = -1;

// One Quick Clean without a screen, as RunCommandLine runs it: listing lists the matches on
// out and removes nothing, else the run removes and prints its summary. Files left alone and
// messages go to err. Returns 0, 1 (some files not removed, or the log failed midway) or
// ExitNotStarted.
// start is the resolved folder: the run's folder, checked again before each folder's removals.
int RunQuickCleanWithoutWindow(QuickCleanRunRequest run, const ResolvedStart& start,
                               bool listing, QIODevice& out, QIODevice& err);

// A window could be shown: a display is named and Qt is not told to draw off screen.
bool DisplayAvailable();

// argv without the program name; names that are not UTF-8 keep their bytes (PathCodec).
QStringList ArgumentsOf(int argc, char** argv);
