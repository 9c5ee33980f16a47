#include "search/SearchLog.h"

#include "app/ProgramFolder.h"
#include "platform/PathCodec.h"
#include "search/FileInfo.h"
#include "search/PanelOptions.h"
#include "search/SearchState.h"
#include "search/TextFormats.h"

#include <QFile>

namespace {

QFile& LogFile() {
    static QFile file;
    return file;
}

QString Shown(const QString& path) {
    return PathCodec::DisplayText(path);
}

bool WriteLines(std::initializer_list<QString> lines) {
    for (const QString& line : lines)
        if (!WriteLogLine(line))
            return false;
    return true;
}

} // namespace

QString SearchLogPath() {
    return ProgramFolder() + QStringLiteral("temp.doc");
}

QStringList FileSearchCriteriaLines(const FileSearchFields& f, const QString& folder) {
    QStringList lines;
    lines << QLatin1Char(' ') + f.FSFileTypes;
    lines << QLatin1Char(' ') + f.FSCriterion.chopped(qMin<qsizetype>(3, f.FSCriterion.size())) +
                 QLatin1Char(' ') + f.FSDate;
    if (!f.FSFileSize.isEmpty())
        lines << QStringLiteral(" larger than ") + f.FSFileSize + QStringLiteral(" bytes");
    lines << QStringLiteral(" search in ") + Shown(folder);
    if (f.FSHiddenFiles)
        lines << QStringLiteral(" Ignore hidden and system files");
    if (f.FSHiddenDir)
        lines << QStringLiteral(" Ignore hidden directories");
    return lines;
}

namespace {

QStringList DuplicateLines(const DuplicateSearchFields& d, const QString& searchIn) {
    QStringList lines;
    lines << QStringLiteral("DUPLICATE ") + d.DSTypes;
    lines << QStringLiteral(" search in ") + searchIn;
    if (d.DSIgnoreDIR)
        lines << QStringLiteral(" Ignore hidden directories");
    if (d.DSIgnoreFile)
        lines << QStringLiteral(" Ignore hidden and system files");
    if (d.DSSize)
        lines << QStringLiteral(" Matching file sizes");
    if (d.DSVersion)
        lines << QStringLiteral(" Matching versions");
    return lines;
}

} // namespace

QStringList DuplicateCriteriaLines(const DuplicateSearchFields& d, const QString& folder) {
    return DuplicateLines(d, Shown(folder));
}

QStringList DuplicateSpanCriteriaLines(const DuplicateSearchFields& d, const QStringList& roots) {
    QString drives;
    for (const QString& root : roots)
        drives += Shown(root) + QStringLiteral("  ");
    return DuplicateLines(d, drives);
}

QStringList QuickCleanCriteriaLines(const QuickCleanFields& q, const QString& patternText,
                                    const QString& folder) {
    QStringList lines;
    lines << QStringLiteral(" Remove files matching the following pattern(s):");
    if (!patternText.isEmpty())
        lines << QLatin1Char(' ') +
                     patternText.chopped(patternText.endsWith(QLatin1Char(';')) ? 1 : 0);
    if (q.QuickCleanOptions[5])
        lines << QStringLiteral(" Temporary Internet Files");
    if (q.QuickCleanOptions[6])
        lines << QStringLiteral(" Zero Length Files");
    lines << QStringLiteral(" Search in: ") + Shown(folder);
    if (q.QuickCleanOptions[8])
        lines << QStringLiteral("Files will be sent to the Recycle Bin.");
    return lines;
}

QString LogHeaderLine(const QDateTime& launch) {
    return QStringLiteral("This Tidymoor search was made on ") + LogTimeText(launch);
}

bool OpenSearchLog(const QStringList& criteria, ResultsHeading heading, const QDateTime& launch) {
    QFile& file = LogFile();
    file.close();
    const QString path = SearchLogPath();
    // A fresh file, not the old one emptied: a viewer that still holds the last log open
    // keeps reading that one whole.
    QFile::remove(path);
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    bool ok = WriteLines({LogHeaderLine(launch), QString(), QStringLiteral("Search Criteria:")});
    for (const QString& line : criteria)
        ok = ok && WriteLogLine(line);
    ok = ok && WriteLines({QString(),
                           heading == ResultsHeading::WithColon ? QStringLiteral("Search Results:")
                                                                : QStringLiteral("Search Results"),
                           QString()});
    return ok;
}

bool SearchLogIsOpen() {
    return LogFile().isOpen();
}

bool WriteLogLine(const QString& line) {
    QFile& file = LogFile();
    if (!file.isOpen())
        return false;
    const QByteArray bytes = line.toUtf8() + "\r\n";
    return file.write(bytes) == bytes.size();
}

