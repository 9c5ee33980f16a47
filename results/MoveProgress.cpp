// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/MoveProgress.h"

#include "platform/PathCodec.h"
#include "search/TextFormats.h"
#include "ui/Look.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// Shows how far a copy has come by polling the shared CopyState every 100 milliseconds instead of
// being signalled by the copying thread. Data flows from the copied and total counts to the bar
// and the label, and back only through the cancel flag, which reject sets. The state is held by
// reference, so it must outlive the window.
MoveProgress::MoveProgress(const QString& path, CopyState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_state(state) {
    setObjectName(QStringLiteral("MoveProgress"));
    setWindowTitle(QStringLiteral("Move To..."));
    setFont(ArialFont(TextSize::Normal));
    setFixedSize(360, 118);
    setModal(true);

    const QString shown = PathCodec::DisplayText(path);
    FileLabel = new QLabel(this);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    FileLabel->setGeometry(10, 8, 340, 30);
    FileLabel->setTextFormat(Qt::PlainText);
    FileLabel->setWordWrap(true);
    // Only the name after the last slash is shown: "/a/b.txt" gives "b.txt". Without a slash the
    // search gives -1, so the whole text is taken from 0.
    FileLabel->setText(QStringLiteral("Moving ") +
                       shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1));

    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setGeometry(10, 42, 340, 18);
    // The bar counts in thousandths, since byte counts can exceed the int it takes.
    Bar->setRange(0, 1000);
    Bar->setTextVisible(false);

    BytesLabel = new QLabel(this);
    BytesLabel->setObjectName(QStringLiteral("BytesLabel"));
    BytesLabel->setGeometry(10, 64, 340, 16);

    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(width() - 10 - 72, height() - 32, 72, 24);
    // Enter must not press Cancel merely because the button has the focus.
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, &MoveProgress::reject);

    auto* timer = new QTimer(this);
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, &MoveProgress::Follow);
    timer->start();
    // Fills the bar and the label at once rather than at the first tick.
    Follow();
}

QString MoveProgress::BytesText(quint64 copied, quint64 total) {
    return GroupedNumberText(qint64(copied)).trimmed() + QStringLiteral(" of ") +
           GroupedNumberText(qint64(total)).trimmed() + QStringLiteral(" bytes copied");
}

void MoveProgress::Follow() {
    const quint64 copied = m_state.copied;
    const quint64 total = m_state.total;
    // Multiplying first keeps the fraction: 250 of 1000 bytes gives 250, where dividing first
    // would give 0. A total of zero shows an empty bar.
    Bar->setValue(total ? int(copied * 1000 / total) : 0);
    BytesLabel->setText(m_state.cancel ? QStringLiteral("Cancelling...")
                                       : BytesText(copied, total));
}

// Cancel and Escape ask the copy to stop; the window stays until the copy has removed what it
// wrote, and its caller closes it then.
void MoveProgress::reject() {
    // The base reject is not called, so the dialog stays open. The flag is set before Follow,
    // which then shows "Cancelling..." at once.
    m_state.cancel = true;
    CancelButton->setEnabled(false);
    Follow();
}
