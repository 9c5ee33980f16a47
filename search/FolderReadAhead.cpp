// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FolderReadAhead.h"

#include "platform/PathCodec.h"
#include "platform/WildcardMatch.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <sched.h>
#include <sys/resource.h>
#include <utility>

namespace {

// Enough to keep every worker busy in a tree of small folders, little enough that a walk of
// millions of files holds a megabyte or two ahead of itself. Counted in entries and bytes, not
// folders: one folder of 2,000 entries holds what 200 of ten do. A folder of a hundred matches
// takes a worker many times longer to read than the walk takes to hand it over, so seventy
// such folders ahead still keep every worker busy.
constexpr size_t MaxAheadBytes = 1536 * 1024;
constexpr size_t MaxAheadEntries = 16384;
constexpr size_t MaxAheadFolders = 256;
// What the walk is done with waits for a worker to free it, up to these; a worker is asked
// to free once a batch has gathered.
constexpr size_t MaxReleasedFolders = 1024;
constexpr size_t MaxReleasedBytes = 256 * 1024;
constexpr size_t ReleasedBatch = 64;
constexpr size_t ReleasedBatchBytes = 64 * 1024;

// Every folder read ahead holds its descriptor until its own subfolders are opened, so the
// budget stays well inside the process's descriptor limit.
size_t AheadLimitForDescriptors() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return MaxAheadFolders;
    const size_t usable = limit.rlim_cur > 128 ? size_t(limit.rlim_cur - 128) / 2 : 8;
    return std::clamp<size_t>(usable, 8, MaxAheadFolders);
}

} // namespace

bool WalkRules::PassesOver(quint64 device, quint64 inode, quint64 mountId) const {
    if (device != startDevice)
        return true;
    if (startMountId != 0 && mountId != 0 && mountId != startMountId)
        return true;
    return trash.Contains(device, inode);
}

const FindData* FolderNode::Described(quint32 entry, size_t& from) const {
    while (from < described.size() && described[from].first < entry)
        ++from;
    return from < described.size() && described[from].first == entry ? &described[from].second
                                                                     : nullptr;
}

QString FolderNode::Name() const {
    return parent ? PathCodec::Decode(parent->folder->RawName(entryInParent).toByteArray())
                  : QString();
}

int FolderReadAhead::DefaultWorkers() {
    bool ok = false;
    const int threads = qEnvironmentVariableIntValue("TIDYMOOR_THREADS", &ok);
    if (ok && threads >= 1)
        return std::min(threads - 1, 256);
    // The cores this process may run on, not all the machine has: pinned to one core, workers
    // could only take turns with the walking thread.
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int usable = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0
                           ? CPU_COUNT(&cpus)
                           : int(std::max(1u, std::thread::hardware_concurrency()));
    return usable <= 1 ? 0 : usable;
}

FolderReadAhead::FolderReadAhead(WalkRules rules, const QString& path,
                                 std::unique_ptr<Folder> start, int workers)
    : m_rules(std::move(rules)), m_root(std::make_unique<FolderNode>()) {
    m_maxAheadFolders = AheadLimitForDescriptors();
    FolderNode* root = m_root.get();
    root->state = 1;
    if (start) {
        const FolderIdentity identity = start->Identity();
        root->attributes = identity.attributes;
        // Started inside a trash can: nothing in it is the walk's, as if it could not be read.
        if (!m_rules.trash.HoldsFolder(path, identity))
            root->folder = std::move(start);
    } else if (const auto attributes = ThePlatform().AttributesOf(path)) {
        root->attributes = *attributes;
    }
    if (root->folder)
        Fill(root, true, m_walkerCarver);
    m_ordered = workers > 0;
    Prepare(root);
    std::lock_guard lock(m_mutex);
    Finish(root, false);
    // Every later folder lies below the start folder's subfolders: with none, no worker would
    // ever have anything to read.
    if (m_queue.empty())
        workers = 0;
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { WorkerLoop(); });
}

FolderReadAhead::~FolderReadAhead() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_work.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

