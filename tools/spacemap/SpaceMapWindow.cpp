// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/spacemap/SpaceMapWindow.h"

#include "groups/Groups.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/OpenNotice.h"
#include "tools/spacemap/LargestEntriesModel.h"
#include "tools/spacemap/SizeText.h"
#include "tools/spacemap/SpaceRecycle.h"
#include "tools/spacemap/TreemapWidget.h"
#include "ui/FolderList.h"
#include "ui/OpenWithDialog.h"
#include "ui/PanelArt.h"
#include "ui/PropertiesWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Lays out the Space Map window and carries a folder from choice to map. StartMeasure runs the
// measuring on a worker thread that writes m_result; Finished, back on the GUI thread, moves the
// tree out and hands it to the map. When the map shows another folder, both lists are filled again
// for it. Clicks on the map and in the lists meet in SelectNode, which sets m_selected, the one
// entry the buttons act on. A set m_worker means that measuring is under way, and until Finished
// clears it m_result belongs to the worker.
constexpr size_t ListLength = 20;

QTreeView* MakeList(QWidget* parent) {
    auto* list = new QTreeView(parent);
    // The list is the model's parent, so the two go together. FillList, FollowSelection and the
    // key filter rely on each list having this model type.
    list->setModel(new LargestEntriesModel(list));
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    // Deep paths keep their end, the name, in sight.
    list->setTextElideMode(Qt::ElideLeft);
    // The Size column is as wide as its texts and Path takes the rest.
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(true);
    return list;
}

// One legend entry: a run of hard spaces on a coloured background, then the name. The name is
// escaped because it lands in rich text, and one arg call fills both places, so a "%1" inside a
// name stays as it is.
QString Swatch(const QColor& colour, const QString& name) {
    return QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>"
                          "&nbsp;%2&nbsp;&nbsp; ")
        .arg(colour.name(), name.toHtmlEscaped());
}

QString LegendText(const TypeClassifier& classifier) {
    QString text;
    // With no groups the loop adds nothing and the legend is "Other files" alone.
    for (int g = 0; g < classifier.GroupCount(); ++g)
        text += Swatch(TreemapWidget::GroupColour(quint8(g)), classifier.GroupName(g));
    return text +
           Swatch(TreemapWidget::GroupColour(SpaceNode::NoGroup), QStringLiteral("Other files"));
}

} // namespace

