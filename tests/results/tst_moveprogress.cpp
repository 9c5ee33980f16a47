// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UiFixture.h"

#include "shell/MainWindow.h"
#include "results/MoveProgress.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>

using namespace UiFixture;

// A move runs on a worker thread while the window goes on: a long copy gets the progress
// window with the file's name, the bytes so far and Cancel; a short one shows nothing.
class MoveProgressTest : public QObject {
    Q_OBJECT

    Environment m_env;
    std::unique_ptr<MainWindow> m_window;

    // Waits for the progress window at a pace the half second before it comes does not use up.
    struct ProgressWatch {
        QTimer timer;
        bool seen = false;
        explicit ProgressWatch(std::function<void(MoveProgress*)> action) {
            timer.setInterval(20);
            QObject::connect(&timer, &QTimer::timeout, [this, action] {
                auto* progress = qobject_cast<MoveProgress*>(QApplication::activeModalWidget());
                if (!progress || !progress->isVisible() || seen)
                    return;
                seen = true;
                timer.stop();
                action(progress);
            });
            timer.start();
        }
    };

    // A copy of 100 chunks of 1 MB, each taking `pause` milliseconds.
    static std::function<FileOpResult(const CopyProgress&)> SlowCopy(int pause, int* chunks) {
        return [pause, chunks](const CopyProgress& progress) {
            constexpr quint64 chunk = 1024 * 1024;
            for (int i = 1; i <= 100; ++i) {
                QThread::msleep(pause);
                *chunks = i;
                if (!progress(i * chunk, 100 * chunk))
                    return FileOpResult{FileOpResult::Declined, {}};
            }
            return FileOpResult{FileOpResult::Done, {}};
        };
    }

private Q_SLOTS:
    void init() {
        m_env.SetUp();
        m_window = std::make_unique<MainWindow>(m_env.Run());
        m_window->Timer1().stop();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_window.reset();
        m_env.TearDown();
    }

    void longCopyShowsProgressAndCancels() {
        int chunks = 0;
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(20);
        QString fileLine;
        QString bytesLine;
        ProgressWatch answer([&](MoveProgress* progress) {
            fileLine = progress->FileLabel->text();
            QTRY_VERIFY(progress->BytesLabel->text().contains(" of 104,857,600 bytes copied"));
            bytesLine = progress->BytesLabel->text();
            QTest::mouseClick(progress->CancelButton, Qt::LeftButton);
        });
        const FileOpResult result =
            TheReviews().RunFileMove("/data/videos/holiday 2024.mkv", SlowCopy(20, &chunks));
        QVERIFY(answer.seen);
        QCOMPARE(result.code, FileOpResult::Declined);
        QCOMPARE(fileLine, QString("Moving holiday 2024.mkv"));
        QVERIFY2(!bytesLine.startsWith("0 of"), qPrintable(bytesLine));
        QVERIFY(chunks < 100);
        // The window's own timers kept running through the whole copy.
        QVERIFY2(ticks > 10, qPrintable(QString::number(ticks)));
    }

    void shortMoveShowsNothing() {
        int chunks = 0;
        ProgressWatch answer([](MoveProgress* progress) { progress->CancelButton->click(); });
        const FileOpResult result = TheReviews().RunFileMove("/data/a.txt", SlowCopy(0, &chunks));
        QVERIFY(result.ok());
        QCOMPARE(chunks, 100);
        QVERIFY(!answer.seen);
    }
};

QTEST_MAIN(MoveProgressTest)
#include "tst_moveprogress.moc"
