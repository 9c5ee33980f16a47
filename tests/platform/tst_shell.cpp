// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestTree.h"
#include "platform/FakePlatform.h"
#include "platform/PathCodec.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The desktop's opener and association query are stand-in scripts on PATH that record what
// they were handed, so the tests see the exact arguments without a desktop.

namespace {

// A file that cannot be opened reads as empty, the same as an empty one, so the tests check that
// the record exists before they read it.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// initTestCase builds the scripts and sample files once and every slot works in that one folder.
// The record file is shared too: a slot that looks at it removes it first, since the record of an
// earlier call would otherwise pass for a new one.
class ShellTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends in a slash, so names are appended to it directly.
    QString m_root;
    // Optional because its root is known only after initTestCase has checked the temporary folder.
    std::optional<TestTree> m_tree;
    // The opener script gets this path through the environment, which child processes inherit.
    QString m_record;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + "/";
        m_tree.emplace(m_root);
        m_record = m_root + "opened.txt";
        QVERIFY(QDir().mkpath(m_root + "bin"));
        // The third argument decides the answer. Anything but the two listed types falls through
        // the case with no output and exit status 0, and that must come out as an empty
        // application name.
        m_tree->File(m_root + "bin/xdg-mime",
                     "#!/bin/sh\n"
                     "case \"$3\" in\n"
                     "  text/plain) echo viewer.desktop ;;\n"
                     "  inode/directory) echo files.desktop ;;\n"
                     "esac\n",
                     0755);
        // The record is written under a .part name and then renamed, because the tests poll for
        // its existence: a plain redirect would create an empty file that could be read before
        // printf filled it. It holds the argument count and the first argument, as in "2|one;
        // two".
        m_tree->File(m_root + "bin/xdg-open",
                     // Nothing of the opener's own fallbacks takes a .qqq file either.
                     "#!/bin/sh\ncase \"$1\" in *.qqq) exit 3 ;; esac\n"
                     "printf '%s|%s' \"$#\" \"$1\" > \"$TIDYMOOR_TEST_RECORD.part\"\n"
                     "mv \"$TIDYMOOR_TEST_RECORD.part\" \"$TIDYMOOR_TEST_RECORD\"\n",
                     0755);
        // The scripts' folder comes first so that they win over installed programs; the old PATH
        // stays behind it because the opener script still needs mv.
        qputenv("PATH", (m_root + "bin:").toUtf8() + qgetenv("PATH"));
        qputenv("TIDYMOOR_TEST_RECORD", m_record.toUtf8());
        // No session bus: the properties request must give up at once, not wait.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (m_root + "no-bus").toUtf8());
        QVERIFY(QDir().mkpath(m_root + "folder"));
        m_tree->File(m_root + "notes.txt", "plain text\n");
        m_tree->File(m_root + "caf\u00e9 & me.txt", "plain text\n");
        m_tree->File(m_root + PathCodec::Decode("odd\xe9.txt"), "plain text\n");
        // The length is given because the first byte is NUL: without it the array would end there
        // and the file would be empty. Both blobs hold the same bytes, so only the ending sets
        // them apart.
        m_tree->File(m_root + "blob.qqq", QByteArray("\x00\x01\x02\xff", 4));
        m_tree->File(m_root + "blob.zzz", QByteArray("\x00\x01\x02\xff", 4));
    }

    // rm works on raw bytes and so also removes the name that is not UTF-8. The "--" keeps the
    // path from being read as an option.
    void cleanupTestCase() { QProcess::execute("rm", {"-rf", "--", m_dir.path()}); }

    void openAssociated_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("handedOver"); // what the opener got, empty: not started
        QTest::newRow("missing") << m_root + "missing.txt" << 2 << "";
        QTest::newRow("no application for the type") << m_root + "blob.qqq" << 31 << "";
        // No default in the MIME lists, but the opener found a program of its own.
        QTest::newRow("the opener's own fallback")
            << m_root + "blob.zzz" << 42 << m_root + "blob.zzz";
        QTest::newRow("text file") << m_root + "notes.txt" << 42 << m_root + "notes.txt";
        QTest::newRow("shell characters stay one argument")
            << m_root + "caf\u00e9 & me.txt" << 42 << m_root + "caf\u00e9 & me.txt";
        QTest::newRow("folder") << m_root + "folder/" << 42 << m_root + "folder/";
        // Bytes that are not UTF-8 cannot ride in a QString argument; a file URI keeps them.
        QTest::newRow("name not UTF-8")
            << m_root + PathCodec::Decode("odd\xe9.txt") << 42
            << "file://" + QString::fromLatin1(QUrl::toPercentEncoding(m_root, "/")) + "odd%E9.txt";
    }
    void openAssociated() {
        QFETCH(QString, path);
        QFETCH(int, result);
        QFETCH(QString, handedOver);
        QFile::remove(m_record);
        QCOMPARE(LinuxPlatform().OpenAssociated(path), result);
        if (handedOver.isEmpty()) {
            // The opener script leaves with 3 on a .qqq path before it writes, so no record
            // appears there even if the script was run.
            QVERIFY(!QFile::exists(m_record));
            return;
        }
        // The opener is a process of its own and may write its record after OpenAssociated has
        // returned, hence the polling.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), 20000);
        // The leading 1 shows that the path arrived whole; split at its spaces, "café & me.txt"
        // would give a count of 3.
        QCOMPARE(QString::fromUtf8(ReadFile(m_record)), "1|" + handedOver);
    }

    void associatedApplication() {
        LinuxPlatform platform;
        QCOMPARE(platform.AssociatedApplication(m_root + "notes.txt"), QString("viewer.desktop"));
        // Asked without the final slash, a folder must still be recognised as one.
        QCOMPARE(platform.AssociatedApplication(m_root + "folder"), QString("files.desktop"));
        QCOMPARE(platform.AssociatedApplication(m_root + "blob.qqq"), QString());
        QCOMPARE(platform.AssociatedApplication(m_root + "missing"), QString());
    }

    void startProgram() {
        QFile::remove(m_record);
        // A shell would cut the first argument at the semicolon; the count of 2 and the intact
        // text show that none came between.
        QVERIFY(LinuxPlatform().StartProgram("xdg-open", {"one; two", "three"}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), 20000);
        QCOMPARE(ReadFile(m_record), QByteArray("2|one; two"));
        QVERIFY(!LinuxPlatform().StartProgram(m_root + "bin/none", {}));
    }

    void propertiesWithoutBus() { QVERIFY(!LinuxPlatform().ShowProperties(m_root + "notes.txt")); }

    // The fake records shell calls instead of making them and scripts drives and free space.
    void fakeShellAndDrives() {
        FakePlatform fake;
        // startProgram leaves a record behind, which would spoil the last check that the fake ran
        // nothing.
        QFile::remove(m_record);
        QCOMPARE(fake.OpenAssociated(m_root + "notes.txt"), 42);
        QCOMPARE(fake.OpenAssociated(m_root + "missing"), 2);
        fake.SetOpenResult(m_root + "notes.txt", 31);
        QCOMPARE(fake.OpenAssociated(m_root + "notes.txt"), 31);
        fake.SetShowPropertiesResult(false);
        QVERIFY(!fake.ShowProperties(m_root + "notes.txt"));
        QVERIFY(fake.StartProgram("viewer", {m_root + "notes.txt"}));
        // Three opens, one properties request and one start. Calls that were answered with a
        // failure are counted as well, so the start has index 4.
        QCOMPARE(fake.ShellCalls().size(), 5);
        QCOMPARE(fake.ShellCalls()[4].function, QString("StartProgram"));
        QCOMPARE(fake.ShellCalls()[4].arguments, QStringList{m_root + "notes.txt"});
        QVERIFY(!QFile::exists(m_record));

        fake.SetDrives({{"/", "/dev/sda1", "ext4", DriveKind::Fixed},
                        {"/media/a/", "/dev/sdb1", "vfat", DriveKind::Removable}});
        // Only /media/a/ is scripted; the checks on "/" show that other drives keep their
        // defaults.
        fake.SetDriveReady("/media/a/", false);
        fake.SetFreeSpace("/media/a/", FreeSpaceBasic{1, 4096, 10, 20});
        fake.SetFreeSpaceExtended("/media/a/", std::nullopt);
        fake.SetOsBuildNumber(1111);
        QCOMPARE(fake.Drives().size(), size_t(2));
        QVERIFY(!fake.DriveReady("/media/a/"));
        QVERIFY(fake.DriveReady("/"));
        QCOMPARE(fake.FreeSpace("/media/a/")->freeClusters, quint64(10));
        QVERIFY(!fake.FreeSpaceExtended("/media/a/"));
        QVERIFY(fake.FreeSpaceExtended("/"));
        QCOMPARE(fake.OsBuildNumber(), 1111);
        // Reset drops both the scripted values and the recorded calls.
        fake.Reset();
        QCOMPARE(fake.OsBuildNumber(), 0);
        QVERIFY(fake.ShellCalls().isEmpty());
    }

    // Scripted devices reach every folder below, also through OpenChild, and unreadable
    // folders fail for root too; forced results stand in for real changes.
    void fakeFolders() {
        FakePlatform fake;
        QVERIFY(QDir().mkpath(m_root + "tree/mnt/inner"));
        QVERIFY(QDir().mkpath(m_root + "tree/locked"));
        m_tree->File(m_root + "tree/mnt/inner/f", "f");
        fake.SetFolderDevice(m_root + "tree/mnt", 4242);
        // Set with a final slash but opened below without one: both spellings must mean the same
        // folder.
        fake.SetUnreadableFolder(m_root + "tree/locked/");

        std::unique_ptr<Folder> top = fake.OpenFolder(m_root + "tree/");
        QVERIFY(top);
        const quint64 realDevice = top->Device();
        QVERIFY(realDevice != 4242);
        for (size_t i = 0; i < top->Entries().size(); ++i) {
            FindData fd;
            QVERIFY(top->Describe(i, fd));
            QCOMPARE(fd.device, top->Entries()[i].name == "mnt" ? quint64(4242) : realDevice);
        }
        QVERIFY(!top->OpenChild("locked"));
        QVERIFY(!fake.OpenFolder(m_root + "tree/locked"));
        // The folder object for mnt is a temporary that is gone after this statement, so inner has
        // to work without its parent.
        std::unique_ptr<Folder> inner = top->OpenChild("mnt")->OpenChild("inner");
        QVERIFY(inner);
        QCOMPARE(inner->Device(), quint64(4242));
        FindData fd;
        // Index 0 is f, the one entry of inner.
        QVERIFY(inner->Describe(0, fd));
        QCOMPARE(fd.device, quint64(4242));
        QVERIFY(fake.Describe(m_root + "tree/mnt/inner/f", fd));
        QCOMPARE(fd.device, quint64(4242));

        // While a result is forced, DeleteFile returns it and leaves the disk alone; std::nullopt
        // brings real deletion back.
        fake.ForceDeleteFile(FileOpResult{FileOpResult::Failed, "scripted"});
        QCOMPARE(fake.DeleteFile(m_root + "tree/mnt/inner/f").message, QString("scripted"));
        QVERIFY(QFile::exists(m_root + "tree/mnt/inner/f"));
        fake.ForceDeleteFile(std::nullopt);
        QVERIFY(fake.DeleteFile(m_root + "tree/mnt/inner/f").ok());
        QVERIFY(!QFile::exists(m_root + "tree/mnt/inner/f"));
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ShellTest)
#include "tst_shell.moc"
