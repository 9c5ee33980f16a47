#include "platform/FakePlatform.h"
#include "search/SearchHost.h"
#include "search/SearchState.h"
#include "search/Walker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RecordingHost : public SearchHost {
public:
    int yields = 0;
    int cancelAfterYields = -1;
    QList<int> blocks;
    int clears = 0;
    int sleeps = 0;
    QStringList walkLines;

    void Yield() override {
        ++yields;
        if (cancelAfterYields >= 0 && yields >= cancelAfterYields)
            TheSearch().CancelRequested = true;
    }
    void Sleep(int) override { ++sleeps; }
    void ShowWalkLine(const QString& text) override { walkLines << text.trimmed(); }
    void DrawProgressBlock(int x) override { blocks << x; }
    void ClearProgressStrip() override { ++clears; }
};

void MakeFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

} // namespace

class WalkerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    FakePlatform m_platform;
    RecordingHost m_host;
    QStringList m_handed;

    QStringList Walk(const QString& start, const QString& patterns, int folderFilter = 55,
                     int fileFilter = 39) {
        SearchState& s = TheSearch();
        s.PatternText = patterns;
        s.FolderFilter = folderFilter;
        s.FileFilter = fileFilter;
        s.FoldersPerBlock = 0;
        s.SearchIdle = false;
        m_handed.clear();
        RunWalk(start);
        return m_handed;
    }
    QStringList Relative(const QStringList& paths) const {
        QStringList out;
        for (const QString& p : paths)
            out << p.mid(m_root.size());
        return out;
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        SetPlatform(&m_platform);
        m_host = RecordingHost();
        SetHost(&m_host);
        TheSearch() = SearchState();
        SetMatchFileHook([this](const QString& path) { m_handed << path; });
    }
    void cleanup() {
        SetMatchFileHook(nullptr);
        SetHost(nullptr);
        SetPlatform(nullptr);
        m_platform.Reset();
        // rm copes with paths longer than PATH_MAX, QDir does not.
        QProcess::execute("rm", {"-rf", "--", m_dir.path()});
        QDir().mkpath(m_dir.path());
    }

    // Files of a folder come before those of its subfolders, pattern by pattern, and a name
    // that two patterns match is handed over twice.
    void orderAndDoubleMatches() {
        MakeFile(m_root + "a.tmp");
        MakeFile(m_root + "b.bak");
        MakeFile(m_root + "c.txt");
        MakeFile(m_root + "sub/d.tmp");
        MakeFile(m_root + "sub/deeper/e.bak");

        const QStringList got = Relative(Walk(m_root, "*.bak;*.tmp;*.t*;"));
        QCOMPARE(got, QStringList({"b.bak", "a.tmp", "a.tmp", "c.txt", "sub/d.tmp", "sub/d.tmp",
                                   "sub/deeper/e.bak"}));
        QCOMPARE(TheSearch().FolderMatchCount, 3);
        QCOMPARE(TheSearch().CurrentFolder, m_root + "sub/deeper/");
        QVERIFY(TheSearch().SearchIdle);
        QVERIFY(m_host.walkLines.contains("Checking  " + (m_root + "sub/").toLower()));
    }

    void patternListRules_data() {
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no final semicolon") << "*.tmp" << QStringList();
        QTest::newRow("text after last semicolon ignored") << "*.bak;*.tmp" << QStringList{"b.bak"};
        QTest::newRow("empty pattern matches nothing") << ";;" << QStringList();
        QTest::newRow("case of letters ignored") << "*.TMP;" << QStringList{"a.tmp"};
        QTest::newRow("question mark is one character") << "?.bak;" << QStringList{"b.bak"};
    }
    void patternListRules() {
        QFETCH(QString, patterns);
        QFETCH(QStringList, expected);
        MakeFile(m_root + "a.tmp");
        MakeFile(m_root + "b.bak");
        QCOMPARE(Relative(Walk(m_root, patterns)), expected);
    }

    void dotFoldersAndHiddenFiles() {
        MakeFile(m_root + ".config/a.tmp");
        MakeFile(m_root + ".h.tmp");
        MakeFile(m_root + "ro.tmp");
        QFile::setPermissions(m_root + "ro.tmp", QFile::ReadOwner);

        // Dot folders are never walked into; a dot-file is hidden (2) and FileFilter 33 skips it.
        QCOMPARE(Relative(Walk(m_root, "*.tmp;", 55, 39)).size(), 2);
        QCOMPARE(Relative(Walk(m_root, "*.tmp;", 55, 33)), QStringList{"ro.tmp"});

        // Hidden and read-only (3) is not "hidden only": it is taken.
        QFile::setPermissions(m_root + ".h.tmp", QFile::ReadOwner);
        QCOMPARE(Relative(Walk(m_root, "*.tmp;", 55, 33)).size(), 2);
    }

    // A start folder that is hidden (value 18) is skipped whole with FolderFilter 16; one that is
    // also read-only (19) is visited.
    void hiddenStartFolder() {
        const QString hidden = m_root + ".cache/";
        MakeFile(hidden + "a.tmp");
        MakeFile(hidden + "sub/b.tmp");
        QCOMPARE(Walk(hidden, "*.tmp;", 16).size(), 0);
        QCOMPARE(TheSearch().FolderMatchCount, 0);
        QCOMPARE(Walk(hidden, "*.tmp;", 55).size(), 2);

        QFile::setPermissions(hidden, QFile::ReadOwner | QFile::ExeOwner);
        QCOMPARE(Walk(hidden, "*.tmp;", 16).size(), 2);
        QFile::setPermissions(hidden, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Files directly in a trash can's files/ folder are never matched, its subfolders are.
    void recycleBinFolder() {
        qputenv("XDG_DATA_HOME", (m_root + "data").toUtf8());
        MakeFile(m_root + "data/Trash/files/a.tmp");
        MakeFile(m_root + "data/Trash/files/inner/b.tmp");
        MakeFile(m_root + "data/Trash/c.tmp");
        const QStringList got = Relative(Walk(m_root + "data/", "*.tmp;"));
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(got, QStringList({"data/Trash/c.tmp", "data/Trash/files/inner/b.tmp"}));
    }

    void mountBoundaryUnreadableFolderAndLinks() {
        MakeFile(m_root + "a.tmp");
        MakeFile(m_root + "other/b.tmp");
        MakeFile(m_root + "locked/c.tmp");
        MakeFile(m_root + "ok/d.tmp");
        QVERIFY(QFile::link(m_root, m_root + "ok/loop"));         // a link back to the top
        QVERIFY(QFile::link(m_root + "a.tmp", m_root + "l.tmp")); // a link is a file entry
        m_platform.SetFolderDevice(m_root + "other/", 4242);
        m_platform.SetUnreadableFolder(m_root + "locked/");

        QStringList got = Relative(Walk(m_root, "*.tmp;"));
        got.sort();
        QCOMPARE(got, QStringList({"a.tmp", "l.tmp", "ok/d.tmp"}));
    }

    // A start folder named by a link is walked as the folder it leads to, under the name the
    // user gave; links inside it are still never followed.
    void startFolderGivenByALink() {
        MakeFile(m_root + "real/a.tmp");
        MakeFile(m_root + "real/sub/b.tmp");
        QVERIFY(QFile::link(m_root + "real", m_root + "shortcut"));
        QVERIFY(QFile::link(m_root + "real", m_root + "real/sub/back"));
        QStringList got = Relative(Walk(m_root + "shortcut/", "*.tmp;"));
        got.sort();
        QCOMPARE(got, QStringList({"shortcut/a.tmp", "shortcut/sub/b.tmp"}));
    }

    void cancelFromYield() {
        for (int i = 0; i < 20; ++i)
            MakeFile(m_root + QString("f%1/x.tmp").arg(i));
        m_host.cancelAfterYields = 8;
        const QStringList got = Walk(m_root, "*.tmp;");
        QVERIFY(!got.isEmpty());
        QVERIFY(got.size() < 8);
        // Nothing ran after the yield that cancelled, except the walk's own closing yield.
        QCOMPARE(m_host.yields, 9);
        // The strip is still filled and cleared as after a normal end.
        QVERIFY(m_host.blocks.size() >= 10);
        QCOMPARE(m_host.clears, 1);
        QCOMPARE(m_host.sleeps, 1);
        QCOMPARE(TheSearch().ProgressX, 0);
        QCOMPARE(TheSearch().WalkDepth, 0);
        QVERIFY(TheSearch().SearchIdle);
    }

    // Ten blocks at the end; during the walk one for the start folder and one for every
    // FoldersPerBlock direct subfolders, rounded half to even.
    void progressBlocks_data() {
        QTest::addColumn<int>("subfolders");
        QTest::addColumn<int>("perBlock");
        QTest::addColumn<int>("blocksDuringWalk");
        QTest::newRow("5 gives 0") << 5 << 0 << 1;
        QTest::newRow("14 gives 1") << 14 << 1 << 15;
        QTest::newRow("15 gives 2") << 15 << 2 << 8;
        QTest::newRow("25 gives 2") << 25 << 2 << 13;
        QTest::newRow("36 gives 4") << 36 << 4 << 10;
    }
    void progressBlocks() {
        QFETCH(int, subfolders);
        QFETCH(int, perBlock);
        QFETCH(int, blocksDuringWalk);
        for (int i = 0; i < subfolders; ++i)
            QVERIFY(QDir().mkpath(m_root + QString("d%1/inner").arg(i)));
        Walk(m_root, "*.tmp;");
        QCOMPARE(TheSearch().FoldersPerBlock, perBlock);
        QCOMPARE(m_host.blocks.size(), blocksDuringWalk + 10);
        for (int i = 0; i < m_host.blocks.size(); ++i)
            QCOMPARE(m_host.blocks[i], i * 150);
    }

    // 30 levels of 200-character names: far beyond PATH_MAX, walked completely.
    void veryLongPath() {
        QString path = m_root;
        QVERIFY(::chdir(QFile::encodeName(m_root).constData()) == 0);
        for (int level = 0; level < 30; ++level) {
            const QByteArray name =
                QByteArray(199, char('a' + level % 26)) + QByteArray::number(level % 10);
            QVERIFY(::mkdir(name.constData(), 0755) == 0);
            QVERIFY(::chdir(name.constData()) == 0);
            path += QString::fromLatin1(name) + "/";
        }
        const int fd = ::open("bottom.tmp", O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        QVERIFY(::chdir("/") == 0);
        const QStringList got = Walk(m_root, "*.tmp;");
        QCOMPARE(got, QStringList{path + "bottom.tmp"});
        QVERIFY(got.first().size() > 6000);
    }
};

QTEST_GUILESS_MAIN(WalkerTest)
#include "tst_walker.moc"
