// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

// The settings file TM.ini: a note line, the four always-display flags, the browser cache
// folder and the 64 numbers of the logo reveal, one field a line, CR LF.

QString SettingsFilePath();

inline constexpr char SettingsNote[] =
    "Do not remove this file. TM will not function properly without it.";

// What TM.ini keeps from one session to the next. The flags say whether the message form's
// question of that tag ("1" to "4") is still asked.
struct Preferences {
    bool ShowGroupNotFound = false;
    bool ShowRemoveWarning = false;
    bool ShowLogTooLarge = false;
    bool ShowColourWarning = false;
    QString CacheDirectory; // the browser cache folder, upper case
};

// The preferences in force: ReadSettings fills them at start, WriteSettings saves them at
// shutdown, and in between the message form and Quick Clean change them.
Preferences& ThePreferences();

// Start-up: the flags and CacheDirectory into ThePreferences(). A missing or unreadable file
// leaves the defaults (flags False, no cache folder) and returns false.
bool ReadSettings(const QString& path = SettingsFilePath());

// The numbers after the first six fields, in file order, or nothing when the file cannot be
// read, holds none, or holds a field that is no 16-bit number (damaged).
std::optional<std::vector<qint16>> ReadSettingsNumbers(const QString& path);

// The numbers of path completed from the installed default file: a file with too few takes the
// missing ones from the defaults' same places, a file without any (or damaged) takes them all.
// Nothing when neither has numbers.
std::optional<std::vector<qint16>> SettingsNumbersWithDefaults(const QString& path,
                                                               const QString& defaultsPath = {});

// Shutdown: writes the note, the flags (" 1 " / " 0 "), CacheDirectory and the numbers carried
// over from the old file to a temporary file of its own, flushes it to the disk and renames it
// over TM.ini, so there is never a moment without a whole settings file, even with two
// Tidymoors saving at once. A missing or damaged file is recreated, its numbers taken from the
// installed default. False when the new file could not be written; the old one is then
// untouched.
bool WriteSettings(const QString& path = SettingsFilePath(), const QString& defaultsPath = {});

// The number form of the settings file: sign place, digits, one blank (" 1 ", "-3 ").
QString SettingsNumberText(qint64 n);

struct RunRecord;

// The shutdown sequence after the exit question: clears what of the run must not outlive the
// window, rewrites the settings and, once they are saved, deletes the search log. Returns
// whether the settings were saved; when not, the log is kept for the window to point the user
// to.
bool RunShutdownSequence(RunRecord& run);
