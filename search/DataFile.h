// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's own data files (TM.ini, Groups.dat) are lines of fields, written CR LF.

// The program's data files are small; one larger than this is not one of them.
inline constexpr qint64 DataFileLimit = 1024 * 1024;

// The whole file, or nullopt when it cannot be read, is not a regular file (a FIFO would hang
// the start, a device such as /dev/zero never end) or is larger than DataFileLimit: damaged.
std::optional<QByteArray> ReadDataFileBytes(const QString& path);

// The file's lines without their line ends; line ends after the last line (a final CR LF, or a
// few empty lines an editor left) end the file rather than open empty lines. nullopt when the
// file cannot be read whole.
std::optional<QStringList> ReadDataFileLines(const QString& path);

// A text field of a line: leading blanks skipped, ended by the line end or a comma.
QString DataField(const QString& line);