void FolderReadAhead::Read(FolderNode* node, FactsCarver& carver) {
    FolderNode* parent = node->parent;
    Folder& above = *parent->folder;
    std::unique_ptr<Folder> folder = above.OpenChildRaw(above.RawName(node->entryInParent));
    if (folder) {
        const FolderIdentity id = folder->Identity();
        node->attributes = id.attributes;
        if (m_rules.PassesOver(id.device, id.inode, id.mountId))
            node->passedOver = true;
        else
            node->folder = std::move(folder);
    } else {
        // Unreadable, yet still a folder of the walk unless it is another mount or a trash can.
        FindData fd;
        if (above.Describe(node->entryInParent, fd)) {
            node->attributes = fd.attributes;
            node->passedOver = m_rules.PassesOver(fd.device, fd.inode, fd.mountId);
        }
    }
    // A hidden folder that the walk passes over needs no more than its attributes.
    const bool skipped =
        m_rules.skipHiddenFolders && node->attributes == (Attr::Directory | Attr::Hidden);
    if (node->folder && !node->passedOver && !skipped)
        Fill(node, false, carver);
    if (--parent->childrenUnread == 0)
        above.Close();
    Prepare(node);
}

void FolderReadAhead::Fill(FolderNode* node, bool isRoot, FactsCarver& carver) {
    Folder& f = *node->folder;
    f.GiveBackHeld();
    const size_t count = f.Count();
    node->matches.resize(m_rules.patterns.size());
    std::vector<quint32> matched;
    // An entry belongs to the first pattern it meets: handed over again for a later one, a
    // file would be counted twice and, once removed, reported as unreadable.
    std::vector<bool> taken(m_rules.patterns.size() > 1 ? count : 0);
    for (size_t p = 0; p < m_rules.patterns.size(); ++p) {
        const QByteArray& pattern = m_rules.patterns[p];
        if (pattern.isEmpty())
            continue;
        std::vector<quint32>& hits = node->matches[p];
        for (size_t i = 0; i < count; ++i) {
            if (!taken.empty() && taken[i])
                continue;
            if (f.Kind(i) != EntryKind::Other && WildcardMatchBytes(pattern, f.RawName(i))) {
                hits.push_back(quint32(i));
                if (!taken.empty())
                    taken[i] = true;
            }
        }
        matched.insert(matched.end(), hits.begin(), hits.end());
    }
    if (m_rules.patterns.size() > 1)
        std::sort(matched.begin(), matched.end());

    node->described.Reserve(carver, matched.size());
    // One pass in entry order: the listing's type says which entries are folders; only an
    // entry of unknown type, or a match, is asked about.
    size_t next = 0;
    for (size_t i = 0; i < count; ++i) {
        const bool isMatch = next < matched.size() && matched[next] == i;
        if (isMatch)
            ++next;
        const EntryKind kind = f.Kind(i);
        if (kind == EntryKind::Folder) {
            node->subfolders.push_back(quint32(i));
            continue;
        }
        if (kind == EntryKind::Other || (kind != EntryKind::Unknown && !isMatch))
            continue;
        FindData fd;
        // The name is decoded by the walking thread as it hands the file over, into a buffer
        // of its own: a string made here would be freed on another thread, a million times.
        if (!f.DescribeUnnamed(i, fd))
            continue;
        if (fd.attributes & Attr::Directory) {
            if (!fd.isLink)
                node->subfolders.push_back(quint32(i));
        } else if (isMatch) {
            node->described.Add(quint32(i), std::move(fd));
        }
    }

    // The start folder's subfolders decide the progress strip's step, so the mounts and trash
    // cans among them are known before the walk goes down.
    if (isRoot) {
        std::erase_if(node->subfolders, [&](quint32 i) {
            FindData fd;
            return f.Describe(i, fd) && m_rules.PassesOver(fd.device, fd.inode, fd.mountId);
        });
    }

    node->entries = quint32(count);
    node->bytes = sizeof(FolderNode) + count * 24 + node->subfolders.size() * 4 +
                  node->described.size() * (sizeof(FindData) + sizeof(quint32)) +
                  matched.size() * 4;
}

