// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LinuxFolder.h"

#include "platform/FoundEntry.h"
#include "platform/UniqueFd.h"

#include "platform/PathCodec.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A time the file system did not report becomes a default RawTime, not second 0 of 1970, so
// callers can tell "unknown" from a real date.
RawTime ToRawTime(const struct statx_timestamp& t, bool known) {
    return known ? RawTime{t.tv_sec, t.tv_nsec, true} : RawTime{};
}

// The record layout getdents64 writes. Records vary in length, so d_reclen, not sizeof, leads to
// the next one, and d_name runs on past its declared byte to a NUL.
struct LinuxDirent64 {
    quint64 d_ino;
    qint64 d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// DT_UNKNOWN keeps a kind of its own because some file systems leave the type out; folding it into
// Other would pass ordinary files off as devices or sockets.
EntryKind KindOf(unsigned char type) {
    switch (type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK:
        return EntryKind::Link;
    case DT_UNKNOWN:
        return EntryKind::Unknown;
    default:
        return EntryKind::Other;
    }
}

// One getdents64 buffer per thread, reused for every folder: allocating (and zero-filling)
// 64 KiB per folder cost more than reading most folders.
constexpr size_t ListingBufferSize = 64 * 1024;

// All folders read on one thread share these bytes, so whatever is needed from them must be copied
// out before the next folder is read. Read does so through Add.
char* ListingBuffer() {
    thread_local std::unique_ptr<char[]> buffer(new char[ListingBufferSize]);
    return buffer.get();
}

class LinuxFolder : public Folder {
public:
    // Takes ownership of fd; the name is copied, so the caller's view may end.
    LinuxFolder(int fd, QByteArrayView ownName) : m_fd(fd), m_ownName(ownName.toByteArray()) {}
    ~LinuxFolder() override { Close(); }

    // False only when the first getdents64 call fails. A failed statx does not stop the listing:
    // the identity then keeps its defaults.
    bool Read() {
        struct statx stx;
        // The empty path asks about the open descriptor itself, so a folder renamed or replaced
        // meanwhile cannot lend its identity to this listing.
        if (::statx(m_fd.get(), "", AT_EMPTY_PATH, STATX_MODE | STATX_INO | STATX_MNT_ID, &stx) == 0) {
            m_identity.device = quint64(makedev(stx.stx_dev_major, stx.stx_dev_minor));
            m_identity.inode = quint64(stx.stx_ino);
            m_identity.mountId = (stx.stx_mask & STATX_MNT_ID) ? quint64(stx.stx_mnt_id) : 0;
            // The attributes mask tells whether the bit is reported at all; where it is not, the
            // folder counts as no mount root.
            m_identity.mountRoot = (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                                   (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
            m_identity.attributes = AttributesFor(stx.stx_mode, m_ownName);
        }
        char* buffer = ListingBuffer();
        bool readSome = false;
        // A name a removal gave a file for a moment is not the user's name for it: no search
        // may offer it.
        std::vector<QByteArray>& held = m_held;
        for (;;) {
            const long n = ::syscall(SYS_getdents64, m_fd.get(), buffer, ListingBufferSize);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // getdents failed halfway: keep what came so far, as a short listing.
                break;
            }
            // Set before the end test, so an empty folder is a successful listing and not a
            // failure.
            readSome = true;
            if (n == 0)
                break;
            // Sized once for what this buffer holds: grown entry by entry, the arrays of a
            // large folder were copied a dozen times and left as many holes in the heap.
            size_t count = 0;
            size_t bytes = 0;
            // First pass, sizes only. Names "a" and "notes.txt" add 2 and 10 bytes, their NULs
            // included. Dot entries and held names are counted too, so the sum may be a little
            // high but never short.
            for (long pos = 0; pos < n;) {
                const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer + pos);
                pos += d->d_reclen;
                ++count;
                bytes += std::strlen(d->d_name) + 1;
            }
            m_slots.reserve(m_slots.size() + count);
            m_names.reserve(m_names.size() + bytes);
            for (long pos = 0; pos < n;) {
                const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer + pos);
                pos += d->d_reclen;
                const char* name = d->d_name;
                // Skips exactly "." and ".."; names such as "..x" go on.
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                if (name[0] == '.' && FoundEntry::IsHeldName(name)) {
                    held.emplace_back(name);
                    continue;
                }
                Add(name, d->d_type);
            }
        }
        return readSome;
    }