SpaceMapWindow::SpaceMapWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_selected(SpaceNode::NoNode) {
    setWindowTitle(QStringLiteral("Space Map"));
    setObjectName(QStringLiteral("SpaceMapWindow"));
    // With no groups to read, the classifier stays as default-built. It is set here, ahead of
    // LegendText below, and the worker later reads it through a pointer, so it must not change
    // during a measurement.
    if (const auto groups = ReadGroupsFile())
        m_classifier = TypeClassifier(*groups);

    // Left: what to measure.
    auto* chooser = new QWidget(this);
    auto* chooserLayout = new QVBoxLayout(chooser);
    chooserLayout->setContentsMargins(0, 0, 0, 0);
    Drives = new QComboBox(chooser);
    Folders = new FolderList(chooser);
    BeginButton = new QPushButton(QStringLiteral("&Begin"), chooser);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), chooser);
    CancelButton->setEnabled(false);
    auto* sizeBox = new QGroupBox(QStringLiteral("Sizes"), chooser);
    auto* sizeLayout = new QVBoxLayout(sizeBox);
    AllocatedOption = new QRadioButton(QStringLiteral("A&llocated (what removal frees)"), sizeBox);
    ApparentOption = new QRadioButton(QStringLiteral("A&pparent (file lengths)"), sizeBox);
    AllocatedOption->setChecked(true);
    sizeLayout->addWidget(AllocatedOption);
    sizeLayout->addWidget(ApparentOption);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BeginButton);
    buttons->addWidget(CancelButton);
    chooserLayout->addWidget(Drives);
    chooserLayout->addWidget(Folders, 1);
    chooserLayout->addLayout(buttons);
    chooserLayout->addWidget(sizeBox);

    // Middle: the map of the shown folder.
    auto* middle = new QWidget(this);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    ShownLabel = new QLabel(middle);
    // A path may contain something like "<b>", which a label left to guess its format could take
    // for markup. The status line is plain text for the same reason.
    ShownLabel->setTextFormat(Qt::PlainText);
    Map = new TreemapWidget(middle);
    Legend = new QLabel(middle);
    Legend->setTextFormat(Qt::RichText);
    Legend->setWordWrap(true);
    Legend->setText(LegendText(m_classifier));
    middleLayout->addWidget(ShownLabel);
    middleLayout->addWidget(Map, 1);
    middleLayout->addWidget(Legend);

    // Right: the largest entries and what to do with one.
    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    LargestFolders = MakeList(side);
    LargestFiles = MakeList(side);
    for (auto [list, caption] : {std::pair{LargestFolders, "Largest folders:"},
                                 std::pair{LargestFiles, "Largest files:"}}) {
        auto* label = new QLabel(QString::fromLatin1(caption), side);
        label->setBuddy(list);
        // Drops the colon: "Largest files:" is announced as "Largest files".
        list->setAccessibleName(label->text().chopped(1));
        sideLayout->addWidget(label);
        sideLayout->addWidget(list, 1);
    }
    auto* actions = new QHBoxLayout;
    OpenButton = new QPushButton(QStringLiteral("&Open"), side);
    OpenFolderButton = new QPushButton(QStringLiteral("Open &Folder"), side);
    PropertiesButton = new QPushButton(QStringLiteral("P&roperties"), side);
    RecycleButton = new QPushButton(QStringLiteral("Rec&ycle"), side);
    for (QPushButton* b : {OpenButton, OpenFolderButton, PropertiesButton, RecycleButton}) {
        // FollowSelection enables them once there is an entry to act on.
        b->setEnabled(false);
        actions->addWidget(b);
    }
    sideLayout->addLayout(actions);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(chooser);
    splitter->addWidget(middle);
    splitter->addWidget(side);
    // Only the map in the middle grows with the window; the side panes keep their width.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({200, 560, 320});

    StatusLine = new QLabel(this);
    StatusLine->setTextFormat(Qt::PlainText);
    StatusLine->setFrameShape(QFrame::Panel);
    StatusLine->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusLine);
    resize(1100, 640);

    PanelArt::NameComboBox(Drives, QStringLiteral("Drive"));
    Folders->setAccessibleName(QStringLiteral("Folder to measure"));
    Map->setAccessibleName(
        QStringLiteral("Space map: the arrow keys choose an entry, Enter opens a folder, "
                       "Backspace goes up"));

    m_progressTimer = new QTimer(this);
    // Ten times a second the window reads the worker's counters, so the worker need not signal the
    // GUI for each folder.
    m_progressTimer->setInterval(100);

    connect(Drives, &QComboBox::currentIndexChanged, this, &SpaceMapWindow::DriveChanged);
    connect(BeginButton, &QPushButton::clicked, this, &SpaceMapWindow::Begin);
    connect(CancelButton, &QPushButton::clicked, this, &SpaceMapWindow::Cancel);
    // The two size options share a parent and so exclude each other: this one toggles on a switch
    // in either direction. The map and the texts and lists beside it must change together, or they
    // would count sizes differently.
    connect(ApparentOption, &QRadioButton::toggled, this, [this](bool apparent) {
        Map->SetApparent(apparent);
        ShowShown();
    });
    connect(Map, &TreemapWidget::ShownChanged, this, &SpaceMapWindow::ShowShown);
    connect(Map, &TreemapWidget::HoverChanged, this, &SpaceMapWindow::ShowHover);
    connect(Map, &TreemapWidget::FileClicked, this, &SpaceMapWindow::SelectNode);
    connect(Map, &TreemapWidget::EntryChosen, this, &SpaceMapWindow::SelectNode);
    // The row the keyboard or the mouse is on is the entry the buttons act on, however it got
    // there: a click, the arrow keys, or a click on the row that already had it. Tab into a
    // list puts the keyboard on a row without selecting it, so the current row counts.
    for (QTreeView* list : {LargestFolders, LargestFiles}) {
        connect(list, &QAbstractItemView::clicked, this, &SpaceMapWindow::ListClicked);
        // A view gets a new selection model when its model is set. This connection holds because
        // MakeList has already set the model; setting another later would lose it.
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& index) {
                    // Without the flag, a row that FollowSelection highlights would come back
                    // through SelectNode as if the user had chosen it.
                    if (!m_syncingLists && index.isValid())
                        ListClicked(index);
                });
    }
    // A double-click on a folder shows it on the map, as a click on the map itself would; so
    // does Enter, which on a file opens it as Open does (the lists' key filter).
    connect(LargestFolders, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) {
                Map->SetShown(index.data(LargestEntriesModel::NodeRole).toUInt());
            });
    LargestFolders->installEventFilter(this);
    LargestFiles->installEventFilter(this);
    connect(m_progressTimer, &QTimer::timeout, this, &SpaceMapWindow::ShowProgress);
    connect(OpenButton, &QPushButton::clicked, this, &SpaceMapWindow::OpenSelected);
    connect(OpenFolderButton, &QPushButton::clicked, this, [this] {
        const QString path = SelectedPath();
        // Keeps everything up to the last "/": "/home/a/b.txt" and the folder "/home/a/b" both
        // give "/home/a/".
        const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
        // Both results end in the same notice here, whereas OpenSelected answers 31 with a choice
        // of program.
        if (const int result = ThePlatform().OpenAssociated(folder); result == 2 || result == 31)
            TellNotOpened(folder, result);
    });
    connect(PropertiesButton, &QPushButton::clicked, this,
            [this] { ShowFileProperties(SelectedPath(), this); });
    connect(RecycleButton, &QPushButton::clicked, this, &SpaceMapWindow::Recycle);

    ShowDrivesAndFolder(Drives, Folders, StartFolder());
}

