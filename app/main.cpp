// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/CommandRequests.h"
#include "app/ScriptOutput.h"
#include "search/ProgramFolder.h"
#include "search/Settings.h"
#include "platform/PathCodec.h"
#include "search/UndoRecord.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Only the desktop entry says it started the program (its Exec line passes --from-desktop):
// then nobody reads standard error, and a failure is told in a box as well. A timer, a
// service or a script may well have a display named and no terminal anywhere, and a box there
// would wait for a click that never comes.
bool StartedFromDesktop(const Invocation& invocation) {
    return invocation.fromDesktop && DisplayAvailable();
}

// Is a platform plugin for a Wayland display installed? Without one Qt, finding only
// WAYLAND_DISPLAY, ends the program with its fatal error and a core dump.
bool WaylandPluginInstalled() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'),
                                                                            Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// Why no window can be shown, or empty when one can.
QString NoDisplayReason() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    if (!DisplayAvailable())
        return QStringLiteral("tidymoor: no display for the main window (DISPLAY and "
                              "WAYLAND_DISPLAY are not set); 'tidymoor --help' lists what runs "
                              "without one");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !WaylandPluginInstalled())
        return QStringLiteral("tidymoor: no display for the main window: only WAYLAND_DISPLAY "
                              "is set, and Qt's Wayland platform plugin (package qt6-wayland) is "
                              "not installed; set DISPLAY for an X server or install it");
    return {};
}

void TellDesktopUser(char** argv, const Invocation& invocation) {
    if (!StartedFromDesktop(invocation))
        return;
    // A display that is named but cannot be reached must not bring the program down with Qt's
    // fatal error: Qt falls back to drawing off screen, and there nobody would see the box.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                       ? "xcb;offscreen"
                                       : "wayland;xcb;offscreen");
    // The user's message is on standard error already; Qt's remarks on the display it could or
    // could not reach would only bury it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // The request's own arguments are no business of Qt's option parser.
    int argc = 1;
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QMessageBox::critical(nullptr, QStringLiteral("Tidymoor"),
                          QString::fromLatin1(CommandLineFailureText));
}

void WriteError(const QString& line) {
    std::fputs(PathCodec::Encode(line + QLatin1Char('\n')).constData(), stderr);
    std::fflush(stderr);
}

// Standard output is closed and checked before the program ends: output lost to a full disk,
// a closed descriptor or a broken device is a failure like any other.
int FinishOutput(StandardOutput& out, int status) {
    if (out.Finish())
        return status;
    WriteError(WriteErrorText(out.Failure()));
    return ExitFailed;
}

// Was standard output closed when the program started?
bool& StdoutWasClosed() {
    static bool closed = false;
    return closed;
}

int Print(char** argv, const Invocation& invocation) {
    if (invocation.exitCode == ExitDone) {
        StandardOutput out(STDOUT_FILENO, StdoutWasClosed());
        out.write(PathCodec::Encode(invocation.text));
        return FinishOutput(out, ExitDone);
    }
    std::fputs(PathCodec::Encode(invocation.text).constData(), stderr);
    std::fflush(stderr);
    TellDesktopUser(argv, invocation);
    return invocation.exitCode;
}

int RunWithoutWindow(int argc, char** argv, const Invocation& invocation) {
    int status = ExitFailed;
    {
        QCoreApplication app(argc, argv);
        StandardOutput out(STDOUT_FILENO, StdoutWasClosed());
        QFile err;
        err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
        status = invocation.request->run(invocation.arguments, out, err);
        status = FinishOutput(out, status);
    }
    if (status != ExitDone)
        TellDesktopUser(argv, invocation);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    StdoutWasClosed() = (ReserveStandardDescriptors() & (1 << STDOUT_FILENO)) != 0;
    // A write past the file size limit (ulimit -f) is a failure each writer handles and
    // reports (the log, the undo record, a move's copy); by default it would end the program
    // halfway through a removal run instead.
    std::signal(SIGXFSZ, SIG_IGN);
    const Invocation invocation = ReadArguments(ArgumentsOf(argc, argv));
    if (invocation.kind == Invocation::Kind::Print)
        return Print(argv, invocation);

    if (invocation.kind == Invocation::Kind::Window) {
        if (const QString reason = NoDisplayReason(); !reason.isEmpty()) {
            WriteError(reason);
            return ExitFailed;
        }
    }

    PrepareProgramFolder();
    ReadSettings();
    InstallUndoRecord();
    if (invocation.kind == Invocation::Kind::Run)
        return RunWithoutWindow(argc, argv, invocation);

    // The desktop's own option is no business of Qt's.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TIDYMOOR_APPSTREAM_ID));
    return RunWindowed(app);
}
