// SPDX-License-Identifier: GPL-3.0-or-later
// Recycle from the map acts only on the entry that was measured.

#include "SpaceFixture.h"

#include "tools/spacemap/SpaceMeasure.h"
#include "tools/spacemap/SpaceRecycle.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <utime.h>

namespace {

// Compares the full path with that of each node in index order, so a folder is found only when the
// path carries its trailing slash, as in "tree/sub/". A path the tree does not hold gives NoNode,
// which must not be used as an index.
quint32 NodeOf(const SpaceTree& tree, const QString& path) {
    for (quint32 i = 0; i < tree.Count(); ++i) {
        if (tree.Path(i) == path)
            return i;
    }
    return SpaceNode::NoNode;
}

} // namespace

// The tests share one pattern: measure a real folder, alter the disk behind the map's back or
// leave it alone, call RecycleFromMap on a node, then check the result code, the disk, the trash
// and the root's total. Qt Test runs init() before each test function and each data row, so
// changes made by one case do not reach the next.
class TestSpaceRecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // Replacing the pointer deletes the previous QTemporaryDir and its directory with it, so
        // the trash starts out empty for the new case.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_root = m_dir->path() + QLatin1Char('/');
        // The trash lives below XDG_DATA_HOME, so recycled entries land in data/Trash here and not
        // in the trash of whoever runs the tests. "data" sits beside "tree", which keeps it out of
        // what is measured.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root + "data"));
        WriteBytes(m_root + "tree/keep.bin", 20000);
        WriteBytes(m_root + "tree/sub/target.bin", 50000);
        WriteBytes(m_root + "tree/sub/other.bin", 8000);
    }
    void cleanup() { qunsetenv("XDG_DATA_HOME"); }

    // "change" is applied to target.bin whatever the target is. A target with a trailing slash
    // names a folder.
    void onlyTheMeasuredEntry_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("recycled");
        QTest::newRow("unchanged file") << "none"
                                        << "tree/sub/target.bin" << true;
        QTest::newRow("unchanged folder") << "none"
                                          << "tree/sub/" << true;
        QTest::newRow("grown") << "append"
                               << "tree/sub/target.bin" << false;
        // Content differs while the size stays at 50000, so a comparison of sizes would miss it.
        QTest::newRow("rewritten, same size") << "rewrite"
                                              << "tree/sub/target.bin" << false;
        QTest::newRow("another file, same size and time") << "replace"
                                                          << "tree/sub/target.bin" << false;
        QTest::newRow("now a folder") << "folder"
                                      << "tree/sub/target.bin" << false;
        QTest::newRow("gone") << "remove"
                              << "tree/sub/target.bin" << false;
    }
    void onlyTheMeasuredEntry() {
        QFETCH(QString, change);
        QFETCH(QString, target);
        QFETCH(bool, recycled);
        MeasureResult result = MeasureSpace(m_root + "tree");
        // Must come before the dereference below: a failed QCOMPARE returns from the test
        // function.
        QCOMPARE(result.status, MeasureResult::Done);
        SpaceTree& tree = *result.tree;
        const quint32 node = NodeOf(tree, m_root + target);
        QVERIFY(node != SpaceNode::NoNode);
        // Both figures are copied before recycling, because RecycleFromMap updates the totals in
        // this same tree.
        const quint64 before = tree.Node(0).allocated;
        const quint64 freed = tree.Node(node).allocated;

        const QString path = m_root + "tree/sub/target.bin";
        struct stat old;
        // Read before the change, since "replace" needs the original times after the original file
        // is gone.
        QVERIFY(::stat(QFile::encodeName(path).constData(), &old) == 0);
        if (change == "append") {
            // The QFile closes at the end of this block, so the four bytes are on disk before
            // recycling. Allocated space may well not move: with 4096-byte blocks, 50000 and 50004
            // bytes both take 13 blocks.
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write("more");
        } else if (change == "rewrite") {
            QTest::qWait(20); // a later write time than the measured one
            WriteBytes(path, 50000, 'y');
        } else if (change == "replace") {
            QVERIFY(QFile::remove(path));
            // The new file is written under another name and then renamed, so the path leads to a
            // file that was not there when the tree was measured.
            WriteBytes(m_root + "tree/sub/stranger.bin", 50000);
            QVERIFY(QFile::rename(m_root + "tree/sub/stranger.bin", path));
            // utimensat takes the access time first, then the modification time. Afterwards name,
            // size and both of these times match the measured file; the change time cannot be set
            // this way and moves to the present.
            struct timespec times[2] = {old.st_atim, old.st_mtim};
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
        } else if (change == "folder") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        } else if (change == "remove") {
            QVERIFY(QFile::remove(path));
        }

        const SpaceRecycleResult r = RecycleFromMap(tree, node);
        QString shown = m_root + target;
        // Without the chop, section() below would return an empty name for a folder. With it,
        // "tree/sub/" becomes "tree/sub" and the name "sub". The messages also quote the path
        // without the slash.
        if (shown.endsWith(QLatin1Char('/')))
            shown.chop(1);
        if (recycled) {
            QCOMPARE(r.code, SpaceRecycleResult::Done);
            QVERIFY(!QFileInfo::exists(shown));
            const QString name = shown.section(QLatin1Char('/'), -1);
            // A trashed entry has two halves: the data under files/ and a record of the same name
            // plus ".trashinfo" under info/.
            QVERIFY(QFileInfo::exists(m_root + "data/Trash/files/" + name));
            QVERIFY(QFileInfo::exists(m_root + "data/Trash/info/" + name + ".trashinfo"));
            // The total drops without a new measurement. For the folder row this holds only if the
            // folder's own figure includes the files below it.
            QCOMPARE(tree.Node(0).allocated, before - freed);
            // The node keeps its index and is only flagged, so indexes held elsewhere still point
            // at the same entries.
            QVERIFY(tree.Node(node).flags & SpaceNode::Removed);
            QVERIFY(QFileInfo::exists(m_root + "tree/keep.bin"));
        } else {
            // A missing entry and an altered one are told apart, since the map treats their sizes
            // differently.
            QCOMPARE(r.code,
                     change == "remove" ? SpaceRecycleResult::Gone : SpaceRecycleResult::Changed);
            QCOMPARE(r.message, "'" + shown +
                                    (change == "remove"
                                         ? "' is already gone."
                                         : "' has changed since the search and was left alone."));
            // What is gone frees nothing: the map stops counting it. A changed entry is still
            // there and still counts.
            QCOMPARE(tree.Node(0).allocated, change == "remove" ? before - freed : before);
            QVERIFY(!QFileInfo::exists(m_root + "data/Trash/files/target.bin"));
            if (change != "remove")
                QVERIFY(QFileInfo::exists(path));
        }
    }

    // What the desktop's trash tools list is what the map sent there.
    void recycledFileShowsInTrashList() {
        // An optional outside program, so its absence skips the test and does not fail it.
        if (QStandardPaths::findExecutable(QStringLiteral("trash-list")).isEmpty())
            QSKIP("trash-list is not installed");
        MeasureResult result = MeasureSpace(m_root + "tree");
        QCOMPARE(result.status, MeasureResult::Done);
        const quint32 node = NodeOf(*result.tree, m_root + "tree/sub/target.bin");
        QCOMPARE(RecycleFromMap(*result.tree, node).code, SpaceRecycleResult::Done);
        QProcess list;
        // The child process inherits XDG_DATA_HOME from init() and therefore lists the temporary
        // trash.
        list.start(QStringLiteral("trash-list"), {});
        QVERIFY(list.waitForFinished(30000));
        // The search is for the original path, which the listing can show only if the trash record
        // holds it correctly.
        QVERIFY2(QString::fromUtf8(list.readAllStandardOutput())
                     .contains(m_root + "tree/sub/target.bin"),
                 "trash-list does not show the file");
    }

    // Recycling from a folder changes the folder's times; the map knows that was its own doing.
    void folderAfterOneOfItsFiles() {
        MeasureResult result = MeasureSpace(m_root + "tree");
        SpaceTree& tree = *result.tree;
        QTest::qWait(20); // so that the removal gives the folder a later time
        QCOMPARE(RecycleFromMap(tree, NodeOf(tree, m_root + "tree/sub/target.bin")).code,
                 SpaceRecycleResult::Done);
        // The folder's modification time no longer equals the measured one, yet this must give
        // Done and not Changed.
        QCOMPARE(RecycleFromMap(tree, NodeOf(tree, m_root + "tree/sub/")).code,
                 SpaceRecycleResult::Done);
        // other.bin travelled inside its folder, whereas target.bin had already gone to the trash
        // on its own.
        QVERIFY(QFileInfo::exists(m_root + "data/Trash/files/sub/other.bin"));
        // What is left is what du finds there now.
        QCOMPARE(tree.Node(0).allocated,
                 ReadUsageLines(RunDu({"-x", "-B1", "-s", m_root + "tree"})).at(m_root + "tree"));
    }

    void twiceIsRefused() {
        MeasureResult result = MeasureSpace(m_root + "tree");
        const quint32 node = NodeOf(*result.tree, m_root + "tree/keep.bin");
        QCOMPARE(RecycleFromMap(*result.tree, node).code, SpaceRecycleResult::Done);
        // Puts a file of the same name and size back, so the path exists again. The refusal must
        // then come from the node having been recycled already, and the newcomer must survive.
        WriteBytes(m_root + "tree/keep.bin", 20000);
        QCOMPARE(RecycleFromMap(*result.tree, node).code, SpaceRecycleResult::Gone);
        QVERIFY(QFileInfo::exists(m_root + "tree/keep.bin"));
    }

    // A folder goes only as it was measured: a change anywhere below it, not only to the
    // folder's own entry, leaves it where it is.
    void folderChangedBelow_data() {
        // Adding, removing or renaming a file in tree/a/b alters the times of b but not those of
        // tree/a, and writing to c.bin alters neither folder. Looking at tree/a alone would miss
        // these rows.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("recycled");
        QTest::newRow("unchanged") << "none" << true;
        QTest::newRow("file two levels down grown") << "append" << false;
        QTest::newRow("file two levels down rewritten, same size") << "rewrite" << false;
        QTest::newRow("file added two levels down") << "add" << false;
        QTest::newRow("file two levels down removed") << "remove" << false;
        QTest::newRow("file two levels down renamed") << "rename" << false;
        QTest::newRow("folder one level down swapped for a copy") << "swap" << false;
    }
    void folderChangedBelow() {
        QFETCH(QString, change);
        QFETCH(bool, recycled);
        const QString deep = m_root + "tree/a/b/c.bin";
        // Written before measuring, so that the tree knows tree/a, tree/a/b and both files.
        WriteBytes(deep, 30000);
        WriteBytes(m_root + "tree/a/b/d.bin", 1000);
        MeasureResult result = MeasureSpace(m_root + "tree");
        QCOMPARE(result.status, MeasureResult::Done);
        SpaceTree& tree = *result.tree;
        const quint32 node = NodeOf(tree, m_root + "tree/a/");
        QVERIFY(node != SpaceNode::NoNode);
        const quint64 before = tree.Node(0).allocated;

        if (change == "append") {
            QFile f(deep);
            QVERIFY(f.open(QIODevice::Append));
            QCOMPARE(f.write("more"), qint64(4));
        } else if (change == "rewrite") {
            // Gives the rewritten file a later write time, as its size stays at 30000.
            QTest::qWait(20);
            WriteBytes(deep, 30000, 'y');
        } else if (change == "add") {
            WriteBytes(m_root + "tree/a/b/new.bin", 10);
        } else if (change == "remove") {
            QVERIFY(QFile::remove(deep));
        } else if (change == "rename") {
            // Size and content stay as they were; the name alone differs.
            QVERIFY(QFile::rename(deep, m_root + "tree/a/b/e.bin"));
        } else if (change == "swap") {
            // The copy has the same names and sizes as the original, but the folder and the files
            // in it are new ones.
            WriteBytes(m_root + "tree/a/b2/c.bin", 30000);
            WriteBytes(m_root + "tree/a/b2/d.bin", 1000);
            QVERIFY(QDir(m_root + "tree/a/b").removeRecursively());
            QVERIFY(QFile::rename(m_root + "tree/a/b2", m_root + "tree/a/b"));
        }

        const SpaceRecycleResult r = RecycleFromMap(tree, node);
        // Looked up once after the call, for use by both outcomes. Recycling tree/a would put it
        // in the trash as "a".
        const bool inTrash = QFileInfo::exists(m_root + "data/Trash/files/a");
        if (recycled) {
            QCOMPARE(r.code, SpaceRecycleResult::Done);
            QVERIFY(inTrash);
            QVERIFY(!QFileInfo::exists(m_root + "tree/a"));
            return;
        }
        QCOMPARE(r.code, SpaceRecycleResult::Changed);
        QCOMPARE(r.message,
                 "'" + m_root + "tree/a' has changed since the search and was left alone.");
        QVERIFY(!inTrash);
        QVERIFY(QFileInfo::exists(m_root + "tree/a/b"));
        // A refusal must leave the map as it was: same total, and the node not flagged as removed.
        QCOMPARE(tree.Node(0).allocated, before);
        QVERIFY(!(tree.Node(node).flags & SpaceNode::Removed));
    }

private:
    // Owns the directory on disk, which lasts until the next init() or the end of the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Ends with a slash, so relative paths are simply appended.
    QString m_root;
};

QTEST_GUILESS_MAIN(TestSpaceRecycle)
#include "tst_spacerecycle.moc"
