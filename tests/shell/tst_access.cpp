// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screenshot.h"
#include "ui/UiFixture.h"

#include "groups/TypeGroups.h"
#include "results/DIRForm.h"
#include "results/Results2Frame.h"
#include "search/SearchHost.h"
#include "shell/AboutForm.h"
#include "shell/MainWindow.h"
#include "shell/TechnicalSupport.h"
#include "tools/duplicates/DuplicateSearchFrame.h"
#include "tools/duplicates/DuplicateVerification.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "tools/filesearch/FileVerification.h"
#include "tools/quickclean/ScheduleDialog.h"
#include "tools/spacemap/SpaceMapWindow.h"
#include "ui/MessageForm.h"
#include "ui/PropertiesWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>

using namespace UiFixture;

namespace {

// What a user can reach in top at this moment: shown and usable.
QList<QWidget*> Reachable(QWidget* top) {
    QList<QWidget*> out;
    // findChildren descends through all levels and also returns widgets inside child dialogs,
    // which the window() test drops. isVisibleTo(top) is false for a control on a hidden page, so
    // only the panel now showing counts, and isEnabled() is false as well when a parent is
    // disabled.
    for (QWidget* w : top->findChildren<QWidget*>())
        if (w->window() == top && w->isVisibleTo(top) && w->isEnabled())
            out << w;
    return out;
}

QString Describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// Every Alt letter top offers now, with who offers it.
QMap<QKeySequence, QStringList> Mnemonics(QWidget* top) {
    QMap<QKeySequence, QStringList> keys;
    auto add = [&keys](const QString& text, const QString& who) {
        // mnemonic() reads the letter after a single ampersand and takes a doubled one as plain
        // text: "Cut && &Paste" gives Alt+P. Text without a marked letter gives an empty key and
        // is left out, or all such controls would seem to clash.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            keys[key] << who + QStringLiteral(" ") + text;
    };
    for (QWidget* w : Reachable(top)) {
        // The kinds are told apart because each keeps its text elsewhere. A label counts only with
        // a buddy, since without one its ampersand is no shortcut. Menu titles are actions, not
        // widgets, so they are read from the bar; the entries inside each menu are not gathered.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text(), Describe(w));
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            add(label->text(), Describe(w));
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(group->title(), Describe(w));
        else if (auto* bar = qobject_cast<QMenuBar*>(w))
            for (QAction* action : bar->actions())
                if (action->isVisible() && action->isEnabled())
                    add(action->text(), QStringLiteral("menu"));
    }
    return keys;
}

} // namespace

// Each window in each of its states: no two controls the user can reach share an Alt letter,
// and every control the keyboard can reach has a name a screen reader can say.
class AccessTest : public QObject {
    Q_OBJECT

    Environment m_env;
    std::unique_ptr<MainWindow> m_window;
    // Filled only for the duplicate verification window, which is built on a reference to it, so
    // it has to outlive m_dialog.
    std::unique_ptr<DuplicateVerificationLogic> m_review;
    std::unique_ptr<QWidget> m_dialog;

