// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/HostMessages.h"

// Builds every box as a MessageRequest and shows it through the host passed in, keeping nothing
// between calls. The fixed texts go through two shapes: Tell, which drops the host's result, and
// AskYesNo, which reduces it to a bool. AskRemoveFilePermanently is the exception: it uses the
// host's message form and hands back the form's number unchanged.
void Tell(MessageHost& host, const QString& text, MsgIcon icon, const QString& title) {
    MessageRequest request;
    request.text = text;
    request.title = title;
    request.icon = icon;
    host.MessageBox(request);
}

bool AskYesNo(MessageHost& host, const QString& text, MsgResult defaultButton) {
    MessageRequest question;
    question.text = text;
    question.buttons = MsgButtons::YesNo;
    question.icon = MsgIcon::Question;
    question.defaultButton = defaultButton;
    // Any result except Yes comes out as false, so for AskCancelSearch anything but a clear Yes
    // means no.
    return host.MessageBox(question) == MsgResult::Yes;
}

bool AskUseDefaultPath(MessageHost& host) {
    return AskYesNo(
        host,
        QStringLiteral("The search path was not specified. Would you like to use the default?"),
        MsgResult::Yes);
}

bool AskCancelSearch(MessageHost& host) {
    return AskYesNo(host, QStringLiteral("Are you sure you want to cancel the search?"),
                    MsgResult::No);
}

void TellDriveUnavailable(MessageHost& host, const QString& detail) {
    QString text = QStringLiteral("This drive is unavailable.");
    // Without a detail the text stays one sentence, with no trailing empty lines.
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    Tell(host, text, MsgIcon::Critical, QStringLiteral("Error."));
}

void TellTheDriveUnavailable(MessageHost& host) {
    Tell(host, QStringLiteral("The drive is unavailable."), MsgIcon::Critical,
         QStringLiteral("Error."));
}

void TellInformationMissing(MessageHost& host) {
    Tell(host, QStringLiteral("There is information missing."), MsgIcon::Critical);
}

int AskRemoveFilePermanently(MessageHost& host) {
    return host.AskMessageForm(
        QStringLiteral("This will permanently remove the file. Do you wish to continue?"),
        QStringLiteral("2"));
}
