// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/quickclean/QuickCleanSchedule.h"

#include "platform/DataHome.h"
#include "platform/PathCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Keeps a recurring clean as a systemd user service and timer, and reads it back. WriteSchedule
// builds the unit texts, writes them, links the timer and then tries the manager; RemoveSchedule
// takes the same files away. The service holds the request twice: as ExecStart arguments for the
// run, and as X-Tidymoor- keys from which ReadSchedule rebuilds it, so writer and reader must
// agree on key names and encoding. The files alone are the state, so everything but the immediate
// start works without a manager. ReadLastRun takes the last result from the log the service
// appends to.
const char* const EveryWords[] = {"day", "week", "month"};
// Both tables are indexed by the value of ScheduleEvery and must keep its order: Week is 1 and
// gives "week" and "weekly".
const char* const Calendars[] = {"daily", "weekly", "monthly"};

// The mask accepts the units 0xDC80 to 0xDCFF: 0xDCFF masks to 0xDC80, while 0xDD00 stays 0xDD00.
// Such a unit standing alone has no UTF-8 form, and the units are written as UTF-8.
bool HoldsKeptBytes(const QString& text) {
    for (const QChar c : text)
        if ((c.unicode() & 0xFF80) == 0xDC80)
            return true;
    return false;
}

// A line break is the case that matters most: inside a unit it would end the current setting and
// begin another.
bool HoldsControl(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// What the units keep of the request besides the command line, so that the dialog can show
// the schedule again: systemd passes over X- keys.
QString Key(const char* name) {
    return QStringLiteral("X-Tidymoor-") + QLatin1String(name) + QLatin1Char('=');
}

// The encoded text has no line breaks, so any folder or pattern fits on one key line and
// ReadSchedule can split the unit by lines.
QString Base64(const QString& text) {
    return QString::fromLatin1(PathCodec::Encode(text).toBase64());
}

QString FromBase64(const QString& text) {
    return PathCodec::Decode(QByteArray::fromBase64(text.toLatin1()));
}

bool WriteText(const QString& path, const QString& text, QString* why) {
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous unit
    // whole. The size is compared in UTF-8 bytes, since one "é" is a single QChar but two bytes.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size() ||
        !file.commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
}

ScheduleResult Failure(const QString& what, const QString& why) {
    return {false, QStringLiteral("Could not ") + what + QStringLiteral(": ") + why};
}

} // namespace

QString EveryWord(ScheduleEvery every) {
    return QLatin1String(EveryWords[int(every)]);
}

std::optional<ScheduleEvery> EveryFromWord(const QString& word) {
    for (int i = 0; i < 3; ++i)
        if (word == QLatin1String(EveryWords[i]))
            return ScheduleEvery(i);
    return std::nullopt;
}

