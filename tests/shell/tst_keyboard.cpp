// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screenshot.h"
#include "search/FolderChoice.h"
#include "search/Settings.h"
#include "ui/UiFixture.h"

#include "groups/FileTypeField.h"
#include "groups/TypeGroups.h"
#include "results/DIRForm.h"
#include "results/GridWindowModel.h"
#include "results/Results2Frame.h"
#include "results/ResultsFrame.h"
#include "results/SummaryFields.h"
#include "shell/MainWindow.h"
#include "tools/duplicates/DuplicateSearchFrame.h"
#include "tools/duplicates/DuplicateVerification.h"
#include "tools/filesearch/FileSearchFields.h"
#include "tools/filesearch/FileSearchFrame.h"
#include "tools/filesearch/FileVerification.h"
#include "tools/quickclean/QuickFrame.h"
#include "tools/spacemap/SpaceMapWindow.h"
#include "tools/spacemap/SpaceTree.h"
#include "tools/spacemap/TreemapWidget.h"
#include "ui/FolderList.h"
#include "ui/MessageForm.h"
#include "ui/OpenWithDialog.h"
#include "ui/ShortcutFocus.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidgetItem>

using namespace UiFixture;

namespace {

// The main window's focus: after a message box the offscreen platform gives the window back
// its activation only later, but the window keeps its focus widget all along.
QWidget* Focused() {
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<MainWindow*>(w))
            return w->focusWidget();
    return nullptr;
}

// What the keyboard reaches: the menu that is open, else the widget with the focus.
QWidget* KeyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* focus = Focused())
        return focus;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<MainWindow*>(w))
            return w;
    return nullptr;
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // A shortcut belongs to the active window; the offscreen platform hands the activation
    // back from a closed menu or message box only when asked.
    if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w) && QApplication::activeWindow() != w) {
                w->activateWindow();
                QTRY_COMPARE(QApplication::activeWindow(), w);
            }
    }
    QWidget* target = KeyTarget();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

void Type(const QString& text) {
    QWidget* target = KeyTarget();
    QVERIFY(target);
    QTest::keyClicks(target, text);
}

// Presses Tab until the focus is on widget, at most a panel's worth of times.
void TabTo(QWidget* widget) {
    for (int i = 0; i < 40 && Focused() != widget && !(widget->isAncestorOf(Focused())); ++i)
        Key(Qt::Key_Tab);
    QVERIFY2(Focused() == widget || widget->isAncestorOf(Focused()),
             qPrintable(widget->objectName()));
}

// Arrow keys down the focused folder list until folder is the one chosen.
void ArrowDownTo(FolderList* list, const QString& folder) {
    QTreeWidgetItem* item = list->ItemFor(folder);
    QVERIFY(item);
    for (int i = 0; i < 10 && list->currentItem() != item; ++i)
        Key(Qt::Key_Down);
    QCOMPARE(list->Path(), folder);
}

// Answers the group question of a type field from the keyboard: Space on Yes (0) or No (1).
std::function<void(QWidget*)> AnswerGroupQuestion(int button) {
    return [button](QWidget* w) {
        auto* form = qobject_cast<MessageForm*>(w);
        QVERIFY(form);
        QTest::keyClick(form->MessageButtons(button), Qt::Key_Space);
    };
}

} // namespace

// Every tool worked from the keyboard alone: the menus open the panels, Tab walks the fields,
// the Alt shortcuts press the buttons (after the field being left has done its checks), the
// arrow keys choose folders and rows, Space checks.
class KeyboardTest : public QObject {
    Q_OBJECT

    Environment m_env;
    std::unique_ptr<MainWindow> m_window;
    QString m_oldCurrent;
    const int m_destructiveDelay = ShortcutFocus::DestructiveDelay();