void FolderReadAhead::Prepare(FolderNode* node) {
    const bool skipped =
        m_rules.skipHiddenFolders && node->attributes == (Attr::Directory | Attr::Hidden);
    if (node->folder && !node->passedOver && !skipped) {
        node->children.reserve(node->subfolders.size());
        for (size_t j = 0; j < node->subfolders.size(); ++j) {
            auto child = std::make_unique<FolderNode>();
            child->parent = node;
            child->entryInParent = node->subfolders[j];
            child->childIndex = quint32(j);
            if (m_ordered) {
                child->key.reserve(node->key.size() + 1);
                child->key = node->key;
                child->key.push_back(quint32(j));
            }
            node->children.push_back(std::move(child));
        }
    }
    // Set before any child is queued: the child's reader counts it down.
    node->childrenUnread = int(node->children.size());
    if (node->children.empty() && node->folder)
        node->folder->Close();
}

FolderReadAhead::Wake FolderReadAhead::Finish(FolderNode* node, bool readAhead) {
    if (m_ordered && !node->children.empty()) {
        // Siblings are consecutive in the walk's order: each goes in right after the one before,
        // with no search of the queue.
        auto hint = m_queue.insert(node->children.front().get()).first;
        for (size_t j = 1; j < node->children.size(); ++j)
            hint = m_queue.insert(std::next(hint), node->children[j].get());
    }
    if (readAhead) {
        node->countedAhead = true;
        ++m_aheadFolders;
        m_aheadBytes += node->bytes;
        m_aheadEntries += node->entries;
    }
    node->state.store(2, std::memory_order_release);
    Wake wake;
    wake.walker = m_walkerWaiting;
    if (RoomAhead() && m_idleWorkers > 0)
        wake.workers = int(std::min<size_t>(node->children.size(), size_t(m_idleWorkers)));
    return wake;
}

// Wake-ups go out once the lock is given back: a thread woken while it is held would only
// wake to wait for it.
void FolderReadAhead::Notify(Wake wake) {
    if (wake.walker)
        m_ready.notify_one();
    for (int i = 0; i < wake.workers; ++i)
        m_work.notify_one();
}

bool FolderReadAhead::RoomAhead() const {
    return m_aheadFolders < m_maxAheadFolders && m_aheadBytes < MaxAheadBytes &&
           m_aheadEntries < MaxAheadEntries;
}

void FolderReadAhead::WorkerLoop() {
    FactsCarver carver(m_pool);
    std::unique_lock lock(m_mutex);
    // Whom the last read should wake: told once the lock is given back anyway, so that a
    // folder costs this worker one turn of the lock, not two.
    Wake pending;
    while (!m_stop) {
        if (m_freeSoon.exchange(false)) {
            lock.unlock();
            Notify(std::exchange(pending, {}));
            FreeReleased();
            lock.lock();
            continue;
        }
        if (!m_queue.empty() && RoomAhead()) {
            FolderNode* node = *m_queue.begin();
            m_queue.erase(m_queue.begin());
            node->state = 1;
            lock.unlock();
            // This worker takes one of the folders it queued itself.
            if (pending.workers > 0)
                --pending.workers;
            Notify(std::exchange(pending, {}));
            Read(node, carver);
            lock.lock();
            pending = Finish(node, true);
            continue;
        }
        lock.unlock();
        Notify(std::exchange(pending, {}));
        FreeReleased();
        lock.lock();
        // Counted idle before the last look at the budget: the walking thread frees budget
        // without the lock, then looks whether anyone is idle.
        ++m_idleWorkers;
        if (!m_stop && !(!m_queue.empty() && RoomAhead()))
            m_work.wait(lock);
        --m_idleWorkers;
    }
    lock.unlock();
    Notify(pending);
}

void FolderReadAhead::TakeOverAhead(FolderNode* node) {
    if (!node->countedAhead)
        return;
    node->countedAhead = false;
    // Workers are woken in batches, once a good part of whichever budget held them back is
    // free: one wake-up per folder would cost more than the folder.
    auto crossed = [](size_t before, size_t taken, size_t limit) {
        const size_t mark = limit - std::min<size_t>(limit / 4, limit);
        return before >= mark && before - taken < mark;
    };
    const size_t bytes = m_aheadBytes.fetch_sub(node->bytes);
    const size_t entries = m_aheadEntries.fetch_sub(node->entries);
    const bool wake =
        --m_aheadFolders + std::min<size_t>(32, m_maxAheadFolders / 4) == m_maxAheadFolders ||
        crossed(bytes, node->bytes, MaxAheadBytes) ||
        crossed(entries, node->entries, MaxAheadEntries);
    // A worker about to wait may miss this wake-up; the next one (a folder finished, the next
    // mark passed) reaches it. Taking the lock here would have the walk queue behind workers.
    if (wake && m_idleWorkers > 0)
        m_work.notify_all();
}

