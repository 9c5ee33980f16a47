/*
 * Checks how the settings file is read into the state behind TheSearch() and written back from it.
 * Tests write a TM.ini fixture, call ReadSettings or WriteSettings, then compare the state or the
 * exact bytes of the file. The layout they rely on is a note line, four flags, the cache folder,
 * then the numbers, one to a line with CR LF ends. The search state and the temporary folder
 * outlive a single test, so init puts both back to a known start before each test and data row.
 */
#include "EngineFixtures.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "search/SearchState.h"

#include <QTemporaryDir>
#include <QtTest>
#include <numeric>

namespace {

QStringList NumberLines(const std::vector<int>& numbers) {
    QStringList lines;
    for (int n : numbers)
        lines << SettingsNumberText(n);
    return lines;
}

// Gives a permutation of 1 to 64 that is neither sorted nor a plain rotation: the rotation yields
// 24..64, 1..23, and the swap makes it 64, 25..63, 24, 1..23. Numbers that were sorted or counted
// afresh on writing would therefore show up.
std::vector<int> Shuffled64() {
    std::vector<int> v(64);
    std::iota(v.begin(), v.end(), 1);
    std::rotate(v.begin(), v.begin() + 23, v.end());
    std::swap(v[0], v[40]);
    return v;
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_ini;
    // Stands for the installed settings file, which WriteSettings falls back on for its numbers.
    QString m_defaults;

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_ini = m_dir.filePath("TM.ini");
        m_defaults = m_dir.filePath("default/TM.ini");
        // The folder is shared by all tests, so a file left by the previous one would otherwise
        // turn the "missing" cases into something else.
        QFile::remove(m_ini);
        TheSearch() = SearchState();
        WriteFixture(m_defaults,
                     CrLfLines(QStringList{SettingsNote, " 1 ", " 1 ", " 1 ", " 1 ", ""} +
                               NumberLines(Shuffled64())));
    }

