// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiFixture.h"

#include "search/Settings.h"
#include "ui/MessageForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace UiFixture;

namespace {

const QString Question =
    QStringLiteral("This will permanently remove the file. Do you wish to continue?");

// Reads the flag through the pointer at each call, so it shows what AskMessage has just changed.
bool Flag(const QString& tag) {
    return *MessageFlag(tag);
}

void SetAllFlags(bool on) {
    Preferences& s = ThePreferences();
    s.ShowGroupNotFound = s.ShowRemoveWarning = s.ShowLogTooLarge = s.ShowColourWarning = on;
}

} // namespace

// AskMessage does not return while its form is open, so each test first creates a ModalAnswer,
// which works the form from the event loop, and then asks. The object must stay alive until
// AskMessage returns. Answer 1 stands for Yes and 2 for No.
class MessageFormTest : public QObject {
    Q_OBJECT

    static void AnswerYesOnce() {
        // Leaves Yes as the latest answer, so that a test asking afterwards would notice if it
        // were handed on.
        ModalAnswer yes([](QWidget* w) {
            QTest::mouseClick(qobject_cast<MessageForm*>(w)->MessageButtons(0), Qt::LeftButton);
        });
        QCOMPARE(AskMessage(nullptr, Question, "2"), 1);
    }

    Environment m_env;

private Q_SLOTS:
    // Runs before each data row as well, so a flag silenced by one row is on again for the next.
    void init() {
        m_env.SetUp();
        SetAllFlags(true);
    }
    void cleanup() { m_env.TearDown(); }

    // Four rows for each of the four tags. Button 0 goes with answer 1 and button 1 with answer 2.
    void buttonsAnswerAndSilence_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("keepAsking");
        QTest::addColumn<int>("answer");
        for (const char* tag : {"1", "2", "3", "4"}) {
            QTest::addRow("tag %s yes", tag) << tag << 0 << true << 1;
            QTest::addRow("tag %s no", tag) << tag << 1 << true << 2;
            QTest::addRow("tag %s yes, silenced", tag) << tag << 0 << false << 1;
            QTest::addRow("tag %s no, silenced", tag) << tag << 1 << false << 2;
        }
    }
    void buttonsAnswerAndSilence() {
        QFETCH(QString, tag);
        QFETCH(int, button);
        QFETCH(bool, keepAsking);
        QFETCH(int, answer);
        // A failed check in here leaves just the lambda; ModalAnswer then rejects the open form,
        // so AskMessage still returns.
        ModalAnswer click([&](QWidget* w) {
            auto* form = qobject_cast<MessageForm*>(w);
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QString("Tidymoor"));
            QCOMPARE(form->MsgLabel()->text(), Question);
            QVERIFY(form->ShowCheck()->isChecked());
            // Clearing the box is what silences the question, whichever button follows.
            if (!keepAsking)
                QTest::mouseClick(form->ShowCheck(), Qt::LeftButton);
            QTest::mouseClick(form->MessageButtons(button), Qt::LeftButton);
            QCOMPARE(form->Answer(), answer);
            QCOMPARE(form->result(), answer);
        });
        QCOMPARE(AskMessage(nullptr, Question, tag), answer);
        QVERIFY(click.Seen());
        // The box decides the flag of this tag alone; the other three must stay on.
        QCOMPARE(Flag(tag), keepAsking);
        for (const char* other : {"1", "2", "3", "4"})
            if (tag != QLatin1String(other))
                QVERIFY(Flag(other));

        // A silenced question is not asked again and counts as Yes.
        if (!keepAsking) {
            // No form is expected. Should one come, closing it lets the test fail at Seen()
            // instead of waiting.
            ModalAnswer none([](QWidget* w) { w->close(); });
            // Holds after a No too: in the "no, silenced" rows the first call gives 2 and this one
            // 1.
            QCOMPARE(AskMessage(nullptr, Question, tag), 1);
            QVERIFY(!none.Seen());
        }
    }

    // Tag 7 has no flag among the four, so clearing the box must leave them all on.
    void anUntaggedQuestionChangesNoFlag() {
        ModalAnswer click([](QWidget* w) {
            auto* form = qobject_cast<MessageForm*>(w);
            QTest::mouseClick(form->ShowCheck(), Qt::LeftButton);
            QTest::mouseClick(form->MessageButtons(0), Qt::LeftButton);
        });
        QCOMPARE(AskMessage(nullptr, Question, "7"), 1);
        for (const char* tag : {"1", "2", "3", "4"})
            QVERIFY(Flag(tag));
    }

    void enterAnswersNo() {
        AnswerYesOnce();
        // The key goes to the untouched form, so this checks which answer Enter gives by default.
        ModalAnswer enter([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
        QCOMPARE(AskMessage(nullptr, Question, "2"), 2);
        QVERIFY(enter.Seen());
        QVERIFY(Flag("2"));
    }

    void dismissingTheFormCountsAsNo() {
        // Yes to an earlier question must not answer this one.
        AnswerYesOnce();
        ModalAnswer escape([](QWidget* w) {
            auto* form = qobject_cast<MessageForm*>(w);
            QTest::mouseClick(form->ShowCheck(), Qt::LeftButton);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(AskMessage(nullptr, Question, "2"), 2);
        QVERIFY(escape.Seen());
        // The box was cleared before Escape, yet the flag stays on: the box takes effect only
        // together with a button.
        QVERIFY(Flag("2"));
    }

    // The first round clears the box and answers No; the second must still be asked and find the
    // box checked again.
    void eachQuestionStartsWithTheBoxChecked() {
        for (int round = 0; round < 2; ++round) {
            ModalAnswer check([](QWidget* w) {
                auto* form = qobject_cast<MessageForm*>(w);
                QVERIFY(form->ShowCheck()->isChecked());
                QTest::mouseClick(form->ShowCheck(), Qt::LeftButton);
                QTest::mouseClick(form->MessageButtons(1), Qt::LeftButton);
            });
            AskMessage(nullptr, Question, "9");
            QVERIFY(check.Seen());
        }
    }
};

QTEST_MAIN(MessageFormTest)
#include "tst_messageform.moc"
