#pragma once

#include <QString>

// Hands path to the desktop's opener (Platform::OpenAssociated, which tries xdg-open's own
// fallbacks too) and, when nothing took it, tells the user in one message box. Returns
// OpenAssociated's result. For the documents and folders the program opens; a file without
// a program goes to the Open With dialog instead, which its callers decide.
int OpenOrTell(const QString& path);

// The message box alone, for a result of 2 (no such file or folder) or 31 (no program).
void TellNotOpened(const QString& path, int result);
