// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The search log's file, the lock beside it and the lines not yet written out. The program has
// one, owned by the search log's functions; it is never copied, since a copy would hold the
// same run's file and lock.
class SearchLogWriter {
public:
    // Told once per run, with the error, when the file stops taking lines.
    using FailureNotice = std::function<void(int error)>;

    explicit SearchLogWriter(FailureNotice onFailure);
    SearchLogWriter(const SearchLogWriter&) = delete;
    SearchLogWriter& operator=(const SearchLogWriter&) = delete;

    // Takes the lock and creates a fresh log file. False, holding nothing, when the lock or the
    // file cannot be had; Locked() then says whether another run holds the lock.
    bool Open(const QString& logPath, const QString& lockPath);
    bool IsOpen() const { return m_fd.valid(); }
    // One line, already encoded with its line end. False once the run's log has failed.
    bool Append(const QByteArray& bytes);
    // Everything appended written to the file; true when nothing is open.
    bool Flush();
    // Everything appended written to the file, and the next `more` bytes sure to fit: under
    // the process's file size limit and with their room taken on the disk. A removal asks
    // first, so a file never goes while its entry sits in memory or could not be completed.
    // False (the failure told once) when that cannot be promised; true when nothing is open.
    bool ReadyFor(qint64 more);
    // What is left written out (unless the log failed), the file closed, the lock released.
    void Close();
    // Removes the closed log file unless another run holds the lock (then true: that run's log
    // is that run's to keep).
    bool Remove(const QString& logPath, const QString& lockPath);

    bool Failed() const { return m_failed; }
    bool Locked() const { return m_locked; }

private:
    bool TakeLock(const QString& lockPath);
    void Fail(int error);
    bool WriteOut();
    int RoomFor(qint64 more);
    bool Reserve(qint64 more);
    void GiveBackRoom();

    FailureNotice m_onFailure;
    UniqueFd m_fd;
    UniqueFd m_lockFd;
    QByteArray m_buffer;
    qint64 m_written = 0;  // bytes in the file
    qint64 m_reserved = 0; // bytes of the file's room reserved (fallocate, size kept)
    qint64 m_sizeLimit = 0; // the process's file size limit, read when the log was opened
    bool m_canReserve = true;
    bool m_failed = false;
    bool m_locked = false; // the last open found another run's lock
};
