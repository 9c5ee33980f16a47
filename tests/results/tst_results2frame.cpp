// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixture.h"
#include "GridTestHost.h"
#include "Screenshot.h"
#include "TestFixture.h"

#include "platform/FakePlatform.h"
#include "results/GridWindowModel.h"
#include "results/Results2Frame.h"
#include "results/SearchSummary.h"
#include "results/SummaryFields.h"
#include "search/SearchLog.h"
#include "search/SearchTexts.h"
#include "search/Settings.h"
#include "search/TextFormats.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace GridFixture;

namespace {

// The file times a real file system cannot be given: a birth day, and no last access at all.
class TimesPlatform : public FakePlatform {
public:
    QHash<QString, QDate> creation;
    QSet<QString> accessUnknown;

    bool Describe(const QString& path, FindData& out) override {
        if (!FakePlatform::Describe(path, out))
            return false;
        if (creation.contains(path))
            out.creationTime = AtLocalNoon(creation.value(path));
        if (accessUnknown.contains(path))
            out.lastAccessTime = RawTime();
        return true;
    }
};

const QDateTime LaunchTime(QDate(2024, 3, 4), QTime(14, 7));

QColor Fore(QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

} // namespace

// The results grid panel as the user works it: real clicks and keys over fixture tables of
// files with upper-case names.
class Results2FrameTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    TimesPlatform m_platform;
    GridTestHost m_host;
    std::unique_ptr<Results2Frame> m_frame;

    Results2Frame& Frame() { return *m_frame; }
    ResultsGrid& Grid() { return m_frame->Grid(); }

    // What the File Search launch does once the walk found something.
    void ShowGrid(int searchMode = 1) {
        m_fresh.Run().Mode = SearchModeCode(searchMode);
        SummaryPanel().CriteriaLabel =
            QStringLiteral("*.TXT that haven't been used since 3/4/2024");
        SummaryPanel().ResultsInfo =
            ResultsInfoText(SummaryPanel().CriteriaLabel, m_fresh.Run().Counters);
        QVERIFY(OpenSearchLog({QStringLiteral(" *.TXT")}, ResultsHeading::WithColon, LaunchTime));
        m_frame->FillResultsGrid(GridFill::First);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    QString Path(int row) const {
        return m_fresh.Run().Table.Cell(row, 1) + m_fresh.Run().Table.Cell(row, 0);
    }
    QString Shown(int row) const { return Path(row).toLower(); }
    int EnabledChecks() {
        int n = 0;
        for (int row = 0; row < ResultsGrid::VisibleRows; ++row)
            n += CheckEnabled(Frame(), row) ? 1 : 0;
        return n;
    }
    static QWidget* window(QWidget* w) { return w->window(); }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // The status text the mouse over w leaves, not counting the panel's own paint text.
    QString Hover(QWidget* w, QPoint at = {}) {
        if (at.isNull())
            at = w->rect().center();
        // From somewhere else, so that the mouse really moves onto w.
        QTest::mouseMove(window(w), QPoint(1, 1));
        const qsizetype before = m_host.statusLines.size();
        QTest::mouseMove(w, at);
        QStringList shown = m_host.statusLines.mid(before);
        shown.removeAll(FoldersMatchedText(m_fresh.Run().Counters));
        return shown.isEmpty() ? QStringLiteral("(nothing)") : shown.last();
    }
    QWidget* HeaderCells() { return Frame().ResultsView->horizontalHeader()->viewport(); }
    QPoint HeaderCentre(int column) {
        const QHeaderView* header = Frame().ResultsView->horizontalHeader();
        return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                header->height() / 2};
    }
    static QByteArray Log() { return ClosedSearchLog(); }
    static QStringList LogHead() { return SearchLogHead(LaunchTime, {" *.TXT"}); }

