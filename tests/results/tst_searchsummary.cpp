// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFixture.h"
#include "platform/FakePlatform.h"
#include "results/SearchSummary.h"
#include "results/SummaryFields.h"
#include "search/ProgramFolder.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/filesearch/FileSearchFixture.h"
#include "tools/quickclean/QuickCleanFields.h"

#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(ViewLogResult)

// The summary panel's buttons and the log viewer's loading and saving, without widgets.
class SearchSummaryTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    FakePlatform m_platform;
    FileSearchHost m_host;

    void WriteLog(const QStringList& lines) {
        QVERIFY(OpenSearchLog(lines));
        CloseSearchLog();
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        m_fresh.UseHome(m_root + "program");
        QVERIFY(m_fresh.PrepareHome());
    }
    void init() {
        m_fresh.Renew();
        m_host = FileSearchHost();
        m_fresh.UseHost(m_host);
        m_platform.Reset();
        m_fresh.UsePlatform(m_platform);
    }
    void cleanup() { m_fresh.EndTest(); }

    // Done resets File Search, Duplicate Search and Quick Clean and leaves the window idle;
    // while the launching tool is still ending its search, the button does nothing.
    void done() {
        FileSearchPanel().FSFileTypes = "*.tmp";
        DuplicateSearchPanel().DSTypes = "*.doc";
        QuickCleanPanel().QuickTypes = "*.log";
        m_fresh.Run().Counters.TypeMatchCount = 4;
        m_fresh.Run().Idle = true;
        SummaryButtonClick(m_fresh.Run());
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, qint64(4));
        QVERIFY(m_host.hidden.isEmpty());

        SummaryPanel().RunState = SearchRunState::Finished;
        SummaryButtonClick(m_fresh.Run());
        QCOMPARE(m_fresh.Run().Counters.TypeMatchCount, qint64(0));
        QVERIFY(FileSearchPanel().FSFileTypes.isEmpty());
        QVERIFY(DuplicateSearchPanel().DSTypes.isEmpty());
        QVERIFY(QuickCleanPanel().QuickTypes.isEmpty());
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), QStringLiteral("&Cancel"));
        QCOMPARE(m_host.hidden, QList<PanelId>{PanelId::ResultsFrame});
        QCOMPARE(m_host.toolbarModes, QList<int>{1});
        QVERIFY(m_host.messages.isEmpty());
    }

    // A log the viewer can take is shown in log view; any other goes to the associated
    // program, after the question while it is asked.
    void viewLog_data() {
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<int>("answer");
        QTest::addColumn<ViewLogResult>("result");
        QTest::newRow("fits") << qint64(1000) << true << 1 << ViewLogResult::Shown;
        QTest::newRow("too large, Yes") << qint64(50) << true << 1 << ViewLogResult::HandedOver;
        QTest::newRow("too large, No") << qint64(50) << true << 2 << ViewLogResult::Declined;
        QTest::newRow("too large, not asked")
            << qint64(50) << false << 2 << ViewLogResult::HandedOver;
    }
    void viewLog() {
        QFETCH(qint64, capacity);
        QFETCH(bool, ask);
        QFETCH(int, answer);
        QFETCH(ViewLogResult, result);
        WriteLog({" *.tmp"});
        ThePreferences().ShowLogTooLarge = ask;
        m_host.formAnswer = answer;
        QCOMPARE(ViewLog(capacity), result);

        const bool shown = result == ViewLogResult::Shown;
        QCOMPARE(SummaryPanel().LogText,
                 shown ? QString::fromUtf8(ReadAll(SearchLogPath())) : QString());
        QCOMPARE(m_host.panels, shown ? QList<PanelId>{PanelId::LogFrame} : QList<PanelId>{});
        QCOMPARE(m_host.toolbarModes, shown ? QList<int>{3} : QList<int>{});
        QCOMPARE(m_host.questions,
                 !shown && ask
                     ? QStringList{"3: The log is too large and cannot be opened by Tidymoor. "
                                   "Would you like to view it using WordPad?"}
                     : QStringList{});
        const bool handedOver = result == ViewLogResult::HandedOver;
        QCOMPARE(m_platform.ShellCalls().size(), handedOver ? 1 : 0);
        if (handedOver)
            QCOMPARE(m_platform.ShellCalls().first().path, SearchLogPath());
    }

    // Closing the viewer empties it; the next View Log reads the file again.
    void closeAndViewAgain() {
        WriteLog({" first"});
        QCOMPARE(ViewLog(), ViewLogResult::Shown);
        CloseLogView();
        QVERIFY(SummaryPanel().LogText.isEmpty());
        QCOMPARE(m_host.hidden, QList<PanelId>{PanelId::LogFrame});
        QCOMPARE(m_host.toolbarModes, (QList<int>{3, 2}));
        WriteLog({" second"});
        QCOMPARE(ViewLog(), ViewLogResult::Shown);
        QVERIFY(SummaryPanel().LogText.contains(QStringLiteral(" second\r\n")));
    }

    // Saving replaces a file of that name without asking; a target that cannot be written is
    // left as it was.
    void save() {
        WriteLog({" *.tmp", " search in /home"});
        const QString target = m_root + QStringLiteral("saved log.txt");
        WriteFixture(
            target,
            "an older file that is much longer than the log itself ..........................");
        QVERIFY(SaveSearchLogAs(target));
        QCOMPARE(ReadAll(target), ReadAll(SearchLogPath()));
        QVERIFY(m_host.messages.isEmpty());

        const QString folder = m_root + QStringLiteral("a folder.txt");
        QDir().mkpath(folder);
        QVERIFY(!SaveSearchLogAs(folder));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(!SaveSearchLogAs(m_root + QStringLiteral("missing/log.txt")));
    }
};

QTEST_GUILESS_MAIN(SearchSummaryTest)
#include "tst_searchsummary.moc"
