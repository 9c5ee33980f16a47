/*
 * Carries out the Help menu's commands: the documents are opened from the program folder, the two
 * boxes run modally, and addresses go to xdg-open.
 */
#include "ui/HelpCommands.h"

#include "app/ProgramFolder.h"
#include "platform/Platform.h"
#include "search/OpenNotice.h"
#include "ui/AboutForm.h"
#include "ui/TechnicalSupport.h"

#ifndef TIDYMOOR_SUPPORT_MAIL
// Holds only when the build sets no address; one set there must keep its quotes, as QStringLiteral
// takes a literal.
#define TIDYMOOR_SUPPORT_MAIL "support@example.org"
#endif
#ifndef TIDYMOOR_WEB_PAGE
#define TIDYMOOR_WEB_PAGE "https://www.example.org/tidymoor/"
#endif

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
    // Must come before exec(), which returns only when the box is closed.
    window.SetText(AboutText());
    window.exec();
}

QString AboutText() {
    return QString(29, QLatin1Char(' ')) + QStringLiteral("TIDYMOOR VERSION 2.01\r\n") +
           QString(3, QLatin1Char(' ')) + QString(50, QLatin1Char('_')) + QStringLiteral("\r\n");
}

QString SupportMailAddress() {
    return QStringLiteral(TIDYMOOR_SUPPORT_MAIL);
}

QString ProductWebPage() {
    return QStringLiteral(TIDYMOOR_WEB_PAGE);
}

// The desktop's opener takes the address as one argument; no shell sees it.
void OpenAddress(const QString& address) {
    ThePlatform().StartProgram(QStringLiteral("xdg-open"), {address});
}
