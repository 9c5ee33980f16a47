#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// The program's own files are written whole under a temporary name in the same folder and
// renamed over the file's name. The rename replaces whatever held that name, a link included,
// so nothing is ever written through a link someone left there; and the temporary names are
// recognisable, so that what a killed writer left behind is removed by the next one.
namespace ReplaceFile {

// Writes bytes as the file at path (its folder must exist), flushed to the disk before the
// rename. A file already there keeps its permissions; a new one is made with mode (the umask
// applies). False with the reason in error when the file was not replaced; the old one is
// then untouched and no temporary is left.
bool Write(const QString& path, const QByteArray& bytes, QString* error = nullptr,
           unsigned mode = 0644);

// The temporary names Write uses: ".tidymoor-", the file's name, "-", a random part, ".tmp".
bool IsTemporaryName(QByteArrayView name);

// Removes from the folder dirFd the entries isStale names that an interrupted writer left: a
// regular file of this user that no live writer holds locked, or a link whose writer's
// process is gone, untouched for a few seconds either way. Returns how many went.
int SweepStale(int dirFd, const std::function<bool(QByteArrayView name)>& isStale);

// SweepStale of Write's own temporaries in folder.
int SweepStaleTemporaries(const QString& folder);

} // namespace ReplaceFile
