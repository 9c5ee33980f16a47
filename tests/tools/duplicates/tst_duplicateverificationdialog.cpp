// SPDX-License-Identifier: GPL-3.0-or-later
#include "DuplicateFixture.h"
#include "DuplicateTestHost.h"
#include "MembersFixture.h"
#include "Screenshot.h"
#include "TestFixture.h"
#include "TestTree.h"

#include "platform/FakePlatform.h"
#include "results/DIRForm.h"
#include "search/Settings.h"
#include "shell/MoveToHooks.h"
#include "ui/FolderList.h"
#include "tools/duplicates/DuplicateVerification.h"
#include "tools/duplicates/DuplicateVerificationLogic.h"
#include "ui/ShortcutFocus.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace DuplicateFixture;
using namespace MembersFixture;

// The Duplicate Verification dialog as the user sees it, driven with real clicks and keys.
class DuplicateVerificationDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The temporary directory's path with a slash at its end, set by init(). Tests join relative
    // names to it directly, as in m_root + "a/f.txt", so the slash has to stay.
    QString m_root;
    FakePlatform m_platform;
    DuplicateTestHost m_host;
    // Read while the test object is built, before init() sets the delay to 0, so cleanup() can put
    // the starting value back.
    const int m_destructiveDelay = ShortcutFocus::DestructiveDelay();

    // Creates each file on disk and lists it in review, with one size and today's date for all.
    // The last slash splits the path: in "a/f.txt" it is at 1, so left(2) gives the folder "a/"
    // and mid(2) the name "f.txt". A path without a slash gives -1, which leaves the whole string
    // as the name and m_root as the folder.
    void Fill(DuplicateVerificationLogic& review, const QStringList& rels) {
        for (const QString& rel : rels) {
            MakeFile(m_root + rel, 1234567);
            const qsizetype slash = rel.lastIndexOf('/');
            review.AddInformation(rel.mid(slash + 1), m_root + rel.left(slash + 1), "N/A", 1234567,
                                  QVariant(QDate::currentDate()));
        }
        // One group number for each file just added, all 0, so the members count as copies of one
        // another. The list matches the rows only if review was empty before the call.
        review.SetContentGroups(std::vector<int>(size_t(rels.size()), 0));
        review.ShadeAll();
        review.SetVisible(true);
    }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    // Qt Test runs this once before everything else and skips all the tests if it fails, so none
    // of them runs without the temporary home.
    void initTestCase() { QVERIFY(m_fresh.UseTempHome()); }
    void init() {
        // A check that fails in init() makes Qt Test skip the test function, so no test works with
        // an empty or unusable root.
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        // The variable names a folder inside the temporary directory, so what is written beneath
        // it goes when cleanup() empties that directory.
        m_fresh.SetEnv("XDG_DATA_HOME", (m_root + "xdg").toUtf8());
        m_fresh.UsePlatform(m_platform);
        // A new host is assigned before it is installed, so messages, beeps, answers and property
        // requests counted by one test do not reach the next. The checks on exact counts, such as
        // messages.size() being 1, depend on this.
        m_host = DuplicateTestHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
        m_fresh.Run().Mode = SearchModeCode::Duplicates;
        // The keys here come at once after the dialog shows; the hold on its removing buttons
        // is tried in its own test.
        ShortcutFocus::SetDestructiveDelay(0);
    }
    // Runs after each data row, even a failed one, so the delay of 60000 that one test sets does
    // not outlive it.
    void cleanup() {
        ShortcutFocus::SetDestructiveDelay(m_destructiveDelay);
        m_fresh.EndTest();
        m_platform.Reset();
        // QTemporaryDir makes its directory once, in its constructor, and init() does not make it
        // again. The directory is therefore removed with its contents and put back under the same
        // path for the next test.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Rows, shading, shortening and the selection colours.
    void rowsAndSelection() {
        // Declared before the dialog, which works on it, so that it is destroyed after the dialog.
        DuplicateVerificationLogic review(m_fresh.Run());
        const QString longName = "a very long file name that cannot fit its column.txt";
        Fill(review, {"a/" + longName, "b/" + longName, "c/" + longName});
        DuplicateVerification dialog(review, nullptr);
        dialog.Refresh();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("File Verification"));
        QCOMPARE(Rows(dialog), 3);
        const QString shown = Text(dialog, 0, DuplicateVerification::NameColumn);
        QVERIFY(shown.endsWith("..."));
        // Without its three dots, the shown text has to be a true beginning of the name. The next
        // check holds it, dots included, to 106 pixels in the view's own font.
        QVERIFY(longName.startsWith(shown.chopped(3)));
        QVERIFY(dialog.Members->fontMetrics().horizontalAdvance(shown) <= 106);
        // A name that already fits the width comes back unchanged, with no dots.
        QCOMPARE(dialog.Shorten("short.txt", 106), QStringLiteral("short.txt"));
        QCOMPARE(Text(dialog, 0, DuplicateVerification::SizeColumn), QStringLiteral("1234567"));
        // Shading alternates by row: row 0 is white and row 1 grey. Later checks compare with
        // these two colours to see that a row has lost its selection colours.
        QCOMPARE(Back(dialog, 0, DuplicateVerification::NameColumn), QColor(255, 255, 255));
        QCOMPARE(Back(dialog, 1, DuplicateVerification::NameColumn), QColor(224, 224, 224));
        QVERIFY(!dialog.FileNameLabel->isVisible());
        QVERIFY(!dialog.FoldersIcon->isVisible());

        // The press falls on the location column while the colours are checked in the size column,
        // which shows that the whole row is selected and not one cell.
        Press(dialog, 1, DuplicateVerification::LocationColumn);
        QCOMPARE(review.SelectedRow(), 1);
        QCOMPARE(Back(dialog, 1, DuplicateVerification::SizeColumn), QColor(0, 0, 255));
        QCOMPARE(Fore(dialog, 1, DuplicateVerification::SizeColumn), QColor(255, 255, 255));
        QVERIFY(dialog.FileNameLabel->isVisible());
        QCOMPARE(dialog.FileNameLabel->toolTip(), m_root + "b/" + longName);
        QVERIFY(dialog.FoldersIcon->isVisible());
        QVERIFY(dialog.Members->hasFocus());

        QTest::keyClick(dialog.Members, Qt::Key_Down);
        QCOMPARE(review.SelectedRow(), 2);
        // Row 1 gets back its own grey and black text, not white, when the selection leaves it.
        QCOMPARE(Back(dialog, 1, DuplicateVerification::SizeColumn), QColor(224, 224, 224));
        QCOMPARE(Fore(dialog, 1, DuplicateVerification::SizeColumn), QColor(Qt::black));
        // Down on the last row keeps the selection at 2; it neither wraps to row 0 nor clears.
        QTest::keyClick(dialog.Members, Qt::Key_Down);
        QCOMPARE(review.SelectedRow(), 2);
        QTest::keyClick(dialog.Members, Qt::Key_Up);
        QCOMPARE(review.SelectedRow(), 1);
        // A screen reader walks the members as a table, hears each name whole and follows the
        // selected member.
        QAccessibleInterface* members = QAccessible::queryAccessibleInterface(dialog.Members);
        QCOMPARE(members->role(), QAccessible::Table);
        QAccessibleTableInterface* table = members->tableInterface();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->cellAt(0, DuplicateVerification::NameColumn)->text(QAccessible::Name),
                 longName);
        // The selection came from a press on the location column and then the arrow keys, yet the
        // current index has to be in the name column of the selected row.
        QCOMPARE(dialog.Members->currentIndex(),
                 Cell(dialog, 1, DuplicateVerification::NameColumn));

        // A view takes a double-click only on the row its press went to, as a real one has.
        Press(dialog, 1, DuplicateVerification::IconColumn);
        QTest::mouseDClick(dialog.Members->viewport(), Qt::LeftButton, {},
                           Centre(dialog, 1, DuplicateVerification::IconColumn));
        // Comparing the whole list also proves that the single presses before it asked for no
        // properties.
        QCOMPARE(m_host.properties, QStringList{m_root + "b/" + longName});
    }

    // Recycle through the button: the row goes, the one below moves up, nothing is selected.
    void recycleButton() {
        DuplicateVerificationLogic review(m_fresh.Run());
        Fill(review, {"a/f.txt", "b/f.txt", "c/f.txt"});
        DuplicateVerification dialog(review, nullptr);
        // The removal below keeps to the item models' rules.
        QAbstractItemModelTester tester(dialog.Members->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Called after the tester is attached, so the filling of the model is checked as well as
        // the removal.
        dialog.Refresh();
        dialog.show();
        Press(dialog, 0, DuplicateVerification::NameColumn);
        QTest::mouseClick(dialog.FVButtons[3], Qt::LeftButton);
        QVERIFY(!QFile::exists(m_root + "a/f.txt"));
        QCOMPARE(Rows(dialog), 2);
        // The logic and the view are checked separately: the first row of review and the tool tip
        // of the first cell both have to name b/, or the two have drifted apart.
        QCOMPARE(review.Rows()[0].location, m_root + "b/");
        QCOMPARE(ToolTip(dialog, 0, DuplicateVerification::LocationColumn), m_root + "b/");
        QVERIFY(dialog.FileNameLabel->text().isEmpty());
        // As row 1 this member was grey; now that it is row 0 it has to be white, so the shading
        // follows the new position.
        QCOMPARE(Back(dialog, 0, DuplicateVerification::NameColumn), QColor(255, 255, 255));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 1);
        QVERIFY(!dialog.FVButtons[2]->isEnabled()); // no Move To dialog installed
    }

    // Recycle, Delete and Link pressed by their Alt letters as the dialog comes up were meant
    // for the window in front a moment before: they are not taken. Once the dialog has been
    // up a while the same key acts on the selected member.
    void freshDialogHoldsBackRemovals_data() {
        QTest::addColumn<int>("key");
        // True where the key takes the file and its row away. Link is false, because its row stays
        // and is only marked as linked.
        QTest::addColumn<bool>("removes");
        QTest::newRow("recycle") << int(Qt::Key_R) << true;
        QTest::newRow("delete") << int(Qt::Key_D) << true;
        QTest::newRow("link") << int(Qt::Key_L) << false;
    }
    void freshDialogHoldsBackRemovals() {
        QFETCH(int, key);
        QFETCH(bool, removes);
        // With the warning off, the action has to go through without a word, which the check for
        // empty messages further down relies on.
        ThePreferences().ShowRemoveWarning = false;
        TestTree tree(m_root);
        // Unlike Fill, this test writes real contents. Both files hold "same", which is 4 bytes,
        // the size given to AddInformation below.
        QVERIFY(tree.File("a/f.txt", "same"));
        QVERIFY(tree.File("b/f.txt", "same"));
        DuplicateVerificationLogic review(m_fresh.Run());
        for (const char* folder : {"a/", "b/"})
            review.AddInformation("f.txt", m_root + folder, "N/A", 4,
                                  QVariant(QDate::currentDate()));
        review.SetContentGroups({0, 0});
        review.ShadeAll();
        review.SetVisible(true);
        DuplicateVerification dialog(review, nullptr);
        dialog.Refresh();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Press(dialog, 0, DuplicateVerification::NameColumn);
        QCOMPARE(review.SelectedRow(), 0);

        // Changed while the dialog is already up. The test needs the delay to be looked up when
        // the key arrives: at 60000 the dialog counts as too new, and at 0 it is old enough at
        // once, with no waiting.
        ShortcutFocus::SetDestructiveDelay(60000);
        QTest::keyClick(&dialog, Qt::Key(key), Qt::AltModifier);
        // The refused key must also leave the selection alone, since the second press below acts
        // on the same row without choosing it again.
        QCOMPARE(review.SelectedRow(), 0);
        QCOMPARE(review.RowCount(), 2);
        QVERIFY(!review.Rows()[0].linked);
        QVERIFY(QFile::exists(m_root + "a/f.txt"));

        ShortcutFocus::SetDestructiveDelay(0);
        QTest::keyClick(&dialog, Qt::Key(key), Qt::AltModifier);
        // The condition inside the description keeps messages[0] from being read on an empty list,
        // should the description be evaluated when the check passes.
        QVERIFY2(m_host.messages.isEmpty(),
                 qPrintable(m_host.messages.isEmpty() ? QString() : m_host.messages[0].text));
        // The cast gives QCOMPARE two values of one type. Removing and linking both end with
        // nothing selected.
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        if (removes) {
            QVERIFY(!QFile::exists(m_root + "a/f.txt"));
            QCOMPARE(review.RowCount(), 1);
        } else {
            QVERIFY(review.Rows()[0].linked);
        }
    }

    // Three files of one name, two of them copies: by keys or by mouse, the one whose
    // contents exist nowhere else is refused with the reason, nothing is selected after it,
    // and a second press reaches no other file; a true copy can go.
    void lastCopyRefused_data() {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("keys") << true;
        QTest::newRow("mouse") << false;
    }
    void lastCopyRefused() {
        QFETCH(bool, byKeys);
        TestTree tree(m_root);
        QVERIFY(tree.File("a/dup.txt", "one"));
        QVERIFY(tree.File("b/dup.txt", "two"));
        QVERIFY(tree.File("c/dup.txt", "one"));
        DuplicateVerificationLogic review(m_fresh.Run());
        for (const char* folder : {"a/", "b/", "c/"})
            review.AddInformation("dup.txt", m_root + folder, "N/A", 3,
                                  QVariant(QDate::currentDate()));
        // Rows 0 and 2 share group 0 and row 1 is alone in group 1, matching the contents "one",
        // "two", "one". The content column shows them as A, B, A, and the label about differing
        // files appears because there is more than one group.
        review.SetContentGroups({0, 1, 0});
        review.ShadeAll();
        review.SetVisible(true);
        DuplicateVerification dialog(review, nullptr);
        dialog.Refresh();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.DifferLabel->isVisible());
        QCOMPARE(Text(dialog, 0, DuplicateVerification::ContentColumn), QStringLiteral("A"));
        QCOMPARE(Text(dialog, 1, DuplicateVerification::ContentColumn), QStringLiteral("B"));
        QCOMPARE(Text(dialog, 2, DuplicateVerification::ContentColumn), QStringLiteral("A"));

        // Selects a row by keys or mouse. With nothing selected the first Down lands on row 0, so
        // choose(1) sends two. By keys it therefore needs an empty selection on entry. A failed
        // check in here leaves only the lambda; the test is marked as failed but runs on.
        const auto choose = [&](int row) {
            if (byKeys) {
                dialog.Members->setFocus();
                for (int i = 0; i <= row; ++i)
                    QTest::keyClick(dialog.Members, Qt::Key_Down);
            } else {
                Press(dialog, row, DuplicateVerification::NameColumn);
            }
            QCOMPARE(review.SelectedRow(), row);
        };
        const auto recycle = [&] {
            if (byKeys)
                QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
            else
                QTest::mouseClick(dialog.FVButtons[3], Qt::LeftButton);
        };

        // b/dup.txt is the only "two", so recycling it is refused with one message and the file
        // stays.
        choose(1);
        recycle();
        QVERIFY(QFile::exists(m_root + "b/dup.txt"));
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY(m_host.messages[0].text.contains("is the last copy of its contents"));
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        QVERIFY(dialog.FileNameLabel->text().isEmpty());
        // Nothing is selected now, so the second press beeps and all three rows remain. Had the
        // selection moved to a neighbour, this press could have removed it.
        recycle();
        QCOMPARE(m_host.beeps, 1);
        QCOMPARE(review.RowCount(), 3);

        // a/dup.txt shares "one" with c/dup.txt, so it may go.
        choose(0);
        recycle();
        QVERIFY(!QFile::exists(m_root + "a/dup.txt"));
        QCOMPARE(review.RowCount(), 2);
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        // c/dup.txt is now the last of its contents as well.
        review.ClearSelection();
        // With a/ gone, c/ has moved up from row 2 to row 1.
        choose(1);
        recycle();
        QVERIFY(QFile::exists(m_root + "c/dup.txt"));
        QCOMPARE(m_host.messages.size(), 2);
        // Only a/dup.txt counts as removed; the two refusals add nothing.
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 1);
    }

    // Move through the real Move To dialog, by keys or by mouse: out of the searched tree while
    // a copy stays there, then the last copy refused out of it with the reason (the Move To
    // dialog stays up), and taken to a folder of the tree instead.
    void lastCopyKeptInTheTree_data() {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("keys") << true;
        QTest::newRow("mouse") << false;
    }
    void lastCopyKeptInTheTree() {
        QFETCH(bool, byKeys);
        TestTree tree(m_root);
        QVERIFY(tree.File("tree/a/dup.txt", "one"));
        QVERIFY(tree.File("tree/b/dup.txt", "two"));
        QVERIFY(tree.File("tree/c/dup.txt", "one"));
        QVERIFY(tree.Folder("out"));
        // The fixture folder stands for a drive of its own for the Move To dialog's lists.
        m_platform.SetDrives({DriveInfo{m_root, "/dev/sdb1", "ext4", DriveKind::Fixed}});
        m_platform.SetDriveReady(m_root, true);
        // Lets the host open the real Move To dialog. Without such a function the Move button is
        // disabled, as recycleButton checks.
        m_host.moveDuplicate = MoveDuplicateWithDialog;
        DuplicateVerificationLogic review(m_fresh.Run());
        for (const char* folder : {"tree/a/", "tree/b/", "tree/c/"})
            review.AddInformation("dup.txt", m_root + folder, "N/A", 3,
                                  QVariant(QDate::currentDate()),
                                  IdentityOfPath(m_root + folder + "dup.txt"));
        review.SetContentGroups({0, 1, 0});
        // Only tree/ was searched, so out/ lies outside it although both are under m_root. Whether
        // the last copy may be moved turns on this line.
        review.SetSearchedTrees({m_root + "tree/"});
        review.ShadeAll();
        review.SetVisible(true);
        // Opened before the moves so that their ACTION lines can be read back at the end.
        QVERIFY(OpenSearchLog({"DUPLICATE dup.txt"}));
        DuplicateVerification dialog(review, nullptr);
        dialog.Refresh();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // Works as in lastCopyRefused: row + 1 presses of Down, starting from no selection.
        const auto choose = [&](int row) {
            if (byKeys) {
                dialog.Members->setFocus();
                for (int i = 0; i <= row; ++i)
                    QTest::keyClick(dialog.Members, Qt::Key_Down);
            } else {
                Press(dialog, row, DuplicateVerification::NameColumn);
            }
            QCOMPARE(review.SelectedRow(), row);
        };
        // Checks that the folder is in the tree before its rectangle is used, and afterwards that
        // the click really made it the current path.
        const auto click = [](DIRForm& form, const QString& path) {
            QTreeWidgetItem* item = form.Dir1->ItemFor(path);
            QVERIFY2(item, qPrintable(path));
            QTest::mouseClick(form.Dir1->viewport(), Qt::LeftButton, {},
                              form.Dir1->visualItemRect(item).center());
            QCOMPARE(form.Dir1->Path(), path);
        };
        // A folder just below the fixture drive's root, from wherever the lists stand.
        const auto openFolder = [&](DIRForm& form, const QString& path) {
            const int drive = form.Drive1->findData(m_root);
            QVERIFY(drive >= 0);
            form.Drive1->setCurrentIndex(drive);
            // QComboBox emits activated only when a user picks an item, not on setCurrentIndex, so
            // the signal is sent by hand.
            Q_EMIT form.Drive1->activated(drive);
            if (form.Dir1->Path() != m_root)
                click(form, m_root);
            click(form, path);
        };
        // Confirms the move: Space presses the focused button in the keys run, a click does so in
        // the mouse run.
        const auto apply = [byKeys](DIRForm& form) {
            if (byKeys) {
                form.MoveButtons[0]->setFocus();
                QTest::keyClick(form.MoveButtons[0], Qt::Key_Space);
            } else {
                QTest::mouseClick(form.MoveButtons[0], Qt::LeftButton);
            }
        };
        // Presses Move and works the Move To dialog with moveTo once it is up.
        const auto move = [&](const std::function<void(DIRForm&)>& moveTo) {
            if (byKeys) {
                // The shortcut goes to the window in front, which the Move To dialog was.
                dialog.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
            }
            bool shown = false;
            // Queued before Move is pressed, because the press does not return until the modal
            // dialog closes; the timer fires inside that dialog's event loop. The captured
            // references stay valid for the same reason. If no dialog is up, shown stays false and
            // the check after the press fails.
            QTimer::singleShot(0, &dialog, [&] {
                auto* form = qobject_cast<DIRForm*>(QApplication::activeModalWidget());
                QVERIFY2(form, "the Move To dialog is not up");
                shown = true;
                moveTo(*form);
                // A failed check in moveTo can leave the dialog open. Rejecting it ends the modal
                // loop, so the press returns and the test cannot hang.
                if (form->isVisible())
                    form->reject();
            });
            if (byKeys) {
                QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier);
            } else {
                QTest::mouseClick(dialog.FVButtons[2], Qt::LeftButton);
            }
            QVERIFY(shown);
        };

        // c/ still holds "one" inside the tree, so a/ may leave it without a message.
        choose(0);
        move([&](DIRForm& form) {
            openFolder(form, m_root + "out/");
            apply(form);
            QVERIFY(!form.isVisible());
        });
        QVERIFY(QFile::exists(m_root + "out/dup.txt"));
        QVERIFY(!QFile::exists(m_root + "tree/a/dup.txt"));
        QCOMPARE(m_host.messages.size(), 0);

        // tree/c/dup.txt is now the only "one" in the tree.
        choose(2);
        // Noted between the two attempts below, because the dialog is closed by the time move()
        // returns.
        bool stayedUp = false;
        move([&](DIRForm& form) {
            openFolder(form, m_root + "out/");
            apply(form);
            stayedUp = form.isVisible();
            QCOMPARE(m_host.messages.size(), 1);
            // The second target is the root of the searched tree, so the last "one" stays within
            // it and the move is accepted.
            openFolder(form, m_root + "tree/");
            apply(form);
            QVERIFY(!form.isVisible());
        });
        QVERIFY(stayedUp);
        QVERIFY(m_host.messages[0].text.contains("is the last copy of its contents in the folders "
                                                 "searched"));
        QVERIFY(QFile::exists(m_root + "tree/dup.txt"));
        QVERIFY(!QFile::exists(m_root + "tree/c/dup.txt"));
        // A moved member keeps its row and only its location changes, which is also why choose(2)
        // still found c/ after a/ had been moved.
        QCOMPARE(review.Rows()[2].location, m_root + "tree/");
        QCOMPARE(review.SelectedRow(), int(DuplicateVerificationLogic::NoRow));
        CloseSearchLog();
        const QStringList log = ResultLines();
        QVERIFY(log.contains("    ACTION: Refused-" + m_root + "tree/c/dup.txt"));
        // The two moves are a/ to out/ and c/ to tree/. The refused attempt has its own line, with
        // the path the file had at that time.
        QCOMPARE(log.count("    ACTION: Moved"), 2);
    }

    // Next, a removal that empties the set and the close box all end the modal show.
    void endingTheReview_data() {
        // Names the branch taken in the timer below; a value other than next, close or delete
        // takes the Cancel button.
        QTest::addColumn<QString>("how");
        QTest::newRow("next") << "next";
        QTest::newRow("close box") << "close";
        QTest::newRow("last copy refused, then next") << "delete";
        QTest::newRow("cancel answered yes") << "cancel";
    }
    void endingTheReview() {
        QFETCH(QString, how);
        DuplicateVerificationLogic review(m_fresh.Run());
        Fill(review, {"a/f.txt"});
        // The answer waiting for the question that Cancel asks.
        m_host.answers = {MsgResult::Yes};
        bool pressed = false;
        // ShowDuplicateVerification blocks until the dialog closes, so the action is queued first
        // and finds the dialog as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<DuplicateVerification*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (how == "next") {
                QTest::mouseClick(dialog->FVButtons[0], Qt::LeftButton);
            } else if (how == "close") {
                dialog->close();
            } else if (how == "delete") {
                Press(*dialog, 0, DuplicateVerification::AccessColumn);
                QTest::mouseClick(dialog->FVButtons[4], Qt::LeftButton);
                // The only member is also the last copy, so Delete leaves the dialog up and the
                // file in place. Next then has to end the show.
                QVERIFY(dialog->isVisible());
                QTest::mouseClick(dialog->FVButtons[0], Qt::LeftButton);
            } else {
                QTest::mouseClick(dialog->FVButtons[5], Qt::LeftButton);
            }
            // Set last, so a check that fails earlier in the timer leaves it false and the test
            // notices after the show ends.
            pressed = true;
        });
        ShowDuplicateVerification(review, nullptr);
        QVERIFY(pressed);
        // However the show ends, the review is hidden and emptied and the file is left alone. Only
        // Cancel asks for the whole run to stop.
        QVERIFY(!review.Visible());
        QCOMPARE(review.RowCount(), 0);
        QVERIFY(QFile::exists(m_root + "a/f.txt"));
        QCOMPARE(m_fresh.Run().CancelRequested, how == "cancel");
    }

    // A set as a user meets it (saved when TIDYMOOR_SCREENSHOTS names a folder).
    void aSetOfThree() {
        DuplicateVerificationLogic review(m_fresh.Run());
        const QString name = "Holiday photos 2023 - Lake Bled at sunrise.jpg";
        // All three files get the same name and size, so only the content groups set below tell
        // the download apart.
        MakeFile(m_root + "Pictures/" + name, 2483117);
        MakeFile(m_root + "Pictures/Backup from old laptop/" + name, 2483117);
        MakeFile(m_root + "Downloads/" + name, 2483117);
        const QDate today = QDate::currentDate();
        review.AddInformation(name, m_root + "Pictures/", "N/A", 2483117,
                              QVariant(today.addDays(-3)), {}, "2023-07-14 06:12");
        review.AddInformation(name, m_root + "Pictures/Backup from old laptop/", "N/A", 2483117,
                              QVariant(today.addDays(-400)), {}, "2023-07-14 06:12");
        // The date argument is a QVariant, so it can hold text in place of a QDate. The access
        // column shows that text as it is, with its leading space.
        review.AddInformation(name, m_root + "Downloads/", "N/A", 2483117, QVariant(" Unknown"),
                              {}, "2024-01-02 19:40");
        // The download is another picture under the same name.
        review.SetContentGroups({0, 0, 1});
        review.ShadeAll();
        review.SetVisible(true);
        DuplicateVerification dialog(review, nullptr);
        dialog.Refresh();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A row is selected so that the picture shows the selection colours and the file name
        // label too.
        Press(dialog, 1, DuplicateVerification::NameColumn);
        QVERIFY(dialog.FileNameLabel->isVisible());
        QCOMPARE(Text(dialog, 2, DuplicateVerification::AccessColumn), QStringLiteral(" Unknown"));
        QCOMPARE(Text(dialog, 2, DuplicateVerification::ContentColumn), QStringLiteral("B"));
        QVERIFY(dialog.DifferLabel->isVisible());
        SaveScreenshot(&dialog, QStringLiteral("duplicate-verification"));
    }

    void hintsAndScrolling() {
        DuplicateVerificationLogic review(m_fresh.Run());
        Fill(review, {"a/f.txt", "b/f.txt"});
        DuplicateVerification dialog(review, nullptr);
        dialog.Refresh();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseMove(dialog.FVButtons[3]);
        // The hint may arrive only after events have been processed, so the check is retried
        // instead of made once.
        QTRY_VERIFY(
            m_host.status.contains("Click here to send the selected file to the Recycle Bin."));
        QTest::mouseMove(dialog.Members->viewport(),
                         Centre(dialog, 0, DuplicateVerification::IconColumn));
        QTRY_VERIFY(m_host.status.contains("Double-click here to view the properties dialog."));

        // Positions are compared with where the view started, so the test does not depend on the
        // layout's own offsets.
        const int left = dialog.Members->x();
        // The scroll bars count 15 units to a pixel: 120 / 15 moves the view left by 8, and 225 /
        // 15 below moves it up by 15.
        dialog.HScroll1->setValue(120);
        QCOMPARE(dialog.Members->x(), left - 8);
        QCOMPARE(dialog.Headings->x(), left - 8);
        QCOMPARE(dialog.HScroll1->maximum(), 4550);
        const int top = dialog.Members->y();
        dialog.VScroll1->setValue(225);
        QCOMPARE(dialog.Members->y(), top - 15);
        // The headings go sideways with the members, to stay over their columns, but keep their
        // place when the list is scrolled down.
        QCOMPARE(dialog.Headings->y(), 0);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DuplicateVerificationDialogTest)
#include "tst_duplicateverificationdialog.moc"