// Covers a window that is destroyed without being closed, or after closeEvent has waited but
// before Finished could run. The thread has no parent, so it is deleted here.
SpaceMapWindow::~SpaceMapWindow() {
    if (m_worker) {
        m_cancel = true;
        m_worker->wait();
        delete m_worker;
    }
}

void SpaceMapWindow::OpenSelected() {
    const QString path = SelectedPath();
    // Enter in the file list comes here straight after ListClicked, which leaves nothing selected
    // if the entry is gone from the tree.
    if (path.isEmpty())
        return;
    // A file no program takes is offered to the user's choice of program, as everywhere else.
    switch (const int result = ThePlatform().OpenAssociated(path)) {
    case 31:
        ShowOpenWithDialog(path, this);
        break;
    case 2:
        TellNotOpened(path, result);
        break;
    default:
        break;
    }
}

// Does nothing before a first map exists or while a measurement runs. The old tree stays on the
// map until Finished replaces it.
void SpaceMapWindow::FilesRestored() {
    // Files put back under the measured folder are off the map until it is measured again.
    if (m_tree && !m_worker && !m_measuring.isEmpty()) {
        StatusLine->setText(QStringLiteral("Files were put back: measuring again."));
        StartMeasure(m_measuring);
    }
}

void SpaceMapWindow::FitToScreen() {
    const QScreen* area = parentWidget() ? parentWidget()->screen() : screen();
    if (!area)
        return;
    // The frame the window manager adds is known only once shown; before that the window's
    // own size plus what a title bar and borders usually take is kept within the screen.
    const QRect room = area->availableGeometry();
    // Equal sizes mean that no frame is known yet. Otherwise the margins are the gaps between the
    // inner and the outer rectangle; right() and bottom() are each one short of the true edge,
    // which cancels out in the difference.
    const QMargins frame = frameGeometry().size() == size()
                               ? QMargins(8, 32, 8, 8)
                               : QMargins(geometry().left() - frameGeometry().left(),
                                          geometry().top() - frameGeometry().top(),
                                          frameGeometry().right() - geometry().right(),
                                          frameGeometry().bottom() - geometry().bottom());
    const QSize most = room.size().shrunkBy(frame);
    // The minimum size hint is capped too, so the screen wins over it. On a free area of 1024 x
    // 600 with the assumed frame, most is 1008 x 560, and the 1100 x 640 window shrinks to that.
    resize(size().boundedTo(most).expandedTo(minimumSizeHint().boundedTo(most)));
    const QSize outer = size().grownBy(frame);
    move(room.left() + frame.left() + (room.width() - outer.width()) / 2,
         room.top() + frame.top() + (room.height() - outer.height()) / 2);
}

