// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFixture.h"
#include "results/SummaryFields.h"
#include "search/ProgramFolder.h"
#include "search/SearchLog.h"
#include "tools/filesearch/FileSearchBench.h"
#include "ui/UiFixture.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// View Log from the summary panel, the viewer's Save through the real save dialog, and Close.
class LogViewerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends with a slash, so the tests append file names to it directly.
    QString m_root;
    FileSearchBench m_bench;

    // Closes the log before returning, so the file is complete on disk by the time a test clicks
    // View Log or reads it back. The summary lines come from the current run's counters.
    void WriteLog(const QStringList& criteria) {
        QVERIFY(OpenSearchLog(criteria));
        QVERIFY(WriteLogSummary(m_fresh.Run().Counters));
        CloseSearchLog();
    }
    // toPlainText() separates lines with a bare \n, so the file's \r\n pairs are folded before the
    // two are compared.
    static QString LogAsShown() {
        return QString::fromUtf8(ReadAll(SearchLogPath()))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // The summary panel as a search without a grid leaves it.
    void SearchFinished() {
        SummaryFields& summary = SummaryPanel();
        summary.RunState = SearchRunState::Finished;
        // A disabled button ignores mouse clicks, and each test opens the viewer by clicking
        // SRButton[0].
        summary.SRButton0Enabled = true;
        m_bench.ShowPanel(PanelId::ResultsFrame);
        m_bench.panel->hide();
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        m_fresh.UseHome(m_root + "program");
        QVERIFY(m_fresh.PrepareHome());
        // save() expects the dialog to start in this folder.
        QDir::setCurrent(m_dir.path());
    }
    void init() {
        // The run is renewed and the fresh bench installed as host before Build() makes the
        // widgets on that run.
        m_fresh.Renew();
        m_bench = FileSearchBench();
        m_fresh.UseHost(m_bench);
        m_bench.Build(m_fresh.Run());
        SearchFinished();
    }
    void cleanup() {
        // The widgets were built on the run, so they go before EndTest() ends it.
        m_bench.window.reset();
        m_fresh.EndTest();
    }

    // The log opens in the viewer in log view; Close goes back to the summary panel and empties
    // the viewer, and the next View Log reads the file again.
    void viewAndClose() {
        WriteLog({" *.tmp", " search in /home/ann"});
        QTest::mouseClick(m_bench.summary->SRButton[0], Qt::LeftButton);
        QVERIFY(m_bench.viewer->isVisible());
        QCOMPARE(m_bench.viewer->LogText->toPlainText(), LogAsShown());
        QVERIFY(m_bench.viewer->LogText->isReadOnly());
        QCOMPARE(m_bench.toolbarModes, QList<int>{3});

        QTest::mouseClick(m_bench.viewer->LFButton[0], Qt::LeftButton);
        QVERIFY(!m_bench.viewer->isVisible());
        QVERIFY(m_bench.summary->isVisible());
        QVERIFY(m_bench.viewer->LogText->toPlainText().isEmpty());
        // The list gathers every mode since init(): 3 from opening the log, then 2 from Close.
        QCOMPARE(m_bench.toolbarModes, (QList<int>{3, 2}));

        // Different criteria from the first log, so text left over from the first viewing cannot
        // pass.
        WriteLog({" *.bak"});
        QTest::mouseClick(m_bench.summary->SRButton[0], Qt::LeftButton);
        QCOMPARE(m_bench.viewer->LogText->toPlainText(), LogAsShown());
        QVERIFY(m_bench.viewer->LogText->toPlainText().contains(QStringLiteral(" *.bak\n")));
    }

    // Save offers text files only, adds the .txt, and replaces a file of that name without a
    // question.
    void save_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("a name without its type") << "search results"
                                                 << "search results.txt";
        QTest::newRow("over an existing file") << "old.txt"
                                               << "old.txt";
    }
    void save() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        WriteLog({" *.tmp"});
        // Filler unlike any log. In the "old.txt" row the save has to replace all 500 bytes, as
        // the files are compared whole below.
        WriteFixture(m_root + "old.txt", QByteArray(500, 'o'));
        QTest::mouseClick(m_bench.summary->SRButton[0], Qt::LeftButton);

        // Set up before the click on Save, because the modal dialog holds up that click until it
        // is answered.
        UiFixture::ModalAnswer answer([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->nameFilters(), QStringList{"Text Files (*.txt)"});
            QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
            QCOMPARE(dialog->directory().absolutePath(), QDir(m_dir.path()).absolutePath());
            // The object name Qt gives the name field in its own widget-based file dialog; a
            // native dialog has no such child.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(typed);
            // Return accepts the dialog, and the default suffix then turns "search results" into
            // "search results.txt".
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(m_bench.viewer->LFButton[2], Qt::LeftButton);
        QVERIFY(answer.Seen());
        QCOMPARE(answer.Title(), QStringLiteral("Save log as..."));
        // Raw bytes on both sides, so the saved copy must keep the log's \r\n line ends too.
        QCOMPARE(ReadAll(m_root + saved), ReadAll(SearchLogPath()));
        QVERIFY(m_bench.messages.isEmpty());
        // Leaves no saved copy behind for the next row or test.
        QFile::remove(m_root + saved);
    }

    // Cancelling the save dialog writes nothing.
    void saveCancelled() {
        WriteLog({" *.tmp"});
        QTest::mouseClick(m_bench.summary->SRButton[0], Qt::LeftButton);
        // Names of plain files only: a file added or removed would show up, a rewritten one would
        // not.
        const QStringList before = QDir(m_root).entryList(QDir::Files);
        UiFixture::ModalAnswer answer([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QTest::mouseClick(m_bench.viewer->LFButton[2], Qt::LeftButton);
        QVERIFY(answer.Seen());
        QCOMPARE(QDir(m_root).entryList(QDir::Files), before);
    }
};

QTEST_MAIN(LogViewerTest)
#include "tst_logviewer.moc"
