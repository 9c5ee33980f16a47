/*
 * Runs quick cleans and then --undo through the command-line entry point, inside one process, and
 * compares files, trash and output text. Each test starts from four small files in folders a to d,
 * with the program home and the trash both redirected below a temporary directory. The disk is
 * changed by hand between a run and its undo to make the cases where a file cannot go back.
 */
#include "EngineFixtures.h"

#include "app/CommandLine.h"
#include "app/ProgramFolder.h"
#include "platform/LinuxTrash.h"
#include "platform/PathCodec.h"
#include "search/RecycleRecord.h"
#include "search/SearchState.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// Undoing the last run that sent files to the trash: each file back where it was, exactly as
// it was, never over another file, and only once.

class RecycleRecordTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingHost m_host;
    QString m_tree;

    QString Trash() const { return m_dir.path() + "/xdg/Trash/"; }

    // Returns the exit status of one request. The text is collected in local buffers and assigned
    // over the caller's arrays, so output of an earlier run does not mix with that of a later one.
    int Run(const QString& request, QByteArray* outText = nullptr, QByteArray* errText = nullptr) {
        QByteArray out, err;
        QBuffer o(&out), e(&err);
        o.open(QIODevice::WriteOnly);
        e.open(QIODevice::WriteOnly);
        StartRequest r;
        r.kind = request == "--undo" ? StartKind::Undo : StartKind::QuickClean;
        r.commandLine = request;
        const int status = RunCommandLine(r, o, e);
        // The runs share one process, so the state of this one is cleared before the next begins.
        ResetSearch(QuickCleanPanel);
        if (outText)
            *outText = out;
        if (errText)
            *errText = err;
        return status;
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", (m_dir.path() + "/xdg").toUtf8());
        qputenv("TIDYMOOR_HOME", (m_dir.path() + "/home").toUtf8());
        QVERIFY(QDir().mkpath(m_dir.path() + "/home"));
        PrepareProgramFolder();
        // The previous test's trash was deleted with its directory, so a remembered location must
        // not be used again.
        LinuxTrash::ForgetTrashCans();
        m_tree = m_dir.path() + "/tree/";
        for (const char* f : {"a", "b", "c", "d"}) {
            QVERIFY(QDir().mkpath(m_tree + f));
            WriteFixture(m_tree + f + "/" + f + ".tmp", QByteArray("content of ") + f);
        }
        ResetSearch(QuickCleanPanel);
    }
    void cleanup() {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void undoPutsBackWhatItCanAndNamesTheRest() {
        const QString c = m_tree + "c/c.tmp";
        // Mode 0604 and a write time 40 days back are unusual on purpose: a restore that made a
        // new file with default mode and the current time would show.
        QVERIFY(::chmod(PathCodec::Encode(c).constData(), 0604) == 0);
        const QDateTime written = QDateTime::currentDateTime().addDays(-40);
        QVERIFY(SetFileTimes(c, DaysFromToday(-20), written));
        struct stat before;
        QVERIFY(::stat(PathCodec::Encode(c).constData(), &before) == 0);

        QCOMPARE(Run("?QR " + m_tree + ",*.tmp"), 0);
        QCOMPARE(QDir(Trash() + "files").entryList(QDir::Files).size(), 4);
        WriteFixture(m_tree + "a/a.tmp", "someone else's"); // its place taken
        QVERIFY(QDir(m_tree + "b").removeRecursively());    // its folder gone
        QVERIFY(QFile::remove(Trash() + "files/d.tmp"));    // no longer in the trash

        QByteArray out, err;
        // Of the four files only c can return: a finds its place taken, b has no folder and d is
        // missing from the trash. Three files left behind make the status 1.
        QCOMPARE(Run("--undo", &out, &err), 1);
        QCOMPARE(out, QByteArray("1 file(s) restored.\n"));
        for (const char* f : {"a", "b", "d"})
            QVERIFY2(err.contains("'" + PathCodec::Encode(m_tree) + f + "/" + f +
                                  ".tmp' was not restored"),
                     err.constData());

        QCOMPARE(ReadAll(c), QByteArray("content of c"));
        struct stat after;
        QVERIFY(::stat(PathCodec::Encode(c).constData(), &after) == 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        // An equal inode number means the file itself was renamed back, not copied.
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(!QFile::exists(Trash() + "info/c.tmp.trashinfo"));
        // Nothing overwritten, nothing lost.
        QCOMPARE(ReadAll(m_tree + "a/a.tmp"), QByteArray("someone else's"));
        QCOMPARE(ReadAll(Trash() + "files/a.tmp"), QByteArray("content of a"));
        QCOMPARE(ReadAll(Trash() + "files/b.tmp"), QByteArray("content of b"));

        // Once only.
        QCOMPARE(Run("--undo", &out, &err), 1);
        // The first undo used up the record, although a and b still lie in the trash.
        QVERIFY(err.contains("There is no removal to undo."));
        QCOMPARE(ReadAll(Trash() + "files/a.tmp"), QByteArray("content of a"));
    }

    // A new removal run replaces the record: the undo takes back only that run's files.
    void newRunReplacesRecord() {
        QCOMPARE(Run("?QR " + m_tree + "a,*.tmp"), 0);
        QCOMPARE(Run("?QR " + m_tree + "b,*.tmp"), 0);
        QByteArray out;
        QCOMPARE(Run("--undo", &out), 0);
        // Two runs trashed one file each, so a count of 2 here would mean the records had been
        // added together.
        QCOMPARE(out, QByteArray("1 file(s) restored.\n"));
        QVERIFY(QFile::exists(m_tree + "b/b.tmp"));
        QVERIFY(!QFile::exists(m_tree + "a/a.tmp"));
        // A run that deletes leaves nothing to put back, and the record of the last one is gone.
        QCOMPARE(Run("?QK " + m_tree + "c,*.tmp"), 0);
        QCOMPARE(Run("--undo", &out), 1);
    }
};

QTEST_GUILESS_MAIN(RecycleRecordTest)
#include "tst_recyclerecord.moc"
