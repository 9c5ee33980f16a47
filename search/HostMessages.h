// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/MessageHost.h"

#include <QString>

// The message boxes that several places show, each text written here once, and the two
// shapes every other box takes. Boxes go to the host they are given; the title is "Tidymoor"
// unless a box says otherwise.

// A box with only OK.
void Tell(MessageHost& host, const QString& text, MsgIcon icon,
          const QString& title = QStringLiteral("Tidymoor"));
// A Yes/No question with the question icon; true when the answer is Yes.
bool AskYesNo(MessageHost& host, const QString& text, MsgResult defaultButton);

// Asked before a search starts in the folder its list showed by itself; Yes is the default.
bool AskUseDefaultPath(MessageHost& host);
// Asked before a running search is given up; No is the default.
bool AskCancelSearch(MessageHost& host);
// A drive list's drive that cannot be read, titled "Error.". `detail`, when given, follows
// after an empty line: the drive, where the user could not tell otherwise which one it was.
void TellDriveUnavailable(MessageHost& host, const QString& detail = QString());
// Disk Information's own wording of it, "The drive is unavailable.", also titled "Error.".
void TellTheDriveUnavailable(MessageHost& host);
// A launch refused because a field it needs is empty.
void TellInformationMissing(MessageHost& host);
// The message form's warning before a reviewed file is removed for good (its tag "2", which
// the user may switch off); returns the answer, 2 for No.
int AskRemoveFilePermanently(MessageHost& host);
