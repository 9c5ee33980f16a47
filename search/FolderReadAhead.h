// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Platform.h"
#include "search/FactsPool.h"
#include "search/TrashCans.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// What a folder read needs to know about the walk: the patterns (as UTF-8, in order; an empty
// one matches nothing), whether hidden folders are passed over, and where the walk may not go.
struct WalkRules {
    std::vector<QByteArray> patterns;
    bool skipHiddenFolders = false;
    quint64 startDevice = 0;
    quint64 startMountId = 0; // 0 when unknown
    TrashCans trash;

    // A folder the walk passes over as if it were not there: another mount (bind mounts
    // included) or a trash can.
    bool PassesOver(quint64 device, quint64 inode, quint64 mountId) const;
};

// One folder as the walk sees it, read once by whichever thread got to it first.
struct FolderNode {
    // Set when the node is made.
    FolderNode* parent = nullptr;
    quint32 entryInParent = 0;
    std::vector<quint32> key; // the position in the depth-first order: child indices from the top

    // Set by the read.
    std::unique_ptr<Folder> folder; // nullptr: it could not be opened or read
    quint32 attributes = Attr::Directory;
    bool passedOver = false; // not part of the walk at all
    // For each pattern, the entries it matches (folders too: the walk looks at each before it
    // knows), in listing order.
    std::vector<std::vector<quint32>> matches;
    // The facts of the matched entries that are not folders, in entry order; an entry missing
    // here vanished or is nothing the program looks at.
    FactsList described;
    std::vector<quint32> subfolders;                   // entry indices, in listing order
    std::vector<std::unique_ptr<FolderNode>> children; // one per subfolder, same order
    size_t bytes = 0;
    quint32 entries = 0;    // its listing's length
    quint32 childIndex = 0; // its place in parent->children
    bool countedAhead = false;

    // 0 queued, 1 being read, 2 read.
    std::atomic<int> state{0};
    std::atomic<int> childrenUnread{0};

    // The facts of entry, looked for from described[from] on; from moves past it. Entries
    // asked for in rising order are found in one pass over described, not a search each.
    const FindData* Described(quint32 entry, size_t& from) const;
    QString Name() const; // decoded, as the walk shows it
};

// Reads the folders of one walk, on worker threads ahead of the walking thread in the walk's
// own depth-first order, within a budget of folders and bytes; with no workers the walking
// thread reads each folder when it comes to it. The walking thread still decides everything
// the user sees, in the same order as ever.
class FolderReadAhead {
public:
    // Worker count from TIDYMOOR_THREADS (the threads that read folders, the walking one
    // included: 1 means no workers), else one per core the process may use (none on one).
    static int DefaultWorkers();

    // start is the opened start folder (nullptr when it could not be read), path its name.
    FolderReadAhead(WalkRules rules, const QString& path, std::unique_ptr<Folder> start,
                    int workers);
    ~FolderReadAhead(); // stops the workers and frees whatever was read ahead

    FolderNode* Root() { return m_root.get(); }
    const WalkRules& Rules() const { return m_rules; }

    // Makes sure node is read; the walking thread reads it itself unless a worker already
    // does. While it waits longer than a moment, wait() is called between short sleeps and
    // may give up (returns false) when the walk is cancelled.
    bool Acquire(FolderNode* node, const std::function<bool()>& wait);
    // The walking thread is done with node (and everything below it).
    void Release(FolderNode* node);

private:
    struct Earlier {
        bool operator()(const FolderNode* a, const FolderNode* b) const { return a->key < b->key; }
    };

    // Whom a finished read should wake, once the lock is given back.
    struct Wake {
        bool walker = false;
        int workers = 0;
    };

    // Read, Fill and Prepare run without the lock, on whichever thread reads the folder, with
    // that thread's carver.
    void Read(FolderNode* node, FactsCarver& carver);
    void Fill(FolderNode* node, bool isRoot, FactsCarver& carver);
    // Makes the node's children, so that the lock is held only to queue them.
    void Prepare(FolderNode* node);
    // After a read, under the lock: queue its children; readAhead counts it against the budget.
    Wake Finish(FolderNode* node, bool readAhead);
    void Notify(Wake wake);
    void WorkerLoop();
    bool RoomAhead() const;
    void TakeOverAhead(FolderNode* node);

    // First, so that it outlives every node and carver.
    FactsPool m_pool;
    FactsCarver m_walkerCarver{m_pool}; // the walking thread's, when it reads a folder itself
    WalkRules m_rules;
    std::unique_ptr<FolderNode> m_root;

    std::mutex m_mutex;
    std::condition_variable m_work;         // workers wait here for a queued folder or room ahead
    std::condition_variable m_ready;        // the walking thread waits here for a folder being read
    std::set<FolderNode*, Earlier> m_queue; // queued folders, earliest in the walk first
    // Read and not yet reached by the walk; the walking thread lowers them without the lock.
    std::atomic<size_t> m_aheadFolders{0};
    std::atomic<size_t> m_aheadBytes{0};
    std::atomic<size_t> m_aheadEntries{0};
    // Read by the walking thread without the lock, to know whether anyone needs waking.
    std::atomic<int> m_idleWorkers{0};
    size_t m_maxAheadFolders = 256;
    // Whether folders go in the queue at all: without workers the walking thread reads each
    // one as it comes to it, and the ordered queue and the keys were a good part of its
    // bookkeeping.
    bool m_ordered = true;
    bool m_stop = false;
    bool m_walkerWaiting = false;
    std::vector<std::thread> m_workers;
    // Folders the walk is done with, freed by an idle worker: their thousands of small blocks
    // would otherwise be freed one by one on the walking thread.
    std::mutex m_releasedMutex;
    std::vector<std::unique_ptr<FolderNode>> m_released;
    size_t m_releasedBytes = 0; // under m_releasedMutex
    std::atomic<bool> m_freeSoon{false};
    void FreeReleased();
};
