// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LinuxPlatform.h"
#include "platform/MountTable.h"
#include "tools/diskinfo/RealDrive.h"

#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/statvfs.h>

namespace {

// A machine made of tables.
class TableProbe : public MountProbe {
public:
    // A mount point left out of this set is answered as not being a folder, which is how a test
    // gets a "(No Root Directory)" drive.
    QSet<QString> folders;
    // A mount point without an entry has an unknown device, which is not the same as device 0.
    QHash<QString, quint64> devices;
    // Holds sources such as "/dev/sdb1", unlike the other two tables, which go by mount point.
    QSet<QString> removable;

    bool IsFolder(const QString& mountPoint) override { return folders.contains(mountPoint); }
    std::optional<quint64> DeviceOf(const QString& mountPoint) override {
        const auto it = devices.constFind(mountPoint);
        return it == devices.cend() ? std::nullopt : std::optional<quint64>(*it);
    }
    bool IsRemovable(const QString& source) override { return removable.contains(source); }
};

// Deliberately unsorted, with "/" in third place and /dev/sda2 mounted twice. "/devices" shares
// its first letters with "/dev" but is not inside it, so a filter on bare prefixes would lose it.
// The doubled backslash puts the four characters \040 in the table, as the kernel writes a space.
const QByteArray Mounts = "sysfs /sys sysfs rw,nosuid 0 0\n"
                          "proc /proc proc rw 0 0\n"
                          "/dev/sda2 / ext4 rw,relatime 0 0\n"
                          "devtmpfs /dev devtmpfs rw 0 0\n"
                          "tmpfs /dev/shm tmpfs rw 0 0\n"
                          "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                          "/dev/sdb1 /media/u/My\\040Disk vfat rw 0 0\n"
                          "server:/export /mnt/nfs nfs4 rw 0 0\n"
                          "/dev/sr0 /media/u/CD iso9660 ro 0 0\n"
                          "/dev/fd0 /mnt/floppy vfat rw 0 0\n"
                          "/dev/sda2 /srv/bound ext4 rw 0 0\n"
                          "/dev/loop3 /snap/core/123 squashfs ro 0 0\n"
                          "/dev/sdc1 /mnt/gone ext4 rw 0 0\n"
                          "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                          "sshfs#me@host: /mnt/ssh fuse.sshfs rw 0 0\n"
                          "odd /mnt/odd fuse.odd rw 0 0\n"
                          "binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0\n"
                          "tmpfs /sys/fs/cgroup tmpfs rw 0 0\n"
                          "cgroup /sys/fs/cgroup/cpu cgroup rw 0 0\n"
                          "tmpfs /proc/acpi tmpfs ro 0 0\n"
                          "/dev/vdb /devices ext4 rw 0 0\n";

TableProbe MachineProbe(bool withDevices) {
    TableProbe probe;
    // "/mnt/gone" is missing on purpose. "/dev/shm", "/sys/fs/cgroup" and "/proc/acpi" are
    // present, so being no folder cannot be the reason they drop out of the list.
    probe.folders = {"/",           "/dev/shm",    "/media/u/My Disk", "/mnt/nfs",
                     "/media/u/CD", "/mnt/floppy", "/srv/bound",       "/run/user/1000",
                     "/mnt/ssh",    "/mnt/odd",    "/sys/fs/cgroup",   "/proc/acpi",
                     "/devices"};
    if (withDevices) {
        quint64 next = 100;
        // The set's order is arbitrary, so which folder gets 100 is not fixed; the test needs only
        // that the numbers differ.
        for (const QString& f : probe.folders)
            probe.devices[f] = next++;
        // Set after the loop, which gave the bind mount a number of its own. Sharing the number of
        // "/" marks both as one file system. Without device numbers the two still share the source
        // /dev/sda2.
        probe.devices["/srv/bound"] = probe.devices["/"];
    }
    probe.removable = {"/dev/sdb1"};
    return probe;
}

} // namespace