    void Open(const char* tool, Qt::Key accelerator) {
        Key(Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        Key(accelerator);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        (void)tool;
    }

    // File Search over the test tree for files of `types` not used since tomorrow: every one
    // of them; to the grid or through File Verification.
    void SetUpFileSearch(const QString& types, bool grid) {
        FileSearchFields& f = FileSearchPanel();
        f.FSFileTypes = f.FSFileTypesTag = types;
        f.FSCriterion = "that haven't been used since...";
        f.FSDate = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        f.FSGrid = grid;
        f.FSDir = m_env.Work() + "tree/";
        SetPathChosen(true);
    }

private Q_SLOTS:
    void init() {
        m_env.SetUp();
        // The keys here come faster than any hand: the hold of destructive buttons is tried in
        // its own row.
        ShortcutFocus::SetDestructiveDelay(0);
        ThePreferences().ShowGroupNotFound = true;
        m_oldCurrent = QDir::currentPath();
        QDir().mkpath(m_env.Work() + "tree/sub");
        for (const char* name : {"a.tmp", "b.tmp", "c.tmp", "keep.txt", "sub/d.tmp"})
            WriteFile(m_env.Work() + "tree/" + name, "x");
        QDir::setCurrent(m_env.Work());
        m_window = std::make_unique<MainWindow>(m_env.Run());
        m_window->Timer1().stop();
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup() {
        ShortcutFocus::SetDestructiveDelay(m_destructiveDelay);
        m_window.reset();
        QDir::setCurrent(m_oldCurrent);
        m_env.TearDown();
    }

    // File Search to the grid, two rows checked with Space, Recycle All with its shortcut.
    void fileSearchToGridAndRecycle() {
        m_env.platform.ForceMoveToTrash(FileOpResult{FileOpResult::Done, {}});
        Open("File Search", Qt::Key_F);
        auto* panel = qobject_cast<FileSearchFrame*>(m_window->Panel(PanelId::FileSearchFrame));
        QVERIFY(panel->isVisible());
        // The panel opens with the focus in its first field.
        QVERIFY(panel->FSFileTypes->isAncestorOf(Focused()) || Focused() == panel->FSFileTypes);
        Type("*.tmp");
        {
            ModalAnswer yes(AnswerGroupQuestion(0));
            TabTo(panel->FSCriterion);
            QVERIFY(yes.Seen());
        }
        QCOMPARE(FileSearchPanel().FSFileTypesTag, QString("*.tmp"));
        // Typed as the list shows it, without the two blanks at its end.
        Type("that haven't been used since...");
        Key(Qt::Key_Tab);
        Type(QDate::currentDate().addDays(1).toString(Qt::ISODate));
        TabTo(panel->FSGrid);
        Key(Qt::Key_Space);
        QVERIFY(panel->FSGrid->isChecked());
        TabTo(panel->FSDir);
        // The arrow keys choose the folder: the program folder's first subfolder is "tree".
        ArrowDownTo(panel->FSDir, m_env.Work() + "tree/");
        if (QTest::currentTestFailed())
            return;

        ModalAnswer none([](QWidget* w) { w->close(); });
        Key(Qt::Key_B, Qt::AltModifier);
        QVERIFY2(!none.Seen(), qPrintable(none.Title()));

        auto* grid = qobject_cast<Results2Frame*>(m_window->Panel(PanelId::Results2Frame));
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(m_env.Run().Table.RowCount(), 4);
        QCOMPARE(Focused(), static_cast<QWidget*>(grid->ResultsView));
        QVERIFY(!grid->FocusOnBox());
        QVERIFY(grid->FocusMarker->isVisible());
        // The keyboard on visible row i's box: the view's current cell, which a reader follows.
        const auto onBox = [grid](int i) {
            return Focused() == grid->ResultsView && grid->FocusOnBox() &&
                   grid->ResultsView->currentIndex() ==
                       grid->ResultsView->model()->index(i, GridWindowModel::CheckColumn);
        };
        // Tab reaches check-all, then the first row's box; Space checks it, Down moves on.
        Key(Qt::Key_Tab);
        QCOMPARE(Focused(), static_cast<QWidget*>(grid->CheckButton));
        Key(Qt::Key_Tab);
        QVERIFY(onBox(0));
        QVERIFY(!grid->FocusMarker->isVisible());
        Key(Qt::Key_Space);
        Key(Qt::Key_Down);
        Key(Qt::Key_Down);
        QVERIFY(onBox(2));
        Key(Qt::Key_Space);
        QCOMPARE(grid->Grid().GridSelection(), 2);
        SaveScreenshot(m_window.get(), "results-grid-keyboard");
        QStringList checked;
        for (int r = 0; r < 4; ++r)
            if (m_env.Run().Table.Cell(r, 5) == "1")
                checked << m_env.Run().Table.Cell(r, 0);
        QCOMPARE(checked.size(), 2);

        Key(Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(!grid->isVisible());
        QCOMPARE(m_env.Run().Counters.RemovedCount, 2);
        QCOMPARE(m_env.Run().Counters.IgnoredCount, 2);
        // Alt+C now reaches the summary panel's Done, the only C in front.
        auto* summary = qobject_cast<ResultsFrame*>(m_window->Panel(PanelId::ResultsFrame));
        QVERIFY(summary->isVisible());
        Key(Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(!summary->isVisible());
    }

    // The grid's Alt+C closes the grid: the summary panel's Cancel below it is out of reach.
    void hiddenCancelTakesNoShortcut() {
        ThePreferences().ShowGroupNotFound = false;
        m_env.platform.ForceMoveToTrash(FileOpResult{FileOpResult::Done, {}});
        SetUpFileSearch("*.tmp", true);
        Open("File Search", Qt::Key_F);
        auto* panel = qobject_cast<FileSearchFrame*>(m_window->Panel(PanelId::FileSearchFrame));
        QVERIFY(panel->isVisible());
        Key(Qt::Key_B, Qt::AltModifier);
        auto* grid = qobject_cast<Results2Frame*>(m_window->Panel(PanelId::Results2Frame));
        QTRY_VERIFY(grid->isVisible());
        auto* summary = qobject_cast<ResultsFrame*>(m_window->Panel(PanelId::ResultsFrame));
        QVERIFY(!summary->isEnabled());
        Key(Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!grid->isVisible());
        QVERIFY(!summary->SRButton[1]->hasFocus() || summary->isVisible());
    }

    // Alt+D meant for the summary's Done, landing in File Verification as it opens, is not
    // taken for Delete; once the dialog has been up a moment the same key deletes.
    void freshReviewHoldsBackDelete() {
        ThePreferences().ShowGroupNotFound = false;
        ThePreferences().ShowRemoveWarning = false;
        SetUpFileSearch("a.tmp", false);
        const QString file = m_env.Work() + "tree/a.tmp";
        Open("File Search", Qt::Key_F);
        bool heldBack = false;
        ModalAnswer review([&](QWidget* w) {
            auto* dialog = qobject_cast<FileVerification*>(w);
            QVERIFY(dialog);
            auto press = [w] {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                                Qt::Key_D, Qt::AltModifier);
            };
            ShortcutFocus::SetDestructiveDelay(60000);
            press();
            heldBack = dialog->isVisible() && QFile::exists(file);
            ShortcutFocus::SetDestructiveDelay(0);
            press();
            QTRY_VERIFY(!dialog->isVisible());
        });
        Key(Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(review.Seen());
        QVERIFY(heldBack);
        QTRY_VERIFY(!QFile::exists(file));
        QCOMPARE(m_env.Run().Counters.RemovedCount, 1);
    }

    // After Alt+R on one file the next file's review opens on Ignore, not on the Recycle the
    // key left the focus on: a second Space is no removal of a file not yet looked at.
    void nextReviewStartsOnIgnore() {
        ThePreferences().ShowGroupNotFound = false;
        ThePreferences().ShowRemoveWarning = false;
        SetUpFileSearch("*.tmp", false);
        m_env.platform.ForceMoveToTrash(FileOpResult{FileOpResult::Done, {}});
        Open("File Search", Qt::Key_F);
        std::unique_ptr<ModalAnswer> second;
        // The files after the second are passed over, so the walk runs to its end.
        QTimer rest;
        rest.setInterval(10);
        QObject::connect(&rest, &QTimer::timeout, [] {
            auto* dialog = qobject_cast<FileVerification*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible())
                dialog->VWButtons[0]->click();
        });
        QWidget* focusOnSecond = nullptr;
        QWidget* ignore = nullptr;
        QString firstFile;
        QString secondFile;
        const auto press = [](QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, key,
                            mods);
        };
        ModalAnswer first([&](QWidget* w) {
            auto* dialog = qobject_cast<FileVerification*>(w);
            QVERIFY(dialog);
            ignore = dialog->VWButtons[0];
            firstFile = dialog->FileNameLabel->text();
            press(w, Qt::Key_R, Qt::AltModifier);
            QTRY_VERIFY(!dialog->isVisible());
            second = std::make_unique<ModalAnswer>([&, press](QWidget* next) {
                focusOnSecond = QApplication::focusWidget();
                secondFile = qobject_cast<FileVerification*>(next)->FileNameLabel->text();
                press(next, Qt::Key_Space);
                rest.start();
            });
        });
        Key(Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(first.Seen());
        QVERIFY(second);
        QTRY_VERIFY(second->Seen());
        QVERIFY(firstFile != secondFile);
        QCOMPARE(focusOnSecond, ignore);
        // Alt+R recycled the first file; Space on Ignore passed over the second, and nothing
        // after it was removed.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m_env.Run().Counters.RemovedCount, 1);
        QCOMPARE(m_env.Run().Counters.IgnoredCount, 3);
    }

    // On each panel the Begin or Search shortcut, pressed in the type field, first runs the
    // field's resolution: answered No, the tool does not start and the field keeps the focus.
    void shortcutRunsFieldCheckFirst_data() {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("menuKey");
        QTest::addColumn<int>("startKey");
        QTest::newRow("File Search")
            << int(PanelId::FileSearchFrame) << int(Qt::Key_F) << int(Qt::Key_B);
        QTest::newRow("Duplicate Search")
            << int(PanelId::DuplicateSearchFrame) << int(Qt::Key_S) << int(Qt::Key_B);
        QTest::newRow("Quick Clean")
            << int(PanelId::QuickFrame) << int(Qt::Key_Q) << int(Qt::Key_S);
    }
    void shortcutRunsFieldCheckFirst() {
        QFETCH(int, tool);
        QFETCH(int, menuKey);
        QFETCH(int, startKey);
        Open("", Qt::Key(menuKey));
        QWidget* panel = m_window->Panel(PanelId(tool));
        QVERIFY(panel->isVisible());
        QComboBox* field = panel->findChild<QComboBox*>(
            tool == int(PanelId::FileSearchFrame)        ? "FSFileTypes"
            : tool == int(PanelId::DuplicateSearchFrame) ? "DSTypes"
                                                         : "QuickTypes");
        QVERIFY(field);
        TabTo(field);
        Type("*.tmp");
        int questions = 0;
        ModalAnswer no([&](QWidget* w) {
            ++questions;
            AnswerGroupQuestion(1)(w);
        });
        Key(Qt::Key(startKey), Qt::AltModifier);
        QTRY_VERIFY(no.Seen());
        QCOMPARE(questions, 1);
        QTRY_VERIFY(field->isAncestorOf(Focused()) || Focused() == field);
        QVERIFY(panel->isVisible());
        QVERIFY(!m_window->Panel(PanelId::ResultsFrame)->isVisible());
        QVERIFY(m_env.Run().Idle);
    }

    // A date the field refuses, left by the Begin shortcut: one message, the hint in the
    // status line, no search and no message per file.
    void badDateStopsBeginOnce() {
        ThePreferences().ShowGroupNotFound = false;
        Open("File Search", Qt::Key_F);
        auto* panel = qobject_cast<FileSearchFrame*>(m_window->Panel(PanelId::FileSearchFrame));
        FileSearchPanel().FSFileTypes = FileSearchPanel().FSFileTypesTag = "*.tmp";
        FileSearchPanel().FSCriterion = "that were modified on...";
        FileSearchPanel().FSDir = m_env.Work() + "tree/";
        SetPathChosen(true);
        panel->LoadFields();
        panel->FSDate->setFocus(Qt::TabFocusReason);
        Type("31/31/2022");
        QStringList texts;
        ModalAnswer box([&](QWidget* w) {
            auto* b = qobject_cast<QMessageBox*>(w);
            QVERIFY(b);
            texts << b->text();
            QTest::keyClick(b, Qt::Key_Return);
        });
        Key(Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(box.Seen());
        QTRY_COMPARE(Focused(), static_cast<QWidget*>(panel->FSDate));
        QCOMPARE(texts, QStringList{"The date specified is not valid."});
        QVERIFY(panel->isVisible());
        QVERIFY(m_env.Run().Table.Empty());
    }

    // Duplicate Search through one set: the folder chosen with the arrows, Alt+B, and the set's
    // review closed with its Next shortcut.
    void duplicateSearchThroughOneSet() {
        ThePreferences().ShowGroupNotFound = false;
        QDir().mkpath(m_env.Work() + "tree/twin");
        WriteFile(m_env.Work() + "tree/twin/keep.txt", "x");
        Open("Duplicate Search", Qt::Key_S);
        auto* panel =
            qobject_cast<DuplicateSearchFrame*>(m_window->Panel(PanelId::DuplicateSearchFrame));
        QVERIFY(panel->isVisible());
        Type("*.txt");
        TabTo(panel->DSDir);
        ArrowDownTo(panel->DSDir, m_env.Work() + "tree/");
        if (QTest::currentTestFailed())
            return;
        int sets = 0;
        ModalAnswer next([&](QWidget* w) {
            auto* review = qobject_cast<DuplicateVerification*>(w);
            QVERIFY(review);
            ++sets;
            review->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), w);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                            Qt::Key_N, Qt::AltModifier);
            QTRY_VERIFY(!w->isVisible());
        });
        Key(Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(next.Seen());
        QCOMPARE(sets, 1);
        QCOMPARE(m_env.Run().Counters.CriteriaMatchCount, 2);
        auto* summary = qobject_cast<ResultsFrame*>(m_window->Panel(PanelId::ResultsFrame));
        QTRY_COMPARE(summary->SRButton[1]->text(), QString("&Done"));
    }

    // Quick Clean's review from the keyboard: the grid of what it found, one row checked,
    // Delete All and its question answered with the keys; only that file is gone.
    void quickCleanReview() {
        ThePreferences().ShowRemoveWarning = true;
        Open("Quick Clean", Qt::Key_Q);
        auto* panel = qobject_cast<QuickFrame*>(m_window->Panel(PanelId::QuickFrame));
        QVERIFY(panel->isVisible());
        TabTo(panel->QuickDir);
        ArrowDownTo(panel->QuickDir, m_env.Work() + "tree/");
        if (QTest::currentTestFailed())
            return;
        Key(Qt::Key_S, Qt::AltModifier);
        auto* grid = qobject_cast<Results2Frame*>(m_window->Panel(PanelId::Results2Frame));
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(m_env.Run().Table.RowCount(), 4);
        QVERIFY(SummaryPanel().CriteriaLabel.contains(m_env.Work() + "tree"));
        QCOMPARE(Focused(), static_cast<QWidget*>(grid->ResultsView));
        // Down past the last of the four rows stays on it: an empty row is no choice.
        for (int i = 0; i < 6; ++i)
            Key(Qt::Key_Down);
        QCOMPARE(grid->Grid().GridSelection(), 3);
        QVERIFY(!grid->Grid().SelectedPath().isEmpty());
        // A screen reader hears the selected row whole: its path first.
        QVERIFY(QAccessible::queryAccessibleInterface(grid->ResultsView)
                    ->text(QAccessible::Description)
                    .startsWith(grid->Grid().SelectedPath() + ", "));
        for (int i = 0; i < 6; ++i)
            Key(Qt::Key_Up);
        Key(Qt::Key_Down);
        Key(Qt::Key_Space);
        const QString chosen = grid->Grid().SelectedPath();
        QVERIFY(chosen.endsWith(".tmp"));
        ModalAnswer yes(AnswerGroupQuestion(0));
        Key(Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(yes.Seen());
        QTRY_VERIFY(!grid->isVisible());
        QVERIFY(!QFile::exists(chosen));
        QCOMPARE(m_env.Run().Counters.RemovedCount, 1);
        QVERIFY(QFile::exists(m_env.Work() + "tree/keep.txt"));
    }

    // Quick Clean's remove mode by keys alone: Tab reaches every kind of waste and both
    // choices of how; review first unchecked with Space, Alt+R removes the matches to the
    // trash as it finds them.
    void quickCleanRemoveModeByKeys() {
        m_env.platform.ForceMoveToTrash(FileOpResult{FileOpResult::Done, {}});
        ThePreferences().ShowRemoveWarning = false;
        Open("Quick Clean", Qt::Key_Q);
        auto* panel = qobject_cast<QuickFrame*>(m_window->Panel(PanelId::QuickFrame));
        QVERIFY(panel->isVisible());
        TabTo(panel->QuickDir);
        ArrowDownTo(panel->QuickDir, m_env.Work() + "tree/");
        if (QTest::currentTestFailed())
            return;
        // One round of Tab from the folder list meets every box that can be chosen.
        QSet<QWidget*> met;
        for (int i = 0; i < 40; ++i) {
            Key(Qt::Key_Tab);
            met << Focused();
            if (Focused() == panel->QuickDir)
                break;
        }
        for (QCheckBox* box : panel->QuickCleanOptions)
            if (box->isEnabled())
                QVERIFY2(met.contains(box), qPrintable(box->objectName()));
        QVERIFY(met.contains(panel->QuickAgeLimit));

        TabTo(panel->QuickCleanOptions[9]);
        QVERIFY(panel->QuickCleanOptions[9]->isChecked());
        Key(Qt::Key_Space);
        QVERIFY(!panel->QuickCleanOptions[9]->isChecked());
        QCOMPARE(panel->QCButtons[1]->text(), QString("&Remove"));
        // Removal to the trash is the choice the keys make here, whatever it was before.
        QVERIFY(panel->QuickCleanOptions[8]->isEnabled());
        TabTo(panel->QuickCleanOptions[8]);
        if (!panel->QuickCleanOptions[8]->isChecked())
            Key(Qt::Key_Space);
        QVERIFY(panel->QuickCleanOptions[8]->isChecked());
        Key(Qt::Key_R, Qt::AltModifier);
        auto* summary = qobject_cast<ResultsFrame*>(m_window->Panel(PanelId::ResultsFrame));
        QTRY_VERIFY(summary->isVisible());
        QTRY_VERIFY(m_env.Run().Idle);
        QCOMPARE(m_env.Run().Counters.RemovedCount, 4);
        // The trash is scripted to answer without moving anything; a deletion would have been
        // real, so the files still there show that every removal went to the trash.
        for (const char* name : {"a.tmp", "b.tmp", "c.tmp", "sub/d.tmp", "keep.txt"})
            QVERIFY2(QFile::exists(m_env.Work() + "tree/" + name), name);
    }

    // The Space Map by keys alone: the arrow keys choose an entry of the map, Enter zooms into
    // a folder and Backspace comes back; a row of the largest files chosen with the arrows is
    // what Open acts on, and a file no program takes goes to the Open With dialog.
    void spaceMapByKeys() {
        Open("Space Map", Qt::Key_M);
        auto* map = m_window->findChild<SpaceMapWindow*>();
        QVERIFY(map);
        QTRY_VERIFY(map->isVisible());
        map->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(map));
        auto press = [map](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : map, key,
                            modifiers);
        };
        auto tabTo = [&](QWidget* w) {
            for (int i = 0; i < 40 && QApplication::focusWidget() != w; ++i)
                press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), w);
        };
        map->ChooseFolder(m_env.Work() + "tree/");
        QSignalSpy ended(map, &SpaceMapWindow::MeasureEnded);
        press(Qt::Key_B, Qt::AltModifier);
        QVERIFY(ended.wait(20000));
        const SpaceTree* tree = map->Tree();
        QVERIFY(tree);

