// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestTree.h"

#include "tools/duplicates/ContentCompare.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ContentFile Described(const QString& path) {
    struct stat st;
    ContentFile f;
    f.folder = path.left(path.lastIndexOf('/') + 1);
    f.name = path.mid(path.lastIndexOf('/') + 1);
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        f.device = quint64(st.st_dev);
        f.inode = quint64(st.st_ino);
        f.size = qint64(st.st_size);
    }
    return f;
}

// The files that hold equal bytes, by a hash of their whole contents: an oracle that shares
// nothing with the pipeline under test. Unreadable files stand alone under "".
std::map<QByteArray, QStringList> ByWholeContents(const QStringList& paths) {
    std::map<QByteArray, QStringList> groups;
    for (const QString& path : paths) {
        QFile f(path);
        QByteArray key;
        if (f.open(QIODevice::ReadOnly))
            key = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        groups[key] << path;
    }
    return groups;
}

QByteArray Pattern(qint64 size) {
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) % 251);
    return bytes;
}

bool Sparse(const QString& path, qint64 size, const QByteArray& tail) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(size - tail.size()) || !f.seek(size - tail.size()))
        return false;
    return f.write(tail) == tail.size();
}

} // namespace

// Grouping by contents: what is equal, what is not, and what is never read or never changed.
class ContentCompareTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
    }
    void cleanup() {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // The pipeline's groups are exactly the groups of equal whole contents, on a tree with
    // every case that takes a different path through it.
    void groupsMatchWholeContents() {
        TestTree tree(m_root);
        const QByteArray big = Pattern(200000);
        QByteArray lastByte = big;
        lastByte[lastByte.size() - 1] = char(lastByte.back() ^ 1);
        QByteArray middle = big;
        middle[100000] = char(middle[100000] ^ 1); // same first and last blocks
        QVERIFY(tree.File("a/dup.txt", "alpha"));
        QVERIFY(tree.File("b/dup.txt", "bravo"));
        QVERIFY(tree.File("c/dup.txt", "alpha"));
        QVERIFY(tree.File("x/one.bin", big));
        QVERIFY(tree.File("y/two.bin", big));
        QVERIFY(tree.File("z/last.bin", lastByte));
        QVERIFY(tree.File("z/middle.bin", middle));
        QVERIFY(tree.File("e/empty1"));
        QVERIFY(tree.File("e/empty2"));
        QFile::resize(m_root + "e/empty1", 0);
        QFile::resize(m_root + "e/empty2", 0);
        QVERIFY(tree.File("u/alone.bin", Pattern(12345)));
        QVERIFY(::link(QFile::encodeName(m_root + "x/one.bin").constData(),
                       QFile::encodeName(m_root + "x/one-link.bin").constData()) == 0);
        // A file with a hole and one that spells out the same zeros are equal.
        QVERIFY(tree.Folder("s"));
        QVERIFY(Sparse(m_root + "s/holes.img", 3 << 20, "end"));
        QVERIFY(tree.File("s/dense.img", QByteArray((3 << 20) - 3, '\0') + "end"));

        const QStringList paths{m_root + "a/dup.txt",   m_root + "b/dup.txt",
                                m_root + "c/dup.txt",   m_root + "x/one.bin",
                                m_root + "y/two.bin",   m_root + "z/last.bin",
                                m_root + "z/middle.bin", m_root + "e/empty1",
                                m_root + "e/empty2",    m_root + "u/alone.bin",
                                m_root + "x/one-link.bin", m_root + "s/holes.img",
                                m_root + "s/dense.img"};
        ContentRequest request;
        for (const QString& path : paths)
            request.files.push_back(Described(path));
        ContentProgress progress;
        request.progress = &progress;
        const ContentResult result = GroupByContent(request);
        QVERIFY(!result.cancelled);
        QCOMPARE(result.group.size(), size_t(paths.size()));

        std::map<int, QStringList> found;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            QVERIFY2(result.group[size_t(i)] >= 0, qPrintable(paths[i]));
            found[result.group[size_t(i)]] << paths[i];
        }
        QList<QStringList> foundSets;
        for (auto& [g, members] : found)
            foundSets << (members.sort(), members);
        QList<QStringList> expectedSets;
        for (auto& [key, members] : ByWholeContents(paths))
            expectedSets << (members.sort(), members);
        std::sort(foundSets.begin(), foundSets.end());
        std::sort(expectedSets.begin(), expectedSets.end());
        QCOMPARE(foundSets, expectedSets);

        // What was read: the three small files whole; the edges of the four 200,000-byte
        // inodes (the hard link is read once with its other name) and of the two images; then
        // whole only the three big files whose edges agree and the two images. The file alone
        // in its size and the empty ones are never opened.
        QCOMPARE(progress.bytesRead.load(), progress.bytesToRead.load());
        QCOMPARE(progress.bytesToRead.load(),
                 quint64(3 * 5 + 6 * 8192 + 3 * 200000 + 2 * (3 << 20)));
    }

    // A file that is no longer the one the walk saw, or cannot be read, is in no group.
    void changedOrUnreadable() {
        TestTree tree(m_root);
        QVERIFY(tree.File("a/f", "same"));
        QVERIFY(tree.File("b/f", "same"));
        QVERIFY(tree.File("c/f", "same"));
        QVERIFY(tree.File("d/f", "same"));
        ContentRequest request;
        for (const char* rel : {"a/f", "b/f", "c/f", "d/f"})
            request.files.push_back(Described(m_root + rel));
        // b/f is replaced by another file of the same size and name since the walk (made
        // while the old one still exists, so it cannot take the old inode number).
        QVERIFY(tree.File("b/f.new", "same"));
        QVERIFY(::rename(QFile::encodeName(m_root + "b/f.new").constData(),
                         QFile::encodeName(m_root + "b/f").constData()) == 0);
        // c/f has grown.
        QVERIFY(tree.File("c/f", "samer"));
        // d/f cannot be read by an ordinary user (root reads it anyway).
        QVERIFY(::chmod(QFile::encodeName(m_root + "d/f").constData(), 0) == 0);
        const ContentResult result = GroupByContent(request);
        QVERIFY(result.group[0] >= 0);
        QCOMPARE(result.group[1], -1);
        QCOMPARE(result.group[2], -1);
        if (::geteuid() != 0)
            QCOMPARE(result.group[3], -1);
    }

    void sameBytes_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("same");
        const QByteArray big = Pattern(600000); // more than one block
        QByteArray late = big;
        late[599999] = char(late[599999] ^ 1);
        QTest::newRow("equal, several blocks") << big << big << true;
        QTest::newRow("differ in the last byte") << big << late << false;
        QTest::newRow("one longer") << QByteArray("abc") << QByteArray("abcd") << false;
        QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    }
    void sameBytes() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, same);
        TestTree tree(m_root);
        QVERIFY(tree.File("a", first));
        QVERIFY(tree.File("b", second));
        if (first.isEmpty())
            QFile::resize(m_root + "a", 0);
        if (second.isEmpty())
            QFile::resize(m_root + "b", 0);
        QCOMPARE(SameBytes(m_root + "a", m_root + "b"), same);
        QVERIFY(!SameBytes(m_root + "a", m_root + "missing"));
    }

    // A Cancel set while a large file is read ends the run inside that file.
    void cancelInsideAFile() {
        constexpr qint64 Size = qint64(8) << 30;
        QVERIFY(Sparse(m_root + "a.img", Size, "x"));
        QVERIFY(Sparse(m_root + "b.img", Size, "x"));
        std::atomic<bool> cancel{false};
        ContentProgress progress;
        ContentRequest request;
        request.files = {Described(m_root + "a.img"), Described(m_root + "b.img")};
        request.cancel = &cancel;
        request.progress = &progress;
        request.tick = [&] { cancel = true; };
        const ContentResult result = GroupByContent(request);
        QVERIFY(result.cancelled);
        // Whichever step the Cancel met, neither file was read whole.
        QVERIFY2(progress.bytesRead.load() < quint64(Size),
                 qPrintable(QString::number(progress.bytesRead.load())));
    }

    // Reading for the comparison leaves every last-access time as it was, on a mount that
    // would otherwise update it on every read.
    void accessTimesKept() {
        if (::geteuid() != 0)
            QSKIP("mounting a strictatime tmpfs needs root");
        const QString mountPoint = m_root + "strict";
        QVERIFY(QDir().mkpath(mountPoint));
        if (::mount("tidymoor-test", QFile::encodeName(mountPoint).constData(), "tmpfs",
                    MS_STRICTATIME, "size=16m") != 0)
            QSKIP("no tmpfs could be mounted here");
        const auto unmount = qScopeGuard(
            [&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });
        TestTree tree(mountPoint);
        const QByteArray big = Pattern(100000);
        QVERIFY(tree.File("a.bin", big));
        QVERIFY(tree.File("b.bin", big));
        const FileTime old{1262304000, 5}; // 2010-01-01
        QVERIFY(tree.Times("a.bin", old, std::nullopt));
        QVERIFY(tree.Times("b.bin", old, std::nullopt));

        ContentRequest request;
        request.files = {Described(tree.Path("a.bin")), Described(tree.Path("b.bin"))};
        const ContentResult result = GroupByContent(request);
        QCOMPARE(result.group[0], result.group[1]);
        QVERIFY(SameBytes(tree.Path("a.bin"), tree.Path("b.bin")));
        for (const char* name : {"a.bin", "b.bin"}) {
            struct stat st;
            QVERIFY(::stat(QFile::encodeName(tree.Path(name)).constData(), &st) == 0);
            QCOMPARE(qint64(st.st_atim.tv_sec), old.sec);
            QCOMPARE(long(st.st_atim.tv_nsec), old.nsec);
        }
        // The check above is worth something only if a plain read does move the time here.
        QFile plain(tree.Path("a.bin"));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        plain.readAll();
        plain.close();
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(tree.Path("a.bin")).constData(), &st) == 0);
        QVERIFY(qint64(st.st_atim.tv_sec) != old.sec);
    }
};

QTEST_GUILESS_MAIN(ContentCompareTest)
#include "tst_contentcompare.moc"