    // The window named, as the user finds it; owned by the test.
    QWidget* Open(const QString& name) {
        // States of the main window return &w early, as init() has already shown it. Separate
        // dialogs go into m_dialog and share the show() at the end. A null return means the state
        // could not be set up, and the calling test fails on it.
        MainWindow& w = *m_window;
        const QString file = m_env.Work() + "tree/a.tmp";
        if (name == "main window") {
            TheMessages().ShowMessage(MainWindow::IconHint(0));
            return &w;
        }
        // The number follows the five characters of "tool ", so "tool 2" clicks icon 2.
        if (name.startsWith("tool ")) {
            w.MyIcons_Click(name.mid(5).toInt());
            return &w;
        }
        if (name == "quick clean, remove at once") {
            w.MyIcons_Click(3);
            // Only a ticked box is clicked, so both end up unticked whatever state they started
            // in. click() also sends the clicked signal, which setChecked() would not.
            for (int i : {8, 9})
                if (auto* box =
                        w.findChild<QCheckBox*>(QStringLiteral("QuickCleanOptions%1").arg(i));
                    box && box->isChecked())
                    box->click();
            return &w;
        }
        if (name == "duplicate search, span drives") {
            w.MyIcons_Click(1);
            auto* panel = w.findChild<DuplicateSearchFrame*>();
            // Without a drive row this state cannot be shown as intended, so the test fails here
            // instead of passing on an emptier window.
            if (!panel || panel->DriveRowCount() == 0)
                return nullptr;
            panel->SingleOption[1]->click();
            return &w;
        }
        if (name == "results grid") {
            w.MyIcons_Click(0);
            // The row is added before ShowResultsGrid() is called. It describes the file init()
            // wrote, with its name in column 0 and its folder, final slash included, in column 1.
            auto row = m_env.Run().Table.AppendRow();
            row[0] = "a.tmp";
            row[1] = m_env.Work() + "tree/";
            row[2] = row[6] = QDate::currentDate().toString(Qt::ISODate);
            row[3] = "1";
            row[5] = "0";
            w.ShowResultsGrid(GridFill::First);
            return &w;
        }
        if (name == "summary") {
            w.ShowPanel(PanelId::ResultsFrame);
            return &w;
        }
        if (name == "log") {
            w.ShowPanel(PanelId::LogFrame);
            return &w;
        }
        // Each dialog gets the main window as parent and m_dialog as owner. A name that no branch
        // knows leaves m_dialog null, because cleanup() emptied it after the previous row.
        if (name == "type groups")
            m_dialog = std::make_unique<TypeGroups>(&w);
        else if (name == "file verification")
            m_dialog = std::make_unique<FileVerification>(m_env.Run(), &w);
        else if (name == "duplicate verification") {
            // Two entries with the same name in different folders form one pair of duplicates,
            // matching the files init() creates. The logic object is filled and shaded before the
            // dialog is built on it.
            m_review = std::make_unique<DuplicateVerificationLogic>(m_env.Run());
            for (const char* folder : {"tree/", "tree/sub/"})
                m_review->AddInformation("a.tmp", m_env.Work() + folder, "N/A", 1,
                                         QVariant(QDate::currentDate()));
            m_review->ShadeAll();
            m_review->SetVisible(true);
            // The typed pointer is kept because m_dialog knows only QWidget, which has no
            // Refresh().
            auto* dialog = new DuplicateVerification(*m_review, &w);
            m_dialog.reset(dialog);
            dialog->Refresh();
        } else if (name == "move to")
            m_dialog = std::make_unique<DIRForm>(m_env.Run(), MoveCaller::ResultsGrid, file, 0, &w);
        else if (name == "about")
            m_dialog = std::make_unique<AboutForm>(&w);
        else if (name == "technical support")
            m_dialog = std::make_unique<TechnicalSupport>(&w);
        else if (name == "schedule")
            m_dialog = std::make_unique<ScheduleDialog>(
                &w,
                ScheduleFiles{m_env.Work() + "systemd/user", m_env.Work() + "quick-clean.log",
                              "/usr/bin/tidymoor"},
                [](const QStringList&) { return false; });
        else if (name == "space map")
            m_dialog = std::make_unique<SpaceMapWindow>(&w);
        else if (name == "properties")
            m_dialog = std::make_unique<PropertiesWindow>(file, &w);
        else if (name == "message form")
            m_dialog = std::make_unique<MessageForm>("Add *.tmp to a group?", "", &w);
        if (!m_dialog)
            return nullptr;
        m_dialog->show();
        return m_dialog.get();
    }

private Q_SLOTS:
    void init() {
        m_env.SetUp();
        QDir().mkpath(m_env.Work() + "tree/sub");
        WriteFile(m_env.Work() + "tree/a.tmp", "x");
        WriteFile(m_env.Work() + "tree/sub/a.tmp", "x");
        m_window = std::make_unique<MainWindow>(m_env.Run());
        // Stopped before the wait below processes events, during which a running timer could fire
        // and change the window.
        m_window->Timer1().stop();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // The order matters: the dialog uses m_review and is a child of the window. Were the
        // window destroyed first, it would delete the dialog too, and m_dialog would then delete
        // it a second time.
        m_dialog.reset();
        m_review.reset();
        m_window.reset();
        m_env.TearDown();
    }

