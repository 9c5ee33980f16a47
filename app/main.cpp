#include "app/CommandLine.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "tools/diskinfo/DiskInfoCommand.h"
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

// tidymoor --disk-info [FOLDER]: the figures on standard output, no window and no display.
int RunDiskInfoRequest(int argc, char** argv, const QStringList& folders) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (folders.size() > 1) {
        err << "tidymoor: --disk-info takes one folder at most\n";
        return 1;
    }
    return RunDiskInfo(folders.value(0, QStringLiteral("/")), out, err);
}

} // namespace

int main(int argc, char** argv) {
    if (const QStringList arguments = ArgumentsOf(argc, argv);
        !arguments.isEmpty() && arguments.first() == QLatin1String("--disk-info"))
        return RunDiskInfoRequest(argc, argv, arguments.mid(1));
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
