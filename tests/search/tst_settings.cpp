// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "TestFixture.h"
#include "search/ProgramFolder.h"
#include "search/Settings.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <numeric>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns each number into one line through the program's own formatter, keeping the order, because
// a number's place in the file matters as much as its value.
QStringList NumberLines(const std::vector<int>& numbers) {
    QStringList lines;
    for (int n : numbers)
        lines << SettingsNumberText(n);
    return lines;
}

// Holds each number from 1 to 64 once, in the same order at every call, so expected files can be
// built from a second call. The rotation makes it 24 to 64, then 1 to 23; the swap exchanges 24 at
// the front with 64 at index 40. It starts 64, 25, 26, and a save that sorted or shifted the
// numbers would be noticed.
std::vector<int> Shuffled64() {
    std::vector<int> v(64);
    std::iota(v.begin(), v.end(), 1);
    std::rotate(v.begin(), v.begin() + 23, v.end());
    std::swap(v[0], v[40]);
    return v;
}

// First argument that sends main() into the endless save loop instead of the tests.
constexpr char SaveLoopArgument[] = "--save-loop";

} // namespace

// Checks how TM.ini is read into the shared preferences and saved again. The file holds a note
// line, four flags, the cache folder and then the numbers. A save takes flags and folder from
// ThePreferences(), but the numbers from the file already there, falling back on the installed
// file in the "default" folder. That is why tests set preferences after reading and prepare
// numbers on disk.
class SettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_ini;
    QString m_defaults;

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_ini = m_dir.filePath("TM.ini");
        m_defaults = m_dir.filePath("default/TM.ini");
        // The "folder" row of damagedFileGivesDefaults ends with a folder at this path, which
        // remove() does not take away; the recursive removal does. Each test thus starts without a
        // TM.ini.
        QFile::remove(m_ini);
        QDir(m_ini).removeRecursively();
        m_fresh.Renew();
        // The installed file has all four flags at 1. A save that took its flags from here rather
        // than from the preferences would fail the tests that expect " 0 ".
        WriteFixture(m_defaults,
                     CrLfLines(QStringList{SettingsNote, " 1 ", " 1 ", " 1 ", " 1 ", ""} +
                               NumberLines(Shuffled64())));
    }

    // Each row gives the lines of a file, then the four flags in file order and the folder they
    // should produce.
    void readFlagsAndCacheFolder_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<QString>("cache");
        QTest::newRow("as written")
            << QStringList{"note", " 1 ", " 0 ", " 1 ", " 0 ", "C:/WEB/CACHE/"}
            << QList<bool>{true, false, true, false} << "C:/WEB/CACHE/";
        // Only the value 1 is true, with or without blanks around it; 2 and -1 both read as false.
        QTest::newRow("a flag holding 2 is False")
            << QStringList{"note", " 2 ", "1", " 1", "-1 ", ""}
            << QList<bool>{false, true, true, false} << "";
        // The folder is read up to the first comma, so "/HOME/U/A,B/" gives "/HOME/U/A".
        QTest::newRow("leading blanks skipped, comma ends the folder")
            << QStringList{"note", "1", "1", "1", "1", "   /HOME/U/A,B/"}
            << QList<bool>{true, true, true, true} << "/HOME/U/A";
        QTest::newRow("folder with inner blanks")
            << QStringList{"n", "0", "0", "0", "0", "/MNT/TEMPORARY INTERNET FILES/"}
            << QList<bool>{false, false, false, false} << "/MNT/TEMPORARY INTERNET FILES/";
        // Lines that are not there read as false and as an empty folder, and the read still
        // succeeds.
        QTest::newRow("short file")
            << QStringList{"note", "1"} << QList<bool>{true, false, false, false} << "";
    }
    void readFlagsAndCacheFolder() {
        QFETCH(QStringList, lines);
        QFETCH(QList<bool>, flags);
        QFETCH(QString, cache);
        WriteFixture(m_ini, CrLfLines(lines));
        QVERIFY(ReadSettings(m_ini));
        const Preferences& s = ThePreferences();
        // The parentheses around the list are needed: the preprocessor would otherwise split it at
        // its commas into extra macro arguments.
        QCOMPARE((QList<bool>{s.ShowGroupNotFound, s.ShowRemoveWarning, s.ShowLogTooLarge,
                              s.ShowColourWarning}),
                 flags);
        QCOMPARE(s.CacheDirectory, cache);
    }

    // Sets values first, so that the test can tell a reset from preferences that were merely never
    // touched. A failed read returns false and still clears the flags and the folder.
    void missingFileGivesDefaults() {
        ThePreferences().ShowColourWarning = true;
        ThePreferences().CacheDirectory = "/OLD/";
        QVERIFY(!ReadSettings(m_dir.filePath("nothing-here.ini")));
        QVERIFY(!ThePreferences().ShowColourWarning);
        QVERIFY(ThePreferences().CacheDirectory.isEmpty());
    }

    // Any number of start and exit cycles keep the 64 numbers; the flags and the folder come
    // back as they were left; the file is in the number form " 1 ".
    void roundTrip() {
        const std::vector<int> numbers = Shuffled64();
        // Written on purpose in another form than a save uses: a different note, flags without
        // blanks and a third flag of 2, which reads as false and comes back as " 0 ".
        WriteFixture(m_ini, CrLfLines(QStringList{"anything", "1", "1", "2", "1", ""} +
                                      NumberLines(numbers)));
        // Each cycle reads what the one before wrote, so a small drift, such as an added blank or
        // a shifted number, would build up and show.
        for (int cycle = 0; cycle < 3; ++cycle) {
            QVERIFY(ReadSettings(m_ini));
            Preferences& s = ThePreferences();
            s.ShowColourWarning = false;
            s.CacheDirectory = "C:\\WINDOWS\\TEMPORARY INTERNET FILES\\";
            QVERIFY(WriteSettings(m_ini, m_defaults));
        }
        const QByteArray expected =
            CrLfLines(QStringList{SettingsNote, " 1 ", " 1 ", " 0 ", " 0 ",
                                  "C:\\WINDOWS\\TEMPORARY INTERNET FILES\\"} +
                      NumberLines(numbers));
        QCOMPARE(ReadAll(m_ini), expected);
        // No temporary file may stay beside the settings after a successful save.
        QVERIFY(!QFile::exists(m_dir.filePath("TM.tmp")));
    }

    // Shutdown never loses the settings: a missing file, or one without readable numbers, is
    // written whole with the installed numbers.
    void recreatedFromInstalledNumbers_data() {
        QTest::addColumn<QByteArray>("old");
        // A null array stands for no file at all; the test function checks isNull() and then
        // writes nothing.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("no numbers") << CrLfLines({"note", " 1 ", " 1 ", " 1 ", " 1 ", ""});
        // One unreadable number discards the readable ones with it: the result begins with the
        // installed 64, not with the 3 of this file. A list that is merely too short is treated
        // differently, see missingNumbersComeFromDefaults.
        QTest::newRow("damaged number")
            << CrLfLines({"note", " 1 ", " 1 ", " 1 ", " 1 ", "", " 3 ", "x7", " 9 "});
        QTest::newRow("cut short") << QByteArray("Do not rem");
    }
    void recreatedFromInstalledNumbers() {
        QFETCH(QByteArray, old);
        if (!old.isNull())
            WriteFixture(m_ini, old);
        // The result is left unchecked because it depends on the row: false for a missing file,
        // true for one with readable flags. The preferences are set afterwards, since reading
        // overwrites them.
        ReadSettings(m_ini);
        Preferences& s = ThePreferences();
        s.ShowGroupNotFound = s.ShowLogTooLarge = s.ShowColourWarning = false;
        s.ShowRemoveWarning = true;
        QVERIFY(WriteSettings(m_ini, m_defaults));
        QCOMPARE(ReadAll(m_ini),
                 CrLfLines(QStringList{SettingsNote, " 0 ", " 1 ", " 0 ", " 0 ", ""} +
                           NumberLines(Shuffled64())));
    }

    // When the new file cannot be written (a full disk) the old one stays as it was.
    void failedWriteKeepsOldFile() {
        if (::geteuid() != 0)
            QSKIP("mounting a file system of its own needs root");
        const QString small = m_dir.filePath("small");
        QVERIFY(QDir().mkpath(small));
        // A file system of 16 KiB can be filled in a moment without touching the real disk.
        if (::mount("tidymoor-test", QFile::encodeName(small).constData(), "tmpfs", 0,
                    "size=16k") != 0)
            QSKIP("tmpfs cannot be mounted here");
        const QString ini = small + "/TM.ini";
        const QByteArray old = CrLfLines({"note", " 1 ", " 1 ", " 1 ", " 1 ", "", " 5 "});
        WriteFixture(ini, old);
        {
            // Unbuffered, so a full file system is reported by the very write that meets it and
            // the loop ends. The file is closed at the end of the block but stays in place,
            // keeping the space occupied during the save.
            QFile filler(small + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (filler.write(QByteArray(1024, 'f')) > 0) {
            }
        }
        ThePreferences().ShowGroupNotFound = false;
        // Results are only collected here and checked after the unmount. A failing check returns
        // from the function at once and would leave the file system mounted inside the temporary
        // folder.
        const bool written = WriteSettings(ini, m_defaults);
        const QByteArray after = ReadAll(ini);
        // Hidden files are listed as well, so a leftover temporary file is found even if its name
        // starts with a dot.
        QStringList left = QDir(small).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        ::umount2(QFile::encodeName(small).constData(), MNT_DETACH);
        QVERIFY(!written);
        QCOMPARE(after, old);
        // Sorting puts upper case before lower case, hence "TM.ini" ahead of "filler".
        QCOMPARE(left, (QStringList{"TM.ini", "filler"}));
    }

    // A settings file that is no regular file, or far too large, is damaged: the defaults
    // hold, start-up does not hang on it or read it without end, and the next save replaces
    // it with a whole file.
    void damagedFileGivesDefaults_data() {
        // Each kind fails in its own way: a FIFO makes a plain open for reading wait for a writer,
        // /dev/zero never reaches an end, and a folder has no content to read.
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("over 1 MiB") << "large";
        QTest::newRow("folder") << "folder";
    }
    void damagedFileGivesDefaults() {
        QFETCH(QString, kind);
        const QByteArray ini = QFile::encodeName(m_ini);
        // The large file starts with valid lines and passes 1 MiB through the 1,048,576 blanks
        // after them, so its size is the one reason to refuse it.
        if (kind == "fifo")
            QVERIFY(::mkfifo(ini.constData(), 0644) == 0);
        else if (kind == "zero")
            QVERIFY(::symlink("/dev/zero", ini.constData()) == 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(m_ini));
        else
            WriteFixture(m_ini,
                         CrLfLines({"note", "1", "1", "1", "1", "/C/"}) + QByteArray(1 << 20, ' '));
        // Set to true beforehand, so the check after the failed read proves that the default was
        // put back.
        ThePreferences().ShowColourWarning = true;
        QVERIFY(!ReadSettings(m_ini));
        QVERIFY(!ThePreferences().ShowColourWarning);
        QVERIFY(!ReadSettingsNumbers(m_ini));
        if (kind == "folder")
            return; // nothing can be renamed over a folder
        if (kind == "zero")
            QVERIFY(::unlink(ini.constData()) == 0); // the save would write through the link
        // The failed read cleared this flag. Setting it again puts a " 1 " in the fourth place,
        // which shows that the save takes the flags from the preferences.
        ThePreferences().ShowColourWarning = true;
        QVERIFY(WriteSettings(m_ini, m_defaults));
        // The folder line is empty although the large file named "/C/": nothing is carried over
        // from a damaged file.
        QCOMPARE(ReadAll(m_ini),
                 CrLfLines(QStringList{SettingsNote, " 0 ", " 0 ", " 0 ", " 1 ", ""} +
                           NumberLines(Shuffled64())));
    }

    // A file with only some of the numbers takes the rest from the installed file's places,
    // for the reveal and for the next save.
    void missingNumbersComeFromDefaults() {
        // The first ten numbers are raised by 100, 64 to 164 and 25 to 125, so they cannot be
        // mistaken for installed ones, which end at 64.
        const std::vector<int> all = Shuffled64();
        std::vector<int> mine(all.begin(), all.begin() + 10);
        for (int& n : mine)
            n += 100;
        WriteFixture(m_ini,
                     CrLfLines(QStringList{"note", "0", "0", "0", "0", ""} + NumberLines(mine)));
        std::vector<int> expected = mine;
        // The rest is taken by place, not from the start of the installed list: index 10 continues
        // with 34.
        expected.insert(expected.end(), all.begin() + 10, all.end());
        const auto numbers = SettingsNumbersWithDefaults(m_ini, m_defaults);
        QVERIFY(numbers);
        QCOMPARE(std::vector<int>(numbers->begin(), numbers->end()), expected);
        // Saves without a ReadSettings() before it. The numbers are still right because the save
        // looks them up in the file itself.
        QVERIFY(WriteSettings(m_ini, m_defaults));
        QCOMPARE(ReadAll(m_ini),
                 CrLfLines(QStringList{SettingsNote, " 0 ", " 0 ", " 0 ", " 0 ", ""} +
                           NumberLines(expected)));
    }

    // Two Tidymoors saving at once, each killed at any moment: TM.ini is always a whole file.
    void concurrentSavesKilledLeaveWholeFile() {
        // Also exactly what the child processes save, as they never change the preferences of a
        // fresh start. The file must therefore equal this text at any moment, whichever process
        // wrote last or was stopped halfway.
        const QByteArray whole = CrLfLines(
            QStringList{SettingsNote, " 0 ", " 0 ", " 0 ", " 0 ", ""} + NumberLines(Shuffled64()));
        WriteFixture(m_ini, whole);
        // The fixed seed gives the same series of delays in each run.
        QRandomGenerator random(7);
        for (int round = 0; round < 12; ++round) {
            QProcess a, b;
            for (QProcess* p : {&a, &b}) {
                // Starts this same program with three arguments, which makes the argc of 4 that
                // main() looks for.
                p->start(QCoreApplication::applicationFilePath(),
                         {QString::fromLatin1(SaveLoopArgument), m_ini, m_defaults});
                QVERIFY(p->waitForStarted());
            }
            // Waits 20 to 79 milliseconds, so the kills fall at different points of the save loop.
            QThread::msleep(20 + random.bounded(60));
            for (QProcess* p : {&a, &b}) {
                ::kill(pid_t(p->processId()), SIGKILL);
                // SIGKILL leaves a process no chance to tidy up. Both must be gone before the file
                // is read, or one could still be saving.
                p->waitForFinished();
            }
            QCOMPARE(ReadAll(m_ini), whole);
        }
        // Their temporary files may be left by the kill, but never in TM.ini's place.
        QVERIFY(!QFileInfo(m_dir.filePath("TM.tmp")).exists());
    }
};

// The test runs itself as the two Tidymoors saving in a loop.
int main(int argc, char** argv) {
    // The child branch comes before the test object exists, so a child never runs the tests. Its
    // loop has no exit; the parent's kill ends it.
    if (argc == 4 && qstrcmp(argv[1], SaveLoopArgument) == 0) {
        QCoreApplication app(argc, argv);
        for (;;)
            WriteSettings(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    // Written out instead of using a QTEST macro, because the arguments must be examined first.
    // The application object has to exist before the tests, which ask it for the program's own
    // path.
    QCoreApplication app(argc, argv);
    SettingsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings.moc"
