// SPDX-License-Identifier: GPL-3.0-or-later
// The Space Map window on a real fixture tree: measuring, zooming by mouse and keys, hover
// texts, the size toggle and Recycle.

#include "PlatformSwap.h"
#include "Screenshot.h"
#include "SpaceFixture.h"

#include "platform/FakePlatform.h"
#include "tools/spacemap/SizeText.h"
#include "tools/spacemap/SpaceMapWindow.h"
#include "tools/spacemap/TreemapWidget.h"
#include "ui/FolderList.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {

// Reads column 1, the path, from top to bottom, so first() is whatever the model ranks highest.
// Column 0 holds the size text. The paths are relative to the folder the map shows, and the same
// file reads differently after a zoom.
QStringList ListPaths(const QTreeView* list) {
    QStringList paths;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        paths << list->model()->index(i, 1).data().toString();
    return paths;
}

// The row of the list showing path, or an invalid index.
QModelIndex ListItem(const QTreeView* list, const QString& path) {
    // The match is on the text in column 1, but the index returned is for column 0, which
    // visualRect() turns into a place to click. It is a plain index, not a persistent one, so look
    // it up again after the list has been refilled.
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        if (list->model()->index(i, 1).data().toString() == path)
            return list->model()->index(i, 0);
    }
    return {};
}

// selectedRows(1) gives one index per fully selected row, taken from the path column, so the size
// of the result is a number of rows and not of cells.
QStringList SelectedPaths(const QTreeView* list) {
    QStringList paths;
    for (const QModelIndex& row : list->selectionModel()->selectedRows(1))
        paths << row.data().toString();
    return paths;
}

} // namespace

