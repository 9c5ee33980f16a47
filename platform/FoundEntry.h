// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UniqueFd.h"

#include "platform/FileIdentity.h"
#include "platform/Platform.h"

#include <QByteArray>
#include <QByteArrayView>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

// Descriptor-level pieces shared by the trash writer, delete and move: every change to a
// user's file is made relative to a folder descriptor reached without following links, after
// the entry has been compared with what the search saw.
namespace FoundEntry {

// The one descriptor type of the program (platform/UniqueFd.h), by its old name here.
using UniqueFd = ::UniqueFd;

// The entry a change is about to act on: its folder, held open, and what it is now.
struct Entry {
    UniqueFd folder;
    QByteArray leaf;       // the entry's name in that folder
    QByteArray folderPath; // the folder's path without links where the record gave a root
    struct stat st {};
    quint64 mountId = 0;
    QByteArray held; // the private name Hold gave it in that folder; empty: its own name

    // The name it has in its folder now.
    const char* Name() const { return held.isEmpty() ? leaf.constData() : held.constData(); }
};

QString ErrorText(int error);
FileOpResult Fail(const QString& what, int error);
FileOpResult Fail(const QString& what);

QByteArray StripSlashes(QByteArray path);
// path made absolute against the current folder (no link resolved).
QByteArray AbsolutePath(const QByteArray& path);
// The device of path, or of the nearest folder above it that exists: a trash can is only made
// when something goes into it.
std::optional<dev_t> DeviceOfNearest(QByteArray path);
// Opens a folder by path, following links (a folder the user named); no length limit.
UniqueFd OpenFolderPath(const QByteArray& path, int flags);
// The folder that holds the last component of path, and that component's name: every change
// to a file is made relative to its folder.
UniqueFd OpenParent(const QString& path, QByteArray& leaf, int flags = O_PATH);

// Opens the folder of path and looks at its last component without following it. With a
// record: the folder is reached from the record's link-free root without following any link,
// and the entry must be the recorded file, on the recorded device and mount (a mount put over
// a folder on the way shows there). Failed, Gone or Changed come back; Done means entry is
// ready to act on.
FileOpResult Open(const QString& path, const FileIdentity& expected, Entry& entry);

// Moves the opened entry to a private name in its own folder (never replacing anything) and
// compares it there with the record, so the change that follows acts on the very file
// compared: a file renamed into its place after the first look (an editor saving) keeps its
// name and is not touched. Done: entry.held names it. Changed or Gone: it is under its own
// name again, or was never moved. Without a record nothing is moved. failure: what a rename
// that fails is reported as ("cannot delete").
FileOpResult Hold(Entry& entry, const FileIdentity& expected, const QString& failure);
// A held entry under its own name again, for a change that did not happen. False when a new
// file has taken the name meanwhile: the entry stays under entry.held.
bool PutBack(Entry& entry);
// What a change that failed after Hold reports: result, or why the file is under another name.
FileOpResult PutBackAfter(Entry& entry, const FileOpResult& result);

// The private names Hold gives: ".tidymoor-held-" and the entry's own name, or, when that name
// is taken, ".tidymoor-held." a random part "-" and the name. Never the user's own name for a
// file: no listing offers one.
bool IsHeldName(QByteArrayView name);
// The name the entry had before it was held; empty when the held name tells none.
QByteArray NameBeforeHold(QByteArrayView held);

// What a run killed between Hold and its act left in the folder dirFd: each of names (held
// names found there) that is a file, link or folder goes back under its own name when that
// name is free, never replacing anything and never through a link. Nothing is touched while
// a holder is at work in the folder: Hold keeps the folder locked, and a killed holder's lock
// went with it. Returns the names the entries have again.
std::vector<QByteArray> PutBackLeftovers(int dirFd, const std::vector<QByteArray>& names);

// While on, a folder listing puts back what it finds held there before it is offered to
// anyone: a run that removes files sees the user's file under its own name, like any other.
// A run that only looks leaves it off and changes nothing.
void SetPutBackWhileListing(bool on);
bool PutBackWhileListing();

// The folders opened past PATH_MAX, kept for a batch of removals, are let go (the batch ends).
void ForgetDeepFolders();

// Opens an absolute folder path without following any link on the way.
UniqueFd OpenLinkFree(const QByteArray& folder, int flags);

// Whether st is still the file the record describes (inode, device, type, size, last write).
bool SameFile(const struct stat& st, quint64 mountId, const FileIdentity& expected);

// Renames without replacing; file systems that do not know RENAME_NOREPLACE get a check first.
int RenameNoReplace(int fromDir, const char* from, int toDir, const char* to);

bool WriteAll(int fd, const char* data, size_t size);

} // namespace FoundEntry
