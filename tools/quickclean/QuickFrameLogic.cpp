// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/quickclean/QuickFrameLogic.h"

#include "results/SummaryFields.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/Settings.h"
#include "search/ToolEvents.h"
#include "tools/quickclean/QuickCleanFields.h"

// Answers the Quick Clean panel's questions and clicks without touching a widget: hint texts, the
// main button's caption, the effect of an option click, the cancel, and the cache directory prompt
// with the handling of its answer. The option functions work on the one shared record that
// QuickCleanPanel() returns, so a panel that shows those values has to read them again after a
// click that changes other fields, or after a cancel.
QString QuickOptionHint(int index) {
    switch (index) {
    case QuickOption::BrowserCache:
        return QStringLiteral("Removes all Netscape and Internet Explorer cache files.");
    case QuickOption::EmptyFiles:
        return QStringLiteral("Removes all zero length files.");
    case QuickOption::TypeGroup:
        return QStringLiteral("Removes all the files matching the following file type or group.");
    default:
        return QString();
    }
}

void QuickOptionClicked(int index, bool checked) {
    QuickCleanFields& q = QuickCleanPanel();
    // The range test must come before the OptionEnabled lookup: an index of -1 cast to size_t
    // would be a huge subscript. A click on a disabled option leaves its stored value as it was.
    if (index < 0 || index >= int(q.QuickCleanOptions.size()) || !q.OptionEnabled[size_t(index)])
        return;
    q.QuickCleanOptions[size_t(index)] = checked;
    if (index == int(QuickOption::ReviewFirst))
        ApplyReviewFirstRule(q);
}

QString QuickMainButtonCaption(const QuickCleanFields& q) {
    return q.QuickCleanOptions[QuickOption::ReviewFirst] ? QStringLiteral("&Search")
                                                         : QStringLiteral("&Remove");
}

void QuickDriveUnavailable() {
    TellDriveUnavailable(TheMessages());
}

void QuickCleanCancel(RunRecord& run) {
    ResetQuickCleanFields();
    ResetSearch(run, PanelId::QuickFrame);
    // Announced last, so that whoever hears of the closing finds the panel's fields already reset.
    TheToolEvents().Happened({ToolStep::ToolClosed, PanelId::QuickFrame});
}

QString CacheDirectoryPrompt() {
    return QStringLiteral("Here you can specify the directory in which your browser saves "
                          "temporary Internet files (Tidymoor's Quick Clean will also check for "
                          "IE and  Netscape 3.0 files).\n\nExample    "
                          "c:\\windows\\mybrowser\\user1\\cache\\");
}

CacheDirectoryAnswer StoreCacheDirectory(const std::optional<QString>& answer) {
    if (!answer || answer->isEmpty())
        return CacheDirectoryAnswer::Kept;
    // The settings file keeps the folder on one line and ends the field at a comma: such an
    // answer would come back after a restart as a different folder, maybe a parent whose
    // files would then be cleaned.
    for (const QChar c : *answer) {
        // One such character anywhere refuses the whole answer: "c:/cache,old" returns from here
        // before CacheDirectory is assigned.
        if (c == QLatin1Char(',') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            Tell(TheMessages(),
                 QStringLiteral("Tidymoor cannot store a cache directory that contains a comma "
                                "or a line break."),
                 MsgIcon::Exclamation);
            return CacheDirectoryAnswer::Refused;
        }
    }
    ThePreferences().CacheDirectory = answer->toUpper();
    return CacheDirectoryAnswer::Stored;
}
