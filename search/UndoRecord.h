// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TrashedEntry.h"
#include "platform/UniqueFd.h"

#include <QString>
#include <optional>
#include <vector>

// Which trash entries the last removal run made, kept in the program folder so that the run
// can be undone, also by another start of the program. A run is one search (File Search with
// its verification dialog and grid, Duplicate Search, Quick Clean, a command-line ?QR) or one
// Space Map Recycle; the record is replaced when the first file of a new run reaches the trash,
// so a run that trashes nothing (only deletions, say) leaves the last one undoable.
//
// The record is only a list of candidates: every line carries its own check, and the restore
// compares each entry with the trash itself. An undo marks each line it has dealt with in
// place, so an undo that is stopped halfway can be taken up again where it stopped.
class UndoRecord {
public:
    // No run writes a record larger than this; a larger file is not one of ours.
    static constexpr qint64 SizeLimit = qint64(1) << 30;
    // No entry's line is longer than this (two paths of PATH_MAX, hex-encoded, and the rest).
    static constexpr qint64 LineLimit = qint64(64) << 10;

    // path: the record file; empty means the program folder's, decided when a run starts.
    explicit UndoRecord(QString path = {});
    ~UndoRecord();

    // An entry the trash writer made.
    void Trashed(const TrashedEntry& entry);
    // The trash cans were just made durable; what was recorded is made durable too.
    void Synced();
    // Why no further entry could be recorded, or empty: asked before each file goes in.
    QString NoRoom() const;

    // The next entry starts a new record.
    void BeginRun();
    // Something is there that an undo should look at: entries, or a file in the record's place
    // that is not a record (cheap: never reads past the header).
    bool HasEntries() const;
    // The entries of the record not yet dealt with, in the order they were made; damaged lines
    // are left out.
    std::vector<TrashedEntry> Entries() const;
    // The record is removed, and the next entry starts a new one.
    void Discard();
    // An undo ends this run: whatever is trashed next belongs to a new record.
    void EndRun();

    QString Path() const;

    // One line of the record, and back. mark: 'T' as written, 'R' while an undo puts the file
    // back, 'D' once an undo has dealt with it.
    static QByteArray LineOf(const TrashedEntry& entry);
    static std::optional<TrashedEntry> EntryOf(const QByteArray& line, char* mark = nullptr);

    // Removes what a program killed while replacing the record left in folder.
    static void RemoveStaleDrafts(const QString& folder);

private:
    QString m_path;
    bool m_newRun = true;
    bool m_failed = false;
    qint64 m_size = 0;
    UniqueFd m_fd;
};

// The record as an undo reads it: line by line, never the whole file at once, each entry
// marked in place once it is dealt with.
class UndoRecordReader {
public:
    enum class State {
        Missing,  // nothing to undo
        Damaged,  // not a record: problem says why; the file is left alone
        NotOwner, // another user's record: it is theirs to use up
        Open
    };
    enum class Line {
        Entry,      // entry holds the next entry to deal with
        Done,       // a line an earlier undo dealt with
        Unreadable, // a line whose check fails or whose fields do not parse
        Torn,       // the last line, without its end: written when the program stopped
        End
    };

    explicit UndoRecordReader(const QString& path);

    State state() const { return m_state; }
    QString Problem() const { return m_problem; }
    qint64 Size() const { return m_size; }
    qint64 Position() const { return m_position; }
    qint64 LineNumber() const { return m_lineNumber; }

    Line Next(TrashedEntry& entry);
    // The entry Next returned last was being put back by an undo that stopped: if the file is
    // in its place, that undo did it.
    bool Resuming() const { return m_resuming; }
    // The entry Next returned last is about to be put back.
    bool MarkRestoring();
    // The entry Next returned last is dealt with: no undo looks at it again.
    bool MarkDone();
    // Makes the marks durable.
    void Sync();
    // Removes the record when it is still the file at its path (a new run may have replaced
    // it meanwhile).
    void Remove();

private:
    void Open();
    bool Fill();
    bool Mark(char mark);

    QString m_path;
    State m_state = State::Missing;
    QString m_problem;
    UniqueFd m_fd;
    qint64 m_size = 0;
    qint64 m_position = 0;   // offset of the next unread byte
    qint64 m_lineStart = -1; // offset of the line Next returned last
    qint64 m_lineNumber = 0;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
    bool m_marked = false;
    bool m_resuming = false;
};

// The program's own record, which keeps every entry the removals make once installed.
UndoRecord& TheUndoRecord();
// Installs the record and removes what a killed program left of an earlier one.
void InstallUndoRecord();
// From now on nothing trashed is recorded (a test that installed the record is over).
void UninstallUndoRecord();
// Sends path to the trash through the platform; with the record installed, what the file
// became is recorded, and a file the record has no room for is refused.
FileOpResult MoveToTrashRecorded(const QString& path, const FileIdentity& expected);
// The removals were just made durable (the platform's FinishRemovals): the record follows.
void SyncUndoRecord();
// A search or another removal run starts: its trashed files replace the record.
void BeginRemovalRun();
