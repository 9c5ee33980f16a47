#pragma once

#include <QString>

class QWidget;

// The Help menu's commands. The documents and links go to the desktop, which opens them with
// whatever it associates with them; nothing comes back.
void HelpContents();
void ReadmeFile();
void TechOption(QWidget* owner);
void AboutOption(QWidget* owner);

// The About window's text: the version line and the rule under it.
QString AboutText();

// The support mail address and the product's web page, set when the program is built.
QString SupportMailAddress();
QString ProductWebPage();
// Hands a mail or web address to the desktop.
void OpenAddress(const QString& address);
