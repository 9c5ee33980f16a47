// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/stat.h>

// Tidymoor's own folder: TM.ini, Groups.dat, the search log temp.doc, the help and the readme.
// In this order: $TIDYMOOR_HOME; the executable's folder when it holds TM.ini (a build tree or
// a portable copy); else $XDG_DATA_HOME/tidymoor (~/.local/share/tidymoor).

// The program folder, "/"-ended. Resolved on first use; PrepareProgramFolder resolves it anew.
QString ProgramFolder();

// Resolves the program folder, creates it when missing and copies into it every installed
// default file it lacks; of those that are there, only the help and the readme are replaced,
// when the installed one is newer. False, with a reason, when the
// folder cannot be created; a default that cannot be copied is left for the next start.
bool PrepareProgramFolder(QString* error = nullptr);

// What a write of the program's own files that was cut short left in folder (this version's
// temporaries and the names earlier versions used), removed when no live writer holds it.
bool IsProgramTemporaryName(QByteArrayView name, const struct stat& st);
int RemoveStaleProgramTemporaries(const QString& folder);

// The pieces, with their inputs spelled out.
QString ResolveProgramFolder(const QString& tidymoorHome, const QString& executableFolder,
                             const QString& dataHome);
QString ExecutableFolder();
// Where the installed defaults are, "/"-ended, or empty when none can be found.
QString InstalledDefaultsFolder();
// The installed default of one file (TM.ini, Groups.dat, ...), or empty.
QString InstalledDefaultFile(const QString& name);
bool SeedProgramFolder(const QString& folder, const QString& defaultsFolder,
                       QString* error = nullptr);

// The program folder as the file system knows it, so that no other spelling of its path (a
// link, a bind mount, a relative TIDYMOOR_HOME) hides it from a walk; nothing while it does
// not exist.
struct ProgramFolderId {
    quint64 device = 0;
    quint64 inode = 0;
};
std::optional<ProgramFolderId> ProgramFolderIdentity();

// The files that come with the program and are copied into a new program folder.
QStringList InstalledFileNames();
