// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/TrashCans.h"

#include "platform/DataHome.h"
#include "platform/PathCodec.h"
#include "search/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Collects the folders a walk has to stay out of as device and inode pairs, then answers whether a
// folder is one of them or lies below one. The candidates are the home trash, the trash folders at
// the top of the start device's mounts, and the program's own folder. Mount points come from the
// kernel's mount table, whose escaped text is decoded first. Because the set is gathered at one
// moment, a trash folder created later is not in it.
bool AllDigits(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QByteArray Unescaped(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // mountinfo writes a space, tab, newline or backslash in a path as a backslash and three
        // octal digits: "\040" gives 4 << 3 = 32, a space. A backslash with fewer than three
        // characters after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                        (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Mount points of the given device, from the device numbers mountinfo lists: asking each mount
// point itself could hang on a network mount that has gone away.
std::vector<QString> MountPointsOf(quint64 device) {
    std::vector<QString> points;
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return points;
    for (const QByteArray& line : info.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The third field is the device as major:minor and the fifth the mount point. Splitting at
        // blanks is sound because blanks inside paths are escaped; the empty piece after the last
        // newline is dropped here.
        if (fields.size() < 5)
            continue;
        const QList<QByteArray> numbers = fields[2].split(':');
        if (numbers.size() != 2 ||
            quint64(makedev(numbers[0].toUInt(), numbers[1].toUInt())) != device)
            continue;
        QString point = PathCodec::Decode(Unescaped(fields[4]));
        if (!point.endsWith(QLatin1Char('/')))
            point += QLatin1Char('/');
        points.push_back(point);
    }
    return points;
}

void AddDescribed(TrashCans& cans, const QString& path) {
    FindData fd;
    if (ThePlatform().Describe(path, fd) && (fd.attributes & Attr::Directory) && !fd.isLink)
        cans.Add(fd.device, fd.inode);
}

// Every user's can at the top of a mount: another user's trash is no more the walk's to
// touch than one's own.
void AddTopDirectoryCans(TrashCans& cans, const QString& top) {
    std::unique_ptr<Folder> folder = ThePlatform().OpenFolder(top);
    if (!folder)
        return;
    for (size_t i = 0; i < folder->Count(); ++i) {
        const QByteArrayView name = folder->RawName(i);
        // ".Trash-" is 7 characters long, so ".Trash-1000" leaves "1000". A bare ".Trash-" leaves
        // nothing, which AllDigits turns down.
        if (name.startsWith(".Trash-") && AllDigits(name.sliced(7))) {
            FindData fd;
            if (folder->Describe(i, fd) && (fd.attributes & Attr::Directory) && !fd.isLink)
                cans.Add(fd.device, fd.inode);
        } else if (name == ".Trash") {
            std::unique_ptr<Folder> shared = folder->OpenChildRaw(name);
            if (!shared)
                continue;
            // Only the numbered folders inside are added, not the shared .Trash folder itself.
            for (size_t j = 0; j < shared->Count(); ++j) {
                FindData fd;
                if (AllDigits(shared->RawName(j)) && shared->Describe(j, fd) &&
                    (fd.attributes & Attr::Directory) && !fd.isLink)
                    cans.Add(fd.device, fd.inode);
            }
        }
    }
}

} // namespace

TrashCans TrashCans::ForWalk(quint64 startDevice) {
    TrashCans cans;
    AddDescribed(cans, DataHome() + QStringLiteral("/Trash"));
    for (const QString& top : MountPointsOf(startDevice))
        AddTopDirectoryCans(cans, top);
    if (const std::optional<ProgramFolderId> own = ProgramFolderIdentity())
        cans.Add(own->device, own->inode);
    return cans;
}

void TrashCans::Add(quint64 device, quint64 inode) {
    if (!Contains(device, inode))
        m_cans.push_back({device, inode});
}

bool TrashCans::Contains(quint64 device, quint64 inode) const {
    for (const Key& k : m_cans)
        if (k.device == device && k.inode == inode)
            return true;
    return false;
}

bool TrashCans::HoldsFolder(const QString& path, const FolderIdentity& folder) const {
    // The folder itself is tested by the identity passed in; the loop below starts at its parent.
    if (Contains(folder.device, folder.inode))
        return true;
    // The folders above, by their real path: the start folder may have been named through a
    // link, and what counts is where it really is.
    QString real = QFileInfo(path).canonicalFilePath();
    // "/home/u" is followed by "/home" and then by an empty text, which is looked up as "/" before
    // the loop ends. A path that does not exist has an empty canonical form, so the loop is
    // skipped and the answer is false.
    while (!real.isEmpty() && real != QLatin1String("/")) {
        real = real.left(real.lastIndexOf(QLatin1Char('/')));
        const QString above = real.isEmpty() ? QStringLiteral("/") : real;
        FindData fd;
        if (ThePlatform().Describe(above, fd) && Contains(fd.device, fd.inode))
            return true;
        if (real.isEmpty())
            break;
    }
    return false;
}