    // What a killed removal left held is the user's file: a removing run gives it back and
    // lists it under its own name, to be judged like any other.
    void GiveBackHeld() override {
        // When the run only looks, or the descriptor is closed, the held names stay in m_held and
        // out of the listing.
        if (m_held.empty() || !m_fd.valid() || !FoundEntry::PutBackWhileListing())
            return;
        // Only names come back, without types, hence DT_UNKNOWN. Add may move m_names, so views
        // from RawName taken before this call must not be used after it.
        for (const QByteArray& name : FoundEntry::PutBackLeftovers(m_fd.get(), m_held))
            if (!Listed(name))
                Add(name.constData(), DT_UNKNOWN);
        m_held.clear();
        // The decoded list may lack the names just added; the next Entries call builds it anew.
        // References handed out earlier end here.
        m_entries.reset();
    }

    const std::vector<FolderEntry>& Entries() const override {
        // Names are decoded on the first call, so a caller that stays with RawName and Kind never
        // pays for it.
        if (!m_entries) {
            m_entries.emplace();
            m_entries->reserve(m_slots.size());
            for (size_t i = 0; i < m_slots.size(); ++i)
                m_entries->push_back({PathCodec::Decode(RawName(i).toByteArray()), Kind(i)});
        }
        return *m_entries;
    }
    size_t Count() const override { return m_slots.size(); }
    // The view points into m_names and i is not checked: it must be below Count().
    QByteArrayView RawName(size_t i) const override {
        return QByteArrayView(m_names.data() + m_slots[i].offset, m_slots[i].length);
    }
    EntryKind Kind(size_t i) const override { return KindOf(m_slots[i].type); }

    bool Describe(size_t i, FindData& out) override {
        // Each stored name ends in NUL, so its place in m_names can go straight to statx without a
        // copy.
        return m_fd.valid() && i < m_slots.size() &&
               StatEntry(m_fd.get(), m_names.data() + m_slots[i].offset, out);
    }
    bool DescribeUnnamed(size_t i, FindData& out) override {
        return m_fd.valid() && i < m_slots.size() &&
               StatEntryUnnamed(m_fd.get(), m_names.data() + m_slots[i].offset, out);
    }

    std::unique_ptr<Folder> OpenChild(const QString& name) override {
        return OpenChildRaw(PathCodec::Encode(name));
    }
    std::unique_ptr<Folder> OpenChildRaw(QByteArrayView name) override {
        if (!m_fd.valid())
            return nullptr;
        // The view need not end in NUL, which openat requires; the copy does.
        const QByteArray raw = name.toByteArray();
        // O_NOFOLLOW and O_DIRECTORY make a link or file that has taken the child's name fail to
        // open. The resulting -1 becomes nullptr in ReadLinuxFolder.
        const int fd =
            ::openat(m_fd.get(), raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        return ReadLinuxFolder(fd, name);
    }

    quint64 Device() const override { return m_identity.device; }
    quint32 Attributes() const override { return m_identity.attributes; }
    FolderIdentity Identity() const override { return m_identity; }
    // Names, kinds and identity remain readable afterwards; describing entries and opening
    // children then fail.
    void Close() override {
        m_fd.reset();
    }

private:
    void Add(const char* name, unsigned char type) {
        const size_t length = std::strlen(name);
        // The offset is taken before the name is appended: with "a" stored in 2 bytes, "notes.txt"
        // gets offset 2 and length 9, and m_names grows to 12.
        m_slots.push_back({quint32(m_names.size()), quint8(length), type});
        m_names.insert(m_names.end(), name, name + length + 1);
    }

    // Only for the rare name given back during the listing, which getdents may have shown.
    bool Listed(QByteArrayView name) const {
        for (size_t i = 0; i < m_slots.size(); ++i)
            if (RawName(i) == name)
                return true;
        return false;
    }

    // A name's place in m_names; NAME_MAX is 255, so its length fits a byte.
    struct Slot {
        // An offset and not a pointer, since m_names may move as it grows.
        quint32 offset;
        quint8 length;
        quint8 type;
    };

    UniqueFd m_fd;
    QByteArray m_ownName;
    FolderIdentity m_identity;
    std::vector<char> m_names; // every name, each ended by NUL
    std::vector<Slot> m_slots;
    std::vector<QByteArray> m_held; // held names met in the listing, left out of it
    mutable std::optional<std::vector<FolderEntry>> m_entries;
};

} // namespace

