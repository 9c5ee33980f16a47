// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProductInfo.h"

#include "platform/Platform.h"

// Build options (shell/CMakeLists.txt); a default here would hide a build that lost them.
#if !defined(TIDYMOOR_SUPPORT_MAIL) || !defined(TIDYMOOR_WEB_PAGE)
#error "TIDYMOOR_SUPPORT_MAIL and TIDYMOOR_WEB_PAGE are set by the build"
#endif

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
