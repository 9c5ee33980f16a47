// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PathCodec.h"
#include "platform/WildcardMatch.h"

#include <QtTest>

// Holds the two wildcard matchers to one set of answers: WildcardMatch on QString and
// WildcardMatchBytes on raw UTF-8. Each table function fills rows of pattern, name and expected
// answer, and Qt Test runs the test of the same name once for each row. Names that are not valid
// UTF-8 have a table of their own, which starts from bytes and decodes them for the string
// matcher. The last test builds its own long input instead of using a table. The tests share no
// state, so they can run in any order.
class WildcardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with match() by the "_data" suffix. The column names and types must agree
    // with the QFETCH lines there. A row added here tests both matchers.
    void match_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");

        // An empty pattern matches nothing, not even the empty name. It is not a short form of
        // "*", which does take the empty name.
        QTest::newRow("empty pattern, empty name") << ""
                                                   << "" << false;
        QTest::newRow("empty pattern, a name") << ""
                                               << "a" << false;
        QTest::newRow("star takes an empty name") << "*"
                                                  << "" << true;
        QTest::newRow("star takes anything") << "*"
                                             << "report 2024.doc" << true;
        QTest::newRow("extension") << "*.tmp"
                                   << "a.tmp" << true;
        QTest::newRow("extension is whole") << "*.tmp"
                                            << "a.tmpx" << false;
        QTest::newRow("star takes none") << "*.tmp"
                                         << ".tmp" << true;
        QTest::newRow("letters ignore case") << "*.TMP"
                                             << "Backup.tmp" << true;
        QTest::newRow("case both ways") << "ReadMe.*"
                                        << "README.TXT" << true;
        // Only ASCII letters are folded: "*.TMP" takes "Backup.tmp", but U+00E9 in the pattern
        // does not take U+00C9 in the name.
        QTest::newRow("non-ASCII letters keep case") << "\u00e9*"
                                                     << "\u00c9t\u00e9" << false;
        QTest::newRow("non-ASCII same case") << "\u00e9*"
                                             << "\u00e9t\u00e9" << true;
        QTest::newRow("question is one character") << "?.bak"
                                                   << "b.bak" << true;
        QTest::newRow("question is not zero characters") << "?.bak"
                                                         << ".bak" << false;
        QTest::newRow("question is not two characters") << "?.bak"
                                                        << "ab.bak" << false;
        // U+1F600 is two QChars in UTF-16 and four bytes in UTF-8. "?" must step over the whole
        // character in both matchers, or a part of it would be left standing before ".txt".
        QTest::newRow("question takes a surrogate pair") << "?.txt"
                                                         << "\U0001F600.txt" << true;
        QTest::newRow("question takes a two-byte character") << "?.txt"
                                                             << "\u00e9.txt" << true;
        QTest::newRow("question takes a three-byte character") << "x?"
                                                               << "x\u20ac" << true;
        // The reverse check: U+20AC is three bytes but one character. The second "?" would have to
        // take the dot, and then ".txt" no longer fits "txt".
        QTest::newRow("two questions, one wide character") << "??.txt"
                                                           << "\u20ac.txt" << false;
        QTest::newRow("star steps over wide characters") << "*\u00e9"
                                                         << "\u20ac\U0001F600\u00e9" << true;
        // A closing ".*" also takes a name that has no dot, so "*.*" matches "Makefile" and
        // "core.*" matches "core". The part before it must still fit the whole name, which is why
        // "cored" fails below.
        QTest::newRow("star.star takes a name without a dot") << "*.*"
                                                              << "Makefile" << true;
        QTest::newRow("star.star takes a dotted name") << "*.*"
                                                       << "a.b.c" << true;
        QTest::newRow("name.star takes the bare name") << "core.*"
                                                       << "core" << true;
        QTest::newRow("name.star takes an extension") << "core.*"
                                                      << "core.1234" << true;
        QTest::newRow("name.star not another name") << "core.*"
                                                    << "cored" << false;
        QTest::newRow("dot-star rule only without a dot") << "a.*"
                                                          << "b.a" << false;
        // The first star takes "x" and the second takes "yabz", which leaves "cd" at the end. In
        // the next row a final "x" follows "cd", and no choice of stars can reach the end of the
        // name.
        QTest::newRow("backtrack to the last star") << "*ab*cd"
                                                    << "xabyabzcd" << true;
        QTest::newRow("backtrack fails at the end") << "*ab*cd"
                                                    << "xabyabzcdx" << false;
        QTest::newRow("several stars") << "~*$*.*"
                                       << "~WRL$0001.tmp" << true;
        QTest::newRow("trailing stars") << "a***"
                                        << "a" << true;
        QTest::newRow("literal longer than name") << "abcd"
                                                  << "abc" << false;
        QTest::newRow("name longer than literal") << "abc"
                                                  << "abcd" << false;
        QTest::newRow("question then star") << "?*"
                                            << "" << false;
        QTest::newRow("hidden file") << ".*"
                                     << ".bashrc" << true;
        QTest::newRow("question in extension") << "*.ba?"
                                               << "x.bak" << true;
        QTest::newRow("question at end needs one") << "*.ba?"
                                                   << "x.ba" << false;
        // The name is shorter than the fixed part ".tmp", three characters against four, so a
        // comparison from the end must not run past the start of the name.
        QTest::newRow("extension longer than the name") << "*.tmp"
                                                        << "tmp" << false;
        QTest::newRow("extension after wide characters") << "*.TXT"
                                                         << "\u00e9\u4e2d.txt" << true;
        QTest::newRow("extension only at the end") << "*.tmp"
                                                   << "a.tmp.gz" << false;
    }
    void match() {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        // A failed QCOMPARE leaves the function, so when the string matcher is wrong the byte
        // matcher is not tried for that row.
        QCOMPARE(WildcardMatch(pattern, name), expected);
        // The walk matches the file system's bytes: the same answer for every row.
        QCOMPARE(WildcardMatchBytes(pattern.toUtf8(), name.toUtf8()), expected);
    }

    // A byte that is no UTF-8 is one character to "?", as its decoded escape is.
    void invalidBytesAreOneCharacterEach_data() {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("expected");
        // A hex escape in a literal takes every hex digit that follows it. These names work
        // because ".", "x" or another backslash comes next; a letter from a to f would be
        // swallowed.
        QTest::newRow("lone byte") << QByteArray("?.txt") << QByteArray("\xff.txt") << true;
        QTest::newRow("two lone bytes")
            << QByteArray("??.txt") << QByteArray("\xff\xfe.txt") << true;
        // 0xC3 opens a two-byte sequence, but "x" cannot continue it. The lone lead byte is one
        // character and "x" is the second.
        QTest::newRow("cut sequence") << QByteArray("??") << QByteArray("\xc3x") << true;
        // 0xC0 0x80 is not a legal encoding, so it counts as two bad bytes, and a single "?" is
        // too short for it.
        QTest::newRow("overlong form") << QByteArray("?") << QByteArray("\xc0\x80") << false;
        QTest::newRow("extension after a lone byte")
            << QByteArray("*.TXT") << QByteArray("\xff.txt") << true;
    }
    void invalidBytesAreOneCharacterEach() {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, name);
        QFETCH(bool, expected);
        QCOMPARE(WildcardMatchBytes(pattern, name), expected);
        // The patterns here are plain ASCII, so Latin-1 gives the same characters. The names need
        // PathCodec::Decode, whose result must hold one character for each bad byte if the two
        // matchers are to agree.
        QCOMPARE(WildcardMatch(QString::fromLatin1(pattern), PathCodec::Decode(name)), expected);
    }

    // A pathological pattern must not take exponential time: a naive recursive matcher would
    // never finish this one.
    void manyStarsStayLinear() {
        // Thirty times "*a" and then "b". The name has 5000 letters and no "b", so the match must
        // fail, and a matcher that tries every way to share the letters among the stars would not
        // end. No time is measured: a slow matcher shows only as a test that hangs.
        const QString pattern = QString("*a").repeated(30) + "b";
        const QString name = QString(5000, QLatin1Char('a'));
        QVERIFY(!WildcardMatch(pattern, name));
        QVERIFY(WildcardMatch(pattern, name + "b"));
        QVERIFY(!WildcardMatchBytes(pattern.toUtf8(), name.toUtf8()));
        QVERIFY(WildcardMatchBytes(pattern.toUtf8(), (name + "b").toUtf8()));
    }
};

// Needs no display, since nothing here uses a window. The moc include after it is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(WildcardTest)
#include "tst_wildcard.moc"
