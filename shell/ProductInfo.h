// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The About window's text: the version line and the rule under it.
QString AboutText();

// The support mail address and the product's web page, set when the program is built.
QString SupportMailAddress();
QString ProductWebPage();
// Hands a mail or web address to the desktop.
void OpenAddress(const QString& address);
