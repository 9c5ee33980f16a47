// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileIdentity.h"

#include "platform/PathCodec.h"

#include <climits>
#include <cstdlib>

// Builds the record that SameFile compares before a found file is changed, and resolves the start
// folder from which FoundEntry::Open rebuilds the path to it.
QString RealFolderOf(const QString& folder) {
    char* real = ::realpath(PathCodec::Encode(folder).constData(), nullptr);
    if (!real)
        return {};
    QString out = PathCodec::Decode(QByteArray(real));
    std::free(real);
    // realpath ends only the root in a slash, so "/srv/a" becomes "/srv/a/" while "/" stays as it
    // is.
    if (!out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

FileIdentity IdentityOf(const FindData& found, const QString& root, const QString& realRoot) {
    FileIdentity id;
    // Turns the checks on: while this is false, SameFile accepts any entry and Hold renames
    // nothing.
    id.known = true;
    id.device = found.device;
    id.mountId = found.mountId;
    id.inode = found.inode;
    id.fileType = found.fileType;
    id.size = found.size;
    id.lastWriteTime = found.lastWriteTime;
    id.changeTime = found.changeTime;
    id.root = root;
    id.realRoot = realRoot;
    return id;
}
