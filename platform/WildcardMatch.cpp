#include "platform/WildcardMatch.h"

#include "platform/PathCodec.h"

namespace {

inline char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// A surrogate pair is one character for "?"; everything else is one code unit.
inline qsizetype CharLength(QStringView s, qsizetype i) {
    return (i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

bool MatchPlain(QStringView p, QStringView n) {
    qsizetype pi = 0;
    qsizetype ni = 0;
    // Where the last star was seen and which name position it is currently standing for; a
    // mismatch after it lets that star swallow one more character instead. Earlier stars never
    // need revisiting, which keeps this linear in practice.
    qsizetype starPi = -1;
    qsizetype starNi = 0;
    while (ni < n.size()) {
        if (pi < p.size()) {
            const char16_t pc = p[pi].unicode();
            if (pc == u'*') {
                starPi = pi++;
                starNi = ni;
                continue;
            }
            if (pc == u'?') {
                ++pi;
                ni += CharLength(n, ni);
                continue;
            }
            if (FoldAscii(pc) == FoldAscii(n[ni].unicode())) {
                ++pi;
                ++ni;
                continue;
            }
        }
        if (starPi < 0)
            return false;
        pi = starPi + 1;
        starNi += CharLength(n, starNi);
        ni = starNi;
    }
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

inline char FoldAsciiByte(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Bytes of the character at i: a valid UTF-8 sequence is one character, and so is each byte
// that starts none (the decoder keeps such a byte as one escape character).
inline qsizetype ByteCharLength(QByteArrayView s, qsizetype i) {
    const int len = PathCodec::ValidSequenceLength(reinterpret_cast<const unsigned char*>(s.data()),
                                                   i, s.size());
    return len > 0 ? len : 1;
}

bool MatchPlainBytes(QByteArrayView p, QByteArrayView n) {
    qsizetype pi = 0;
    qsizetype ni = 0;
    qsizetype starPi = -1;
    qsizetype starNi = 0;
    while (ni < n.size()) {
        if (pi < p.size()) {
            const char pc = p[pi];
            if (pc == '*') {
                starPi = pi++;
                starNi = ni;
                continue;
            }
            if (pc == '?') {
                ++pi;
                ni += ByteCharLength(n, ni);
                continue;
            }
            if (FoldAsciiByte(pc) == FoldAsciiByte(n[ni])) {
                ++pi;
                ++ni;
                continue;
            }
        }
        if (starPi < 0)
            return false;
        pi = starPi + 1;
        starNi += ByteCharLength(n, starNi);
        ni = starNi;
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

// The patterns people actually type are "*" and "*.ext"; both are settled without the general
// loop, which for a star first walks the whole name once per character. A tail that starts
// with an ASCII byte can only begin where a character of the name begins, so a plain suffix
// test gives exactly the general answer.
bool MatchBytes(QByteArrayView p, QByteArrayView n) {
    if (p.size() == 1 && p[0] == '*')
        return true;
    if (p.size() > 1 && p[0] == '*' && static_cast<unsigned char>(p[1]) < 0x80) {
        const QByteArrayView tail = p.sliced(1);
        bool plain = true;
        for (const char c : tail)
            if (c == '*' || c == '?') {
                plain = false;
                break;
            }
        if (plain) {
            if (n.size() < tail.size())
                return false;
            const char* end = n.data() + (n.size() - tail.size());
            for (qsizetype i = 0; i < tail.size(); ++i)
                if (FoldAsciiByte(tail[i]) != FoldAsciiByte(end[i]))
                    return false;
            return true;
        }
    }
    return MatchPlainBytes(p, n);
}

} // namespace

bool WildcardMatchBytes(QByteArrayView pattern, QByteArrayView name) {
    if (pattern.isEmpty())
        return false;
    if (MatchBytes(pattern, name))
        return true;
    if (pattern.endsWith(".*") && !name.contains('.'))
        return MatchBytes(pattern.chopped(2), name);
    return false;
}

bool WildcardMatch(QStringView pattern, QStringView name) {
    if (pattern.isEmpty())
        return false;
    if (MatchPlain(pattern, name))
        return true;
    if (pattern.endsWith(u".*") && !name.contains(u'.'))
        return MatchPlain(pattern.chopped(2), name);
    return false;
}
