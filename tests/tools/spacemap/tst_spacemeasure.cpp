// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement against du, and what it passes over.

#include "PlatformSwap.h"
#include "SpaceFixture.h"

#include "groups/Groups.h"
#include "platform/FakePlatform.h"
#include "tools/spacemap/SpaceMeasure.h"
#include "tools/spacemap/TypeClassifier.h"
#include "tools/spacemap/UsageCommand.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <fcntl.h>
#include <limits>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>

namespace {

QString Usage(const QString& folder, int depth, bool apparent, int* status = nullptr) {
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    const int code = RunUsage(folder, depth, apparent, o, e);
    if (status)
        *status = code;
    return out;
}

QStringList TreePaths(const SpaceTree& tree) {
    QStringList paths;
    for (quint32 i = 0; i < tree.Count(); ++i)
        paths << tree.Path(i);
    return paths;
}

bool Run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Unmounts what a test mounted, also when a check failed halfway.
struct Mounts {
    QStringList points;
    ~Mounts() {
        for (auto it = points.crbegin(); it != points.crend(); ++it)
            Run(QStringLiteral("umount"), {QStringLiteral("-l"), *it});
    }
};

// What a measurement says of every entry, by path: its totals and whether it only repeats
// an inode counted elsewhere.
std::map<QString, std::tuple<quint64, quint64, bool>> Facts(const SpaceTree& tree) {
    std::map<QString, std::tuple<quint64, quint64, bool>> facts;
    for (quint32 i = 0; i < tree.Count(); ++i) {
        const SpaceNode& n = tree.Node(i);
        facts[tree.Path(i)] = {n.allocated, n.apparent, bool(n.flags & SpaceNode::RepeatedInode)};
    }
    return facts;
}

// The count largest folders or files below folder, found the slow way: every node whose
// chain of parents reaches folder.
std::vector<quint32> LargestByParents(const SpaceTree& tree, quint32 folder, bool folders,
                                      size_t count) {
    std::vector<quint32> below;
    for (quint32 i = 1; i < tree.Count(); ++i) {
        const SpaceNode& n = tree.Node(i);
        if (n.folder() != folders || n.allocated == 0 ||
            (n.flags & (SpaceNode::Removed | SpaceNode::RepeatedInode)))
            continue;
        quint32 up = tree.Parent(i);
        while (up != folder && up != SpaceNode::NoNode)
            up = tree.Parent(up);
        if (up == folder)
            below.push_back(i);
    }
    std::sort(below.begin(), below.end(), [&](quint32 a, quint32 b) {
        return tree.Node(a).allocated != tree.Node(b).allocated
                   ? tree.Node(a).allocated > tree.Node(b).allocated
                   : a < b;
    });
    below.resize(std::min(below.size(), count));
    return below;
}

} // namespace

