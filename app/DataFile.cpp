/*
 * Loads a data file whole as lines, with nullopt for a failed open or read, and cuts the first
 * text field from a line.
 */
#include "app/DataFile.h"

#include <QFile>

std::optional<QStringList> ReadDataFileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Empty lines between others stay, so positions still hold; an empty file gives an empty list,
    // not nullopt.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString DataField(const QString& line) {
    qsizetype start = 0;
    while (start < line.size() &&
           (line.at(start) == QLatin1Char(' ') || line.at(start) == QLatin1Char('\t')))
        ++start;
    const qsizetype comma = line.indexOf(QLatin1Char(','), start);
    return line.mid(start, comma < 0 ? -1 : comma - start);
}
