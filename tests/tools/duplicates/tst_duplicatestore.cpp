// SPDX-License-Identifier: GPL-3.0-or-later
#include "DuplicateFixture.h"
#include "DuplicateTestHost.h"
#include "TestFixture.h"

#include "platform/FakePlatform.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/duplicates/DuplicateStore.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace DuplicateFixture;

// The run's own store of candidates: what goes in comes out whole, whatever the walk handed
// over and however many files there are.
class DuplicateStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    FakePlatform m_platform;
    DuplicateTestHost m_host;
    FreshProgram m_fresh; // last: it ends before what it installed

    static void CompareIdentity(const FileIdentity& got, const FileIdentity& want) {
        QCOMPARE(got.known, want.known);
        QCOMPARE(got.device, want.device);
        QCOMPARE(got.mountId, want.mountId);
        QCOMPARE(got.inode, want.inode);
        QCOMPARE(got.fileType, want.fileType);
        QCOMPARE(got.size, want.size);
        QVERIFY(got.lastWriteTime == want.lastWriteTime);
        QVERIFY(got.changeTime == want.changeTime);
        QCOMPARE(got.root, want.root);
        QCOMPARE(got.realRoot, want.realRoot);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fresh.UseTempHome()); }
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        m_fresh.UsePlatform(m_platform);
        m_host = DuplicateTestHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
        Candidates().Clear();
    }
    void cleanup() {
        m_fresh.EndTest();
        m_platform.Reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // The key is the name, then the size and the version when they must match; the file's
    // row is its place in the walk.
    void keys_data() {
        QTest::addColumn<bool>("bySize");
        QTest::addColumn<bool>("byVersion");
        QTest::addColumn<QString>("key");
        QTest::newRow("name only") << false << false << QString("a.txt");
        QTest::newRow("with size") << true << false << QString("a.txt\u00B2 1000");
        QTest::newRow("with version") << false << true << QString("a.txt\u00B2N/A");
        QTest::newRow("with both") << true << true << QString("a.txt\u00B2 1000\u00B2N/A");
    }
    void keys() {
        QFETCH(bool, bySize);
        QFETCH(bool, byVersion);
        QFETCH(QString, key);
        DuplicateSearchPanel().DSSize = bySize;
        DuplicateSearchPanel().DSVersion = byVersion;
        for (int i = 0; i < 12; ++i) {
            MakeFile(m_root + QString("d%1/other.txt").arg(i), 7);
            Collect(m_fresh.Run(), m_root + QString("d%1/other.txt").arg(i));
        }
        MakeFile(m_root + "d12/a.txt", 1000);
        Collect(m_fresh.Run(), m_root + "d12/a.txt");

        const DuplicateStore& store = Candidates();
        QCOMPARE(store.Count(), 13);
        QCOMPARE(store.Key(12), key);
        QCOMPARE(store.EntryText(12).ToString(), key + QChar(DuplicateKeySeparator));
        QCOMPARE(store.Name(12), "a.txt");
        QCOMPARE(store.Folder(12), m_root + "d12/");
        QCOMPARE(store.Folder(0), m_root + "d0/");
        QCOMPARE(store.Path(3), m_root + "d3/other.txt");
        QCOMPARE(store.Size(12), 1000);
        const FileIdentity found = IdentityOfPath(m_root + "d12/a.txt");
        QVERIFY(store.Identity(12).known);
        QCOMPARE(store.Identity(12).inode, found.inode);
        QCOMPARE(store.Identity(12).device, found.device);
        QVERIFY(store.Identity(12).lastWriteTime == found.lastWriteTime);
        QCOMPARE(m_fresh.Run().Counters.CriteriaMatchCount, 0);
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, 13);
        QVERIFY(m_host.messages.isEmpty());
    }

    // Many files over several start folders and devices, folders met again after others,
    // names of every length and outside ASCII: each row gives back exactly what it was given,
    // past the ends of the blocks the records and texts are kept in.
    void rowsGiveBackWhatTheyWereGiven() {
        const QString roots[] = {m_root + "one/", m_root + "two/"};
        const QString realRoots[] = {m_root + "real-one/", QString()};
        const QString folders[] = {"/a/", "/b/c/", "/\u00E9t\u00E9/", "/a/"};
        const auto identityOf = [&](int i) {
            FileIdentity id;
            id.known = i % 5 != 0;
            id.device = 1 + quint64(i % 3);
            id.mountId = quint64(7 + i % 2);
            id.inode = quint64(100000 + i) << 20;
            id.fileType = i % 4 ? 0100000 : 0120000;
            id.size = quint64(i) * 4099;
            id.lastWriteTime = {1700000000 + i, quint32(i * 7919 % 1000000000), i % 2 == 0};
            id.changeTime = {-5000 + i, quint32(999999999 - i), i % 3 != 0};
            id.root = roots[i % 2];
            id.realRoot = realRoots[i % 2];
            return id;
        };
        // Names in ASCII, in Latin-1 and beyond it; tails that take a Latin-1 name beyond.
        const auto nameOf = [](int i) {
            const QChar marks[] = {QChar(u'.'), QChar(0x00E9), QChar(0x00FF),
                                   QChar(0x4E00 + i % 50)};
            QString name = QString::number(i) + marks[i % 4];
            return name + QString(i % 250, QChar(u'a' + i % 26));
        };
        const auto tailOf = [](int i) {
            if (i % 3)
                return QString();
            return QChar(DuplicateKeySeparator) + QString::number(i) +
                   (i % 5 == 0 ? QString(QChar(0x0416)) : QString());
        };
        constexpr int Files = 12000; // about 1.6 million characters of names, 2 MB of texts
        DuplicateStore store;
        for (int i = 0; i < Files; ++i)
            QCOMPARE(store.Add(nameOf(i), folders[(i / 3) % 4], identityOf(i), tailOf(i)), i);
        QCOMPARE(store.Count(), Files);
        for (int i = 0; i < Files; ++i) {
            QCOMPARE(store.Name(i), nameOf(i));
            QCOMPARE(store.Key(i), nameOf(i) + tailOf(i));
            QCOMPARE(store.Folder(i), folders[(i / 3) % 4]);
            QCOMPARE(store.Size(i), qint64(identityOf(i).size));
            CompareIdentity(store.Identity(i), identityOf(i));
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QString("row %1").arg(i)));
        }
        store.Clear();
        QVERIFY(store.Empty());
        QCOMPARE(store.Add(QStringLiteral("again"), folders[0], identityOf(1)), 0);
        QCOMPARE(store.Path(0), "/a/again");
    }

    // What a record cannot hold is refused whole rather than cut short.
    void unfitFilesRefused() {
        DuplicateStore store;
        const QString tail =
            QChar(DuplicateKeySeparator) + QString(DuplicateStore::MaxKeyLength, 'v');
        QCOMPARE(store.Add(QStringLiteral("x"), QStringLiteral("/f/"), {}, tail), -1);
        QCOMPARE(store.Count(), 0);
        QCOMPARE(store.Add(QStringLiteral("x"), QStringLiteral("/f/"), {}, tail.chopped(2)), 0);
        QCOMPARE(store.Key(0).size(), DuplicateStore::MaxKeyLength);
        FileIdentity odd;
        odd.fileType = 0100644; // permission bits are no file type
        QCOMPARE(store.Add(QStringLiteral("y"), QStringLiteral("/f/"), odd), -1);
        QCOMPARE(store.Count(), 1);
    }
};

QTEST_GUILESS_MAIN(DuplicateStoreTest)
#include "tst_duplicatestore.moc"
