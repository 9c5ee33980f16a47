#include "platform/WildcardMatch.h"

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

} // namespace

bool WildcardMatch(QStringView pattern, QStringView name) {
    if (pattern.isEmpty())
        return false;
    if (MatchPlain(pattern, name))
        return true;
    if (pattern.endsWith(u".*") && !name.contains(u'.'))
        return MatchPlain(pattern.chopped(2), name);
    return false;
}
