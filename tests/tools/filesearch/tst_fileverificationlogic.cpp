// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSearchFixture.h"
#include "TestFixture.h"
#include "platform/FakePlatform.h"
#include "results/MoveToLogic.h"
#include "search/FileInfo.h"
#include "search/ProgramFolder.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "tools/filesearch/FileSearchMatcher.h"
#include "tools/filesearch/FileVerificationFields.h"
#include "tools/filesearch/FileVerificationLogic.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using Outcome = FileVerificationLogic::Outcome;
Q_DECLARE_METATYPE(Outcome)

// The buttons of File Verification on a real file, as the matcher hands it over. The name has
// capitals, so an action that took the logged, lower-case path would miss the file.
class FileVerificationLogicTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    FakePlatform m_platform;
    FileSearchHost m_host;
    QString m_path;

    // Shows the file at relative as the matcher would: the dialog's fields describe it from
    // what a walk would have seen of it.
    QString Present(const QString& relative, int accessDaysAgo) {
        const QString path = m_root + relative;
        WriteFixture(path, QByteArray(5000, 'x'));
        SetFileTimes(path, DaysFromToday(-accessDaysAgo),
                     QDateTime::currentDateTime().addDays(-40));
        const int slash = int(path.lastIndexOf(QLatin1Char('/')));
        const QString folder = path.left(slash + 1);
        FindData found;
        ThePlatform().Describe(path, found);
        if (!FillFileVerification(path, folder, FactsOf(found),
                                  IdentityOf(found, QString(), QString())))
            return {};
        return path;
    }

    // The log after its results heading.
    QStringList Entries() {
        CloseSearchLog();
        QStringList lines = SearchLogLines();
        const qsizetype heading = lines.indexOf(QStringLiteral("Search Results:"));
        return lines.mid(heading + 2);
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_fresh.UseHome(m_root + "program");
        // The home trash on the fixtures' own file system, so Recycle really moves the file.
        m_fresh.SetEnv("XDG_DATA_HOME", (m_root + "data").toUtf8());
        QVERIFY(m_fresh.PrepareHome());
    }
    void init() {
        m_fresh.Renew();
        m_host = FileSearchHost();
        m_fresh.UseHost(m_host);
        m_platform.Reset();
        m_fresh.UsePlatform(m_platform);
        QVERIFY(OpenSearchLog({}));
        m_path = Present(QStringLiteral("docs/Report.TMP"), 10);
        QVERIFY(!m_path.isEmpty());
    }
    void cleanup() {
        m_fresh.EndTest();
        QFile::remove(m_path);
    }

    // Each button once, with the counters, the file and the action line it leaves.
    void buttons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("warning");   // ShowRemoveWarning
        QTest::addColumn<int>("formAnswer"); // the message form: 1 Yes, 2 No
        QTest::addColumn<int>("boxAnswer");  // the message box: MsgResult
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("fileKept");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("ignored");
        QTest::addColumn<QString>("action"); // the entry's action line; empty for no entry
        QTest::addColumn<int>("questions");  // message-form questions asked

        const int yes = int(MsgResult::Yes), no = int(MsgResult::No);
        QTest::newRow("ignore") << 0 << true << 1 << yes << Outcome::Hide << true << 0 << 1
                                << " ACTION: Ignored" << 0;
        QTest::newRow("recycle") << 3 << true << 1 << yes << Outcome::Hide << false << 1 << 0
                                 << " ACTION: Recycle Bin" << 0;
        QTest::newRow("delete, warning answered Yes")
            << 4 << true << 1 << yes << Outcome::Hide << false << 1 << 0 << " ACTION: Deleted" << 1;
        QTest::newRow("delete, warning answered No")
            << 4 << true << 2 << yes << Outcome::Stay << true << 0 << 0 << "" << 1;
        QTest::newRow("delete, warning off") << 4 << false << 2 << yes << Outcome::Hide << false
                                             << 1 << 0 << " ACTION: Deleted" << 0;
        QTest::newRow("cancel answered Yes") << 5 << true << 1 << yes << Outcome::Unload << true
                                             << 0 << 1 << " ACTION: Cancel Search" << 0;
        QTest::newRow("cancel answered No")
            << 5 << true << 1 << no << Outcome::Stay << true << 0 << 0 << "" << 0;
        QTest::newRow("explore") << 1 << true << 1 << yes << Outcome::Stay << true << 0 << 0 << ""
                                 << 0;
    }
    void buttons() {
        QFETCH(int, button);
        QFETCH(bool, warning);
        QFETCH(int, formAnswer);
        QFETCH(int, boxAnswer);
        QFETCH(Outcome, outcome);
        QFETCH(bool, fileKept);
        QFETCH(int, removed);
        QFETCH(int, ignored);
        QFETCH(QString, action);
        QFETCH(int, questions);

        ThePreferences().ShowRemoveWarning = warning;
        m_host.formAnswer = formAnswer;
        m_host.answerBoxesWithDefault = false;
        m_host.boxAnswer = MsgResult(boxAnswer);
        const qint64 actual = FileVerificationPanel().ActualLabelTag;
        QVERIFY(actual >= 5000);

        FileVerificationLogic logic(m_fresh.Run());
        QCOMPARE(logic.PressButton(button), outcome);

        QCOMPARE(QFile::exists(m_path), fileKept);
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, qint64(removed));
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, qint64(ignored));
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, removed ? actual : 0);
        QCOMPARE(m_fresh.Run().CancelRequested, action == QLatin1String(" ACTION: Cancel Search"));
        QCOMPARE(m_host.questions.size(), questions);
        if (questions)
            QCOMPARE(m_host.questions.first(),
                     QStringLiteral(
                         "2: This will permanently remove the file. Do you wish to continue?"));
        const QStringList entries = Entries();
        if (action.isEmpty()) {
            QCOMPARE(entries, QStringList{QString()});
        } else {
            QCOMPARE(entries.size(), 15);
            QCOMPARE(entries.at(0), QStringLiteral("# 1"));
            QCOMPARE(entries.at(1), QLatin1Char(' ') + m_path.toLower());
            QCOMPARE(entries.at(11), action);
        }
        if (button == 3)
            QVERIFY(QFileInfo::exists(m_root + "data/Trash/files/Report.TMP"));
    }

    // A refused removal leaves the dialog on the file with nothing counted or logged; only
    // a failed delete says so itself.
    void failedRemoval_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("recycle") << 3
                                 << QStringList{
                                        QStringLiteral("Could not send '") + m_root +
                                        QStringLiteral("docs/Report.TMP' to the Recycle Bin.")};
        QTest::newRow("delete") << 4
                                << QStringList{QStringLiteral("Could not remove '") + m_root +
                                               QStringLiteral("docs/Report.TMP'.")};
    }
    void failedRemoval() {
        QFETCH(int, button);
        QFETCH(QStringList, messages);
        m_platform.ForceMoveToTrash(FileOpResult{FileOpResult::Failed, {}});
        m_platform.ForceDeleteFile(FileOpResult{FileOpResult::Failed, {}});
        FileVerificationLogic logic(m_fresh.Run());
        QCOMPARE(logic.PressButton(button), Outcome::Stay);
        QCOMPARE(m_fresh.Run().Counters.RemovedCount + m_fresh.Run().Counters.IgnoredCount +
                     m_fresh.Run().Counters.BytesReclaimed,
                 qint64(0));
        QCOMPARE(m_host.messages, messages);
        QCOMPARE(Entries(), QStringList{QString()});
    }

    // A file that is not the one shown any more is left where it is, whichever button was
    // pressed: the user hears why once, it counts as ignored, and its entry says why.
    void notTheFileShown_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("gone"); // else rewritten since the search
        for (const int button : {3, 4, 2}) {
            const char* name = button == 3 ? "recycle" : button == 4 ? "delete" : "move";
            QTest::addRow("%s, changed", name) << button << false;
            QTest::addRow("%s, gone", name) << button << true;
        }
    }
    void notTheFileShown() {
        QFETCH(int, button);
        QFETCH(bool, gone);
        const QString target = m_root + "target/";
        QVERIFY(QDir().mkpath(target));
        m_host.moveReviewed = [&](RunRecord&, const QString& path, QObject*) {
            MoveToLogic move(m_fresh.Run(), MoveCaller::FileVerification, path, -1,
                             FileVerificationPanel().Identity, FileVerificationPanel());
            move.Apply(target);
            return move.Applied();
        };
        ThePreferences().ShowRemoveWarning = false;
        if (gone)
            QVERIFY(QFile::remove(m_path));
        else
            WriteFixture(m_path, "rewritten");

        FileVerificationLogic logic(m_fresh.Run());
        QCOMPARE(logic.PressButton(button), button == 2 ? Outcome::Unload : Outcome::Hide);

        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, qint64(1));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, qint64(0));
        QCOMPARE(QFile::exists(m_path), !gone);
        if (!gone)
            QCOMPARE(ReadAll(m_path), QByteArray("rewritten"));
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
        QCOMPARE(m_host.messages,
                 QStringList{"'" + m_path +
                             (gone ? "' is already gone."
                                   : "' has changed since the search and was left alone.")});
        const QStringList entries = Entries();
        QCOMPARE(entries.size(), 15);
        QCOMPARE(entries.at(1), QLatin1Char(' ') + m_path.toLower());
        QCOMPARE(entries.at(11), gone ? QStringLiteral(" ACTION: Already gone")
                                      : QStringLiteral(" ACTION: Changed since the search"));
        m_host.moveReviewed = nullptr;
    }

    // Explore opens the real file; the day shown goes back when the file is ignored, closed
    // or the search cancelled, whatever the program that opened it did to the file.
    void exploreThenRestore_data() {
        QTest::addColumn<int>("ending"); // a button, or -1 for the close box
        QTest::newRow("ignore") << 0;
        QTest::newRow("close box") << -1;
        QTest::newRow("cancel") << 5;
    }
    void exploreThenRestore() {
        QFETCH(int, ending);
        const QDate shown = QDate::currentDate().addDays(-10);
        QCOMPARE(AccessDay(m_path), shown);
        FileVerificationLogic logic(m_fresh.Run());
        QCOMPARE(logic.Explore(), Outcome::Stay);
        QCOMPARE(m_platform.ShellCalls().size(), 1);
        QCOMPARE(m_platform.ShellCalls().first().path, m_path);
        QVERIFY(m_fresh.Run().RestoreAccessDate);
        SetFileTimes(m_path, DaysFromToday(0), QDateTime::currentDateTime());
        QCOMPARE(AccessDay(m_path), QDate::currentDate());

        m_host.answerBoxesWithDefault = false;
        if (ending < 0)
            logic.Unload();
        else
            logic.PressButton(ending);
        QCOMPARE(AccessDay(m_path), shown);
        QVERIFY(!m_fresh.Run().RestoreAccessDate);
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, qint64(1));
        // The close box counts the file but writes nothing for it.
        QCOMPARE(Entries().size(), ending < 0 ? 1 : 15);
    }

    // A file without an associated program is offered to the Open With dialog.
    void exploreWithoutAssociation() {
        m_platform.SetOpenResult(m_path, 31);
        FileVerificationLogic logic(m_fresh.Run());
        logic.Explore();
        QCOMPARE(m_host.openWith, QStringList{m_path});
        QVERIFY(m_fresh.Run().RestoreAccessDate);
    }

    // An unknown last-access day is never "restored", and the armed restore does not pass on
    // to the next file, which the user did not open.
    void unknownDayIsNotRestored() {
        FileVerificationPanel().AccessLabelTag = QStringLiteral(" Unknown");
        FileVerificationLogic logic(m_fresh.Run());
        logic.Explore();
        SetFileTimes(m_path, DaysFromToday(0), QDateTime::currentDateTime());
        m_host.answerBoxesWithDefault = false;
        QCOMPARE(logic.Cancel(), Outcome::Unload);
        QVERIFY(m_fresh.Run().CancelRequested);
        QCOMPARE(AccessDay(m_path), QDate::currentDate());
        QVERIFY(!m_fresh.Run().RestoreAccessDate);

        const QString next = Present(QStringLiteral("docs/Next.txt"), 20);
        SetFileTimes(next, DaysFromToday(-3), QDateTime::currentDateTime());
        logic.Ignore();
        QCOMPARE(AccessDay(next), QDate::currentDate().addDays(-3));
        QFile::remove(next);
    }

    // The folder picture and the Properties go to the file's own folder and real path.
    void folderAndProperties() {
        FileVerificationLogic logic(m_fresh.Run());
        logic.OpenFolder();
        QCOMPARE(m_platform.ShellCalls().last().path, m_root + QStringLiteral("docs/"));
        QCOMPARE(m_host.beeps, 0);

        FileVerificationPanel().Folder = m_root + QStringLiteral("gone/");
        logic.OpenFolder();
        QCOMPARE(m_host.beeps, 1);
        QCOMPARE(m_host.statusLines.last(),
                 QStringLiteral("Tidymoor was unable to open this folder."));
        QCOMPARE(m_host.sleeps, QList<int>{1000});

        // A folder no program opens is told in one message box, not passed over in silence.
        FileVerificationPanel().Folder = m_root + QStringLiteral("docs/");
        m_platform.SetOpenResult(FileVerificationPanel().Folder, 31);
        const qsizetype before = m_host.messages.size();
        logic.OpenFolder();
        QCOMPARE(m_host.messages.size(), before + 1);
        QVERIFY(m_host.messages.last().contains(m_root + QStringLiteral("docs/")));
        QCOMPARE(m_host.beeps, 1);

        logic.ShowProperties();
        QCOMPARE(m_host.properties, QStringList{m_path});
    }

    // Move goes through the Move To dialog's hook; its Apply unloads this dialog, which counts
    // the file as ignored. Without a hook the button does nothing.
    void moveThroughHook() {
        FileVerificationLogic logic(m_fresh.Run());
        QVERIFY(!m_host.HasMoveTo());
        QCOMPARE(logic.Move(), Outcome::Stay);

        QStringList asked;
        bool applied = false;
        m_host.moveReviewed = [&](RunRecord&, const QString& path, QObject*) {
            asked << path;
            return applied;
        };
        QCOMPARE(logic.Move(), Outcome::Stay);
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, qint64(0));
        applied = true;
        QCOMPARE(logic.Move(), Outcome::Unload);
        QCOMPARE(asked, (QStringList{m_path, m_path}));
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, qint64(1));
        m_host.moveReviewed = nullptr;
    }
};

QTEST_GUILESS_MAIN(FileVerificationLogicTest)
#include "tst_fileverificationlogic.moc"
