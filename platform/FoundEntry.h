#pragma once

#include "platform/UniqueFd.h"

#include "platform/FileIdentity.h"
#include "platform/Platform.h"

#include <QByteArray>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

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

// Opens an absolute folder path without following any link on the way.
UniqueFd OpenLinkFree(const QByteArray& folder, int flags);

// Whether st is still the file the record describes (inode, device, type, size, last write).
bool SameFile(const struct stat& st, quint64 mountId, const FileIdentity& expected);

// Renames without replacing; file systems that do not know RENAME_NOREPLACE get a check first.
int RenameNoReplace(int fromDir, const char* from, int toDir, const char* to);

bool WriteAll(int fd, const char* data, size_t size);

// Tests: pretend the kernel has no openat2, to exercise the folder-by-folder way.
void SetOpenat2Disabled(bool disabled);

} // namespace FoundEntry
