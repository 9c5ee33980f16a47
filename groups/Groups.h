// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The groups file Groups.dat: a warning line, then a name line and a pattern line for each
// file type group, CR LF. Each line is one field: leading blanks are dropped and a comma ends
// it (the editor refuses commas, so a hand-edited comma cuts the field instead of shifting
// every later one).

struct FileTypeGroup {
    QString name;
    QString patterns;
};

inline constexpr char GroupsFileWarning[] =
    "WARNING-Do not remove this file. Tidymoor requires this file at run-time.";

QString GroupsFilePath();

// Every complete pair in file order; nothing when the file is missing or cannot be read. A
// name on the last line without its pattern line is no group.
std::optional<std::vector<FileTypeGroup>> ReadGroupsFile(const QString& path = GroupsFilePath());

// The group names for the three type fields' lists, in file order; nothing when the file is
// missing or cannot be read (the caller decides what that stops).
std::optional<QStringList> AddFileTypes(const QString& path = GroupsFilePath());

// The texts of a type field's events.
inline constexpr char TypeFieldHint[] = "Use a semi-colon to seperate multiple file patterns.";
inline constexpr char TypeFieldBlankRefused[] = "File patterns cannot begin with a space.";
inline constexpr char GroupNotFoundQuestion[] =
    "The group name specified was not found. Would you like Tidymoor to treat the data as a file "
    "pattern(s)?";

// Got focus: the hint in the status line.
void TypeFieldGotFocus();

// Key press: empties the status line, then refuses a blank typed into an empty field or after
// a final ";" (the end of the whole text counts, not the caret). Returns whether the key goes
// into the field.
bool TypeFieldKeyPress(const QString& text, QChar key);

enum class TypeFieldResolution {
    Unchanged, // blank text, or a listed name that the file no longer holds: the tag is kept
    Resolved,  // the tag now holds the group's patterns or the text itself
    Refused    // the user answered No: select the whole text and keep the focus in the field
};

// Lost focus: a name from the field's list becomes that group's pattern text; any other text
// becomes the patterns themselves, after the group-not-found question when ShowGroupNotFound
// is on. tag is changed only on Resolved.
TypeFieldResolution ResolveTypeField(const QString& text, QString& tag, const QStringList& list,
                                     const QString& groupsFile = GroupsFilePath());
