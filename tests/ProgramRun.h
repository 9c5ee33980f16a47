// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The real tidymoor binary of this build, run as its own process the way a user runs it from a
// terminal without a desktop session.

// What one run gave back.
struct ProgramRun {
    int exitCode = -1; // -1: it did not end in time and was killed; -2: a signal ended it
    QByteArray out;
    QByteArray err;
};

// The binary the tests were built with.
QString TidymoorProgram();

// The caller's environment with no display and nothing that tells Qt to draw off screen, so an
// attempt to make a window ends the program with Qt's fatal error instead of passing unseen;
// in the C locale, so its texts compare byte for byte. The program folder, HOME and
// XDG_DATA_HOME are the fixture's wherever one is given: a run must never touch the real ones.
QProcessEnvironment HeadlessEnvironment(const QString& programFolder, const QString& home = {},
                                        const QString& dataHome = {});

// The arguments to setpriv that start the binary with arguments as nobody (65534), with no
// supplementary groups: root's tests of what another user can make the program do.
QStringList SetprivAsNobody(const QStringList& arguments);

// p made ready to start program with arguments, in env, from workingFolder (when given).
void PrepareProgram(QProcess& p, const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& env, const QString& workingFolder = {});

// Waits for a started p; one that hangs is killed, so a fault fails the test rather than the run.
ProgramRun FinishProgram(QProcess& p, int timeoutMs = 60000);

// The binary run to its end.
ProgramRun RunProgram(const QStringList& arguments, const QProcessEnvironment& env,
                      const QString& workingFolder = {}, int timeoutMs = 60000);
