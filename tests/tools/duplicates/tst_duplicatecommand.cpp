// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFixture.h"
#include "TestTree.h"

#include "search/SearchLog.h"
#include "tools/duplicates/DuplicateCommand.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Sets = QList<QStringList>;

// Sets compared whatever the order of sets and of paths inside them.
Sets Normal(Sets sets) {
    // The members are sorted first because the order of the sets depends on them: {{"d", "c"},
    // {"b", "a"}} becomes {{"a", "b"}, {"c", "d"}} only this way round.
    for (QStringList& set : sets)
        set.sort();
    std::sort(sets.begin(), sets.end());
    return sets;
}

// Reads a listing in which end closes each path and an empty piece closes each set.
// "a\nb\n\nc\nd\n\n" gives {a, b} and {c, d}; the extra empty piece left by the final end adds
// nothing, since the set is empty by then.
Sets FromLines(const QByteArray& text, char end) {
    Sets sets;
    QStringList set;
    for (const QByteArray& line : text.split(end)) {
        if (line.isEmpty()) {
            if (!set.isEmpty())
                sets << set;
            set.clear();
        } else {
            set << QString::fromUtf8(line);
        }
    }
    return sets;
}

// Tells files apart whatever their names. The device belongs to the key because inode numbers are
// unique only within one file system.
struct Inode {
    dev_t device;
    ino_t inode;
    bool operator<(const Inode& o) const {
        return std::tie(device, inode) < std::tie(o.device, o.inode);
    }
};

// Every regular file below root, grouped by key; a group is a set when it holds two inodes.
template <typename Key>
Sets Reference(const QString& root, Key key) {
    // For each key, the paths that have it and the distinct inodes behind them. Hard links add
    // paths but no inode.
    std::map<QByteArray, std::pair<QStringList, std::set<Inode>>> groups;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        // Leaves the pipe out before key sees it; opening a pipe to read could wait forever for a
        // writer.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const std::optional<QByteArray> k = key(path, st);
        if (!k)
            continue;
        groups[*k].first << path;
        groups[*k].second.insert({st.st_dev, st.st_ino});
    }
    Sets sets;
    // Counting inodes, not paths, keeps f/only-links.txt and f/second-name.txt from forming a set
    // by contents: two paths, one inode.
    for (auto& [k, group] : groups)
        if (group.second.size() >= 2)
            sets << group.first;
    return Normal(sets);
}

} // namespace

// tidymoor --duplicates over a fixture tree, checked against groupings made here
// independently: by full contents with SHA-256, by exact name.
class DuplicateCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tree;
    FreshProgram m_fresh;

    // Runs the command on the folder m_tree names at that moment and returns what it wrote to out.
    // The error text is shown only when the exit code is not the expected one.
    QByteArray Run(bool contents, DuplicateListing listing, int expectedCode = 0) {
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        m_fresh.Renew();
        DuplicateCommandRequest request{m_tree, contents, listing};
        const int code = RunDuplicates(request, out, err);
        m_fresh.EndTest();
        if (code != expectedCode)
            qWarning() << err.data();
        // QCOMPARE leaves the enclosing function with a plain return, which one returning
        // QByteArray cannot have, so it sits in a lambda. After a mismatch the output is still
        // returned.
        [&] { QCOMPARE(code, expectedCode); }();
        return out.data();
    }