bool FolderReadAhead::Acquire(FolderNode* node, const std::function<bool()>& wait) {
    // The usual case, a folder read ahead: no lock, so the walking thread never queues behind
    // the workers for the mutex.
    if (node->state.load(std::memory_order_acquire) == 2) {
        TakeOverAhead(node);
        return true;
    }
    std::unique_lock lock(m_mutex);
    if (node->state == 0) {
        // Nobody has taken it yet: reading it here is quicker than waiting for a worker.
        if (m_ordered)
            m_queue.erase(node);
        node->state = 1;
        lock.unlock();
        Read(node, m_walkerCarver);
        lock.lock();
        const Wake wake = Finish(node, false);
        lock.unlock();
        Notify(wake);
        lock.lock();
    }
    // A worker has it. Rather than sleep (on a busy machine a woken thread can wait long for
    // a processor), the walking thread reads the next folder ahead itself, then briefly
    // watches; only a folder that takes long (a network mount) puts it to sleep, and then the
    // event loop keeps running, so Cancel is answered however long the folder takes.
    auto lastWait = std::chrono::steady_clock::now();
    while (node->state != 2) {
        if (!m_queue.empty() && RoomAhead()) {
            FolderNode* other = *m_queue.begin();
            m_queue.erase(m_queue.begin());
            other->state = 1;
            lock.unlock();
            Read(other, m_walkerCarver);
            lock.lock();
            const Wake wake = Finish(other, true);
            lock.unlock();
            Notify(wake);
            lock.lock();
            continue;
        }
        lock.unlock();
        for (int spin = 0; spin < 4000 && node->state != 2; ++spin)
            __builtin_ia32_pause();
        lock.lock();
        if (node->state == 2)
            break;
        m_walkerWaiting = true;
        m_ready.wait_for(lock, std::chrono::milliseconds(10));
        m_walkerWaiting = false;
        if (node->state == 2)
            break;
        if (std::chrono::steady_clock::now() - lastWait >= std::chrono::milliseconds(40)) {
            lock.unlock();
            const bool goOn = wait();
            lock.lock();
            lastWait = std::chrono::steady_clock::now();
            if (!goOn)
                return false;
        }
    }
    lock.unlock();
    TakeOverAhead(node);
    return true;
}

void FolderReadAhead::Release(FolderNode* node) {
    if (!node->parent)
        return; // the root goes with the walk
    for (const auto& child : node->children)
        if (child)
            return; // left unfinished (a cancel): freed when the walk ends, workers stopped
    std::unique_ptr<FolderNode>& slot = node->parent->children[node->childIndex];
    if (m_workers.empty()) {
        slot.reset();
        return;
    }
    std::unique_ptr<FolderNode> done = std::move(slot);
    const size_t bytes = done->bytes;
    std::unique_lock lock(m_releasedMutex);
    // Should every worker sleep a while, the walk does not pile up what it is done with.
    if (m_released.size() >= MaxReleasedFolders || m_releasedBytes >= MaxReleasedBytes) {
        std::vector<std::unique_ptr<FolderNode>> old = std::move(m_released);
        m_released.clear();
        m_releasedBytes = 0;
        lock.unlock();
        return; // both freed here, as the walk goes on
    }
    m_released.push_back(std::move(done));
    const size_t before = m_releasedBytes;
    m_releasedBytes += bytes;
    // A worker busy reading would leave them for long: one is asked to free them now and then,
    // after so many folders or so many bytes, whichever comes first.
    if (m_released.size() % ReleasedBatch == 0 ||
        before / ReleasedBatchBytes != m_releasedBytes / ReleasedBatchBytes) {
        lock.unlock();
        m_freeSoon = true;
        m_work.notify_one();
    }
}

void FolderReadAhead::FreeReleased() {
    std::vector<std::unique_ptr<FolderNode>> old;
    {
        std::lock_guard lock(m_releasedMutex);
        old.swap(m_released);
        m_releasedBytes = 0;
    }
}
