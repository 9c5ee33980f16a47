#include "app/CommandLine.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "tools/spacemap/UsageCommand.h"
#include "ui/Startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>
#include <cstdio>

namespace {

int RunWithoutWindow(int argc, char** argv, const StartRequest& request) {
    int status = 1;
    {
        QCoreApplication app(argc, argv);
        QFile out;
        QFile err;
        out.open(stdout, QIODevice::WriteOnly);
        err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
        status = RunCommandLine(request, out, err);
    }
    // The failure is also told to a user who started the run from the desktop.
    if (status != 0 && DisplayAvailable()) {
        QApplication app(argc, argv);
        QMessageBox::critical(nullptr, QStringLiteral("Tidymoor"),
                              QString::fromLatin1(CommandLineFailureText));
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    {
        // A measurement for a terminal or a script: no window, no display, no settings.
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (const std::optional<int> status = RunUsageArguments(ArgumentsOf(argc, argv), out, err))
            return *status;
    }
    const StartRequest request = ReadArguments(ArgumentsOf(argc, argv));
    if (request.kind == StartKind::Help) {
        std::fputs(HelpText().toUtf8().constData(), stdout);
        return 0;
    }

    PrepareProgramFolder();
    ReadSettings();
    if (request.kind != StartKind::Window)
        return RunWithoutWindow(argc, argv, request);

    QApplication app(argc, argv);
    return RunWindowed(app);
}