void SpaceMapWindow::ChooseFolder(const QString& folder) {
    ShowDrivesAndFolder(Drives, Folders, folder);
}

void SpaceMapWindow::DriveChanged(int index) {
    // Each drive's item carries its root path as data, and choosing a drive takes the folder list
    // there.
    const QString root = Drives->itemData(index).toString();
    if (!Folders->SetPath(root, root))
        StatusLine->setText(QStringLiteral("The drive is unavailable."));
}

void SpaceMapWindow::Begin() {
    // Begin is public, so the disabled button alone does not keep a second worker from being
    // started over the first.
    if (m_worker)
        return;
    StartMeasure(Folders->Path());
}

// The caller makes sure that no worker is running, as Begin and FilesRestored do. All that the
// worker shares with the window is reset before the thread starts; from then on only the atomic
// counters and the cancel flag may be touched from this side.
void SpaceMapWindow::StartMeasure(const QString& folder) {
    m_measuring = folder;
    // Left set by an earlier Cancel, the flag would ask the new measurement to stop at once.
    m_cancel = false;
    m_progress.folders = 0;
    m_progress.bytes = 0;
    m_result = MeasureResult();
    BeginButton->setEnabled(false);
    CancelButton->setEnabled(true);
    Drives->setEnabled(false);
    Folders->setEnabled(false);
    setCursor(Qt::BusyCursor);
    ShowProgress();
    // The folder is captured by copy, but the classifier, the counters, the flag and the result
    // are members reached through this, so the window must outlive the thread's run.
    m_worker = QThread::create([this, folder = m_measuring] {
        MeasureOptions options;
        options.classifier = &m_classifier;
        options.progress = &m_progress;
        options.cancel = &m_cancel;
        m_result = MeasureSpace(folder, options);
    });
    // Connected before the start, so that a very short run cannot end unnoticed. The signal comes
    // from the worker thread and is queued to this object's thread, so Finished may touch widgets
    // and finds m_result complete.
    connect(m_worker, &QThread::finished, this, &SpaceMapWindow::Finished);
    m_progressTimer->start();
    m_worker->start();
}

void SpaceMapWindow::Cancel() {
    // Only asks. The worker goes on until it sees the flag, and the controls come back in
    // Finished.
    if (m_worker)
        m_cancel = true;
}

void SpaceMapWindow::ShowProgress() {
    // Relaxed loads are enough: nothing else is read on the strength of these numbers. The two may
    // stem from slightly different moments, which does not matter for a progress line.
    const quint64 bytes = m_progress.bytes.load(std::memory_order_relaxed);
    StatusLine->setText(
        QStringLiteral("Measuring ") + PathCodec::DisplayText(m_measuring) + QStringLiteral(": ") +
        QLocale().toString(m_progress.folders.load(std::memory_order_relaxed)) +
        QStringLiteral(" folders, ") + FullSizeText(bytes) + QStringLiteral(" so far"));
}

void SpaceMapWindow::Finished() {
    // Stopped first, so that no later tick writes progress over the final text.
    m_progressTimer->stop();
    m_worker->deleteLater();
    // Cleared before MeasureEnded goes out, so a receiver sees Measuring() false and may call
    // Begin right away.
    m_worker = nullptr;
    BeginButton->setEnabled(true);
    CancelButton->setEnabled(false);
    Drives->setEnabled(true);
    Folders->setEnabled(true);
    unsetCursor();

    switch (m_result.status) {
    case MeasureResult::Done:
        // This frees the previous tree. The selected number belonged to it and could name some
        // other entry in the new one, so it is dropped, and the map gets its new pointer before
        // control returns to the event loop.
        m_tree = std::move(m_result.tree);
        m_selected = SpaceNode::NoNode;
        Map->SetTree(m_tree.get());
        StatusLine->setText(
            QStringLiteral("Done. ") + QLocale().toString(quint64(m_tree->Count())) +
            QStringLiteral(" entries measured") +
            (m_result.unreadableFolders
                 ? QStringLiteral(", ") + QLocale().toString(m_result.unreadableFolders) +
                       QStringLiteral(" folder(s) could not be read (hatched on the map).")
                 : QStringLiteral(".")));
        break;
    // Here and in the next case m_tree is left alone: after a cancelled or failed measurement the
    // earlier map and its selection stay usable.
    case MeasureResult::Cancelled:
        StatusLine->setText(QStringLiteral("Cancelled."));
        break;
    case MeasureResult::CannotOpen:
        StatusLine->setText(QStringLiteral("Cannot read '") + PathCodec::DisplayText(m_measuring) +
                            QStringLiteral("'."));
        break;
    }
    // After a new tree this disables the buttons and clears the highlighted rows; otherwise it
    // confirms the selection that was kept.
    FollowSelection();
    Q_EMIT MeasureEnded();
}

