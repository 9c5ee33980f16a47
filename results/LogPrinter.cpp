// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/LogPrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>

// Prints the text line by line down the page, keeping the next free height in y and starting a new
// page when a line no longer fits. The output, PDF or default printer, is settled before the
// painter begins, because the page size and font measures depend on it.
void PrintLogText(const QString& text, const QString& fontFamily) {
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = qEnvironmentVariable("TIDYMOOR_PRINT_PDF");
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return;
        printer.setPrinterName(info.printerName());
    }
    printer.setDocName(QStringLiteral("Tidymoor search log"));

    QPainter painter;
    if (!painter.begin(&printer))
        return;
    QFont font(fontFamily);
    font.setPointSizeF(9);
    font.setBold(true);
    painter.setFont(font);

    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is already the corner of the printable area, so only the size is taken
    // over, not the margins' offset.
    const QRectF area(0, 0, page.width(), page.height());
    const QFontMetricsF metrics(font, &printer);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(metrics.horizontalAdvance(QLatin1Char('x')) * 8);

    // Long lines (deep paths) wrap rather than run off the paper; nothing of the log is lost.
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = body.split(QLatin1Char('\n'));
    qreal y = 0;
    for (const QString& line : lines) {
        QTextLayout layout(line, font, &printer);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine())
            l.setLineWidth(area.width());
        layout.endLayout();
        // An empty line still takes one line's spacing, so blank lines in the log stay visible.
        const qreal height = std::max(layout.boundingRect().height(), metrics.lineSpacing());
        // With 1000 of height, y at 980 and a line of 40, 1020 is too much and the line opens a
        // new page. The test on y keeps a tall first line from leaving an empty page before it.
        if (y > 0 && y + height > area.height()) {
            printer.newPage();
            y = 0;
        }
        layout.draw(&painter, QPointF(0, y));
        y += height;
    }
    painter.end();
}