// QtTest runs each private slot as a test and takes the rows for a test from the slot of the same
// name ending in _data. The earlier tests feed tables as text, so they give the same result
// anywhere; thisMachine and the ones after it ask the running system.
class DrivesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escapes_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("mountPoint");
        // Escapes are three octal digits: \040 is 32, a space.
        QTest::newRow("space") << QByteArray("/dev/sdb1 /media/My\\040Disk vfat rw 0 0")
                               << "/dev/sdb1"
                               << "/media/My Disk";
        // \134 is 92, the backslash, \011 is 9, a tab, and \012 is 10, a newline. The source field
        // is unescaped as well as the mount point.
        QTest::newRow("tab, newline, backslash")
            << QByteArray("a\\134b /m/x\\011y\\012z ext4 rw 0 0") << "a\\b"
            << "/m/x\ty\nz";
        // 9 is not an octal digit, so the backslash and what follows it stay as they are.
        QTest::newRow("not an escape") << QByteArray("s /m/a\\9b ext4 rw 0 0") << "s"
                                       << "/m/a\\9b";
        QTest::newRow("trailing slash dropped") << QByteArray("s /mnt/x/ ext4 rw 0 0") << "s"
                                                << "/mnt/x";
    }
    void escapes() {
        QFETCH(QByteArray, line);
        QFETCH(QString, source);
        QFETCH(QString, mountPoint);
        // The added blank line and the line of two words must both be skipped, leaving one mount.
        const std::vector<MountLine> lines = ParseMountLines(line + "\n\nshort line\n");
        // A failed QCOMPARE returns from the test, so lines[0] is not read from an empty vector.
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].source, source);
        QCOMPARE(lines[0].mountPoint, mountPoint);
    }

    // Pseudo file systems, snaps and whatever is mounted in /proc, /sys or /dev out (a tmpfs
    // there holds the system's things, not the user's), a bind mount once, "/" first, kinds by
    // the rules.
    void driveList_data() {
        QTest::addColumn<bool>("withDevices");
        // Both rows expect the same list: dropping the bind mount must not depend on device
        // numbers being available.
        QTest::newRow("device numbers known") << true;
        QTest::newRow("device numbers unknown") << false;
    }
    void driveList() {
        QFETCH(bool, withDevices);
        TableProbe probe = MachineProbe(withDevices);
        QStringList got;
        // Root and kind are joined so that one list comparison checks order, roots and kinds
        // together.
        for (const DriveInfo& d : DriveList(Mounts, probe))
            got << d.root + " " + DriveKindText(d.kind);
        // Sorted by root after "/", with a "/" at the end of each one. "/mnt/gone/" stays in the
        // list though its folder is missing, and the removable kind comes from the probe, for
        // /dev/sdb1 alone.
        const QStringList expected = {"/ Hard drive.",
                                      "/devices/ Hard drive.",
                                      "/media/u/CD/ CD-ROM drive.",
                                      "/media/u/My Disk/ Removable drive.",
                                      "/mnt/floppy/ Floppy drive.",
                                      "/mnt/gone/ (No Root Directory)",
                                      "/mnt/nfs/ Remote (network) drive.",
                                      "/mnt/odd/ (Cannot Determine Drive)",
                                      "/mnt/ssh/ Remote (network) drive.",
                                      "/run/user/1000/ RAM disk."};
        QCOMPARE(got, expected);
    }

    // A later mount on the same point hides the earlier one.
    void overmountedPoint() {
        // No devices are given, so the mount point alone must show that the two /mnt/x lines
        // collide.
        TableProbe probe;
        probe.folders = {"/", "/mnt/x"};
        const std::vector<DriveInfo> drives =
            DriveList("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /mnt/x ext4 rw 0 0\n"
                      "server:/e /mnt/x nfs rw 0 0\n",
                      probe);
        QCOMPARE(drives.size(), size_t(2));
        // Three lines give two drives; "nfs" shows that the last line for /mnt/x was kept, not the
        // first.
        QCOMPARE(drives[1].fsType, QString("nfs"));
        QCOMPARE(drives[1].kind, DriveKind::Remote);
    }

    // A chroot's table lists the mounts inside it, never its own "/": the drive list still
    // offers "/", first, and a bind of the same file system further in yields to it.
    void rootMissingFromTheTable() {
        TableProbe probe;
        probe.folders = {"/", "/home", "/mnt/usb"};
        // "/" and "/home" share device 7, so "/home" is taken as a bind of the root file system
        // and drops out. Device 9 keeps "/mnt/usb".
        probe.devices = {{"/", 7}, {"/home", 7}, {"/mnt/usb", 9}};
        QStringList got;
        for (const DriveInfo& d : DriveList("/dev/sda1 /home ext4 rw 0 0\n"
                                            "proc /proc proc rw 0 0\n"
                                            "/dev/sdb1 /mnt/usb vfat rw 0 0\n",
                                            probe))
            got << d.root + " " + DriveKindText(d.kind);
        // No line describes "/", so its kind cannot be told. The vfat drive counts as a hard drive
        // because this probe lists nothing as removable.
        QCOMPARE(got, QStringList({"/ (Cannot Determine Drive)", "/mnt/usb/ Hard drive."}));
        // Even an empty table yields one drive, "/".
        QCOMPARE(DriveList("", probe).size(), size_t(1));
    }

    // The options as the kernel writes them: "noatime" or "relatime" whenever either holds,
    // so a mount that names neither keeps every access.
    void accessTimes_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("policy");
        QTest::newRow("the default") << "rw,relatime"
                                     << "relatime";
        QTest::newRow("noatime") << "rw,nosuid,nodev,noatime"
                                 << "noatime";
        // The order of the words does not matter: noatime wins wherever it stands.
        QTest::newRow("noatime beats relatime") << "rw,noatime,relatime"
                                                << "noatime";
        QTest::newRow("noatime with lazytime") << "rw,lazytime,noatime"
                                               << "noatime";
        QTest::newRow("nothing named: strict") << "rw,size=1024k"
                                               << "strictatime";
        QTest::newRow("strictatime named") << "rw,strictatime"
                                           << "strictatime";
        // lazytime becomes the answer only when neither noatime nor relatime is there, as the rows
        // that combine them show.
        QTest::newRow("lazytime alone") << "rw,lazytime"
                                        << "lazytime";
        QTest::newRow("relatime with lazytime") << "rw,lazytime,relatime"
                                                << "relatime";
        QTest::newRow("nodiratime says nothing of files") << "rw,nodiratime"
                                                          << "strictatime";
        // Options are compared as whole words between commas, so a search for the bare text would
        // fail here.
        QTest::newRow("a word that only contains it") << "rw,xnoatime,relatimex"
                                                      << "strictatime";
        // The word after "=" belongs to the context option and must not count as noatime.
        QTest::newRow("in an option's value") << "ro,relatime,context=noatime"
                                              << "relatime";
    }
    void accessTimes() {
        QFETCH(QString, options);
        QFETCH(QString, policy);
        QCOMPARE(AccessTimesName(AccessTimesFromOptions(options)), qPrintable(policy));
        // The same options pass through a whole mount line, to show that the parser hands the
        // fourth field on unchanged, commas and "=" included.
        const std::vector<MountLine> lines =
            ParseMountLines(("tmpfs /mnt/t tmpfs " + options + " 0 0\n").toUtf8());
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].options, options);
    }

    void kindTexts() {
        // The texts are pinned here word for word, since driveList builds its expected lines from
        // them.
        QCOMPARE(DriveKindText(DriveKind::Fixed), "Hard drive.");
        QCOMPARE(DriveKindText(DriveKind::Removable), "Removable drive.");
        QCOMPARE(DriveKindText(DriveKind::Floppy), "Floppy drive.");
        QCOMPARE(DriveKindText(DriveKind::Remote), "Remote (network) drive.");
        QCOMPARE(DriveKindText(DriveKind::CdRom), "CD-ROM drive.");
        QCOMPARE(DriveKindText(DriveKind::RamDisk), "RAM disk.");
        QCOMPARE(DriveKindText(DriveKind::NoRoot), "(No Root Directory)");
        QCOMPARE(DriveKindText(DriveKind::Unknown), "(Cannot Determine Drive)");
    }

    void thisMachine() {
        LinuxPlatform platform;
        const std::vector<DriveInfo> drives = platform.Drives();
        // Checked first, because front() on an empty vector is undefined.
        QVERIFY(!drives.empty());
        QCOMPARE(drives.front().root, QString("/"));
        // Only what should hold on any Linux machine is asserted, as the real drives are not known
        // to the test.
        for (const DriveInfo& d : drives) {
            QVERIFY(d.root.endsWith('/'));
            QVERIFY2(d.fsType != "proc" && d.fsType != "sysfs", qPrintable(d.root));
        }
        QVERIFY(platform.DriveReady("/"));
        QVERIFY(!platform.DriveReady("/no/such/mount/"));
        // The Linux platform has no build number to give and answers 0.
        QCOMPARE(platform.OsBuildNumber(), 0);
    }

    void mountRoot() {
        LinuxPlatform platform;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& path : {dir.path() + "/", QString("/"), QString("/dev/shm/x/y")}) {
            // "/dev/shm/x/y" may well not exist. MountRootOf has to answer from the path alone,
            // while QStorageInfo needs something that is there, so it is asked about /dev/shm.
            QString expected = QStorageInfo(path == "/dev/shm/x/y" ? "/dev/shm" : path).rootPath();
            // A chroot's table lists only the mounts inside it: a folder under none of them is
            // on the chroot's own "/".
            if (expected.isEmpty())
                expected = "/";
            // QStorageInfo gives "/dev/shm" where MountRootOf gives "/dev/shm/"; only "/" already
            // ends in a slash.
            if (!expected.endsWith('/'))
                expected += '/';
            QCOMPARE(platform.MountRootOf(path), expected);
        }
    }

    // The mount table is kept between calls, and a mount or unmount is seen at the next one:
    // the new drive's root and policy, then the old answer again.
    void mountSeenAtOnce() {
        LinuxPlatform platform;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString point = dir.path() + "/fresh/";
        const QString inner = point + "inner/";
        // Makes the mount point and a folder in it, so that the same path can be asked about
        // before, during and after the mount.
        QVERIFY(QDir().mkpath(inner));
        const QString before = platform.MountRootOf(inner);
        const quint64 generation = platform.MountGeneration();
        // With no mount in between, two calls must give the same number, or whatever is kept by
        // generation would be thrown away each time.
        QCOMPARE(platform.MountGeneration(), generation);

        RealDrive::Mounts mounts;
        const QString refused = mounts.Mount(point, "1m", "noatime");
        // Mounting needs rights that the user running the test may lack. A non-empty answer is the
        // reason, and the test is skipped with it, not failed.
        if (!refused.isEmpty())
            QSKIP(qPrintable(refused));
        // The new mount hides the folder made earlier, so inner is made again, this time on the
        // new drive.
        QVERIFY(QDir().mkpath(inner));
        QVERIFY(platform.MountGeneration() != generation);
        // Asked of the same platform object as before the mount, so an answer still kept from the
        // old table would fail here.
        QCOMPARE(platform.MountRootOf(inner), point);
        QCOMPARE(platform.AccessTimesOf(inner), AccessTimes::NoAtime);

        // Unmounted by hand while dir still exists, both to test the way back and to leave the
        // temporary folder free to be removed.
        mounts.UnmountAll();
        QCOMPARE(platform.MountRootOf(inner), before);
        // The machine's own policy is not known in advance, so inner is compared with the root of
        // the mount it is back on.
        QCOMPARE(platform.AccessTimesOf(inner), platform.AccessTimesOf(before));
    }

    // The products are 64-bit byte counts and agree with what Qt reads for the same mount. Qt
    // knows no mount for a chroot's "/", which its mount table does not list; the kernel's own
    // figures stand in for it there.
    void freeSpace() {
        LinuxPlatform platform;
        const std::optional<FreeSpaceBasic> basic = platform.FreeSpace("/");
        const std::optional<FreeSpaceEx> ex = platform.FreeSpaceExtended("/");
        // Both must hold a value before the lines below dereference them.
        QVERIFY(basic && ex);
        QStorageInfo qt("/");
        quint64 total = quint64(qt.bytesTotal());
        // For an invalid mount bytesTotal() is -1, which the cast turns into a huge number, so
        // total is replaced here before it is used.
        if (!qt.isValid()) {
            struct statvfs vfs;
            QVERIFY(::statvfs("/", &vfs) == 0);
            // f_blocks counts units of f_frsize, not of f_bsize. Widening to 64 bits before the
            // product keeps large disks from overflowing where the field is narrower.
            total = quint64(vfs.f_blocks) * vfs.f_frsize;
        }
        QCOMPARE(basic->sectorsPerCluster, quint64(1));
        // Leaves out sectorsPerCluster, which the line above holds at 1. With 1000 clusters of
        // 4096 bytes the total is 4096000.
        QCOMPARE(basic->totalClusters * basic->bytesPerSector, total);
        QCOMPARE(ex->totalBytes, total);
        // Less can be available than is free, since a file system may hold blocks back for root;
        // equal figures are fine too.
        QVERIFY(ex->freeBytesAvailable <= ex->totalFreeBytes);
        QVERIFY(ex->totalFreeBytes <= ex->totalBytes);
        // A root that is no mount gives no value at all, not zeros that could pass for a full
        // disk.
        QVERIFY(!platform.FreeSpace("/no/such/mount/"));
        QVERIFY(!platform.FreeSpaceExtended("/no/such/mount/"));
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(DrivesTest)
#include "tst_drives.moc"
