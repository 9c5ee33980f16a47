// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "search/ProgramFolder.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks how the program folder is chosen and how it is filled from the installed defaults.
// Resolution is tested on paths alone, one data row per rule; seeding is tested by writing a
// defaults folder, calling SeedProgramFolder repeatedly and comparing file contents after each
// call. One temporary directory serves the whole run and is not emptied between tests, so each
// test that writes keeps to subfolders of its own. Qt Test calls initTestCase before the others,
// and they rely on the root path it sets.
class ProgramFolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in a slash, so tests append relative names directly.
    QString m_root;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + "/";
    }

    void resolutionOrder_data() {
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("exeHoldsSettings");
        QTest::addColumn<QString>("expected");
        QTest::newRow("TIDYMOOR_HOME first") << "custom" << true << "custom/";
        QTest::newRow("the program's own folder") << "" << true << "bin/";
        QTest::newRow("the data home") << "" << false << "data/tidymoor/";
    }
    void resolutionOrder() {
        QFETCH(QString, home);
        QFETCH(bool, exeHoldsSettings);
        QFETCH(QString, expected);
        // Rows share bin/, and the first two leave a TM.ini there. Without this removal the third
        // row would still find it and never fall through to the data home. The result goes
        // unchecked because the first row has nothing to remove.
        QFile::remove(m_root + "bin/TM.ini");
        QDir().mkpath(m_root + "bin");
        if (exeHoldsSettings)
            WriteFixture(m_root + "bin/TM.ini", "x");
        const QString got = ResolveProgramFolder(home.isEmpty() ? QString() : m_root + home,
                                                 m_root + "bin", m_root + "data");
        QCOMPARE(got, m_root + expected);
    }

    // A new program folder gets every installed file; one that is there is never replaced.
    void seeding() {
        const QString defaults = m_root + "share/";
        WriteFixture(defaults + "TM.ini", "installed settings");
        WriteFixture(defaults + "Groups.dat", "installed groups");
        // Neither new/ nor deeper/ exists yet, so seeding has to create both levels.
        const QString folder = m_root + "new/deeper/";
        QVERIFY(SeedProgramFolder(folder, defaults));
        QCOMPARE(ReadAll(folder + "TM.ini"), QByteArray("installed settings"));
        QCOMPARE(ReadAll(folder + "Groups.dat"), QByteArray("installed groups"));
        QVERIFY(!QFile::exists(folder + "tm.html"));
        QVERIFY(QFileInfo(folder + "TM.ini").isWritable());

        WriteFixture(folder + "Groups.dat", "the user's groups");
        // With one file edited and the other missing, a single call must restore TM.ini and still
        // leave Groups.dat alone.
        QFile::remove(folder + "TM.ini");
        QVERIFY(SeedProgramFolder(folder, defaults));
        QCOMPARE(ReadAll(folder + "Groups.dat"), QByteArray("the user's groups"));
        QCOMPARE(ReadAll(folder + "TM.ini"), QByteArray("installed settings"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);

        // A plain file stands where a parent folder is needed, so the folder cannot be made and
        // seeding must return false.
        WriteFixture(m_root + "plainfile", "x");
        QVERIFY(!SeedProgramFolder(m_root + "plainfile/sub/", defaults));
    }

    // The help and the readme follow the installed ones: a newer installed copy replaces them
    // (an upgrade), an older or equal one does not; the settings and the groups never follow.
    void helpFollowsInstalled() {
        const QString defaults = m_root + "share2/";
        const QString folder = m_root + "help/";
        const QDate then = QDate::currentDate().addDays(-10);
        const auto dated = [](const QString& path, const QDate& day) {
            return SetFileTimes(path, AtLocalNoon(day), QDateTime(day, QTime(12, 0)));
        };
        WriteFixture(defaults + "TM.ini", "installed settings");
        WriteFixture(defaults + "tm.html", "help 1");
        QVERIFY(dated(defaults + "tm.html", then));
        QVERIFY(SeedProgramFolder(folder, defaults));
        QCOMPARE(ReadAll(folder + "tm.html"), QByteArray("help 1"));

        // Seeding again, days later, with the same installed help changes nothing.
        WriteFixture(folder + "TM.ini", "the user's settings");
        QVERIFY(SeedProgramFolder(folder, defaults));
        QCOMPARE(ReadAll(folder + "tm.html"), QByteArray("help 1"));

        WriteFixture(defaults + "tm.html", "help 2");
        WriteFixture(defaults + "TM.ini", "newer installed settings");
        // Nine days ago is newer than help 1's date but older than the moment help 1 was copied. A
        // copy stamped with its copying time would therefore look newer than help 2 and block the
        // upgrade.
        QVERIFY(dated(defaults + "tm.html", then.addDays(1)));
        QVERIFY(SeedProgramFolder(folder, defaults));
        QCOMPARE(ReadAll(folder + "tm.html"), QByteArray("help 2"));
        QCOMPARE(ReadAll(folder + "TM.ini"), QByteArray("the user's settings"));
        QVERIFY(!QFile::exists(folder + "tm.html.new"));

        WriteFixture(defaults + "tm.html", "an older help");
        // Eleven days ago, two days before help 2: the text differs, but the date decides.
        QVERIFY(dated(defaults + "tm.html", then.addDays(-1)));
        QVERIFY(SeedProgramFolder(folder, defaults));
        QCOMPARE(ReadAll(folder + "tm.html"), QByteArray("help 2"));
    }

    // The build tree holds the defaults next to the program, so it is a portable copy.
    void buildTreeIsPortable() {
        QVERIFY(QFileInfo::exists(QStringLiteral(TIDYMOOR_BUILD_DIR "/TM.ini")));
        QVERIFY(QFileInfo::exists(QStringLiteral(TIDYMOOR_BUILD_DIR "/Groups.dat")));
    }
};

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "tst_programfolder.moc"