    void everyWindow_data() {
        // Both tests take their rows from here. Each name must have a branch in Open(), and it
        // also serves as the row's tag, so one window can be run alone.
        QTest::addColumn<QString>("window");
        for (const char* name :
             {"main window", "tool 0", "tool 1", "duplicate search, span drives", "tool 2", "tool 3",
              "quick clean, remove at once",
              "results grid", "summary", "log", "type groups", "file verification",
              "duplicate verification", "move to", "about", "technical support", "schedule",
              "space map", "properties", "message form"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // An Alt letter shared by two controls only moves the focus between them: neither acts.
    void noSharedMnemonic_data() { everyWindow_data(); }
    void noSharedMnemonic() {
        QFETCH(QString, window);
        QWidget* top = Open(window);
        QVERIFY(top);
        // Clashes are collected and checked once after the loop, so a failure lists them all. Two
        // buttons "&Save" and "&Start" both land under Alt+S, giving a list of two and one entry
        // here.
        QStringList shared;
        const auto keys = Mnemonics(top);
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (it.value().size() > 1)
                shared << it.key().toString() + ": " + it.value().join(", ");
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join("; ")));
    }

    // A control the keyboard reaches and a screen reader cannot name is a silent stop.
    void everyControlNamed_data() { everyWindow_data(); }
    void everyControlNamed() {
        QFETCH(QString, window);
        QWidget* top = Open(window);
        QVERIFY(top);
        // With TIDYMOOR_SCREENSHOTS set, each window at the scale it runs at, to be looked at
        // for text cut or blurred.
        SaveScreenshot(top, QStringLiteral("access-%1-x%2")
                                .arg(QString(window).replace(QRegularExpression("[^a-z0-9]+"), "-"))
                                .arg(top->devicePixelRatioF()));
        QStringList unnamed;
        // The toolbar's icons take no focus, the menus open the same tools, but a screen
        // reader that explores the window meets them.
        if (top == m_window.get())
            for (int i = 0; i < 6; ++i)
                if (m_window->MyIcons(i)->accessibleName().isEmpty())
                    unnamed << QStringLiteral("toolbar icon %1").arg(i);
        for (QWidget* w : Reachable(top)) {
            // Qt::StrongFocus (11) contains the TabFocus bit (1) and is checked; ClickFocus (2) is
            // not. A widget with a focus proxy hands its focus to another widget, so it is no stop
            // of its own.
            if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
                continue;
            // The interface belongs to Qt's accessibility cache and must not be deleted here.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            // Trimmed, so a name made only of spaces counts as none.
            if (a->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << Describe(w);
            // A drop-down box reads its current text as its name where the AT-SPI bridge
            // runs; a reader takes the field's name from its label, and hears the edit line
            // of a box the user types into, which holds the focus.
            if (auto* box = qobject_cast<QComboBox*>(w)) {
                // One label with text is enough. none_of is also true for an empty list, so a box
                // with no label at all is reported too.
                const auto labels = a->relations(QAccessible::Label);
                if (std::none_of(labels.begin(), labels.end(), [](const auto& r) {
                        return !r.first->text(QAccessible::Name).trimmed().isEmpty();
                    }))
                    unnamed << Describe(w) + QStringLiteral(" (no label)");
                // lineEdit() is null unless the box is editable. Qt makes the box the focus proxy
                // of its edit line, so the loop skips that line and it has to be checked here.
                // accessibleName() returns only a name set explicitly, with no fallback to a
                // label.
                if (box->lineEdit() && box->lineEdit()->accessibleName().trimmed().isEmpty())
                    unnamed << Describe(w) + QStringLiteral(" (edit line)");
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates here.
QTEST_MAIN(AccessTest)
#include "tst_access.moc"
