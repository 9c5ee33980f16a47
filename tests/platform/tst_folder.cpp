// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestTree.h"
#include "platform/LinuxPlatform.h"
#include "platform/PathCodec.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the bytes a raw system call needs for a path. Names that are not UTF-8 are held in a
// QString in the form PathCodec::Decode gives them, so only Encode leads back to the same file.
QByteArray Bytes(const QString& path) {
    return PathCodec::Encode(path);
}

// Scans for an exact name. The position put in index is what Describe and DescribeUnnamed take; it
// is left alone when nothing matches. The pointer refers to an entry of the folder, so the Folder
// must be kept alive while it is used.
const FolderEntry* FindEntry(const Folder& folder, const QString& name, size_t* index = nullptr) {
    const auto& entries = folder.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) {
            if (index)
                *index = i;
            return &entries[i];
        }
    }
    return nullptr;
}

} // namespace

// Checks what LinuxPlatform and Folder report against one small tree built in initTestCase and
// shared by the tests. Qt runs the slots in the order they are declared, so a test that adds an
// entry to the top folder removes it again, and deepPath, which fills "sub", comes last.
class FolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in a slash, so a name can be appended to it directly.
    QString m_root;
    LinuxPlatform m_platform;
    // Optional because the root it works in is known only once initTestCase has checked m_dir.
    std::optional<TestTree> m_tree;