    FreshProgram m_fresh; // last: it ends before what it installed

private Q_SLOTS:
    void initTestCase() { QVERIFY(GridFixture::StartTestCase(m_fresh)); }
    void init() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/Search ROOT/");
        QDir().mkpath(m_root);
        m_fresh.SetEnv("XDG_DATA_HOME", (m_dir.path() + "/xdg").toUtf8());
        m_fresh.UsePlatform(m_platform);
        m_host = GridTestHost();
        m_fresh.UseHost(m_host);
        m_fresh.Renew();
        m_fresh.Run().Idle = true;
        m_frame = std::make_unique<Results2Frame>(m_fresh.Run(), nullptr);
        // Every fill, scroll and check below keeps to the item models' rules.
        new QAbstractItemModelTester(m_frame->ResultsView->model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_frame.get());
        new QAbstractItemModelTester(
            &qobject_cast<GridWindowModel*>(m_frame->ResultsView->model())->Files(),
            QAbstractItemModelTester::FailureReportingMode::QtTest, m_frame.get());
        m_frame->PrepareAtLoad();
    }
    void cleanup() {
        m_frame.reset();
        m_fresh.EndTest();
        m_platform.Reset();
        m_platform.creation.clear();
        m_platform.accessUnknown.clear();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void fillAndScroll_data() {
        QTest::addColumn<int>("files");
        QTest::newRow("1 file") << 1;
        QTest::newRow("8 files") << 8;
        QTest::newRow("9 files") << 9;
        QTest::newRow("20 files") << 20;
    }
    // Eight rows of controls whatever the table; the scroll bar reaches the last file alone in
    // visible row 0, and scrolling back refills the first rows.
    void fillAndScroll() {
        QFETCH(int, files);
        AddFiles(m_fresh.Run(), m_root + "Sub DIR/", files);
        ShowGrid();

        QCOMPARE(EnabledChecks(), qMin(files, 8));
        QCOMPARE(Frame().SearchScroll->isEnabled(), files > 8);
        QCOMPARE(Frame().SearchScroll->maximum(), files - 1);
        QCOMPARE(Text(Frame(), 0, GridWindowModel::NameColumn), QStringLiteral("file00.txt"));
        QCOMPARE(Grid().Row(0).locationTag, (m_root + "Sub DIR/").toLower());
        QCOMPARE(Text(Frame(), 0, GridWindowModel::LocationColumn),
                 Frame().FitToWidth(Grid().Row(0).locationTag, 2));
        QCOMPARE(Text(Frame(), 0, GridWindowModel::SizeColumn), QStringLiteral("100"));
        QCOMPARE(Text(Frame(), 0, GridWindowModel::DateColumn), DayText(QDate::currentDate()));
        for (int i = files; i < 8; ++i) {
            QVERIFY(Text(Frame(), i, GridWindowModel::NameColumn).isEmpty());
            QVERIFY(!CheckEnabled(Frame(), i));
        }
        if (files <= 8)
            return;

        Frame().SearchScroll->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(Grid().ScrollValue(), files - 1);
        QCOMPARE(Text(Frame(), 0, GridWindowModel::NameColumn),
                 QStringLiteral("file%1.txt").arg(files - 1, 2, 10, QLatin1Char('0')));
        QCOMPARE(EnabledChecks(), 1);
        for (int i = 1; i < 8; ++i)
            QVERIFY(Text(Frame(), i, GridWindowModel::LocationColumn).isEmpty());

        Frame().SearchScroll->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(Text(Frame(), 7, GridWindowModel::NameColumn), QStringLiteral("file07.txt"));
        QCOMPARE(EnabledChecks(), 8);
    }

    void dateHeader_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("header");
        QTest::newRow("not used since") << 1 << "Access";
        QTest::newRow("used since") << 2 << "Access";
        QTest::newRow("modified on") << 3 << "Modified";
        QTest::newRow("created on") << 4 << "Created";
        QTest::newRow("never used") << 5 << "Access";
        QTest::newRow("Quick Clean review") << 9 << "Access";
    }
    void dateHeader() {
        QFETCH(int, mode);
        QFETCH(QString, header);
        // An earlier search left another header.
        m_fresh.Run().Mode = mode == 3 ? SearchModeCode::CreatedOn : SearchModeCode::ModifiedOn;
        Grid().FillResultsGrid(GridFill::First);
        AddFiles(m_fresh.Run(), m_root, 1);
        ShowGrid(mode);
        QCOMPARE(Frame()
                     .ResultsView->model()
                     ->headerData(GridWindowModel::DateColumn, Qt::Horizontal)
                     .toString(),
                 header);
    }

    // A click selects a row in blue with white text and shows the file's details and icon; a
    // click on an empty row empties the full path and hides the icon.
    void selectionColoursAndFullPath() {
        AddFile(m_fresh.Run(), m_root + "Docs/REPORT 2024.TXT", 1200);
        AddFile(m_fresh.Run(), m_root + "Docs/Old/NOTES.TXT", 300);
        AddFile(m_fresh.Run(), m_root + "MIXED Case/Read ME.txt", 10);
        ShowGrid();

        ClickRow(Frame(), 1);
        for (int column = GridWindowModel::NameColumn; column <= GridWindowModel::SizeColumn;
             ++column) {
            QCOMPARE(Back(Frame(), 1, column), QColor(0, 0, 255));
            QCOMPARE(Fore(Frame(), 1, column), QColor(Qt::white));
        }
        // The box keeps its row's stripe.
        QCOMPARE(Back(Frame(), 1, GridWindowModel::CheckColumn), QColor(0xe0, 0xe0, 0xe0));
        QCOMPARE(Back(Frame(), 0, GridWindowModel::NameColumn), QColor(Qt::white));
        QCOMPARE(Back(Frame(), 3, GridWindowModel::NameColumn), QColor(0xe0, 0xe0, 0xe0));
        QCOMPARE(Frame().FullPath->text(), (m_root + "docs/old/notes.txt").toLower());
        QVERIFY(Frame().ResultsInfo->toPlainText().startsWith(
            (m_root + "Docs/Old/NOTES.TXT").toUpper()));
        QVERIFY(Frame().IconPicture->isVisible());
        QVERIFY(!Frame().DummyLabel->text().trimmed().isEmpty());
        QVERIFY(Frame().FoldersIcon->isVisible());
        QCOMPARE(Grid().SelectedPath(), m_root + "Docs/Old/NOTES.TXT");

        ClickCell(Frame(), 2, GridWindowModel::DateColumn);
        QCOMPARE(Back(Frame(), 1, GridWindowModel::NameColumn), QColor(0xe0, 0xe0, 0xe0));
        QCOMPARE(Fore(Frame(), 1, GridWindowModel::NameColumn), QColor(Qt::black));
        QCOMPARE(Frame().FullPath->text(), (m_root + "mixed case/read me.txt").toLower());
        SaveScreenshot(&Frame(), "results-grid-selected");

        ClickCell(Frame(), 5, GridWindowModel::LocationColumn);
        QCOMPARE(Back(Frame(), 5, GridWindowModel::LocationColumn), QColor(0, 0, 255));
        QVERIFY(Frame().FullPath->text().isEmpty());
        QVERIFY(!Frame().IconPicture->isVisible());
        QCOMPARE(Frame().ResultsInfo->toPlainText(),
                 ResultsInfoText(SummaryPanel().CriteriaLabel, m_fresh.Run().Counters)
                     .replace("\r\n", "\n"));
    }

    // Arrow keys at the edges of the view and of the table; keys show the summary, not the
    // details, and leave the icon alone.
    void arrowKeys() {
        AddFiles(m_fresh.Run(), m_root, 20);
        ShowGrid();
        QWidget* grid = Frame().ResultsView;

        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(Grid().GridSelection(), 1);
        QCOMPARE(Frame().FullPath->text(), Shown(1));
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(Grid().GridSelection(), 0);
        QCOMPARE(Grid().ScrollValue(), 0);
        QCOMPARE(Frame().FullPath->text(), Shown(0));

        ClickRow(Frame(), 7);
        QVERIFY(Frame().IconPicture->isVisible());
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(Grid().GridSelection(), 7);
        QCOMPARE(Grid().ScrollValue(), 1);
        QCOMPARE(Frame().FullPath->text(), Shown(8));
        QCOMPARE(Back(Frame(), 7, GridWindowModel::NameColumn), QColor(0, 0, 255));
        QVERIFY(Frame().ResultsInfo->toPlainText().startsWith("The files below match"));
        QVERIFY(Frame().IconPicture->isVisible());

        for (int i = 0; i < 7; ++i)
            QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(Grid().GridSelection(), 0);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(Grid().ScrollValue(), 0);
        QCOMPARE(Grid().GridSelection(), 0);
        QCOMPARE(Frame().FullPath->text(), Shown(0));

        Frame().SearchScroll->triggerAction(QAbstractSlider::SliderToMaximum);
        ClickRow(Frame(), 7);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(Grid().ScrollValue(), 19);
        QCOMPARE(Grid().GridSelection(), 7);

        // Other keys do nothing.
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(Grid().GridSelection(), 7);
    }

    // Scrolling keeps the highlight on its visible row, which then shows another file.
    void scrollKeepsHighlight() {
        AddFiles(m_fresh.Run(), m_root, 12);
        ShowGrid();
        ClickCell(Frame(), 3, GridWindowModel::SizeColumn);
        Frame().SearchScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(Grid().GridSelection(), 3);
        QCOMPARE(Back(Frame(), 3, GridWindowModel::SizeColumn), QColor(0, 0, 255));
        QCOMPARE(Frame().FullPath->text(), Shown(4));
        Frame().SearchScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(Grid().ScrollValue(), 8);
        QCOMPARE(Frame().FullPath->text(), Shown(11));
    }

    // Check all, uncheck one, check all again: the toggle is not worked out from the boxes, so
    // the second click takes every check off. The marks live in column 5.
    void checkAllToggle() {
        AddFiles(m_fresh.Run(), m_root, 10);
        ShowGrid();
        Frame().SearchScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        ClickRow(Frame(), 0);
        QCOMPARE(Hover(Frame().CheckButton),
                 QStringLiteral("Click here to place a check next to all the following files."));

        Click(Frame().CheckButton);
        for (int r = 0; r < 10; ++r)
            QCOMPARE(m_fresh.Run().Table.Cell(r, 5), QStringLiteral("1"));
        QCOMPARE(Grid().ScrollValue(), 0);
        QCOMPARE(Grid().GridSelection(), 0);
        QVERIFY(!Frame().IconPicture->isVisible());
        for (int row = 0; row < ResultsGrid::VisibleRows; ++row)
            QVERIFY(Checked(Frame(), row));
        QCOMPARE(Hover(Frame().CheckButton),
                 QStringLiteral("Click here again to remove all the checks."));

        Frame().SearchScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        ClickCheck(Frame(), 2);
        QCOMPARE(m_fresh.Run().Table.Cell(3, 5), QStringLiteral("0"));
        QCOMPARE(m_fresh.Run().Table.Cell(2, 5), QStringLiteral("1"));

        Click(Frame().CheckButton);
        for (int r = 0; r < 10; ++r)
            QCOMPARE(m_fresh.Run().Table.Cell(r, 5), QStringLiteral("0"));
        for (int row = 0; row < ResultsGrid::VisibleRows; ++row)
            QVERIFY(!Checked(Frame(), row));
        QVERIFY(!Frame().Grid().CheckAllToggle());

        // A reset of the search (as the window passes it on) starts the toggle afresh.
        Click(Frame().CheckButton);
        QVERIFY(Frame().Grid().CheckAllToggle());
        Frame().PanelReset(PanelId::FileSearchFrame);
        QCOMPARE(Hover(Frame().CheckButton),
                 QStringLiteral("Click here to place a check next to all the following files."));
    }

    // The date and size columns hold their widest texts: a 13-digit size and a day of the
    // locale's form, each inside its own cell with the cells' 4 pixels of padding, the date
    // ending before the size begins.
    void dateAndSizeFit() {
        const QRect date = CellRect(Frame(), 0, GridWindowModel::DateColumn);
        const QRect size = CellRect(Frame(), 0, GridWindowModel::SizeColumn);
        const QFontMetrics metrics(Frame().font());
        const QString longest = QStringLiteral("1572864000000");
        QVERIFY(metrics.horizontalAdvance(longest) + 4 <= size.width());
        QVERIFY(metrics.horizontalAdvance(DayText(QDate(2028, 12, 28))) + 4 <= date.width());
        QVERIFY(date.right() < size.left());
        const QRect sizeInArea(Cells(Frame())->mapTo(Frame().GridArea, size.topLeft()),
                               size.size());
        QVERIFY(sizeInArea.right() < Frame().SearchScroll->geometry().left());
    }

    void fitToWidth_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("file name column") << int(ResultsGrid::FileNameColumn);
        QTest::newRow("location column") << int(ResultsGrid::LocationColumn);
    }
    // A text exactly as wide as its column is shown whole; one character more and it ends in
    // "...", within the column, with at least one character taken off.
    void fitToWidth() {
        QFETCH(int, kind);
        // The location column gives up width to the date and size columns; its limit is its
        // width.
        const int limit =
            kind == 1 ? 2040 / 15 : CellRect(Frame(), 0, GridWindowModel::LocationColumn).width();
        const QFontMetrics metrics(Frame().font());
        QString exact;
        for (int wide = 0; wide < 60 && exact.isEmpty(); ++wide) {
            // Lower case, as the grid shows every name.
            QString text(wide, QLatin1Char('m'));
            while (metrics.horizontalAdvance(text) < limit)
                text += QLatin1Char('i');
            if (metrics.horizontalAdvance(text) == limit)
                exact = text;
        }
        QVERIFY2(!exact.isEmpty(), "no text of exactly the column's width in this font");

        QCOMPARE(Frame().FitToWidth(exact, kind), exact);
        const QString wider = exact + QLatin1Char('i');
        const QString fitted = Frame().FitToWidth(wider, kind);
        QVERIFY(fitted.endsWith("..."));
        QVERIFY(metrics.horizontalAdvance(fitted) <= limit);
        QVERIFY(fitted.size() - 3 < wider.size());
        QVERIFY(wider.startsWith(fitted.chopped(3)));
        // The longest such start: one more character would not fit.
        QVERIFY(metrics.horizontalAdvance(wider.left(fitted.size() - 2) + "...") > limit);

        if (kind != ResultsGrid::FileNameColumn)
            return;
        // And in the grid, on files whose names are upper case on disk.
        AddFile(m_fresh.Run(), m_root + exact.toUpper(), 1);
        AddFile(m_fresh.Run(), m_root + wider.toUpper(), 1);
        ShowGrid();
        QCOMPARE(Text(Frame(), 0, GridWindowModel::NameColumn), exact.toLower());
        QVERIFY(Text(Frame(), 1, GridWindowModel::NameColumn).endsWith("..."));
        ClickRow(Frame(), 1);
        QCOMPARE(Frame().FullPath->text(), (m_root + wider).toLower());
        QCOMPARE(Grid().SelectedPath(), m_root + wider.toUpper());
    }

    // Recycle All with nothing checked: every row is logged as ignored, nothing is removed, and
    // the summary panel takes over with Done.
    void recycleAllNothingChecked() {
        AddFile(m_fresh.Run(), m_root + "A/ONE.TXT", 10);
        AddFile(m_fresh.Run(), m_root + "B/TWO.TXT", 5000);
        AddFile(m_fresh.Run(), m_root + "THREE.TXT", 0);
        m_platform.SetFreeSpace(m_platform.MountRootOf(m_root), FreeSpaceBasic{1, 4096, 0, 100});
        ShowGrid();
        // What the line said before (the hint of whatever the mouse rests on) is not the run's.
        const qsizetype before = m_host.statusLines.size();
        Click(Frame().Results2Button[4]);

        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, 3);
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 0);
        for (int r = 0; r < 3; ++r)
            QVERIFY(QFile::exists(Path(r)));
        QStringList log = LogHead();
        const QStringList sizes{"10", "5000", "0"};
        const QStringList actual{" 4096", " 8192", " 0"};
        for (int r = 0; r < 3; ++r)
            log << "#" + NumberText(r + 1) << " " + Path(r).toLower() << " File size: " + sizes[r]
                << " Actual space used: " + actual[r] << " ACTION: Ignored"
                << ""
                << "";
        log << ""
            << "Files matching the file type(s) specified:  3"
            << "Matching the search criteria:  3"
            << "Total space reclaimed:  0"
            << "Files removed:  0"
            << "Files ignored:  3";
        QCOMPARE(Log(), CrLfLines(log));
        QVERIFY(!SearchLogIsOpen());
        QVERIFY(m_host.hidden.contains(PanelId::Results2Frame));
        QCOMPARE(SummaryButtonCaption(SummaryPanel().RunState), QStringLiteral("&Done"));
        QVERIFY(SummaryPanel().SRButton0Enabled);
        QCOMPARE(m_host.statusLines.value(before), QStringLiteral("Working..."));
        QCOMPARE(m_host.LastStatus(), QStringLiteral("Done."));
        QVERIFY(m_host.counterRefreshes >= 3);
        QCOMPARE(EnabledChecks(), 0);
        QCOMPARE(Grid().GridSelection(), ResultsGrid::NoSelection);
        QCOMPARE(m_fresh.Run().Table.RowCount(), 3);
    }

    // Checked rows go to the trash and count; a checked file that is gone by then is counted as
    // ignored, logged as gone and told once, and the run goes on.
    void recycleAllChecked() {
        AddFile(m_fresh.Run(), m_root + "KEEP.TXT", 10);
        AddFile(m_fresh.Run(), m_root + "BIN ME.TXT", 5000);
        AddFile(m_fresh.Run(), m_root + "GONE.TXT", 20);
        m_platform.SetFreeSpace(m_platform.MountRootOf(m_root), FreeSpaceBasic{1, 4096, 0, 100});
        ShowGrid();
        ClickCheck(Frame(), 1);
        ClickCheck(Frame(), 2);
        QVERIFY(QFile::remove(Path(2)));
        Click(Frame().Results2Button[4]);

        QVERIFY(QFile::exists(Path(0)));
        QVERIFY(!QFile::exists(Path(1)));
        QVERIFY(QFile::exists(m_dir.path() + "/xdg/Trash/files/BIN ME.TXT"));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 1);
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, 2);
        QCOMPARE(m_fresh.Run().Counters.BytesReclaimed, 8192);
        const QList<QByteArray> lines = Log().split('\n');
        QCOMPARE(lines.count(" ACTION: Recycle Bin\r"), 1);
        QCOMPARE(lines.count(" ACTION: Ignored\r"), 1);
        QCOMPARE(lines.count(" ACTION: Already gone\r"), 1);
        QVERIFY(lines.contains(QByteArray("Total space reclaimed:  8192\r")));
        QCOMPARE(m_host.messages, QStringList{"'" + Path(2) + "' is already gone."});
    }

    // Checked rows whose file is not the one found are left alone, each logged with its own
    // reason rather than as a row the user skipped, and each told once.
    void refusedRowsKeepTheirReason_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("done");
        QTest::newRow("Recycle All") << 4 << " ACTION: Recycle Bin";
        QTest::newRow("Delete All") << 5 << " ACTION: Deleted";
    }
    void refusedRowsKeepTheirReason() {
        QFETCH(int, button);
        QFETCH(QString, done);
        AddFile(m_fresh.Run(), m_root + "UNCHECKED GONE.TXT", 10);
        AddFile(m_fresh.Run(), m_root + "CHANGED.TXT", 10);
        AddFile(m_fresh.Run(), m_root + "GONE.TXT", 10);
        AddFile(m_fresh.Run(), m_root + "BIN ME.TXT", 10);
        ResultTable& table = m_fresh.Run().Table;
        for (int r = 0; r < table.RowCount(); ++r)
            table.SetIdentity(r, IdentityOfPath(Path(r)));
        ThePreferences().ShowRemoveWarning = false;
        ShowGrid();
        for (int r = 1; r < 4; ++r)
            ClickCheck(Frame(), r);
        QVERIFY(QFile::remove(Path(0)));
        WriteFixture(Path(1), "rewritten");
        QVERIFY(QFile::remove(Path(2)));
        Click(Frame().Results2Button[size_t(button)]);

        QCOMPARE(ReadAll(Path(1)), QByteArray("rewritten"));
        QVERIFY(!QFile::exists(Path(3)));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, 1);
        QCOMPARE(m_fresh.Run().Counters.IgnoredCount, 3);
        QCOMPARE(m_host.messages,
                 (QStringList{"'" + Path(1) + "' has changed since the search and was left alone.",
                              "'" + Path(2) + "' is already gone."}));
        QStringList actions;
        for (const QByteArray& line : Log().split('\n'))
            if (line.startsWith(" ACTION: "))
                actions << QString::fromUtf8(line.chopped(1));
        QCOMPARE(actions, (QStringList{" ACTION: Ignored", " ACTION: Changed since the search",
                                       " ACTION: Already gone", done}));
    }

    // A row whose file was deleted after the search: one message, the right one, and the
    // details box keeps the summary, as it has no file to describe.
    void clickOnGoneFile() {
        AddFile(m_fresh.Run(), m_root + "HERE.TXT", 10);
        AddFile(m_fresh.Run(), m_root + "GONE.TXT", 10);
        ShowGrid();
        const QString summary = Grid().ResultsInfo();
        QVERIFY(QFile::remove(Path(1)));
        ClickRow(Frame(), 1);
        QCOMPARE(m_host.messages, QStringList{"'" + Path(1) + "' is already gone."});
        QCOMPARE(Grid().ResultsInfo(), summary);
        QCOMPARE(Frame().ResultsInfo->toPlainText(), QString(summary).remove(QLatin1Char('\r')));
        QVERIFY(!Grid().IconPictureVisible());
        QVERIFY(Frame().IconPicture->isHidden());
        QCOMPARE(Grid().FullPath(), Shown(1));
        SaveScreenshot(&Frame(), "results-grid-gone-file");

        // The file that is there still shows its details.
        ClickRow(Frame(), 0);
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY(Grid().ResultsInfo().startsWith(Path(0).toUpper() + "\r\nLast Accessed On:"));
        QVERIFY(Grid().IconPictureVisible());
    }

    void deleteAll_data() {
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("warning, Yes") << true << 1 << true;
        QTest::newRow("warning, No") << true << 2 << false;
        QTest::newRow("no warning") << false << 2 << true;
    }
    // Delete All asks through the message form with tag "2" only while its warning is on; No
    // changes nothing and the grid stays.
    void deleteAll() {
        QFETCH(bool, warning);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        AddFile(m_fresh.Run(), m_root + "DELETE ME.TXT", 10);
        AddFile(m_fresh.Run(), m_root + "LEAVE ME.TXT", 10);
        ShowGrid();
        ThePreferences().ShowRemoveWarning = warning;
        m_host.formAnswer = answer;
        ClickCheck(Frame(), 0);
        Click(Frame().Results2Button[5]);

        QCOMPARE(m_host.questions.size(), warning ? 1 : 0);
        if (warning)
            QCOMPARE(m_host.questions.first(),
                     QStringLiteral("2: This will permanently remove the files you have "
                                    "checked. Do you wish to continue?"));
        QCOMPARE(QFile::exists(Path(0)), !deleted);
        QVERIFY(QFile::exists(Path(1)));
        QVERIFY(!QFile::exists(m_dir.path() + "/xdg/Trash/files/DELETE ME.TXT"));
        QCOMPARE(m_fresh.Run().Counters.RemovedCount, deleted ? 1 : 0);
        QCOMPARE(m_host.hidden.contains(PanelId::Results2Frame), deleted);
        QCOMPARE(SearchLogIsOpen(), !deleted);
        if (!deleted) {
            QCOMPARE(m_fresh.Run().Table.Cell(0, 5), QStringLiteral("1"));
            QCOMPARE(EnabledChecks(), 2);
        } else {
            QVERIFY(Log().contains(" ACTION: Deleted\r\n"));
        }
    }

    void exploreThenClose_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("File Search") << 1;
        QTest::newRow("Quick Clean review") << 9;
    }
    // Explore opens the file as it is on disk and arms the restore; Close puts the day back,
    // closes the log without entries and resets the tools.
    void exploreThenClose() {
        QFETCH(int, mode);
        const QDate day = QDate::currentDate().addDays(-40);
        AddFile(m_fresh.Run(), m_root + "Letters/TO MUM.TXT", 10, day);
        ShowGrid(mode);
        ClickRow(Frame(), 0);
        Click(Frame().Results2Button[1]);

        QCOMPARE(m_platform.ShellCalls().size(), 1);
        QCOMPARE(m_platform.ShellCalls().first().function, QStringLiteral("OpenAssociated"));
        QCOMPARE(m_platform.ShellCalls().first().path, m_root + "Letters/TO MUM.TXT");
        QVERIFY(m_fresh.Run().RestoreAccessDate);
        QCOMPARE(Grid().RememberedPath(), m_root + "Letters/TO MUM.TXT");
        // The program that opened it read it today.
        QVERIFY(SetFileTimes(Path(0), DaysFromToday(0), QDateTime::currentDateTime()));

        Click(Frame().Results2Button[0]);
        FindData fd;
        QVERIFY(m_platform.Describe(m_root + "Letters/TO MUM.TXT", fd));
        QCOMPARE(FileTimeDay(fd.lastAccessTime), day);
        QCOMPARE(Log(), CrLfLines(LogHead()));
        QVERIFY(m_host.hidden.contains(PanelId::ResultsFrame));
        QVERIFY(m_host.hidden.contains(PanelId::Results2Frame));
        QCOMPARE(m_host.toolbarModes, QList<int>{1});
        QCOMPARE(m_fresh.Run().Table.RowCount(), 0);
        QVERIFY(!m_fresh.Run().RestoreAccessDate);
        QVERIFY(Frame().FullPath->text().isEmpty());
    }

    void exploreOpenWith_data() {
        QTest::addColumn<bool>("dayKnown");
        QTest::newRow("a day to put back") << true;
        QTest::newRow("the day is unknown") << false;
    }
    // A file without a program of its own gets the Open With dialog, and the restore is armed
    // only when its row holds a day.
    void exploreOpenWith() {
        QFETCH(bool, dayKnown);
        AddFile(m_fresh.Run(), m_root + "DATA.XYZ", 10);
        if (!dayKnown)
            m_fresh.Run().Table.Cell(0, 6) = m_fresh.Run().Table.Cell(0, 2) = " Unknown";
        m_platform.SetOpenResult(m_root + "DATA.XYZ", 31);
        ShowGrid();
        ClickCell(Frame(), 0, GridWindowModel::SizeColumn);
        Click(Frame().FullPath);
        QCOMPARE(m_host.openWith, QStringList{m_root + "DATA.XYZ"});
        QCOMPARE(m_fresh.Run().RestoreAccessDate, dayKnown);
    }

    // Properties by the button, a double click on a row and the icon; the folder image opens
    // the row's real folder, and says so when it cannot.
    void propertiesAndFolder() {
        AddFile(m_fresh.Run(), m_root + "Music/SONG.MP3", 10);
        AddFile(m_fresh.Run(), m_root + "Video/CLIP.MP4", 10);
        ShowGrid();
        Click(Frame().Results2Button[2]);
        Click(Frame().Results2Button[1]);
        Click(Frame().Results2Button[3]);
        QCOMPARE(m_host.beeps, 3);
        QVERIFY(m_host.properties.isEmpty());
        QVERIFY(m_platform.ShellCalls().isEmpty());

        // A double click comes after the click of its first press.
        ClickCell(Frame(), 1, GridWindowModel::SizeColumn);
        QTest::mouseDClick(Cells(Frame()), Qt::LeftButton, {},
                           CellRect(Frame(), 1, GridWindowModel::SizeColumn).center());
        QCOMPARE(m_host.properties, QStringList{m_root + "Video/CLIP.MP4"});
        Click(Frame().IconPicture);
        Click(Frame().Results2Button[2]);
        QCOMPARE(m_host.properties.size(), 3);
        QCOMPARE(m_host.busy, (QList<bool>{true, false, true, false, true, false}));

        Click(Frame().FoldersIcon);
        QCOMPARE(m_platform.ShellCalls().last().path, m_root + "Video/");
        QCOMPARE(m_host.sleptMs, 0);
        m_platform.SetOpenResult(m_root + "Video/", 2);
        Click(Frame().FoldersIcon);
        QCOMPARE(m_host.beeps, 4);
        QCOMPARE(m_host.LastStatus(), QStringLiteral("Tidymoor was unable to open this folder."));
        QCOMPARE(m_host.sleptMs, 1000);

        // An empty row keeps no folder.
        ClickRow(Frame(), 6);
        Click(Frame().FoldersIcon);
        QCOMPARE(m_host.beeps, 5);
    }

    // The details of the selected file, compared whole.
    void detailsText() {
        const QString path = m_root + "Reports/Q1 SUMMARY.TXT";
        AddFile(m_fresh.Run(), path, 5000, QDate(2024, 3, 4));
        m_platform.creation[path] = QDate(2023, 12, 25);
        m_platform.SetFreeSpace(m_platform.MountRootOf(path), FreeSpaceBasic{1, 4096, 0, 100});
        AddFile(m_fresh.Run(), m_root + "NO DATE.TXT", 0);
        m_platform.accessUnknown.insert(m_root + "NO DATE.TXT");
        ShowGrid();
        FindData fd;
        QVERIFY(m_platform.Describe(path, fd));
        const QString modified =
            QLocale().toString(FileTimeDay(fd.lastWriteTime), " ddd.  MMMM dd, yyyy");

        ClickRow(Frame(), 0);
        QCOMPARE(Grid().ResultsInfo(), path.toUpper() + "\r\n" +
                                           "Last Accessed On:\t Mon.  March 04, 2024\r\n"
                                           "Last Modified On:\t" +
                                           modified +
                                           "\r\n"
                                           "Created On:\t Mon.  December 25, 2023\r\n"
                                           "File Size:\t\t 5,000 bytes\r\n"
                                           "Actual Space Used:\t 8,192 bytes\r\n"
                                           "Space Wasted:\t 3,192 bytes\r\n"
                                           "Attributes: \t Normal\r\n"
                                           "Executable Type: \t Not an executable\r\n"
                                           "Version: \t\t N/A");
        // The lower half of the details, the box scrolled down as a user would.
        Frame().ResultsInfo->verticalScrollBar()->setValue(
            Frame().ResultsInfo->verticalScrollBar()->maximum());
        SaveScreenshot(&Frame(), "results-grid-details");

        ClickRow(Frame(), 1);
        QVERIFY(Grid().ResultsInfo().contains("\r\nLast Accessed On:\t Unknown\r\n"));
    }

    // Every hover text of the panel.
    void hoverTexts() {
        AddFiles(m_fresh.Run(), m_root, 2);
        ShowGrid();
        ClickRow(Frame(), 0);
        const QStringList buttons{"Click here to cancel the search.",
                                  "Click here to explore the selected file.",
                                  "Displays extended information about the selected file.",
                                  "Click here to move the selected file to a different location.",
                                  "Click here to send all the checked files to the Recycle Bin.",
                                  "Click here to delete all the checked files."};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Hover(Frame().Results2Button[size_t(i)]), buttons[i]);
        QCOMPARE(Hover(Cells(Frame()), CellRect(Frame(), 1, GridWindowModel::DateColumn).center()),
                 QStringLiteral("Click here for more information on this file."));
        QCOMPARE(Hover(Cells(Frame()), CellRect(Frame(), 4, GridWindowModel::CheckColumn).center()),
                 QStringLiteral("Place a check next to all the files you would like removed."));
        QCOMPARE(Hover(Frame().FoldersIcon),
                 QStringLiteral("Click here to view the selected folder with Windows Explorer."));
        QCOMPARE(Hover(Frame().IconPicture), Frame().DummyLabel->text());
        QVERIFY(Frame().DummyLabel->text().startsWith(' '));
        QCOMPARE(Hover(HeaderCells(), HeaderCentre(GridWindowModel::LocationColumn)), QString());
        QCOMPARE(Hover(Frame().FSDummy16, QPoint(3, 3)), QString());
        QCOMPARE(Hover(Frame().GridArea, QPoint(100, Frame().GridArea->height() - 2)), QString());

        m_fresh.Run().Counters.FolderMatchCount = 3;
        Frame().repaint();
        QTRY_COMPARE(m_host.statusLines.last(),
                     QStringLiteral("Done. 3 folder(s) contained matching file types."));
    }

    // Pictures move 30 twips right and down while held; the full path turns purple.
    void pressedLooks() {
        AddFiles(m_fresh.Run(), m_root, 1);
        ShowGrid();
        ClickRow(Frame(), 0);
        for (QWidget* picture : {static_cast<QWidget*>(Frame().FoldersIcon),
                                 static_cast<QWidget*>(Frame().IconPicture),
                                 static_cast<QWidget*>(Frame().CheckButton)}) {
            const QPoint home = picture->pos();
            QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(picture->pos(), home + QPoint(2, 2));
            // Released outside, the picture comes back without a click.
            QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(-20, -20));
            QCOMPARE(picture->pos(), home);
        }
        QCOMPARE(m_fresh.Run().Table.Cell(0, 5), QStringLiteral("0"));
        QTest::mousePress(Frame().FullPath, Qt::LeftButton, {}, QPoint(-20, 5));
        QCOMPARE(Fore(Frame().FullPath), QColor(0x80, 0x00, 0x80));
        QTest::mouseRelease(Frame().FullPath, Qt::LeftButton, {}, QPoint(-20, 5));
        QCOMPARE(Fore(Frame().FullPath), QColor(0, 0, 255));
        QVERIFY(m_platform.ShellCalls().isEmpty());
    }

    // Tab goes from the rows to the check-all, then box by box through the filled rows only,
    // each box selecting its row, and on to the buttons; Backtab walks back the same way.
    void tabThroughBoxes() {
        AddFiles(m_fresh.Run(), m_root, 3);
        ShowGrid();
        Frame().activateWindow();
        ClickRow(Frame(), 1);
        QTRY_VERIFY(Frame().ResultsView->hasFocus());
        QVERIFY(!Frame().FocusOnBox());
        const auto tab = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        const auto onBox = [this](int row) {
            return Frame().ResultsView->hasFocus() && Frame().FocusOnBox() &&
                   Grid().GridSelection() == row &&
                   Frame().ResultsView->currentIndex() ==
                       Cell(Frame(), row, GridWindowModel::CheckColumn);
        };
        tab(Qt::Key_Tab);
        QVERIFY(Frame().CheckButton->hasFocus());
        for (int row = 0; row < 3; ++row) {
            tab(Qt::Key_Tab);
            QVERIFY2(onBox(row), qPrintable(QString::number(row)));
        }
        // Space on a box checks its own row; the arrows move the box with the selection.
        tab(Qt::Key_Space);
        QCOMPARE(m_fresh.Run().Table.Cell(2, 5), QStringLiteral("1"));
        tab(Qt::Key_Up);
        QVERIFY(onBox(1));
        tab(Qt::Key_Down);
        tab(Qt::Key_Tab);
        QVERIFY(Frame().Results2Button[5]->hasFocus());
        tab(Qt::Key_Backtab);
        QVERIFY(onBox(2));
        for (int row = 1; row >= 0; --row) {
            tab(Qt::Key_Backtab);
            QVERIFY(onBox(row));
        }
        tab(Qt::Key_Backtab);
        QVERIFY(Frame().CheckButton->hasFocus());
        QCOMPARE(m_fresh.Run().Table.Cell(0, 5), QStringLiteral("0"));
    }

    // A screen reader meets the rows as a table: the boxes are checkable cells named by their
    // file, whose state follows the table's column 5 both ways; the texts are the cells'
    // names, whole where the column shortens them.
    void readAsTable() {
        const QString longName = QString(60, QLatin1Char('W')) + QStringLiteral(".TXT");
        AddFile(m_fresh.Run(), m_root + longName, 10);
        AddFile(m_fresh.Run(), m_root + "SECOND.TXT", 20);
        ShowGrid();
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Frame().ResultsView);
        QVERIFY(grid);
        QCOMPARE(grid->role(), QAccessible::Table);
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Files found"));
        QAccessibleTableInterface* table = grid->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 5);
        QCOMPARE(table->rowCount(), 8);

        QVERIFY(Text(Frame(), 0, GridWindowModel::NameColumn).endsWith("..."));
        QCOMPARE(table->cellAt(0, GridWindowModel::NameColumn)->text(QAccessible::Name),
                 longName.toLower());
        QCOMPARE(table->cellAt(1, GridWindowModel::SizeColumn)->text(QAccessible::Name),
                 QStringLiteral("20 bytes"));
        QAccessibleInterface* box = table->cellAt(1, GridWindowModel::CheckColumn);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("second.txt"));
        QVERIFY(box->state().checkable);
        QVERIFY(!box->state().checked);
        // A row past the end of the table offers no box to check.
        QAccessibleInterface* none = table->cellAt(5, GridWindowModel::CheckColumn);
        QCOMPARE(none->text(QAccessible::Name), QStringLiteral("Empty row"));
        QVERIFY(!none->state().checkable);

        ClickCheck(Frame(), 1);
        QVERIFY(table->cellAt(1, GridWindowModel::CheckColumn)->state().checked);
        // A check state set through the model, as a generic view or bridge sets it, is a click
        // on the box; an empty row's cannot be set.
        QAbstractItemModel* model = Frame().ResultsView->model();
        QVERIFY(model->setData(Cell(Frame(), 1, GridWindowModel::CheckColumn), Qt::Unchecked,
                               Qt::CheckStateRole));
        QVERIFY(!model->setData(Cell(Frame(), 5, GridWindowModel::CheckColumn), Qt::Checked,
                                Qt::CheckStateRole));
        QCOMPARE(m_fresh.Run().Table.Cell(1, 5), QStringLiteral("0"));
        QVERIFY(!Checked(Frame(), 1));
    }

    void checkThroughTheWindow_data() {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("row");
        QTest::newRow("top") << 0 << 2;
        QTest::newRow("scrolled") << 5 << 3;
        QTest::newRow("last file alone") << 19 << 0;
    }
    // Visible row i is the table's row at the scroll position plus i: what it shows, sorts by
    // and checks is that file's, and the check stays with the file when the rows move.
    void checkThroughTheWindow() {
        QFETCH(int, scroll);
        QFETCH(int, row);
        AddFiles(m_fresh.Run(), m_root, 20);
        ShowGrid();
        Frame().SearchScroll->setValue(scroll);
        QCOMPARE(Grid().ScrollValue(), scroll);
        const int file = scroll + row;
        QCOMPARE(Cell(Frame(), row, GridWindowModel::SizeColumn)
                     .data(ResultTableModel::SortRole)
                     .toLongLong(),
                 100 + file);
        QCOMPARE(
            Cell(Frame(), row, GridWindowModel::SizeColumn).data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("%1 bytes").arg(100 + file));

        QVERIFY(Frame().ResultsView->model()->setData(
            Cell(Frame(), row, GridWindowModel::CheckColumn), Qt::Checked, Qt::CheckStateRole));
        const ResultTable& table = m_fresh.Run().Table;
        for (int r = 0; r < table.RowCount(); ++r)
            QCOMPARE(table.IsChecked(r), r == file);
        QVERIFY(Checked(Frame(), row));
        QVERIFY(Grid().Row(row).checked);

        Frame().SearchScroll->setValue(scroll - 1);
        if (scroll > 0) {
            QVERIFY(Checked(Frame(), row + 1));
            QVERIFY(!Checked(Frame(), row));
        }
    }

    // The wheel over the rows scrolls them, as the scroll bar beside them does.
    void wheelScrolls() {
        AddFiles(m_fresh.Run(), m_root, 12);
        ShowGrid();
        QWheelEvent down(CellRect(Frame(), 2, GridWindowModel::NameColumn).center(),
                         Cells(Frame())->mapToGlobal(QPointF(0, 0)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Cells(Frame()), &down);
        QVERIFY(Grid().ScrollValue() > 0);
        QCOMPARE(Text(Frame(), 0, GridWindowModel::NameColumn),
                 QStringLiteral("file%1.txt").arg(Grid().ScrollValue(), 2, 10, QLatin1Char('0')));
    }

    // The panel never lets the details box keep the focus, and a header press only brings it
    // back to the panel.
    void focus() {
        AddFiles(m_fresh.Run(), m_root, 3);
        ShowGrid();
        Frame().activateWindow();
        ClickRow(Frame(), 2);
        QTRY_VERIFY(Frame().ResultsView->hasFocus());
        Frame().ResultsInfo->setFocus();
        QTRY_VERIFY(Frame().hasFocus());
        QTest::mouseClick(HeaderCells(), Qt::LeftButton, {},
                          HeaderCentre(GridWindowModel::NameColumn));
        QVERIFY(Frame().hasFocus());
        QCOMPARE(Grid().GridSelection(), 2); // headers do not sort or select
    }
};

QTEST_MAIN(Results2FrameTest)
#include "tst_results2frame.moc"
