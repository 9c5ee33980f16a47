// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Builds the files a test works on under a root folder: contents or sizes, access and write
// times to the nanosecond, links and FIFOs. Every step that fails fails the test at once,
// naming the path, so a fixture that could not be made never reads as a program fault.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <ctime>
#include <optional>
#include <sys/types.h>

// A moment as the file system keeps it.
struct FileTime {
    qint64 sec = 0;
    long nsec = 0;

    static FileTime At(const QDateTime& when, long nsec = 0) {
        return {when.toSecsSinceEpoch(), nsec};
    }
    timespec AsTimespec() const { return {time_t(sec), nsec}; }
};

class TestTree {
public:
    // The root is made when missing; relative paths below are taken from it.
    explicit TestTree(const QString& root);

    QString Root() const { return m_root; } // "/"-ended
    QString Path(const QString& relative) const { return m_root + relative; }

    // Each takes a path below the root or an absolute one, makes the folders on the way and
    // tells whether it made what was asked.
    bool Folder(const QString& relative) const;
    // An existing file is written over; the mode is set as given, whatever the umask.
    bool File(const QString& relative, const QByteArray& content = "x", mode_t mode = 0644) const;
    // size bytes of fill.
    bool FileOfSize(const QString& relative, qint64 size, char fill = 'x') const;
    bool Link(const QString& relative, const QString& target) const;
    bool Fifo(const QString& relative, mode_t mode = 0644) const;

    // Sets the times of a path below the root, or of an absolute path; a time left out is
    // kept. A link's own times, never its target's.
    bool Times(const QString& path, std::optional<FileTime> access,
               std::optional<FileTime> write) const;

private:
    QString Full(const QString& path) const;
    QString m_root;
};