QStringList LogSummaryLines() {
    const SearchState& s = TheSearch();
    return {QStringLiteral("Files matching the file type(s) specified: ") +
                NumberText(s.TypeMatchCount),
            QStringLiteral("Matching the search criteria: ") + NumberText(s.CriteriaMatchCount),
            QStringLiteral("Total space reclaimed: ") + NumberText(s.BytesReclaimed),
            QStringLiteral("Files removed: ") + NumberText(s.RemovedCount),
            QStringLiteral("Files ignored: ") + NumberText(s.IgnoredCount)};
}

bool WriteLogSummary() {
    if (!WriteLogLine(QString()))
        return false;
    for (const QString& line : LogSummaryLines())
        if (!WriteLogLine(line))
            return false;
    return true;
}

void CloseSearchLog() {
    LogFile().close();
}

bool DeleteSearchLog() {
    CloseSearchLog();
    const QString path = SearchLogPath();
    return !QFile::exists(path) || QFile::remove(path);
}

bool LogVerifiedFile(quint8 form, quint8 action) {
    if (form > 1)
        return true;
    bool ok = true;
    if (form == 0) {
        const FileVerificationFields& v = TheSearch().Panels.fileVerification;
        ok = WriteLines({QLatin1Char('#') + NumberText(TheSearch().CriteriaMatchCount + 1),
                         QLatin1Char(' ') + Shown(v.FileNameLabel).toLower(),
                         QStringLiteral(" Last accessed on: ") + v.AccessLabel,
                         QStringLiteral(" Last modified on: ") + v.ModifiedLabel,
                         QStringLiteral(" Created on: ") + v.CreatedLabel,
                         QStringLiteral(" File size: ") + v.SizeLabel,
                         QStringLiteral(" Actual space used: ") + v.ActualLabel,
                         QStringLiteral(" Attributes: ") + v.AttributesLabel,
                         QStringLiteral(" File type: ") + v.FileTypeLabel,
                         QStringLiteral(" Executable type: ") + v.EXETypeLabel,
                         QStringLiteral(" Version: ") + v.VersionLabel});
    }
    static const char* const actionLines[] = {" ACTION: Ignored", " ACTION: Moved",
                                              " ACTION: Recycle Bin", " ACTION: Deleted",
                                              " ACTION: Cancel Search"};
    if (action <= 4)
        ok = ok && WriteLogLine(QString::fromLatin1(actionLines[action]));
    return ok && WriteLines({QString(), QString()});
}

bool LogGridRow(qint64 row, const QString& path, const QString& sizeText, qint64 actualSpace) {
    return WriteLines({QLatin1Char('#') + NumberText(row + 1),
                       QLatin1Char(' ') + Shown(path).toLower(),
                       QStringLiteral(" File size: ") + sizeText,
                       QStringLiteral(" Actual space used: ") + NumberText(actualSpace)});
}

bool LogQuickCleanRemoval(const QString& path, qint64 size, qint64 actualSpace) {
    return WriteLines({QLatin1Char('#') + NumberText(TheSearch().CriteriaMatchCount + 1),
                       QStringLiteral("  ") + Shown(path),
                       QStringLiteral("  File Size:") + NumberText(size),
                       QStringLiteral("  Actual Space Used:") + NumberText(actualSpace)});
}

bool LogQuickCleanOutcome(bool removed) {
    return WriteLines(
        {removed ? QStringLiteral("  ACTION: Removed") : QStringLiteral("  ACTION: Access Denied"),
         QString()});
}

bool LogDuplicateGroup(qint64 number) {
    return WriteLogLine(QLatin1Char('#') + NumberText(number));
}

bool LogDuplicateMember(const QString& path, const QString& version, qint64 size,
                        const QVariant& lastAccessDay) {
    // The euro sign stands where the Western code page has character 128.
    return WriteLines(
        {QStringLiteral("  \u20AC") + Shown(path).toLower(),
         QStringLiteral("              Version: ") + version,
         QStringLiteral("              File Size:") + NumberText(size),
         QStringLiteral("              Last Accessed:") + DayValueText(lastAccessDay)});
}

bool LogDuplicateAction(bool recycled, const QString& path) {
    return WriteLogLine((recycled ? QStringLiteral("    ACTION: Recycle Bin-")
                                  : QStringLiteral("    ACTION: Deleted-")) +
                        Shown(path));
}

bool LogMoveRecord(const QString& file, const QString& destinationFolder) {
    return WriteLines({QStringLiteral("    ACTION: Moved"),
                       QStringLiteral("        FILE: ") + Shown(file).toLower(),
                       QStringLiteral("        MOVED TO: ") + Shown(destinationFolder).toLower()});
}

bool LogCancelSearch() {
    return WriteLogLine(QStringLiteral(" ACTION: Cancel Search"));
}