std::unique_ptr<Folder> ReadLinuxFolder(int fd, QByteArrayView ownName) {
    if (fd < 0)
        return nullptr;
    // From here the object owns fd, so a failed Read closes it on the way out.
    auto folder = std::make_unique<LinuxFolder>(fd, ownName);
    if (!folder->Read())
        return nullptr;
    return folder;
}

// Works from mode and name alone: a folder ".x" with mode 0555 is Directory, Hidden and ReadOnly.
// ReadOnly looks at the owner's write bit, not at whether this process may write.
quint32 AttributesFor(mode_t mode, QByteArrayView name) {
    quint32 attributes = 0;
    if (S_ISDIR(mode))
        attributes |= Attr::Directory;
    if (name.startsWith('.'))
        attributes |= Attr::Hidden;
    // A link's own permission bits mean nothing, so a link is never read-only.
    if (!S_ISLNK(mode) && !(mode & S_IWUSR))
        attributes |= Attr::ReadOnly;
    return attributes;
}

namespace {

// On false, out is untouched. shownName is needed even when named is false, because the Hidden
// attribute comes from it.
bool StatFacts(int dirfd, const char* path, QByteArrayView shownName, FindData& out, bool named) {
    struct statx stx;
    // AT_NO_AUTOMOUNT keeps a mere look at an automount point from mounting it.
    if (::statx(dirfd, path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID, &stx) != 0)
        return false;
    const mode_t mode = stx.stx_mode;
    if (!S_ISDIR(mode) && !S_ISREG(mode) && !S_ISLNK(mode))
        return false;
    if (named)
        out.name = PathCodec::Decode(QByteArray::fromRawData(shownName.data(), shownName.size()));
    out.attributes = AttributesFor(mode, shownName);
    out.creationTime = ToRawTime(stx.stx_btime, stx.stx_mask & STATX_BTIME);
    out.lastAccessTime = ToRawTime(stx.stx_atime, stx.stx_mask & STATX_ATIME);
    out.lastWriteTime = ToRawTime(stx.stx_mtime, stx.stx_mask & STATX_MTIME);
    // A folder's own size goes to folderBytes instead: one of 4096 bytes has size 0 and
    // folderBytes 4096, so it adds nothing to sums of file sizes.
    out.size = S_ISDIR(mode) ? 0 : quint64(stx.stx_size);
    out.device = quint64(makedev(stx.stx_dev_major, stx.stx_dev_minor));
    out.isLink = S_ISLNK(mode);
    out.inode = quint64(stx.stx_ino);
    out.mountId = (stx.stx_mask & STATX_MNT_ID) ? quint64(stx.stx_mnt_id) : 0;
    out.fileType = quint32(mode & S_IFMT);
    out.changeTime = ToRawTime(stx.stx_ctime, stx.stx_mask & STATX_CTIME);
    // Counted in units of 512 bytes, whatever the block size of the file system.
    out.allocatedBlocks = quint64(stx.stx_blocks);
    out.linkCount = quint64(stx.stx_nlink);
    out.mountRoot = (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                    (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    out.folderBytes = S_ISDIR(mode) ? quint64(stx.stx_size) : 0;
    return true;
}

} // namespace

bool StatEntry(int dirfd, const char* name, FindData& out) {
    return StatFacts(dirfd, name, name[0] ? QByteArrayView(name) : QByteArrayView("/"), out, true);
}

bool StatEntry(int dirfd, const char* path, QByteArrayView shownName, FindData& out) {
    return StatFacts(dirfd, path, shownName, out, true);
}

// Spares the decoding of the name for callers that already have it or do not need it.
bool StatEntryUnnamed(int dirfd, const char* name, FindData& out) {
    return StatFacts(dirfd, name, name[0] ? QByteArrayView(name) : QByteArrayView("/"), out, false);
}
