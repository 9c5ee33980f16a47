// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HelpCommands.h"

#include "search/ProgramFolder.h"
#include "platform/Platform.h"
#include "search/OpenNotice.h"
#include "shell/AboutForm.h"
#include "shell/TechnicalSupport.h"

// Opens the help documents from the program's own folder and shows the two Help dialogs modally
// from the stack.
void HelpContents() {
    OpenOrTell(ProgramFolder() + QStringLiteral("tm.html"));
}

void ReadmeFile() {
    OpenOrTell(ProgramFolder() + QStringLiteral("readme.rtf"));
}

void TechOption(QWidget* owner) {
    TechnicalSupport window(owner);
    window.exec();
}

void AboutOption(QWidget* owner) {
    AboutForm window(owner);
    // Set first, as exec() returns only once the box is closed.
    window.SetText(AboutText());
    window.exec();
}