    void readFlagsAndCacheFolder_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<QString>("cache");
        QTest::newRow("as written")
            << QStringList{"note", " 1 ", " 0 ", " 1 ", " 0 ", "C:/WEB/CACHE/"}
            << QList<bool>{true, false, true, false} << "C:/WEB/CACHE/";
        // Only the value 1 counts as set, with or without blanks around it; 2 and -1 both read as
        // false.
        QTest::newRow("a flag holding 2 is False")
            << QStringList{"note", " 2 ", "1", " 1", "-1 ", ""}
            << QList<bool>{false, true, true, false} << "";
        QTest::newRow("leading blanks skipped, comma ends the folder")
            << QStringList{"note", "1", "1", "1", "1", "   /HOME/U/A,B/"}
            << QList<bool>{true, true, true, true} << "/HOME/U/A";
        QTest::newRow("folder with inner blanks")
            << QStringList{"n", "0", "0", "0", "0", "/MNT/TEMPORARY INTERNET FILES/"}
            << QList<bool>{false, false, false, false} << "/MNT/TEMPORARY INTERNET FILES/";
        // Flags past the end of the file read as false and the folder as empty, yet ReadSettings
        // still reports success.
        QTest::newRow("short file")
            << QStringList{"note", "1"} << QList<bool>{true, false, false, false} << "";
    }
    void readFlagsAndCacheFolder() {
        QFETCH(QStringList, lines);
        QFETCH(QList<bool>, flags);
        QFETCH(QString, cache);
        WriteFixture(m_ini, CrLfLines(lines));
        QVERIFY(ReadSettings(m_ini));
        const SearchState& s = TheSearch();
        QCOMPARE((QList<bool>{s.ShowGroupNotFound, s.ShowRemoveWarning, s.ShowLogTooLarge,
                              s.ShowColourWarning}),
                 flags);
        QCOMPARE(s.CacheDirectory, cache);
    }

    void missingFileGivesDefaults() {
        // Values are set beforehand so that the checks below prove a failed read clears them, not
        // merely leaves them alone.
        TheSearch().ShowColourWarning = true;
        TheSearch().CacheDirectory = "/OLD/";
        QVERIFY(!ReadSettings(m_dir.filePath("nothing-here.ini")));
        QVERIFY(!TheSearch().ShowColourWarning);
        QVERIFY(TheSearch().CacheDirectory.isEmpty());
    }

    // Any number of start and exit cycles keep the 64 numbers; the flags and the folder come
    // back as they were left; the file is in the number form " 1 ".
    void roundTrip() {
        const std::vector<int> numbers = Shuffled64();
        // The third flag holds 2, so it is read as false and comes back as " 0 "; the first line
        // is replaced by SettingsNote.
        WriteFixture(m_ini, CrLfLines(QStringList{"anything", "1", "1", "2", "1", ""} +
                                      NumberLines(numbers)));
        for (int cycle = 0; cycle < 3; ++cycle) {
            QVERIFY(ReadSettings(m_ini));
            SearchState& s = TheSearch();
            s.ShowColourWarning = false;
            s.CacheDirectory = "C:\\WINDOWS\\TEMPORARY INTERNET FILES\\";
            QVERIFY(WriteSettings(m_ini, m_defaults));
        }
        const QByteArray expected =
            CrLfLines(QStringList{SettingsNote, " 1 ", " 1 ", " 0 ", " 0 ",
                                  "C:\\WINDOWS\\TEMPORARY INTERNET FILES\\"} +
                      NumberLines(numbers));
        QCOMPARE(ReadAll(m_ini), expected);
        QVERIFY(!QFile::exists(m_dir.filePath("TM.tmp")));
    }

    // Shutdown never loses the settings: a missing file, or one without readable numbers, is
    // written whole with the installed numbers.
    void recreatedFromInstalledNumbers_data() {
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("no numbers") << CrLfLines({"note", " 1 ", " 1 ", " 1 ", " 1 ", ""});
        // One unreadable entry discards the whole list: 3 and 9 are not kept, and all 64 installed
        // numbers take their place.
        QTest::newRow("damaged number")
            << CrLfLines({"note", " 1 ", " 1 ", " 1 ", " 1 ", "", " 3 ", "x7", " 9 "});
        QTest::newRow("cut short") << QByteArray("Do not rem");
    }
    void recreatedFromInstalledNumbers() {
        QFETCH(QByteArray, old);
        // A null array means no file at all, which differs from an empty file.
        if (!old.isNull())
            WriteFixture(m_ini, old);
        // The result is ignored because the "missing" row returns false. The flags must be set
        // after this call, which overwrites them.
        ReadSettings(m_ini);
        SearchState& s = TheSearch();
        s.ShowGroupNotFound = s.ShowLogTooLarge = s.ShowColourWarning = false;
        s.ShowRemoveWarning = true;
        QVERIFY(WriteSettings(m_ini, m_defaults));
        QCOMPARE(ReadAll(m_ini),
                 CrLfLines(QStringList{SettingsNote, " 0 ", " 1 ", " 0 ", " 0 ", ""} +
                           NumberLines(Shuffled64())));
    }

    // When the new file cannot be written the old one stays as it was.
    void failedWriteKeepsOldFile() {
        const QByteArray old = CrLfLines({"note", " 1 ", " 1 ", " 1 ", " 1 ", "", " 5 "});
        WriteFixture(m_ini, old);
        QVERIFY(
            QDir().mkpath(m_dir.filePath("TM.tmp/blocker"))); // TM.tmp cannot be opened as a file
        // The old file has this flag as 1, so a write that went through would change its bytes.
        TheSearch().ShowGroupNotFound = false;
        QVERIFY(!WriteSettings(m_ini, m_defaults));
        QCOMPARE(ReadAll(m_ini), old);
        // init does not remove this folder, and leaving it would make later writes in the shared
        // directory fail.
        QVERIFY(QDir(m_dir.filePath("TM.tmp")).removeRecursively());
    }

    // The shutdown writes the settings and takes the log away.
    void shutdownSequence() {
        qputenv("TIDYMOOR_HOME", m_dir.path().toUtf8());
        QVERIFY(PrepareProgramFolder());
        // Written after the folder is prepared, so the test's own content is what the shutdown
        // finds.
        WriteFixture(m_ini, CrLfLines(QStringList{"note", "1", "1", "1", "1", ""} +
                                      NumberLines(Shuffled64())));
        WriteFixture(m_dir.filePath("temp.doc"), "old log\r\n");
        TheSearch().ResultTable.AppendRow();
        TheSearch().RestoreAccessDate = true;
        TheSearch().CacheDirectory = "/X/";
        QVERIFY(RunShutdownSequence());
        QVERIFY(!QFile::exists(m_dir.filePath("temp.doc")));
        QVERIFY(TheSearch().ResultTable.Empty());
        QVERIFY(!TheSearch().RestoreAccessDate);
        // The fixture's folder line is empty and "/X/" was set only in memory, so finding it here
        // proves the live state was saved.
        QVERIFY(ReadAll(m_ini).contains("\r\n/X/\r\n"));
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
