// SPDX-License-Identifier: GPL-3.0-or-later
#include "DuplicateFixture.h"
#include "DuplicateTestHost.h"
#include "TestFixture.h"

#include "platform/FakePlatform.h"
#include "search/SearchLog.h"
#include "tools/duplicates/DuplicateStore.h"
#include "tools/duplicates/FindDuplicates.h"

#include "TestTree.h"
#include "tools/duplicates/DuplicateSearchFields.h"

#include <QTemporaryDir>
#include <unistd.h>
#include <QtTest>

using namespace DuplicateFixture;

// Set finding over the candidates of a walk: which sets, in which order, what the log says.
class FindDuplicatesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in a slash, so relative paths can be appended directly, and its length is what
    // ShownSets cuts off the front of each shown path.
    QString m_root;
    FakePlatform m_platform;
    DuplicateTestHost m_host;

    // Collects the files (relative paths, "=N" for a size of N bytes) in the order given.
    void CollectAll(const QStringList& files) {
        for (const QString& entry : files) {
            // "a/setup.exe=1000" splits into the path "a/setup.exe" and the size 1000; an entry
            // without "=" is taken whole and gets one byte.
            const QString rel = entry.section(QLatin1Char('='), 0, 0);
            const qint64 size =
                entry.contains(QLatin1Char('=')) ? entry.section('=', 1).toLongLong() : 1;
            MakeFile(m_root + rel, size);
            // The order of these calls decides the candidates' rows, and with them the order of
            // the members within a set.
            Collect(m_fresh.Run(), m_root + rel);
        }
    }
    void Run() {
        QVERIFY(OpenSearchLog({QStringLiteral("DUPLICATE test")}));
        FindDuplicateSets(m_fresh.Run(), Candidates());
        CloseSearchLog();
    }
    // The sets the review was shown, each as its rows' paths below the fixture root.
    QList<QStringList> ShownSets() const {
        // The path is the first "|" field of a row, so the root followed by "b/gone.txt|N/A|0|
        // Unknown" comes back as "b/gone.txt". Sets and members keep the order in which the host
        // received them.
        QList<QStringList> shown;
        for (const QStringList& set : m_host.sets) {
            QStringList paths;
            for (const QString& row : set)
                paths << row.section(QLatin1Char('|'), 0, 0).mid(m_root.size());
            shown << paths;
        }
        return shown;
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fresh.UseTempHome()); }
    // QtTest runs this before every test function and again before every data row, so rows share
    // neither candidates nor recorded sets.
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        m_fresh.UsePlatform(m_platform);
        // A new host drops the recorded sets and also the callbacks of the previous test. Those of
        // contentSets hold references to its local variables and must not be called once it has
        // returned.
        m_host = DuplicateTestHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
        // With an empty store the rows count from 0 again, which rowsPastFiveDigits relies on.
        Candidates().Clear();
    }
    void cleanup() {
        m_fresh.EndTest();
        m_platform.Reset();
        // This deletes the directory itself along with its contents, so it has to be made again:
        // m_dir creates its path only once, for the whole run.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void sets_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("matchSize");
        QTest::addColumn<bool>("matchVersion");
        QTest::addColumn<QList<QStringList>>("expected");

        using Sets = QList<QStringList>;
        // The folder b is collected first and therefore leads the set, although a sorts before it.
        QTest::newRow("two readme.txt in two folders, in walk order")
            << QStringList{"b/readme.txt", "a/readme.txt"} << false << false
            << Sets{{"b/readme.txt", "a/readme.txt"}};
        QTest::newRow("names differing in case only form no set")
            << QStringList{"a/README.TXT", "b/readme.txt"} << false << false << Sets{};
        // The list ignores case, the key test does not: a differently cased name that sorts
        // between two equal ones leaves both alone.
        QTest::newRow("equal names split by a differently cased one")
            << QStringList{"a/a.txt", "b/A.TXT", "c/a.txt"} << false << false << Sets{};
        // All three names tie when case is ignored, so their rows order them: A.TXT at 0, then the
        // two a.txt at 1 and 2. The equal ones are neighbours here and form a set.
        QTest::newRow("equal names after a differently cased one")
            << QStringList{"b/A.TXT", "a/a.txt", "c/a.txt"} << false << false
            << Sets{{"a/a.txt", "c/a.txt"}};
        // An entry is the name followed by the sign U+00B2 and any version. At the seventh
        // character "readme.txt" has "." (0x2E) and "readme" already has U+00B2, so the longer
        // name comes first. Comparing bare names would give the opposite order.
        QTest::newRow("sorted by the whole entry: readme.txt before readme")
            << QStringList{"a/readme", "a/readme.txt", "b/readme", "b/readme.txt"} << false
            << false << Sets{{"a/readme.txt", "b/readme.txt"}, {"a/readme", "b/readme"}};
        QTest::newRow("three equal names among others")
            << QStringList{"x/n.txt", "x/m.txt", "y/n.txt", "z/n.txt", "z/o.txt"} << false << false
            << Sets{{"x/n.txt", "y/n.txt", "z/n.txt"}};
        // No differing entry follows the two zzz.txt, so the end of the list has to complete the
        // set as well.
        QTest::newRow("a set at the end of the list")
            << QStringList{"a/zzz.txt", "a/aaa.txt", "b/zzz.txt"} << false << false
            << Sets{{"a/zzz.txt", "b/zzz.txt"}};
        // By character code "B" (0x42) would come before "a" (0x61); ignoring case puts alpha.txt
        // first, and it gets number 1 in the log.
        QTest::newRow("sets in name order without regard to case")
            << QStringList{"a/Beta.txt", "b/alpha.txt", "c/Beta.txt", "d/alpha.txt"} << false
            << false << Sets{{"b/alpha.txt", "d/alpha.txt"}, {"a/Beta.txt", "c/Beta.txt"}};
        QTest::newRow("sizes asked for and different")
            << QStringList{"a/setup.exe=1000", "b/setup.exe=1001"} << true << false << Sets{};
        QTest::newRow("sizes not asked for")
            << QStringList{"a/setup.exe=1000", "b/setup.exe=1001"} << false << false
            << Sets{{"a/setup.exe", "b/setup.exe"}};
        // The odd size lies between the two equal ones in row order and still does not part them,
        // unlike a differently cased name in the same place.
        QTest::newRow("sizes asked for and equal, split from a third")
            << QStringList{"a/setup.exe=1000", "b/setup.exe=1001", "c/setup.exe=1000"} << true
            << false << Sets{{"a/setup.exe", "c/setup.exe"}};
        // Two files without a version count as having the same one; the log shows N/A for both.
        QTest::newRow("versions asked for, both without one")
            << QStringList{"a/lib.dll", "b/lib.dll"} << false << true
            << Sets{{"a/lib.dll", "b/lib.dll"}};
        QTest::newRow("distinct names only")
            << QStringList{"a/one", "a/two", "b/three"} << false << false << Sets{};
        QTest::newRow("nothing collected") << QStringList{} << false << false << Sets{};
    }
    void sets() {
        QFETCH(QStringList, files);
        QFETCH(bool, matchSize);
        QFETCH(bool, matchVersion);
        QFETCH(QList<QStringList>, expected);
        DuplicateSearchPanel().DSSize = matchSize;
        DuplicateSearchPanel().DSVersion = matchVersion;
        CollectAll(files);
        Run();

        QCOMPARE(ShownSets(), expected);

        QStringList log;
        qint64 members = 0;
        // The expected log is derived from the expected sets: a heading numbered from 1, the lines
        // of each member, then two empty lines. With no sets the log must hold no result lines at
        // all.
        for (int i = 0; i < expected.size(); ++i) {
            log << QStringLiteral("# ") + QString::number(i + 1);
            for (const QString& rel : expected[i]) {
                const QString path = m_root + rel;
                // The size is read from the disk, so rows that give sizes and rows that don't
                // share this check. The files were made a moment ago, hence today's date.
                log << MemberLines(path, QStringLiteral("N/A"), QFileInfo(path).size(), Today());
                ++members;
            }
            log << QString() << QString();
        }
        QCOMPARE(ResultLines(), log);
        // The counter counts files, not sets: two sets of two members give 4.
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, members);
    }

    // Sets by contents over a tree with every kind of file a real one holds. Files are
    // "path=contents", "path>other" for a hard link to other, "path" alone for one byte.
    void contentSets_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("match");
        QTest::addColumn<QList<QStringList>>("expected");
        QTest::addColumn<QStringList>("marks"); // the content marks of the first set shown

        using Sets = QList<QStringList>;
        // Three files hold "alpha" but only two of them are named dup.txt, and the names empty1
        // and hard.txt each occur twice. This makes the three ways of matching give different sets
        // from the same files.
        const QStringList tree{"a/dup.txt=alpha", "b/dup.txt=bravo", "c/dup.txt=alpha",
                               "d/report.txt=alpha", "e/one.bin=the same bytes",
                               "f/two.bin=the same bytes", "f/two-link.bin>f/two.bin",
                               "g/empty1=", "h/empty1=", "i/lone.txt=nothing like it",
                               "j/hard.txt=linked only", "k/hard.txt>j/hard.txt"};
        // Letters go to contents in order of appearance: alpha is A, bravo is B, and the second
        // alpha is A again.
        QTest::newRow("by name: the sets of names, members marked by contents")
            << tree << int(DuplicateMatch::Names)
            << Sets{{"a/dup.txt", "b/dup.txt", "c/dup.txt"}, {"g/empty1", "h/empty1"},
                    {"j/hard.txt", "k/hard.txt"}}
            << QStringList{"A", "B", "A"};
        // b/dup.txt drops out for its contents and the hard.txt pair because both names lead to
        // one file. The empty files stay, since here their names match too.
        QTest::newRow("by name and contents: only equal members, never two names of one file")
            << tree << int(DuplicateMatch::NamesAndContents)
            << Sets{{"a/dup.txt", "c/dup.txt"}, {"g/empty1", "h/empty1"}}
            << QStringList{"A", "A"};
        // The 14 bytes of "the same bytes" come before the 5 of "alpha". Both names of two.bin are
        // listed because e/one.bin is a separate file with equal contents; the hard.txt pair has
        // no such partner and forms no set.
        QTest::newRow("contents only: any name, empty files left out, largest first")
            << tree << int(DuplicateMatch::ContentsOnly)
            << Sets{{"e/one.bin", "f/two.bin", "f/two-link.bin"},
                    {"a/dup.txt", "c/dup.txt", "d/report.txt"}}
            << QStringList{"A", "A, linked", "A, linked"};
        QTest::newRow("three names, three contents: one set by name, none by contents")
            << QStringList{"a/dup.txt=1", "b/dup.txt=2", "c/dup.txt=3"}
            << int(DuplicateMatch::NamesAndContents) << Sets{} << QStringList{};
    }
    void contentSets() {
        QFETCH(QStringList, files);
        QFETCH(int, match);
        QFETCH(QList<QStringList>, expected);
        QFETCH(QStringList, marks);
        TestTree tree(m_root);
        for (const QString& entry : files) {
            if (entry.contains('>')) {
                // A link needs its folder and its target to exist, so the folder is made here and
                // the target must stand earlier in the list.
                const QString link = m_root + entry.section('>', 0, 0);
                QVERIFY(tree.Folder(QFileInfo(link).path()));
                QVERIFY(::link(QFile::encodeName(m_root + entry.section('>', 1)).constData(),
                               QFile::encodeName(link).constData()) == 0);
                Collect(m_fresh.Run(), link);
                continue;
            }
            const QString rel = entry.section('=', 0, 0);
            QVERIFY(tree.File(rel, entry.contains('=') ? entry.section('=', 1).toUtf8() : "x"));
            // An entry such as "g/empty1=" has to end up with 0 bytes, whatever was written for
            // it, because matching by contents alone leaves out empty files.
            if (entry.endsWith('='))
                QVERIFY(QFile::resize(m_root + rel, 0));
            Collect(m_fresh.Run(), m_root + rel);
        }
        QStringList firstMarks;
        bool warned = false;
        // Called during the search for each set shown. The host has already recorded the set by
        // then, so a size of 1 means the first one, the only set whose marks and warning are kept.
        m_host.review = [&](DuplicateVerificationLogic& review) {
            if (m_host.sets.size() == 1) {
                for (const DuplicateRow& row : review.Rows())
                    firstMarks << row.contentText;
                warned = !review.DifferenceWarning().isEmpty();
            }
            // Stands outside the condition because every set has to be moved on from, not just the
            // first.
            review.Next();
        };
        QVERIFY(OpenSearchLog({QStringLiteral("DUPLICATE test")}));
        DuplicateSetRequest request;
        request.match = DuplicateMatch(match);
        FindDuplicateSets(m_fresh.Run(), Candidates(), request);
        CloseSearchLog();

        QCOMPARE(ShownSets(), expected);
        QCOMPARE(firstMarks, marks);
        // Only the letter counts: "A" and "A, linked" are one group and expect no warning, while
        // A, B, A makes two groups and expects one.
        QSet<QChar> groups;
        for (const QString& mark : marks)
            groups.insert(mark.front());
        QCOMPARE(warned, groups.size() > 1);
    }

    // The order is QString's comparison without regard to case of the whole entry text, also
    // where names leave ASCII, one is the start of another or signs sit between the letters;
    // both for a list of entries and for the collected store, which keeps Latin-1 texts one
    // byte a character and the others in UTF-16.
    void entryOrderMatchesQtCompare() {
        // Some pairs cross the border between the two ways of storing text: U+00FF fits Latin-1
        // but its capital U+0178 does not, and U+00B5 folds to U+03BC outside it. Others differ
        // only in case, so that rows must decide.
        const QStringList keys{
            "readme",    "readme.txt",    "README.TXT",     "readme\u00B2100",  "readme\u00B299",
            "_a",        "Zed",           "[x]",            "`x",               "@x",
            "a b",       "A_B",           "a-b",            "\u00E9clair",      "\u00C9CLAIR",
            "eclair",    "stra\u00DFe",   "STRASSE",        "\u01C5x",          "\u01C6x",
            "\u03A9",    "\u03C9",        "\u0130",         "\u0131",           "i",
            "I",         "\U0001D538x",   "\U0001D552x",    "\uFF21",           "\uFF41",
            "a\u00B2",   "a",             "A",              "a\u00B2\u00B2",    "",
            "x\u0301",   "X\u0301y",      "\u00FF",         "\u0178",           "~",
            "readme.txt.bak", "README.TXT.BAK", "readme.txu", "readme.tx\u00E9", "readme.tX",
            "\u00B5x",   "\u03BCx",        "\u039Cx",         "\u00B5\u4E00", "\u00FF\u00FF"};
        const QChar separator(0x00B2);
        // The separator is added to both keys so that a name that is the start of another compares
        // as a whole entry would. The row breaks ties, which leaves exactly one valid order.
        const auto reference = [&](const DuplicateEntry& a, const DuplicateEntry& b) {
            if (const int c = QString::compare(a.key + separator, b.key + separator,
                                               Qt::CaseInsensitive))
                return c < 0;
            return a.row < b.row;
        };
        // The second pass hands out the rows the other way round, so ties must turn as well:
        // "readme.txt" precedes "README.TXT" in the first pass and follows it in the second.
        for (const bool reversed : {false, true}) {
            std::vector<DuplicateEntry> entries;
            for (qsizetype i = 0; i < keys.size(); ++i)
                entries.push_back({keys[reversed ? keys.size() - 1 - i : i], i});
            std::vector<DuplicateEntry> expected = entries;
            std::stable_sort(expected.begin(), expected.end(), reference);
            DuplicateStore store;
            // The store numbers its entries from 0 in the order added; the rows must agree, or the
            // comparison with the expected list below would mean nothing.
            for (const DuplicateEntry& entry : entries)
                QCOMPARE(store.Add(entry.key, QStringLiteral("/f/"), {}), entry.row);
            SortDuplicateEntries(entries);
            for (const auto& sorted : {entries, CollectedDuplicateEntries(store)}) {
                QCOMPARE(sorted.size(), expected.size());
                for (size_t i = 0; i < sorted.size(); ++i)
                    QVERIFY2(sorted[i] == expected[i],
                             qPrintable(QString("at %1: %2 instead of %3")
                                            .arg(i)
                                            .arg(sorted[i].key, expected[i].key)));
            }
        }
    }

    // Keys compare exactly after the order ignores case; version texts are part of the key.
    void entryOrder() {
        std::vector<DuplicateEntry> entries{{"b.txt", 0},
                                            {"A.TXT", 1},
                                            {"a.txt", 2},
                                            {"a.dll\u00B21.0.0.2", 3},
                                            {"a.txt", 4},
                                            {"a.dll\u00B21.0.0.1", 5},
                                            {"a.dll\u00B21.0.0.1", 6}};
        SortDuplicateEntries(entries);
        const std::vector<DuplicateEntry> expected{{"a.dll\u00B21.0.0.1", 5},
                                                   {"a.dll\u00B21.0.0.1", 6},
                                                   {"a.dll\u00B21.0.0.2", 3},
                                                   {"A.TXT", 1},
                                                   {"a.txt", 2},
                                                   {"a.txt", 4},
                                                   {"b.txt", 0}};
        QCOMPARE(entries.size(), expected.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries[i].key, expected[i].key);
            QCOMPARE(entries[i].row, expected[i].row);
        }
    }

    // A Cancel between two sets (from the summary panel) ends the set finding before the next.
    void cancelBetweenSets() {
        CollectAll({"a/one.txt", "b/one.txt", "a/two.txt", "b/two.txt"});
        // The condition first holds once the set for one.txt has been shown, so the cancel arrives
        // before two.txt gets its turn.
        m_host.onYield = [this] {
            if (m_host.sets.size() == 1)
                m_fresh.Run().CancelRequested = true;
        };
        Run();
        QCOMPARE(m_host.sets.size(), 1);
        // The two members of the first set stay counted after the cancel.
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, 2);
        QVERIFY(!ResultLines().contains(QStringLiteral("# 2")));
    }

    // A file removed since the walk still gets its row, with nothing known about it.
    void vanishedFile() {
        CollectAll({"a/gone.txt", "b/gone.txt"});
        // Removed after collecting, so the candidate is still in the store and its name still
        // matches.
        QVERIFY(QFile::remove(m_root + "b/gone.txt"));
        Run();
        QCOMPARE(m_host.sets.size(), 1);
        // Size 0 and the date text " Unknown", with its leading space, stand in for what can no
        // longer be read; the log below must show the same.
        QCOMPARE(m_host.sets[0][1], m_root + "b/gone.txt|N/A|0| Unknown");
        QStringList log{QStringLiteral("# 1")};
        log << MemberLines(m_root + "a/gone.txt", "N/A", 1, Today())
            << MemberLines(m_root + "b/gone.txt", "N/A", 0, " Unknown") << QString() << QString();
        QCOMPARE(ResultLines(), log);
    }

    // Past 99,999 candidates every file keeps its own row, so no two files are confused.
    void rowsPastFiveDigits() {
        // The fillers take rows 0 to 99,998, so the three real files get 99,999, 100,000 and
        // 100,001, on both sides of the step to six digits. Filler names are all different and
        // form no set.
        for (int i = 0; i < 99999; ++i)
            QVERIFY(Candidates().Add(QStringLiteral("filler%1").arg(i), m_root, {}) == i);
        CollectAll({"a/big.txt", "b/big.txt", "c/big.txt"});
        QCOMPARE(Candidates().Count(), 100002);
        Run();
        QCOMPARE(m_host.sets.size(), 1);
        QCOMPARE(m_host.sets[0].size(), 3);
        // Checking each path shows that every row leads back to its own file and not to a filler
        // or a neighbour.
        QCOMPARE(m_host.sets[0][0].section('|', 0, 0), m_root + "a/big.txt");
        QCOMPARE(m_host.sets[0][1].section('|', 0, 0), m_root + "b/big.txt");
        QCOMPARE(m_host.sets[0][2].section('|', 0, 0), m_root + "c/big.txt");
    }
};

// Runs the private slots without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(FindDuplicatesTest)
#include "tst_findduplicates.moc"
