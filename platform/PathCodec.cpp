#include "PathCodec.h"

namespace {

// Length of the valid UTF-8 sequence starting at i, or 0 when the byte there starts none.
int ValidSequenceLength(const unsigned char* s, qsizetype i, qsizetype n) {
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

} // namespace

namespace PathCodec {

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
            out += QChar(char16_t(0xDC00 + s[i]));
            ++i;
        } else {
            out += QString::fromUtf8(bytes.constData() + i, len);
            i += len;
        }
    }
    return out;
}

QByteArray Encode(const QString& text) {
    bool escaped = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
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
            out += QStringView(text).mid(start, i - start).toUtf8();
            out += char(u - 0xDC00);
            start = i + 1;
        }
    }
    out += QStringView(text).mid(start).toUtf8();
    return out;
}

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
