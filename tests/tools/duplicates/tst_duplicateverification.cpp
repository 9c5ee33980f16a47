#include "DuplicateFixture.h"
#include "DuplicateTestHost.h"
#include "TestFixture.h"

#include "platform/FakePlatform.h"
#include "search/RemoveFile.h"
#include "search/SearchLog.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "tools/duplicates/FindDuplicates.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace DuplicateFixture;

// The Duplicate Verification dialog's buttons, pressed on a fixture tree.
class DuplicateVerificationTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    FakePlatform m_platform;
    DuplicateTestHost m_host;

    static constexpr qint64 Cluster = 4096;

    void Fill(DuplicateVerificationLogic& review, const QStringList& rels) {
        for (const QString& rel : rels) {
            MakeFile(m_root + rel);
            const qsizetype slash = rel.lastIndexOf('/');
            review.AddInformation(rel.mid(slash + 1), m_root + rel.left(slash + 1), "N/A", 1,
                                  QVariant(QDate::currentDate()));
        }
        review.ShadeAll();
        review.SetVisible(true);
    }
    QStringList Names(const DuplicateVerificationLogic& review) const {
        QStringList out;
        for (const DuplicateRow& r : review.Rows())
            out << r.FullPath().mid(m_root.size());
        return out;
    }
    QDate AccessDay(const QString& path) {
        FindData fd;
        if (!ThePlatform().Describe(path, fd))
            return {};
        return FileTimeDay(fd.lastAccessTime);
    }
    void SetAccessDay(const QString& path, const QDate& day) {
        const QDateTime t(day, QTime(9, 0));
        QVERIFY(ThePlatform().SetLastAccessTime(path, RawTime{t.toSecsSinceEpoch(), 0, true}));
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fresh.UseTempHome()); }
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        // The home trash on the fixture's own device, so recycling really moves files there.
        m_fresh.SetEnv("XDG_DATA_HOME", (m_root + "xdg").toUtf8());
        m_fresh.UsePlatform(m_platform);
        m_platform.SetFreeSpace(ThePlatform().MountRootOf(m_root),
                                FreeSpaceBasic{1, quint64(Cluster), 1000, 100000});
        m_host = DuplicateTestHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
        TheSearch().SearchMode = SearchModeCode::Duplicates;
    }
    void cleanup() {
        m_fresh.EndTest();
        m_platform.Reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Every button once over a run of five sets: files, counters and the whole log.
    void buttonsOnFixtureTree() {
        const QString dest = m_root + "kept/";
        QDir().mkpath(dest);
        for (const char* rel :
             {"a/report.txt", "b/report.txt", "c/report.txt", "a/notes.txt", "b/notes.txt",
              "a/todo.txt", "b/todo.txt", "a/zeta.txt", "b/zeta.txt", "a/zz.txt", "b/zz.txt"}) {
            MakeFile(m_root + rel);
            Collect(m_root + rel);
        }
        m_host.moveDuplicate = [&](DuplicateVerificationLogic& review, int row,
                                   const QString& path) {
            // What the Move To dialog does for this caller after a successful move.
            if (RemoveFile(path, dest, RemoveOperation::Move) == RemoveStatus::Done) {
                LogMoveRecord(path, dest);
                review.RelocateRow(row, dest);
            }
        };
        TheSearch().ShowRemoveWarning = true;
        m_host.formAnswers = {1};
        m_host.answers = {MsgResult::Yes};
        QStringList fileLabels;
        m_host.review = [&](DuplicateVerificationLogic& review) {
            switch (m_host.sets.size()) {
            case 1: // notes.txt: move the first, then go on
                review.SelectRow(0);
                review.Move();
                fileLabels << review.FileNameLabel();
                review.Next();
                break;
            case 2: // report.txt: recycle the second, delete the one moved up, then the last alone
                review.SelectRow(1);
                review.Recycle();
                fileLabels << review.FileNameLabel();
                review.Delete();
                fileLabels << review.FileNameLabel();
                review.SelectRow(0);
                QVERIFY(review.Visible());
                review.Next();
                break;
            case 3: // todo.txt: the close box
                review.Unload();
                break;
            case 4: // zeta.txt: Cancel, answered Yes
                review.Cancel();
                break;
            default:
                QFAIL("a set was shown after Cancel");
            }
        };

        QVERIFY(OpenSearchLog({QStringLiteral("DUPLICATE *.txt")}));
        FindDuplicateSets();
        QVERIFY(WriteLogSummary());
        CloseSearchLog();

        QCOMPARE(m_host.sets.size(), 4);
        QCOMPARE(fileLabels, QStringList({dest + "notes.txt", m_root + "c/report.txt", QString()}));
        QVERIFY(QFile::exists(dest + "notes.txt"));
        QVERIFY(!QFile::exists(m_root + "a/notes.txt"));
        QVERIFY(QFile::exists(m_root + "a/report.txt"));
        QVERIFY(!QFile::exists(m_root + "b/report.txt"));
        QCOMPARE(
            QDir(m_root + "xdg/Trash/files").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{"report.txt"});
        QVERIFY(!QFile::exists(m_root + "c/report.txt"));
        for (const char* rel : {"a/todo.txt", "b/todo.txt", "a/zeta.txt", "b/zeta.txt"})
            QVERIFY2(QFile::exists(m_root + rel), rel);
        const SearchState& s = TheSearch();
        QCOMPARE(s.RemovedCount, 2);
        QCOMPARE(s.BytesReclaimed, 2 * Cluster);
        QCOMPARE(s.CriteriaMatchCount, 2 + 3 + 2 + 2);
        QVERIFY(s.CancelRequested);
        QCOMPARE(m_host.formTexts,
                 QStringList{"2:This will permanently remove the file. Do you wish to continue?"});
        QCOMPARE(m_host.MessageTexts(), QStringList{"Are you sure you want to cancel the search?"});

        QFile f(SearchLogPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList log = QString::fromUtf8(f.readAll()).split("\r\n");
        QVERIFY(log[0].startsWith("This Tidymoor search was made on "));
        const QString day = Today();
        QStringList expected{"",   "Search Criteria:", "DUPLICATE *.txt", "", "Search Results:", "",
                             "# 1"};
        expected << MemberLines(m_root + "a/notes.txt", "N/A", 1, day)
                 << MemberLines(m_root + "b/notes.txt", "N/A", 1, day) << "    ACTION: Moved"
                 << "        FILE: " + (m_root + "a/notes.txt").toLower()
                 << "        MOVED TO: " + dest.toLower() << ""
                 << ""
                 << "# 2" << MemberLines(m_root + "a/report.txt", "N/A", 1, day)
                 << MemberLines(m_root + "b/report.txt", "N/A", 1, day)
                 << MemberLines(m_root + "c/report.txt", "N/A", 1, day)
                 << "    ACTION: Recycle Bin-" + m_root + "b/report.txt"
                 << "    ACTION: Deleted-" + m_root + "c/report.txt"
                 << ""
                 << ""
                 << "# 3" << MemberLines(m_root + "a/todo.txt", "N/A", 1, day)
                 << MemberLines(m_root + "b/todo.txt", "N/A", 1, day) << ""
                 << ""
                 << "# 4" << MemberLines(m_root + "a/zeta.txt", "N/A", 1, day)
                 << MemberLines(m_root + "b/zeta.txt", "N/A", 1, day) << " ACTION: Cancel Search"
                 << ""
                 << ""
                 << ""
                 << ""
                 << ""
                 << "Files matching the file type(s) specified:  11"
                 << "Matching the search criteria:  9"
                 << "Total space reclaimed:  " + QString::number(2 * Cluster) << "Files removed:  2"
                 << "Files ignored:  0"
                 << "";
        QCOMPARE(log.mid(1), expected);
    }

    // Removal moves the rows below up; the highlight stays on its position, shading stays.
    void removingRows() {
        DuplicateVerificationLogic review;
        Fill(review, {"a/f.txt", "b/f.txt", "c/f.txt"});
        QVERIFY(review.RowShaded(1));
        QVERIFY(!review.RowShaded(2));
        review.SelectRow(1);
        review.Recycle();
        QCOMPARE(Names(review), QStringList({"a/f.txt", "c/f.txt"}));
        QCOMPARE(review.SelectedRow(), 1);
        QCOMPARE(review.FileNameLabel(), m_root + "c/f.txt");
        QVERIFY(review.RowShaded(1));

        // The last row of the list: no selection after it, the path label empty but shown.
        review.Delete();
        QCOMPARE(Names(review), QStringList({"a/f.txt"}));
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        QVERIFY(review.FileNameLabel().isEmpty());
        QVERIFY(review.FileNameLabelVisible());
        review.Recycle();
        QCOMPARE(m_host.beeps, 1);
        QCOMPARE(TheSearch().RemovedCount, 2);

        // The only file left: the set ends as Next ends it.
        review.SelectRow(0);
        review.Delete();
        QVERIFY(!review.Visible());
        QCOMPARE(review.RowCount(), 0);
        QCOMPARE(m_host.status.last(), QStringLiteral("Checking..."));
        QCOMPARE(TheSearch().RemovedCount, 3);
        QVERIFY(!QFile::exists(m_root + "a/f.txt"));
    }

    void failedRemovalsChangeNothing_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("formAnswer");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("recycling fails")
            << 3 << true << 1 << QStringList{"Could not send '%1' to the Recycle Bin.\n\nno trash"};
        QTest::newRow("deleting fails")
            << 4 << true << 1 << QStringList{"Could not remove '%1'.\n\nbusy"};
        QTest::newRow("delete refused at the question") << 4 << false << 2 << QStringList();
    }
    void failedRemovalsChangeNothing() {
        QFETCH(int, button);
        QFETCH(bool, force);
        QFETCH(int, formAnswer);
        QFETCH(QStringList, messages);
        TheSearch().ShowRemoveWarning = true;
        m_host.formAnswers = {formAnswer};
        if (force) {
            m_platform.ForceMoveToTrash(FileOpResult{FileOpResult::Failed, "no trash"});
            m_platform.ForceDeleteFile(FileOpResult{FileOpResult::Failed, "busy"});
        }
        DuplicateVerificationLogic review;
        Fill(review, {"a/f.txt", "b/f.txt"});
        QVERIFY(OpenSearchLog({"DUPLICATE f.txt"}));
        review.SelectRow(0);
        review.PressButton(button);
        CloseSearchLog();
        QCOMPARE(review.RowCount(), 2);
        QCOMPARE(review.SelectedRow(), 0);
        QVERIFY(QFile::exists(m_root + "a/f.txt"));
        QCOMPARE(TheSearch().RemovedCount, 0);
        QCOMPARE(TheSearch().BytesReclaimed, 0);
        QCOMPARE(ResultLines(), QStringList());
        for (QString& m : messages)
            m = m.arg(m_root + "a/f.txt");
        QCOMPARE(m_host.MessageTexts(), messages);
    }

    void arrowKeys() {
        DuplicateVerificationLogic review;
        Fill(review, {"a/f.txt", "b/f.txt", "c/f.txt"});
        review.KeyDown();
        review.KeyUp();
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        QVERIFY(!review.FileNameLabelVisible());
        review.SelectRow(0);
        review.KeyUp();
        QCOMPARE(review.SelectedRow(), 0);
        review.KeyDown();
        review.KeyDown();
        review.KeyDown();
        QCOMPARE(review.SelectedRow(), 2);
        QCOMPARE(review.FileNameLabel(), m_root + "c/f.txt");
        QVERIFY(review.FoldersIconVisible());
    }

    // Explore arms the restore of the last-access day; the close box carries it out, Next
    // carries it over to the next set, and the end of the review carries it out at the latest.
    void exploreRestoresAccessDay() {
        const QDate old = QDate::currentDate().addDays(-10);
        for (const char* rel : {"a/x.txt", "b/x.txt", "a/y.txt", "b/y.txt"}) {
            MakeFile(m_root + rel);
            SetAccessDay(m_root + rel, old);
            Collect(m_root + rel);
        }
        m_platform.SetOpenResult(m_root + "a/x.txt", 31);
        bool carried = false;
        m_host.review = [&](DuplicateVerificationLogic& review) {
            review.SelectRow(0);
            const QString path = review.FileNameLabel();
            if (m_host.sets.size() == 1) {
                review.Explore();
                QVERIFY(TheSearch().RestoreAccessDate);
                SetAccessDay(path, QDate::currentDate()); // the program it was handed to read it
                review.Unload();
                QCOMPARE(AccessDay(path), old);
            } else {
                review.Explore();
                SetAccessDay(path, QDate::currentDate());
                review.Next();
            }
            carried = TheSearch().RestoreAccessDate;
        };
        QVERIFY(OpenSearchLog({"DUPLICATE *.txt"}));
        FindDuplicateSets();
        CloseSearchLog();
        QCOMPARE(m_host.sets.size(), 2);
        QCOMPARE(m_host.openWith, QStringList{m_root + "a/x.txt"});
        QVERIFY(carried);
        QVERIFY(!TheSearch().RestoreAccessDate);
        QCOMPARE(AccessDay(m_root + "a/y.txt"), old);
    }

    // Explore and Move without a selection only beep; a file without a date arms nothing.
    void nothingSelected() {
        DuplicateVerificationLogic review;
        Fill(review, {"a/f.txt", "b/f.txt"});
        review.Explore();
        review.Move();
        review.Recycle();
        review.Delete();
        review.OpenFolder();
        QCOMPARE(m_host.beeps, 4);
        QCOMPARE(m_platform.ShellCalls().size(), 0);

        DuplicateVerificationLogic undated;
        MakeFile(m_root + "c/g.txt");
        undated.AddInformation("g.txt", m_root + "c/", "N/A", 1, QVariant(QString(" Unknown")));
        undated.SelectRow(0);
        undated.Explore();
        QVERIFY(!TheSearch().RestoreAccessDate);
        QCOMPARE(m_platform.ShellCalls().size(), 1);
    }

    void openFolder() {
        DuplicateVerificationLogic review;
        Fill(review, {"a/f.txt", "b/f.txt"});
        review.SelectRow(1);
        review.OpenFolder();
        QCOMPARE(m_platform.ShellCalls().size(), 1);
        QCOMPARE(m_platform.ShellCalls()[0].path, m_root + "b/");
        QCOMPARE(m_host.beeps, 0);
        m_platform.SetOpenResult(m_root + "b/", 2);
        review.OpenFolder();
        QCOMPARE(m_host.beeps, 1);
        QCOMPARE(m_host.status.last(), QStringLiteral("Tidymoor was unable to open this folder."));
        QCOMPARE(m_host.sleptMs, 1000);
    }

    // Move hands the file to the Move To dialog and then shows the file where it is now.
    void moveDisarmsTheRestore() {
        DuplicateVerificationLogic review;
        Fill(review, {"a/f.txt", "b/f.txt"});
        QVERIFY(!m_host.HasMoveTo());
        review.SelectRow(1);
        review.Explore();
        QVERIFY(TheSearch().RestoreAccessDate);
        int calls = 0;
        m_host.moveDuplicate = [&](DuplicateVerificationLogic& r, int row, const QString& path) {
            ++calls;
            QCOMPARE(row, 1);
            QCOMPARE(path, m_root + "b/f.txt");
            r.RelocateRow(row, m_root + "elsewhere/");
        };
        review.Move();
        QCOMPARE(calls, 1);
        QVERIFY(!TheSearch().RestoreAccessDate);
        QCOMPARE(review.FileNameLabel(), m_root + "elsewhere/f.txt");
        QCOMPARE(review.Rows()[1].location, m_root + "elsewhere/");
    }
};

QTEST_GUILESS_MAIN(DuplicateVerificationTest)
#include "tst_duplicateverification.moc"
