// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Hands path to the desktop's opener (Platform::OpenAssociated, which tries xdg-open's own
// fallbacks too) and, when nothing took it, tells the user in one message box. Returns
// OpenAssociated's result. For the documents and folders the program opens; a file without
// a program goes to the Open With dialog instead, which its callers decide.
int OpenOrTell(const QString& path);

// The message box alone, for OpenResult::NotFound or OpenResult::NoProgram.
void TellNotOpened(const QString& path, int result);

// What a folder's failed opening tells the user, by OpenAssociated's result: NoProgram in the
// message box; NotFound with a beep and, for a second, "Tidymoor was unable to open this
// folder." on the status line. Any other result tells nothing.
void TellFolderNotOpened(const QString& folder, int result);
