#pragma once

#include "platform/TrashedEntry.h"

#include <QString>
#include <memory>
#include <vector>

class QFile;

// Which trash entries the last removal run made, kept in the program folder so that the run
// can be undone, also by another start of the program. A run is one search (File Search with
// its verification dialog and grid, Duplicate Search, Quick Clean, a command-line ?QR) or one
// Space Map Recycle; the record is replaced when the first file of a new run reaches the trash,
// so a run that trashes nothing (only deletions, say) leaves the last one undoable.
//
// The record is only a list of candidates: every line carries its own check, so a line torn
// by a crash is passed over, and the restore compares each entry with the trash itself.
class UndoRecord : public TrashRecorder {
public:
    // path: the record file; empty means the program folder's, decided when a run starts.
    explicit UndoRecord(QString path = {});
    ~UndoRecord() override;

    void Trashed(const TrashedEntry& entry) override;
    void Synced() override;

    // The next entry starts a new record.
    void BeginRun();
    // Something is recorded that an undo could put back (cheap: looks only at the file size).
    bool HasEntries() const;
    // The entries of the record, in the order they were made; damaged lines are left out.
    std::vector<TrashedEntry> Entries() const;
    // An undo uses the record up: it is removed, and the next entry starts a new one.
    void Discard();

    QString Path() const;

    // One line of the record, and back.
    static QByteArray LineOf(const TrashedEntry& entry);
    static std::optional<TrashedEntry> EntryOf(const QByteArray& line);

private:
    QString m_path;
    bool m_newRun = true;
    std::unique_ptr<QFile> m_file;
};

// The program's own record, which the trash writer tells of every entry once installed.
UndoRecord& TheUndoRecord();
void InstallUndoRecord();
// A search or another removal run starts: its trashed files replace the record.
void BeginRemovalRun();
