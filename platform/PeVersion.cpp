// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PeVersion.h"

#include "platform/Platform.h"

#include <QtEndian>

namespace {

// No honest header structure asks for more than this in one piece (65535 sections of 40
// bytes); a bigger request means the image lies about itself.
constexpr qint64 MaxRead = 4 * 1024 * 1024;
// Enough for the DOS, PE and section headers of ordinary programs in one read.
constexpr qint64 HeadSize = 4096;

constexpr quint32 VersionSignature = 0xFEEF04BD;
constexpr quint16 RtVersion = 16;
constexpr quint16 NeRtVersion = 0x8000 | RtVersion;
constexpr quint32 HighBit = 0x80000000u;

// Every read is checked, so a damaged image ends the search for a version, never the program.
class Image {
public:
    explicit Image(const ByteSource& source) : m_source(source) {}

    bool Bytes(qint64 offset, qint64 count, QByteArray& out) const {
        if (offset < 0 || count < 0 || count > MaxRead)
            return false;
        return m_source(offset, count, out) && out.size() == count;
    }
    std::optional<quint16> U16(qint64 offset) const {
        QByteArray b;
        if (!Bytes(offset, 2, b))
            return std::nullopt;
        return qFromLittleEndian<quint16>(b.constData());
    }
    std::optional<quint32> U32(qint64 offset) const {
        QByteArray b;
        if (!Bytes(offset, 4, b))
            return std::nullopt;
        return qFromLittleEndian<quint32>(b.constData());
    }

private:
    const ByteSource& m_source;
};

quint16 At16(const QByteArray& b, qsizetype offset) {
    return qFromLittleEndian<quint16>(b.constData() + offset);
}
quint32 At32(const QByteArray& b, qsizetype offset) {
    return qFromLittleEndian<quint32>(b.constData() + offset);
}

FileVersion FromFixedInfo(quint32 ms, quint32 ls) {
    return {quint16(ms >> 16), quint16(ms & 0xFFFF), quint16(ls >> 16), quint16(ls & 0xFFFF)};
}

// The version block starts with its length, the length of its value, (in 32-bit images) a
// type word, and the key "VS_VERSION_INFO"; the fixed record follows on a 4-byte boundary.
std::optional<FileVersion> ParseVersionBlock(const QByteArray& block, bool wide) {
    static const QByteArray key("VS_VERSION_INFO", 16); // with its NUL
    QByteArray expectedKey;
    qsizetype keyAt = 0;
    if (wide) {
        for (char c : key)
            expectedKey.append(c).append('\0');
        keyAt = 6;
    } else {
        expectedKey = key;
        keyAt = 4;
    }
    const qsizetype fixedAt = (keyAt + expectedKey.size() + 3) & ~qsizetype(3);
    if (block.size() < fixedAt + 52)
        return std::nullopt;
    if (At16(block, 2) < 52 || block.mid(keyAt, expectedKey.size()) != expectedKey)
        return std::nullopt;
    if (At32(block, fixedAt) != VersionSignature)
        return std::nullopt;
    return FromFixedInfo(At32(block, fixedAt + 8), At32(block, fixedAt + 12));
}

struct Section {
    quint32 virtualSize;
    quint32 virtualAddress;
    quint32 rawSize;
    quint32 rawPointer;
};

// The file offset of count bytes at an address of the loaded image, when they all lie in
// one section's data in the file.
std::optional<qint64> MapAddress(const std::vector<Section>& sections, quint32 rva, qint64 count) {
    for (const Section& s : sections) {
        const qint64 start = s.virtualAddress;
        const qint64 span = qMax(s.virtualSize, s.rawSize);
        if (rva < start || rva >= start + span)
            continue;
        const qint64 inside = qint64(rva) - start;
        if (inside + count > s.rawSize)
            return std::nullopt;
        return qint64(s.rawPointer) + inside;
    }
    return std::nullopt;
}

std::optional<FileVersion> ReadPe(const Image& image, qint64 e) {
    const qint64 coff = e + 4;
    const auto sectionCount = image.U16(coff + 2);
    const auto optionalSize = image.U16(coff + 16);
    if (!sectionCount || !optionalSize)
        return std::nullopt;
    const qint64 opt = coff + 20;
    const auto magic = image.U16(opt);
    if (!magic)
        return std::nullopt;
    qint64 countAt = 0;
    if (*magic == 0x10B)
        countAt = opt + 92;
    else if (*magic == 0x20B)
        countAt = opt + 108;
    else
        return std::nullopt;
    const qint64 directories = countAt + 4;
    const auto directoryCount = image.U32(countAt);
    // The resource directory is entry 2; it must lie inside the optional header.
    if (!directoryCount || *directoryCount < 3 || directories + 3 * 8 > opt + *optionalSize)
        return std::nullopt;
    const auto resourceRva = image.U32(directories + 16);
    if (!resourceRva || *resourceRva == 0)
        return std::nullopt;

    QByteArray table;
    if (!image.Bytes(opt + *optionalSize, qint64(*sectionCount) * 40, table))
        return std::nullopt;
    std::vector<Section> sections;
    for (int i = 0; i < *sectionCount; ++i)
        sections.push_back({At32(table, i * 40 + 8), At32(table, i * 40 + 12),
                            At32(table, i * 40 + 16), At32(table, i * 40 + 20)});

    auto read = [&](quint64 rva, qint64 count, QByteArray& out) {
        if (rva > 0xFFFFFFFFu)
            return false;
        const auto offset = MapAddress(sections, quint32(rva), count);
        return offset && image.Bytes(*offset, count, out);
    };
    // One directory level: the entries' (name or id, offset) pairs; ids only when asked.
    auto entries = [&](quint64 rva, bool idsOnly, QByteArray& out) {
        QByteArray header;
        if (!read(rva, 16, header))
            return false;
        const quint16 named = At16(header, 12);
        const quint16 ids = At16(header, 14);
        if (idsOnly)
            return read(rva + 16 + quint64(named) * 8, qint64(ids) * 8, out);
        return read(rva + 16, (qint64(named) + ids) * 8, out);
    };

    // Type level: RT_VERSION among the numbered entries, pointing at a subdirectory.
    QByteArray list;
    if (!entries(*resourceRva, true, list))
        return std::nullopt;
    std::optional<quint32> nameLevel;
    for (qsizetype i = 0; i + 8 <= list.size(); i += 8) {
        if (At32(list, i) == RtVersion) {
            if (!(At32(list, i + 4) & HighBit))
                return std::nullopt;
            nameLevel = At32(list, i + 4) & ~HighBit;
            break;
        }
    }
    if (!nameLevel)
        return std::nullopt;
    // Name level, then language level: the first entry of each, as the system loader does
    // when no language is asked for.
    if (!entries(quint64(*resourceRva) + *nameLevel, false, list) || list.isEmpty() ||
        !(At32(list, 4) & HighBit))
        return std::nullopt;
    const quint32 languageLevel = At32(list, 4) & ~HighBit;
    if (!entries(quint64(*resourceRva) + languageLevel, false, list) || list.isEmpty() ||
        (At32(list, 4) & HighBit))
        return std::nullopt;
    QByteArray dataEntry;
    if (!read(quint64(*resourceRva) + At32(list, 4), 16, dataEntry))
        return std::nullopt;
    const quint32 dataRva = At32(dataEntry, 0);
    const quint32 dataSize = At32(dataEntry, 4);
    constexpr qint64 needed = 40 + 52;
    if (dataSize < needed)
        return std::nullopt;
    QByteArray block;
    if (!read(dataRva, needed, block))
        return std::nullopt;
    return ParseVersionBlock(block, true);
}

std::optional<FileVersion> ReadNe(const Image& image, qint64 e) {
    const auto resourceTable = image.U16(e + 0x24);
    const auto residentNames = image.U16(e + 0x26);
    // A module without resources has its resource table offset equal to the next table's.
    if (!resourceTable || !residentNames || *resourceTable == *residentNames)
        return std::nullopt;
    const qint64 table = e + *resourceTable;
    const auto shift = image.U16(table);
    if (!shift || *shift > 20)
        return std::nullopt;
    qint64 at = table + 2;
    // The type list ends with a zero type; a damaged one may not, so the walk is bounded.
    for (int guard = 0; guard < 65536; ++guard) {
        const auto type = image.U16(at);
        const auto count = image.U16(at + 2);
        if (!type || !count || *type == 0)
            return std::nullopt;
        if (*type == NeRtVersion) {
            if (*count == 0)
                return std::nullopt;
            const auto offset = image.U16(at + 8);
            const auto length = image.U16(at + 10);
            if (!offset || !length)
                return std::nullopt;
            constexpr qint64 needed = 20 + 52;
            if ((qint64(*length) << *shift) < needed)
                return std::nullopt;
            QByteArray block;
            if (!image.Bytes(qint64(*offset) << *shift, needed, block))
                return std::nullopt;
            return ParseVersionBlock(block, false);
        }
        at += 8 + qint64(*count) * 12;
    }
    return std::nullopt;
}

} // namespace

