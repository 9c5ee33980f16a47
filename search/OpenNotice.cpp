// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/OpenNotice.h"

#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "search/HostMessages.h"
#include "search/MessageHost.h"
#include "search/ProgressHost.h"

// Turns a failed opening into words for the user: a missing program gets the same message box for
// files and folders, while a missing folder gets only a passing status line.
int OpenOrTell(const QString& path) {
    const int result = ThePlatform().OpenAssociated(path);
    if (result == OpenResult::NotFound || result == OpenResult::NoProgram)
        TellNotOpened(path, result);
    return result;
}

// Only NotFound is tested, so every other result, even a success, would be told as a missing
// program; both callers here check the result first.
void TellNotOpened(const QString& path, int result) {
    const QString shown = PathCodec::DisplayText(path);
    Tell(TheMessages(),
         result == OpenResult::NotFound
             ? QStringLiteral("Tidymoor could not find %1.").arg(shown)
             : QStringLiteral("No program on this computer opens %1. Install one "
                              "for this kind of file, or open it from your file "
                              "manager.")
                   .arg(shown),
         MsgIcon::Information);
}

void TellFolderNotOpened(const QString& folder, int result) {
    if (result == OpenResult::NoProgram) {
        TellNotOpened(folder, result);
    } else if (result == OpenResult::NotFound) {
        MessageHost& host = TheMessages();
        host.Beep();
        host.ShowMessage(QStringLiteral("Tidymoor was unable to open this folder."));
        // The caller goes on only after this pause, so its next status text cannot replace the
        // message at once.
        TheProgress().Sleep(1000);
    }
}