private Q_SLOTS:
    // Builds the tree once for all the tests, which only read it.
    void initTestCase() {
        QVERIFY(m_fresh.UseTempHome());
        QVERIFY(m_dir.isValid());
        m_tree = m_dir.path() + "/tree/";
        TestTree t(m_tree);
        QByteArray big(300000, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char((i * 31) % 253);
        QByteArray other = big;
        // Same size as big and different in one byte halfway, so neither the size nor the two ends
        // can tell them apart.
        other[150000] = char(other[150000] ^ 1);
        QVERIFY(t.File("a/dup.txt", "alpha"));
        QVERIFY(t.File("b/dup.txt", "bravo"));
        QVERIFY(t.File("c/dup.txt", "alpha"));
        QVERIFY(t.File("c/copy of dup.txt", "alpha"));
        QVERIFY(t.File("d/photo.jpg", big));
        QVERIFY(t.File("e/photo-backup.jpg", big));
        QVERIFY(t.File("e/almost.jpg", other));
        QVERIFY(t.File(".hidden/photo.jpg", big));
        // Gives the photo set four paths on three inodes; the listing must name the linked path
        // too.
        QVERIFY(::link(QFile::encodeName(m_tree + "d/photo.jpg").constData(),
                       QFile::encodeName(m_tree + "d/photo-link.jpg").constData()) == 0);
        QVERIFY(t.File("f/only-links.txt", "linked"));
        QVERIFY(::link(QFile::encodeName(m_tree + "f/only-links.txt").constData(),
                       QFile::encodeName(m_tree + "f/second-name.txt").constData()) == 0);
        QVERIFY(t.File("g/empty.log"));
        QVERIFY(t.File("h/empty.log"));
        // Empty files form no set by contents, but these two still form one by name.
        QVERIFY(QFile::resize(m_tree + "g/empty.log", 0));
        QVERIFY(QFile::resize(m_tree + "h/empty.log", 0));
        QVERIFY(t.Folder("s"));
        {
            QFile sparse(m_tree + "s/holes.img");
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            // The size is set first and only the last byte written, so the file reads as zeros
            // followed by "z", the same bytes as s/dense.img.
            QVERIFY(sparse.resize(2 << 20));
            QVERIFY(sparse.seek((2 << 20) - 1));
            QVERIFY(sparse.write("z") == 1);
        }
        QVERIFY(t.File("s/dense.img", QByteArray((2 << 20) - 1, '\0') + "z"));
        QVERIFY(t.Link("a/link-to-dup.txt", m_tree + "c/dup.txt"));
        // Unreadable to an ordinary user: in no set then (root reads it like any other).
        QVERIFY(t.File("u/secret.txt", "alpha", 0));
        QVERIFY(t.Fifo("a/pipe"));
    }

    void contents() {
        const Sets expected = Reference(m_tree, [](const QString& path, const struct stat& st)
                                                    -> std::optional<QByteArray> {
            // An empty result keeps the file out of every group, here for empty files and below
            // for unreadable ones.
            if (st.st_size == 0)
                return std::nullopt;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return std::nullopt;
            return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        });
        // The "alpha" files, the photos and the two images make three sets.
        QVERIFY(expected.size() >= 3); // the fixture holds what it is meant to
        QCOMPARE(Normal(FromLines(Run(true, DuplicateListing::Lines), '\n')), expected);
        QCOMPARE(Normal(FromLines(Run(true, DuplicateListing::Null), '\0')), expected);

        // Output that does not parse gives an empty array, which then fails the comparison with
        // expected.
        const QJsonArray json = QJsonDocument::fromJson(Run(true, DuplicateListing::Json)).array();
        Sets fromJson;
        for (const QJsonValue& set : json) {
            QStringList files;
            for (const QJsonValue& file : set.toObject().value("files").toArray())
                files << file.toString();
            QVERIFY(set.toObject().value("size").toInteger() > 0);
            fromJson << files;
        }
        QCOMPARE(Normal(fromJson), expected);
        // Listing removed nothing.
        QVERIFY(QFile::exists(m_tree + "e/photo-backup.jpg"));
        QVERIFY(QFile::exists(m_tree + "c/copy of dup.txt"));
    }

    void names() {
        // The key is the part after the last slash, so the three dup.txt files form a set although
        // their contents differ.
        const Sets expected = Reference(m_tree, [](const QString& path, const struct stat&) {
            return std::optional<QByteArray>(path.section('/', -1).toUtf8());
        });
        QCOMPARE(Normal(FromLines(Run(false, DuplicateListing::Lines), '\n')), expected);
    }

    void missingFolder() {
        // Run takes its folder from m_tree, so the member is pointed elsewhere and put back for
        // the test that follows.
        m_tree = m_dir.path() + "/not-there/";
        QVERIFY(Run(true, DuplicateListing::Lines, 1).isEmpty());
        m_tree = m_dir.path() + "/tree/";
    }

    // Without its log the run does not search, and says so by its exit status.
    void logCannotBeCreated() {
        // The last run's log stands where the folder goes.
        QFile::remove(SearchLogPath());
        // A folder at the log's path stops a file from being opened there for writing.
        QVERIFY(QDir().mkpath(SearchLogPath()));
        const QByteArray listed = Run(false, DuplicateListing::Lines, 1);
        // Removed before the check, so that a failure does not leave the folder behind.
        QDir().rmdir(SearchLogPath());
        QVERIFY(listed.isEmpty());
    }
};

QTEST_GUILESS_MAIN(DuplicateCommandTest)
#include "tst_duplicatecommand.moc"
