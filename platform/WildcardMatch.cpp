// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WildcardMatch.h"

#include "platform/PathCodec.h"

namespace {

inline char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

inline char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

inline char16_t UnitAt(QStringView s, qsizetype i) {
    return s[i].unicode();
}

inline char UnitAt(QByteArrayView s, qsizetype i) {
    return s[i];
}

// A surrogate pair is one character for "?"; everything else is one code unit.
inline qsizetype CharLength(QStringView s, qsizetype i) {
    return (i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

// Bytes of the character at i: a valid UTF-8 sequence is one character, and so is each byte
// that starts none (the decoder keeps such a byte as one escape character).
inline qsizetype CharLength(QByteArrayView s, qsizetype i) {
    const int len = PathCodec::ValidSequenceLength(reinterpret_cast<const unsigned char*>(s.data()),
                                                   i, s.size());
    return len > 0 ? len : 1;
}

// One loop for decoded names and for the file system's bytes, so the two can never disagree.
template <typename View> bool MatchPlain(View p, View n) {
    qsizetype pi = 0;
    qsizetype ni = 0;
    // Where the last star was seen and which name position it is currently standing for; a
    // mismatch after it lets that star swallow one more character instead. Earlier stars never
    // need revisiting, which keeps this linear in practice.
    qsizetype starPi = -1;
    qsizetype starNi = 0;
    while (ni < n.size()) {
        if (pi < p.size()) {
            const auto pc = UnitAt(p, pi);
            if (pc == '*') {
                starPi = pi++;
                starNi = ni;
                continue;
            }
            if (pc == '?') {
                ++pi;
                ni += CharLength(n, ni);
                continue;
            }
            if (FoldAscii(pc) == FoldAscii(UnitAt(n, ni))) {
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
    while (pi < p.size() && UnitAt(p, pi) == '*')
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
                if (FoldAscii(tail[i]) != FoldAscii(end[i]))
                    return false;
            return true;
        }
    }
    return MatchPlain(p, n);
}

} // namespace

bool WildcardMatchBytes(QByteArrayView pattern, QByteArrayView name) {
    if (pattern.isEmpty())
        return false;
    if (MatchBytes(pattern, name))
        return true;
    // Asked of nearly every name a walk lists, and most do not match: two bytes looked at here
    // cost less than a general suffix test.
    const qsizetype n = pattern.size();
    if (n >= 2 && pattern[n - 2] == '.' && pattern[n - 1] == '*' && !name.contains('.'))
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
