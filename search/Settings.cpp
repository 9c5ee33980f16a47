// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Settings.h"

#include "platform/ReplaceFile.h"
#include "search/DataFile.h"
#include "search/ProgramFolder.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

bool FlagField(const QString& line) {
    bool ok = false;
    const double value = line.trimmed().toDouble(&ok);
    return ok && value == 1;
}

std::optional<std::vector<qint16>> NumbersOf(const QStringList& lines) {
    std::vector<qint16> numbers;
    for (qsizetype i = 6; i < lines.size(); ++i) {
        const QString field = lines.at(i).trimmed();
        // A blank line takes up no place: the numbers are counted over the filled lines only.
        if (field.isEmpty())
            continue;
        bool ok = false;
        const int value = field.toInt(&ok);
        // One bad field rejects the whole list, because leaving it out would move the later
        // numbers to other places. 40000 stops here; the cast below would turn it into -25536.
        if (!ok || value < -32768 || value > 32767)
            return std::nullopt;
        numbers.push_back(qint16(value));
    }
    if (numbers.empty())
        return std::nullopt;
    return numbers;
}

} // namespace

QString SettingsFilePath() {
    return ProgramFolder() + QStringLiteral("TM.ini");
}

QString SettingsNumberText(qint64 n) {
    return (n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n)) + QLatin1Char(' ');
}

Preferences& ThePreferences() {
    static Preferences preferences;
    return preferences;
}

bool ReadSettings(const QString& path) {
    Preferences& s = ThePreferences();
    s = Preferences();
    const std::optional<QStringList> lines = ReadDataFileLines(path);
    if (!lines)
        return false;
    // A file cut short reads as if its lost lines were empty, which makes those flags false.
    const auto field = [&](int i) { return i < lines->size() ? lines->at(i) : QString(); };
    s.ShowGroupNotFound = FlagField(field(1));
    s.ShowRemoveWarning = FlagField(field(2));
    s.ShowLogTooLarge = FlagField(field(3));
    s.ShowColourWarning = FlagField(field(4));
    s.CacheDirectory = DataField(field(5));
    return true;
}

std::optional<std::vector<qint16>> ReadSettingsNumbers(const QString& path) {
    const std::optional<QStringList> lines = ReadDataFileLines(path);
    if (!lines)
        return std::nullopt;
    return NumbersOf(*lines);
}

std::optional<std::vector<qint16>> SettingsNumbersWithDefaults(const QString& path,
                                                               const QString& defaultsPath) {
    std::optional<std::vector<qint16>> numbers = ReadSettingsNumbers(path);
    const QString defaults =
        defaultsPath.isEmpty() ? InstalledDefaultFile(QStringLiteral("TM.ini")) : defaultsPath;
    if (defaults.isEmpty() || QFileInfo(defaults) == QFileInfo(path))
        return numbers;
    const std::optional<std::vector<qint16>> installed = ReadSettingsNumbers(defaults);
    if (!numbers)
        return installed;
    // With 60 numbers here and 64 installed, places 60 to 63 are appended. The file's own 60 stay
    // as they are, and a list that is longer than the installed one is not shortened.
    if (installed && numbers->size() < installed->size())
        numbers->insert(numbers->end(), installed->begin() + qsizetype(numbers->size()),
                        installed->end());
    return numbers;
}

bool WriteSettings(const QString& path, const QString& defaultsPath) {
    // Read before anything is written, since these numbers come from the very file that the save
    // replaces.
    const std::optional<std::vector<qint16>> numbers =
        SettingsNumbersWithDefaults(path, defaultsPath);

    const Preferences& s = ThePreferences();
    QByteArray text;
    const auto line = [&](const QString& l) { text += l.toUtf8() + "\r\n"; };
    line(QString::fromLatin1(SettingsNote));
    for (bool flag :
         {s.ShowGroupNotFound, s.ShowRemoveWarning, s.ShowLogTooLarge, s.ShowColourWarning})
        line(SettingsNumberText(flag ? 1 : 0));
    line(s.CacheDirectory);
    if (numbers)
        for (qint16 n : *numbers)
            line(SettingsNumberText(n));

    // A temporary file of this save's own, renamed over TM.ini: two Tidymoors closing at once
    // each write a whole file, and the last rename wins. A link left in TM.ini's place is
    // replaced by the file, never written through.
    return ReplaceFile::Write(path, text);
}

bool RunShutdownSequence(RunRecord& run) {
    run.RestoreAccessDate = false;
    run.Table.Clear();
    const bool saved = WriteSettings();
    // With the settings lost, the log is all that is left of the session's work.
    if (saved)
        DeleteSearchLog();
    return saved;
}
