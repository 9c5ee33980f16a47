// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/ExecutableType.h"

#include "platform/Platform.h"

#include <QtEndian>
#include <optional>

namespace {

// Names a program's type from the first 512 bytes of its file. ExecutableType reads them and
// ExecutableTypeOfHeader follows the offset stored at byte 60 to a two-letter signature, with
// NeText and PeText refining two of the cases. Fields go through a bounds check, so a short or
// damaged header ends in a more general answer.
constexpr qint64 HeaderSize = 512;

// A field counts only when it lies wholly inside the header buffer.
std::optional<QByteArray> Field(const QByteArray& header, qint64 offset, qint64 length) {
    // The offset comes from the file and can reach 4294967295; in 64 bits the sum cannot overflow.
    if (offset < 0 || offset + length > header.size())
        return std::nullopt;
    return header.mid(offset, length);
}

QString NeText(const QByteArray& header, qint64 e) {
    const auto os = Field(header, e + 0x36, 1);
    if (os && os->at(0) == 1)
        return QStringLiteral("16-bit OS/2");
    if (os && os->at(0) == 2)
        return QStringLiteral("16-bit Windows");
    return QStringLiteral("Unknown 16-bit");
}

QString PeText(const QByteArray& header, qint64 e) {
    // The PE signature is four bytes, "PE" and two zeros; this checks the second half.
    const auto tail = Field(header, e + 2, 2);
    if (!tail || *tail != QByteArray(2, '\0'))
        return QStringLiteral("Unknown 32-bit Windows");
    const auto machineBytes = Field(header, e + 4, 2);
    // With e at 508 the signature just fits, but the machine field would end at 514, so the
    // general name is returned.
    if (!machineBytes)
        return QStringLiteral("32-bit Windows");
    // Stored low byte first: 4C 01 reads as 0x14C.
    switch (qFromLittleEndian<quint16>(machineBytes->constData())) {
    case 0x14C:
        return QStringLiteral("32-bit Intel Windows");
    case 0x160:
    case 0x162:
    case 0x166:
    case 0x168:
        return QStringLiteral("32-bit NT MIPS Windows");
    case 0x184:
        return QStringLiteral("32-bit NT Alpha Windows");
    case 0x1F0:
        return QStringLiteral("32-bit NT IBM Power PC Windows");
    default:
        return QStringLiteral("32-bit Windows");
    }
}

} // namespace

QString ExecutableTypeOfHeader(const QByteArray& data) {
    const QByteArray header = data.left(HeaderSize);
    if (!header.startsWith("MZ"))
        return QStringLiteral("Not an executable");
    const auto eBytes = Field(header, 60, 4);
    if (!eBytes)
        return QStringLiteral("16-bit Extended DOS");
    const qint64 e = qFromLittleEndian<quint32>(eBytes->constData());
    // An offset beyond the header gives an empty signature, which matches none of the cases below.
    const QByteArray s = Field(header, e, 2).value_or(QByteArray());
    if (s == "LE")
        return QStringLiteral("OS/2 LE");
    if (s == "LX")
        return QStringLiteral("OS/2 2.x LX");
    if (s == "NE")
        return NeText(header, e);
    if (s == "PE")
        return PeText(header, e);
    return QStringLiteral("16-bit Extended DOS");
}

QString ExecutableType(const QString& path) {
    QByteArray header;
    if (!ThePlatform().ReadBytes(path, 0, HeaderSize, header))
        return QStringLiteral("Not an executable");
    return ExecutableTypeOfHeader(header);
}