class TestSpaceMeasure : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Many threads read the folders at once; what they find must be what one thread finds,
    // down to which of several links to an inode carries its bytes.
    void threadsMeasureWhatOneThreadMeasures() {
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        // Enough folders that the other threads are up and take some of them.
        for (int a = 0; a < 30; ++a) {
            for (int b = 0; b < 10; ++b) {
                const QString folder = root + QStringLiteral("a%1/b%2/").arg(a).arg(b);
                for (int f = 0; f < 6; ++f)
                    WriteBytes(folder + QStringLiteral("f%1.dat").arg(f), 1000 * (a + b + f + 1));
                QDir().mkpath(folder + QStringLiteral("c/d"));
            }
        }
        // Links met late by one thread, linked from deep down in folders read early and late.
        WriteBytes(root + "a29/b9/shared.bin", 90000);
        for (const char* at : {"a0/b0/c/d/l1", "a5/b2/l2", "a29/l3", "l4"})
            HardLink(root + "a29/b9/shared.bin", root + at);
        // Pairs at different depths in far apart folders.
        for (int a = 0; a < 30; ++a) {
            const QString first =
                root + QStringLiteral("a%1/b%2/c/d/pair%1.bin").arg(a).arg(a % 10);
            WriteBytes(first, 50000 + a);
            HardLink(first,
                     root +
                         QStringLiteral("a%1/b%2/pair%3.bin").arg(29 - a).arg(9 - a % 10).arg(a));
        }

        qputenv("TIDYMOOR_THREADS", "1");
        const MeasureResult one = MeasureSpace(root);
        qputenv("TIDYMOOR_THREADS", "8");
        std::vector<MeasureResult> many;
        for (int run = 0; run < 5; ++run)
            many.push_back(MeasureSpace(root));
        qunsetenv("TIDYMOOR_THREADS");

        QCOMPARE(one.status, MeasureResult::Done);
        const auto expected = Facts(*one.tree);
        // The shared inodes counted once: at the link one thread meets first.
        QVERIFY(!std::get<2>(expected.at(root + "l4")));
        QVERIFY(std::get<2>(expected.at(root + "a29/b9/shared.bin")));
        for (const MeasureResult& result : many) {
            QCOMPARE(result.status, MeasureResult::Done);
            QCOMPARE(result.tree->Count(), one.tree->Count());
            QVERIFY(Facts(*result.tree) == expected);
            // Children after their folder and side by side, whichever thread appended them.
            for (quint32 i = 1; i < result.tree->Count(); ++i) {
                const quint32 parent = result.tree->Parent(i);
                QVERIFY(parent < i);
                const SpaceChildren siblings = result.tree->Children(parent);
                QVERIFY(i >= siblings.first && i < siblings.first + siblings.count);
            }
            // The largest entries, found by going down from folder to folder, are those found
            // by going up from every entry.
            for (quint32 f = 0; f < result.tree->Count(); f += 7) {
                if (!result.tree->Node(f).folder())
                    continue;
                for (const bool folders : {true, false})
                    QCOMPARE(result.tree->Largest(f, folders, false, 5),
                             LargestByParents(*result.tree, f, folders, 5));
            }
        }
    }

    // Threads deep down in many places at once hold a descriptor per level each. With few to
    // be had, all but one wait for them to come back: every folder is still read, once, and
    // nobody waits for ever.
    void threadsStayWithinFewDescriptors() {
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        for (int branch = 0; branch < 12; ++branch) {
            QString folder = root + QStringLiteral("branch%1/").arg(branch);
            for (int level = 0; level < 30; ++level) {
                WriteBytes(folder + "f.dat", 100 * (level + 1));
                for (const char* side : {"w", "x", "y", "z"})
                    QDir().mkpath(folder + side);
                folder += QStringLiteral("deeper/");
            }
        }
        struct rlimit before;
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &before) == 0);
        struct rlimit few = before;
        few.rlim_cur = std::min<rlim_t>(before.rlim_max, 48);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &few) == 0);
        qputenv("TIDYMOOR_THREADS", "1");
        const MeasureResult one = MeasureSpace(root);
        qputenv("TIDYMOOR_THREADS", "8");
        const MeasureResult many = MeasureSpace(root);
        qunsetenv("TIDYMOOR_THREADS");
        ::setrlimit(RLIMIT_NOFILE, &before);

        QCOMPARE(one.status, MeasureResult::Done);
        QCOMPARE(one.unreadableFolders, quint64(0));
        QCOMPARE(many.status, MeasureResult::Done);
        QCOMPARE(many.unreadableFolders, quint64(0));
        QVERIFY(Facts(*many.tree) == Facts(*one.tree));
    }

    // Kept as nanoseconds: every time a file can carry comes back exactly, before 1970 too.
    void changeTimeKeptExactly_data() {
        QTest::addColumn<qint64>("sec");
        QTest::addColumn<quint32>("nsec");
        QTest::newRow("now") << qint64(1798000000) << quint32(123456789);
        QTest::newRow("1970") << qint64(0) << quint32(0);
        QTest::newRow("before 1970") << qint64(-86401) << quint32(999999999);
        QTest::newRow("just before 1970") << qint64(-1) << quint32(1);
        QTest::newRow("2200") << qint64(7258118400) << quint32(500);
    }
    void changeTimeKeptExactly() {
        QFETCH(qint64, sec);
        QFETCH(quint32, nsec);
        SpaceNode node;
        node.SetChangeTime(RawTime{sec, nsec, true});
        QCOMPARE(node.ChangeTime(), (RawTime{sec, nsec, true}));
    }

    // A write time is anyone's to set: one that nanoseconds since 1970 cannot hold comes back
    // exactly too, and setting a time that fits again drops the one kept beside the node.
    void writeTimeKeptExactly_data() {
        QTest::addColumn<qint64>("sec");
        QTest::addColumn<quint32>("nsec");
        QTest::newRow("now") << qint64(1798000000) << quint32(123456789);
        QTest::newRow("before 1970") << qint64(-86401) << quint32(999999999);
        QTest::newRow("2300") << qint64(10413792000) << quint32(7);
        QTest::newRow("year 1000") << qint64(-30610224000) << quint32(0);
        QTest::newRow("far future") << std::numeric_limits<qint64>::max() << quint32(1);
    }
    void writeTimeKeptExactly() {
        QFETCH(qint64, sec);
        QFETCH(quint32, nsec);
        SpaceTree tree(QStringLiteral("/t/"));
        tree.AddRoot(SpaceNode());
        const quint32 file = tree.AddChild(0, SpaceNode(), "f");
        tree.SetWriteTime(file, RawTime{sec, nsec, true});
        tree.SetWriteTime(0, RawTime{1, 2, true});
        QCOMPARE(tree.WriteTime(file), (RawTime{sec, nsec, true}));
        QCOMPARE(tree.Identity(file).lastWriteTime, (RawTime{sec, nsec, true}));
        QCOMPARE(tree.WriteTime(0), (RawTime{1, 2, true}));
        tree.SetWriteTime(file, RawTime{5, 6, true});
        QCOMPARE(tree.WriteTime(file), (RawTime{5, 6, true}));
    }

    // What a removal compares with must be the entry as it was when measured, every field of
    // it, whichever thread read it: the repeated link's own length too, though it counts no
    // bytes, a write time past what nanoseconds hold, and names in a folder whose names do
    // not fit one block of the name store.
    void everyEntryKeptAsMeasured_data() {
        QTest::addColumn<QByteArray>("threads");
        QTest::newRow("one thread") << QByteArray("1");
        QTest::newRow("eight threads") << QByteArray("8");
    }
    void everyEntryKeptAsMeasured() {
        QFETCH(QByteArray, threads);
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        MakeSpaceFixture(root);
        if (QTest::currentTestFailed())
            return;
        // 4,500 names of 240 bytes: over the 1 MiB a block of names holds.
        const QString wide = root + QStringLiteral("wide/");
        QVERIFY(QDir().mkpath(wide));
        for (int i = 0; i < 4500; ++i) {
            const QString name = QStringLiteral("%1").arg(i, 240, 10, QLatin1Char('n'));
            QFile f(wide + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(i));
        }
        const QByteArray late = QFile::encodeName(root + "docs/notes.txt");
        const struct timespec times[2] = {{0, UTIME_OMIT}, {10413792000, 7}}; // in 2300
        QVERIFY(::utimensat(AT_FDCWD, late.constData(), times, AT_SYMLINK_NOFOLLOW) == 0);

        qputenv("TIDYMOOR_THREADS", threads);
        const MeasureResult result = MeasureSpace(root);
        qunsetenv("TIDYMOOR_THREADS");
        QCOMPARE(result.status, MeasureResult::Done);
        const SpaceTree& tree = *result.tree;
        QVERIFY(tree.Count() > 4500);
        int repeated = 0;
        for (quint32 i = 0; i < tree.Count(); ++i) {
            QString path = tree.Path(i);
            if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
                path.chop(1);
            struct stat st;
            QVERIFY2(::lstat(QFile::encodeName(path).constData(), &st) == 0, qPrintable(path));
            const FindData fd = tree.Identity(i);
            QCOMPARE(fd.inode, quint64(st.st_ino));
            QCOMPARE(fd.size, S_ISDIR(st.st_mode) ? quint64(0) : quint64(st.st_size));
            QCOMPARE(fd.lastWriteTime,
                     (RawTime{st.st_mtim.tv_sec, quint32(st.st_mtim.tv_nsec), true}));
            QCOMPARE(fd.changeTime,
                     (RawTime{st.st_ctim.tv_sec, quint32(st.st_ctim.tv_nsec), true}));
            if (i != 0)
                QCOMPARE(fd.name, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
            repeated += (tree.Node(i).flags & SpaceNode::RepeatedInode) ? 1 : 0;
        }
        QCOMPARE(repeated, 2); // the fixture's backup.tar has three links
    }

    void agreesWithDu_data() {
        QTest::addColumn<QString>("where"); // "fixture" or a real folder
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("apparent");
        QTest::newRow("fixture, allocated") << "fixture" << 2 << false;
        QTest::newRow("fixture, apparent") << "fixture" << 2 << true;
        QTest::newRow("fixture, depth 0") << "fixture" << 0 << false;
        QTest::newRow("/usr, allocated") << "/usr" << 1 << false;
        QTest::newRow("/usr, apparent") << "/usr" << 1 << true;
    }
    void agreesWithDu() {
        QFETCH(QString, where);
        QFETCH(int, depth);
        QFETCH(bool, apparent);
        QTemporaryDir dir;
        QString folder = where;
        if (where == QLatin1String("fixture")) {
            MakeSpaceFixture(dir.path());
            if (QTest::currentTestFailed())
                return;
            folder = dir.path();
        }
        QStringList duArguments{QStringLiteral("-x"), QStringLiteral("-B1"),
                                QStringLiteral("--max-depth=%1").arg(depth)};
        if (apparent)
            duArguments << QStringLiteral("--apparent-size");
        duArguments << folder;

        int status = -1;
        const QString duBefore = RunDu(duArguments);
        const QString ours = Usage(folder, depth, apparent, &status);
        QCOMPARE(status, 0);
        const QString duAfter = RunDu(duArguments);
        // A package being installed meanwhile is no fault of the measurement.
        if (duBefore != duAfter)
            QSKIP("the folder changed while it was measured");
        const auto expected = ReadUsageLines(duAfter);
        const auto got = ReadUsageLines(ours);
        QVERIFY(!expected.empty());
        for (const auto& [path, bytes] : expected) {
            QVERIFY2(got.count(path), qPrintable(path + " missing"));
            QCOMPARE(got.at(path), bytes);
        }
        QCOMPARE(got.size(), expected.size());

        // The folder itself first, then largest first.
        const QStringList lines = ours.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.first().section(QLatin1Char('\t'), 1), folder);
        for (qsizetype i = 2; i < lines.size(); ++i)
            QVERIFY(lines[i - 1].section(QLatin1Char('\t'), 0, 0).toULongLong() >=
                    lines[i].section(QLatin1Char('\t'), 0, 0).toULongLong());
    }

    // Neither a link to a folder nor the dot folder's contents are missed or followed.
    void fixtureTreeHoldsWhatIsThere() {
        QTemporaryDir dir;
        MakeSpaceFixture(dir.path());
        const MeasureResult result = MeasureSpace(dir.path());
        QCOMPARE(result.status, MeasureResult::Done);
        const QStringList paths = TreePaths(*result.tree);
        const QString root = dir.path() + QLatin1Char('/');
        QVERIFY(paths.contains(root + ".cache/.deep/x.tmp"));
        QVERIFY(paths.contains(root + "usr-link"));
        QVERIFY(!paths.contains(root + "usr-link/"));
        QVERIFY(!paths.contains(root + "usr-link/bin/"));
        QVERIFY(paths.contains(root + "docs/größe.txt"));
        // Three links to one inode: one carries the data, the other two nothing.
        int carrying = 0;
        for (quint32 i = 0; i < result.tree->Count(); ++i) {
            if (result.tree->Name(i).startsWith(QLatin1String("backup")))
                carrying += result.tree->Node(i).allocated > 0 ? 1 : 0;
        }
        QCOMPARE(carrying, 1);
    }

    // The home trash lies inside the measured tree here: it is passed over, by device and
    // inode, also when reached through a link in the path the user chose.
    void homeTrashPassedOver() {
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        MakeSpaceFixture(root + "tree");
        WriteBytes(root + "tree/data/Trash/files/old.iso", 2 * 1024 * 1024);
        WriteBytes(root + "tree/data/Trash/info/old.iso.trashinfo", 60);
        QVERIFY(QFile::link(root + "tree", root + "via-link"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + "via-link/data"));
        const MeasureResult result = MeasureSpace(root + "tree");
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(result.status, MeasureResult::Done);
        QVERIFY(!TreePaths(*result.tree).contains(root + "tree/data/Trash/"));

        const quint64 all =
            ReadUsageLines(RunDu({"-x", "-B1", "-s", root + "tree"})).at(root + "tree");
        const quint64 trash = ReadUsageLines(RunDu({"-x", "-B1", "-s", root + "tree/data/Trash"}))
                                  .at(root + "tree/data/Trash");
        QVERIFY(trash >= 2 * 1024 * 1024);
        QCOMPARE(result.tree->Node(0).allocated, all - trash);
    }

    // A bind mount of the same file system (du -x walks into it), another file system and the
    // mount's own top-directory trash: none of them is entered. Measured with them in place,
    // compared with du on the same tree once they are gone.
    void mountsAndTopTrashPassedOver() {
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        QTemporaryDir dir;
        const QString top = dir.path() + QStringLiteral("/top/");
        QVERIFY(QDir().mkpath(top));
        Mounts mounts;
        // Root in a container may still lack the right to mount.
        if (!Run("mount", {"-t", "tmpfs", "-o", "size=64m", "tidymoor-test", top}))
            QSKIP("this root cannot mount");
        mounts.points << top;
        MakeSpaceFixture(top + "tree");
        WriteBytes(top + "tree/source/inside.bin", 300000);
        const QString trash = top + QStringLiteral(".Trash-%1").arg(::getuid());
        WriteBytes(trash + "/files/old.bin", 1000000);
        WriteBytes(trash + "/info/old.bin.trashinfo", 50);
        QVERIFY(QDir().mkpath(top + "tree/bound"));
        QVERIFY(Run("mount", {"--bind", top + "tree/source", top + "tree/bound"}));
        mounts.points << top + "tree/bound";
        QVERIFY(QDir().mkpath(top + "tree/other"));
        QVERIFY(
            Run("mount", {"-t", "tmpfs", "-o", "size=8m", "tidymoor-other", top + "tree/other"}));
        mounts.points << top + "tree/other";
        WriteBytes(top + "tree/other/elsewhere.bin", 500000);

        const MeasureResult result = MeasureSpace(top);
        QCOMPARE(result.status, MeasureResult::Done);
        const QStringList paths = TreePaths(*result.tree);
        QVERIFY(paths.contains(top + "tree/source/inside.bin"));
        for (const QString& passed : {top + "tree/bound/", top + "tree/other/", trash + "/"})
            QVERIFY2(!paths.contains(passed), qPrintable(passed));
        for (bool apparent : {false, true}) {
            QString out;
            QString err;
            QTextStream o(&out);
            QTextStream e(&err);
            QCOMPARE(RunUsage(top, 2, apparent, o, e), 0);
            o.flush();
            if (!apparent)
                QCOMPARE(ReadUsageLines(out).at(top), result.tree->Node(0).allocated);
            (apparent ? m_apparentWithMounts : m_allocatedWithMounts) = out;
        }

        // du -x would walk into the bind mount and into the trash: told to leave out exactly
        // what was passed over, it must agree. (Unmounting and removing them instead would
        // change the folders' own lengths on tmpfs.)
        for (bool apparent : {false, true}) {
            QStringList arguments{"-x", "-B1", "--max-depth=2"};
            if (apparent)
                arguments << "--apparent-size";
            arguments << "--exclude=" + top + "tree/bound"
                      << "--exclude=" + top + "tree/other"
                      << "--exclude=" + trash << top;
            const auto expected = ReadUsageLines(RunDu(arguments));
            QVERIFY(!expected.empty());
            QCOMPARE(ReadUsageLines(apparent ? m_apparentWithMounts : m_allocatedWithMounts),
                     expected);
        }
    }

    // Root reads every folder, so the platform fakes one it cannot.
    void unreadableFolderIsMarkedNotFatal() {
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        WriteBytes(root + "open/a.txt", 5000);
        WriteBytes(root + "locked/b.txt", 5000);
        FakePlatform platform;
        platform.SetUnreadableFolder(root + "locked/");
        QString out;
        QString err;
        QTextStream o(&out);
        QTextStream e(&err);
        MeasureResult result;
        int status = 0;
        {
            const PlatformSwap swap(platform);
            result = MeasureSpace(root);
            status = RunUsage(root, 1, false, o, e);
        }
        QCOMPARE(result.status, MeasureResult::Done);
        QCOMPARE(result.unreadableFolders, quint64(1));
        const QStringList paths = TreePaths(*result.tree);
        const qsizetype locked = paths.indexOf(root + "locked/");
        QVERIFY(locked > 0);
        QVERIFY(result.tree->Node(quint32(locked)).flags & SpaceNode::Unreadable);
        QVERIFY(!paths.contains(root + "locked/b.txt"));
        QVERIFY(paths.contains(root + "open/a.txt"));
        // Its own blocks still count, as du counts them beside its complaint: whatever the file
        // system gives a folder (tmpfs gives none).
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(root + "locked").constData(), &st), 0);
        QCOMPARE(result.tree->Node(quint32(locked)).allocated, quint64(st.st_blocks) * 512);
        QCOMPARE(status, 0);
        o.flush();
        e.flush();
        QCOMPARE(err, "tidymoor: cannot read '" + root + "locked/': its entries cannot be read\n");
    }

    void cancelledMeasurementGivesNoTree() {
        std::atomic<bool> cancel{true};
        MeasureOptions options;
        options.cancel = &cancel;
        const MeasureResult result = MeasureSpace(QStringLiteral("/usr"), options);
        QCOMPARE(result.status, MeasureResult::Cancelled);
        QVERIFY(!result.tree);
    }

    void progressCountsFoldersAndBytes() {
        QTemporaryDir dir;
        MakeSpaceFixture(dir.path());
        MeasureProgress progress;
        MeasureOptions options;
        options.progress = &progress;
        const MeasureResult result = MeasureSpace(dir.path(), options);
        QCOMPARE(result.status, MeasureResult::Done);
        // Every folder read once: the top and its ten folders below.
        QCOMPARE(progress.folders.load(), quint64(11));
        // Everything but the top folder's own blocks, which are counted before the walk.
        struct stat top;
        QVERIFY(::stat(QFile::encodeName(dir.path()).constData(), &top) == 0);
        const quint64 total = ReadUsageLines(RunDu({"-x", "-B1", "-s", dir.path()})).at(dir.path());
        QCOMPARE(progress.bytes.load(), total - quint64(top.st_blocks) * 512);
    }

    void typeGroupsInFileOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("group"); // -1: no group
        QTest::newRow("extension, any case") << "Photo.JPG" << 4;
        QTest::newRow("wildcard pattern") << "syslog.log.1" << 2;
        QTest::newRow("leading pattern") << "~lockfile" << 0;
        QTest::newRow("earlier group wins") << "~draft.bak" << 0;
        QTest::newRow("last extension counts") << "photos.tar.gz" << 5;
        QTest::newRow("no group") << "Makefile" << -1;
        QTest::newRow("dot file") << ".bashrc" << -1;
    }
    void typeGroupsInFileOrder() {
        QFETCH(QString, name);
        QFETCH(int, group);
        const auto groups = ReadGroupsFile(QStringLiteral(TIDYMOOR_GROUPS_FILE));
        QVERIFY(groups);
        const TypeClassifier classifier(*groups);
        const quint8 got = classifier.GroupOf(name);
        QCOMPARE(got == SpaceNode::NoGroup ? -1 : int(got), group);
    }

private:
    QString m_allocatedWithMounts;
    QString m_apparentWithMounts;
};

QTEST_GUILESS_MAIN(TestSpaceMeasure)
#include "tst_spacemeasure.moc"