// Each test function, and each data row, gets its own fixture tree and its own window with one
// finished measurement, so tests may delete or change files freely. Input goes to the widgets as
// mouse and key events where possible; results are read back from the window's tree, map and lists
// and from the disk.
class TestSpaceMapWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A failed check in here keeps the test function from running, so the tests can take a
    // measured tree for granted.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The closing slash matters: folder paths in the tree end with one, and the tests build
        // full paths by plain concatenation, as in m_root + "photos/".
        m_root = m_dir->path() + QStringLiteral("/tree/");
        // Points the home trash at a folder beside the measured tree, so that Recycle never
        // reaches the user's own trash and the trashed files do not count in the sizes.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->path() + "/data"));
        MakeSpaceFixture(m_root);
        m_window = std::make_unique<SpaceMapWindow>();
        // Every refill and selection of the lists below keeps to the item models' rules.
        for (QTreeView* list : {m_window->LargestFolders, m_window->LargestFiles})
            new QAbstractItemModelTester(list->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest,
                                         m_window.get());
        m_window->resize(1000, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->ChooseFolder(m_root);
        QCOMPARE(m_window->Folders->Path(), m_root);
        // The spy is connected before the click. wait() returns only for a signal that arrives
        // while its own event loop runs, so this also relies on the measurement going on after the
        // click has returned.
        QSignalSpy ended(m_window.get(), &SpaceMapWindow::MeasureEnded);
        QTest::mouseClick(m_window->BeginButton, Qt::LeftButton);
        QVERIFY(ended.wait(20000));
        QVERIFY(m_window->Tree());
        QVERIFY(m_window->StatusLine->text().startsWith(QLatin1String("Done.")));
    }
    void cleanup() {
        // The window goes first, while the fixture and the environment it worked with are still
        // there. The temporary folder stays until the next init() replaces m_dir or the test
        // object is destroyed.
        m_window.reset();
        qunsetenv("XDG_DATA_HOME");
    }

    void zoomsInAndOutByMouseAndKeys() {
        TreemapWidget* map = m_window->Map;
        QCOMPARE(map->Shown(), quint32(0));
        const quint32 photos = Node("photos/");
        QPoint inside = CentreOf(photos);
        QTest::mouseClick(map, Qt::LeftButton, {}, inside);
        QCOMPARE(map->Shown(), photos);
        // The label holds the path, three spaces and then further text; section() cuts out the
        // part before the first such gap.
        QCOMPARE(m_window->ShownLabel->text().section(QLatin1String("   "), 0, 0),
                 m_root + "photos/");
        // The lists hold only what lies below the shown folder.
        QCOMPARE(ListPaths(m_window->LargestFolders), (QStringList{"raw/", "raw/deeper/"}));
        // Relative to photos/ now: the file listed as photos/holiday.jpg at the top is plain
        // holiday.jpg here.
        QCOMPARE(ListPaths(m_window->LargestFiles).first(), QStringLiteral("holiday.jpg"));
        QVERIFY(!ListPaths(m_window->LargestFiles).contains(QStringLiteral("report.pdf")));

        // A click deep inside zooms one level, not to the deepest folder under the pointer.
        const quint32 raw = Node("photos/raw/");
        const quint32 deeper = Node("photos/raw/deeper/");
        // With photos/ shown, the pointer is over photos/raw/deeper/, two levels down. One click
        // must stop at photos/raw/.
        QTest::mouseClick(map, Qt::LeftButton, {}, CentreOf(deeper));
        QCOMPARE(map->Shown(), raw);

        QTest::keyClick(map, Qt::Key_Backspace);
        QCOMPARE(map->Shown(), photos);
        // A folder from the list, by double-click, and back.
        const QModelIndex listed = ListItem(m_window->LargestFolders, "raw/deeper/");
        QVERIFY(listed.isValid());
        // visualRect() answers in viewport coordinates, which is why the clicks below go to the
        // viewport and not to the list itself.
        const QPoint onItem = m_window->LargestFolders->visualRect(listed).center();
        // A view takes a double-click only on the item its press went to, as a real one has.
        QTest::mouseClick(m_window->LargestFolders->viewport(), Qt::LeftButton, {}, onItem);
        QTest::mouseDClick(m_window->LargestFolders->viewport(), Qt::LeftButton, {}, onItem);
        QCOMPARE(map->Shown(), deeper);
        // The double-click jumped two levels at once, from photos/ to photos/raw/deeper/.
        // Backspace goes to the parent and not to the folder shown before, so it takes two
        // presses, by way of raw/, to be back at photos/.
        QTest::keyClick(map, Qt::Key_Backspace);
        QTest::keyClick(map, Qt::Key_Backspace);
        QCOMPARE(map->Shown(), photos);
        QTest::mouseClick(map, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(map->Shown(), quint32(0));
        // At the top there is nothing further up.
        QTest::keyClick(map, Qt::Key_Backspace);
        QCOMPARE(map->Shown(), quint32(0));
        const QStringList files = ListPaths(m_window->LargestFiles);
        QVERIFY(files.contains(QStringLiteral("docs/report.pdf")));
        // Empty files are not among the largest, and three links to one file are one file.
        QVERIFY(!files.contains(QStringLiteral("docs/empty.log")));
        // The fixture has three names containing "backup" for one inode, and only the one that
        // carries the bytes may be listed.
        QCOMPARE(files.filter(QStringLiteral("backup")).size(), 1);
    }

    // A screen reader reads the map as a list of the shown folder's entries, largest first,
    // and learns which one the arrow keys chose.
    void mapReadAsAList() {
        TreemapWidget* map = m_window->Map;
        // Drawing the map lays it out, so the entries are asked for only once there is a layout to
        // describe.
        map->grab();
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(map);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::List);
        QVERIFY(a->childCount() >= 2);
        QStringList names;
        for (int i = 0; i < a->childCount(); ++i) {
            QAccessibleInterface* entry = a->child(i);
            QVERIFY(entry);
            QCOMPARE(entry->role(), QAccessible::ListItem);
            QCOMPARE(a->indexOfChild(entry), i);
            // This compares pointers: an entry must hand back the very interface that was queried
            // for the map, not an equal second one.
            QCOMPARE(entry->parent(), a);
            names << entry->text(QAccessible::Name);
        }
        // The inner Node() is this class's lookup from path to index, the outer one the tree's
        // access by index.
        const quint64 photos = m_window->Tree()->Node(Node("photos/")).allocated;
        // value(0) gives an empty string for an empty list, so a missing entry shows up as a
        // failed comparison and not as an access out of range.
        QCOMPARE(names.value(0), "photos (folder), " + FullSizeText(photos));
        QVERIFY(names.contains("docs (folder), " +
                               FullSizeText(m_window->Tree()->Node(Node("docs/")).allocated)));
        map->setFocus();
        // Nothing is chosen yet, so the first press of an arrow key has to land on the first entry
        // instead of stepping past it.
        QTest::keyClick(map, Qt::Key_Right);
        QVERIFY(a->child(0)->state().selected);
        QVERIFY(!a->child(1)->state().selected);
    }

    void hoverShowsPathAndSize() {
        const quint32 docs = Node("docs/");
        // On the folder's frame rather than on one of its files: where the frame lies depends
        // on the sizes the file system gives the folders, so the point is sought, not assumed.
        // The window settles its columns after it is shown; the map is laid out at its last size.
        QSize settled;
        // Stops once two looks 20 ms apart find the same size, or after 50 rounds, about a second.
        // The default QSize is invalid and differs from any real size, so the first round always
        // runs.
        for (int i = 0; i < 50 && settled != m_window->Map->size(); ++i) {
            settled = m_window->Map->size();
            QTest::qWait(20);
        }
        m_window->Map->grab();
        const TreemapLayout& layout = m_window->Map->Layout();
        const QRectF r = layout.RectOf(docs);
        QPoint on(-1, -1);
        // Scans row by row from the top left. A negative x in on means nothing found yet, and both
        // loop conditions test it, so the first fitting point ends the whole search.
        for (int y = int(r.top()); y < int(r.bottom()) && on.x() < 0; ++y)
            for (int x = int(r.left()); x < int(r.right()) && on.x() < 0; ++x)
                // Clear of every edge, so that no neighbour shares the pixel.
                if (layout.NodeAt(QPointF(x, y)) == docs &&
                    layout.NodeAt(QPointF(x - 1, y - 1)) == docs &&
                    layout.NodeAt(QPointF(x + 1, y + 1)) == docs)
                    on = QPoint(x, y);
        QVERIFY2(on.x() >= 0, "no point of the map shows the folder itself");
        // Straight to the map: a synthesised move goes through the global cursor, which the
        // offscreen platform does not always place where the window believes it is.
        QMouseEvent move(QEvent::MouseMove, QPointF(on), QPointF(m_window->Map->mapToGlobal(on)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_window->Map, &move);
        // Polls instead of comparing once, so a hover that is only taken up in a later turn of the
        // event loop still counts.
        QTRY_COMPARE(m_window->Map->HoveredNode(), docs);
        const quint64 bytes = m_window->Tree()->Node(docs).allocated;
        QCOMPARE(m_window->StatusLine->text(), m_root + "docs/   " + FullSizeText(bytes));
        QVERIFY(m_window->StatusLine->text().contains(QLatin1String(" bytes (")));
    }

    // Allocated: the sparse disk image takes almost nothing. Apparent: it is the largest.
    void sizeToggleReordersTheLists() {
        QCOMPARE(ListPaths(m_window->LargestFiles).first(), QStringLiteral("photos/holiday.jpg"));
        QTest::mouseClick(m_window->ApparentOption, Qt::LeftButton);
        QVERIFY(m_window->ApparentOption->isChecked());
        QCOMPARE(ListPaths(m_window->LargestFiles).first(), QStringLiteral("vm/disk.img"));
        QCOMPARE(m_window->LargestFiles->model()->index(0, 0).data().toString(),
                 QStringLiteral("64.0 MB"));
        QCOMPARE(ListPaths(m_window->LargestFolders).first(), QStringLiteral("vm/"));
        // Kept as a copy, because switching back to allocated sizes lays the map out anew.
        const QRectF vm = m_window->Map->Layout().RectOf(Node("vm/"));
        QTest::mouseClick(m_window->AllocatedOption, Qt::LeftButton);
        m_window->Map->grab();
        // Areas are compared because a treemap may give an entry quite another shape in each
        // layout, which makes width or height alone meaningless. The sparse image must shrink to
        // less than a tenth of its apparent area.
        QVERIFY(m_window->Map->Layout().RectOf(Node("vm/")).width() *
                    m_window->Map->Layout().RectOf(Node("vm/")).height() <
                vm.width() * vm.height() / 10);
    }

    void recycleFromTheList() {
        const QModelIndex item = ListItem(m_window->LargestFiles, "photos/holiday.jpg");
        QVERIFY(item.isValid());
        QVERIFY(!m_window->RecycleButton->isEnabled());
        const QRect at = m_window->LargestFiles->visualRect(item);
        QTest::mouseClick(m_window->LargestFiles->viewport(), Qt::LeftButton, {}, at.center());
        QCOMPARE(m_window->SelectedNode(), Node("photos/holiday.jpg"));
        QVERIFY(m_window->RecycleButton->isEnabled());
        // Node 0 is the root, whose total includes everything below it, so recycling one file must
        // lower it.
        const quint64 before = m_window->Tree()->Node(0).allocated;
        QTest::mouseClick(m_window->RecycleButton, Qt::LeftButton);
        // No waiting between the click and these checks: the move to the trash and the update of
        // tree, lists and button all have to be done by the time the click returns.
        QVERIFY(!QFileInfo::exists(m_root + "photos/holiday.jpg"));
        QVERIFY(QFileInfo::exists(m_dir->path() + "/data/Trash/files/holiday.jpg"));
        QVERIFY(!ListItem(m_window->LargestFiles, "photos/holiday.jpg").isValid());
        QVERIFY(m_window->Tree()->Node(0).allocated < before);
        // Lays the map out again after the removal, so that the next check looks at the new layout
        // and not at the one from before.
        QVERIFY(m_window->Map->grab().size().isValid());
        QVERIFY(m_window->Map->Layout().RectOf(Node("photos/holiday.jpg")).isEmpty());
        QVERIFY(!m_window->RecycleButton->isEnabled());
    }

    // A folder counts as changed when anything below it changed, however deep.
    void changedEntryIsLeftAlone_data() {
        // The column selected is the entry picked in a list, change is how the disk is altered
        // behind the window's back, and written is the file that is altered. For the folder rows
        // the two paths differ.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("written");
        QTest::newRow("file rewritten") << "photos/scan.png"
                                        << "rewrite"
                                        << "photos/scan.png";
        QTest::newRow("folder, a file two levels down grown") << "photos/"
                                                              << "append"
                                                              << "photos/raw/deeper/frame0002.png";
        QTest::newRow("folder, a file two levels down added") << "photos/"
                                                              << "rewrite"
                                                              << "photos/raw/deeper/new.png";
    }
    void changedEntryIsLeftAlone() {
        QFETCH(QString, selected);
        QFETCH(QString, change);
        QFETCH(QString, written);
        // The closing slash tells folders from files and so picks the list in which the entry is
        // found.
        QTreeView* list =
            selected.endsWith('/') ? m_window->LargestFolders : m_window->LargestFiles;
        const QModelIndex item = ListItem(list, selected);
        QVERIFY(item.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        QCOMPARE(m_window->SelectedNode(), Node(selected));
        // Appending keeps the file's inode and leaves the times of the folders above it alone.
        // Looking at photos/ itself would show no change; only a comparison of what lies below it
        // finds the four added bytes.
        if (change == "append") {
            QFile f(m_root + written);
            QVERIFY(f.open(QIODevice::Append));
            QCOMPARE(f.write("more"), qint64(4));
        } else {
            WriteBytes(m_root + written, 5);
        }
        QStringList shown;
        // Must be queued before the click: the message box is modal and the click does not return
        // until it is closed. The timer fires inside the box's own event loop, notes the text and
        // accepts it. Without a box, shown stays empty and the comparison below fails.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown << box->text();
            box->accept();
        });
        QTest::mouseClick(m_window->RecycleButton, Qt::LeftButton);
        QString path = m_root + selected;
        // The message names a folder without its closing slash.
        if (path.endsWith('/'))
            path.chop(1);
        QCOMPARE(shown,
                 QStringList{"'" + path + "' has changed since the search and was left alone."});
        QVERIFY(QFileInfo::exists(m_root + written));
        QVERIFY(QFileInfo::exists(path));
        // Holds whether the trash folder is empty or was never made, since entryList() gives an
        // empty list for a missing folder. Hidden entries are asked for too, so that nothing slips
        // by.
        QCOMPARE(QDir(m_dir->path() + "/data/Trash/files")
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // After one Recycle the lists show what is left, and the next Recycle takes the entry of
    // the row the user picked there, by mouse or by moving the highlight with the keys.
    void recycleActsOnTheRowShown_data() {
        QTest::addColumn<bool>("keys");
        QTest::newRow("clicked") << false;
        QTest::newRow("moved to with the keys") << true;
    }
    void recycleActsOnTheRowShown() {
        QFETCH(bool, keys);
        QTreeView* list = m_window->LargestFiles;
        const QModelIndex first = ListItem(list, "photos/scan.png");
        QVERIFY(first.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
        QTest::mouseClick(m_window->RecycleButton, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(m_root + "photos/scan.png"));
        // No selection may survive the refill, or a second press would act on a row the user never
        // picked.
        QCOMPARE(SelectedPaths(list).size(), 0);

        // Looked up only now, because the first Recycle changed the list and with it the row
        // numbers.
        const QModelIndex pick = ListItem(list, "photos/raw/frame0001.png");
        QVERIFY(pick.isValid());
        if (keys) {
            // To reach row r by key, the row above, r - 1, is clicked and Down pressed once. The
            // picked file must therefore not be in the first row.
            const int row = pick.row();
            QVERIFY(row > 0);
            const QModelIndex above = list->model()->index(row - 1, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(above).center());
            QTest::keyClick(list, Qt::Key_Down);
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(pick).center());
        }
        QCOMPARE(SelectedPaths(list).size(), 1);
        // The highlighted row, its text and the window's selected node have to name the same file
        // before the button is pressed; a row number left over from before the first Recycle would
        // break that here.
        const QString label = SelectedPaths(list).first();
        QCOMPARE(label, QStringLiteral("photos/raw/frame0001.png"));
        QCOMPARE(m_window->SelectedNode(), Node(label));
        SaveScreenshot(m_window.get(),
                       keys ? "space-map-second-recycle-keys" : "space-map-second-recycle");
        const QStringList before = ListPaths(list);
        QTest::mouseClick(m_window->RecycleButton, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(m_root + label));
        QVERIFY(QFileInfo::exists(m_dir->path() + "/data/Trash/files/frame0001.png"));
        // Every other row's file is where it was, and only the recycled row left the list.
        QStringList after = before;
        // Comparing whole lists also checks the order: the remaining rows keep their places
        // relative to each other and no other entry turns up.
        after.removeAll(label);
        QCOMPARE(ListPaths(list), after);
        for (const QString& row : after)
            QVERIFY2(QFileInfo::exists(m_root + row), qPrintable(row));
    }

    void actionsGoToTheShell_data() {
        // The column function is the name under which the fake platform records the call, and path
        // is what it should be given, relative to the root. A folder to be opened keeps its
        // closing slash, while properties get the path without it.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("path");
        QTest::newRow("open a file") << "photos/scan.png"
                                     << "Open"
                                     << "OpenAssociated"
                                     << "photos/scan.png";
        QTest::newRow("open a file's folder") << "photos/scan.png"
                                              << "OpenFolder"
                                              << "OpenAssociated"
                                              << "photos/";
        QTest::newRow("open a folder's folder") << "photos/raw/"
                                                << "OpenFolder"
                                                << "OpenAssociated"
                                                << "photos/";
        QTest::newRow("properties of a folder") << "photos/raw/"
                                                << "Properties"
                                                << "ShowProperties"
                                                << "photos/raw";
    }
    void actionsGoToTheShell() {
        QFETCH(QString, selected);
        QFETCH(QString, button);
        QFETCH(QString, function);
        QFETCH(QString, path);
        FakePlatform shell;
        shell.SetShowPropertiesResult(true);
        {
            // The inner block limits the swap to the selection and the click, so it ends before
            // shell is destroyed.
            const PlatformSwap swap(shell);
            // Selects by index without going through a list, so the outcome does not depend on
            // which list shows the entry.
            m_window->SelectNode(Node(selected));
            QPushButton* pressed = button == "Open"         ? m_window->OpenButton
                                   : button == "OpenFolder" ? m_window->OpenFolderButton
                                                            : m_window->PropertiesButton;
            QTest::mouseClick(pressed, Qt::LeftButton);
        }
        // Exactly one call: a button that also triggered a second action would fail here.
        QCOMPARE(shell.ShellCalls().size(), 1);
        QCOMPARE(shell.ShellCalls().first().function, function);
        QCOMPARE(shell.ShellCalls().first().path, m_root + path);
    }

    void cancelEndsTheMeasurement() {
        m_window->ChooseFolder(QStringLiteral("/usr/"));
        QSignalSpy ended(m_window.get(), &SpaceMapWindow::MeasureEnded);
        // Begin() returns with the measurement still going, and no events are handled before the
        // click on Cancel. The measurement therefore cannot be reported as ended in between,
        // however fast the disk is.
        m_window->Begin();
        QVERIFY(m_window->Measuring());
        QVERIFY(!m_window->BeginButton->isEnabled());
        QTest::mouseClick(m_window->CancelButton, Qt::LeftButton);
        // MeasureEnded comes after a cancelled measurement too; the status text is what tells the
        // two endings apart.
        QVERIFY(ended.wait(5000));
        QCOMPARE(m_window->StatusLine->text(), QStringLiteral("Cancelled."));
        QVERIFY(m_window->BeginButton->isEnabled());
        // The map of the earlier measurement stays.
        QCOMPARE(m_window->Tree()->RootPath(), m_root);
    }

    void oneWindowPerOwner() {
        QWidget owner;
        SpaceMapWindow* first = ShowSpaceMap(&owner);
        // Compares pointers: asked again for the same owner, ShowSpaceMap() must hand back the
        // window already open.
        QCOMPARE(ShowSpaceMap(&owner), first);
        QVERIFY(first->isVisible());
    }

    // The window's own size is larger than a small screen: it opens inside the screen's
    // available area, whole. Run on such a screen by the CTest entry of its own.
    void opensInsideTheScreen() {
        QWidget owner;
        SpaceMapWindow* window = ShowSpaceMap(&owner);
        const QRect room = window->screen()->availableGeometry();
        // Skips where fitting is impossible. If the smallest size were 600 by 400, a room narrower
        // than 640 or lower than 480 would skip.
        if (room.width() < window->minimumSizeHint().width() + 40 ||
            room.height() < window->minimumSizeHint().height() + 80)
            QSKIP("this screen cannot hold the window's smallest size");
        // One short side is enough to count as small. On a screen with 1920 by 1080 available
        // neither comparison holds and the test fails instead of passing without having checked
        // anything.
        QVERIFY2(room.width() < 1100 || room.height() < 640, "the screen is not small");
        // frameGeometry() includes the title bar and borders, so the decorations must be on the
        // screen as well.
        QVERIFY2(room.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())));
    }

    // Files put back (an undo) are on the map again: the window measures once more.
    void measuredAgainWhenFilesComeBack() {
        const QString file = m_root + "photos/holiday.jpg";
        // Beside the tree but inside the temporary folder: out of the measurement's reach, and
        // removed with the rest if a check fails halfway.
        const QString aside = m_dir->path() + "/holiday.jpg";
        QVERIFY(QFile::rename(file, aside));
        // One spy serves both waits, since each wait() needs a new signal and is not satisfied by
        // those already recorded.
        QSignalSpy ended(m_window.get(), &SpaceMapWindow::MeasureEnded);
        m_window->FilesRestored();
        QVERIFY(ended.wait(20000));
        QVERIFY(!ListItem(m_window->LargestFiles, "photos/holiday.jpg").isValid());
        QVERIFY(QFile::rename(aside, file));
        m_window->FilesRestored();
        QVERIFY(ended.wait(20000));
        QVERIFY(ListItem(m_window->LargestFiles, "photos/holiday.jpg").isValid());
    }

private:
    // Compares full paths one by one, so relative must be spelled as the tree spells it, with a
    // closing slash for a folder. The index belongs to the present tree; look it up again after
    // another measurement. NoNode means there is no such entry.
    quint32 Node(const QString& relative) const {
        const SpaceTree* tree = m_window->Tree();
        for (quint32 i = 0; i < tree->Count(); ++i) {
            if (tree->Path(i) == m_root + relative)
                return i;
        }
        return SpaceNode::NoNode;
    }
    QPoint CentreOf(quint32 node) const {
        m_window->Map->grab(); // lays the map out at its present size
        const QRectF r = m_window->Map->Layout().RectOf(node);
        // An entry that is not drawn has an empty rectangle and gives a point outside the map. A
        // default QPoint would not do, because QTest takes it to mean the middle of the widget and
        // would click on some other entry.
        return r.isEmpty() ? QPoint(-1, -1) : r.center().toPoint();
    }

    // Declared before the window and therefore destroyed after it, should cleanup() not have
    // released the window.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SpaceMapWindow> m_window;
    QString m_root;
};

// Sets up the QApplication that widgets need before the tests run. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSpaceMapWindow)
#include "tst_spacemapwindow.moc"