bool SpaceMapWindow::Apparent() const {
    return ApparentOption->isChecked();
}

void SpaceMapWindow::ShowShown() {
    // The size option can be switched before anything has been measured.
    if (!m_tree) {
        ShownLabel->clear();
        return;
    }
    const quint32 shown = Map->Shown();
    ShownLabel->setText(PathCodec::DisplayText(m_tree->Path(shown)) + QStringLiteral("   ") +
                        FullSizeText(m_tree->Node(shown).bytes(Apparent())));
    FillLists();
}

void SpaceMapWindow::FillLists() {
    FillList(LargestFolders, true);
    FillList(LargestFiles, false);
}

void SpaceMapWindow::FillList(QTreeView* list, bool folders) {
    // The rollback restores the former value instead of setting false, so the guard may be nested.
    // While it holds, a current-row change caused by the refill is not taken for a choice.
    const QScopedValueRollback<bool> syncing(m_syncingLists, true);
    // The tree is tested before Shown is asked for; a null tree gives an empty list.
    static_cast<LargestEntriesModel*>(list->model())
        ->Fill(m_tree.get(), m_tree ? Map->Shown() : 0, folders, Apparent(), ListLength);
}

void SpaceMapWindow::ListClicked(const QModelIndex& index) {
    SelectNode(index.data(LargestEntriesModel::NodeRole).toUInt());
}

void SpaceMapWindow::SelectNode(quint32 node) {
    // A number outside the tree means no selection, so callers may pass SpaceNode::NoNode to clear
    // it.
    m_selected = (m_tree && node < m_tree->Count()) ? node : SpaceNode::NoNode;
    // This can drop the selection again if the entry is gone, hence the second test before its
    // path and size are shown.
    FollowSelection();
    if (m_selected != SpaceNode::NoNode)
        ShowHover(m_selected);
}

// Brings buttons, map and lists in line with m_selected, and must run after each change to it or
// to what is gone from the tree.
void SpaceMapWindow::FollowSelection() {
    const bool any = m_tree && m_selected != SpaceNode::NoNode && !m_tree->Gone(m_selected);
    if (!any)
        m_selected = SpaceNode::NoNode;
    for (QPushButton* b : {OpenButton, OpenFolderButton, PropertiesButton, RecycleButton})
        b->setEnabled(any);
    Map->SetMarked(m_selected);
    // A row stays highlighted only while it is the selected entry: the other list's row, or a
    // row left from before a removal, would show one entry while the buttons act on another.
    const QScopedValueRollback<bool> syncing(m_syncingLists, true);
    for (QTreeView* list : {LargestFolders, LargestFiles}) {
        // An entry chosen on the map need not be among the rows: one that is not in the list gives
        // -1, and the list then shows no selection although the buttons work.
        const int row =
            any ? static_cast<LargestEntriesModel*>(list->model())->RowOf(m_selected) : -1;
        // Clearing the selection model drops the current row as well as the highlight, so moving
        // back to that row counts as a change and selects it again.
        if (row >= 0)
            list->setCurrentIndex(list->model()->index(row, 0));
        else
            list->selectionModel()->clear();
    }
}