QString FileVersion::Text() const {
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(build).arg(revision);
}

std::optional<FileVersion> ReadFileVersion(const ByteSource& source) {
    const Image image(source);
    QByteArray magic;
    if (!image.Bytes(0, 2, magic) || magic != "MZ")
        return std::nullopt;
    const auto e = image.U32(0x3C);
    QByteArray signature;
    if (!e || !image.Bytes(*e, 2, signature))
        return std::nullopt;
    if (signature == "PE") {
        QByteArray tail;
        if (!image.Bytes(*e + 2, 2, tail) || tail != QByteArray(2, '\0'))
            return std::nullopt;
        return ReadPe(image, *e);
    }
    if (signature == "NE")
        return ReadNe(image, *e);
    return std::nullopt;
}

std::optional<FileVersion> ReadFileVersion(const QString& path) {
    QByteArray head;
    if (!ThePlatform().ReadBytes(path, 0, HeadSize, head) || !head.startsWith("MZ"))
        return std::nullopt;
    const ByteSource source = [&](qint64 offset, qint64 count, QByteArray& out) {
        if (offset + count <= head.size()) {
            out = head.mid(offset, count);
            return true;
        }
        return ThePlatform().ReadBytes(path, offset, count, out) && out.size() == count;
    };
    return ReadFileVersion(source);
}
