#include "app/CommandLine.h"
#include "app/CommandRequests.h"
#include "search/ProgramFolder.h"
#include "search/Settings.h"
#include "platform/PathCodec.h"
#include "search/UndoRecord.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Started from a desktop launcher, a failed run has nobody reading its standard error, so it is
// told in a box as well. From a terminal or a script the message on standard error is enough,
// and a box would wait there for a click that never comes.
bool StartedFromDesktop() {
    return DisplayAvailable() && !isatty(STDIN_FILENO) && !isatty(STDOUT_FILENO) &&
           !isatty(STDERR_FILENO);
}

void TellDesktopUser(char** argv) {
    if (!StartedFromDesktop())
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

int Print(char** argv, const Invocation& invocation) {
    std::FILE* stream = invocation.exitCode == ExitDone ? stdout : stderr;
    std::fputs(PathCodec::Encode(invocation.text).constData(), stream);
    std::fflush(stream);
    if (invocation.exitCode != ExitDone)
        TellDesktopUser(argv);
    return invocation.exitCode;
}

int RunWithoutWindow(int argc, char** argv, const Invocation& invocation) {
    int status = ExitFailed;
    {
        QCoreApplication app(argc, argv);
        QFile out;
        QFile err;
        out.open(stdout, QIODevice::WriteOnly);
        err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
        status = invocation.request->run(invocation.arguments, out, err);
    }
    if (status != ExitDone)
        TellDesktopUser(argv);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // A write past the file size limit (ulimit -f) is a failure each writer handles and
    // reports (the log, the undo record, a move's copy); by default it would end the program
    // halfway through a removal run instead.
    std::signal(SIGXFSZ, SIG_IGN);
    const Invocation invocation = ReadArguments(ArgumentsOf(argc, argv));
    if (invocation.kind == Invocation::Kind::Print)
        return Print(argv, invocation);

    // Without a display Qt would end the program with a fatal error and a core dump.
    if (invocation.kind == Invocation::Kind::Window &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !DisplayAvailable()) {
        std::fputs("tidymoor: no display for the main window (DISPLAY and WAYLAND_DISPLAY are "
                   "not set); 'tidymoor --help' lists what runs without one\n",
                   stderr);
        return ExitFailed;
    }

    PrepareProgramFolder();
    ReadSettings();
    InstallUndoRecord();
    if (invocation.kind == Invocation::Kind::Run)
        return RunWithoutWindow(argc, argv, invocation);

    QApplication app(argc, argv);
    return RunWindowed(app);
}
