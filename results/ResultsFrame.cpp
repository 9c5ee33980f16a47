// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsFrame.h"

#include "results/SearchSummary.h"
#include "results/SummaryFields.h"
#include "search/RunRecord.h"
#include "search/SearchTexts.h"
#include "search/TextFormats.h"
#include "ui/Look.h"
#include "ui/ShortcutFocus.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Builds the summary panel and keeps it in step with a search. Child labels carry the texts and
// captions, while the five counter values are painted straight onto the panel from the run's
// counters. ShowFields is the common path: the constructor, PanelReset, showEvent and a button
// click all go through it, and it copies SummaryPanel() into the widgets and asks for a repaint.
// Mouse moves over the panel or its filtered labels check again whether the run is idle and set
// the pointer to match.
const QColor Yellow(0xFF, 0xFF, 0x00);

QLabel* PanelLabel(QWidget* parent, const QString& text, const QRect& place, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    // Without tracking, a label hears of mouse moves only while a button is held, and eventFilter
    // would miss plain hovering.
    label->setMouseTracking(true);
    return label;
}

} // namespace

// Keeps a reference to run, which must outlive the panel. ShowFields at the end uses the labels
// and both buttons without null checks, so they all have to be created before it.
ResultsFrame::ResultsFrame(RunRecord& run, QWidget* parent) : QWidget(parent), m_run(run) {
    setObjectName(QStringLiteral("ResultsFrame"));
    setFixedSize(Twips(7200), Twips(4305));
    setMouseTracking(true);
    const QFont bold = ArialFont(TextSize::Normal, true);

    SRDummy[1] = PanelLabel(this, QString(), QRect(20, 6, 440, 56), bold);
    SRDummy[1]->setWordWrap(true);
    SRDummy[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QFont underlined = bold;
    underlined.setUnderline(true);
    SRDummy[2] =
        PanelLabel(this, QStringLiteral("Search Criteria:"), QRect(20, 64, 200, 16), underlined);

    CriteriaLabel = new QLabel(this);
    CriteriaLabel->setObjectName(QStringLiteral("CriteriaLabel"));
    CriteriaLabel->setGeometry(20, 81, 440, 88);
    CriteriaLabel->setFont(bold);
    CriteriaLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CriteriaLabel->setMargin(2);
    // A QLabel does not fill its background by default; without this the white Window colour set
    // below would not show.
    CriteriaLabel->setAutoFillBackground(true);
    CriteriaLabel->setMouseTracking(true);
    QPalette criteria = CriteriaLabel->palette();
    criteria.setColor(QPalette::Window, Qt::white);
    criteria.setColor(QPalette::WindowText, QColor::fromRgb(Colour::DarkBlue));
    CriteriaLabel->setPalette(criteria);

    // Each caption ends just left of the place where its counter is printed.
    const std::pair<int, const char*> captions[5] = {{3, TypeMatchesText},
                                                     {4, "Files matching the search criteria:"},
                                                     {8, "Total space reclaimed:"},
                                                     {5, "Files removed:"},
                                                     {7, "Files ignored:"}};
    // Captions and counters are paired by position, so the table above must keep the order
    // SummaryCounters returns. The values are not used here; paintEvent reads them afresh.
    const std::array<SummaryCounter, 5> counters = SummaryCounters(m_run.Counters);
    for (size_t i = 0; i < 5; ++i) {
        const int x = Twips(counters[i].xTwips);
        const int y = Twips(counters[i].yTwips);
        // The caption starts at 4 and is x - 6 wide, so it ends at x - 2: with x = 200 it is 194
        // wide and stops at 198, two pixels before the number.
        QLabel* label = PanelLabel(this, QString::fromLatin1(captions[i].second),
                                   QRect(4, y + 1, x - 6, 16), bold);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Slots 0 and 6 stay null, which is why the loop below tests each label before using it.
        SRDummy[size_t(captions[i].first)] = label;
    }
    for (QLabel* label : SRDummy)
        if (label)
            label->installEventFilter(this);
    CriteriaLabel->installEventFilter(this);

    SRAccessWarning = PanelLabel(this, QString(), QRect(330, 174, 140, 72), bold);
    SRAccessWarning->setObjectName(QStringLiteral("SRAccessWarning"));
    SRAccessWarning->setWordWrap(true);
    SRAccessWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette warning = SRAccessWarning->palette();
    warning.setColor(QPalette::WindowText, Yellow);
    SRAccessWarning->setPalette(warning);
    SRAccessWarning->installEventFilter(this);
    SRAccessWarning->hide();

    m_buttons = new QButtonGroup(this);
    SRButton[0] = new QPushButton(QStringLiteral("&View Log"), this);
    SRButton[0]->setGeometry(318, 252, 72, 26);
    SRButton[1] = new QPushButton(SummaryButtonCaption(SearchRunState::Unfinished), this);
    SRButton[1]->setGeometry(398, 252, 72, 26);
    for (int i = 0; i < 2; ++i) {
        SRButton[size_t(i)]->setObjectName(QStringLiteral("SRButton%1").arg(i));
        ShortcutFocus::Install(SRButton[size_t(i)]);
        // The buttons keep the arrow while the rest of the panel shows the hourglass.
        SRButton[size_t(i)]->setCursor(Qt::ArrowCursor);
        m_buttons->addButton(SRButton[size_t(i)], i);
    }
    // The id is the index given to addButton. The fields are shown again after either click, so
    // that the caption and the enabled state follow what the click changed.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int index) {
        if (index == 1)
            SummaryButtonClick(m_run);
        else
            ViewLog();
        ShowFields();
    });
    ShowFields();
}