        tabTo(map->Map);
        quint32 sub = SpaceNode::NoNode;
        for (int i = 0; i < 8 && sub == SpaceNode::NoNode; ++i) {
            press(Qt::Key_Right);
            if (map->SelectedNode() != SpaceNode::NoNode &&
                tree->Path(map->SelectedNode()).endsWith("tree/sub/"))
                sub = map->SelectedNode();
        }
        QVERIFY(sub != SpaceNode::NoNode);
        QVERIFY(map->RecycleButton->isEnabled());
        // What a screen reader says of the chosen entry.
        QVERIFY(QAccessible::queryAccessibleInterface(map->Map)
                    ->text(QAccessible::Description)
                    .startsWith("sub (folder), "));
        press(Qt::Key_Return);
        QCOMPARE(map->Map->Shown(), sub);
        press(Qt::Key_Backspace);
        QCOMPARE(map->Map->Shown(), quint32(0));

        tabTo(map->LargestFiles);
        press(Qt::Key_Down);
        QVERIFY(map->LargestFiles->currentIndex().isValid());
        QVERIFY(map->SelectedNode() != SpaceNode::NoNode);
        const QString file = tree->Path(map->SelectedNode());
        QVERIFY(file.endsWith(".tmp") || file.endsWith(".txt"));
        for (QPushButton* b :
             {map->OpenButton, map->OpenFolderButton, map->PropertiesButton, map->RecycleButton})
            QVERIFY(b->isEnabled());
        press(Qt::Key_O, Qt::AltModifier);
        // The button's shortcut clicks it after its drawn press.
        QTRY_VERIFY(!m_env.platform.ShellCalls().isEmpty());
        QCOMPARE(m_env.platform.ShellCalls().last().path, file);

