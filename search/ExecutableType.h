// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What kind of program a file is, from its first 512 bytes: "Not an executable",
// "16-bit Extended DOS", an OS/2 or 16-bit Windows module, or a 32-bit Windows program for a
// named processor. Never fails: a file that cannot be read is "Not an executable".
QString ExecutableType(const QString& path);

// The same decision over a header already read (only its first 512 bytes count).
QString ExecutableTypeOfHeader(const QByteArray& header);
