// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/duplicates/DuplicateStore.h"

#include <algorithm>
#include <stdexcept>

namespace {

// 1 MB of text and 224 KB of records a block: large enough to be few, small enough that the
// last, partly filled one wastes little.
constexpr qsizetype BlockBytes = qsizetype(1) << 20;
constexpr qint64 BlockRecords = qint64(1) << 12;
// A text's place is one 32-bit number: the block times BlockBytes plus the place in it.
constexpr size_t MaxTextBlocks = (quint64(1) << 32) / quint64(BlockBytes);

bool FitsLatin1(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

bool SameText(const QString& a, const QString& b) {
    // The walk hands over the same folder text for every file of a folder: most checks end
    // at the pointer.
    return a.constData() == b.constData() ? a.size() == b.size() : a == b;
}

} // namespace

struct DuplicateStore::Record {
    quint32 text = 0;
    quint16 nameLength = 0;
    quint16 keyLength = 0; // the name and its tail, without the separator at the end
    quint32 folder = 0;
    quint16 anchor = 0;
    quint8 flags = 0;
    quint8 fileType = 0; // the S_IFMT bits, shifted down
    quint64 inode = 0;
    quint64 size = 0;
    qint64 writeSec = 0;
    qint64 changeSec = 0;
    quint32 writeNsec = 0;
    quint32 changeNsec = 0;
};

namespace {
constexpr quint8 WriteKnown = 1;
constexpr quint8 ChangeKnown = 2;
constexpr quint8 WideText = 4;
constexpr quint32 FileTypeBits = 0170000;
constexpr int FileTypeShift = 12;
constexpr size_t MaxAnchors = 0x10000;
} // namespace

// What the files of one walk over one file system share: the start folder and the device.
struct DuplicateStore::Anchor {
    bool known = false;
    quint64 device = 0;
    quint64 mountId = 0;
    QString root;
    QString realRoot;
};

DuplicateStore::DuplicateStore() = default;
DuplicateStore::~DuplicateStore() = default;

void DuplicateStore::Clear() {
    m_records.clear();
    m_records.shrink_to_fit();
    m_texts.clear();
    m_texts.shrink_to_fit();
    m_textUsed = 0;
    m_count = 0;
    m_folders.clear();
    m_folders.shrink_to_fit();
    m_anchors.clear();
    m_anchors.shrink_to_fit();
}

quint32 DuplicateStore::AnchorOf(const FileIdentity& identity) {
    const auto same = [&](const Anchor& a) {
        return a.known == identity.known && a.device == identity.device &&
               a.mountId == identity.mountId && SameText(a.root, identity.root) &&
               SameText(a.realRoot, identity.realRoot);
    };
    // Walks meet one file system after another: the last anchor is nearly always the one.
    if (!m_anchors.empty() && same(m_anchors.back()))
        return quint32(m_anchors.size() - 1);
    const auto found = std::find_if(m_anchors.begin(), m_anchors.end(), same);
    if (found != m_anchors.end())
        return quint32(found - m_anchors.begin());
    if (m_anchors.size() >= MaxAnchors)
        return quint32(MaxAnchors);
    m_anchors.push_back(
        {identity.known, identity.device, identity.mountId, identity.root, identity.realRoot});
    return quint32(m_anchors.size() - 1);
}

quint32 DuplicateStore::FolderOf(const QString& folder) {
    // A walk hands over a folder's files together; a folder met again later (a second walk
    // over it) is simply kept again.
    if (m_folders.empty() || !SameText(m_folders.back(), folder))
        m_folders.push_back(folder);
    return quint32(m_folders.size() - 1);
}

bool DuplicateStore::Place(QStringView name, QStringView tail, bool wide, quint32& at) {
    const qsizetype bytes = (name.size() + tail.size() + 1) * (wide ? 2 : 1);
    // A wide text starts on an even byte.
    qsizetype place = wide ? (m_textUsed + 1) & ~qsizetype(1) : m_textUsed;
    if (m_texts.empty() || place + bytes > BlockBytes) {
        if (m_texts.size() >= MaxTextBlocks)
            return false;
        m_texts.push_back(std::make_unique_for_overwrite<char[]>(size_t(BlockBytes)));
        place = 0;
    }
    char* out = m_texts.back().get() + place;
    const auto put = [&](QStringView part) {
        for (const QChar c : part) {
            const char16_t unit = c.unicode();
            if (wide) {
                std::memcpy(out, &unit, 2);
                out += 2;
            } else {
                *out++ = char(uchar(unit));
            }
        }
    };
    put(name);
    put(tail);
    const QChar separator(DuplicateKeySeparator);
    put(QStringView(&separator, 1));
    at = quint32(quint64(m_texts.size() - 1) * quint64(BlockBytes) + quint64(place));
    m_textUsed = place + bytes;
    return true;
}

const char* DuplicateStore::TextAt(quint32 at) const {
    return m_texts[size_t(at / quint64(BlockBytes))].get() + at % quint64(BlockBytes);
}

qint64 DuplicateStore::Add(QStringView name, const QString& folder, const FileIdentity& identity,
                           QStringView keyTail) {
    static_assert(sizeof(Record) == 56, "a record a file: keep it small");
    if (name.size() + keyTail.size() > MaxKeyLength || m_count >= qint64(0xFFFFFFFF) ||
        (identity.fileType & ~FileTypeBits) != 0)
        return -1;
    const quint32 anchor = AnchorOf(identity);
    if (anchor >= MaxAnchors)
        return -1;
    Record r;
    const bool wide = !FitsLatin1(name) || !FitsLatin1(keyTail);
    if (!Place(name, keyTail, wide, r.text))
        return -1;
    r.nameLength = quint16(name.size());
    r.keyLength = quint16(name.size() + keyTail.size());
    r.folder = FolderOf(folder);
    r.anchor = quint16(anchor);
    r.inode = identity.inode;
    r.size = identity.size;
    r.writeSec = identity.lastWriteTime.sec;
    r.writeNsec = identity.lastWriteTime.nsec;
    r.changeSec = identity.changeTime.sec;
    r.changeNsec = identity.changeTime.nsec;
    r.fileType = quint8(identity.fileType >> FileTypeShift);
    r.flags = quint8((identity.lastWriteTime.known ? WriteKnown : 0) |
                     (identity.changeTime.known ? ChangeKnown : 0) | (wide ? WideText : 0));
    if (m_count % BlockRecords == 0)
        m_records.push_back(std::make_unique<Record[]>(size_t(BlockRecords)));
    m_records.back()[size_t(m_count % BlockRecords)] = r;
    return m_count++;
}

const DuplicateStore::Record& DuplicateStore::At(qint64 row) const {
    if (row < 0 || row >= m_count)
        throw std::out_of_range("no such duplicate candidate");
    return m_records[size_t(row / BlockRecords)][size_t(row % BlockRecords)];
}

QString StoredText::ToString() const {
    if (!wide)
        return QString::fromLatin1(bytes, size);
    QString text(size, Qt::Uninitialized);
    std::memcpy(text.data(), bytes, size_t(size) * 2);
    return text;
}

QString DuplicateStore::Name(qint64 row) const {
    const Record& r = At(row);
    return StoredText{TextAt(r.text), r.nameLength, (r.flags & WideText) != 0}.ToString();
}

QString DuplicateStore::Folder(qint64 row) const {
    return m_folders[At(row).folder];
}

StoredText DuplicateStore::EntryText(qint64 row) const {
    const Record& r = At(row);
    return {TextAt(r.text), qsizetype(r.keyLength) + 1, (r.flags & WideText) != 0};
}

QString DuplicateStore::Key(qint64 row) const {
    const Record& r = At(row);
    return StoredText{TextAt(r.text), r.keyLength, (r.flags & WideText) != 0}.ToString();
}

qint64 DuplicateStore::Size(qint64 row) const {
    return qint64(At(row).size);
}

FileIdentity DuplicateStore::Identity(qint64 row) const {
    const Record& r = At(row);
    const Anchor& a = m_anchors[r.anchor];
    FileIdentity id;
    id.known = a.known;
    id.device = a.device;
    id.mountId = a.mountId;
    id.root = a.root;
    id.realRoot = a.realRoot;
    id.inode = r.inode;
    id.fileType = quint32(r.fileType) << FileTypeShift;
    id.size = r.size;
    id.lastWriteTime = {r.writeSec, r.writeNsec, (r.flags & WriteKnown) != 0};
    id.changeTime = {r.changeSec, r.changeNsec, (r.flags & ChangeKnown) != 0};
    return id;
}
