// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes. Tidymoor keeps them in QString so that the rest of the
// program can lower-case, compare and log them, but a name that is not valid UTF-8 must
// still reach exactly the same file. Each byte that does not belong to a valid UTF-8
// sequence is kept as the lone surrogate U+DC00 + byte, and turned back on the way out.
namespace PathCodec {
QString Decode(const QByteArray& bytes);
// Decode, appended to out: a buffer kept from name to name is reused, not allocated anew.
void AppendDecoded(QString& out, QByteArrayView bytes);
QByteArray Encode(const QString& text);
// For showing and logging: escaped bytes become U+FFFD.
QString DisplayText(const QString& text);

// Length of the valid UTF-8 sequence starting at i, or 0 when the byte there starts none.
inline int ValidSequenceLength(const unsigned char* s, qsizetype i, qsizetype n) {
    const unsigned char c = s[i];
    if (c < 0x80)
        return 1;
    int len = 0;
    char32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > n)
        return 0;
    for (int k = 1; k < len; ++k) {
        const unsigned char cc = s[i + k];
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return 0;
    return len;
}

} // namespace PathCodec
