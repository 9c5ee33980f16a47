// SPDX-License-Identifier: GPL-3.0-or-later
#include "PathCodec.h"

namespace PathCodec {

// A first pass measures the valid prefix; if that is the whole input, one conversion does it.
// Otherwise the rest is built piece by piece: bytes 61 FF 62 become "a", U+DCFF, "b".
QString Decode(const QByteArray& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // The common case: plain ASCII or valid UTF-8 needs no escaping at all.
    while (i < n) {
        const int len = ValidSequenceLength(s, i, n);
        if (len == 0)
            break;
        i += len;
    }
    if (i == n)
        return QString::fromUtf8(bytes);

    QString out = QString::fromUtf8(bytes.constData(), i);
    while (i < n) {
        const int len = ValidSequenceLength(s, i, n);
        if (len == 0) {
            // Length 0 is only returned for bytes from 0x80 up, so the result lies in U+DC80 to
            // U+DCFF, the range Encode looks for. Stepping a single byte lets a valid sequence
            // right after it still be found: E2 41 gives U+DCE2, then "A".
            out += QChar(char16_t(0xDC00 + s[i]));
            ++i;
        } else {
            out += QString::fromUtf8(bytes.constData() + i, len);
            i += len;
        }
    }
    return out;
}

void AppendDecoded(QString& out, QByteArrayView bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype ascii = 0;
    while (ascii < n && s[ascii] < 0x80)
        ++ascii;
    if (ascii == n) {
        // Below 0x80 Latin-1 and UTF-8 agree, so the bytes go straight into out's buffer with no
        // temporary string.
        out.append(QLatin1StringView(bytes.data(), n));
        return;
    }
    out.append(Decode(bytes.toByteArray()));
}

QByteArray Encode(const QString& text) {
    bool escaped = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // This may also match half of a real pair, as in U+1F480 (D83D DC80); that only selects
        // the slower loop, which checks the preceding unit.
        if (u >= 0xDC80 && u <= 0xDCFF) {
            escaped = true;
            break;
        }
    }
    if (!escaped)
        return text.toUtf8();

    QByteArray out;
    out.reserve(text.size() * 2);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // A lone low surrogate is an escaped byte; one that follows a high surrogate is half
        // of a real character.
        const bool loneLow = u >= 0xDC80 && u <= 0xDCFF &&
                             (i == 0 || !QChar::isHighSurrogate(text.at(i - 1).unicode()));
        if (loneLow) {
            // Flushes the ordinary text since the last escape before adding the raw byte, keeping
            // the order. Runs are cut only at lone units, so surrogate pairs stay whole.
            out += QStringView(text).mid(start, i - start).toUtf8();
            out += char(u - 0xDC00);
            start = i + 1;
        }
    }
    out += QStringView(text).mid(start).toUtf8();
    return out;
}

// Replaces unit for unit, so the length stays the same, but the original byte is lost: the result
// must not be passed to Encode to reach a file.
QString DisplayText(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t u = out.at(i).unicode();
        if (u >= 0xDC80 && u <= 0xDCFF &&
            (i == 0 || !QChar::isHighSurrogate(out.at(i - 1).unicode())))
            out[i] = QChar(char16_t(0xFFFD));
    }
    return out;
}

} // namespace PathCodec
