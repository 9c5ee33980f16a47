// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestTree.h"
#include "platform/LinuxPlatform.h"
#include "platform/PathCodec.h"
#include "platform/TrashedEntry.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The trash is checked with the desktop's own clients: whatever they list is what a user can
// see and restore.

namespace {

// unwritableTrash starts this same program again with this argument, and main then does a single
// move instead of running the tests.
const char* const ChildArgument = "--trash-as-child";

// The tests keep paths as bytes and decode them only for calls that take a QString, so names that
// are not UTF-8 can be compared exactly.
QByteArray Bytes(const QString& path) {
    return PathCodec::Encode(path);
}

// The tree builder reaches the same bytes from the decoded name.
bool WriteFile(const QByteArray& path, const QByteArray& content) {
    const QString name = PathCodec::Decode(path);
    return TestTree(QFileInfo(name).path()).File(name, content);
}

QByteArray ReadFile(const QByteArray& path) {
    // QFile cannot take escaped names; read by descriptor instead.
    const int fd = ::open(path.constData(), O_RDONLY);
    // A marker instead of an empty array, so a file that is absent cannot be mistaken for one that
    // is empty.
    if (fd < 0)
        return QByteArray("<missing>");
    // One read of at most 64 KiB (1 << 16), far more than the few bytes the tests write.
    QByteArray out(1 << 16, 0);
    const ssize_t n = ::read(fd, out.data(), size_t(out.size()));
    ::close(fd);
    // read returns -1 on failure, which becomes a length of 0: a failed read gives an empty array,
    // while a failed open gives the marker.
    out.truncate(n < 0 ? 0 : n);
    return out;
}

bool Exists(const QByteArray& path) {
    struct stat st;
    // lstat does not follow links, so a link counts as existing even when its target does not.
    return ::lstat(path.constData(), &st) == 0;
}

// QDir leaves out names that are not UTF-8, which is just what a leftover might be.
QStringList NamesIn(const QByteArray& folder) {
    QStringList names;
    // A folder that cannot be opened gives an empty list, just like an empty folder.
    if (std::unique_ptr<Folder> f = LinuxPlatform().OpenFolder(PathCodec::Decode(folder))) {
        for (const FolderEntry& e : f->Entries())
            names << e.name;
    }
    // Sorted because a directory is read in no particular order.
    names.sort();
    return names;
}

// The clients have to look into the test's own home. initTestCase sets both variables, so it must
// have run before a client is started.
QProcessEnvironment ClientEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", qEnvironmentVariable("HOME"));
    env.insert("XDG_DATA_HOME", qEnvironmentVariable("XDG_DATA_HOME"));
    return env;
}

// Empty when trash-list cannot be started or takes longer than a minute; the callers' checks for a
// listed path then fail.
QByteArray TrashListOutput() {
    QProcess p;
    p.setProcessEnvironment(ClientEnvironment());
    p.start("trash-list", {});
    if (!p.waitForFinished(60000))
        return {};
    return p.readAllStandardOutput();
}

// Empty when gio or a session bus cannot be had here.
std::optional<QByteArray> GioListOutput() {
    QProcess p;
    p.setProcessEnvironment(ClientEnvironment());
    // dbus-run-session starts a private bus for this one command and ends it afterwards, so no
    // running desktop session is needed.
    p.start("dbus-run-session", {"--", "gio", "trash", "--list"});
    // A failed start, a timeout, a crash and a nonzero exit code all count as "not to be had", and
    // homeTrash then leaves out the gio check. An empty listing is still a result.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

// gio shows control characters and bytes that are not UTF-8 as \xHH.
QByteArray GioShown(const QByteArray& path) {
    QByteArray out;
    const QString text = PathCodec::Decode(path);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // The codec carries a byte that is not UTF-8 as a lone surrogate, 0xDC00 plus the byte. So
        // 0xE9 is held as 0xDCE9 and shown as \xe9, while a newline, 0x0A, is padded to \x0a.
        const bool escapedByte = c >= 0xDC80 && c <= 0xDCFF;
        if (escapedByte || c < 0x20 || c == 0x7f)
            out +=
                "\\x" + QByteArray::number(escapedByte ? c - 0xDC00 : c, 16).rightJustified(2, '0');
        else
            out += QStringView(text).mid(i, 1).toUtf8();
    }
    return out;
}

