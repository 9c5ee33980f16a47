// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/ContentCompare.h"

#include "platform/PathCodec.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <thread>
#include <tuple>

#include <errno.h>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

// Small enough that a Cancel is seen quickly even on a slow disk, large enough that the
// reads stay sequential.
constexpr qint64 BlockSize = 256 * 1024;
// The first and last blocks hashed before a whole file is read; files up to twice this size
// are whole after that step.
constexpr qint64 EdgeSize = 4096;
constexpr quint64 InlineBytes = 4 << 20;

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

struct Inode {
    int file = -1; // the first file of the request with this inode
    qint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 place = -1;
    XXH128_hash_t edges{0, 0};
    XXH128_hash_t whole{0, 0};
    bool failed = false;
    bool complete = false; // whole is known
    bool alone = false;    // nothing else can be equal to it: it needs no hash to tell
};

using HashKey = std::tuple<qint64, quint64, quint64>;

HashKey KeyOf(qint64 size, const XXH128_hash_t& hash) {
    return {size, hash.high64, hash.low64};
}

// Runs work(i) for every i of order on the reader threads, taking them in order, while the
// calling thread ticks.
void RunReaders(const std::vector<int>& order, int readers, const ContentRequest& request,
                quint64 bytes, const std::function<void(int, std::vector<char>&)>& work) {
    if (order.empty())
        return;
    // A few small files (one set of a search by names) cost less than starting threads; so
    // little is read that a Cancel still comes in time.
    if (bytes <= InlineBytes) {
        std::vector<char> buffer(static_cast<size_t>(BlockSize), 0);
        for (int item : order) {
            if (Cancelled(request.cancel))
                break;
            work(item, buffer);
            if (request.tick)
                request.tick();
        }
        return;
    }
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int running = std::max(1, std::min<int>(readers, int(order.size())));
    std::vector<std::thread> threads;
    for (int t = running; t > 0; --t) {
        threads.emplace_back([&] {
            std::vector<char> buffer(static_cast<size_t>(BlockSize), 0);
            for (;;) {
                const size_t at = next.fetch_add(1);
                if (at >= order.size() || Cancelled(request.cancel))
                    break;
                work(order[at], buffer);
            }
            const std::lock_guard lock(mutex);
            --running;
            finished.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(20));
            if (request.tick && running > 0) {
                lock.unlock();
                request.tick();
                lock.lock();
            }
        }
    }
    for (std::thread& thread : threads)
        thread.join();
}

// Whether the kernel says the block device behind dev has a moving head.
bool Rotational(quint64 dev) {
    const QString base = QStringLiteral("/sys/dev/block/%1:%2/").arg(major(dev)).arg(minor(dev));
    // A partition's queue is its disk's, one folder up.
    for (const QString& at : {base + QStringLiteral("queue/rotational"),
                              base + QStringLiteral("../queue/rotational")}) {
        QFile f(at);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}

// TIDYMOOR_THREADS, as for the walk; else two on a rotating disk (one reading while the other
// waits for its seek, both in disk order), else one per usable core.
int DefaultReaders(quint64 device) {
    bool ok = false;
    const int threads = qEnvironmentVariableIntValue("TIDYMOOR_THREADS", &ok);
    if (ok && threads >= 1)
        return std::min(threads, 64);
    if (Rotational(device))
        return 2;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int usable = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0
                           ? CPU_COUNT(&cpus)
                           : int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(usable, 1, 16);
}

} // namespace

QString ContentProgress::CurrentFile() const {
    const std::lock_guard lock(m_mutex);
    return m_current;
}

void ContentProgress::SetCurrentFile(const QString& path) {
    const std::lock_guard lock(m_mutex);
    m_current = path;
}

