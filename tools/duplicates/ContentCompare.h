// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// One file whose contents are to be compared, as the walk saw it.
struct ContentFile {
    // Kept apart, as the walk found them: the folder text is shared by all files in it.
    QString folder; // "/"-ended
    QString name;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;

    QString Path() const { return folder + name; }
};

// How far a comparison has gone, for a window or a terminal to show from another thread.
struct ContentProgress {
    std::atomic<quint64> bytesToRead{0};
    std::atomic<quint64> bytesRead{0};
    std::atomic<quint64> filesToRead{0};
    std::atomic<quint64> filesRead{0};

    QString CurrentFile() const;
    void SetCurrentFile(const QString& path);

private:
    mutable std::mutex m_mutex;
    QString m_current;
};

// What the comparison must know of a file before it reads it.
struct ContentFacts {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
};

// Files to compare kept elsewhere (a search's own store), read as the comparison needs them:
// each one's facts once at the start, its path when it is opened, from any reader thread.
class ContentSource {
public:
    virtual ~ContentSource() = default;
    virtual size_t Count() const = 0;
    virtual ContentFacts Facts(size_t file) const = 0;
    virtual QString Path(size_t file) const = 0;
};

struct ContentRequest {
    // The files, when source is null; else the source's, in its order.
    std::vector<ContentFile> files;
    const ContentSource* source = nullptr;
    int readers = 0; // reader threads; 0 picks a number for the machine
    ContentProgress* progress = nullptr;
    // Tested between blocks of every read; set, the comparison ends within one block.
    const std::atomic<bool>* cancel = nullptr;
    // Runs on the calling thread about every 20 ms while the readers work (the event loop,
    // a progress line); it may set *cancel.
    std::function<void()> tick;
};

struct ContentResult {
    bool cancelled = false;
    // Per file of the request: files with equal numbers have equal contents (names of one
    // inode always share a number); -1 for a file that could not be read whole, or was no
    // longer the file the walk saw.
    std::vector<int> group;
    int groupCount = 0;
};

// Groups the files by contents: by size first, then by a hash of the first and last blocks,
// then by a hash of the whole file, so only files that may be equal are read whole. Each inode
// is read once; reads run on several threads in the order of the files' places on the disk.
// Hashes are XXH3-128, which decides groups; a removal must still compare bytes (SameBytes).
ContentResult GroupByContent(const ContentRequest& request);

// Whether the two files hold the same bytes now, read afresh. A file that cannot be read, or
// is not a regular file, is never the same.
bool SameBytes(const QString& a, const QString& b, const std::atomic<bool>* cancel = nullptr);
// The same, read on another thread while tick runs here about every 20 ms (the event loop, so
// a window stays live over a large file).
bool SameBytes(const QString& a, const QString& b, const std::function<void()>& tick);

// The file's contents opened for reading without changing its last-access time: O_NOATIME
// where the kernel allows it, else the time is put back when the reader closes.
class QuietReader {
public:
    explicit QuietReader(const QString& path);
    ~QuietReader();
    QuietReader(const QuietReader&) = delete;
    QuietReader& operator=(const QuietReader&) = delete;

    bool Valid() const { return m_fd >= 0; }
    quint64 Device() const { return m_device; }
    quint64 Inode() const { return m_inode; }
    qint64 Size() const { return m_size; }
    // Reads up to count bytes at offset; returns the number read, or -1 on an error.
    qint64 ReadAt(char* buffer, qint64 count, qint64 offset);
    // The whole file will be read from start to end.
    void AdviseSequential();
    // The physical place of the file's first block on its device, or -1 when the file system
    // does not say (then the inode number orders reads instead).
    qint64 PhysicalStart();

private:
    int m_fd = -1;
    bool m_putBack = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint64 m_size = 0;
    long long m_atimeSec = 0;
    long m_atimeNsec = 0;
};