QStringList ScheduledArguments(const QuickCleanSchedule& schedule) {
    QStringList arguments{QStringLiteral("--clean")};
    if (schedule.browserCache)
        arguments << QStringLiteral("--browser-cache");
    if (schedule.emptyFiles)
        arguments << QStringLiteral("--empty-files");
    if (schedule.olderThanDays > 0)
        arguments << QStringLiteral("--older-than") << QString::number(schedule.olderThanDays);
    // After "--" a folder or a pattern that begins with "-" is still an operand.
    arguments << QStringLiteral("--") << schedule.folder;
    // An entry may hold several patterns, but each becomes its own argument. Folder "/x", an age
    // of 7 and the entry "*.tmp;*.bak;" give --clean --older-than 7 -- /x *.tmp *.bak.
    for (const QString& pattern : schedule.patterns)
        for (const QString& one : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            arguments << one;
    return arguments;
}

std::optional<QString> SystemdQuoted(const QString& word) {
    if (HoldsKeptBytes(word) || HoldsControl(word))
        return std::nullopt;
    // Quoted even when nothing needs it, so blanks stay inside the word and an empty word still
    // counts as one. For example, 50% $a becomes "50%% $$a".
    QString out(QLatin1Char('"'));
    for (const QChar c : word) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '%':
            out += QStringLiteral("%%");
            break;
        case '$':
            out += QStringLiteral("$$");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

ScheduleFiles ScheduleFiles::OfUser() {
    QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty())
        program = QStringLiteral("/usr/bin/tidymoor");
    return {ConfigHome() + QStringLiteral("/systemd/user"),
            StateHome() + QStringLiteral("/tidymoor/quick-clean.log"), program};
}

QString ScheduleFiles::Service() const {
    return unitFolder + QLatin1Char('/') + QLatin1String(ScheduleServiceName);
}

QString ScheduleFiles::Timer() const {
    return unitFolder + QLatin1Char('/') + QLatin1String(ScheduleTimerName);
}

QString ScheduleFiles::WantsLink() const {
    return unitFolder + QStringLiteral("/timers.target.wants/") + QLatin1String(ScheduleTimerName);
}

std::optional<QString> ServiceUnitText(const QuickCleanSchedule& schedule,
                                       const ScheduleFiles& files) {
    QStringList words;
    for (const QString& word : QStringList{files.program} + ScheduledArguments(schedule)) {
        // One word that cannot be quoted gives up the whole unit, because a command line without
        // it would ask for a different clean.
        const std::optional<QString> quoted = SystemdQuoted(word);
        if (!quoted)
            return std::nullopt;
        words << *quoted;
    }
    // The log path follows "append:" to the end of the line: only its specifiers need care.
    if (HoldsKeptBytes(files.logFile) || HoldsControl(files.logFile))
        return std::nullopt;
    QString log = files.logFile;
    log.replace(QLatin1Char('%'), QStringLiteral("%%"));

    QString text;
    QTextStream t(&text);
    t << "[Unit]\n"
      << "Description=Tidymoor Quick Clean to the trash\n"
      << Key("Folder") << Base64(schedule.folder) << '\n';
    // Written entry by entry, not split as on the command line, so that ReadSchedule returns the
    // same list that was given.
    for (const QString& pattern : schedule.patterns)
        t << Key("Pattern") << Base64(pattern) << '\n';
    t << Key("BrowserCache") << (schedule.browserCache ? "yes" : "no") << '\n'
      << Key("EmptyFiles") << (schedule.emptyFiles ? "yes" : "no") << '\n'
      << Key("OlderThan") << schedule.olderThanDays << '\n'
      << Key("Every") << EveryWord(schedule.every) << '\n'
      << "\n[Service]\n"
      << "Type=oneshot\n"
      << "ExecStart=" << words.join(QLatin1Char(' ')) << '\n'
      << "StandardOutput=append:" << log << '\n'
      << "StandardError=inherit\n"
      << "Nice=10\n"
      << "IOSchedulingClass=idle\n";
    return text;
}

// Persistent makes up for a run missed while the timer was inactive, once it is active again.
QString TimerUnitText(ScheduleEvery every) {
    return QStringLiteral("[Unit]\n"
                          "Description=Tidymoor Quick Clean every %1\n"
                          "\n[Timer]\n"
                          "OnCalendar=%2\n"
                          "Persistent=true\n"
                          "RandomizedDelaySec=10min\n"
                          "\n[Install]\n"
                          "WantedBy=timers.target\n")
        .arg(EveryWord(every), QLatin1String(Calendars[int(every)]));
}

UserManagerCall SystemctlUser() {
    return [](const QStringList& arguments) {
        QProcess systemctl;
        systemctl.setProgram(QStringLiteral("systemctl"));
        systemctl.setArguments(QStringList{QStringLiteral("--user")} + arguments);
        // Without a manager it only complains that there is none, which the caller says in
        // its own words ("starts at the next login").
        systemctl.setStandardOutputFile(QProcess::nullDevice());
        systemctl.setStandardErrorFile(QProcess::nullDevice());
        systemctl.start();
        // Blocks the caller for up to 15 seconds. It is also false when systemctl could not be
        // started, so a system without it looks the same as one without a manager. The short wait
        // after the kill lets the process end before its QProcess is destroyed.
        if (!systemctl.waitForFinished(15000)) {
            systemctl.kill();
            systemctl.waitForFinished(1000);
            return false;
        }
        return systemctl.exitStatus() == QProcess::NormalExit && systemctl.exitCode() == 0;
    };
}

ScheduleResult WriteSchedule(const QuickCleanSchedule& schedule, const ScheduleFiles& files,
                             const UserManagerCall& manager) {
    // Built before anything on disk is touched, so a refused name leaves an existing schedule as
    // it was.
    const std::optional<QString> service = ServiceUnitText(schedule, files);
    if (!service)
        return {false, QStringLiteral("A folder, pattern or path whose name holds a control "
                                      "character or is not UTF-8 cannot be scheduled.")};
    // Creates the unit folder on the way, and succeeds if both are already there.
    if (!QDir().mkpath(files.unitFolder + QStringLiteral("/timers.target.wants")))
        return Failure(QStringLiteral("create ") + files.unitFolder,
                       QStringLiteral("mkdir failed"));
    // The service's output goes here; systemd creates the file but not its folder.
    QDir().mkpath(QFileInfo(files.logFile).path());
    QString why;
    if (!WriteText(files.Service(), *service, &why))
        return Failure(QStringLiteral("write ") + files.Service(), why);
    if (!WriteText(files.Timer(), TimerUnitText(schedule.every), &why))
        return Failure(QStringLiteral("write ") + files.Timer(), why);
    // The link systemctl --user enable makes, so that the timer starts with the user's manager
    // even when none runs now.
    const QByteArray link = PathCodec::Encode(files.WantsLink());
    ::unlink(link.constData());
    // symlink does not replace an existing name, hence the unlink just before it. Should that
    // unlink fail with the old link still there, this call fails too and reports it.
    if (::symlink(PathCodec::Encode(files.Timer()).constData(), link.constData()) != 0)
        return Failure(QStringLiteral("enable the timer"),
                       QString::fromLocal8Bit(std::strerror(errno)));

    const QString when = QStringLiteral("every ") + EveryWord(schedule.every);
    // The reload must come first, or the restart would use the old unit text. A restart also makes
    // a timer that is already active take up a changed calendar. If either call fails, the result
    // is still ok, because the files and the link are in place for the next login.
    if (manager && manager({QStringLiteral("daemon-reload")}) &&
        manager({QStringLiteral("restart"), QLatin1String(ScheduleTimerName)}))
        return {true,
                QStringLiteral("Quick Clean is scheduled %1; the schedule is running.").arg(when)};
    return {true, QStringLiteral("Quick Clean is scheduled %1; the schedule starts at the next "
                                 "login.")
                      .arg(when)};
}

ScheduleResult RemoveSchedule(const ScheduleFiles& files, const UserManagerCall& manager) {
    // Stopped while its unit file still exists. The answer also decides whether a reload is worth
    // asking for at the end.
    const bool manned =
        manager && manager({QStringLiteral("stop"), QLatin1String(ScheduleTimerName)});
    // The link goes first, so a failure on a later file leaves the timer no longer enabled. A file
    // that is already gone is no error, so removing twice, or removing a half-written schedule,
    // succeeds.
    for (const QString& path : {files.WantsLink(), files.Timer(), files.Service()}) {
        const QByteArray native = PathCodec::Encode(path);
        if (::unlink(native.constData()) != 0 && errno != ENOENT)
            return Failure(QStringLiteral("remove ") + path,
                           QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (manned)
        manager({QStringLiteral("daemon-reload")});
    return {true, QStringLiteral("Quick Clean is no longer scheduled.")};
}

std::optional<QuickCleanSchedule> ReadSchedule(const ScheduleFiles& files) {
    QFile service(files.Service());
    // Both units are needed; a service without its timer is not a schedule.
    if (!QFileInfo::exists(files.Timer()) || !service.open(QIODevice::ReadOnly))
        return std::nullopt;
    QuickCleanSchedule schedule;
    bool haveFolder = false;
    const QString text = QString::fromUtf8(service.readAll());
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // The key includes its "=", and the value is all that follows, with any "=" padding of the
        // Base64 text. X-Tidymoor-OlderThan=7 gives "7". Lines without a known key, such as
        // ExecStart, fall through every branch.
        const auto value = [&](const char* name) -> std::optional<QString> {
            const QString key = Key(name);
            if (!line.startsWith(key))
                return std::nullopt;
            return line.mid(key.size());
        };
        if (const auto v = value("Folder")) {
            schedule.folder = FromBase64(*v);
            haveFolder = true;
        } else if (const auto v = value("Pattern")) {
            schedule.patterns << FromBase64(*v);
        } else if (const auto v = value("BrowserCache")) {
            schedule.browserCache = *v == QLatin1String("yes");
        } else if (const auto v = value("EmptyFiles")) {
            schedule.emptyFiles = *v == QLatin1String("yes");
        } else if (const auto v = value("OlderThan")) {
            schedule.olderThanDays = v->toInt();
        } else if (const auto v = value("Every")) {
            // A word that is not known falls back to the weekly default.
            schedule.every = EveryFromWord(*v).value_or(ScheduleEvery::Week);
        }
    }
    // The folder is the one key that must be there; any other that is missing keeps the default of
    // QuickCleanSchedule.
    if (!haveFolder)
        return std::nullopt;
    return schedule;
}

std::optional<LastScheduledRun> ReadLastRun(const ScheduleFiles& files) {
    QFile log(files.logFile);
    if (!log.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The log grows by a run's lines each time; only the end is of interest.
    const qint64 tail = 64 * 1024;
    // The seek can land inside a line. That fragment matters only if the last run reaches back to
    // it, as the search below otherwise stops at a later line.
    if (log.size() > tail)
        log.seek(log.size() - tail);
    QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    // The newline at the end of the log leaves an empty last element, which would otherwise be
    // taken for the run's closing line.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return std::nullopt;
    // A run ends with its "Log:" line; the run before it ended the same way.
    qsizetype start = lines.size() - 1;
    // Starts at the closing line without testing it, and looks only at the line before. With "A",
    // "Log: 1", "B", "Log: 2", start goes from 3 to 2 and stops there, so the summary is "B" and
    // "Log: 2". With no earlier "Log: " line it runs down to 0.
    while (start > 0 && !lines[start - 1].startsWith(QLatin1String("Log: ")))
        --start;
    LastScheduledRun run;
    // The time of the last write to the log stands for the time of the run.
    run.when = QFileInfo(log).lastModified();
    run.summary = lines.mid(start);
    return run;
}
