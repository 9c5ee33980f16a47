// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/LogFrame.h"

#include "platform/PathCodec.h"
#include "results/SearchSummary.h"
#include "results/SummaryFields.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "ui/Artwork.h"
#include "ui/Look.h"
#include "ui/ShortcutFocus.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

// Shows the search log in a read-only box and passes its three buttons' clicks through one
// handler, which closes the view, asks the owner to print, or saves. The text is copied from
// SummaryPanel() each time the panel is shown, so it has to be loaded there before the show.
// Pointer moves over the text and the buttons arrive through eventFilter, those over the bare
// panel through mouseMoveEvent, and together they keep the hint in step with what lies under the
// pointer.
LogFrame::LogFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LogFrame"));
    setFixedSize(Twips(7200), Twips(4305));
    setMouseTracking(true);
    // The printed log takes this font's family, as the text box shows it.
    setFont(ArialFont(TextSize::Normal));
    m_background = Artwork::Background();

    LogText = new QPlainTextEdit(this);
    LogText->setObjectName(QStringLiteral("LogText"));
    LogText->setAccessibleName(QStringLiteral("Search log"));
    LogText->setGeometry(2, 2, width() - 4, height() - 40);
    LogText->setReadOnly(true);
    LogText->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogText->setFont(font());
    // A text edit gets its mouse events on its viewport, so tracking and the filter go there.
    // Without tracking, moves would be reported only while a button is held down.
    LogText->viewport()->setMouseTracking(true);
    LogText->viewport()->installEventFilter(this);

    m_buttons = new QButtonGroup(this);
    // The number is the index in LFButton and the id OnButton receives, not the place on screen:
    // Save is 2 and stands leftmost.
    const std::pair<int, const char*> buttons[3] = {{2, "&Save"}, {1, "&Print"}, {0, "&Close"}};
    // Each button takes 78 pixels, 72 of width and 6 of gap. The first starts 238 from the right
    // edge, so the last ends 10 short of it.
    int x = width() - 3 * 78 - 4;
    for (const auto& [index, caption] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QStringLiteral("LFButton%1").arg(index));
        button->setGeometry(x, height() - 33, 72, 26);
        button->setMouseTracking(true);
        ShortcutFocus::Install(button);
        button->installEventFilter(this);
        m_buttons->addButton(button, index);
        LFButton[size_t(index)] = button;
        x += 78;
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &LogFrame::OnButton);
}

void LogFrame::PanelReset(PanelId panel) {
    (void)panel;
    // A reset empties the box only when the summary's own text is gone; otherwise the shown log
    // stays.
    if (SummaryPanel().LogText.isEmpty())
        LogText->clear();
}

void LogFrame::ShowLogText() {
    LogText->setPlainText(SummaryPanel().LogText);
}

void LogFrame::OnButton(int index) {
    switch (index) {
    case 0:
        CloseLogView();
        // Only the box's copy is dropped here; the next show fills it again from the summary.
        LogText->clear();
        break;
    case 1:
        Q_EMIT PrintRequested();
        break;
    case 2:
        SaveLog();
        break;
    default:
        break;
    }
}

void LogFrame::SaveLog() {
    QFileDialog dialog(window(), SaveDialogTitle(), QDir::currentPath(),
                       QStringLiteral("Text Files (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // With this option the dialog returns the name of an existing file without asking about it.
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().first().trimmed();
    if (target.isEmpty() || SaveSearchLogAs(target))
        return;
    Tell(TheMessages(),
         QStringLiteral("Tidymoor could not save the log as '") + PathCodec::DisplayText(target) +
             QStringLiteral("'."),
         MsgIcon::Critical);
}

bool LogFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == LogText->viewport()) {
            Q_EMIT PointerOverText();
        } else if (watched == LFButton[1]) {
            TheMessages().ShowMessage(QStringLiteral("Click here to print the current log."));
        } else if (watched == LFButton[2]) {
            TheMessages().ShowMessage(QStringLiteral("Click here to save the current log."));
        } else if (watched == LFButton[0]) {
            // Close has no hint, so a neighbour's is wiped.
            TheMessages().ShowMessage(QString());
        }
    }
    // The moves are only watched: the base returns false, so selecting text and pressing buttons
    // still work.
    return QWidget::eventFilter(watched, event);
}

void LogFrame::mouseMoveEvent(QMouseEvent* event) {
    TheMessages().ShowMessage(QString());
    QWidget::mouseMoveEvent(event);
}

void LogFrame::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    // The grey goes down first, or it would cover the picture.
    painter.fillRect(rect(), QColor::fromRgb(Colour::LightGrey));
    painter.drawImage(Twips(30), Twips(3075), m_background);
}

void LogFrame::showEvent(QShowEvent* event) {
    // The viewer reads what View Log has just loaded; nothing is kept from an earlier view.
    ShowLogText();
    QWidget::showEvent(event);
}
