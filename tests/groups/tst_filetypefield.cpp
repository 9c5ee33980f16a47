// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixtures.h"
#include "TestFixture.h"
#include "search/ProgramFolder.h"
#include "groups/FileTypeField.h"
#include "groups/Groups.h"
#include "search/Settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// A file-type field on a small window, driven by real keys and focus changes: its sorted
// list, its hint and key filter, and the resolution on leaving it.
class FileTypeFieldTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingHost m_host;
    std::unique_ptr<QWidget> m_window;
    FileTypeField* m_field = nullptr;
    QLineEdit* m_next = nullptr;
    QString m_text;
    QString m_tag;

    void Type(const QString& keys) { QTest::keyClicks(m_field, keys); }
    void Leave() {
        QTest::keyClick(m_field, Qt::Key_Tab);
        QApplication::processEvents();
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_fresh.UseHome(m_dir.path());
        WriteFixture(GroupsFilePath(),
                     CrLfLines({QString::fromLatin1(GroupsFileWarning), "Temp Files",
                                "*.tmp;*.temp", "backups", "*.bak", "TEMP FILES", "*.other"}));
    }
    void init() {
        m_fresh.Renew();
        ThePreferences().ShowGroupNotFound = true;
        m_host = RecordingHost();
        m_fresh.UseHost(m_host);
        m_text = m_tag = QString();
        m_window = std::make_unique<QWidget>();
        m_field = new FileTypeField(&m_text, &m_tag, m_window.get());
        m_field->setGeometry(10, 10, 200, 22);
        m_next = new QLineEdit(m_window.get());
        m_next->setGeometry(10, 40, 200, 22);
        m_field->SetGroupNames(*AddFileTypes());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_next->setFocus();
        m_field->setFocus(Qt::TabFocusReason);
        QVERIFY(m_field->lineEdit()->hasFocus());
    }
    void cleanup() {
        m_window.reset();
        m_fresh.EndTest();
    }

    // All group names, sorted without regard to case; names differing only in case both there.
    void sortedList() {
        QCOMPARE(m_field->GroupNames(), (QStringList{"backups", "Temp Files", "TEMP FILES"}));
        QCOMPARE(m_host.statusLines,
                 QStringList{"Use a semi-colon to seperate multiple file patterns."});
    }

    // A blank at the start of the text or after a ";" is refused; anywhere else it is typed.
    void blankKey() {
        Type(" ");
        QCOMPARE(m_field->currentText(), QString());
        QCOMPARE(m_host.statusLines.last(),
                 QStringLiteral("File patterns cannot begin with a space."));
        Type("*.a; ");
        QCOMPARE(m_field->currentText(), QStringLiteral("*.a;"));
        Type("*.b *");
        QCOMPARE(m_field->currentText(), QStringLiteral("*.a;*.b *"));
        QCOMPARE(m_host.statusLines.last(), QString());
        QCOMPARE(m_text, QStringLiteral("*.a;*.b *"));
    }

    // A group name in any case gives the first such group's patterns; the text stays as typed.
    void groupName() {
        Type("temp files");
        Leave();
        QCOMPARE(m_tag, QStringLiteral("*.tmp;*.temp"));
        QCOMPARE(m_field->currentText(), QStringLiteral("temp files"));
        QVERIFY(m_host.questions.isEmpty());
        QVERIFY(m_next->hasFocus());
    }

    // Other text becomes the patterns after the question; No keeps the tag and the user in
    // the field with the text selected.
    void patterns_data() {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("tag");
        QTest::newRow("Yes") << true << 1 << "*.tmp;*.bak";
        QTest::newRow("No") << true << 2 << "old tag";
        QTest::newRow("not asked") << false << 2 << "*.tmp;*.bak";
    }
    void patterns() {
        QFETCH(bool, ask);
        QFETCH(int, answer);
        QFETCH(QString, tag);
        ThePreferences().ShowGroupNotFound = ask;
        m_host.formAnswer = answer;
        m_tag = "old tag";
        Type("*.tmp;*.bak");
        Leave();
        QCOMPARE(m_tag, tag);
        QCOMPARE(m_host.questions.size(), ask ? 1 : 0);
        if (ask)
            QCOMPARE(m_host.questions.first(),
                     QStringLiteral("1: The group name specified was not found. Would you like "
                                    "Tidymoor to treat the data as a file pattern(s)?"));
        const bool refused = answer == 2 && ask;
        QCOMPARE(m_field->lineEdit()->hasFocus(), refused);
        QCOMPARE(m_field->lineEdit()->selectedText(),
                 refused ? QStringLiteral("*.tmp;*.bak") : QString());
    }

    // Blanks only change nothing; a list item picked with the keys resolves like typed text.
    void blanksAndPicking() {
        m_tag = "kept";
        m_field->lineEdit()->setText("   ");
        Leave();
        QCOMPARE(m_tag, QStringLiteral("kept"));
        QVERIFY(m_host.questions.isEmpty());

        m_field->setFocus(Qt::TabFocusReason);
        m_field->lineEdit()->clear();
        QTest::keyClick(m_field, Qt::Key_Down);
        QCOMPARE(m_field->currentText(), QStringLiteral("backups"));
        Leave();
        QCOMPARE(m_tag, QStringLiteral("*.bak"));
    }

    // Refilled lists show the new names and the text the panel's fields hold.
    void refill() {
        Type("Something");
        m_text.clear();
        m_field->SetGroupNames({"b", "A"});
        QCOMPARE(m_field->GroupNames(), (QStringList{"A", "b"}));
        QCOMPARE(m_field->currentText(), QString());
    }
};

QTEST_MAIN(FileTypeFieldTest)
#include "tst_filetypefield.moc"