void ResultsFrame::PanelReset(PanelId panel) {
    (void)panel;
    ShowFields();
}

void ResultsFrame::ShowFields() {
    const SummaryFields& summary = SummaryPanel();
    // RefreshCounters brings control here during a search, so a label's text is set only when it
    // differs.
    if (SRDummy[1]->text() != summary.SRDummy1)
        SRDummy[1]->setText(summary.SRDummy1);
    // The label holds the converted text, so the comparison has to use the converted form too; raw
    // criteria with CR LF would look changed at each call.
    const QString criteria = CriteriaShown(summary.CriteriaLabel);
    if (CriteriaLabel->text() != criteria)
        CriteriaLabel->setText(criteria);
    if (SRAccessWarning->text() != summary.AccessWarning)
        SRAccessWarning->setText(summary.AccessWarning);
    SRAccessWarning->setVisible(!summary.AccessWarning.isEmpty());
    SRButton[1]->setText(SummaryButtonCaption(summary.RunState));
    SRButton[0]->setEnabled(summary.SRButton0Enabled);
    UpdatePointer();
    // The counters are not widgets: a new value appears only through paintEvent, so the repaint is
    // requested even when no text has changed.
    update();
}

// Labels without a cursor of their own take the panel's, so setting it here covers them as well.
// The buttons have their own arrow.
void ResultsFrame::UpdatePointer() {
    if (m_run.Idle)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
}

// Only observes: the result of the base class is returned, so the labels still receive their
// events.
bool ResultsFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove)
        UpdatePointer();
    return QWidget::eventFilter(watched, event);
}

void ResultsFrame::mouseMoveEvent(QMouseEvent* event) {
    UpdatePointer();
    QWidget::mouseMoveEvent(event);
}

void ResultsFrame::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(Colour::DarkBlue));
    const QFont font = ArialFont(TextSize::Counter, true);
    painter.setFont(font);
    painter.setPen(Yellow);
    // drawText places the baseline, while yTwips gives the top of the number. With a top of 100
    // and an ascent of 15, the text is drawn at 115.
    const int ascent = QFontMetrics(font).ascent();
    for (const SummaryCounter& counter : SummaryCounters(m_run.Counters))
        painter.drawText(Twips(counter.xTwips), Twips(counter.yTwips) + ascent,
                         NumberText(counter.value));
}

void ResultsFrame::showEvent(QShowEvent* event) {
    ShowFields();
    QWidget::showEvent(event);
}

// The pairs are replaced before the lone CR; the other way round, CR LF would become two line
// breaks and leave an empty line between criteria. For example, "a", LF, CR, " b" becomes "a", LF,
// " b", and then loses the blank.
QString CriteriaShown(const QString& text) {
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // Counts spaces only, so a leading tab stays. A line of nothing but spaces becomes empty
        // yet keeps its place.
        qsizetype blanks = 0;
        while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
            ++blanks;
        line.remove(0, blanks);
    }
    return lines.join(QLatin1Char('\n'));
}
