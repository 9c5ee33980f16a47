// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorHost.h"
#include "EngineFixtures.h"
#include "groups/FileTypeField.h"
#include "groups/Groups.h"
#include "groups/TypeGroups.h"
#include "shell/MainWindow.h"
#include "tools/duplicates/DuplicateSearchFields.h"
#include "tools/duplicates/DuplicateSearchFrame.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/filesearch/FileSearchFrame.h"
#include "ui/UiFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

const QString Warning = QString::fromLatin1(GroupsFileWarning);

} // namespace

// The File Type Groups editor driven with the mouse and the keyboard over a real groups file,
// and, in the main window, the three type fields after its Apply.
class TypeGroupsTest : public QObject {
    Q_OBJECT

    UiFixture::Environment m_env;
    EditorHost m_host;
    std::unique_ptr<TypeGroups> m_editor;

    QString File() const { return m_env.Home() + "Groups.dat"; }
    void Open() {
        m_editor = std::make_unique<TypeGroups>(nullptr);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    }
    void ClickInto(QLineEdit* box) {
        QTest::mouseClick(box, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Clicks into the box and types over its text.
    void Type(QLineEdit* box, const QString& text) {
        ClickInto(box);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

private Q_SLOTS:
    void init() {
        m_env.SetUp();
        UiFixture::WriteFile(File(), CrLfLines({Warning, "Temporary Files", "*.tmp;*.temp",
                                                "Backups", "*.bak", "Logs", "*.log"}));
        m_host = EditorHost();
        m_env.fresh->UseHost(m_host);
    }
    void cleanup() {
        m_editor.reset();
        m_env.TearDown();
    }

    // The rows show the file's groups, the rest empty; the rows alternate grey and white.
    void opens() {
        Open();
        QCOMPARE(m_editor->windowTitle(), QStringLiteral("File Type Groups"));
        QCOMPARE(m_editor->GroupNames[2]->text(), QStringLiteral("Logs"));
        QCOMPARE(m_editor->GroupPatterns[0]->text(), QStringLiteral("*.tmp;*.temp"));
        for (int i = 3; i < 12; ++i)
            QVERIFY(m_editor->GroupNames[size_t(i)]->text().isEmpty());
        QCOMPARE(m_editor->GroupNames[0]->palette().color(QPalette::Base),
                 QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(m_editor->GroupPatterns[1]->palette().color(QPalette::Base), QColor(Qt::white));
        // The headings never keep the focus.
        QTest::mouseClick(m_editor->Command1[1], Qt::LeftButton);
        QVERIFY(m_editor->Text1->hasFocus());
    }

    // Clear empties the box clicked last, not its row; a row emptied that way is left out, a
    // name without patterns is named in a notice and left out, the rest stored as typed.
    void clearAndApply() {
        Open();
        m_editor->Command3->click(); // no box had the focus: nothing
        QCOMPARE(m_editor->GroupNames[0]->text(), QStringLiteral("Temporary Files"));
        ClickInto(m_editor->GroupPatterns[0]);
        QCOMPARE(m_editor->GroupPatterns[0]->selectedText(), QStringLiteral("*.tmp;*.temp"));
        QTest::mouseClick(m_editor->Command3, Qt::LeftButton);
        QVERIFY(m_editor->GroupPatterns[0]->text().isEmpty());
        QCOMPARE(m_editor->GroupNames[0]->text(), QStringLiteral("Temporary Files"));
        ClickInto(m_editor->GroupNames[1]);
        QTest::mouseClick(m_editor->Command3, Qt::LeftButton);
        ClickInto(m_editor->GroupPatterns[1]);
        QTest::mouseClick(m_editor->Command3, Qt::LeftButton);
        Type(m_editor->GroupNames[5], QStringLiteral("Big  Files "));
        QTest::keyClick(m_editor->GroupNames[5], Qt::Key_Tab);
        QTest::keyClicks(m_editor->GroupPatterns[5], QStringLiteral("*.iso;*.img;"));

        QTest::mouseClick(m_editor->Command2, Qt::LeftButton);
        QCOMPARE(m_host.messages, QStringList{"Tidymoor will not store 'Temporary Files' because "
                                              "a file pattern was not assigned to it"});
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        QCOMPARE(ReadAll(File()),
                 CrLfLines({Warning, "Logs", "*.log", "Big  Files ", "*.iso;*.img;"}));
        QCOMPARE(m_host.refills, 1);
    }

    // Patterns without a name keep the dialog open on that name, the file as it was.
    void patternsWithoutAName() {
        const QByteArray before = ReadAll(File());
        Open();
        Type(m_editor->GroupPatterns[7], QStringLiteral("*.iso"));
        QTest::mouseClick(m_editor->Command2, Qt::LeftButton);
        QCOMPARE(m_host.messages,
                 QStringList{"One or more file patterns have not been assigned group names."});
        QVERIFY(m_editor->isVisible());
        QVERIFY(m_editor->GroupNames[7]->hasFocus());
        QCOMPARE(ReadAll(File()), before);
        QTest::keyClicks(m_editor->GroupNames[7], QStringLiteral("Disc Images"));
        QTest::mouseClick(m_editor->Command2, Qt::LeftButton);
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(ReadAll(File()), before + CrLfLines({"Disc Images", "*.iso"}));
    }

    // Cancel after typing changes nothing.
    void cancel() {
        const QByteArray before = ReadAll(File());
        Open();
        Type(m_editor->GroupNames[0], QStringLiteral("Changed"));
        QTest::mouseClick(m_editor->Command4, Qt::LeftButton);
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(m_editor->result(), int(QDialog::Rejected));
        QCOMPARE(ReadAll(File()), before);
        QCOMPARE(m_host.refills, 0);
    }

    // Refused keys beep and say why; pasted text loses its commas and a leading blank the same
    // way, so neither can reach the file.
    void keysAndPaste() {
        Open();
        QLineEdit* name = m_editor->GroupNames[4];
        QLineEdit* patterns = m_editor->GroupPatterns[4];
        ClickInto(name);
        QTest::keyClicks(name, QStringLiteral(" My,Files"));
        QCOMPARE(name->text(), QStringLiteral("MyFiles"));
        QCOMPARE(m_host.beeps, 2);
        QVERIFY(
            m_host.statusLines.contains(QStringLiteral("Group Names cannot begin with a space.")));
        QCOMPARE(m_host.statusLines.last(), QString());

        ClickInto(patterns);
        QTest::keyClicks(patterns, QStringLiteral(" *.a; *.b"));
        QCOMPARE(patterns->text(), QStringLiteral("*.a;*.b"));
        QCOMPARE(m_host.beeps, 4);

        QGuiApplication::clipboard()->setText(QStringLiteral(" Docs, Notes"));
        ClickInto(m_editor->GroupNames[6]);
        QTest::keyClick(m_editor->GroupNames[6], Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_editor->GroupNames[6]->text(), QStringLiteral("Docs Notes"));
        QCOMPARE(m_host.statusLines.last(),
                 QStringLiteral("Commas may create I/O Errors, Tidymoor will not include it."));
        QCOMPARE(m_host.beeps, 5);

        QGuiApplication::clipboard()->setText(QStringLiteral("*.c,*.d"));
        ClickInto(m_editor->GroupPatterns[6]);
        QTest::keyClick(m_editor->GroupPatterns[6], Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_editor->GroupPatterns[6]->text(), QStringLiteral("*.c*.d"));

        QTest::mouseClick(m_editor->Command2, Qt::LeftButton);
        const QStringList lines = QString::fromUtf8(ReadAll(File())).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.mid(7), (QStringList{"MyFiles", "*.a;*.b", "Docs Notes", "*.c*.d", ""}));
    }

    // In the main window: after Apply the File Search and Duplicate Search type fields are
    // empty, text and tag, and list exactly the stored names, sorted.
    void typeFieldsRefilled() {
        SetHost(nullptr);
        MainWindow window(m_env.Run());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.MyIcons_Click(0);
        auto* panel = qobject_cast<FileSearchFrame*>(window.Panel(PanelId::FileSearchFrame));
        QVERIFY(panel);
        QCOMPARE(panel->FSFileTypes->GroupNames(),
                 (QStringList{"Backups", "Logs", "Temporary Files"}));
        panel->FSFileTypes->setFocus();
        QTest::keyClicks(panel->FSFileTypes, QStringLiteral("logs"));

        UiFixture::ModalAnswer edit([&](QWidget* w) {
            auto* editor = qobject_cast<TypeGroups*>(w);
            QVERIFY(editor);
            Type(editor->GroupNames[3], QStringLiteral("archives"));
            QTest::keyClick(editor->GroupNames[3], Qt::Key_Tab);
            QTest::keyClicks(editor->GroupPatterns[3], QStringLiteral("*.zip"));
            QTest::mouseClick(editor->Command2, Qt::LeftButton);
        });
        QTest::mouseClick(panel->FSButton[0], Qt::LeftButton);
        QVERIFY(edit.Seen());
        const QStringList names{"archives", "Backups", "Logs", "Temporary Files"};
        QCOMPARE(panel->FSFileTypes->GroupNames(), names);
        QCOMPARE(panel->FSFileTypes->currentText(), QString());
        const FileSearchFields& f = FileSearchPanel();
        QVERIFY(f.FSFileTypes.isEmpty() && f.FSFileTypesTag.isEmpty());

        QTest::mouseClick(panel->FSButton[2], Qt::LeftButton);
        window.MyIcons_Click(1);
        auto* types = window.Panel(PanelId::DuplicateSearchFrame)->findChild<QComboBox*>("DSTypes");
        QVERIFY(types);
        QStringList listed;
        for (int i = 0; i < types->count(); ++i)
            listed << types->itemText(i);
        QCOMPARE(listed, names);
        QCOMPARE(types->currentText(), QString());
        QVERIFY(DuplicateSearchPanel().DSTypesTag.isEmpty());
    }

    // A group resolved in Duplicate Search's own field before its Edit button's Apply: the
    // field must come back empty, not show the old name with no patterns behind it.
    void duplicateFieldEmptiedByItsOwnEdit() {
        SetHost(nullptr);
        MainWindow window(m_env.Run());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.MyIcons_Click(1);
        auto* panel =
            qobject_cast<DuplicateSearchFrame*>(window.Panel(PanelId::DuplicateSearchFrame));
        QVERIFY(panel);
        panel->DSTypes->setFocus();
        QTest::keyClicks(panel->DSTypes, QStringLiteral("Logs"));
        UiFixture::ModalAnswer edit([&](QWidget* w) {
            auto* editor = qobject_cast<TypeGroups*>(w);
            QVERIFY(editor);
            QTest::mouseClick(editor->Command2, Qt::LeftButton);
        });
        QTest::mouseClick(panel->DSButton[0], Qt::LeftButton);
        QVERIFY(edit.Seen());
        QCOMPARE(panel->DSTypes->currentText(), QString());
        QVERIFY(DuplicateSearchPanel().DSTypes.isEmpty());
        QVERIFY(DuplicateSearchPanel().DSTypesTag.isEmpty());
    }
};

QTEST_MAIN(TypeGroupsTest)
#include "tst_typegroups.moc"