// Without a folder's final "/": the shell services and Properties take a folder as an entry.
QString SpaceMapWindow::SelectedPath() const {
    if (!m_tree || m_selected == SpaceNode::NoNode)
        return QString();
    QString path = m_tree->Path(m_selected);
    // "/home/a/" becomes "/home/a", while the root "/" is kept, as chopping it would leave an
    // empty path.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

void SpaceMapWindow::ShowHover(quint32 node) {
    // SpaceNode::NoNode, for no entry, empties the line.
    if (!m_tree || node == SpaceNode::NoNode) {
        StatusLine->clear();
        return;
    }
    const SpaceNode& n = m_tree->Node(node);
    QString text = PathCodec::DisplayText(m_tree->Path(node)) + QStringLiteral("   ") +
                   FullSizeText(n.bytes(Apparent()));
    if (n.flags & SpaceNode::Unreadable)
        text += QStringLiteral("   (could not be read)");
    StatusLine->setText(text);
}

void SpaceMapWindow::Recycle() {
    if (!m_tree || m_selected == SpaceNode::NoNode)
        return;
    // The tree is passed along with the node because the steps below ask it what is gone.
    const SpaceRecycleResult result = RecycleFromMap(*m_tree, m_selected);
    if (result.code == SpaceRecycleResult::Done || result.code == SpaceRecycleResult::Gone) {
        // The text needs the path, so it is made before m_selected is reset below.
        if (result.code == SpaceRecycleResult::Done)
            StatusLine->setText(QStringLiteral("Sent to the Recycle Bin: ") +
                                PathCodec::DisplayText(m_tree->Path(m_selected)));
        // The entry is off the map either way: no row, no rectangle and no selection may
        // still stand for it.
        m_selected = SpaceNode::NoNode;
        // Recycling the shown folder itself leaves nothing to show: back to its parent.
        quint32 shown = Map->Shown();
        // Climbs past every folder that is gone: if "/a/b/" is shown and was recycled, the map
        // goes to "/a/". Node 0 ends the climb, whatever its state.
        while (shown != 0 && m_tree->Gone(shown))
            shown = m_tree->Parent(shown);
        Map->SetShown(shown);
        // The shown folder is often still the same one, so the map is told of the change and the
        // lists are refilled explicitly instead of counting on ShownChanged.
        Map->TreeChanged();
        ShowShown();
        FollowSelection();
        // Success is told in the status line alone. An entry found to be gone has been taken off
        // the map too, but still gets the message box below; with other results the map and the
        // selection stay as they were.
        if (result.code == SpaceRecycleResult::Done)
            return;
    }
    QMessageBox box(result.code == SpaceRecycleResult::Failed ? QMessageBox::Critical
                                                              : QMessageBox::Information,
                    QStringLiteral("Tidymoor"), result.message, QMessageBox::Ok, this);
    box.exec();
}

bool SpaceMapWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* list = watched == LargestFolders || watched == LargestFiles
                     ? static_cast<QTreeView*>(watched)
                     : nullptr;
    if (list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = list->currentIndex();
        // Return and the keypad's Enter are separate keys in Qt. Without a current row the key
        // goes on to the list as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
            if (list == LargestFolders) {
                Map->SetShown(current.data(LargestEntriesModel::NodeRole).toUInt());
            } else {
                // Selects first, because OpenSelected works on m_selected and not on the list's
                // row.
                ListClicked(current);
                OpenSelected();
            }
            // Consumes the key, so that the view does not handle the same press as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpaceMapWindow::closeEvent(QCloseEvent* event) {
    // The worker writes into this window's members: it must end before the window can go.
    if (m_worker) {
        // The GUI thread blocks here until the worker has seen the flag and returned. m_worker
        // stays set: the queued signal still brings Finished afterwards, or the destructor deletes
        // the thread if the window goes first.
        m_cancel = true;
        m_worker->wait();
    }
    QWidget::closeEvent(event);
}

// The owner must not be null. It is the window's parent and deletes it, and only its direct
// children are searched, so each owner has a Space Map of its own.
SpaceMapWindow* ShowSpaceMap(QWidget* owner) {
    auto* window = owner->findChild<SpaceMapWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new SpaceMapWindow(owner);
        // Done only for a new window, so one that is brought back keeps the size and place the
        // user gave it.
        window->FitToScreen();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
