// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <sys/stat.h>

// The program's own files are written whole under a temporary name in the same folder and
// renamed over the file's name. The rename replaces whatever held that name, a link included,
// so nothing is ever written through a link someone left there; and the temporary names are
// recognisable, so that what a killed writer left behind is removed by the next one.
//
// A writer holds a shared lock on the folder while its temporary exists; a sweep takes the
// lock exclusively, so whatever temporary it then finds has no live writer: the lock of a
// killed one went with its process.
namespace ReplaceFile {

// Writes bytes as the file at path (its folder must exist), flushed to the disk before the
// rename. A file already there keeps its permissions; a new one is made with mode (the umask
// applies). False with the reason in error when the file was not replaced; the old one is
// then untouched and no temporary is left.
bool Write(const QString& path, const QByteArray& bytes, QString* error = nullptr,
           unsigned mode = 0644);

// The temporary names Write uses: ".tidymoor-", the file's name, "-", a random part, ".tmp".
bool IsTemporaryName(QByteArrayView name);

// The writer's side: a shared lock on the folder dirFd, taken on a description of its own and
// held until the returned descriptor is closed. -1 when the folder cannot be locked (a file
// system without locks); the writer goes on, and a sweep may then miss nothing but its own
// chance to run.
int HoldFolder(int dirFd);

// Removes from the folder dirFd what isStale names among this user's regular files and links,
// provided no writer holds the folder. Returns how many went.
int SweepStale(int dirFd,
               const std::function<bool(QByteArrayView name, const struct stat& st)>& isStale);

} // namespace ReplaceFile