        m_env.platform.SetOpenResult(file, 31);
        press(Qt::Key_Return);
        auto* openWith = map->findChild<OpenWithDialog*>();
        QVERIFY(openWith);
        QTRY_VERIFY(openWith->isVisible());
        openWith->close();
        map->close();
    }

    // The groups editor by keys: Alt+L clears the box last in, Alt+C is Cancel alone and
    // leaves the groups file as it was.
    void groupsEditorCancel() {
        Open("File Search", Qt::Key_F);
        const QString groupsFile = m_env.Home() + "Groups.dat";
        QFile before(groupsFile);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray kept = before.readAll();
        before.close();
        bool cleared = false;
        ModalAnswer editor([&](QWidget* w) {
            auto* dialog = qobject_cast<TypeGroups*>(w);
            QVERIFY(dialog);
            auto press = [w](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, key,
                                modifiers);
            };
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog->GroupNames[0]));
            press(Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), "*.xyz");
            press(Qt::Key_L, Qt::AltModifier);
            cleared = dialog->GroupPatterns[0]->text().isEmpty();
            press(Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), "Other");
            press(Qt::Key_C, Qt::AltModifier);
            QTRY_VERIFY(!dialog->isVisible());
        });
        Key(Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(editor.Seen());
        QCOMPARE(editor.Title(), QString("File Type Groups"));
        QVERIFY(cleared);
        QFile after(groupsFile);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), kept);
    }

    // F5 reads the folder lists again: a folder made after the list was filled shows up.
    void refreshRereadsFolderLists() {
        Open("File Search", Qt::Key_F);
        auto* panel = qobject_cast<FileSearchFrame*>(m_window->Panel(PanelId::FileSearchFrame));
        panel->FSDir->SetPath(QStringLiteral("/"), m_env.Work() + "tree/");
        TabTo(panel->FSDir);
        Key(Qt::Key_Down);
        const QString highlighted = panel->FSDir->Path();
        QVERIFY(QDir().mkpath(m_env.Work() + "tree/made later"));
        QVERIFY(!panel->FSDir->ItemFor(m_env.Work() + "tree/made later/"));
        Key(Qt::Key_F5);
        QVERIFY(panel->FSDir->ItemFor(m_env.Work() + "tree/made later/"));
        QCOMPARE(panel->FSDir->Path(), highlighted);
        // Opening the folder that is open reads it too.
        QVERIFY(QDir().mkpath(m_env.Work() + "tree/made last"));
        QTest::keyClick(panel->FSDir, Qt::Key_Home);
        for (int i = 0; i < 10 && panel->FSDir->Path() != m_env.Work() + "tree/"; ++i)
            Key(Qt::Key_Down);
        QCOMPARE(panel->FSDir->Path(), m_env.Work() + "tree/");
        Key(Qt::Key_Return);
        QVERIFY(panel->FSDir->ItemFor(m_env.Work() + "tree/made last/"));
    }

    // Move To by the arrow keys: the highlighted folder is the one Apply moves the file into,
    // Enter opens a folder to reach its subfolders.
    void moveToByArrowKeys() {
        const QString source = m_env.Work() + "tree/a.tmp";
        DIRForm form(m_env.Run(), MoveCaller::ResultsGrid, source, -1, m_window.get());
        form.show();
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
        form.Dir1->setFocus(Qt::TabFocusReason);
        QTreeWidgetItem* tree = form.Dir1->ItemFor(m_env.Work() + "tree/");
        QVERIFY(tree);
        for (int i = 0; i < 10 && form.Dir1->currentItem() != tree; ++i)
            QTest::keyClick(form.Dir1, Qt::Key_Down);
        QCOMPARE(form.Dir1->Path(), m_env.Work() + "tree/");
        QTest::keyClick(form.Dir1, Qt::Key_Return);
        QTreeWidgetItem* sub = form.Dir1->ItemFor(m_env.Work() + "tree/sub/");
        QVERIFY(sub);
        for (int i = 0; i < 10 && form.Dir1->currentItem() != sub; ++i)
            QTest::keyClick(form.Dir1, Qt::Key_Down);
        QCOMPARE(form.Dir1->Path(), m_env.Work() + "tree/sub/");
        QTest::keyClick(form.Dir1, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(form.Logic().Moved());
        QVERIFY(!QFile::exists(source));
        QVERIFY(QFile::exists(m_env.Work() + "tree/sub/a.tmp"));
    }

    // A panel shown again starts at its first field, wherever the focus was when it closed.
    void reopenedPanelFocusesFirstField() {
        Open("File Search", Qt::Key_F);
        auto* panel = qobject_cast<FileSearchFrame*>(m_window->Panel(PanelId::FileSearchFrame));
        TabTo(panel->FSFileSize);
        Key(Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!panel->isVisible());
        Open("File Search", Qt::Key_F);
        QVERIFY(panel->isVisible());
        QVERIFY(panel->FSFileTypes->isAncestorOf(Focused()) || Focused() == panel->FSFileTypes);
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
