#include "tools/quickclean/QuickClean.h"

#include "platform/PathCodec.h"
#include "search/PanelOptions.h"
#include "search/RemoveFile.h"
#include "search/SearchHost.h"
#include "search/SearchLog.h"
#include "search/SearchState.h"
#include "search/TextFormats.h"
#include "search/Walker.h"

#include <QStringList>

namespace {

const char* const BuiltInPatterns[] = {"*.tmp;", "*.$$$;", "*.bak;", "*.old;", "*.fts;"};

QString WithoutFinalSemicolon(const QString& patterns) {
    return patterns.endsWith(QLatin1Char(';')) ? patterns.chopped(1) : patterns;
}

QString DoneText() {
    return QStringLiteral("Done.") + NumberText(TheSearch().FolderMatchCount) +
           QStringLiteral(" folder(s) contained matching file types.");
}

void Walk(quint8 mode, const QString& patterns, const QString& start) {
    SearchState& s = TheSearch();
    s.SearchMode = mode;
    s.PatternText = patterns;
    s.FoldersPerBlock = 0;
    s.SearchIdle = false;
    RunWalk(start);
}

} // namespace

QString QuickCleanStartFolder(const QString& quickDir) {
    return quickDir.endsWith(QLatin1Char('/')) ? quickDir : quickDir + QLatin1Char('/');
}

QString QuickCleanCriteriaText(const QuickCleanFields& q, const QString& patternText) {
    QStringList lines;
    lines << QStringLiteral("Remove files matching the following pattern(s):");
    if (!patternText.isEmpty())
        lines << WithoutFinalSemicolon(patternText);
    if (q.QuickCleanOptions[5])
        lines << QStringLiteral("Temporary Internet Files");
    if (q.QuickCleanOptions[6])
        lines << QStringLiteral("Zero Length Files");
    lines << QStringLiteral("Search in: ") + PathCodec::DisplayText(q.QuickDir);
    if (q.QuickCleanOptions[8])
        lines << QStringLiteral("Files will be sent to the Recycle Bin.");
    return lines.join(QStringLiteral("\r\n"));
}

QuickCleanOutcome RunQuickClean() {
    SearchState& s = TheSearch();
    SearchHost& host = TheHost();
    QuickCleanFields& q = s.Panels.quickClean;
    SummaryFields& summary = s.Panels.summary;
    const auto& option = q.QuickCleanOptions;

    if (!s.PathChosen) {
        MessageRequest question;
        question.text =
            QStringLiteral("The search path was not specified. Would you like to use the default?");
        question.buttons = MsgButtons::YesNo;
        question.icon = MsgIcon::Question;
        question.defaultButton = MsgResult::Yes;
        if (host.MessageBox(question) != MsgResult::Yes)
            return QuickCleanOutcome::NotStarted;
    }
    if (option[7] && q.QuickTypes.trimmed().isEmpty()) {
        MessageRequest message;
        message.text = QStringLiteral("A File Type Group was not specified.");
        message.icon = MsgIcon::Exclamation;
        host.MessageBox(message);
        return QuickCleanOutcome::NotStarted;
    }

    QString patterns = q.QuickTypes == QLatin1String(QuickCleanMarker) ? s.PatternText : QString();
    for (int i = 0; i <= 4; ++i)
        if (option[size_t(i)])
            patterns += QLatin1String(BuiltInPatterns[i]);
    if (option[7] && !q.QuickTypes.isEmpty())
        patterns += q.QuickTypesTag + QLatin1Char(';');
    s.PatternText = patterns;

    // The log comes first: a folder that cannot take it leaves the user on the panel with the
    // reason, not on a summary panel whose search never starts.
    if (!OpenSearchLog(QuickCleanCriteriaLines(q, patterns, q.QuickDir))) {
        CloseSearchLog();
        MessageRequest message;
        message.text = SearchLogOpenFailureText();
        message.icon = MsgIcon::Critical;
        host.MessageBox(message);
        return QuickCleanOutcome::LogFailed;
    }

    summary.CriteriaLabel = QuickCleanCriteriaText(q, patterns);
    summary.SRDummy1 = QString::fromLatin1(QuickCleanSearchingText);
    summary.SRButton1Caption = QStringLiteral("&Cancel");
    summary.SRButton0Enabled = false;
    host.ShowPanel(PanelId::ResultsFrame);
    host.HidePanel(PanelId::QuickFrame);
    host.SetBusyCursor(true);
    s.FolderFilter = 55;
    s.FileFilter = 39;
    const QString start = QuickCleanStartFolder(q.QuickDir);

    if (!patterns.trimmed().isEmpty())
        Walk(8, patterns, start);
    if (!s.CancelRequested && (option[5] || option[6])) {
        host.Yield();
        Walk(9, QStringLiteral("*.*;"), start);
    }

    FinishRemovals();
    host.ShowMessage(DoneText());
    host.SetBusyCursor(false);

    if (option[9] && s.CriteriaMatchCount > 0) {
        summary.ResultsInfo =
            QStringLiteral("The files below match the following criteria:\r\n") +
            summary.CriteriaLabel + QStringLiteral("\r\n") + QString(71, QLatin1Char('-')) +
            QStringLiteral("\r\nFiles matching the file type(s) specified:") +
            NumberText(s.TypeMatchCount) + QStringLiteral("\r\nFiles matching the criteria:") +
            NumberText(s.CriteriaMatchCount) + QStringLiteral("\r\n");
        host.ShowResultsGrid(1);
        host.SetToolbarMode(host.ToolbarMode());
        return QuickCleanOutcome::GridShown;
    }
    summary.SRButton1Caption = QStringLiteral("&Done");
    summary.SRButton0Enabled = true;
    host.RefreshCounters();
    const bool written = !SearchLogFailed() && WriteLogSummary() && FlushSearchLog();
    CloseSearchLog();
    return written ? QuickCleanOutcome::Finished : QuickCleanOutcome::LogFailed;
}
