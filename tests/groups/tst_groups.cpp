// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "TestFixture.h"
#include "groups/Groups.h"
#include "groups/TypeGroupsLogic.h"
#include "search/Settings.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// Checks how a groups file is read, how the text of a type field becomes patterns, and which keys
// such a field takes, all without a window. Before each test and each table row, init writes a
// small groups file into the temporary folder and installs an emptied host. The readers get the
// file's path as an argument, while questions and status lines land in the host, where the tests
// compare them. The later tests replace the small file with the installed one or with a file that
// is not a regular one.
class GroupsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One path for all tests. The file behind it is written anew by init, so a test may overwrite
    // or remove it.
    QString m_file;
    RecordingHost m_host;

    void WriteGroups(const QStringList& lines) { WriteFixture(m_file, CrLfLines(lines)); }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath("Groups.dat");
        m_fresh.Renew();
        // Emptied before it is installed; otherwise questions and status lines from the previous
        // table row would still be in the lists compared below.
        m_host = RecordingHost();
        m_fresh.UseHost(m_host);
        // Two names differ only in case but have different patterns, so a test can tell which of
        // the two a lookup took.
        WriteGroups({GroupsFileWarning, "Temp Files", "*.tmp;*.$$$", "  Backup Files", "*.bak;",
                     "TEMP FILES", "*.other"});
    }
    void cleanup() { m_fresh.EndTest(); }

    void namesInFileOrder_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("names");
        // The first line is skipped whatever it holds; after it the lines go in twos, a name and
        // then its patterns.
        QTest::newRow("pairs, leading blanks dropped")
            << QStringList{"whatever the first line holds", "Temp Files", "*.tmp", "  Backup Files",
                           "*.bak"}
            << QStringList{"Temp Files", "Backup Files"};
        QTest::newRow("only the warning line") << QStringList{GroupsFileWarning} << QStringList();
        // The rest of the line after the comma is dropped, so "Logs, old" is read as "Logs". The
        // pairing stays in step, as "Images" after it shows.
        QTest::newRow("a comma ends the field")
            << QStringList{GroupsFileWarning, "Logs, old", "*.log,*.txt", "Images", "*.png"}
            << QStringList{"Logs", "Images"};
        QTest::newRow("a name without its patterns is no group")
            << QStringList{GroupsFileWarning, "Images", "*.png", "Dangling"}
            << QStringList{"Images"};
        // The two empty lines would pair up as a group with an empty name; no such group may be
        // listed.
        QTest::newRow("empty lines at the end")
            << QStringList{GroupsFileWarning, "Images", "*.png", "", ""} << QStringList{"Images"};
    }
    void namesInFileOrder() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, names);
        WriteGroups(lines);
        // QVERIFY leaves the slot on failure, so the dereference below it is reached only with a
        // list. A file without groups gives an empty list, which still counts as success.
        const auto got = AddFileTypes(m_file);
        QVERIFY(got);
        QCOMPARE(*got, names);
    }

    // Both readers report failure through a result that tests false, so the caller can tell a
    // missing file from one without groups.
    void missingFileIsTheCallersFailure() {
        QVERIFY(!AddFileTypes(m_dir.filePath("none.dat")));
        QVERIFY(!ReadGroupsFile(m_dir.filePath("none.dat")));
    }

    void resolution_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("askFlag");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("asked");
        // The results pass through the table as int, a column type Qt knows without a declaration
        // for the enum.
        const int unchanged = int(TypeFieldResolution::Unchanged),
                  resolved = int(TypeFieldResolution::Resolved),
                  refused = int(TypeFieldResolution::Refused);
        QTest::newRow("group name in other case")
            << "temp files" << true << 1 << resolved << "*.tmp;*.$$$" << false;
        // The text equals the third group exactly, yet the first match without regard to case
        // wins: the tag is "*.tmp;*.$$$", not "*.other".
        QTest::newRow("first of two names differing in case")
            << "TEMP FILES" << true << 1 << resolved << "*.tmp;*.$$$" << false;
        QTest::newRow("patterns, answered Yes")
            << "*.tmp;*.bak" << true << 1 << resolved << "*.tmp;*.bak" << true;
        QTest::newRow("patterns, answered No")
            << "*.tmp;*.bak" << true << 2 << refused << "old" << true;
        // With the question off the answer has no effect: 2 means No, but the text still becomes
        // the patterns.
        QTest::newRow("patterns, question off")
            << "*.log" << false << 2 << resolved << "*.log" << false;
        QTest::newRow("text kept exactly")
            << " *.a ;*.b" << false << 1 << resolved << " *.a ;*.b" << false;
        // Blanks raise no question even with asking switched on, and the tag stays.
        QTest::newRow("blanks only") << "   " << true << 1 << unchanged << "old" << false;
        // The list passed in has "Gone", the file does not. Being listed is enough to suppress the
        // question, but without patterns in the file the tag stays as it was.
        QTest::newRow("name listed but gone from the file")
            << "Gone" << true << 1 << unchanged << "old" << false;
    }
    void resolution() {
        QFETCH(QString, text);
        QFETCH(bool, askFlag);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(QString, tag);
        QFETCH(bool, asked);
        ThePreferences().ShowGroupNotFound = askFlag;
        m_host.formAnswer = answer;
        // A start value that no row types, so a tag still reading "old" proves that nothing was
        // written to it.
        QString fieldTag = "old";
        const QStringList list{"Backup Files", "Gone", "Temp Files", "TEMP FILES"};
        QCOMPARE(int(ResolveTypeField(text, fieldTag, list, m_file)), result);
        QCOMPARE(fieldTag, tag);
        QCOMPARE(m_host.questions,
                 asked ? QStringList{"1: " + QString::fromLatin1(GroupNotFoundQuestion)}
                       : QStringList());
    }

    // With a groups file that holds no group every text is patterns, after the question.
    void emptyListAsksForEveryText() {
        WriteGroups({GroupsFileWarning});
        ThePreferences().ShowGroupNotFound = true;
        QString tag;
        // The dereference is valid because a file with only the warning line gives an empty list,
        // not a failure.
        QCOMPARE(ResolveTypeField("Temp Files", tag, *AddFileTypes(m_file), m_file),
                 TypeFieldResolution::Resolved);
        QCOMPARE(tag, "Temp Files");
        QCOMPARE(m_host.questions.size(), 1);
    }

    void keyFilter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("blank into an empty field") << "" << QChar(' ') << false;
        QTest::newRow("blank after a semicolon") << "*.tmp;" << QChar(' ') << false;
        QTest::newRow("blank after a letter") << "Temp" << QChar(' ') << true;
        // The type field takes a comma, whereas the boxes of the groups editor refuse it.
        QTest::newRow("comma passes") << "*.tmp" << QChar(',') << true;
        QTest::newRow("letter into an empty field") << "" << QChar('T') << true;
    }
    void keyFilter() {
        QFETCH(QString, text);
        QFETCH(QChar, key);
        QFETCH(bool, accepted);
        QCOMPARE(TypeFieldKeyPress(text, key), accepted);
        // Every key first clears the status line. A passing key therefore leaves one empty entry,
        // a refused one the empty entry and then the reason.
        QStringList status{""};
        if (!accepted)
            status << TypeFieldBlankRefused;
        QCOMPARE(m_host.statusLines, status);
    }

    void hintOnFocus() {
        TypeFieldGotFocus();
        QCOMPARE(m_host.statusLines,
                 QStringList{"Use a semi-colon to seperate multiple file patterns."});
    }

    // The installed groups file holds a few groups and follows the format.
    void installedGroupsFile() {
        // The path is joined at compile time, so the build has to define TIDYMOOR_SOURCE_DIR as a
        // string literal.
        const QString installed = QStringLiteral(TIDYMOOR_SOURCE_DIR "/assets/Groups.dat");
        const QByteArray bytes = ReadAll(installed);
        QVERIFY(bytes.startsWith(QByteArray(GroupsFileWarning) + "\r\n"));
        // Equal counts mean that no line feed stands without a carriage return before it.
        QCOMPARE(bytes.count("\r\n"), bytes.count("\n"));
        // A comma would cut a name or a pattern list short when the file is read.
        QVERIFY(!bytes.contains(','));
        const auto groups = ReadGroupsFile(installed);
        QVERIFY(groups && groups->size() >= 5 && groups->size() <= 12);
        QStringList names;
        for (const FileTypeGroup& g : *groups)
            names << g.name;
        for (const char* name :
             {"Temporary Files", "Backup Files", "Log Files", "Office Documents", "Images"})
            QVERIFY2(names.contains(name), name);
    }

    // A groups file that is no regular file is damaged: reading it neither hangs (a FIFO) nor
    // runs without end (/dev/zero), for the type fields and for the editor alike.
    void damagedFileIsNotRead_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("link to /dev/zero") << false;
    }
    void damagedFileIsNotRead() {
        QFETCH(bool, fifo);
        // The fixture has to go first, since mkfifo and symlink both fail when the name is taken.
        QFile::remove(m_file);
        const QByteArray name = QFile::encodeName(m_file);
        QVERIFY(fifo ? ::mkfifo(name.constData(), 0644) == 0
                     : ::symlink("/dev/zero", name.constData()) == 0);
        QVERIFY(!ReadGroupsFile(m_file));
        QVERIFY(!AddFileTypes(m_file));
        QVERIFY(!TypeGroupsLogic(m_file).Load());
        // Frees the name for the regular file that the next init writes there; for the link, this
        // removes the link and not its target.
        QFile::remove(m_file);
    }
};

QTEST_GUILESS_MAIN(GroupsTest)
#include "tst_groups.moc"
