// SPDX-License-Identifier: GPL-3.0-or-later
#include "groups/Groups.h"

#include "search/DataFile.h"
#include "search/MessageHost.h"
#include "search/ProgramFolder.h"
#include "search/Settings.h"

namespace {

// Every line of the file is one field: a name or a pattern text.
std::optional<QStringList> ReadFields(const QString& path) {
    std::optional<QStringList> lines = ReadDataFileLines(path);
    // A failed read passes through as nullopt, so callers can tell it from a file that was read
    // but holds no groups.
    if (lines)
        for (QString& line : *lines)
            line = DataField(line);
    return lines;
}

} // namespace

QString GroupsFilePath() {
    return ProgramFolder() + QStringLiteral("Groups.dat");
}

std::optional<std::vector<FileTypeGroup>> ReadGroupsFile(const QString& path) {
    const std::optional<QStringList> fields = ReadFields(path);
    if (!fields)
        return std::nullopt;
    std::vector<FileTypeGroup> groups;
    // Field 0 is the warning line, so pairs start at 1. With six fields, i = 1 and i = 3 give
    // pairs (1,2) and (3,4); at i = 5 the test 6 < 6 fails and the lone name is dropped.
    for (qsizetype i = 1; i + 1 < fields->size(); i += 2)
        groups.push_back({fields->at(i), fields->at(i + 1)});
    return groups;
}

std::optional<QStringList> AddFileTypes(const QString& path) {
    const std::optional<std::vector<FileTypeGroup>> groups = ReadGroupsFile(path);
    if (!groups)
        return std::nullopt;
    QStringList names;
    // Duplicate and empty names are kept as they stand in the file.
    for (const FileTypeGroup& group : *groups)
        names << group.name;
    return names;
}

void TypeFieldGotFocus() {
    TheMessages().ShowMessage(QString::fromLatin1(TypeFieldHint));
}

bool TypeFieldKeyPress(const QString& text, QChar key) {
    MessageHost& host = TheMessages();
    // Cleared before the test, so an earlier refusal disappears with the next key and a new one
    // stays visible.
    host.ShowMessage(QString());
    // After "*.txt;" a blank is refused; after "*.txt" it is let in.
    if (key == QLatin1Char(' ') && (text.isEmpty() || text.endsWith(QLatin1Char(';')))) {
        host.ShowMessage(QString::fromLatin1(TypeFieldBlankRefused));
        return false;
    }
    return true;
}

TypeFieldResolution ResolveTypeField(const QString& text, QString& tag, const QStringList& list,
                                     const QString& groupsFile) {
    if (text.trimmed().isEmpty())
        return TypeFieldResolution::Unchanged;

    TypeFieldResolution result = TypeFieldResolution::Unchanged;
    bool listed = false;
    for (const QString& entry : list) {
        // The untrimmed text is compared, so a listed name with a trailing blank counts as not
        // listed.
        if (entry.compare(text, Qt::CaseInsensitive) == 0) {
            listed = true;
            break;
        }
    }
    // A listed name never leads to the question, even when the file can't be read or has lost the
    // group; the result then stays Unchanged.
    if (listed) {
        // The file is read again: the lists were filled at load, the patterns are taken now.
        if (const auto groups = ReadGroupsFile(groupsFile)) {
            for (const FileTypeGroup& group : *groups) {
                // With duplicate names, the first group in the file wins.
                if (group.name.compare(text, Qt::CaseInsensitive) == 0) {
                    tag = group.patterns;
                    result = TypeFieldResolution::Resolved;
                    break;
                }
            }
        }
    } else {
        bool takeAsPatterns = true;
        // With the preference off, unlisted text becomes the patterns unasked; otherwise only
        // answer 2 refuses it.
        if (ThePreferences().ShowGroupNotFound)
            takeAsPatterns =
                TheMessages().AskMessageForm(QString::fromLatin1(GroupNotFoundQuestion),
                                             QStringLiteral("1")) != 2;
        if (takeAsPatterns) {
            tag = text;
            result = TypeFieldResolution::Resolved;
        } else {
            result = TypeFieldResolution::Refused;
        }
    }
    return result;
}