QuietReader::QuietReader(const QString& path) {
    const QByteArray name = PathCodec::Encode(path);
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    m_fd = ::open(name.constData(), flags | O_NOATIME);
    // O_NOATIME is only for the file's owner; for others the time is put back on close.
    if (m_fd < 0 && errno == EPERM) {
        m_fd = ::open(name.constData(), flags);
        m_putBack = m_fd >= 0;
    }
    if (m_fd < 0)
        return;
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        m_putBack = false;
        return;
    }
    m_device = quint64(st.st_dev);
    m_inode = quint64(st.st_ino);
    m_size = qint64(st.st_size);
    m_atimeSec = st.st_atim.tv_sec;
    m_atimeNsec = st.st_atim.tv_nsec;
}

QuietReader::~QuietReader() {
    if (m_fd < 0)
        return;
    if (m_putBack) {
        struct timespec times[2];
        times[0].tv_sec = time_t(m_atimeSec);
        times[0].tv_nsec = m_atimeNsec;
        times[1].tv_sec = 0;
        times[1].tv_nsec = UTIME_OMIT;
        ::futimens(m_fd, times);
    }
    ::close(m_fd);
}

qint64 QuietReader::ReadAt(char* buffer, qint64 count, qint64 offset) {
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, buffer + done, size_t(count - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void QuietReader::AdviseSequential() {
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

qint64 QuietReader::PhysicalStart() {
    alignas(struct fiemap) unsigned char space[sizeof(struct fiemap) + sizeof(struct fiemap_extent)];
    std::memset(space, 0, sizeof space);
    auto* map = reinterpret_cast<struct fiemap*>(space);
    map->fm_start = 0;
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_extent_count = 1;
    if (::ioctl(m_fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0)
        return -1;
    const struct fiemap_extent& extent = map->fm_extents[0];
    // Data kept inside the inode or not yet placed has no useful place on the disk.
    if (extent.fe_flags & (FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DATA_INLINE))
        return -1;
    return qint64(extent.fe_physical);
}

namespace {

class ListedFiles : public ContentSource {
public:
    explicit ListedFiles(const std::vector<ContentFile>& files) : m_files(files) {}
    size_t Count() const override { return m_files.size(); }
    ContentFacts Facts(size_t file) const override {
        const ContentFile& f = m_files[file];
        return {f.device, f.inode, f.size};
    }
    QString Path(size_t file) const override { return m_files[file].Path(); }

private:
    const std::vector<ContentFile>& m_files;
};

} // namespace

ContentResult GroupByContent(const ContentRequest& request) {
    ContentResult result;
    const ListedFiles listed(request.files);
    const ContentSource& files = request.source ? *request.source : listed;
    const size_t count = files.Count();
    result.group.assign(count, -1);
    const int readers = request.readers > 0 ? request.readers
                        : count == 0        ? 1
                                            : DefaultReaders(files.Facts(0).device);

    // Every name of one inode holds the same bytes: each inode is read once.
    std::vector<Inode> inodes;
    std::vector<int> inodeOf(count, -1);
    {
        std::map<std::pair<quint64, quint64>, int> seen;
        for (size_t i = 0; i < count; ++i) {
            const ContentFacts f = files.Facts(i);
            const auto [it, added] = seen.try_emplace({f.device, f.inode}, int(inodes.size()));
            if (added) {
                Inode node;
                node.file = int(i);
                node.size = f.size;
                node.device = f.device;
                node.inode = f.inode;
                inodes.push_back(node);
            }
            inodeOf[i] = it->second;
        }
    }

    // Only sizes that two inodes share can hold duplicates; an empty file needs no reading.
    std::map<qint64, std::vector<int>> bySize;
    for (size_t n = 0; n < inodes.size(); ++n)
        bySize[inodes[n].size].push_back(int(n));
    std::vector<int> edgeOrder;
    for (auto& [size, members] : bySize) {
        if (size == 0) {
            for (int n : members)
                inodes[size_t(n)].complete = true;
            continue;
        }
        if (members.size() < 2) {
            for (int n : members) {
                inodes[size_t(n)].complete = true; // alone in its size: unique, unread
                inodes[size_t(n)].alone = true;
            }
            continue;
        }
        edgeOrder.insert(edgeOrder.end(), members.begin(), members.end());
    }

    ContentProgress* progress = request.progress;
    // Before any file is opened the inode number is the best guess at its place on the disk.
    std::sort(edgeOrder.begin(), edgeOrder.end(), [&](int a, int b) {
        const Inode& x = inodes[size_t(a)];
        const Inode& y = inodes[size_t(b)];
        return std::tie(x.device, x.inode) < std::tie(y.device, y.inode);
    });
    quint64 edgeBytes = 0;
    for (int n : edgeOrder)
        edgeBytes += quint64(std::min(inodes[size_t(n)].size, 2 * EdgeSize));
    if (progress) {
        progress->filesToRead += edgeOrder.size();
        progress->bytesToRead += edgeBytes;
    }

    const auto opened = [&](Inode& node, QuietReader& reader) {
        if (progress)
            progress->SetCurrentFile(files.Path(size_t(node.file)));
        // Another file under the name now, or one rewritten to another size: not what the
        // walk saw, so it is in no group.
        if (!reader.Valid() || reader.Device() != node.device || reader.Inode() != node.inode ||
            reader.Size() != node.size) {
            node.failed = true;
            return false;
        }
        return true;
    };

    RunReaders(edgeOrder, readers, request, edgeBytes, [&](int n, std::vector<char>& buffer) {
        Inode& node = inodes[size_t(n)];
        const qint64 size = node.size;
        const qint64 edgeBytes = std::min(size, 2 * EdgeSize);
        QuietReader reader(files.Path(size_t(node.file)));
        if (opened(node, reader)) {
            XXH3_state_t state;
            XXH3_128bits_reset(&state);
            const qint64 head = std::min(size, EdgeSize);
            qint64 got = reader.ReadAt(buffer.data(), head, 0);
            bool ok = got == head;
            if (ok)
                XXH3_128bits_update(&state, buffer.data(), size_t(got));
            const qint64 tail = edgeBytes - head;
            if (ok && tail > 0) {
                got = reader.ReadAt(buffer.data(), tail, size - tail);
                ok = got == tail;
                if (ok)
                    XXH3_128bits_update(&state, buffer.data(), size_t(got));
            }
            if (!ok) {
                node.failed = true;
            } else {
                node.edges = XXH3_128bits_digest(&state);
                // What the edges covered is the whole file.
                if (size <= 2 * EdgeSize) {
                    node.whole = node.edges;
                    node.complete = true;
                } else {
                    node.place = reader.PhysicalStart();
                }
            }
        }
        if (progress) {
            progress->bytesRead += quint64(edgeBytes);
            ++progress->filesRead;
        }
    });
    if (Cancelled(request.cancel)) {
        result.cancelled = true;
        return result;
    }

    std::map<HashKey, std::vector<int>> byEdges;
    for (int n : edgeOrder) {
        const Inode& node = inodes[size_t(n)];
        if (!node.failed && !node.complete)
            byEdges[KeyOf(node.size, node.edges)].push_back(n);
    }
    std::vector<int> wholeOrder;
    for (auto& [key, members] : byEdges) {
        if (members.size() < 2) {
            for (int n : members) {
                Inode& node = inodes[size_t(n)];
                node.complete = true; // differs from every other: its edges say so
                node.alone = true;
            }
            continue;
        }
        wholeOrder.insert(wholeOrder.end(), members.begin(), members.end());
    }
    // A rotating disk is read along its tracks: by device, then by the first block's place,
    // with files of unknown place in inode order after them.
    std::sort(wholeOrder.begin(), wholeOrder.end(), [&](int a, int b) {
        const Inode& x = inodes[size_t(a)];
        const Inode& y = inodes[size_t(b)];
        const bool xKnown = x.place >= 0;
        const bool yKnown = y.place >= 0;
        return std::make_tuple(x.device, !xKnown, xKnown ? quint64(x.place) : x.inode) <
               std::make_tuple(y.device, !yKnown, yKnown ? quint64(y.place) : y.inode);
    });
    quint64 wholeBytes = 0;
    for (int n : wholeOrder)
        wholeBytes += quint64(inodes[size_t(n)].size);
    if (progress) {
        progress->filesToRead += wholeOrder.size();
        progress->bytesToRead += wholeBytes;
    }

    RunReaders(wholeOrder, readers, request, wholeBytes, [&](int n, std::vector<char>& buffer) {
        Inode& node = inodes[size_t(n)];
        QuietReader reader(files.Path(size_t(node.file)));
        qint64 counted = 0;
        if (opened(node, reader)) {
            reader.AdviseSequential();
            XXH3_state_t state;
            XXH3_128bits_reset(&state);
            qint64 offset = 0;
            bool ok = true;
            while (offset < node.size) {
                if (Cancelled(request.cancel)) {
                    ok = false;
                    break;
                }
                const qint64 want = std::min(BlockSize, node.size - offset);
                const qint64 got = reader.ReadAt(buffer.data(), want, offset);
                if (got != want) {
                    ok = false;
                    break;
                }
                XXH3_128bits_update(&state, buffer.data(), size_t(got));
                offset += got;
                counted += got;
                if (progress)
                    progress->bytesRead += quint64(got);
            }
            if (ok) {
                node.whole = XXH3_128bits_digest(&state);
                node.complete = true;
            } else {
                node.failed = true;
            }
        }
        if (progress) {
            // What was not read of a failed file is no longer to be read; a cancelled run
            // shows how far it got.
            if (!Cancelled(request.cancel))
                progress->bytesRead += quint64(node.size - counted);
            ++progress->filesRead;
        }
    });
    if (Cancelled(request.cancel)) {
        result.cancelled = true;
        return result;
    }

    // Numbers in the order of the request, so the first file's group is 0.
    std::map<HashKey, int> numbers;
    std::vector<int> inodeGroup(inodes.size(), -1);
    for (size_t i = 0; i < count; ++i) {
        const int n = inodeOf[i];
        const Inode& node = inodes[size_t(n)];
        if (node.failed || !node.complete)
            continue;
        if (inodeGroup[size_t(n)] < 0) {
            // A file that nothing else can equal gets a number of its own.
            if (node.alone) {
                inodeGroup[size_t(n)] = result.groupCount++;
            } else {
                const auto [it, added] =
                    numbers.try_emplace(KeyOf(node.size, node.whole), result.groupCount);
                if (added)
                    ++result.groupCount;
                inodeGroup[size_t(n)] = it->second;
            }
        }
        result.group[i] = inodeGroup[size_t(n)];
    }
    return result;
}

bool SameBytes(const QString& a, const QString& b, const std::atomic<bool>* cancel) {
    QuietReader first(a);
    QuietReader second(b);
    if (!first.Valid() || !second.Valid() || first.Size() != second.Size())
        return false;
    std::vector<char> x(static_cast<size_t>(BlockSize), 0);
    std::vector<char> y(static_cast<size_t>(BlockSize), 0);
    const qint64 size = first.Size();
    for (qint64 offset = 0; offset < size;) {
        if (Cancelled(cancel))
            return false;
        const qint64 want = std::min(BlockSize, size - offset);
        if (first.ReadAt(x.data(), want, offset) != want ||
            second.ReadAt(y.data(), want, offset) != want)
            return false;
        if (std::memcmp(x.data(), y.data(), size_t(want)) != 0)
            return false;
        offset += want;
    }
    // A file grown since the size was taken is not the one compared.
    char extra;
    return first.ReadAt(&extra, 1, size) == 0 && second.ReadAt(&extra, 1, size) == 0;
}

bool SameBytes(const QString& a, const QString& b, const std::function<void()>& tick) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool same = false;
    std::thread reader([&] {
        const bool result = SameBytes(a, b);
        const std::lock_guard lock(mutex);
        same = result;
        done = true;
        finished.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; })) {
            if (tick) {
                lock.unlock();
                tick();
                lock.lock();
            }
        }
    }
    reader.join();
    return same;
}
