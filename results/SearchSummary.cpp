// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/SearchSummary.h"

#include "platform/Platform.h"
#include "results/SummaryFields.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/OpenNotice.h"
#include "search/RunRecord.h"
#include "search/SearchLog.h"
#include "search/Settings.h"
#include "search/ToolEvents.h"

#include <QFile>
#include <QSaveFile>

std::array<SummaryCounter, 5> SummaryCounters(const RunCounters& c) {
    return {{{3885, 2610, c.TypeMatchCount},
             {3345, 2895, c.CriteriaMatchCount},
             {2275, 3180, c.BytesReclaimed},
             {1530, 3480, c.RemovedCount},
             {1410, 3780, c.IgnoredCount}}};
}

QString SummaryButtonCaption(SearchRunState state) {
    return state == SearchRunState::Finished ? QStringLiteral("&Done") : QStringLiteral("&Cancel");
}

void SummaryButtonClick(RunRecord& run) {
    if (!run.Idle) {
        if (!AskCancelSearch(TheMessages()))
            return;
        // The walk may have ended while the question was up: then there is nothing to cancel
        // and the log must not claim it.
        if (run.Idle || run.CancelRequested)
            return;
        LogCancelSearch();
        run.CancelRequested = true;
        return;
    }
    // Between the walk's end and the launching tool's last steps the button still reads
    // "&Cancel"; resetting then would wipe the counters the tool is about to log.
    if (SummaryPanel().RunState != SearchRunState::Finished)
        return;
    SummaryDone(run);
}

void SummaryDone(RunRecord& run) {
    TheToolEvents().Happened({ToolStep::SummaryClosed});
    ResetSearch(run, PanelId::FileSearchFrame);
    ResetSearch(run, PanelId::DuplicateSearchFrame);
    ResetSearch(run, PanelId::QuickFrame);
}

std::optional<QString> ReadSearchLogText(qint64 capacity) {
    QFile file(SearchLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > capacity)
        return std::nullopt;
    const QByteArray bytes = file.read(capacity + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > capacity)
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

ViewLogResult ViewLog(qint64 capacity) {
    MessageHost& host = TheMessages();
    if (const std::optional<QString> text = ReadSearchLogText(capacity)) {
        SummaryPanel().LogText = *text;
        TheToolEvents().Happened({ToolStep::LogOpened});
        return ViewLogResult::Shown;
    }
    if (ThePreferences().ShowLogTooLarge &&
        host.AskMessageForm(QStringLiteral("The log is too large and cannot be opened by "
                                           "Tidymoor. Would you like to view it using WordPad?"),
                            QStringLiteral("3")) == 2)
        return ViewLogResult::Declined;
    OpenOrTell(SearchLogPath());
    return ViewLogResult::HandedOver;
}

void CloseLogView() {
    SummaryPanel().LogText.clear();
    TheToolEvents().Happened({ToolStep::LogClosed});
}

bool SaveSearchLogAs(const QString& target) {
    QFile source(SearchLogPath());
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // Written beside the target and renamed over it, so a failed copy never leaves a
    // half-written file where the user's file was.
    // Unbuffered, so that a short write is seen here rather than lost in a later flush.
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (source.error() != QFileDevice::NoError || copy.write(chunk) != chunk.size()) {
            copy.cancelWriting();
            return false;
        }
    }
    return copy.commit();
}
