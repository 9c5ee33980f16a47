#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's own data files (TM.ini, Groups.dat) are lines of fields, written CR LF.

// The file's lines without their line ends; line ends after the last line (a final CR LF, or a
// few empty lines an editor left) end the file rather than open empty lines. nullopt when the
// file cannot be read whole.
std::optional<QStringList> ReadDataFileLines(const QString& path);

// A text field of a line: leading blanks skipped, ended by the line end or a comma.
QString DataField(const QString& line);
