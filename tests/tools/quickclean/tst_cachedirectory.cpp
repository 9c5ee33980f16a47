// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuickCleanFixture.h"
#include "Screenshot.h"
#include "TestFixture.h"

#include "search/ProgramFolder.h"
#include "search/Settings.h"
#include "tools/quickclean/CacheDirectoryPrompt.h"
#include "tools/quickclean/QuickFrameLogic.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

// The Tools menu's cache directory prompt, answered through the real input box.
class CacheDirectoryTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QuickCleanHost m_host;

    struct Seen {
        QString title;
        QString prompt;
        QString offered;
    };
    QList<Seen> m_seen;

    // Answers the next input boxes in turn: each step sees the box and types or presses.
    void Answer(QList<std::function<void(QInputDialog&)>> steps) {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll, steps]() mutable {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            m_seen << Seen{box->windowTitle(), box->labelText(), box->textValue()};
            steps.takeFirst()(*box);
            if (steps.isEmpty())
                poll->deleteLater();
        });
        poll->start(10);
    }
    static std::function<void(QInputDialog&)> Type(const QString& text) {
        return [text](QInputDialog& box) {
            QLineEdit* edit = box.findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        };
    }
    static std::function<void(QInputDialog&)> Press(QDialogButtonBox::StandardButton which) {
        return [which](QInputDialog& box) {
            box.findChild<QDialogButtonBox*>()->button(which)->click();
        };
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_fresh.UseHome(m_dir.path() + "/program");
        QVERIFY(m_fresh.PrepareHome());
    }
    void init() {
        m_fresh.Renew();
        ThePreferences().CacheDirectory = "/HOME/U/OLD CACHE/";
        m_host = QuickCleanHost();
        m_fresh.UseHost(m_host);
        m_seen.clear();
    }
    void cleanup() { m_fresh.EndTest(); }

    // The box offers the current folder; a typed folder is kept upper-cased, an empty answer
    // and Cancel keep the old one.
    void answers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a folder") << "/home/u/.cache/Browser/" << true << "/HOME/U/.CACHE/BROWSER/";
        QTest::newRow("empty") << "" << true << "/HOME/U/OLD CACHE/";
        QTest::newRow("Cancel") << "/somewhere/else/" << false << "/HOME/U/OLD CACHE/";
    }
    void answers() {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(QString, stored);
        Answer({[&](QInputDialog& box) {
            QLineEdit* edit = box.findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, typed);
            Press(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)(box);
        }});
        AskCacheDirectory(nullptr);
        QCOMPARE(m_seen.size(), 1);
        QCOMPARE(m_seen[0].title, "Cache Directory");
        QCOMPARE(m_seen[0].prompt,
                 "Here you can specify the directory in which your browser saves temporary "
                 "Internet files (Tidymoor's Quick Clean will also check for IE and  Netscape "
                 "3.0 files).\n\nExample    c:\\windows\\mybrowser\\user1\\cache\\");
        QCOMPARE(m_seen[0].offered, "/HOME/U/OLD CACHE/");
        QCOMPARE(ThePreferences().CacheDirectory, stored);
        QVERIFY(m_host.messages.isEmpty());
    }

    // What the settings file cannot keep on its line (a comma ends the field there, a line
    // break starts the next one) would come back after a restart as another folder: the box
    // says so and comes back with the answer, to be corrected.
    void answerTheSettingsCannotKeep_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("comma") << "/data/,old/";
        QTest::newRow("line break") << "/data/\nold/";
    }
    void answerTheSettingsCannotKeep() {
        QFETCH(QString, answer);
        Answer({[&](QInputDialog& box) {
                    box.setTextValue(answer); // a line break only comes in pasted
                    Press(QDialogButtonBox::Ok)(box);
                },
                Type("/data/old/")});
        AskCacheDirectory(nullptr);
        QCOMPARE(m_host.messages,
                 QStringList{"Tidymoor cannot store a cache directory that contains a comma or a "
                             "line break."});
        QCOMPARE(m_seen.size(), 2);
        QCOMPARE(m_seen[1].offered, answer);
        QCOMPARE(ThePreferences().CacheDirectory, "/DATA/OLD/");
    }

    // A stored folder is written at exit and read back at the next start.
    void savedAtExit() {
        Answer({Type("/home/u/.mozilla/Cache/")});
        AskCacheDirectory(nullptr);
        QVERIFY(WriteSettings());
        QFile file(SettingsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().split('\n').value(5), "/HOME/U/.MOZILLA/CACHE/\r");
        ThePreferences().CacheDirectory.clear();
        QVERIFY(ReadSettings());
        QCOMPARE(ThePreferences().CacheDirectory, "/HOME/U/.MOZILLA/CACHE/");
    }

    // The box as a user meets it (saved when TIDYMOOR_SCREENSHOTS names a folder).
    void screenshot() {
        const QString dir = ScreenshotFolder();
        if (dir.isEmpty())
            QSKIP("no screenshot folder named");
        bool saved = false;
        Answer({[&](QInputDialog& box) {
            saved = box.grab().save(dir + "/cache-directory-prompt.png");
            Press(QDialogButtonBox::Cancel)(box);
        }});
        AskCacheDirectory(nullptr);
        QVERIFY(saved);
    }
};

QTEST_MAIN(CacheDirectoryTest)
#include "tst_cachedirectory.moc"