QByteArray PercentDecode(const QByteArray& text) {
    return QByteArray::fromPercentEncoding(text);
}

} // namespace

// initTestCase points the home trash into a temporary folder. The tests move files with
// LinuxPlatform and then compare what lies in the trash, its information files and the clients'
// listings. The home trash is not emptied between tests, so they look for their own names and not
// for totals.
class TrashTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // This and m_trash end in a slash, m_home does not; paths are joined with that in mind.
    QByteArray m_root;
    QByteArray m_home;
    QByteArray m_trash;

    // A failed check marks the running test as failed but returns only from this helper, so the
    // calling test goes on with its next line.
    void CheckInfo(const QByteArray& infoPath, const QByteArray& expectedPath) {
        const QByteArray info = ReadFile(infoPath);
        QVERIFY2(info.startsWith("[Trash Info]\n"), info.constData());
        // Path= has to stay on one line, so a newline in a name must have been written as %0A.
        static const QRegularExpression form("^\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate="
                                             "(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\n$");
        // Latin-1 maps each byte to one character and back, so the captured path returns to the
        // same bytes whatever they are.
        const QRegularExpressionMatch m = form.match(QString::fromLatin1(info));
        QVERIFY2(m.hasMatch(), info.constData());
        QCOMPARE(PercentDecode(m.captured(1).toLatin1()), expectedPath);
        const QDateTime when = QDateTime::fromString(m.captured(2), Qt::ISODate);
        // The date is read as local time. A stamp written in UTC would be hours off in most time
        // zones and fail here; two minutes leave room for a slow machine.
        QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 120);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = Bytes(m_dir.path()) + "/";
        m_home = m_root + "home";
        // Only the parent folder is made. The Trash folder and its info and files folders do not
        // exist yet, so the first move has to create them.
        QVERIFY(QDir().mkpath(m_dir.path() + "/home/.local/share"));
        QVERIFY(QDir().mkpath(m_dir.path() + "/docs"));
        // Set before the first move, so that the tests never write into the trash of the user who
        // runs them.
        qputenv("HOME", m_home);
        qputenv("XDG_DATA_HOME", m_home + "/.local/share");
        m_trash = m_home + "/.local/share/Trash/";
    }
    void cleanupTestCase() { QProcess::execute("rm", {"-rf", "--", m_dir.path()}); }

    void homeTrash_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("plain.txt");
        QTest::newRow("space") << QByteArray("with space.txt");
        // The name holds a literal %25. Its percent sign must be encoded once more, as 100%2525,
        // or decoding would give "100% done.txt".
        QTest::newRow("percent") << QByteArray("100%25 done.txt");
        QTest::newRow("newline") << QByteArray("two\nlines.txt");
        QTest::newRow("not UTF-8") << QByteArray("caf\xe9.txt");
        QTest::newRow("reserved characters") << QByteArray("a#b?c&d=e;f+g[h].txt");
    }
    void homeTrash() {
        QFETCH(QByteArray, name);
        const QByteArray real = m_root + "docs/" + name;
        // The content repeats the name, so a mix-up with another row's file in the shared trash
        // would show.
        QVERIFY(WriteFile(real, "content of " + name));

        const FileOpResult r = LinuxPlatform().MoveToTrash(PathCodec::Decode(real));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QVERIFY(!Exists(real));
        QCOMPARE(ReadFile(m_trash + "files/" + name), "content of " + name);
        // The home trash records the absolute path, unlike a trash at the top of another mount.
        CheckInfo(m_trash + "info/" + name + ".trashinfo", real);

        // trash-cli decodes Path= as UTF-8 text, so bytes that are not UTF-8 come back as
        // replacement characters there; gio keeps the bytes.
        const QByteArray shown = PathCodec::DisplayText(PathCodec::Decode(real)).toUtf8();
        const QByteArray listed = TrashListOutput();
        // The space before and the newline after pin down the end of the line, so a longer path
        // that merely starts the same does not count.
        QVERIFY2(listed.contains(" " + shown + "\n"), listed.constData());

        // gio separates the address in the trash from the original path with a tab.
        if (const std::optional<QByteArray> gio = GioListOutput())
            QVERIFY2(gio->contains("\t" + GioShown(real) + "\n"), gio->constData());
    }

    // The second file of a name gets a name of its own in the trash; both are listed.
    void sameNameTwice() {
        QVERIFY(QDir().mkpath(m_dir.path() + "/docs/a"));
        QVERIFY(QDir().mkpath(m_dir.path() + "/docs/b"));
        const QByteArray first = m_root + "docs/a/twin.txt";
        const QByteArray second = m_root + "docs/b/twin.txt";
        QVERIFY(WriteFile(first, "first"));
        QVERIFY(WriteFile(second, "second"));
        QVERIFY(LinuxPlatform().MoveToTrash(PathCodec::Decode(first)).ok());
        QVERIFY(LinuxPlatform().MoveToTrash(PathCodec::Decode(second)).ok());
        QVERIFY(!Exists(first));
        QVERIFY(!Exists(second));

        // The pattern fixes only how the names begin, so the test does not depend on how the
        // second file is renamed.
        QStringList infos = NamesIn(m_trash + "info").filter(QRegularExpression("^twin\\.txt"));
        QCOMPARE(infos.size(), 2);
        QByteArrayList contents;
        for (const QString& info : infos) {
            // An information file and its content share a stem: "twin.txt.trashinfo" belongs to
            // files/twin.txt. Reading the contents through the stems proves that both pairs match.
            const QByteArray stem = Bytes(info).chopped(int(strlen(".trashinfo")));
            contents << ReadFile(m_trash + "files/" + stem);
        }
        // Which content lies under which stem is left open, so the contents are compared sorted.
        std::sort(contents.begin(), contents.end());
        QCOMPARE(contents, QByteArrayList({"first", "second"}));
        const QByteArray listed = TrashListOutput();
        QVERIFY(listed.contains(" " + first + "\n"));
        QVERIFY(listed.contains(" " + second + "\n"));
    }

    // The writer hands back what the file became, so the undo record can find it again; a
    // record with no room refuses a file that is there and leaves it, yet a file already gone
    // is still reported gone.
    void recordTellsWhatWasMade() {
        QVERIFY(QDir().mkpath(m_dir.path() + "/docs"));
        const QByteArray kept = m_root + "docs/kept.txt";
        const QByteArray sent = m_root + "docs/sent.txt";
        QVERIFY(WriteFile(kept, "kept"));
        QVERIFY(WriteFile(sent, "sent"));

        TrashRecord full;
        // A text in noRoom is what makes the record refuse, and it has to reach the user as part
        // of the error message.
        full.noRoom = QStringLiteral("the undo record is full");
        const FileOpResult refused =
            LinuxPlatform().MoveToTrash(PathCodec::Decode(kept), FileIdentity(), &full);
        QCOMPARE(refused.code, FileOpResult::Failed);
        QVERIFY(refused.message.contains(full.noRoom));
        QVERIFY(!full.made);
        QVERIFY(Exists(kept));
        QCOMPARE(
            LinuxPlatform().MoveToTrash(m_dir.path() + "/docs/none", FileIdentity(), &full).code,
            FileOpResult::Gone);

        TrashRecord record;
        QVERIFY(LinuxPlatform().MoveToTrash(PathCodec::Decode(sent), FileIdentity(), &record).ok());
        QVERIFY(record.made);
        QCOMPARE(record.made->original, sent);
        struct stat st;
        // can is the trash folder without a final slash, and name is the file's name inside it,
        // which may differ from the original when that was taken.
        const QByteArray inTrash = record.made->can + "/files/" + record.made->name;
        QCOMPARE(::lstat(inTrash.constData(), &st), 0);
        // The inode is that of the file now in the trash, so the record can be matched to this
        // very file and not just to its name.
        QCOMPARE(record.made->inode, quint64(st.st_ino));
        QCOMPARE(record.made->size, quint64(4));
        QCOMPARE(ReadFile(inTrash), QByteArray("sent"));
    }

    void missingFileIsGone() {
        const FileOpResult r = LinuxPlatform().MoveToTrash(m_dir.path() + "/docs/none");
        QCOMPARE(r.code, FileOpResult::Gone);
    }

    // A file on another device goes to the trash at the top of its own mount, never across
    // into the home trash.
    void topDirectoryTrash_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expectedCan"); // relative to the mount, empty: refused
        // The user id is part of both folder names: for id 1000 they are .Trash-1000 and
        // .Trash/1000.
        const QString uid = QString::number(::getuid());
        // The rows follow one order of choice. A shared .Trash is used only if it is a real folder
        // with the sticky bit; otherwise the user's own .Trash-uid is taken, and made if absent.
        // If that one is unfit the move is refused, with no fallback to the home trash.
        QTest::newRow("fresh") << ""
                               << ".Trash-" + uid;
        QTest::newRow("sticky shared .Trash") << "sticky"
                                              << ".Trash/" + uid;
        QTest::newRow(".Trash without sticky bit is passed over") << "plain"
                                                                  << ".Trash-" + uid;
        QTest::newRow(".Trash as a link is passed over") << "shared-link"
                                                         << ".Trash-" + uid;
        QTest::newRow("own trash as a link is refused") << "own-link"
                                                        << "";
        QTest::newRow("own trash of another user is refused") << "own-other"
                                                              << "";
    }
    void topDirectoryTrash() {
        QFETCH(QString, setup);
        QFETCH(QString, expectedCan);
        // /dev/shm is a mount of its own on most machines; in a chroot or a container it may be
        // a plain folder, and then there is no top folder of another drive to test with.
        struct stat shm, home;
        // On a shared device number the home trash would be the right place for the file. The
        // mount root is asked for as well, because the expected paths are built on it.
        if (::stat("/dev/shm", &shm) != 0 || ::stat(m_home.constData(), &home) != 0 ||
            shm.st_dev == home.st_dev ||
            LinuxPlatform().MountRootOf("/dev/shm/") != QLatin1String("/dev/shm/"))
            QSKIP("needs /dev/shm mounted as a file system of its own");
        const QByteArray top = Bytes(LinuxPlatform().MountRootOf("/dev/shm/"));
        const QByteArray uid = QByteArray::number(uint(::getuid()));
        const QByteArray shared = top + ".Trash";
        const QByteArray own = top + ".Trash-" + uid;
        // This has to come before the clean-up is set up, since that deletes both folders and
        // would take a user's real trash with it.
        if (Exists(shared) || Exists(own))
            QSKIP("/dev/shm already has a trash; not touching it");

        // The target for the link cases, kept apart from the documents so that anything written
        // through a link can be seen.
        QTemporaryDir elsewhere("/dev/shm/tst_trash-target-XXXXXX");
        QTemporaryDir docs("/dev/shm/tst_trash-XXXXXX");
        QVERIFY(docs.isValid() && elsewhere.isValid());
        // Runs on every way out, including a failed check or a skip, both of which return from the
        // test. Declared after the temporary folders, it runs before they are removed.
        auto removeTrashes = qScopeGuard([&] {
            QProcess::execute("rm", {"-rf", "--", docs.path()});
            // Without a final slash rm removes a link itself and leaves its target alone.
            QProcess::execute("rm", {"-rf", "--", QString::fromUtf8(shared)});
            QProcess::execute("rm", {"-rf", "--", QString::fromUtf8(own)});
        });
        if (setup == "sticky" || setup == "plain") {
            QCOMPARE(::mkdir(shared.constData(), 0777), 0);
            // mkdir cuts the mode by the umask, for example 0777 to 0755 under 022, so chmod sets
            // the exact bits. The sticky bit is then the one difference between the two cases.
            QCOMPARE(::chmod(shared.constData(), setup == "sticky" ? 01777 : 0777), 0);
        } else if (setup == "shared-link") {
            // The target gets the sticky bit too, so being a link is the only reason left to pass
            // it over.
            QCOMPARE(::chmod(Bytes(elsewhere.path()).constData(), 01777), 0);
            QCOMPARE(::symlink(Bytes(elsewhere.path()).constData(), shared.constData()), 0);
        } else if (setup == "own-link") {
            QCOMPARE(::symlink(Bytes(elsewhere.path()).constData(), own.constData()), 0);
        } else if (setup == "own-other") {
            QCOMPARE(::mkdir(own.constData(), 0700), 0);
            // Another user than the one running: a run as nobody gives it to uid 65533.
            const uid_t other = ::getuid() == 65534 ? 65533 : 65534;
            // Normally only root may give a folder away, so for other users this case is skipped.
            if (::chown(own.constData(), other, other) != 0)
                QSKIP("cannot give a folder to another user here");
        }

        // A space, a literal %25 and a byte that is not UTF-8 in one name.
        const QByteArray name = "on shm %25\xe9.txt";
        const QByteArray real = Bytes(docs.path()) + "/" + name;
        QVERIFY(WriteFile(real, "shm"));
        const FileOpResult r = LinuxPlatform().MoveToTrash(PathCodec::Decode(real));
        // Checked before the outcome is looked at, because it holds for success and refusal alike.
        QVERIFY(NamesIn(m_trash + "files").filter("on shm").isEmpty());
        if (expectedCan.isEmpty()) {
            QCOMPARE(r.code, FileOpResult::Failed);
            QCOMPARE(ReadFile(real), QByteArray("shm"));
            // Nothing may have been written through the link, not even the info and files folders.
            QVERIFY(NamesIn(Bytes(elsewhere.path())).isEmpty());
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.message));
        QVERIFY(!Exists(real));
        // With the mount at /dev/shm/ and user id 1000, the fresh case gives
        // /dev/shm/.Trash-1000/.
        const QByteArray can = top + Bytes(expectedCan) + "/";
        QCOMPARE(ReadFile(can + "files/" + name), QByteArray("shm"));
        // Relative to the top of the mount, so the trash still works when mounted elsewhere.
        CheckInfo(can + "info/" + name + ".trashinfo", real.mid(top.size()));
        // The top of a mount cannot be moved into a trash that lies inside it.
        QCOMPARE(LinuxPlatform().MoveToTrash("/dev/shm/").code, FileOpResult::Failed);

        const QByteArray shown = PathCodec::DisplayText(PathCodec::Decode(real)).toUtf8();
        const QByteArray listed = TrashListOutput();
        QVERIFY2(listed.contains(" " + shown + "\n"), listed.constData());
    }

    // Run as an ordinary user, since root may write anywhere: a trash that cannot take the file
    // fails at once and leaves the file where it was, with no stray information file.
    void unwritableTrash_data() {
        QTest::addColumn<QString>("lockedFolder");
        QTest::newRow("info not writable") << "info";
        // Here the information file can still be created before the move fails, so it has to be
        // taken away again.
        QTest::newRow("files not writable") << "files";
    }
    void unwritableTrash() {
        QFETCH(QString, lockedFolder);
        if (::geteuid() != 0)
            QSKIP("needs root to run the case as another user");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // QTemporaryDir makes its folder for the owner alone, here root; without this the other
        // user could not reach the home inside it.
        QCOMPARE(::chmod(Bytes(dir.path()).constData(), 0755), 0);
        const QByteArray home = Bytes(dir.path()) + "/home";
        const QByteArray trash = home + "/.local/share/Trash";
        QVERIFY(QDir().mkpath(QString::fromUtf8(trash + "/info")));
        QVERIFY(QDir().mkpath(QString::fromUtf8(trash + "/files")));
        QVERIFY(QDir().mkpath(QString::fromUtf8(home + "/docs")));
        const QByteArray file = home + "/docs/keep me.txt";
        QVERIFY(WriteFile(file, "keep"));
        QCOMPARE(QProcess::execute("chown", {"-R", "65534:65534", QString::fromUtf8(home)}), 0);
        // Mode 0500 lets the owner list and enter the folder but not create anything in it.
        QCOMPARE(::chmod((trash + "/" + Bytes(lockedFolder)).constData(), 0500), 0);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromUtf8(home));
        env.insert("XDG_DATA_HOME", QString::fromUtf8(home + "/.local/share"));
        child.setProcessEnvironment(env);
        // The extra groups are dropped along with the user and group ids, as they could still
        // grant access that an ordinary user lacks.
        child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                QCoreApplication::applicationFilePath(), ChildArgument,
                                QString::fromUtf8(file)});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // 1 is what main returns for a refused move; the child's error text is shown if the code
        // is another.
        QVERIFY2(child.exitCode() == 1, child.readAllStandardError().constData());
        QCOMPARE(ReadFile(file), QByteArray("keep"));
        QVERIFY(NamesIn(trash + "/info").isEmpty());
        QVERIFY(NamesIn(trash + "/files").isEmpty());
    }
};

int main(int argc, char** argv) {
    // Taken before any application object or test exists, so the child does one move and ends. The
    // path is decoded from the raw argument bytes, and the exit code is 0 for a move and 1 for a
    // refusal.
    if (argc == 3 && qstrcmp(argv[1], ChildArgument) == 0) {
        const FileOpResult r = LinuxPlatform().MoveToTrash(PathCodec::Decode(argv[2]));
        if (!r.ok())
            fprintf(stderr, "%s\n", qPrintable(r.message));
        return r.ok() ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trash.moc"
