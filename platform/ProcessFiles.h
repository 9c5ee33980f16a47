// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <utility>

// What the user's running programs hold open, read from /proc in one pass. A file is known by
// its device and inode rather than its path: a path through a link or a bind mount still names
// the same file, and a process's view of a path may differ from ours.
class OpenFiles {
public:
    bool Holds(quint64 device, quint64 inode) const { return m_files.contains({device, inode}); }
    bool Empty() const { return m_files.isEmpty(); }
    void Add(quint64 device, quint64 inode) { m_files.insert({device, inode}); }

private:
    QSet<std::pair<quint64, quint64>> m_files;
};

// Every regular file that a process of the calling user, other than this one, has open as a
// descriptor or as a mapped file. Processes that vanish or refuse to be read are passed over.
OpenFiles OpenFilesOfUser();

// Whether a process with this ID exists now (also one of another user).
bool ProcessRunning(qint64 pid);

// The process ID at the end of a profile lock's link target ("127.0.0.1:+4711",
// "host-4711"), or 0 when the lock is missing, no link, or names no ID.
qint64 LockHolder(const QString& lockPath);
