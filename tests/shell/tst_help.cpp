// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UiFixture.h"

#include "shell/AboutForm.h"
#include "shell/HelpCommands.h"
#include "shell/MainWindow.h"
#include "shell/TechnicalSupport.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace UiFixture;

// Triggers the main window's help options and checks what they show and what they ask of the
// desktop, which a scripted platform records instead of carrying out. Before a test triggers an
// option, it puts a ModalAnswer in place to work the window or message box that comes up.
// Afterwards it reads the recorded calls back through Calls(). The environment and the main window
// are built anew before a test function or data row and taken down after it, so recorded calls are
// counted from a fresh start.
class HelpTest : public QObject {
    Q_OBJECT

    Environment m_env;
    std::unique_ptr<MainWindow> m_window;

    // Keeps the order of the calls. The result may be empty, so the tests compare its size before
    // they use first(); a failed QCOMPARE returns before that line.
    QList<FakePlatform::ShellCall> Calls(const QString& function) const {
        QList<FakePlatform::ShellCall> out;
        for (const auto& call : m_env.platform.ShellCalls())
            if (call.function == function)
                out << call;
        return out;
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
        // The window was built on m_env.Run(), so it goes before the environment does.
        m_window.reset();
        m_env.TearDown();
    }

    // The documents go to the desktop's opener; when nothing takes them the user is told once.
    void documentsOpenFromTheProgramFolder_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("file");
        // 42 is the result that counts as opened; 31 and 2 both have to bring up the message.
        QTest::addColumn<int>("result");
        QTest::newRow("contents") << "ContentsOption"
                                  << "tm.html" << 42;
        QTest::newRow("readme") << "ReadmeOption"
                                << "readme.rtf" << 42;
        QTest::newRow("contents, no program") << "ContentsOption"
                                              << "tm.html" << 31;
        QTest::newRow("readme, no program") << "ReadmeOption"
                                            << "readme.rtf" << 31;
        QTest::newRow("readme missing") << "ReadmeOption"
                                        << "readme.rtf" << 2;
    }
    void documentsOpenFromTheProgramFolder() {
        QFETCH(QString, option);
        QFETCH(QString, file);
        QFETCH(int, result);
        m_env.platform.SetOpenResult(m_env.Home() + file, result);
        int boxes = 0;
        QString text;
        // A failed check in here leaves just the handler, not the test function. What it learns is
        // therefore kept in boxes and text and compared after the trigger.
        ModalAnswer answer([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            ++boxes;
            text = box->text();
            QCOMPARE(box->windowTitle(), QString("Tidymoor"));
            box->accept();
        });
        // Nothing waits after this call: the option must have asked for the document, and had any
        // message answered, by the time trigger() returns.
        m_window->Option(qPrintable(option))->trigger();
        const auto opens = Calls("OpenAssociated");
        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens.first().path, m_env.Home() + file);
        // Result 42 expects 0 boxes; 31 and 2 expect exactly 1, naming the full path.
        QCOMPARE(boxes, result == 42 ? 0 : 1);
        if (boxes)
            QVERIFY2(text.contains(m_env.Home() + file), qPrintable(text));
    }

    void aboutTextIsExact() {
        const QString text = AboutText();
        QCOMPARE(text, QString("                             TIDYMOOR VERSION 2.01\r\n"
                               "   __________________________________________________\r\n"));
        // Counts the blanks in the literal above: with 28 or 30 of them the name would not start
        // at position 29.
        QVERIFY(text.startsWith(QString(29, ' ') + "TIDYMOOR"));
    }

    void aboutBox() {
        // The test's pointer goes to the topmost window under it, whatever the stacking.
        m_window->hide();
        ModalAnswer about([&](QWidget* w) {
            auto* form = qobject_cast<AboutForm*>(w);
            QVERIFY(form);
            QCOMPARE(form->AboutFrame()->text(), AboutText());
            // Empty at first, so the hint found after the move must come from the move.
            QCOMPARE(form->Label2()->text(), QString());
            QTest::mouseMove(form->Image1(), QPoint(20, 20));
            QCOMPARE(form->Label2()->text(), QString("Click here for more information."));
            QTest::mouseMove(form->AboutFrame(), QPoint(20, 5));
            QCOMPARE(form->Label2()->text(), QString());
            // Back over the image, so there is a hint to clear again: the first time the pointer
            // left for the neighbouring AboutFrame, now it leaves for the form itself.
            QTest::mouseMove(form->Image1(), QPoint(22, 22));
            QTest::mouseMove(form, QPoint(form->width() - 5, 5));
            QCOMPARE(form->Label2()->text(), QString());
            QTest::mouseClick(form->Image1(), Qt::LeftButton, {}, QPoint(20, 20));
            QTest::mouseClick(form->Command1(), Qt::LeftButton);
        });
        m_window->Option("AboutOption")->trigger();
        QVERIFY(about.Seen());
        const auto starts = Calls("StartProgram");
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.first().path, QString("xdg-open"));
        QCOMPARE(starts.first().arguments, QStringList{ProductWebPage()});
    }

    void supportWindow() {
        m_window->hide();
        ModalAnswer support([&](QWidget* w) {
            auto* form = qobject_cast<TechnicalSupport*>(w);
            QVERIFY(form);
            QCOMPARE(form->SendEmail()->text(), SupportMailAddress());
            // The leading blank is part of the text compared.
            const QString hint = " Click here to send mail.";
            QTest::mouseMove(form->SendEmail(), QPoint(5, 5));
            QCOMPARE(form->Label2()->text(), hint);
            QTest::mouseMove(form, QPoint(form->width() - 5, 5));
            QCOMPARE(form->Label2()->text(), QString());
            QTest::mouseMove(form->SendEmail(), QPoint(6, 6));
            QCOMPARE(form->Label2()->text(), hint);

            // Press and release are sent apart so that the colour can be read in between: purple
            // while the button is held, blue again after. Together they make the one click behind
            // the single StartProgram call expected below.
            QTest::mousePress(form->SendEmail(), Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(form->SendEmail()->palette().color(QPalette::WindowText),
                     QColor(0x80, 0, 0x80));
            QTest::mouseRelease(form->SendEmail(), Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(form->SendEmail()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            QTest::mouseClick(form->Command1(), Qt::LeftButton);
        });
        m_window->Option("TechOption")->trigger();
        QVERIFY(support.Seen());
        const auto starts = Calls("StartProgram");
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.first().arguments, QStringList{"mailto:" + SupportMailAddress()});
    }
};

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
