// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A Quick Clean that the user's service manager runs by itself: a systemd user timer and its
// service in the configuration home's systemd/user/, running the command line's --clean form.
// A run nobody reviews never deletes for good, so a schedule always sends files to the trash.

enum class ScheduleEvery { Day, Week, Month };

struct QuickCleanSchedule {
    QString folder;       // absolute
    QStringList patterns; // each one pattern; empty for the panel's default
    bool browserCache = false;
    bool emptyFiles = false;
    int olderThanDays = 0; // 0: any age
    ScheduleEvery every = ScheduleEvery::Week;
};

// "day", "week", "month", and back; nothing for any other word.
QString EveryWord(ScheduleEvery every);
std::optional<ScheduleEvery> EveryFromWord(const QString& word);

// The arguments after the program that the service runs.
QStringList ScheduledArguments(const QuickCleanSchedule& schedule);

// One word of a unit's command line, quoted so that systemd hands exactly `word` to the
// program: its specifiers (%), variables ($), escapes (\) and quotes cannot act. Nothing for a
// word systemd cannot carry (a name that is not UTF-8, or holds a NUL).
std::optional<QString> SystemdQuoted(const QString& word);

// Where the units and the schedule's log are.
struct ScheduleFiles {
    QString unitFolder; // <configuration home>/systemd/user
    QString logFile;    // <state home>/tidymoor/quick-clean.log
    QString program;    // the executable the service starts, absolute

    static ScheduleFiles OfUser();
    QString Service() const;
    QString Timer() const;
    QString WantsLink() const; // timers.target.wants/<timer>
};

inline constexpr char ScheduleServiceName[] = "tidymoor-quick-clean.service";
inline constexpr char ScheduleTimerName[] = "tidymoor-quick-clean.timer";

// The texts of the two units.
std::optional<QString> ServiceUnitText(const QuickCleanSchedule& schedule,
                                       const ScheduleFiles& files);
QString TimerUnitText(ScheduleEvery every);

// Talks to the user's service manager: runs systemctl --user with these arguments (never
// through a shell) and says whether it succeeded. Tests put their own in place.
using UserManagerCall = std::function<bool(const QStringList& arguments)>;
UserManagerCall SystemctlUser();

struct ScheduleResult {
    bool ok = false;
    QString message; // what the user is told: done and how it starts, or why it failed
};

// Writes the units, enables the timer by its timers.target.wants link and, when a user
// manager answers, reloads it and starts the timer.
ScheduleResult WriteSchedule(const QuickCleanSchedule& schedule, const ScheduleFiles& files,
                             const UserManagerCall& manager);
// Stops the timer where a manager answers, and removes the link and both units.
ScheduleResult RemoveSchedule(const ScheduleFiles& files, const UserManagerCall& manager);

// The schedule as its units hold it, if there is one.
std::optional<QuickCleanSchedule> ReadSchedule(const ScheduleFiles& files);

// When the schedule's clean last ran and the summary it printed, from its log.
struct LastScheduledRun {
    QDateTime when;
    QStringList summary;
};
std::optional<LastScheduledRun> ReadLastRun(const ScheduleFiles& files);
