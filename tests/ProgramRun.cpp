// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRun.h"

QString TidymoorProgram() {
    // TIDYMOOR_EXE is a macro that must expand to a string literal, since QStringLiteral works on
    // literals at compile time.
    return QStringLiteral(TIDYMOOR_EXE);
}

QProcessEnvironment HeadlessEnvironment(const QString& programFolder, const QString& home,
                                        const QString& dataHome) {
    // The copy keeps PATH and the like; what follows changes only this copy, so the test's own
    // process is left as it was.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!programFolder.isEmpty())
        env.insert("TIDYMOOR_HOME", programFolder);
    if (!home.isEmpty())
        env.insert("HOME", home);
    if (!dataHome.isEmpty())
        env.insert("XDG_DATA_HOME", dataHome);
    // LC_ALL overrides LANG and each other LC_ variable, so whatever the caller has set there does
    // not matter.
    env.insert("LC_ALL", "C.UTF-8");
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    return env;
}

QStringList SetprivAsNobody(const QStringList& arguments) {
    // The "--" ends setpriv's own options; arguments such as --clean after it reach the program
    // instead of being read by setpriv.
    return QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", TidymoorProgram()} +
           arguments;
}

void PrepareProgram(QProcess& p, const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& env, const QString& workingFolder) {
    p.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.setProgram(program);
    p.setArguments(arguments);
}

ProgramRun FinishProgram(QProcess& p, int timeoutMs) {
    ProgramRun run;
    // Also false when the process never started. The second wait reaps the killed process, and run
    // goes back with exitCode still -1 and both outputs empty.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    // After a crash exitCode() means nothing, so the exit status is asked first.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

ProgramRun RunProgram(const QStringList& arguments, const QProcessEnvironment& env,
                      const QString& workingFolder, int timeoutMs) {
    QProcess p;
    PrepareProgram(p, TidymoorProgram(), arguments, env, workingFolder);
    p.start();
    return FinishProgram(p, timeoutMs);
}