private Q_SLOTS:
    // Makes entries that differ in kind, leading dot and permissions. A new entry here also has to
    // go into the list in listingIsComplete.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        m_tree.emplace(m_root);
        QVERIFY(QDir().mkdir(m_root + "sub"));
        QVERIFY(QDir().mkdir(m_root + ".dotdir"));
        QVERIFY(QDir().mkdir(m_root + "rodir"));
        // Mode 0555 takes the write permission from the owner too, which gives the folder its
        // read-only attribute: 16 + 1 = 17 in the rows below.
        QCOMPARE(::chmod(Bytes(m_root + "rodir").constData(), 0555), 0);
        m_tree->File(m_root + "plain.txt", "12345");
        m_tree->File(m_root + ".hidden", "h");
        m_tree->File(m_root + "readonly.txt", "r", 0444);
        m_tree->File(m_root + ".hidden-readonly", "r", 0400);
        // The byte E9 followed by a dot is not valid UTF-8, so this name exists on disk only in
        // its raw form.
        m_tree->File(m_root + PathCodec::Decode("caf\xe9.txt"), "latin-1 name");
        QVERIFY(m_tree->Link("link", "plain.txt"));
        QVERIFY(m_tree->Link("dirlink", "sub"));
        QVERIFY(m_tree->Fifo("pipe", 0644));
    }
    void cleanupTestCase() {
        // Removing what a folder holds needs write permission on that folder, so the permissions
        // are given back before rm runs. The "--" keeps a path from being read as an option.
        QProcess::execute("chmod", {"-R", "u+rwx", "--", m_dir.path()});
        QProcess::execute("rm", {"-rf", "--", m_dir.path()});
    }

    // Rows for entries(): the name to look up and the facts expected for it.
    void entries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("described");
        QTest::addColumn<quint32>("attributes");
        QTest::addColumn<bool>("isLink");
        QTest::addColumn<quint64>("size");

        // The kind goes in as an int, so EntryKind needs no metatype to be a column.
        auto row = [](const char* tag, const QString& name, EntryKind kind, bool described,
                      quint32 attributes, bool isLink, quint64 size) {
            QTest::newRow(tag) << name << int(kind) << described << attributes << isLink << size;
        };
        // The attributes are a sum of bits, as the rows show: 16 for a folder, 2 for a leading
        // dot, 1 for read-only. So ".dotdir" gives 16 + 2 = 18 and "rodir" 16 + 1 = 17.
        row("folder", "sub", EntryKind::Folder, true, 16, false, 0);
        row("dot folder", ".dotdir", EntryKind::Folder, true, 18, false, 0);
        row("read-only folder", "rodir", EntryKind::Folder, true, 17, false, 0);
        row("plain file", "plain.txt", EntryKind::File, true, 0, false, 5);
        row("dot file", ".hidden", EntryKind::File, true, 2, false, 1);
        row("read-only file", "readonly.txt", EntryKind::File, true, 1, false, 1);
        // Both file bits at once: 2 for the dot and 1 for mode 0400 make 3.
        row("hidden read-only", ".hidden-readonly", EntryKind::File, true, 3, false, 1);
        row("name not UTF-8", PathCodec::Decode("caf\xe9.txt"), EntryKind::File, true, 0, false,
            12);
        // A link is described by itself: its size is that of the target's name.
        row("link to a file", "link", EntryKind::Link, true, 0, true, 9);
        // The size 3 is the length of "sub", and the folder bit 16 is absent although the target
        // is a folder.
        row("link to a folder is no folder", "dirlink", EntryKind::Link, true, 0, true, 3);
        // With described false, entries() returns before it compares attributes, link flag and
        // size, so the last three values play no part.
        row("FIFO passed over", "pipe", EntryKind::Other, false, 0, false, 0);
    }
    // Asks for the facts of one entry in three ways, by index in an open folder, by full path and
    // by index without the name, and requires the same answer from each.
    void entries() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(bool, described);
        QFETCH(quint32, attributes);
        QFETCH(bool, isLink);
        QFETCH(quint64, size);

        std::unique_ptr<Folder> folder = m_platform.OpenFolder(m_root);
        QVERIFY(folder);
        size_t index = 0;
        const FolderEntry* entry = FindEntry(*folder, name, &index);
        QVERIFY(entry);
        QCOMPARE(int(entry->kind), kind);

        FindData fd;
        QCOMPARE(folder->Describe(index, fd), described);
        FindData byPath;
        QCOMPARE(m_platform.Describe(m_root + name, byPath), described);
        // Facts without the name: the same facts, hidden and read-only still told by the name.
        FindData unnamed;
        QCOMPARE(folder->DescribeUnnamed(index, unnamed), described);
        // For the FIFO the three refusals above are the whole check, as there are no facts to
        // compare.
        if (!described)
            return;
        QCOMPARE(fd.name, name);
        QCOMPARE(byPath.name, name);
        QVERIFY(unnamed.name.isEmpty());
        QCOMPARE(unnamed.attributes, attributes);
        QCOMPARE(unnamed.isLink, isLink);
        QCOMPARE(unnamed.size, size);
        // Equal inodes show that both calls described the same entry, not merely one with like
        // facts.
        QCOMPARE(unnamed.inode, fd.inode);
        QCOMPARE(fd.attributes, attributes);
        QCOMPARE(fd.isLink, isLink);
        QCOMPARE(fd.size, size);
        QCOMPARE(fd.device, folder->Device());
        QCOMPARE(byPath.attributes, attributes);
        QCOMPARE(byPath.size, size);
        // Comparing with a filled optional makes a missing answer fail too, even where the
        // expected attributes are 0.
        QCOMPARE(m_platform.AttributesOf(m_root + name), std::optional<quint32>(attributes));
    }

    // Compares the whole list, so a missing name, an extra one, a duplicate, or "." and ".." would
    // all fail.
    void listingIsComplete() {
        std::unique_ptr<Folder> folder = m_platform.OpenFolder(m_root);
        QVERIFY(folder);
        QStringList names;
        for (const FolderEntry& e : folder->Entries())
            names << e.name;
        names.sort();
        QStringList expected = {".dotdir",
                                ".hidden",
                                ".hidden-readonly",
                                "dirlink",
                                "link",
                                "pipe",
                                "plain.txt",
                                "readonly.txt",
                                "rodir",
                                "sub",
                                PathCodec::Decode("caf\xe9.txt")};
        // A folder is read in no promised order, so both lists are sorted by the same rule before
        // they are compared.
        expected.sort();
        QCOMPARE(names, expected);
    }

    // Two paths end in a slash and one does not, as OpenFolder, AttributesOf and IsFolder have to
    // take both forms.
    void folderItself_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<quint32>("attributes");
        QTest::newRow("plain") << "sub/" << quint32(16);
        QTest::newRow("dot name") << ".dotdir" << quint32(18);
        QTest::newRow("read-only") << "rodir/" << quint32(17);
    }
    void folderItself() {
        QFETCH(QString, path);
        QFETCH(quint32, attributes);
        std::unique_ptr<Folder> folder = m_platform.OpenFolder(m_root + path);
        QVERIFY(folder);
        QCOMPARE(folder->Attributes(), attributes);
        QCOMPARE(m_platform.AttributesOf(m_root + path), std::optional<quint32>(attributes));
        QVERIFY(m_platform.IsFolder(m_root + path));
    }

    void notOpened_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << "nothing-here/";
        QTest::newRow("a file") << "plain.txt";
        QTest::newRow("a FIFO") << "pipe";
    }
    // Tries each name by path and then as a child of the open top folder; both ways must give
    // null.
    void notOpened() {
        QFETCH(QString, path);
        QVERIFY(!m_platform.OpenFolder(m_root + path));
        std::unique_ptr<Folder> top = m_platform.OpenFolder(m_root);
        QVERIFY(top);
        // OpenChild is given a bare name, so "nothing-here/" becomes "nothing-here" first.
        QString name = path;
        if (name.endsWith('/'))
            name.chop(1);
        QVERIFY(!top->OpenChild(name));
    }

    // A folder named by a link opens as the folder it leads to; inside a folder a link is
    // never opened as a subfolder.
    void linkToAFolder() {
        std::unique_ptr<Folder> linked = m_platform.OpenFolder(m_root + "dirlink/");
        std::unique_ptr<Folder> real = m_platform.OpenFolder(m_root + "sub/");
        QVERIFY(linked && real);
        QCOMPARE(linked->Entries().size(), real->Entries().size());
        std::unique_ptr<Folder> top = m_platform.OpenFolder(m_root);
        QVERIFY(top);
        QVERIFY(!top->OpenChild("dirlink"));
    }

    // "link" leads to a plain file, so following it must still answer no; a missing path answers
    // no as well.
    void isFolderFollowsLinks() {
        QVERIFY(m_platform.IsFolder(m_root + "dirlink"));
        QVERIFY(!m_platform.IsFolder(m_root + "link"));
        QVERIFY(!m_platform.IsFolder(m_root + "missing"));
        QVERIFY(m_platform.IsFolder("/"));
    }

    void times() {
        const QString path = m_root + "dated.txt";
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        m_tree->File(path, "d");
        // Access and write time differ in both seconds and nanoseconds, so swapped fields or a
        // lost fraction would show.
        QVERIFY(
            m_tree->Times(path, FileTime{1000000000, 123456789}, FileTime{1200000000, 987654321}));

        FindData fd;
        QVERIFY(m_platform.Describe(path, fd));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(fd.lastAccessTime, (RawTime{1000000000, 123456789, true}));
        QCOMPARE(fd.lastWriteTime, (RawTime{1200000000, 987654321, true}));
        // Birth time is the file system's to give; when it does, it is the moment of creation.
        if (fd.creationTime.known) {
            // File times may come from a coarser clock than the one read here, so two seconds of
            // slack are left on either side.
            QVERIFY(fd.creationTime.sec >= before - 2);
            QVERIFY(fd.creationTime.sec <= QDateTime::currentSecsSinceEpoch() + 2);
        } else {
            // An unknown time must be wholly default, with no stray seconds left in it.
            QCOMPARE(fd.creationTime, RawTime{});
        }
        // Leaves the shared folder as initTestCase made it.
        QVERIFY(::unlink(Bytes(path).constData()) == 0);
    }

    // Sizes past 4 GiB keep their high bits.
    void sizeBeyond32Bits() {
        const QString path = m_root + "sparse.bin";
        const int fd = ::open(Bytes(path).constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        // 5 << 30 is 5368709120. Cut to 32 bits it would read as 1073741824, so a lost high part
        // cannot pass unseen.
        const quint64 size = quint64(5) << 30;
        // Growing an empty file this way leaves a hole, so the 5 GiB take up hardly any disk space
        // on file systems with sparse files.
        QCOMPARE(::ftruncate(fd, off_t(size)), 0);
        ::close(fd);
        std::unique_ptr<Folder> folder = m_platform.OpenFolder(m_root);
        size_t index = 0;
        QVERIFY(FindEntry(*folder, "sparse.bin", &index));
        FindData data;
        QVERIFY(folder->Describe(index, data));
        QCOMPARE(data.size, size);
        QVERIFY(::unlink(Bytes(path).constData()) == 0);
    }

    // 30 levels of 200-character names: over 6000 characters, past PATH_MAX.
    void deepPath() {
        QString path = m_root + "sub/";
        QList<QByteArray> names;
        for (int level = 0; level < 30; ++level) {
            // 199 equal letters and a digit make 200 characters. The letter repeats after 26
            // levels but the digit then differs: level 0 ends in "a0", level 26 in "a6".
            names << QByteArray(199, char('a' + level % 26)) + char('0' + level % 10);
            path += QString::fromLatin1(names.last()) + "/";
        }
        // Made level by level, as nothing takes the whole path at once.
        int at = ::open(Bytes(m_root + "sub").constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(at >= 0);
        for (const QByteArray& name : names) {
            QCOMPARE(::mkdirat(at, name.constData(), 0755), 0);
            // The next folder is opened relative to the current one, so the current descriptor may
            // be closed only afterwards.
            const int next = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY);
            ::close(at);
            at = next;
            QVERIFY(at >= 0);
        }
        const int file = ::openat(at, "bottom.txt", O_WRONLY | O_CREAT, 0644);
        QVERIFY(file >= 0);
        QCOMPARE(::write(file, "deep", 4), ssize_t(4));
        ::close(file);
        ::close(at);
        // 30 levels of 201 characters, slash included, are 6030 without the root. This guards the
        // premise of the test should the numbers above change.
        QVERIFY(path.size() > 6000);

        std::unique_ptr<Folder> current = m_platform.OpenFolder(m_root + "sub/");
        QVERIFY(current);
        for (const QByteArray& name : names) {
            QVERIFY(FindEntry(*current, QString::fromLatin1(name)));
            // The child is opened before the assignment lets go of its parent, so one Folder is
            // held from level to level.
            current = current->OpenChild(QString::fromLatin1(name));
            QVERIFY(current);
        }
        size_t index = 0;
        QVERIFY(FindEntry(*current, "bottom.txt", &index));
        FindData fd;
        QVERIFY(current->Describe(index, fd));
        QCOMPARE(fd.size, quint64(4));

        // The same place by its full path, for callers that hold only the text.
        FindData byPath;
        // Describe, OpenFolder, ReadBytes and DeleteFile each have to cope with a path longer than
        // a single system call accepts.
        QVERIFY(m_platform.Describe(path + "bottom.txt", byPath));
        QCOMPARE(byPath.size, quint64(4));
        QVERIFY(m_platform.OpenFolder(path));
        QByteArray head;
        // Ten bytes are asked of a file of four: a short read still counts as success and gives
        // just what is there.
        QVERIFY(m_platform.ReadBytes(path + "bottom.txt", 0, 10, head));
        QCOMPARE(head, QByteArray("deep"));
        QVERIFY(m_platform.DeleteFile(path + "bottom.txt").ok());
        // Only the refusal matters here, which shows that the deletion reached the file at the
        // bottom.
        QVERIFY(!m_platform.Describe(path + "bottom.txt", byPath));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(FolderTest)
#include "tst_folder.moc"
